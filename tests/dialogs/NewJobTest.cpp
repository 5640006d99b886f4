// The new-job dialog driven as a person would: preset from the remembered choice, browsing the
// product list with mouse and keys, the preview, OK and Cancel, in both languages.
#include "dialogs/NewJob.h"
#include "CatalogueFixtures.h"
#include "TestSupport.h"
#include "base/PqIni.h"
#include "platform/Canvas.h"
#include "tests/common/LanguageScope.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Zero-based row: with paper 0 and category 0, row 0 is 3101 and this one is 3121. The tests that
// use it read the product list found in the temporary program folder.
constexpr int kDefaultPosition = 23; // 3121(21칸) in the shipped list

// Owns a form together with the surroundings it runs in. Members are destroyed in reverse order,
// so the form goes first, while the scripted boxes and the temporary folder still stand. Keep Form
// declared last.
struct TDialog {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  std::unique_ptr<TNewJobForm> Form;
  // The form is created in the body, not as a member initialiser, so that the font substitutions
  // are in place before any widget measures its text. With Show false the form is never exposed,
  // which is enough for tests that read state without sending input.
  explicit TDialog(bool Show = true) {
    InstallFontSubstitutions();
    Form = std::make_unique<TNewJobForm>();
    Form->AssignMainFont(QFont(QStringLiteral("맑은 고딕"), 9));
    if (Show) {
      Form->show();
      // Mouse and key events need a window that is really on screen, so the constructor waits for
      // it here. EXPECT rather than ASSERT, because a fatal assertion cannot return from a
      // constructor.
      EXPECT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    }
  }
  QString Status() const { return Form->StatusBar1->currentMessage(); }
  // With no current row this gives an empty string, so a comparison fails with a readable message
  // and no null item is dereferenced.
  QString Selected() const {
    auto* item = Form->LabelListBox->currentItem();
    return item ? item->text() : QString();
  }
  void Click(int Row) {
    QListWidget* list = Form->LabelListBox;
    // The scroll must come first: visualItemRect gives viewport coordinates, and a row scrolled
    // out of sight would have its centre outside the area that can be clicked.
    list->scrollToItem(list->item(Row));
    // Item views take their mouse events through the viewport, so the click goes there and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(Row)).center());
  }
};

} // namespace

TEST(NewJobForm, TextsInBothLanguages) {
  for (int language : {0, 1}) {
    // Declared before the dialog, so the texts are filled under this language and the dialog is
    // gone before the scope ends.
    TLanguage lang(language);
    TDialog d(false);
    TNewJobForm& f = *d.Form;
    if (language == 0) {
      EXPECT_EQ(f.windowTitle(), "TAGWELL 제품 선택");
      EXPECT_EQ(f.labTitle->text(), "용지 선택");
      EXPECT_EQ(f.Picker->KivoraLabelCode->text(), "제품번호");
      EXPECT_EQ(f.OkBtn->text(), "확인(&Open)");
      EXPECT_EQ(f.CancelBtn->text(), "취소(&Cancel)");
      EXPECT_EQ(f.Picker->lstPaper->item(1)->text(), "사용자");
    } else {
      EXPECT_EQ(f.windowTitle(), "TAGWELL Product");
      EXPECT_EQ(f.labExplain->text(),
                "Choose the product number of the labels you bought,\nthen press Enter.\n*Colored labels are "
                "laid out as the white ones.");
      EXPECT_EQ(f.chkShowForm->text(), "Ask for the paper when the program starts");
      EXPECT_EQ(f.chkDefault->text(), "Make this paper the default");
      EXPECT_EQ(f.OkBtn->text(), "&OK");
      EXPECT_EQ(f.Picker->lstPaper->item(1)->text(), "User");
    }
    EXPECT_EQ(f.Picker->PaperKind, "A4");
    // Checked on both passes: before a preset the use type is this Korean text even when the form
    // speaks English. After LabelSelect it follows the language, as the English product test below
    // shows.
    EXPECT_EQ(f.Picker->UseType, "제품번호로선택");
    EXPECT_EQ(f.Picker->LabelKindBox->count(), 8);
    EXPECT_EQ(f.LabelListBox->count(), 0) << "no products before the preset";
  }
}

