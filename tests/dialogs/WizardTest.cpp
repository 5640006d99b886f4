// The creation wizard: how typed text becomes layers, the room between layers, a picture's size on
// a label, the table cell limits, and the dialog's pages walked as a person walks them.
#include "TestSupport.h"
#include "dialogs/WizardForm.h"
#include "dialogs/WizardLayers.h"
#include "document/ObjectKinds.h"
#include "document/objects/Registry.h"
#include "platform/Application.h"
#include "platform/Classes.h"
#include "shapes/BoxShapes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <gtest/gtest.h>

TEST(Wizard, TypedTextBecomesLayersAtEmptyLines) {
  const struct {
    const char* Memo;
    QStringList Layers;
  } cases[] = {
      {"A\n\nB\nC", {"A", "B\nC"}},
      {"A\n\n\nB", {"A", "B"}},
      {"\n  \n\n", {}},
      {"one line", {"one line"}},
      {"A\r\n\r\nB", {"A", "B"}},
      // The markers the cutting uses are plain text to the user.
      {"`&^&` x\n\ny", {" x", "y"}},
  };
  // A run of empty lines makes one cut, a line of blanks counts as empty, and a single line break
  // stays inside its layer. In the last case the marker characters are dropped while the space
  // after them stays.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Memo);
    EXPECT_EQ(WizardTextLayers(QString::fromUtf8(c.Memo)), c.Layers);
  }
}

TEST(Wizard, LayerGapsPictureSizesAndCellLimits) {
  // Two layers of 20 leave 60 of a height of 100, shared by three gaps of 20. Three layers of 15
  // do not fit in 40, so the 25 left beside one layer is split into two steps, 12 in whole
  // numbers, and the layers overlap.
  EXPECT_EQ(WizardLayerGap(100, 2, 20), 20);
  EXPECT_EQ(WizardLayerGap(40, 3, 15), 12) << "stacked when they do not fit";
  EXPECT_EQ(WizardLayerGap(10, 1, 20), 0) << "one layer taller than the label divides by nothing";
  EXPECT_EQ(WizardLayerGap(100, 0, 20), 40) << "no layer counts as one";

  TWizardPictureSize p = WizardPictureSize(400, 300, 200, 100, QString());
  // The height is the tighter limit: 300 to 100 is a third, and a third of 400 is 133. With an
  // empty factor the bitmap is twice that size. In the next case a picture that already fits is
  // not enlarged, and the factor 1.5 makes its bitmap 150 wide.
  EXPECT_EQ(p.Width, 133);
  EXPECT_EQ(p.Height, 100);
  EXPECT_EQ(p.BitmapWidth, 266);
  EXPECT_EQ(p.BitmapHeight, 200);
  p = WizardPictureSize(100, 50, 200, 100, QStringLiteral("1.5"));
  EXPECT_EQ(p.Width, 100);
  EXPECT_EQ(p.BitmapWidth, 150);
  EXPECT_EQ(WizardPictureSize(0, 50, 200, 100, QString()).Width, 0);

  // 500 / 3 / 10 is 16 in whole numbers, which lowers a wanted 20 but leaves a 15 as it is.
  EXPECT_EQ(WizardCellLimit(500, 3, 20), 16);
  EXPECT_EQ(WizardCellLimit(500, 3, 15), 15);
}

// Each type shows the picture of the main window's command that places the same thing.
TEST(Wizard, TheTypeListShowsThePicturesOfItsCommands) {
  TTempProgramFolder folder;
  TWizardForm w;
  const std::pair<int, const char*> pictures[] = {
      {TWizardForm::wtText, "btnRTF"}, {2, "btnImage"}, {6, "btnBarcode"}, {7, "btnGrid"}};
  for (const auto& [row, glyph] : pictures) {
    // Both icons are drawn at 32 x 32 so that their pixels can be compared. The null check comes
    // first because two null images are equal, which would let a missing picture pass.
    const QImage own = QIcon(folder.Path(QStringLiteral("ico/svg/%1.svg").arg(QLatin1String(glyph))))
                           .pixmap(32, 32)
                           .toImage();
    ASSERT_FALSE(own.isNull()) << glyph;
    EXPECT_EQ(w.ItemsLV->item(row)->icon().pixmap(32, 32).toImage(), own) << glyph;
  }
}

