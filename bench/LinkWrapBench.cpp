// Linking records that wrap in their boxes: N rows of a name and an address of Korean words (or of
// Latin ones) read from a text file and linked in the main window as a person does (the data tab's
// open, Yes to linking every row and column); against it, the straightforward measure of the same
// boxes: every record shaped whole, wrapped by shaping each piece and laid out as it is drawn, at
// the font and width the link gave its box.
//
// Before any figure is printed, every linked box must be as high as the straightforward measure
// says. One process a case, so that the peak memory is that case's own:
//   tw_bench_LinkWrapBench 100000 korean     words with blanks between them
//   tw_bench_LinkWrapBench 100000 unbroken   Korean without a blank
//   tw_bench_LinkWrapBench 100000 latin
// A third argument gives the rounds (5 when not given): each round links in a fresh window and
// measures again. Prints every round, then the medians of the link's seconds (wall clock, and the
// processor time it took, which a loaded machine does not stretch), the straightforward measure's
// and their ratios, and the peak resident memory in MB.
#include "LinkBenchSupport.h"

#include "datawindow/DataWindow.h"
#include "document/frames/Frame.h"
#include "merge/MergeEngine.h"
#include "platform/Canvas.h"
#include "platform/RichText.h"

#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

QString RandomWord(QRandomGenerator& Random, int Letters, bool Korean) {
  QString w;
  for (int i = 0; i < Letters; ++i)
    w +=
        Korean ? QChar(char16_t(0xAC00 + Random.bounded(11172))) : QChar(char16_t(u'a' + Random.bounded(26)));
  return w;
}

// The address of record R: about three lines of a label a third of A4 wide.
QString Address(QRandomGenerator& Random, const char* Kind) {
  const bool korean = std::strcmp(Kind, "latin") != 0;
  if (std::strcmp(Kind, "unbroken") == 0) return RandomWord(Random, 40 + Random.bounded(10), true);
  QStringList words;
  for (int i = 0, n = 9 + Random.bounded(4); i < n; ++i)
    words << RandomWord(Random, 2 + Random.bounded(korean ? 3 : 6), korean);
  // A number now and then, as addresses have them.
  words.insert(Random.bounded(words.size()),
               QString::number(Random.bounded(1, 999)) + u'-' + QString::number(Random.bounded(1, 99)));
  return words.join(u' ');
}

// The font and width the link gave a box, which the straightforward measure works with.
struct TBoxLook {
  TFont Font;
  int Width = 0;
};

// The height a box of that look needs for the records, each shaped and laid out on its own.
int StraightforwardHeight(const TBoxLook& B, const std::vector<QString>& Records) {
  QImage scratch(1, 1, QImage::Format_RGB32);
  TCanvas canvas(&scratch);
  canvas.Font = B.Font;
  const int width = std::max(1, B.Width - 2);
  const auto shaped = [&canvas](const QString& l) { return canvas.TextWidth(l); };
  int most = 1, plain = 0;
  for (const QString& text : Records) {
    QStringList lines{text.trimmed()};
    if (shaped(lines[0]) > width) {
      WrapFrameLines(lines, width, shaped);
      plain = std::max(plain,
                       int(std::ceil(TPlainTextLayout(text.trimmed(), B.Font, Qt::AlignLeft).Height(width))));
    }
    most = std::max(most, int(lines.size()));
  }
  return std::max({15, most * canvas.TextHeight(QStringLiteral("가Hg")) + 2, plain + 2});
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;
  const char* kind = argc > 2 ? argv[2] : "korean";
  QTemporaryDir folder;
  PrepareLinkProgram(folder);

  // Tab-separated name and address, with a title row.
  std::vector<std::vector<QString>> columns(2);
  const QString data = folder.filePath(QStringLiteral("rows.txt"));
  {
    QRandomGenerator random(7);
    QString text = QStringLiteral("이름\t주소\n");
    for (int r = 1; r <= rows; ++r) {
      columns[0].push_back(RandomWord(random, 3, std::strcmp(kind, "latin") != 0));
      columns[1].push_back(Address(random, kind));
      text += columns[0].back() + u'\t' + columns[1].back() + u'\n';
    }
    QFile f(data);
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0) return 1;
  }

  const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  std::vector<double> links, cpus, measures, ratios;
  // Each column's box as the first link made it: the measure of a later round may go first.
  std::vector<TBoxLook> looks(2);
  for (int round = 0; round < rounds; ++round) {
    std::vector<int> expected(2);
    double measure = 0;
    const auto measureSide = [&] {
      const Clock::time_point measureStart = Clock::now();
      for (size_t c = 0; c < looks.size(); ++c)
        expected[c] = StraightforwardHeight(looks[c], columns[c]);
      measure = Seconds(measureStart, Clock::now());
    };
    // The two sides take turns going first, so that neither always meets the heap and caches the
    // other left behind.
    const bool measureFirst = round % 2 == 1;
    if (measureFirst) measureSide();

    TMainForm form;
    ShowDataTab(form);
    if (!form.FInspector || !form.MergeEngine()) return 1;

    const Clock::time_point linkStart = Clock::now();
    const std::clock_t cpuStart = std::clock();
    form.FInspector->LoadAndLinkFile(data);
    QApplication::processEvents();
    const double link = Seconds(linkStart, Clock::now());
    const double cpu = double(std::clock() - cpuStart) / CLOCKS_PER_SEC;

    const std::vector<TdCustomFrame*> boxes = FramesOf(form.MergeEngine()->TemplatePage());
    if (boxes.size() != 2) {
      std::fprintf(stderr, "the link made %zu boxes, not 2\n", boxes.size());
      return 1;
    }
    bool same = true;
    for (const TdCustomFrame* b : boxes) {
      const size_t c = size_t(b->DBCol);
      if (c >= looks.size()) return 1;
      if (round == 0) looks[c] = {*b->Font, b->Width};
      if (b->Font->Name != looks[c].Font.Name || b->Font->Height != looks[c].Font.Height ||
          b->Width != looks[c].Width) {
        std::fprintf(stderr, "column %d: the link gave its box another font or width than before\n", int(c));
        same = false;
      }
    }
    if (!measureFirst) measureSide();
    for (const TdCustomFrame* b : boxes) {
      const size_t c = size_t(b->DBCol);
      if (b->Height != expected[c]) {
        std::fprintf(stderr, "column %d: the link made its box %d high, the records need %d\n", int(c),
                     b->Height, expected[c]);
        same = false;
      }
    }
    if (!same) return 1;
    std::printf("  round %d (%s first): link %.2f s  straightforward measure %.2f s  ratio %.2f\n", round + 1,
                measureFirst ? "measure" : "link", link, measure, link / measure);
    std::fflush(stdout);
    links.push_back(link);
    cpus.push_back(cpu);
    measures.push_back(measure);
    ratios.push_back(link / measure);
  }
  const auto median = [](std::vector<double> V) {
    std::sort(V.begin(), V.end());
    return V[V.size() / 2];
  };
  std::printf(
      "%s rows %d  link %.2f s (processor %.2f s)  straightforward measure %.2f s  ratio %.2f (medians of "
      "%d rounds)  peak %.0f MB\n",
      kind, rows, median(links), median(cpus), median(measures), median(ratios), rounds,
      StatusKB("VmHWM:") / 1024.0);
  Application.SetProgramFolder(QString());
  return 0;
}
