/*
 * Checks how the program finds its texts in Korean and English: the keyed resource table, the
 * lines applied to a form's components, the shipped table files, Qt's own texts, the interface
 * font and English ordinals. Application.Tag holds the interface language, 0 for Korean and 1 for
 * English; TLanguage objects set it for a block. GetResources gives the program's filled table,
 * while other tests fill a TfrxResources of their own. Two tests read the shipped files directly,
 * to check each line rather than only the entries asked for.
 */
#include "base/Localization.h"
#include "LanguageScope.h"
#include "TestSupport.h"
#include "base/DialogForm.h"
#include "base/Ordinals.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A small form whose components are found by object name, as LocalizeForm needs. Only the button
// starts with a text, so an empty description or group title means that no line was applied.
struct TSampleForm {
  // Must stay the first member: the components below are created with it as parent, and it deletes
  // them when it goes.
  QDialog Form;
  QPushButton* Ok = new QPushButton("OK", &Form);
  QLabel* Description = new QLabel(&Form);
  QGroupBox* Group = new QGroupBox(&Form);
  TSampleForm() {
    Ok->setObjectName("btnOK");
    Description->setObjectName("lblDescription");
    Group->setObjectName("gbxGroup");
  }
};

} // namespace

TEST(Resources, KeysIgnoreLetterCaseAndLaterRegistrationsWin) {
  TfrxResources r;
  // An unknown key comes back as it was asked for, which makes a missing entry visible.
  EXPECT_EQ(r.Get("NotThere"), "NotThere");
  r.Add("Style", "one");
  r.Add("STYLE", "two");
  EXPECT_EQ(r.Count(), 1);
  EXPECT_EQ(r.Get("style"), "two");
  // An entry with an empty text is still an entry: it gives the empty text, not the key.
  r.Add("Empty", "");
  EXPECT_EQ(r.Get("EMPTY"), "");
  r.Clear();
  EXPECT_EQ(r.Get("Style"), "Style");
}

TEST(Resources, LocalizeFormPicksTheLinesOfTheLanguage) {
  TfrxResources r;
  // Longer than the 4096 characters that a property value is cut to.
  const QString long5000(5000, QChar('x'));
  // The entry's key is the form's class name. Lines starting with "1" are the English ones. Lines
  // for unknown components, for properties other than texts, without an equals sign or without a
  // name are passed over without stopping the rest.
  r.Add("QDialog",
        "Caption=프린터 설정\r\n"
        "1Caption=Printer Setup\r\n"
        "NoSuchComponent.Caption=lost\r\n"
        "btnOk.Font=Arial\r\n"     // not a text property
        "BTNOK.Caption=적용(&A)\n" // names are found without letter case; LF alone splits too
        "1btnOk.Caption=OK(&A)\r"
        "lblDescription.Caption=A<Enter>B<enter>C\r\n"
        "1lblDescription.Caption=" +
            long5000 +
            "\r\n"
            "gbxGroup.Caption=묶음\r\n"
            "btnOK.Hint=도움말\r\n"
            "no equals sign\r\n"
            "=no name");
  {
    TLanguage korean(0);
    TSampleForm f;
    r.LocalizeForm(&f.Form);
    EXPECT_EQ(f.Form.windowTitle(), "프린터 설정");
    EXPECT_EQ(f.Ok->text(), "적용(&A)");
    EXPECT_EQ(f.Ok->toolTip(), "도움말");
    // The mark <Enter> turns into a line break in either letter case.
    EXPECT_EQ(f.Description->text(), "A\nB\nC");
    EXPECT_EQ(f.Group->title(), "묶음");
  }
  {
    TLanguage english(1);
    TSampleForm f;
    r.LocalizeForm(&f.Form);
    EXPECT_EQ(f.Form.windowTitle(), "Printer Setup");
    EXPECT_EQ(f.Ok->text(), "OK(&A)");
    EXPECT_EQ(f.Description->text(), QString(4096, QChar('x')));
    // The group has no "1" line, so it keeps its designed text; the Korean line is no fallback.
    EXPECT_EQ(f.Group->title(), "");
  }
  {
    // Any other flag: every line applies as written, so the "1" lines name nothing.
    TLanguage other(2);
    TSampleForm f;
    r.LocalizeForm(&f.Form);
    EXPECT_EQ(f.Form.windowTitle(), "프린터 설정");
    EXPECT_EQ(f.Ok->text(), "적용(&A)");
  }
  // A form without lines stays as designed.
  TSampleForm plain;
  // This table is empty, so it has no entry for the form's class.
  TfrxResources().LocalizeForm(&plain.Form);
  EXPECT_EQ(plain.Ok->text(), "OK");
}