TEST(Wizard, PagesFollowTheTypeAndBackReturns) {
  TTempProgramFolder folder;
  TWizardForm w;
  EXPECT_EQ(w.PageIndex(), 0);
  EXPECT_FALSE(w.btnNext->isEnabled());
  // Next stays disabled until a type is chosen. Text goes from page 0 to 3 and then 4, where the
  // button's caption becomes 완성.
  w.ItemsLV->setCurrentRow(TWizardForm::wtText);
  EXPECT_TRUE(w.btnNext->isEnabled());
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 3);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 4);
  EXPECT_EQ(w.btnNext->text(), QStringLiteral("완성"));
  QTest::mouseClick(w.btnPre, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 3);
  EXPECT_NE(w.btnNext->text(), QStringLiteral("완성"));

  // A picture: cancelled file choice stays on the first page; Back from the range keeps it.
  w.ShowPage(0);
  w.ItemsLV->setCurrentRow(TWizardForm::wtPicture);
  QString chosen;
  // Takes the place of the file dialog. It reads chosen when called, so the empty string at the
  // first Next is a cancelled choice and the path set later a made one.
  w.ChoosePicture = [&] { return chosen; };
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 0);
  chosen = QStringLiteral("/tmp/x.png");
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 4);
  EXPECT_EQ(w.lbImgPath->text(), chosen);
  // For a picture Back leaves page 4 in place, whereas the text type went back to 3.
  QTest::mouseClick(w.btnPre, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 4);

  // Finishing closes with OK.
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 4);
  w.ShowPage(3);
  w.ItemsLV->setCurrentRow(TWizardForm::wtText);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.result(), mrOk);
}

TEST(Wizard, NumberPreviewRangeAndBarcodeRules) {
  TTempProgramFolder folder;
  TWizardForm w;
  w.txtNHead->setText(QStringLiteral("No."));
  w.spnNStart->setValue(1);
  w.spnNEnd->setValue(100);
  w.chkEqal->setChecked(true);
  EXPECT_EQ(w.spnNGab->value(), 1);
  EXPECT_EQ(w.NumberPreviewText(), QStringLiteral("No.001"));
  // The first label shows what the numbering will print there, whatever label it starts on.
  w.spnLabelStart->setMaximum(100);
  w.spnLabelStart->setValue(10);
  EXPECT_EQ(w.NumberPreviewText(), QStringLiteral("No.001"));
  // 5 to 17 by 5 reaches 5, 10 and 15, so the padding is two digits wide.
  w.spnNStart->setValue(5);
  w.spnNEnd->setValue(17);
  w.spnNGab->setValue(5);
  EXPECT_EQ(w.NumberPreviewText(), QStringLiteral("No.05"));
  // A start above the end of 17 turns the step negative, and an end equal to the start makes it 0.
  w.spnNStart->setValue(20);
  EXPECT_EQ(w.spnNGab->value(), -1);
  EXPECT_EQ(w.spnNGab->maximum(), -1);
  w.spnNEnd->setValue(20);
  EXPECT_EQ(w.spnNGab->value(), 0);

  // The range: a first label moves the last one and the count with it.
  w.RangeEdit1->setMaximum(24);
  // The maxima come before the values because a spin box clamps what it is given.
  w.RangeEdit3->setMaximum(24);
  w.RangeEdit2->setMaximum(24);
  // RangeEdit1 is the first label, RangeEdit3 the last and RangeEdit2 the count. Starting at 5 of
  // 24 leaves at most 24 - 5 + 1 = 20 labels, and a count of 4 ends at 5 + 4 - 1 = 8.
  w.RangeEdit1->setValue(5);
  EXPECT_TRUE(w.RangeCaption->isChecked());
  EXPECT_EQ(w.RangeEdit3->value(), 5);
  EXPECT_EQ(w.RangeEdit3->minimum(), 5);
  EXPECT_EQ(w.RangeEdit2->value(), 1);
  EXPECT_EQ(w.RangeEdit2->maximum(), 20);
  w.RangeEdit2->setValue(4);
  EXPECT_EQ(w.RangeEdit3->value(), 8);

  // EAN-13 keeps its thirteen digits; a shorter text stays.
  w.TypeCB->setCurrentIndex(0);
  EXPECT_EQ(w.ZRatio->value(), 3.0);
  w.TypeCB->setCurrentIndex(14);
  EXPECT_EQ(w.ZRatio->value(), 2.0);
  // Fifteen digits are cut to the first thirteen; the ten digits below are not padded.
  w.BarcodeData->setText(QStringLiteral("880123456789012"));
  EXPECT_EQ(w.SingleBarcodeText(), QStringLiteral("8801234567890"));
  w.BarcodeData->setText(QStringLiteral("8801234567"));
  EXPECT_EQ(w.SingleBarcodeText(), QStringLiteral("8801234567"));

  // Table cells cannot outgrow the label.
  w.LabW = 500;
  // The width goes in first, so it is the change to three columns that pushes it down from 20 to
  // 16.
  w.spnColWidth->setValue(20);
  w.udCols->setValue(3);
  EXPECT_EQ(w.spnColWidth->value(), 16);
  EXPECT_EQ(w.spnColWidth->maximum(), 16);
}

