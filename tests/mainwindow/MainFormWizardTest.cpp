// The wizard command as a person runs it: the wizard is walked page by page and finished, and the
// sheet then carries what was asked for on exactly the chosen labels; the printed sheet shows it.
#include "LabelSheetWindow.h"
#include "TestQueue.h"
#include "datawindow/DataWindow.h"
#include "datawindow/SpreadSheet.h"
#include "dialogs/AddressObjects.h"
#include "dialogs/CreateField.h"
#include "dialogs/WizardForm.h"
#include "dialogs/WizardLayers.h"
#include "dialogs/ZipBoxForm.h"
#include "document/LabelCells.h"
#include "document/ObjectKinds.h"
#include "document/Store.h"
#include "document/barcode/Barcode.h"
#include "document/frames/Frame.h"
#include "document/objects/Registry.h"
#include "document/pages/MergedLabels.h"
#include "merge/MergeEngine.h"
#include "shapes/BoxShapes.h"
#include "tables/DrawGrid.h"
#include "tests/merge/MergeRecords.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <array>
#include <iostream>
#include <map>
#include <set>

namespace {

struct TWizardWindow : TLabelSheetWindow {
  // As the program starts: tables before the kinds that name them, so that copies of a table are
  // read back as tables.
  static void SetUpTestSuite() {
    RegisterShapeClasses();
    RegisterTableClasses();
    RegisterDocumentKinds();
  }
  // Runs the wizard command; Walk drives the wizard as a person would.
  void RunWizard(const std::function<void(TWizardForm&)>& Walk,
                 const std::function<int(QDialog&)>& Other = {}) {
    TModalHook previous = SetModalHook([&](QDialog& D) {
      if (auto* w = dynamic_cast<TWizardForm*>(&D)) return AnswerInside([&](QDialog&) { Walk(*w); })(D);
      return Other ? Other(D) : int(mrCancel);
    });
    Form->Action(TCommand::ActWizard)->trigger();
    SetModalHook(previous);
    // With the wizard gone a window manager hands the keyboard back to the main window; the
    // offscreen platform has none, so the test does it.
    if (!QApplication::activeWindow()) {
      Form->activateWindow();
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Form.get(); }, 30000));
    }
  }
  static void Choose(TWizardForm& W, int Type) {
    QListWidgetItem* item = W.ItemsLV->item(Type);
    QTest::mouseClick(W.ItemsLV->viewport(), Qt::LeftButton, {}, W.ItemsLV->visualItemRect(item).center());
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  }
  std::vector<TdCustomFrame*> Frames() const {
    std::vector<TdCustomFrame*> out;
    for (int i = 0; i < Page->Count(); ++i)
      if (auto* f = dynamic_cast<TdCustomFrame*>(Page->GetObj(i))) out.push_back(f);
    return out;
  }
};

} // namespace

TEST_F(TWizardWindow, TextLayersGoOnEveryLabelOfTheSheetAndPrintThere) {
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtText);
    EXPECT_EQ(W.PageIndex(), 3);
    W.txtText->setFocus();
    QTest::keyClicks(W.txtText, QStringLiteral("SALE"));
    QTest::keyClick(W.txtText, Qt::Key_Return);
    QTest::keyClick(W.txtText, Qt::Key_Return);
    QTest::keyClicks(W.txtText, QStringLiteral("Price 5000"));
    QTest::keyClick(W.txtText, Qt::Key_Return);
    QTest::keyClicks(W.txtText, QStringLiteral("Tax incl"));
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
    EXPECT_EQ(W.PageIndex(), 4);
    EXPECT_TRUE(W.SelPageAll->isChecked());
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  EXPECT_FALSE(Form->Wizarding);
  // Two layers on each of the 21 labels, the second keeping its line break.
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 42u);
  int sale = 0, price = 0;
  for (TdCustomFrame* f : frames) {
    const QString t = f->FirstTextCell()->GetText();
    sale += t == QStringLiteral("SALE");
    price += t == QStringLiteral("Price 5000\nTax incl");
  }
  EXPECT_EQ(sale, 21);
  EXPECT_EQ(price, 21);
  EXPECT_EQ(Form->VirtualReport()->GetSelectedPage()->Count(), 2) << "one template copy per layer";

  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("text.pdf"));
  PrintFirstSheet(pdf);
  QString text = RunTool("pdftotext", {pdf, "-"});
  // Blanks come out as spaces or, from some faces, as control codes.
  text.replace(QRegularExpression(QStringLiteral("[\\x00-\\x08]")), QStringLiteral(" "));
  EXPECT_EQ(text.count(QStringLiteral("SALE")), 21);
  EXPECT_EQ(text.count(QStringLiteral("Tax incl")), 21);
}

