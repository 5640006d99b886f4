// Loading a 100,000-row x 10-column address list: our xlsx reader against openpyxl's read-only
// mode over the same file, our xls reader (BIFF8 stops at 65,536 rows, so two sheets of 50,000),
// and ticking every used row and column from the header corner. The ratio to openpyxl comes from
// rounds that take turns at which side goes first.
#include "BenchSupport.h"
#include "sheet/TickRules.h"
#include "sheet/WorkbookFiles.h"
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr int Rows = 100000;

QTemporaryDir& Dir() {
  static QTemporaryDir d;
  return d;
}
QString XlsxPath() {
  return Dir().filePath(QStringLiteral("list.xlsx"));
}
QString XlsPath() {
  return Dir().filePath(QStringLiteral("list.xls"));
}

void MakeFiles() {
  static bool made = false;
  if (made) return;
  made = true;
  TWorkbook b;
  TSheet* s = b.AddSheet(QStringLiteral("주소록"));
  TCellStyle zip, date, money;
  zip.NumberFormat = QStringLiteral("00000");
  date.NumberFormat = QStringLiteral("yyyy-mm-dd");
  money.NumberFormat = QStringLiteral("#,##0");
  const uint32_t z = b.StyleIndex(zip), d = b.StyleIndex(date), m = b.StyleIndex(money);
  for (int r = 0; r < Rows; ++r) {
    s->SetText(r, 0, QStringLiteral("홍길동%1").arg(r));
    s->SetNumber(r, 1, 1000 + r % 60000, z);
    s->SetText(r, 2, QStringLiteral("서울특별시 종로구 세종대로 %1").arg(r % 500));
    s->SetText(r, 3,
               QStringLiteral("010-%1-%2")
                   .arg(r % 10000, 4, 10, QLatin1Char('0'))
                   .arg(r % 9999, 4, 10, QLatin1Char('0')));
    s->SetNumber(r, 4, 40000 + r % 5000, d);
    s->SetNumber(r, 5, r * 13.0, m);
    s->SetText(r, 6, QStringLiteral("회사%1").arg(r % 300));
    s->SetText(r, 7, QStringLiteral("부서%1").arg(r % 40));
    s->SetNumber(r, 8, r % 7 + 0.5);
    s->SetText(r, 9, QStringLiteral("비고"));
  }
  SaveFileBytes(XlsxPath(), WriteXlsx(b));
  // The xls comes from xlwt, the way such files reach users from other programs.
  QProcess::execute(
      QStringLiteral("/usr/bin/python3"),
      {QStringLiteral("-c"),
       QStringLiteral("import sys, xlwt\n"
                      "wb = xlwt.Workbook(encoding='utf-8')\n"
                      "z = xlwt.easyxf(num_format_str='00000')\n"
                      "d = xlwt.easyxf(num_format_str='yyyy-mm-dd')\n"
                      "for k in range(2):\n"
                      "  ws = wb.add_sheet('S%d' % k)\n"
                      "  for i in range(50000):\n"
                      "    r = k * 50000 + i\n"
                      "    ws.write(i, 0, '홍길동%d' % r); ws.write(i, 1, 1000 + r % 60000, z)\n"
                      "    ws.write(i, 2, '서울특별시 종로구 세종대로 %d' % (r % 500)); ws.write(i, 3, "
                      "'010-%04d' % (r % 10000))\n"
                      "    ws.write(i, 4, 40000 + r % 5000, d); ws.write(i, 5, r * 13.0)\n"
                      "    ws.write(i, 6, '회사%d' % (r % 300)); ws.write(i, 7, '부서%d' % (r % 40))\n"
                      "    ws.write(i, 8, r % 7 + 0.5); ws.write(i, 9, '비고')\n"
                      "wb.save(sys.argv[1])\n"),
       XlsPath()});
}

// Loads the file in a child process (this program, called with --load-peak) and returns that
// process's peak resident memory in MiB, the way the openpyxl baseline reports its own.
double ChildPeakMiB(const QString& Path, long& Cells) {
  QProcess p;
  p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--load-peak"), Path});
  p.waitForFinished(-1);
  const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
  Cells = out.size() == 2 ? out[1].toLong() : 0;
  return out.size() == 2 ? out[0].toDouble() / 1024 : 0;
}