namespace {
// Ink in a picture: pixels that are not white.
int Ink(const QImage& Picture) {
  // The comparison is with opaque white, so a transparent pixel would count as ink. An empty image
  // has no pixels and gives 0.
  int n = 0;
  for (int y = 0; y < Picture.height(); ++y)
    for (int x = 0; x < Picture.width(); ++x)
      n += Picture.pixel(x, y) != qRgb(255, 255, 255);
  return n;
}
} // namespace

TEST(Wizard, TheBarcodePageOpensOnTheDefaultBarcode) {
  TTempProgramFolder folder;
  TWizardForm w;
  w.show();
  w.ItemsLV->setCurrentRow(TWizardForm::wtBarcode);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  ASSERT_EQ(w.PageIndex(), 8);
  EXPECT_EQ(w.ZRatio->value(), 2.0);
  ASSERT_FALSE(w.picPreview->pixmap().isNull());
  EXPECT_GT(Ink(w.picPreview->pixmap().toImage()), 500) << "bars under the caption";
  // What the preview shows is what the finished box gets.
  EXPECT_EQ(w.SingleBarcodeText(), QStringLiteral("880"));
  // The typed digits take the place of the default 880 instead of following it.
  QTest::keyClicks(w.BarcodeData, QStringLiteral("9780201379624"));
  EXPECT_EQ(w.SingleBarcodeText(), QStringLiteral("9780201379624"));
}