TEST_F(TWizardWindow, OneBarcodeOnARangeDecodesFromThePrintedSheet) {
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtBarcode);
    EXPECT_EQ(W.PageIndex(), 8);
    W.BarcodeData->setFocus();
    QTest::keyClicks(W.BarcodeData, QStringLiteral("880123456789312"));
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
    W.RangeEdit1->setValue(4);
    W.RangeEdit2->setValue(3);
    EXPECT_EQ(W.RangeEdit3->value(), 6);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  const auto frames = Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0]->Barcode->GetText(), QStringLiteral("8801234567893")) << "cut to thirteen digits";

  if (!HaveProgram("pdftoppm") || !HaveProgram("zbarimg"))
    GTEST_SKIP() << "poppler-utils or zbar-tools missing";
  if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("bar.pdf"));
  PrintFirstSheet(pdf);
  RunTool("pdftoppm",
          {"-r", "300", "-gray", "-png", "-singlefile", pdf, dir.filePath(QStringLiteral("bar"))});
  const QImage sheet(dir.filePath(QStringLiteral("bar.png")));
  ASSERT_FALSE(sheet.isNull());
  // Each label of the first three rows on its own: only labels 4 to 6 carry the code.
  for (int label = 1; label <= 9; ++label) {
    SCOPED_TRACE(label);
    const int row = (label - 1) / 3, col = (label - 1) % 3;
    const QRect r(int((0.3 + col * 2.6) * 300), int((0.6 + row * 1.55) * 300), 2.5 * 300, 1.4 * 300);
    const QString png = dir.filePath(QStringLiteral("label%1.png").arg(label));
    sheet.copy(r).save(png);
    const QString decoded = RunTool("zbarimg", {"-q", "--raw", png}).trimmed();
    EXPECT_EQ(decoded, label >= 4 && label <= 6 ? QStringLiteral("8801234567893") : QString());
  }
}

TEST_F(TWizardWindow, ATableFillsEveryLabelInsideItsCutLineAndCancelBuildsNothing) {
  RunWizard([](TWizardForm& W) { QTest::mouseClick(W.btnCancel, Qt::LeftButton); });
  EXPECT_EQ(Page->Count(), 0);
  EXPECT_FALSE(Form->Wizarding);

  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtTable);
    EXPECT_EQ(W.PageIndex(), 9);
    W.udCols->setValue(2);
    W.udRows->setValue(3);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  int tables = 0;
  for (int i = 0; i < Page->Count(); ++i)
    if (auto* g = dynamic_cast<TDrawGrid*>(Page->GetObj(i))) {
      ++tables;
      EXPECT_EQ(g->Count(), 3) << "rows";
      EXPECT_EQ(g->CellCount(), 6);
    }
  EXPECT_EQ(tables, 21);
  // Linked copies: one link name on every label and on the template.
  QSet<QString> links;
  for (int i = 0; i < Page->Count(); ++i)
    links << Page->GetObj(i)->OnlyName;
  ASSERT_EQ(links.size(), 1);
  TPqPage* tpl = Form->VirtualReport()->GetSelectedPage();
  ASSERT_EQ(tpl->Count(), 1);
  EXPECT_EQ(tpl->GetObj(0)->OnlyName, *links.begin());

  // An inset that leaves no room says so and makes nothing.
  const int before = Page->Count();
  Captions.clear();
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtTable);
    W.spnTStart->setValue(100);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  EXPECT_EQ(Page->Count(), before);
  EXPECT_EQ(Captions, std::vector<QString>{QStringLiteral("표 만드는 위치 오류")});
}

TEST_F(TWizardWindow, ASenderSampleHandsOverToTheAddressInsertion) {
  int zipDialogs = 0;
  RunWizard(
      [this](TWizardForm& W) {
        Choose(W, TWizardForm::wtSender);
        EXPECT_EQ(W.PageIndex(), 7);
        EXPECT_TRUE(Form->Action(TCommand::ActView_Sample)->isChecked()) << "the sample view is on";
        ASSERT_GE(W.lstFile.size(), 2);
        QTest::mouseClick(W.SamplePreviews[1], Qt::LeftButton);
        EXPECT_EQ(W.DragNum, 1);
        W.spnFromLabel->setValue(2);
        EXPECT_FALSE(W.btnOK->isHidden());
        EXPECT_TRUE(W.btnNext->isHidden());
        W.btnOK->click();
      },
      [&](QDialog& D) {
        auto* box = dynamic_cast<TZipBox*>(&D);
        if (!box) return int(mrCancel);
        ++zipDialogs;
        EXPECT_FALSE(box->gbLocate->isEnabled()) << "the sample decides the kinds";
        Type(box->txtName, QStringLiteral("김보냄"));
        QTest::mouseClick(box->btnOK, Qt::LeftButton);
        return box->result();
      });
  EXPECT_EQ(zipDialogs, 1);
  EXPECT_TRUE(Captions.empty()) << "the wizard's sender goes straight to the dialog";
  // The first label from the wizard's start label on; the sample's kinds only.
  EXPECT_EQ(FindAddressObject(*Page, 1, u'D'), nullptr);
  ASSERT_NE(FindAddressObject(*Page, 2, u'D'), nullptr);
  EXPECT_EQ(FindAddressObject(*Page, 2, u'D')->FirstTextCell()->GetText(), QStringLiteral("김보냄"));
  EXPECT_FALSE(Form->Wizarding);
  EXPECT_FALSE(MergeEngine()->IsDM);
}