TEST(NewJobForm, PresetBrowseAndTakeTheProduct) {
  TDialog d;
  TNewJobForm& f = *d.Form;
  // Set before browsing to show that the paper's direction has no effect on the preview; it is
  // applied when OK is pressed, further down.
  f.PaperPortrait = false;
  f.LabelSelect(0, 0, kDefaultPosition);
  ASSERT_EQ(d.Selected(), "3121(21칸)");
  EXPECT_EQ(d.Status(), "   주소용    (용지 종류 :A4 210*297mm / 라벨 크기: 63.5 * 38.1 mm  21칸 )");
  EXPECT_EQ(f.fLabelSize->fLabelCode, "3121(21칸)");
  EXPECT_EQ(f.fLabelSize->GetOrientation(), pPortrait) << "browsing previews portrait";
  EXPECT_EQ(f.fLabelSize->fColumns, 3);
  EXPECT_EQ(f.Picker->LabelNum->text(), "21");
  EXPECT_EQ(f.ModifyCaption, "TW");
  EXPECT_EQ(f.Picker->P_Shape, "R.Rect");
  // The preview keeps the sheet's proportions.
  EXPECT_EQ(f.Picker->LabelImage->width(), Round(344 * 210 / 297.0));
  // 344 * 210 / 297 is 243.2, so the label above is 243 pixels wide. The image must match it
  // exactly, or the drawing would be scaled or cut.
  EXPECT_EQ(f.Picker->PreviewImage.size(), f.Picker->LabelImage->size());

  // A click on another product describes it, applies it and redraws.
  const int cd = f.LabelListBox->count() - 1;
  // The last of the 48 rows, number 47, so Click has to scroll before it can hit it. The Up key
  // below then moves to row 46, which is 3141.
  d.Click(cd);
  EXPECT_EQ(d.Selected(), "3142(CD 2칸)");
  EXPECT_EQ(f.fLabelSize->fShape, stCircle);
  EXPECT_EQ(f.Picker->LabelNum->text(), "2");
  EXPECT_TRUE(d.Status().contains("CD/DVD용"));
  // The arrow key browses too.
  QTest::keyClick(f.LabelListBox, Qt::Key_Up);
  EXPECT_EQ(d.Selected(), "3141(CD 2칸)");
  EXPECT_EQ(f.fLabelSize->fLabelCode, "3141(CD 2칸)");

  // A rectangular grid with unequal sides is chosen so that turning the sheet shows: 2 columns by
  // 8 rows must become 8 by 2 after OK.
  d.Click(18); // 3116(16칸): 2 x 8
  ASSERT_EQ(d.Selected(), "3116(16칸)");
  EXPECT_EQ(f.fLabelSize->fColumns, 2);
  EXPECT_EQ(f.fLabelSize->fRows, 8);
  // OK with the landscape paper takes the sheet turned.
  QTest::mouseClick(f.OkBtn, Qt::LeftButton);
  EXPECT_EQ(f.result(), mrOk);
  EXPECT_TRUE(f.PSelect);
  const TIndexLabelSize& g = *f.fLabelSize;
  EXPECT_EQ(g.GetOrientation(), pLandscape);
  EXPECT_EQ(g.fColumns, 8);
  EXPECT_EQ(g.fRows, 2);
  // Sizes are held in inches. The turned A4 sheet is 297 mm wide, which is 297 / 25.4, about
  // 11.69.
  EXPECT_FLOAT_EQ(g.GetPageWidth(), float(297 / 25.4));
  // Tenths of a millimetre over 254 give inches, so the label is now 33.9 mm wide. The figures
  // close: 8 labels of 33.9 mm plus two side margins of 12.9 mm make 297 mm.
  EXPECT_FLOAT_EQ(g.GetWidth(), float(339 / 254.0));
  EXPECT_FLOAT_EQ(g.fLeftMargin, float(129 / 254.0));
  // This one is in hundredths of a millimetre, hence 2540: 4.65 mm, about 0.183 inch.
  EXPECT_FLOAT_EQ(g.fTopMargin, float(465 / 2540.0));
  // Browsing and accepting a product must not raise a message box.
  EXPECT_TRUE(d.Boxes.Calls.empty());
}