TEST(Wizard, SampleStripShowsEachSampleAndMarksTheChosenOne) {
  RegisterShapeClasses();
  RegisterDocumentKinds();
  TTempProgramFolder folder;
  const QDir senders(folder.Path(QStringLiteral("sample/발신자용")));
  const QStringList files = senders.entryList({QStringLiteral("*.lds")}, QDir::Files, QDir::Name);
  // The second sample is clicked further down, so a single file would not do.
  ASSERT_GE(files.size(), 2);
  for (const QString& f : files) {
    const QImage p = WizardSamplePreview(senders.filePath(f));
    EXPECT_EQ(p.size(), QSize(170, 100));
    EXPECT_GT(Ink(p), 50) << f.toStdString() << " draws its objects";
  }
  // A damaged sample and a missing one give an empty cell, not a failure; the damaged one sorts
  // last.
  QFile bad(senders.filePath(QStringLiteral("힣-bad.lds")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("\x10\0\0\0garbage");
  bad.close();
  EXPECT_EQ(Ink(WizardSamplePreview(bad.fileName())), 0);
  EXPECT_EQ(Ink(WizardSamplePreview(senders.filePath(QStringLiteral("none.lds")))), 0);

  TWizardForm w;
  w.show();
  QStringList chosen;
  w.OnSampleChosen = [&](const QString& File) { chosen << QFileInfo(File).fileName(); };
  // With the damaged file the strip has files.size() + 1 samples, so its last index is
  // files.size(). The check below relies on that being no more than 7.
  w.DragNum = 7;
  w.ItemsLV->setCurrentRow(TWizardForm::wtSender);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 7);
  ASSERT_EQ(w.SamplePreviews.size(), size_t(files.size() + 1));
  EXPECT_EQ(w.DragNum, files.size()) << "a remembered sample beyond the folder becomes the last";
  QTest::mouseClick(w.SamplePreviews[1], Qt::LeftButton);
  EXPECT_EQ(w.DragNum, 1);
  // back() looks at the latest report, whatever was reported when the page opened.
  EXPECT_EQ(chosen.back(), files[1]);
  // Cells are 170 wide, so the second begins at 170 and its middle is 85 further on.
  EXPECT_EQ(w.shpSelect->x() + w.shpSelect->width() / 2, 170 + 85);
  // The pixel read is on the left edge, half way down a cell 100 high, where the frame runs: red
  // on the chosen sample, white on the other.
  const QImage cell = w.SamplePreviews[1]->grab().toImage();
  EXPECT_EQ(cell.pixelColor(0, 50), QColor(Qt::red)) << "the chosen sample is framed in red";
  EXPECT_EQ(w.SamplePreviews[0]->grab().toImage().pixelColor(0, 50), QColor(Qt::white));
}

TEST(Wizard, BackFromTheDataSourceDrawsTheRecipientSamplesAgain) {
  RegisterShapeClasses();
  RegisterDocumentKinds();
  TTempProgramFolder folder;
  QDir recipients(folder.Path(QStringLiteral("sample/수신자용")));
  const QStringList files = recipients.entryList({QStringLiteral("*.lds")}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  TWizardForm w;
  w.show();
  int recorded = 0;
  w.OnSampleChosen = [&](const QString&) { ++recorded; };
  w.ItemsLV->setCurrentRow(TWizardForm::wtRecipient);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  ASSERT_EQ(w.PageIndex(), 1);
  // Choosing rdNo switches IsSelDirectDB on; going back has to undo it so that rdYes and the flag
  // agree again.
  w.rdNo->click();
  EXPECT_TRUE(w.IsSelDirectDB);
  // A sample added meanwhile shows when the user goes back; the layout is not recorded again.
  ASSERT_TRUE(QFile::copy(recipients.filePath(files[0]), recipients.filePath(QStringLiteral("zz.lds"))));
  // Taken after the calls made on the way here, so the comparison below sees just what Back adds.
  const int before = recorded;
  QTest::mouseClick(w.btnPre, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 7);
  EXPECT_EQ(w.SamplePreviews.size(), size_t(files.size() + 1));
  EXPECT_TRUE(w.rdYes->isChecked());
  EXPECT_FALSE(w.IsSelDirectDB);
  EXPECT_EQ(recorded, before);
  EXPECT_FALSE(w.btnNext->isHidden());
  EXPECT_TRUE(w.btnOK->isHidden());
  // Without samples the data-source page stays.
  QTest::mouseClick(w.btnNext, Qt::LeftButton);
  ASSERT_EQ(w.PageIndex(), 1);
  // The file names are listed once before the loop, so removing files does not disturb it; the
  // added zz.lds goes too.
  for (const QString& f : recipients.entryList({QStringLiteral("*.lds")}, QDir::Files))
    QFile::remove(recipients.filePath(f));
  QTest::mouseClick(w.btnPre, Qt::LeftButton);
  EXPECT_EQ(w.PageIndex(), 1);
}

TEST(Wizard, Screenshots) {
  const QByteArray dir = qgetenv("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR is not set";
  RegisterShapeClasses();
  RegisterDocumentKinds();
  TTempProgramFolder folder;
  for (int tag : {0, 1}) {
    Application.Tag = tag;
    TWizardForm w;
    w.show();
    for (int page : {0, 1, 3, 4, 5, 6, 7, 8, 9}) {
      // Page 7 is reached with Next from page 0 and the sender type chosen, the way a person gets
      // to the sample strip; the other pages are opened directly.
      if (page == 7) {
        w.ItemsLV->setCurrentRow(TWizardForm::wtSender);
        w.ShowPage(0);
        w.ItemsLV->setCurrentRow(TWizardForm::wtSender);
        w.btnNextClick();
      } else {
        w.ShowPage(page);
      }
      // Gives pending layout and painting time to run before the picture is taken.
      QTest::qWait(100);
      w.grab().save(QString::fromLocal8Bit(dir) +
                    QStringLiteral("/wizard-%1-%2.png").arg(page).arg(tag ? "en" : "ko"));
    }
  }
  // The tag is global and would leave later tests in English.
  Application.Tag = 0;
}