// Recipients from the person's own workbook, an xls: the wizard opens it on its data page, pairs
// its columns with the chosen sample's fields on a page of its own and ends with the records
// linked at the sample's places from its start label, each field inside its label and over no
// other. Nothing of the wizard's sample is left to a later command: the address dialog opened next
// is the plain one, after a finished run as after a cancelled one.
TEST_F(TWizardWindow, RecipientsFromAWorkbookArePairedAndLinkedBeforeTheWizardEnds) {
  const QString book = TestDataPath(QStringLiteral("sheet/addresses-lo.xls"));
  QStringList fields;
  std::vector<int> paired;
  int files = 0;
  RunWizard(
      [&](TWizardForm& W) {
        Choose(W, TWizardForm::wtRecipient);
        ASSERT_FALSE(W.SamplePreviews.empty());
        QTest::mouseClick(W.SamplePreviews[0], Qt::LeftButton);
        W.spnFromLabel->setValue(2);
        QTest::mouseClick(W.btnNext, Qt::LeftButton);
        ASSERT_EQ(W.PageIndex(), 1);
        QTest::mouseClick(W.rdNo, Qt::LeftButton);
        QTest::mouseClick(W.btnOK, Qt::LeftButton);
        ASSERT_EQ(W.PageIndex(), 2) << "the announced pairing step";
        fields = W.SampleFields;
        ASSERT_EQ(W.FieldColumns.size(), size_t(fields.size()));
        // Each field is offered the column its heading names.
        const std::map<QString, QString> named = {
            {QStringLiteral("이름"), QStringLiteral("A - 이름")},
            {QStringLiteral("우편번호"), QStringLiteral("B - 우편번호")},
            {QStringLiteral("주소1"), QStringLiteral("C - 주소")}};
        for (int f = 0; f < fields.size(); ++f) {
          if (!named.count(fields[f])) continue;
          EXPECT_EQ(W.FieldColumns[size_t(f)]->currentText(), named.at(fields[f])) << fields[f].toStdString();
        }
        paired = W.PairedColumns();
        QTest::mouseClick(W.btnOK, Qt::LeftButton);
      },
      [&](QDialog& D) {
        ++files;
        return ChooseFile(book)(D);
      });
  EXPECT_EQ(files, 1);
  ASSERT_TRUE(fields.contains(QStringLiteral("이름")));
  EXPECT_FALSE(Form->Wizarding);
  EXPECT_FALSE(MergeEngine()->IsDM);
  EXPECT_TRUE(MergeEngine()->SampleSlots.empty());
  EXPECT_FALSE(Surface->IsDM);
  // The records under the headings that the workbook shows, from the wizard's start label.
  EXPECT_EQ(Surface->Document().SelRow, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(Surface->Document().FromLabel, 2);
  EXPECT_TRUE(Form->FInspector->btnLink->isChecked());
  std::set<int> columns;
  for (TdCustomFrame* f : FramesOf(MergeEngine()->TemplatePage()))
    if (f->LinkDB && !f->IsZipBar) columns.insert(f->DBCol);
  std::set<int> wanted;
  for (int c : paired)
    if (c >= 0) wanted.insert(c);
  EXPECT_EQ(columns, wanted) << "one field for each paired column";
  EXPECT_FALSE(MergeEngine()->LinkedBoxesCollide());
  std::vector<std::string> faults;
  EXPECT_EQ(LayoutFaults(&faults), 0) << (faults.empty() ? std::string() : faults.front());
  // Label 1 stays empty; labels 2 to 4 show the records.
  std::set<int> shown;
  for (TdCustomFrame* f : Frames())
    if (const auto hit = LabelCellHolding(&Surface->Document(), f->Left, f->Top)) shown.insert(hit->Position);
  EXPECT_EQ(shown, (std::set<int>{2, 3, 4}));

  // The address command afterwards, and after a wizard cancelled once a sample was chosen.
  auto plainAddressDialog = [this] {
    QString caption;
    bool kinds = false;
    Answers = {IDYES, IDNO}; // go on over the data; one address for all labels
    TModalHook previous = SetModalHook(AnswerInside([&](QDialog& D) {
      auto* box = dynamic_cast<TZipBox*>(&D);
      if (!box) return D.reject();
      caption = box->windowTitle();
      kinds = box->gbLocate->isEnabled() && box->txtOffice->isEnabled();
      box->reject();
    }));
    QTest::mouseClick(Form->findChild<QToolButton*>(QStringLiteral("btnZipcode")), Qt::LeftButton);
    SetModalHook(previous);
    EXPECT_NE(caption, QStringLiteral("발신자 주소 입력"));
    EXPECT_TRUE(kinds) << "the person chooses the kinds, no sample does";
  };
  plainAddressDialog();
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtSender);
    QTest::mouseClick(W.SamplePreviews[0], Qt::LeftButton);
    QTest::mouseClick(W.btnCancel, Qt::LeftButton);
  });
  EXPECT_FALSE(MergeEngine()->IsDM);
  plainAddressDialog();
}