TEST(Resources, TableFilesRegisterEntriesInOrder) {
  QTemporaryDir dir;
  const QString name = dir.filePath("t.txt");
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Notes before the first entry are skipped.\n"
          "[[Two]]\nline 1\nline 2\n\n\n"
          "[[Empty]]\n"
          "[[Form]]\nCaption=A\n1Caption=B\n\n"
          "[[two]]\nreplaced\n");
  // Closing flushes the text to disk; LoadTable opens the file by name.
  f.close();
  TfrxResources r;
  ASSERT_TRUE(r.LoadTable(name));
  // [[two]] is the same key as [[Two]] and comes later, so its text wins.
  EXPECT_EQ(r.Get("Two"), "replaced");
  EXPECT_EQ(r.Get("Empty"), "");
  // Lines are joined with CR LF although the file has LF, and the blank lines before the next
  // header are dropped.
  EXPECT_EQ(r.Get("Form"), "Caption=A\r\n1Caption=B");
  EXPECT_EQ(r.Count(), 3);
  EXPECT_FALSE(r.LoadTable(dir.filePath("missing.txt")));
}

TEST(Resources, ShippedTablesHoldTheTextsTheProgramAsksFor) {
  // The table is shared by the whole program, so this test only reads it.
  TfrxResources& r = GetResources();
  // Covers lookups in both directions, such as a Korean style list to its identifiers and back,
  // English texts under a leading "1", and keys registered with an empty text, which must not echo
  // the key.
  struct {
    const char* key;
    const char* text;
  } cases[] = {{"없음", "gNone"},
               {"목록상자", "pgctComboList"},
               {"위에서 아래로", "grTopBottom"},
               {"검정", "clBlack"},
               {"prop", ""},
               {"None", ""},
               {"mbError", "오류"},
               {"1mbError", "Error"},
               {"oiEvent", "자료"},
               {"1oiEvent", "Data"},
               {"HANGEUL_CHARSET", "한국"},
               {"MAC_CHARSET", "아일랜드"},
               {"propTag", "태그"},
               {"PROPPEN", "펜"},
               {"[fsBold,fsItalic]", "[굵게,기울임]"},
               {"[굵게,기울임]", "[fsBold,fsItalic]"},
               {"eDell", "이전 일자의 자동저장 파일 모두 삭제"},
               {"1eSave", "Keep them all"},
               {"clNone", "없음"},
               {"짙은회색", "$00444444"},
               {"모양", "Shape"},
               {"piEmpty", "비어 있음"}};
  for (const auto& c : cases)
    EXPECT_EQ(r.Get(QString::fromUtf8(c.key)), QString::fromUtf8(c.text)) << c.key;
  EXPECT_EQ(r.Get("propAngle"), "개체의 회전각을 표시합니다\r\n개체를 선택하여 나타나는 둥근 점을 마우스로 "
                                "돌리거나 속성창에 직접 입력하여 수정합니다");
  // Every property explanation is there, whatever the letter case asked for.
  for (const char* key : {"PROPPICTURE", "propTitude", "propESpray", "propcrNoDelete"})
    EXPECT_NE(r.Get(key), key) << key;
  EXPECT_TRUE(r.Get("TfrmPqPrinterSetup").contains("1btnOk.Caption=&OK"));
  TLanguage english(1);
  // The plain key is enough here: under English, LocalText finds the "1oiEvent" text.
  EXPECT_EQ(LocalText("oiEvent"), "Data");
  // A phrase written in Korean: its English entry, or the phrase itself when there is none.
  EXPECT_EQ(LocalPhrase("표 만들기"), "Make Table");
  EXPECT_EQ(LocalPhrase("비율"), "Ratio");
  EXPECT_EQ(LocalPhrase("yyyy년MM월"), "yyyy년MM월");
  EXPECT_EQ(LocalPhrase(""), "");
  // Switches the flag by hand while the English scope is still alive.
  Application.Tag = 0;
  EXPECT_EQ(LocalPhrase("비율"), "비율") << "Korean never looks the phrase up";
}