int LoadPeak(const char* Path) {
  long cells = 0;
  const auto book = LoadWorkbookFile(QString::fromLocal8Bit(Path));
  for (const auto& s : book->Sheets)
    cells += s->CellCount();
  // VmHWM, not getrusage: the latter carries the parent's peak across the exec.
  long hwm = 0;
  QFile f(QStringLiteral("/proc/self/status"));
  if (f.open(QIODevice::ReadOnly))
    for (const QByteArray& line : f.readAll().split('\n'))
      if (line.startsWith("VmHWM:")) hwm = line.mid(6).trimmed().split(' ').first().toLong();
  std::printf("%ld %ld\n", hwm, cells);
  return 0;
}

void Load(benchmark::State& state, const QString& Path) {
  MakeFiles();
  for (auto _ : state) {
    auto b = LoadWorkbookFile(Path);
    benchmark::DoNotOptimize(b->Sheets[0]->CellCount());
  }
  long cells = 0;
  state.counters["peak_MiB"] = ChildPeakMiB(Path, cells);
  state.counters["cells"] = static_cast<double>(cells);
}

void BM_ReadXlsx(benchmark::State& state) {
  Load(state, XlsxPath());
}
BENCHMARK(BM_ReadXlsx)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadXls(benchmark::State& state) {
  Load(state, XlsPath());
}
BENCHMARK(BM_ReadXls)->Unit(benchmark::kMillisecond)->Iterations(3);

// One line a row, one field a cell: kind and value, numbers in their shortest form and dates as
// day serials, so that a reader which turns dated numbers into dates still counts as reading them.
QByteArray ValuesDigest(const TWorkbook& Book) {
  QCryptographicHash h(QCryptographicHash::Sha256);
  for (const auto& s : Book.Sheets) {
    // Both ends walk every row: taken once, not for every row.
    const int lastRow = s->LastRow(), lastCol = s->LastCol();
    for (int r = 0; r <= lastRow; ++r) {
      QString line;
      for (int c = 0; c <= lastCol; ++c) {
        if (c > 0) line += u'\t';
        const TCell* cell = s->Find(r, c);
        switch (cell ? cell->Kind : TCellKind::Empty) {
        case TCellKind::Empty:
          line += u'-';
          break;
        case TCellKind::Text:
          line += u's' + cell->Text;
          break;
        case TCellKind::Error:
          line += u'e' + cell->Text;
          break;
        case TCellKind::Boolean:
          line += cell->Number != 0 ? QStringLiteral("b1") : QStringLiteral("b0");
          break;
        case TCellKind::Number: {
          const double v = cell->Number;
          line += u'n' + (v == std::floor(v) && std::fabs(v) < 1e15
                              ? QString::number(qint64(v))
                              : QString::number(v, 'g', QLocale::FloatingPointShortest));
          break;
        }
        }
      }
      line += u'\n';
      h.addData(line.toUtf8());
    }
  }
  return h.result().toHex();
}

// The same digest of what openpyxl's read-only mode reads.
const char* const kOpenpyxlDigest =
    "import sys, hashlib, datetime, openpyxl\n"
    "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
    "h = hashlib.sha256()\n"
    "base = datetime.datetime(1899, 12, 30)\n"
    "def num(v):\n"
    "  return str(int(v)) if v == int(v) and abs(v) < 1e15 else repr(float(v))\n"
    "def field(v):\n"
    "  if v is None: return '-'\n"
    "  if isinstance(v, bool): return 'b1' if v else 'b0'\n"
    "  if isinstance(v, str): return 's' + v\n"
    "  if isinstance(v, datetime.datetime): return 'n' + num((v - base) / "
    "datetime.timedelta(days=1))\n"
    "  if isinstance(v, datetime.date): return 'n' + str((v - base.date()).days)\n"
    "  return 'n' + num(v)\n"
    "for ws in wb.worksheets:\n"
    "  for row in ws.iter_rows(values_only=True):\n"
    "    h.update(('\\t'.join(field(v) for v in row) + '\\n').encode())\n"
    "print(h.hexdigest())\n";