// Recipients typed by hand: the wizard's recipient type with the default answer opens the address
// book ready for typing; the records typed land on the labels from the wizard's start label, the
// sheet's ticks stay, and the printed sheet shows each record inside its own label.
TEST_F(TWizardWindow, RecipientsTypedIntoTheAddressBookAreLinkedAndPrintInTheirLabels) {
  const std::vector<TAddressRecord> people = {
      {QStringLiteral("김받음"), QStringLiteral("서울 종로구 세종대로 175"), QStringLiteral("3층"),
       QStringLiteral("태그웰상사"), QStringLiteral("03154")},
      {QStringLiteral("이수신"), QStringLiteral("부산 해운대구 센텀로 42"), QStringLiteral("1201호"),
       QStringLiteral("바다물산"), QStringLiteral("48058")},
      {QStringLiteral("박도착"), QStringLiteral("대구 중구 동성로 27"), QStringLiteral("2층"),
       QStringLiteral("달구벌"), QStringLiteral("41940")}};
  int books = 0;
  RunWizard(
      [this](TWizardForm& W) {
        Choose(W, TWizardForm::wtRecipient);
        ASSERT_EQ(W.PageIndex(), 7);
        ASSERT_FALSE(W.SamplePreviews.empty());
        QTest::mouseClick(W.SamplePreviews[0], Qt::LeftButton);
        W.spnFromLabel->setValue(2);
        QTest::mouseClick(W.btnNext, Qt::LeftButton);
        ASSERT_EQ(W.PageIndex(), 1);
        EXPECT_TRUE(W.rdYes->isChecked()) << "typing the records is the default";
        QTest::mouseClick(W.btnOK, Qt::LeftButton);
      },
      [&](QDialog& D) {
        auto* book = qobject_cast<TfrmCreateField*>(&D);
        if (!book) return int(mrCancel);
        ++books;
        D.show();
        EXPECT_EQ(book->pcMain->currentIndex(), 1) << "the boxes for typing show at once";
        EXPECT_TRUE(book->BaseEdits[TfrmCreateField::Name]->isEnabled());
        EXPECT_TRUE(book->BaseEdits[TfrmCreateField::Zipcode]->isEnabled());
        EXPECT_TRUE(book->btnOK->isVisibleTo(book));
        TypeAddressRecord(*book, people[0]);
        TypeAddressRecord(*book, people[1]);
        // The last one is typed and applied without Add: it is kept all the same.
        TypeAddressRecord(*book, people[2], false);
        QTest::mouseClick(book->btnOK, Qt::LeftButton);
        return book->result();
      });
  ASSERT_EQ(books, 1);
  EXPECT_FALSE(Form->Wizarding);
  EXPECT_FALSE(MergeEngine()->IsDM);
  TfrxObjectInspector& data = *Form->FInspector;
  EXPECT_EQ(data.FSelRowList().Count(), 3);
  EXPECT_EQ(Surface->Document().SelRow, (std::vector<int>{1, 2, 3}));
  ASSERT_FALSE(Surface->Document().SelCol.empty());
  EXPECT_EQ(data.FSelColList().Count(), int(Surface->Document().SelCol.size())) << "the column ticks stay";
  EXPECT_GT(Surface->Document().ZipCol, 0);
  EXPECT_TRUE(data.btnLink->isChecked());
  EXPECT_EQ(Surface->Document().FromLabel, 2);
  // Each field in the sample's place for it: the zip-code bars cover no other field.
  const std::vector<TdCustomFrame*> linked = FramesOf(MergeEngine()->TemplatePage());
  const auto bars = std::find_if(linked.begin(), linked.end(), [](TdCustomFrame* F) { return F->IsZipBar; });
  ASSERT_NE(bars, linked.end());
  const QRect barArea((*bars)->Left, (*bars)->Top, (*bars)->Width, (*bars)->Height);
  for (TdCustomFrame* f : linked) {
    if (f == *bars) continue;
    EXPECT_FALSE(barArea.intersects(QRect(f->Left, f->Top, f->Width, f->Height)))
        << "column " << int(f->DBCol);
  }

  if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
  if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("recipients.pdf"));
  PrintFirstSheet(pdf);
  int spilled = 0;
  const auto printed = PrintedLabelWords(pdf, spilled);
  EXPECT_EQ(spilled, 0);
  EXPECT_EQ(printed.count(0), 0u) << "nothing outside the labels";
  int found = 0, overlaps = 0;
  for (int label = 1; label <= 21; ++label) {
    SCOPED_TRACE(label);
    const auto words = printed.count(label) ? printed.at(label) : std::vector<std::pair<QRectF, QString>>();
    if (label < 2 || label > 4) {
      EXPECT_TRUE(words.empty()) << words.front().second.toStdString();
      continue;
    }
    // Each field's words make one area: name, address, company, zip code.
    const TAddressRecord& p = people[size_t(label - 2)];
    std::array<QRectF, 4> fields;
    QString text;
    for (const auto& [box, word] : words) {
      text += word;
      const bool digits = !word.contains(QRegularExpression(QStringLiteral("\\D")));
      const int field = digits && p.Zip.contains(word) ? 3
                        : p.Name.contains(word)        ? 0
                        : p.Office.contains(word)      ? 2
                                                       : 1;
      QRectF& f = fields[size_t(field)];
      f = f.isNull() ? box : f.united(box);
    }
    for (size_t a = 0; a < fields.size(); ++a)
      for (size_t b = a + 1; b < fields.size(); ++b)
        if (!fields[a].isNull() && fields[a].intersects(fields[b])) {
          ++overlaps;
          ADD_FAILURE() << "fields " << a << " and " << b << " overlap";
        }
    QString address = p.Addr1;
    address.remove(u' ');
    const bool all = text.contains(p.Name) && text.contains(address) && text.contains(p.Zip);
    EXPECT_TRUE(all) << text.toStdString();
    found += all;
  }
  std::cout << "printed recipients: records found " << found << " of " << people.size() << ", field overlaps "
            << overlaps << ", words out of their label " << spilled << std::endl;
}