TEST(Resources, SplitTextKeepsInnerEmptyPieces) {
  // An empty piece counts when a separator follows it, but nothing is added after the last
  // separator: "a,,b," gives three pieces, "," gives one empty piece and "" gives none.
  struct {
    const char* text;
    QStringList pieces;
  } cases[] = {{"a,,b,", {"a", "", "b"}}, {",a", {"", "a"}}, {"", {}}, {"abc", {"abc"}}, {",", {""}}};
  TStringList list;
  for (const auto& c : cases) {
    // Left in the list on purpose: SplitText has to replace the content, not append to it.
    list.Add("stale");
    SplitText(c.text, list, ',');
    EXPECT_EQ(list.ToQStringList(), c.pieces) << c.text;
  }
}

TEST(Resources, ErrorBoxIsCaptionedFromTheTableInTheInterfaceLanguage) {
  for (const auto& [tag, caption] : {std::pair{0, "오류"}, {1, "Error"}}) {
    TLanguage language(tag);
    TScriptedBoxes boxes;
    ShowErrorMsg("broken");
    ASSERT_EQ(boxes.Calls.size(), 1u);
    EXPECT_EQ(boxes.Calls[0].Caption, QString::fromUtf8(caption));
    // The mask 0xF0 keeps the icon bits of the flags and leaves out the button choice.
    EXPECT_EQ(boxes.Calls[0].Flags & 0xF0, unsigned(MB_ICONERROR));
  }
}

TEST(Resources, ImageStripIsCutIntoNormalAndDisabledTiles) {
  // Five 4x4 tiles in a row: normal, disabled, normal, disabled, and a lone normal one.
  QImage strip(20, 4, QImage::Format_RGB32);
  strip.fill(Qt::white);
  for (int t = 0; t < 5; ++t) {
    // Each tile names its own transparent colour in its bottom-left pixel. The pixel at (1,1) gets
    // a red of ten times the tile number, so a cut-out tile can be recognised.
    strip.setPixel(t * 4, 3, qRgb(255, 0, 255)); // bottom-left: the transparent colour
    strip.setPixel(t * 4 + 1, 1, qRgb(t * 10, 0, 0));
  }
  TfrxImageList normal(4, 4), disabled(4, 4);
  BuildImageList(strip, 4, 4, &disabled, normal);
  // Tiles 0, 2 and 4 go to the normal list, tiles 1 and 3 to the disabled one.
  ASSERT_EQ(normal.Count(), 3);
  ASSERT_EQ(disabled.Count(), 2);
  EXPECT_EQ(qAlpha(normal.Image(0).pixel(0, 3)), 0);
  // The second normal image is tile 2, hence red 20.
  EXPECT_EQ(normal.Image(1).pixel(1, 1) & 0xFFFFFF, qRgb(20, 0, 0) & 0xFFFFFF);
  // White turns light grey in a disabled tile, while its other colours, such as the red 10 of tile
  // 1, stay as they are.
  EXPECT_EQ(disabled.Image(0).pixel(2, 2) & 0xFFFFFF, qRgb(224, 224, 224) & 0xFFFFFF);
  EXPECT_EQ(disabled.Image(0).pixel(1, 1) & 0xFFFFFF, qRgb(10, 0, 0) & 0xFFFFFF);

  TfrxImageList plain(4, 4);
  // Without a disabled list nothing alternates: all five tiles are normal ones.
  BuildImageList(strip, 4, 4, nullptr, plain);
  EXPECT_EQ(plain.Count(), 5);
}

TEST(Resources, QtsOwnTextsFollowTheLanguage) {
  const int saved = Application.Tag;
  // Qt's texts: the standard buttons and the context menu of a plain text edit.
  auto texts = [] {
    // The widgets are built anew on each call, so their texts come from the language set at that
    // moment.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QPlainTextEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList r{box.button(QDialogButtonBox::Cancel)->text()};
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) r << a->text();
    return r;
  };
  Application.SetLanguage(0);
  const QStringList korean = texts();
  EXPECT_EQ(korean.front(), QString::fromUtf8("취소"));
  EXPECT_TRUE(korean.join(' ').contains(QString::fromUtf8("붙여넣기"))) << korean.join('|').toStdString();
  Application.SetLanguage(1);
  EXPECT_EQ(Application.Tag, 1);
  const QStringList english = texts();
  EXPECT_EQ(english.front(), "Cancel");
  EXPECT_TRUE(english.join(' ').contains("Paste")) << english.join('|').toStdString();
  Application.SetLanguage(0);
  // Going back has to restore the whole list, with no English text left over.
  EXPECT_EQ(texts(), korean);
  Application.SetLanguage(1);
  Application.Tag = saved;
}