TEST(NewJobForm, CancelKeepsTheLastBrowsedProductInPortraitAndEscCancelsOnlyWhileCancelIsOn) {
  TDialog d;
  TNewJobForm& f = *d.Form;
  // Landscape is asked for here too, so the portrait result at the end shows that Cancel skips the
  // turn that OK makes.
  f.PaperPortrait = false;
  f.LabelSelect(0, 0, 5);
  // Esc is tied to the state of the Cancel button. The key is sent to the list, which has to pass
  // it up to the form.
  f.CancelBtn->setEnabled(false);
  QTest::keyClick(f.LabelListBox, Qt::Key_Escape);
  EXPECT_TRUE(f.isVisible()) << "Esc stops at the form while Cancel is off";
  f.CancelBtn->setEnabled(true);
  QTest::keyClick(f.LabelListBox, Qt::Key_Escape);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(f.result(), mrCancel);
  EXPECT_EQ(f.fLabelSize->GetOrientation(), pPortrait);
  EXPECT_EQ(f.fLabelSize->fLabelCode, "3106(4칸)");

  // Enter still presses the default button.
  TDialog e;
  // A second, independent dialog, because the first has already closed with a result.
  e.Form->LabelSelect(0, 0, 0);
  QTest::keyClick(e.Form.get(), Qt::Key_Return);
  EXPECT_EQ(e.Form->result(), mrOk);
}

// At the largest dialog font the status line names the whole product, the header keeps its
// explanation, and the dialog still fits a 1024 x 768 screen.
TEST(NewJobForm, TheLargestFontKeepsTheStatusLineAndHeaderWhole) {
  for (int language : {0, 1}) {
    SCOPED_TRACE(language);
    TLanguage lang(language);
    // TDialog always assigns a 9 point font, so the same setup is built by hand here. The order
    // matters as it does there: folder and boxes are declared before the form and so outlive it.
    TTempProgramFolder folder;
    TScriptedBoxes boxes;
    InstallFontSubstitutions();
    TNewJobForm f;
    QFont large(QString::fromLatin1(UiFontFamily));
    large.setPointSize(13);
    f.AssignMainFont(large);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_LE(f.width(), 1024);
    // Leaves 40 pixels of the screen height free, so the form may be at most 728 high.
    EXPECT_LE(f.height(), 768 - 40);
    EXPECT_GE(f.StatusBar1->height(), f.StatusBar1->sizeHint().height());
    // The first row, a middle one and the last CD row give status lines of different lengths.
    for (int row : {0, kDefaultPosition, 47}) {
      f.LabelSelect(0, 0, row);
      const QString status = f.StatusBar1->currentMessage();
      ASSERT_FALSE(status.isEmpty());
      // The 8 pixels are slack for the status bar's own edges; text that fits to the very pixel
      // would count as too wide.
      EXPECT_LE(f.StatusBar1->fontMetrics().horizontalAdvance(status) + 8, f.StatusBar1->width())
          << status.toStdString();
    }
    const QRect header = f.HeaderPanel->rect();
    EXPECT_LE(f.labTitle->fontMetrics().horizontalAdvance(f.labTitle->text()), f.labTitle->width());
    // The explanation wraps, so its needed height depends on the width the layout gave it.
    // Comparing with the plain size hint would miss an extra wrapped line.
    EXPECT_LE(f.labExplain->heightForWidth(f.labExplain->width()), f.labExplain->height());
    EXPECT_TRUE(header.contains(f.labExplain->geometry())) << "the explanation runs out of the header";
    EXPECT_FALSE(f.labExplain->geometry().intersects(f.Image1->geometry()));
    EXPECT_GE(f.OkBtn->x(), f.chkDefault->geometry().right());
    EXPECT_LE(f.CancelBtn->geometry().right(), f.width());
  }
}