TEST_F(TWizardWindow, RichTextParagraphsAndAPictureBecomeBoxesOfTheirOwn) {
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtRichText);
    EXPECT_EQ(W.PageIndex(), 5);
    W.RTF->setFocus();
    QTest::keyClicks(W.RTF, QStringLiteral("Big"));
    QTest::keyClick(W.RTF, Qt::Key_A, Qt::ControlModifier);
    QTest::mouseClick(W.btnRTFBold, Qt::LeftButton);
    QTest::keyClick(W.RTF, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(W.RTF, Qt::Key_Return);
    QTest::keyClick(W.RTF, Qt::Key_Return);
    QTest::keyClicks(W.RTF, QStringLiteral("small"));
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
    W.RangeEdit1->setValue(2);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  auto frames = Frames();
  ASSERT_EQ(frames.size(), 2u) << "two paragraphs that show something, on label 2";
  const QString first = frames[0]->FirstTextCell()->GetText();
  EXPECT_TRUE(first.startsWith(QStringLiteral("{\\rtf1"))) << first.toStdString();
  EXPECT_TRUE(first.contains(QStringLiteral("\\b"))) << "the bold part stays bold";
  EXPECT_TRUE(frames[1]->FirstTextCell()->GetText().contains(QStringLiteral("small")));

  // A picture of 400 x 300 on a 240 x 134 label: as wide as fits, kept in proportion.
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("logo.png"));
  QImage logo(400, 300, QImage::Format_RGB32);
  logo.fill(Qt::red);
  ASSERT_TRUE(logo.save(png));
  RunWizard([&](TWizardForm& W) {
    W.ChoosePicture = [&] { return png; };
    Choose(W, TWizardForm::wtPicture);
    EXPECT_EQ(W.PageIndex(), 4);
    W.RangeEdit1->setValue(5);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  frames = Frames();
  ASSERT_EQ(frames.size(), 3u);
  TdCustomFrame* pic = frames.back();
  const TWizardPictureSize size = WizardPictureSize(400, 300, 240, 134, QString());
  EXPECT_EQ(pic->Width, size.Width);
  EXPECT_EQ(pic->Height, size.Height);
  ASSERT_NE(pic->GetPicture()->Graphic(), nullptr);
  EXPECT_GE(pic->GetPicture()->Width(), size.Width);

  // A file that is no picture ends the run with a message and leaves nothing behind.
  const QString bad = dir.filePath(QStringLiteral("broken.png"));
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  f.close();
  Captions.clear();
  RunWizard([&](TWizardForm& W) {
    W.ChoosePicture = [&] { return bad; };
    Choose(W, TWizardForm::wtPicture);
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  EXPECT_EQ(Frames().size(), 3u);
  EXPECT_FALSE(Captions.empty());
  EXPECT_FALSE(Form->Wizarding);
}

TEST_F(TWizardWindow, ConsecutiveNumbersAreHandedToTheNumbering) {
  RunWizard([](TWizardForm& W) {
    Choose(W, TWizardForm::wtSerial);
    EXPECT_EQ(W.PageIndex(), 6);
    W.txtNHead->setFocus();
    QTest::keyClicks(W.txtNHead, QStringLiteral("No."));
    W.spnNStart->setValue(1);
    W.spnNEnd->setValue(21);
    W.chkEqal->setChecked(true);
    EXPECT_EQ(W.NumberPreviewText(), QStringLiteral("No.01"));
    QTest::mouseClick(W.btnNext, Qt::LeftButton);
  });
  QStringList texts;
  for (TdCustomFrame* f : Frames())
    if (f->IsSerialNum) texts << f->FirstTextCell()->GetText();
  texts.sort();
  ASSERT_EQ(texts.size(), 21);
  EXPECT_EQ(texts.front(), QStringLiteral("No.01"));
  EXPECT_EQ(texts.back(), QStringLiteral("No.21"));
  EXPECT_FALSE(Form->Wizarding);
}

// An index label's text goes in its guide area, where the print puts the first label's copy: at the
// document's own resolution, along the label as the stock's orientation says.
TEST_F(TWizardWindow, IndexLabelsTakeTheTextInTheirGuideArea) {
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("LabelLock"), QStringLiteral("IndexLabelCode"),
                QStringLiteral("3100,3190"));
  WriteIniValue(QStringLiteral("Label"), QStringLiteral("IndexLabel"), QStringLiteral("Label3190"),
                QStringLiteral("3, 5, 20, 4"));
  Page->LabelCodeNumber = QStringLiteral("3190");
  TPqCustomReportPmm& doc = *Form->drReport();
  const struct {
    int Dpi;
    TOrient Orientation;
  } cases[] = {{96, pPortrait}, {120, pPortrait}, {96, pLandscape}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Dpi << " dpi, orientation " << int(c.Orientation));
    doc.ScreenDPI = c.Dpi;
    Page->GetLabelSize()->SetOrientation(c.Orientation);
    const int before = int(Frames().size());
    RunWizard([](TWizardForm& W) {
      Choose(W, TWizardForm::wtText);
      W.txtText->setFocus();
      QTest::keyClicks(W.txtText, QStringLiteral("Index"));
      QTest::mouseClick(W.btnNext, Qt::LeftButton);
      QTest::mouseClick(W.btnNext, Qt::LeftButton);
    });
    const auto frames = Frames();
    ASSERT_EQ(int(frames.size()), before + 21);
    TdCustomFrame& first = *frames[size_t(before)];
    const TCopyPlace printed =
        CopyPlace(doc, first, 0, 0, false, true, IndexLabelGeometry(doc), Page->GetLabelSize());
    EXPECT_EQ(first.Left, printed.Left);
    EXPECT_EQ(first.Top, printed.Top);
    EXPECT_EQ(first.Width, printed.Width);
    EXPECT_EQ(first.Height, printed.Height);
  }
}

TEST_F(TWizardWindow, OneUndoKeyTakesAWholeRunBackAndRedoBringsItAgain) {
  struct TCase {
    const char* Name;
    std::function<void(TWizardForm&)> Walk;
    std::function<int(QDialog&)> Other = {};
  };
  const std::vector<TCase> cases = {
      {"table on every label",
       [](TWizardForm& W) {
         Choose(W, TWizardForm::wtTable);
         W.udCols->setValue(2);
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
       }},
      {"two text layers on a range",
       [](TWizardForm& W) {
         Choose(W, TWizardForm::wtText);
         W.txtText->setFocus();
         QTest::keyClicks(W.txtText, QStringLiteral("One"));
         QTest::keyClick(W.txtText, Qt::Key_Return);
         QTest::keyClick(W.txtText, Qt::Key_Return);
         QTest::keyClicks(W.txtText, QStringLiteral("Two"));
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
         W.RangeEdit1->setValue(3);
         W.RangeEdit2->setValue(5);
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
       }},
      {"numbers running onto a second sheet",
       [](TWizardForm& W) {
         Choose(W, TWizardForm::wtSerial);
         W.spnNStart->setValue(1);
         W.spnNEnd->setValue(30);
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
       }},
      {"one barcode on the sheet",
       [](TWizardForm& W) {
         Choose(W, TWizardForm::wtBarcode);
         QTest::keyClicks(W.BarcodeData, QStringLiteral("8801234567893"));
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
         QTest::mouseClick(W.btnNext, Qt::LeftButton);
       }},
      {"a sender's address",
       [](TWizardForm& W) {
         Choose(W, TWizardForm::wtSender);
         W.spnFromLabel->setValue(2);
         W.btnOK->click();
       },
       [](QDialog& D) {
         auto* box = dynamic_cast<TZipBox*>(&D);
         if (!box) return int(mrCancel);
         Type(box->txtName, QStringLiteral("김보냄"));
         QTest::mouseClick(box->btnOK, Qt::LeftButton);
         return box->result();
       }},
  };
  // A step of the user's own before the wizard stays where it is.
  auto* own = new TSquare(Page);
  Surface->Document().Store->RecordChange(
      [&](TPqStoreMgr& E, bool IsUndo) {
        Surface->Document().StoreData(E, IsUndo ? QStringLiteral("Delete") : QStringLiteral("Create.TSquare"),
                                      0, IsUndo, own, false);
      },
      [&] {
        Page->AddObject(own);
        own->SetDiagram(Page);
        own->SetBounds(30, 30, 40, 40);
      });
  auto undoKey = [&] {
    Form->ActListUpdate();
    QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
    QApplication::processEvents();
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QByteArray before = Bytes();
    const QStringList shownBefore = ShownObjects();
    RunWizard(c.Walk, c.Other);
    const QStringList shownAfter = ShownObjects();
    const int fromLabelAfter = Surface->Document().FromLabel;
    ASSERT_NE(shownAfter, shownBefore);
    undoKey();
    EXPECT_EQ(Bytes(), before) << "one undo, the document as it was";
    EXPECT_EQ(ShownObjects(), shownBefore);
    Form->ActListUpdate();
    Form->Action(TCommand::ActEdit_Redo)->trigger();
    EXPECT_EQ(ShownObjects(), shownAfter) << "one redo, the run again";
    EXPECT_EQ(Surface->Document().FromLabel, fromLabelAfter);
    undoKey();
    EXPECT_EQ(Bytes(), before);
  }
  ASSERT_EQ(Page->Count(), 1);
  EXPECT_EQ(Page->GetObj(0), own) << "the user's own box stays";
}

namespace {

// The wizard's address routes on a 3 x 7 sheet of 63.5 x 38.1 mm labels and on a 2 x 8 sheet of
// 99.1 x 33.9 mm labels, in Korean and in English.
struct TWizardAddressPrint : TWizardWindow, ::testing::WithParamInterface<std::tuple<bool, int, int>> {
  struct TStock {
    const char* Name;
    int Rows, Columns;
    float Width, Height, Left, Top, Across;
  };
  static constexpr TStock Stocks[] = {{"3x7", 7, 3, 2.5f, 1.5f, 0.28f, 0.6f, 0.1f},
                                      {"2x8", 8, 2, 3.9f, 1.335f, 0.18f, 0.5f, 0.1f}};
  const bool English = std::get<0>(GetParam());
  const TStock& St = Stocks[std::get<1>(GetParam())];
  const int Labels = St.Rows * St.Columns;
  // The label the wizard is told to start at; the labels before it stay empty.
  const int Start = std::get<2>(GetParam());
  const int Filled = Labels - Start + 1;

  void SetUp() override {
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->SetPageWidth(8.27f);
    stock->SetPageHeight(11.69f);
    stock->fRows = St.Rows;
    stock->fColumns = St.Columns;
    stock->SetWidth(St.Width);
    stock->SetHeight(St.Height);
    stock->fLeftMargin = St.Left;
    stock->fTopMargin = St.Top;
    stock->fHorizSpace = St.Across;
    stock->fVertSpace = 0;
    Form->ApplyLabelStock(stock);
    Page = Surface->Document().GetSelectedPage();
    if (English) {
      Application.Tag = 1;
      Form->Localize();
    }
  }
  void TearDown() override { Application.Tag = 0; }

  // Record K: the first address line wraps on the narrower label, every word tells its record.
  TAddressRecord Record(int K) const {
    if (English)
      return {QStringLiteral("Kim Receiver%1").arg(K),
              QStringLiteral("209 Sejong-daero%1 Jongno-gu Seoul North Gate").arg(K),
              QStringLiteral("Floor%1 Office").arg(K), QStringLiteral("Tagwell Trading%1").arg(K),
              QStringLiteral("%1").arg(3150 + K * 7, 5, 10, QLatin1Char('0'))};
    return {QStringLiteral("김받음%1").arg(K, 2, 10, QLatin1Char('0')),
            QStringLiteral("서울특별시 종로구 세종대로%1길 정부서울청사별관 북측출입구").arg(K),
            QStringLiteral("%1층사무실").arg(K), QStringLiteral("태그웰상사%1호점").arg(K),
            QStringLiteral("%1").arg(3150 + K * 7, 5, 10, QLatin1Char('0'))};
  }

  // Prints sheet 1 and checks that the words of each label lie inside it, none over another, and
  // that label L from the start label on holds the whole of Expected(L) (its words, spaces left
  // out, and its zip code) and the labels before it nothing.
  void ExpectPrintedWhole(const char* Route, const std::function<TAddressRecord(int)>& Expected) {
    if (!HaveProgram("pdftotext")) GTEST_SKIP() << "poppler-utils missing";
    if (!PdfQueueReady()) GTEST_SKIP() << TestQueueMissing();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("wizard.pdf"));
    PrintFirstSheet(pdf);
    int spilled = 0;
    const auto printed = PrintedLabelWords(pdf, spilled);
    EXPECT_EQ(spilled, 0) << "words reaching out of their label";
    EXPECT_EQ(printed.count(0), 0u) << "words outside every label";
    int whole = 0, overlaps = 0;
    for (const auto& [label, words] : printed) {
      if (label == 0) continue;
      SCOPED_TRACE(label);
      if (label < Start) {
        ADD_FAILURE() << "a label before the start label holds " << words.front().second.toStdString();
        continue;
      }
      QString text;
      for (const auto& [box, word] : words)
        text += word;
      QString digits = text;
      digits.remove(QRegularExpression(QStringLiteral("\\D")));
      const TAddressRecord r = Expected(label);
      bool complete = digits.contains(r.Zip);
      for (const QString& part : {r.Name, r.Addr1, r.Addr2, r.Office})
        complete = complete && text.contains(QString(part).remove(u' '));
      EXPECT_TRUE(complete) << text.toStdString();
      whole += complete;
      for (size_t a = 0; a < words.size(); ++a)
        for (size_t b = a + 1; b < words.size(); ++b) {
          const QRectF o = words[a].first.intersected(words[b].first);
          // Neighbouring lines' glyph boxes may touch; text over text overlaps by far more.
          if (o.width() > 1 && o.height() > 1 && overlaps++ < 3)
            ADD_FAILURE() << words[a].second.toStdString() << " over " << words[b].second.toStdString();
        }
    }
    EXPECT_EQ(overlaps, 0);
    EXPECT_EQ(whole, Filled);
    std::cout << "[ counts ] wizard " << Route << " " << St.Name << " from label " << Start
              << (English ? " en: " : " ko: ") << whole << " of " << Filled << " labels whole, " << overlaps
              << " overlaps, " << spilled << " words out of their label\n";
  }
};

} // namespace