// openpyxl counts as the baseline only while it reads the values the program reads; compared once.
bool SameValues(benchmark::State& State) {
  static int same = -1;
  if (same < 0) {
    const QByteArray program = ValuesDigest(*LoadWorkbookFile(XlsxPath()));
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QString::fromUtf8(kOpenpyxlDigest), XlsxPath()});
    p.waitForFinished(-1);
    const QByteArray peer = p.readAllStandardOutput().trimmed();
    same = program == peer;
    std::printf("cell values digest: program %s, openpyxl %s\n", program.constData(),
                peer.isEmpty() ? "(none)" : peer.constData());
    if (same)
      NoRatioReason().clear();
    else
      NoRatioReason() = "openpyxl does not read the values the program reads";
  }
  if (same) return true;
  State.SkipWithError("openpyxl does not read the values the program reads");
  return false;
}

// openpyxl's read-only mode over the same file, every value visited, in a process of its own; its
// peak memory in MiB (0 when it did not run).
double OpenpyxlRead() {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"),
          {QStringLiteral("-c"),
           QStringLiteral("import sys, re, openpyxl\n"
                          "wb = openpyxl.load_workbook(sys.argv[1], read_only=True)\n"
                          "n = 0\n"
                          "for ws in wb.worksheets:\n"
                          "  for row in ws.iter_rows(values_only=True):\n"
                          "    n += len(row)\n"
                          "print(int(re.search(r'VmHWM:\\s*(\\d+)', "
                          "open('/proc/self/status').read()).group(1)) / 1024)\n"),
           XlsxPath()});
  p.waitForFinished(-1);
  return p.readAllStandardOutput().trimmed().toDouble();
}

void BM_OpenpyxlReadOnly(benchmark::State& state) {
  MakeFiles();
  if (!SameValues(state)) return;
  double peak = 0;
  for (auto _ : state)
    peak = OpenpyxlRead();
  state.counters["peak_MiB"] = peak;
}
BENCHMARK(BM_OpenpyxlReadOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// The ratio: a load by the program and a read by openpyxl each round, the side that goes first
// changing every round, medians set against each other.
double XlsxRatio = 0;
void BM_XlsxAgainstOpenpyxl(benchmark::State& state) {
  MakeFiles();
  if (!SameValues(state)) return;
  TTurns turns;
  for (auto _ : state)
    turns.Round(
        [] {
          const auto t0 = Clock::now();
          auto b = LoadWorkbookFile(XlsxPath());
          benchmark::DoNotOptimize(b->Sheets[0]->CellCount());
          return Seconds(t0, Clock::now());
        },
        [] {
          const auto t0 = Clock::now();
          OpenpyxlRead();
          return Seconds(t0, Clock::now());
        });
  XlsxRatio = turns.Ratio();
  state.counters["program_ms"] = turns.ProgramMedian() * 1000;
  state.counters["openpyxl_ms"] = turns.FloorMedian() * 1000;
  state.counters["ratio"] = XlsxRatio;
}
BENCHMARK(BM_XlsxAgainstOpenpyxl)->Unit(benchmark::kMillisecond)->Iterations(5);

struct TNoHost : TTickHost {
  bool IsCtrlButtonDown() override { return true; }
  bool IsShiftButtonDown() override { return false; }
  void ApplySheetSelection(int) override {}
  void RepaintSelectedPage() override {}
  void RepaintSheet() override {}
  void SetDragCursor(bool) override {}
};

void BM_TickAll(benchmark::State& state) {
  MakeFiles();
  auto b = LoadWorkbookFile(XlsxPath());
  TNoHost host;
  TTickController t(*b->Sheets[0], *b, host);
  for (auto _ : state) {
    t.Press({-1, -1}, 0);
    t.Release({-1, -1});
    benchmark::DoNotOptimize(b->Sheets[0]->FSelRowList.Count());
  }
  if (b->Sheets[0]->FSelRowList.Count() != Rows) state.SkipWithError("not every row ticked");
}
BENCHMARK(BM_TickAll)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--load-peak") == 0) return LoadPeak(argv[2]);
  return RunWithTurnsRatio(argc, argv, "xlsx load / openpyxl read-only", XlsxRatio);
}