TEST(NewJobForm, PresetPositions) {
  // Each row gives the arguments of LabelSelect, then the product that ends up chosen and the
  // length of the list.
  const struct {
    int Paper, Kind, List;
    const char* Expected;
    int Count;
  } cases[] = {
      {0, 0, 100000, "3101(1칸)", 48}, // beyond the list: the description takes the first
      {0, 0, 16, "3114(12칸)", 48},    // the default position
      {0, 6, 1, "3142(CD 2칸)", 2},    // a category: CD/DVD stock only
      {1, 0, 0, "3101(1칸)", 48},      // the user paper lists everything
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Expected);
    TDialog d(false);
    d.Form->LabelSelect(c.Paper, c.Kind, c.List);
    EXPECT_EQ(d.Selected(), c.Expected);
    EXPECT_EQ(d.Form->LabelListBox->count(), c.Count);
    // The sort list must stay as long as the visible list, whatever the category filter leaves in
    // it.
    EXPECT_EQ(d.Form->Picker->lbSortLabel->count(), c.Count);
    EXPECT_EQ(d.Form->fLabelSize->fLabelCode, c.Expected);
  }
  TDialog user(false);
  user.Form->LabelSelect(1, 0, 0);
  EXPECT_EQ(user.Form->Picker->PaperKind, "사용자");
  EXPECT_EQ(user.Form->Picker->UseType, "사용자용");
  // The user paper offers one category, where A4 offers eight.
  EXPECT_EQ(user.Form->Picker->LabelKindBox->count(), 1);
}

TEST(NewJobForm, EnglishListsTheKoreanProductsWithEnglishDescriptions) {
  TLanguage english(1);
  TDialog d(false);
  d.Form->LabelSelect(0, 1, 0); // For Address
  EXPECT_EQ(d.Form->Picker->UseType, "For Address");
  EXPECT_GT(d.Form->LabelListBox->count(), 5);
  EXPECT_EQ(d.Selected(), "3109(8 labels)") << "shown in English";
  // Two texts belong to one row. Looking a product up by the displayed English text would find
  // nothing, as the catalogue holds the Korean one.
  EXPECT_EQ(d.Form->SelectedProduct(), "3109(8칸)") << "the product text itself is what is looked up";
  EXPECT_EQ(d.Status(),
            "   For Address,For Logistics    (Paper: A4 210*297mm / Label: 99.1 * 67.7 mm  8 labels )");
  EXPECT_EQ(d.Form->fLabelSize->fLabelKindType, "주소용,물류용")
      << "kept in Korean, so the status line can name it again in either language";
}

TEST(NewJobForm, EmptyCatalogueShowsTheErrorAndKeepsTheGeometry) {
  TCatalogueFolder folder;
  folder.WriteRaw("[LabelSize]\ncount=\n");
  TScriptedBoxes boxes;
  TNewJobForm f;
  // A width set beforehand acts as a marker: if a failed lookup cleared or half filled the
  // geometry, the check for 1.5 below would catch it.
  f.fLabelSize->SetWidth(1.5f);
  f.LabelSelect(0, 0, 3);
  // Fatal on purpose, since the next lines index the first call. It also proves that one failure
  // gives one message, not several.
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Text, "Size 정보를 불러오지 못했습니다");
  EXPECT_EQ(boxes.Calls[0].Caption, "에러");
  EXPECT_EQ(boxes.Calls[0].Flags, 16u);
  EXPECT_EQ(f.fLabelSize->GetWidth(), 1.5f);
  EXPECT_TRUE(f.Picker->PreviewImage.isNull());
}

namespace {

// Looks at the 3 x 3 pixels around the point, so an outline shifted one pixel by rounding still
// counts. Points off the image are skipped, because QImage must not be asked for a pixel outside
// its bounds.
bool DarkAt(const QImage& Img, int X, int Y) {
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      const QPoint p(X + dx, Y + dy);
      if (Img.rect().contains(p) && qGray(Img.pixel(p)) < 80) return true;
    }
  return false;
}

} // namespace