// Recipients typed into the address book the wizard opens, one for every label of the sheet.
TEST_P(TWizardAddressPrint, TypedRecipientsPrintWholeInsideTheirLabels) {
  int books = 0;
  RunWizard(
      [this](TWizardForm& W) {
        Choose(W, TWizardForm::wtRecipient);
        ASSERT_FALSE(W.SamplePreviews.empty());
        QTest::mouseClick(W.SamplePreviews[0], Qt::LeftButton);
        W.spnFromLabel->setValue(Start);
        QTest::mouseClick(W.btnNext, Qt::LeftButton);
        QTest::mouseClick(W.btnOK, Qt::LeftButton);
      },
      [&](QDialog& D) {
        auto* book = qobject_cast<TfrmCreateField*>(&D);
        if (!book) return int(mrCancel);
        ++books;
        D.show();
        for (int k = 1; k <= Filled; ++k)
          TypeAddressRecord(*book, Record(k));
        QTest::mouseClick(book->btnOK, Qt::LeftButton);
        return book->result();
      });
  ASSERT_EQ(books, 1);
  ASSERT_EQ(Surface->Document().SelRow.size(), size_t(Filled));
  // The sample decides the fields: a record's field is looked for where the sample links its
  // column, found by the first record's value in that column.
  const TWorkbook& wb = Form->FInspector->cxSpreadBook->Book();
  const TSheet* sheet = Form->FInspector->cxSpreadBook->ActiveSheet();
  ASSERT_NE(sheet, nullptr);
  QStringList linked;
  for (TdCustomFrame* f : FramesOf(MergeEngine()->TemplatePage()))
    if (f->LinkDB) linked << wb.DisplayText(*sheet, 1, f->DBCol);
  const TAddressRecord first = Record(1);
  const bool name = linked.contains(first.Name), addr1 = linked.contains(first.Addr1),
             addr2 = linked.contains(first.Addr2), office = linked.contains(first.Office),
             zip = linked.contains(first.Zip);
  EXPECT_TRUE(name && addr1 && zip) << linked.join(u'|').toStdString();
  ExpectPrintedWhole("recipients", [&](int L) {
    const TAddressRecord r = Record(L - Start + 1);
    return TAddressRecord{name ? r.Name : QString(), addr1 ? r.Addr1 : QString(), addr2 ? r.Addr2 : QString(),
                          office ? r.Office : QString(), zip ? r.Zip : QString()};
  });
}