TEST(Resources, DialogsShareOneFaceWithHangul) {
  const QFont saved = QApplication::font();
  InstallUiFont();
  TFormDlg classic;             // designed with "MS Sans Serif"
  QDialog plain;                // the application's font
  QFont korean("맑은 고딕", 9); // the printer dialog's default
  // QFontInfo tells the font really used, not the name asked for, so three different requests can
  // be compared by the face they end up with.
  const QString face = QFontInfo(plain.font()).family();
  EXPECT_EQ(face, QString::fromLatin1(UiFontFamily));
  EXPECT_EQ(QFontInfo(classic.font()).family(), face);
  EXPECT_EQ(QFontInfo(korean).family(), face);
  EXPECT_TRUE(QFontMetrics(plain.font()).inFont(QChar(0xD55C))); // 한
  // The font belongs to the whole application and would otherwise reach the tests that follow.
  QApplication::setFont(saved);
}

// Every form entry of the shipped tables speaks both languages: each Korean line has its English
// line for the same component and property (the English side may carry hints of its own).
TEST(Resources, FormEntriesHaveEveryLineInBothLanguages) {
  QDir texts(TestDataPath("../../resources/Texts"));
  const QStringList files = texts.entryList({"*.txt"}, QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  int forms = 0;
  for (const QString& name : files) {
    QFile f(texts.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString key;
    QStringList korean, english;
    // Judges the entry collected so far. It counts as a form when a Korean name has a dot, as in
    // "btnOK.Caption"; other entries with equals signs are left alone. Only Korean names lacking
    // an English partner fail, not the reverse.
    auto check = [&] {
      const bool form =
          std::any_of(korean.begin(), korean.end(), [](const QString& p) { return p.contains('.'); });
      if (!form) return;
      ++forms;
      for (const QString& p : korean)
        EXPECT_TRUE(english.contains(p))
            << name.toStdString() << " [[" << key.toStdString() << "]] " << p.toStdString();
    };
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
      if (line.startsWith("[[") && line.trimmed().endsWith("]]")) {
        // A new header ends the entry before it, so that one is judged before the key and both
        // lists are reset.
        check();
        key = line.trimmed().mid(2).chopped(2);
        korean.clear();
        english.clear();
      } else if (!key.isEmpty() && line.indexOf('=') > 0) {
        // The "1" is stripped from English names so that both lists hold the same spelling:
        // "1btnOk.Caption=&OK" is kept as "btnOk.Caption". The comparison itself minds letter
        // case.
        const QString prop = line.left(line.indexOf('='));
        (prop.startsWith('1') ? english : korean) << (prop.startsWith('1') ? prop.mid(1) : prop);
      }
    }
    // No header follows the last entry, so it is judged here.
    check();
  }
  // Without a minimum the test would also pass if no form had been recognised.
  EXPECT_GE(forms, 3);
}

// The English a person reads: no misspelt word the tables once carried, no caption that repeats
// its own word as its mnemonic ("OK(&OK)" reads "OK(OK)"), no doubled bracket.
TEST(Resources, ShippedEnglishTextsAreSpeltRight) {
  QStringList english; // "where: text"
  QDir texts(TestDataPath("../../resources/Texts"));
  for (const QString& name : texts.entryList({"*.txt"}, QDir::Files)) {
    QFile f(texts.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString key;
    // English stands in two shapes: single lines starting with "1" inside a form entry, where the
    // text follows the equals sign, and whole entries whose key starts with "1", where each filled
    // line is text.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
      if (line.startsWith("[[") && line.trimmed().endsWith("]]")) {
        key = line.trimmed().mid(2).chopped(2);
      } else if (line.startsWith('1') && line.indexOf('=') > 0) {
        english << key + ": " + line.mid(line.indexOf('=') + 1).trimmed();
      } else if (key.startsWith('1') && !line.trimmed().isEmpty()) {
        english << key + ": " + line.trimmed();
      }
    }
  }
  {
    QFile f(TestDataPath("../../resources/Msg.ini"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QString key;
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
      if (line.startsWith('<')) {
        // A line is a tag only when its first '>' closes it: "<12E>" gives the key 12E. Another
        // line starting with '<' clears the key, so what follows is skipped up to the next tag.
        // Keys ending in E carry the English messages.
        const int end = line.indexOf('>');
        key = end > 1 && end == line.trimmed().size() - 1 ? line.mid(1, end - 1) : QString();
      } else if (key.endsWith('E') && !line.trimmed().isEmpty()) {
        english << "Msg " + key + ": " + line.trimmed();
      }
    }
  }
  // Guards against passing on an empty or badly parsed collection.
  ASSERT_GT(english.size(), 500);
  static const QRegularExpression misspelt(
      "\\b(Enetr|stings|lables|mnutiple|pange|honorfic|Algnment|algnment|a honorific)\\b");
  // The back reference needs the same whole word inside the bracket: "OK(&OK)" matches, "OK(&A)"
  // does not.
  static const QRegularExpression ownMnemonic("\\b(\\w+)\\(&\\1\\)");
  for (const QString& t : english) {
    const QString text = t.mid(t.indexOf(": ") + 2);
    EXPECT_FALSE(misspelt.match(text).hasMatch()) << t.toStdString();
    EXPECT_FALSE(ownMnemonic.match(text).hasMatch()) << t.toStdString();
    EXPECT_FALSE(text.contains("))") || text.contains("((")) << t.toStdString();
  }
}

TEST(Resources, EnglishCaptionAfterANumberTakesItsOrdinalEnding) {
  // 11, 12 and 13 take "th" in spite of their last digit, also after a hundred as in 111 and 112,
  // while 21, 101 and 1003 go by the last digit.
  const std::pair<int, const char*> cases[] = {
      {1, "st"},  {2, "nd"},  {3, "rd"},   {4, "th"},   {11, "th"},  {12, "th"},   {13, "th"},
      {21, "st"}, {22, "nd"}, {101, "st"}, {111, "th"}, {112, "th"}, {1003, "rd"}, {0, "th"}};
  for (const auto& [n, ending] : cases)
    EXPECT_EQ(OrdinalSuffix(n), QString::fromLatin1(ending)) << n;

  QSpinBox number;
  number.setRange(1, 500);
  QLabel english(QStringLiteral("th label to"));
  // The leading "th" leaves the label and moves into the box, where it follows the value from then
  // on.
  FollowOrdinal(&number, &english);
  // The ending stands against the number, as "1st label" is written, not "1 st label".
  EXPECT_EQ(number.text(), QStringLiteral("1st"));
  EXPECT_EQ(english.text(), QStringLiteral("label to"));
  for (const auto& [n, shown] : {std::pair{2, "2nd"}, {13, "13th"}, {23, "23rd"}}) {
    number.setValue(n);
    EXPECT_EQ(number.text(), QString::fromLatin1(shown)) << n;
  }
  // A number typed in full is read without its ending and takes the one it needs.
  number.selectAll();
  QTest::keyClicks(&number, QStringLiteral("42"));
  EXPECT_EQ(number.value(), 42);
  EXPECT_EQ(number.text(), QStringLiteral("42nd"));
  // The caption read anew in Korean leaves the box without an ending; English again brings it back.
  QLabel korean(QStringLiteral("째 라벨부터"));
  FollowOrdinal(&number, &korean);
  EXPECT_EQ(number.text(), QStringLiteral("42"));
  // The box must not take up endings again on its own once the Korean caption has been followed.
  number.setValue(3);
  EXPECT_EQ(number.text(), QStringLiteral("3"));
  // The first call cut the ending off this label, so the caption has to be set in full before it
  // is followed again.
  english.setText(QStringLiteral("th label to"));
  FollowOrdinal(&number, &english);
  EXPECT_EQ(number.text(), QStringLiteral("3rd"));
  EXPECT_EQ(korean.text(), QStringLiteral("째 라벨부터"));
}