TEST(NewJobForm, PreviewDrawsShapesHolesColoursAndPictures) {
  TDialog d(false);
  TNewJobForm& f = *d.Form;
  f.LabelSelect(0, 0, 0);
  // Makes the product current without a click, which is how the hidden form can browse. The
  // assertion leaves just this lambda, so after a missing product the test goes on with the old
  // selection.
  auto select = [&](const QString& Product) {
    const auto items = f.LabelListBox->findItems(Product, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << Product.toStdString();
    f.LabelListBox->setCurrentItem(items[0]);
  };
  // CD labels: the spindle hole of each product at its own size, 117 mm across the cell.
  for (const auto& [product, holeMm] : {std::pair{"3141(CD 2칸)", 17.5}, std::pair{"3142(CD 2칸)", 41.0}}) {
    select(product);
    // Taken after select, which replaces the picture being tested.
    const QImage& img = f.Picker->PreviewImage;
    // PreviewRatio is pixels per inch, so k is pixels per millimetre and the positions below can
    // be written in sheet measures.
    const double k = f.Picker->PreviewRatio / 25.4;
    // 46.5 mm to the cell plus half of its 117 mm is 105 mm, the middle of an A4 sheet. The upper
    // label starts 21 mm down.
    const int cx = Round(k * (46.5 + 58.5)), top = Round(k * 21);
    EXPECT_TRUE(DarkAt(img, cx, top)) << "label outline";
    // The hole's upper edge lies half the difference of the diameters below the rim: (117 - 17.5)
    // / 2 = 49.75 mm for 3141 and (117 - 41) / 2 = 38 mm for 3142. A single fixed hole size would
    // miss one of them.
    EXPECT_TRUE(DarkAt(img, cx, top + Round(k * (117 - holeMm) / 2))) << product << ": hole outline";
    EXPECT_FALSE(DarkAt(img, cx, top + Round(k * 10))) << "label face";
  }
  // A coloured sheet fills its cells with its colour; a plain one stays white.
  select("3122(21칸)");
  const double k = f.Picker->PreviewRatio / 25.4;
  // The mask drops the alpha byte, leaving the plain RGB value. The point 30 mm in and down falls
  // inside a cell.
  EXPECT_EQ(f.Picker->PreviewImage.pixel(Round(k * 30), Round(k * 30)) & 0xFFFFFF, 0xFFFF99u);
  // Chosen straight after the coloured sheet, so a colour left over from it would show here.
  select("3121(21칸)");
  EXPECT_EQ(f.Picker->PreviewImage.pixel(Round(k * 30), Round(k * 30)) & 0xFFFFFF, 0xFFFFFFu);
  // The picture stock loads its picture sets.
  select("3216(10칸)");
  for (TImage* img : {&f.Picker->imgL_1, &f.Picker->imgL_2, &f.Picker->imgL_3, &f.Picker->imgL_4})
    EXPECT_FALSE(img->Picture.Empty());
  // This product fills the first picture and not the second. Coming after one that filled all
  // four, it shows that old pictures are cleared; 3101 then clears the first as well.
  select("3240(4칸)");
  EXPECT_FALSE(f.Picker->imgL_1.Picture.Empty());
  EXPECT_TRUE(f.Picker->imgL_2.Picture.Empty());
  select("3101(1칸)");
  EXPECT_TRUE(f.Picker->imgL_1.Picture.Empty());
}

// Under a real X server: TW_SCREENSHOT_DIR=/tmp/shots xvfb-run ... --gtest_filter=*Screenshot*
TEST(NewJobForm, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  QDir().mkpath(dir);
  for (int language : {0, 1}) {
    TLanguage lang(language);
    TDialog d;
    d.Form->chkShowForm->setChecked(true);
    d.Form->LabelSelect(0, 0, kDefaultPosition);
    // Runs the event loop for a while so that pending layout and painting are done before the
    // grab.
    QTest::qWait(200);
    d.Form->grab().save(dir + (language ? "/newjob-en.png" : "/newjob-ko.png"));
    d.Form->LabelSelect(0, 0, 47);
    QTest::qWait(100);
    d.Form->grab().save(dir + (language ? "/newjob-cd-en.png" : "/newjob-cd-ko.png"));
    d.Form->LabelSelect(0, 0, 14); // the picture stock
    QTest::qWait(100);
    d.Form->grab().save(dir + (language ? "/newjob-tags-en.png" : "/newjob-tags-ko.png"));
  }
}

namespace {

QString Environ(const char* Key) {
  return ReadIniValue("User.ini", "Environ", QString::fromLatin1(Key));
}
void SetEnviron(const char* Key, const QString& Value) {
  WriteIniValue("User.ini", "Environ", QString::fromLatin1(Key), Value);
}

// Answers the dialog as a person would: a click on a product, a tick, and OK or Cancel.
struct TModalScript {
  // The hook found on entry, put back by the destructor so that consecutive scripts in one test do
  // not pile up.
  TModalHook Previous;
  int Shown = 0;
  // The lambda captures this to count in Shown, so the script must stay in place and outlive the
  // dialog run. A negative Row leaves the preset product alone, and the cast holds only while the
  // dialog opened is a TNewJobForm.
  TModalScript(int Row, bool TickDefault, bool Ok) {
    Previous = SetModalHook(AnswerInside([=, this](QDialog& Dialog) {
      ++Shown;
      auto& f = static_cast<TNewJobForm&>(Dialog);
      if (Row >= 0) f.LabelListBox->setCurrentRow(Row);
      // Clicks 6 pixels from the left at half height, on the tick box itself. The middle of a wide
      // check box can lie beyond its text, where a click does nothing.
      if (TickDefault)
        QTest::mouseClick(f.chkDefault, Qt::LeftButton, {}, QPoint(6, f.chkDefault->height() / 2));
      QTest::mouseClick(Ok ? f.OkBtn : f.CancelBtn, Qt::LeftButton);
    }));
  }
  ~TModalScript() { SetModalHook(Previous); }
};

} // namespace

TEST(NewJobForm, OpeningWindowPresetsShowsAndRemembers) {
  TCatalogueFolder folder;
  QStringList rows;
  // Products 5000 to 5309, so the row number can be read from the code: row 300 is 5300. The list
  // is longer than 255 so that a position cut to one byte would pick another product, 300 becoming
  // 44.
  for (int i = 0; i < 310; ++i)
    rows << Row(QStringLiteral("%1(21칸)").arg(5000 + i));
  folder.Write(rows);
  SetEnviron("LabelList", "300");
  SetEnviron("DefaultPaper", "False");
  {
    // A position beyond 255 comes back as it was stored.
    TModalScript script(-1, true, true);
    TNewJobForm f;
    // The stored False leaves the default box clear, so the scripted click ticks it, and OK then
    // writes True and the position.
    EXPECT_EQ(RunNewJobForm(f, QFont("맑은 고딕", 9), true, true), mrOk);
    EXPECT_EQ(script.Shown, 1);
    EXPECT_EQ(f.fLabelSize->fLabelCode, "5300(21칸)");
    EXPECT_EQ(Environ("DefaultPaper"), "True");
    EXPECT_EQ(Environ("ShowForm"), "True");
    EXPECT_EQ(Environ("LabelList"), "300");
  }
  {
    // Another product, remembered only while the default box stays ticked.
    TModalScript script(7, false, true);
    // The box comes up ticked from the value the previous block stored, so no click on it is
    // needed for row 7 to be remembered. These blocks depend on each other's order.
    TNewJobForm f;
    EXPECT_EQ(RunNewJobForm(f, QFont("맑은 고딕", 9), false, true), mrOk);
    EXPECT_TRUE(f.chkDefault->isChecked());
    EXPECT_EQ(f.fLabelSize->fLabelCode, "5007(21칸)");
    // The third argument was false, so OK turns the sheet.
    EXPECT_EQ(f.fLabelSize->GetOrientation(), pLandscape);
    EXPECT_EQ(Environ("LabelList"), "7");
  }
  {
    TModalScript script(9, true, false); // unticks the default, then Cancel: nothing is stored
    TNewJobForm f;
    EXPECT_EQ(RunNewJobForm(f, QFont("맑은 고딕", 9), true, true), mrCancel);
    EXPECT_EQ(Environ("LabelList"), "7");
    EXPECT_EQ(Environ("DefaultPaper"), "True");
  }
  {
    // Not shown: OK pressed by code on the remembered product, nothing written.
    TModalScript script(0, false, true);
    SetEnviron("ShowForm", "False");
    TNewJobForm f;
    EXPECT_EQ(RunNewJobForm(f, QFont("맑은 고딕", 9), false, false), mrOk);
    EXPECT_EQ(script.Shown, 0);
    EXPECT_EQ(f.fLabelSize->fLabelCode, "5007(21칸)");
    EXPECT_EQ(f.fLabelSize->GetOrientation(), pLandscape);
    EXPECT_EQ(Environ("ShowForm"), "False");
  }
  // Damaged remembered positions fall back to the first paper and category.
  for (const char* bad : {"abc", "-3", "99", ""}) {
    SCOPED_TRACE(bad);
    SetEnviron("LabelPaper", bad);
    SetEnviron("LabelKind", bad);
    TScriptedBoxes boxes;
    TNewJobForm f;
    RunNewJobForm(f, QFont("맑은 고딕", 9), true, false);
    EXPECT_EQ(f.LabelListBox->count(), 310);
    EXPECT_TRUE(boxes.Calls.empty());
  }
}