// The sender of the wizard's sample, typed into the zip-code dialog, on every label of the sheet.
TEST_P(TWizardAddressPrint, ASenderFromTheSamplePrintsWholeInsideEveryLabel) {
  const TAddressRecord sender = Record(1);
  int shown = 0;
  RunWizard(
      [this](TWizardForm& W) {
        Choose(W, TWizardForm::wtSender);
        ASSERT_GE(W.lstFile.size(), 2);
        QTest::mouseClick(W.SamplePreviews[1], Qt::LeftButton);
        W.spnFromLabel->setValue(Start);
        W.btnOK->click();
      },
      [&](QDialog& D) {
        auto* box = dynamic_cast<TZipBox*>(&D);
        if (!box) return int(mrCancel);
        ++shown;
        const std::pair<QLineEdit*, QString> fields[] = {{box->Addr1Edit, sender.Addr1},
                                                         {box->Addr2Edit, sender.Addr2},
                                                         {box->txtOffice, sender.Office},
                                                         {box->txtName, sender.Name},
                                                         {box->txtZipcode, sender.Zip}};
        for (const auto& [edit, text] : fields) {
          edit->setFocus();
          edit->selectAll();
          QTest::keyClick(edit, Qt::Key_Delete);
          Type(edit, text);
        }
        EXPECT_EQ(box->RangeEdit1->value(), Start) << "the wizard's start label is proposed";
        box->RangeEdit2->setValue(Filled);
        QTest::mouseClick(box->btnOK, Qt::LeftButton);
        return box->result();
      });
  ASSERT_EQ(shown, 1);
  ASSERT_NE(FindAddressObject(*Page, Labels, u'D'), nullptr) << "the block reaches the last label";
  // The sample decides the kinds: only those it has are looked for.
  TAddressRecord expected;
  expected.Name = sender.Name;
  if (FindAddressObject(*Page, Start, u'A')) expected.Addr1 = sender.Addr1;
  if (FindAddressObject(*Page, Start, u'B')) expected.Addr2 = sender.Addr2;
  if (FindAddressObject(*Page, Start, u'C')) expected.Office = sender.Office;
  if (FindAddressObject(*Page, Start, u'E')) expected.Zip = sender.Zip;
  ExpectPrintedWhole("sender", [&](int) { return expected; });
}

INSTANTIATE_TEST_SUITE_P(StocksLanguagesAndStartLabels, TWizardAddressPrint,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 1),
                                            ::testing::Values(1, 5)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, int, int>>& I) {
                           return std::string(std::get<0>(I.param) ? "en_" : "ko_") +
                                  TWizardAddressPrint::Stocks[std::get<1>(I.param)].Name + "_from" +
                                  std::to_string(std::get<2>(I.param));
                         });
