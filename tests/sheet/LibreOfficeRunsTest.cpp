// A cell in several fonts as LibreOffice Calc writes it (xlsx and xls, made at test time from the
// flat document runs-calc.fods): its runs are read, and after our save LibreOffice reads the file
// back with the same font on every character as it gives its own file.
#include "SheetFixtures.h"
#include "sheet/CellRuns.h"
#include "sheet/WorkbookFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace {

// What LibreOffice shows a character in. Absent properties are its defaults.
struct TLoFont {
  QString Family, Size, Weight = QStringLiteral("normal"), Style = QStringLiteral("normal"),
                        Color = QStringLiteral("auto");
  bool operator==(const TLoFont&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TLoFont& F) {
  return Out
         << (QStringList{F.Family, F.Size, F.Weight, F.Style, F.Color}.join(QLatin1Char('/'))).toStdString();
}

// Runs soffice with a profile of its own, so that parallel runs and a person's LibreOffice do not meet.
bool Soffice(const QTemporaryDir& Dir, const QString& To, const QString& OutDir, const QStringList& Files) {
  QProcess lo;
  lo.start(QStringLiteral("soffice"),
           QStringList{QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=file://") + Dir.filePath("profile"),
                       QStringLiteral("--convert-to"), To, QStringLiteral("--outdir"), OutDir} +
               Files);
  const bool done = lo.waitForFinished(300000);
  if (!done) lo.kill();
  return done && lo.exitCode() == 0;
}

// Each character of the first sheet's first text cell of a flat document, with its font. The
// header and footer texts of the page styles stand outside the body and are passed over.
std::vector<std::pair<QChar, TLoFont>> CellFonts(const QString& Fods) {
  QFile f(Fods);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << Fods.toStdString();
  QXmlStreamReader x(&f);
  std::map<QString, QString> faces;
  std::map<QString, TLoFont> styles;
  QString styleName;
  std::vector<TLoFont> spans;
  std::vector<std::pair<QChar, TLoFont>> out;
  bool inBody = false, inCell = false, done = false;
  while (!x.atEnd() && !done) {
    x.readNext();
    const auto a = x.attributes();
    if (x.isStartElement()) {
      const QString n = x.qualifiedName().toString();
      if (n == QLatin1String("style:font-face")) {
        faces[a.value("style:name").toString()] =
            a.value("svg:font-family").toString().remove(QLatin1Char('\''));
      } else if (n == QLatin1String("style:style")) {
        styleName =
            a.value("style:family") == QLatin1String("text") ? a.value("style:name").toString() : QString();
      } else if (n == QLatin1String("style:text-properties") && !styleName.isEmpty()) {
        TLoFont& s = styles[styleName];
        if (a.hasAttribute("style:font-name")) s.Family = faces[a.value("style:font-name").toString()];
        if (a.hasAttribute("fo:font-size")) s.Size = a.value("fo:font-size").toString();
        if (a.hasAttribute("fo:font-weight")) s.Weight = a.value("fo:font-weight").toString();
        if (a.hasAttribute("fo:font-style")) s.Style = a.value("fo:font-style").toString();
        // The writer gives text without a colour of its own the theme's text colour, as Excel
        // does; LibreOffice reads that as black, which is what automatic text on a plain cell is.
        if (a.hasAttribute("fo:color")) s.Color = a.value("fo:color").toString().toLower();
        if (s.Color == QLatin1String("#000000")) s.Color = QStringLiteral("auto");
      } else if (n == QLatin1String("office:body")) {
        inBody = true;
      } else if (inBody && n == QLatin1String("text:p")) {
        inCell = true;
        spans.assign(1, TLoFont());
      } else if (inCell && n == QLatin1String("text:span")) {
        spans.push_back(styles[a.value("text:style-name").toString()]);
      } else if (inCell && n == QLatin1String("text:s")) {
        for (int i = std::max(1, a.value("text:c").toInt()); i > 0; --i)
          out.emplace_back(QLatin1Char(' '), spans.back());
      }
    } else if (x.isEndElement()) {
      const QString n = x.qualifiedName().toString();
      if (inCell && n == QLatin1String("text:span")) spans.pop_back();
      if (inCell && n == QLatin1String("text:p")) done = true;
    } else if (x.isCharacters() && inCell) {
      for (QChar c : x.text())
        out.emplace_back(c, spans.back());
    }
  }
  EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
  return out;
}

QTextCharFormat RunFontAt(const TWorkbook& Book, const TCell& Cell, int Pos) {
  const TTextRun* at = nullptr;
  if (Cell.Runs)
    for (const TTextRun& r : *Cell.Runs)
      if (r.Start <= Pos) at = &r;
  return RunCharFormat(Book.Style(Cell.Style), at);
}

} // namespace

TEST(LibreOfficeRuns, CalcRunsAreReadAndKeptThroughASave) {
  if (!HaveProgram("soffice")) GTEST_SKIP() << "soffice (LibreOffice) is not installed";
  QTemporaryDir dir;
  const QString source = TestDataPath(QStringLiteral("sheet/runs-calc.fods"));
  ASSERT_TRUE(Soffice(dir, QStringLiteral("xlsx"), dir.path(), {source}));
  ASSERT_TRUE(Soffice(dir, QStringLiteral("xls:MS Excel 97"), dir.path(), {source}));
  const QString text = QStringLiteral("Plain Bold 나눔");
  QStringList saved;
  for (const char* format : {"xlsx", "xls"}) {
    SCOPED_TRACE(format);
    const auto book = LoadWorkbookFile(dir.filePath(QStringLiteral("runs-calc.") + QLatin1String(format)));
    const TCell* a1 = book->Sheets[0]->Find(0, 0);
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->Text, text);
    ASSERT_TRUE(a1->Runs);
    const QTextCharFormat plain = RunFontAt(*book, *a1, 0), bold = RunFontAt(*book, *a1, 6),
                          nanum = RunFontAt(*book, *a1, 11);
    EXPECT_NE(plain.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.fontFamilies().toStringList(), QStringList{QStringLiteral("NanumMyeongjo")});
    EXPECT_EQ(bold.fontPointSize(), 14);
    EXPECT_EQ(bold.fontWeight(), QFont::Bold);
    EXPECT_EQ(bold.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(nanum.fontFamilies().toStringList(), QStringList{QStringLiteral("NanumGothic")});
    EXPECT_TRUE(nanum.fontItalic());
    EXPECT_EQ(nanum.foreground().color(), QColor(0, 0, 255));
    saved << dir.filePath(QStringLiteral("saved-") + QLatin1String(format) + QStringLiteral(".xlsx"));
    SaveFileBytes(saved.back(), WriteXlsx(*book));
  }

  // LibreOffice's reading of its own xlsx is the yardstick for its reading of ours.
  const QString back = dir.filePath(QStringLiteral("back"));
  ASSERT_TRUE(
      Soffice(dir, QStringLiteral("fods"), back, QStringList{dir.filePath("runs-calc.xlsx")} + saved));
  const auto expected = CellFonts(back + QStringLiteral("/runs-calc.fods"));
  QString seen;
  for (const auto& c : expected)
    seen += c.first;
  ASSERT_EQ(seen, text);
  EXPECT_EQ(expected[6].second,
            (TLoFont{QStringLiteral("NanumMyeongjo"), QStringLiteral("14pt"), QStringLiteral("bold"),
                     QStringLiteral("normal"), QStringLiteral("#ff0000")}));
  EXPECT_EQ(expected[11].second.Family, QStringLiteral("NanumGothic"));
  EXPECT_EQ(expected[11].second.Style, QStringLiteral("italic"));
  EXPECT_EQ(expected[11].second.Color, QStringLiteral("#0000ff"));
  EXPECT_EQ(expected[0].second.Weight, QStringLiteral("normal"));
  for (const QString& file : saved) {
    SCOPED_TRACE(file.toStdString());
    const auto got =
        CellFonts(back + QLatin1Char('/') + QFileInfo(file).completeBaseName() + QStringLiteral(".fods"));
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, expected[i].first) << i;
      EXPECT_EQ(got[i].second, expected[i].second) << "character " << i;
    }
  }
}
