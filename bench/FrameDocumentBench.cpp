// A document of 1,000 pages of 65 frames (two text cells and a Code 128 barcode each): saving it
// against its floor (plain records written into the file's bytes, compressed by bare zlib);
// opening it against its floor (inflating and reading every record, fixed blocks and all, into
// plain structures, checked to read what the open reads), and the peak memory of each in a
// process of its own; painting one page at 100 % through the page routine against bare
// QPainter calls making the same pixels (checked), a sheet painted again and sheets painted the
// first time.
#include "base/PqZlib.h"
#include "base/ValueStream.h"
#include "document/Document.h"
#include "document/DocumentFile.h"
#include "document/MainFormLink.h"
#include "document/Render.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "platform/Canvas.h"

#include "BareLabels.h"
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>

#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <vector>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <utility>

namespace {

constexpr int PageCount = 1000;
constexpr int FramesPerPage = 65;

TRect FrameBounds(int I) {
  return Bounds(20 + (I % 5) * 150, 20 + (I / 5) * 80, 140, 70);
}

void FillPage(TPqPage& Page, int PageIndex) {
  for (int i = 0; i < FramesPerPage; ++i) {
    auto* f = new TdCustomFrame(&Page);
    f->SetDiagram(&Page);
    const TRect b = FrameBounds(i);
    f->SetBounds(b.Left, b.Top, b.Width(), b.Height());
    f->Right = f->GetRight();
    f->Bottom = f->GetBottom();
    f->IndexLeft = f->Left;
    f->IndexTop = f->Top;
    f->Frame->SetVisible(false);
    TTextCell* first = f->FirstTextCell();
    first->SetBounds(0, 0, 100, 40);
    first->SetText(QStringLiteral("홍길동 귀하 %1").arg(PageIndex * FramesPerPage + i));
    f->TextCells->Add()->SetBounds(0, 40, 100, 30);
    f->TextCells->Items(1)->SetText(QStringLiteral("서울특별시 종로구 세종대로 %1").arg(i));
    f->Barcode->SetVisible(true);
    f->Barcode->SetBarCodeType(bcCode128B);
    f->Barcode->SetHumanReadable(poNone);
    f->Barcode->SetText(QStringLiteral("TW%1").arg(100000 + PageIndex * FramesPerPage + i));
  }
}

struct TFixture {
  TPlainFormLink Main;
  std::unique_ptr<TPqCustomReportPmm> Report = std::make_unique<TPqCustomReportPmm>();
  QByteArray Container;
  QByteArray Plain;
  TFixture() {
    RegisterClass(ClassOf<TdCustomFrame>());
    // Every page carries the stock: a page without one is refused on saving.
    auto stock = std::make_shared<TIndexLabelSize>();
    stock->fRows = 13;
    stock->fColumns = 5;
    stock->GetInfoLines(Main.lstLabelInfo());
    Report->SetFormLink(&Main);
    Report->Store->StopStore = true;
    Report->GetPages()->Add(QStringLiteral("Template"))->SetLabelSize(stock);
    for (int p = 0; p < PageCount; ++p) {
      TPqPage* page = Report->GetPages()->Add(QStringLiteral("Page%1").arg(p + 1));
      page->SetLabelSize(stock);
      FillPage(*page, p);
    }
    Report->Store->StopStore = false;
    TMemoryStream s;
    SaveDocumentToStream(*Report, s);
    Container = s.Bytes();
    TMemoryStream c(Container);
    TPqZlibStream::Decompression(c);
    Plain = c.Bytes();
  }
};

TFixture& Fixture() {
  static TFixture f;
  return f;
}

// Inflates a bare zlib stream of PlainSize bytes (empty when it does not inflate).
QByteArray BareExpand(const QByteArray& Packed, qsizetype PlainSize) {
  uLongf size = uLongf(PlainSize);
  QByteArray out(PlainSize, Qt::Uninitialized);
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(Packed.constData()), uLong(Packed.size())) != Z_OK)
    return {};
  out.resize(qsizetype(size));
  return out;
}

// ---- the open's floor ----------------------------------------------------------------------------
// What an open must do at the least: inflate the container and read every record's fields into
// plain structures, texts as strings, numbers as numbers, with no object made, no check and no
// window told. The reader knows only the records this document holds (frames with text cells and
// a barcode, no picture, no art); it gives up on anything else, and the check below then fails.

struct TPlainFont {
  QString Name;
  int32_t Size = 0, Charset = 0, Color = 0;
  uint8_t Style = 0;
};
struct TPlainBrush {
  int32_t Color = 0;
  uint8_t Pattern = 0, Style = 0;
};
// A fixed block of the file, read whole as the packed records are.
template <size_t N> using TBlock = std::array<char, N>;
struct TPlainCell {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  TBlock<31> Block{};
  QString Text;
  TPlainFont Font;
};
struct TPlainFrame {
  int32_t Left = 0, Top = 0, Width = 0, Height = 0;
  TFrameRecordBlock Block{};
  QString Kind, Header, Tail, InnerText, Text, OnlyName, IndexName, Name, Id;
  int32_t Tag = 0, Reserve = 0;
  TPlainBrush Brushes[2];
  TPlainFont Font;
  uint8_t Flags[2] = {};
  TBlock<11> Border{};
  bool HasShadow = false, HasGradient = false, Barcode = false, HasThreeD = false;
  TBlock<13> Shadow{};
  TBlock<10> Gradient{};
  TBlock<12> BarcodeBlock{};
  uint8_t BarcodeType = 0;
  QString BarcodeText;
  int32_t Handles = 0;
  std::vector<TBlock<27>> HandleBlocks;
  TBlock<20> ThreeD{};
  TBlock<25> Tail2{};
  std::vector<TPlainCell> Cells;
};
struct TPlainPage {
  int32_t Version = 0, Tag = 0;
  QString Name, Code;
  std::vector<QString> Stock;
  std::vector<TPlainFrame> Frames;
};
struct TPlainDocument {
  int32_t Objects = 0, Version = 0, Extra = 0;
  QByteArray Surface;            // the surface's and the decorations' fixed blocks
  std::vector<TPlainPage> Pages; // the template first
  QString HonorTitle, Company;
  TPlainFont Font;
  std::vector<TBlock<4>> Colors;
  std::vector<std::pair<int32_t, QString>> Rows;
};

// Fixed parts of the records, as the file lays them out.
constexpr int SurfaceBytes = 37, DecorationBytes = 8 + 8 + 5 + 9,
              FrameBlockBytes = int(sizeof(TFrameRecordBlock)), BorderBytes = 11, ShadowBytes = 13,
              GradientBytes = 10, BarcodeBytes = 12, HandleBytes = 27, ThreeDBytes = 20, CellBlockBytes = 31;

// Reads the records as it inflates them, a window at a time, as the open does: the plain document
// is never held whole.
class TPlainReader {
public:
  // Container: the plain size (four bytes, little-endian), then the zlib stream.
  explicit TPlainReader(const QByteArray& Container) {
    if (Container.size() < 4 || inflateInit(&FZ) != Z_OK) throw std::runtime_error("container");
    FZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(Container.constData() + 4));
    FZ.avail_in = uInt(Container.size() - 4);
    FWindow.resize(WindowBytes);
  }
  ~TPlainReader() { inflateEnd(&FZ); }
  TPlainReader(const TPlainReader&) = delete;
  TPlainReader& operator=(const TPlainReader&) = delete;
  bool AtEnd() { return !More(1); }
  template <class T> T Get() {
    Need(sizeof(T));
    T v;
    std::memcpy(&v, FWindow.data() + FAt, sizeof(T));
    FAt += sizeof(T);
    return v;
  }
  const char* Skip(int64_t N) {
    Need(N);
    const char* at = FWindow.data() + FAt;
    FAt += size_t(N);
    return at;
  }
  QString String() {
    const int32_t n = Get<int32_t>();
    if (n < 0) throw std::runtime_error("negative length");
    const char* at = Skip(n);
    QString s(n / 2, Qt::Uninitialized);
    std::memcpy(s.data(), at, size_t(n / 2) * 2);
    return s;
  }
  // Reads a text into Target, compared where it lies first: an equal text is not copied.
  void StringInto(QString& Target) {
    const int32_t n = Get<int32_t>();
    if (n < 0) throw std::runtime_error("negative length");
    const char* at = Skip(n);
    if (Target.size() == n / 2 && std::memcmp(Target.constData(), at, size_t(n / 2) * 2) == 0) return;
    Target = QString(n / 2, Qt::Uninitialized);
    std::memcpy(Target.data(), at, size_t(n / 2) * 2);
  }
  void Font(TPlainFont& F) {
    // Fonts of a document repeat: an equal name shares the text it had.
    StringInto(F.Name);
    F.Size = Get<int32_t>();
    F.Charset = Get<int32_t>();
    F.Color = Get<int32_t>();
    F.Style = Get<uint8_t>();
  }
  void Brush(TPlainBrush& B) {
    B.Color = Get<int32_t>();
    B.Pattern = Get<uint8_t>();
    if (B.Pattern) throw std::runtime_error("brush pattern");
    B.Style = Get<uint8_t>();
  }
  template <size_t N> void Block(TBlock<N>& Into) { std::memcpy(Into.data(), Skip(N), N); }

private:
  static constexpr size_t WindowBytes = 256 * 1024;
  void Need(int64_t N) {
    if (N < 0 || !More(size_t(N))) throw std::runtime_error("record runs past the end");
  }
  // Inflates until N bytes lie in the window from FAt on, or the stream ends.
  bool More(size_t N) {
    while (FEnd - FAt < N && !FDone) {
      std::memmove(FWindow.data(), FWindow.data() + FAt, FEnd - FAt);
      FEnd -= FAt;
      FAt = 0;
      if (FWindow.size() - FEnd < WindowBytes / 2)
        FWindow.resize(std::max(FWindow.size() * 2, N + WindowBytes));
      FZ.next_out = reinterpret_cast<Bytef*>(FWindow.data() + FEnd);
      FZ.avail_out = uInt(FWindow.size() - FEnd);
      const int rc = inflate(&FZ, Z_NO_FLUSH);
      if (rc != Z_OK && rc != Z_STREAM_END) throw std::runtime_error("inflate");
      FEnd = FWindow.size() - FZ.avail_out;
      FDone = rc == Z_STREAM_END;
    }
    return FEnd - FAt >= N;
  }
  z_stream FZ{};
  std::vector<char> FWindow;
  size_t FAt = 0, FEnd = 0;
  bool FDone = false;
};

void ReadPlainFrame(TPlainReader& R, TPlainFrame& F, TPlainFont& LastFont) {
  std::memcpy(&F.Block, R.Skip(FrameBlockBytes), FrameBlockBytes);
  F.Left = F.Block.Left;
  F.Top = F.Block.Top;
  F.Width = F.Block.Width;
  F.Height = F.Block.Height;
  F.Header = R.String();
  F.Tail = R.String();
  F.Tag = R.Get<int32_t>();
  R.Brush(F.Brushes[0]);
  R.Brush(F.Brushes[1]);
  F.Reserve = R.Get<int32_t>();
  F.InnerText = R.String();
  F.Text = R.String();
  R.Font(LastFont);
  F.Font = LastFont;
  F.Flags[0] = R.Get<uint8_t>();
  F.Flags[1] = R.Get<uint8_t>();
  F.OnlyName = R.String();
  F.IndexName = R.String();
  F.Name = R.String();
  F.Id = R.String();
  if (R.Get<uint8_t>()) throw std::runtime_error("picture");
  R.Block(F.Border);
  if ((F.HasShadow = R.Get<uint8_t>() != 0)) R.Block(F.Shadow);
  if ((F.HasGradient = R.Get<uint8_t>() != 0)) R.Block(F.Gradient);
  F.Barcode = R.Get<uint8_t>() != 0;
  if (F.Barcode) {
    R.Block(F.BarcodeBlock);
    F.BarcodeType = uint8_t(F.BarcodeBlock[9]);
    F.BarcodeText = R.String();
  }
  if (R.Get<uint8_t>()) throw std::runtime_error("art");
  F.Handles = R.Get<int32_t>();
  F.HandleBlocks.resize(size_t(std::max(F.Handles, 0)));
  for (TBlock<HandleBytes>& h : F.HandleBlocks)
    R.Block(h);
  if ((F.HasThreeD = R.Get<uint8_t>() != 0)) R.Block(F.ThreeD);
  R.Block(F.Tail2);
  const int32_t cells = R.Get<int32_t>();
  F.Cells.resize(size_t(std::max(cells, 0)));
  for (TPlainCell& c : F.Cells) {
    R.Block(c.Block);
    std::memcpy(&c.Height, c.Block.data() + 10, 4);
    std::memcpy(&c.Top, c.Block.data() + 14, 4);
    std::memcpy(&c.Left, c.Block.data() + 18, 4);
    std::memcpy(&c.Width, c.Block.data() + 22, 4);
    c.Text = R.String();
    R.Font(LastFont);
    c.Font = LastFont;
  }
}

void ReadPlainPage(TPlainReader& R, TPlainPage& P, TPlainFont& LastFont) {
  P.Version = R.Get<int32_t>();
  if (P.Version > 100100) P.Tag = R.Get<int32_t>();
  P.Name = R.String();
  P.Code = R.String();
  const int32_t objects = R.Get<int32_t>();
  const int32_t lines = R.Get<int32_t>();
  for (int32_t i = 0; i < lines; ++i)
    P.Stock.push_back(R.String());
  P.Frames.resize(size_t(std::max(objects, 0)));
  static const QString frameKind = QStringLiteral("TdCustomFrame");
  for (TPlainFrame& f : P.Frames) {
    f.Kind = frameKind;
    R.StringInto(f.Kind);
    if (f.Kind != frameKind) throw std::runtime_error("not a frame");
    ReadPlainFrame(R, f, LastFont);
  }
}

// The floor: the container inflated and read into plain records, every byte of them kept.
TPlainDocument OpenFloor(const QByteArray& Container) {
  TPlainReader r(Container);
  TPlainDocument d;
  TPlainFont font;
  d.Objects = r.Get<int32_t>(); // the object count, for progress
  d.Version = r.Get<int32_t>();
  if (d.Version >= 180000) d.Extra = r.Get<int32_t>();
  d.Surface = QByteArray(r.Skip(SurfaceBytes + DecorationBytes), SurfaceBytes + DecorationBytes);
  d.Pages.emplace_back();
  ReadPlainPage(r, d.Pages.back(), font);
  const int32_t pages = r.Get<int32_t>();
  d.Pages.resize(size_t(std::max(pages, 0)) + 1);
  for (int32_t p = 0; p < pages; ++p)
    ReadPlainPage(r, d.Pages[size_t(p) + 1], font);
  d.HonorTitle = r.String();
  d.Company = r.String();
  r.Font(font);
  d.Font = font;
  d.Colors.resize(r.Get<uint16_t>());
  for (TBlock<4>& c : d.Colors)
    r.Block(c);
  const int32_t rows = r.Get<int32_t>();
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t n = r.Get<int32_t>();
    d.Rows.emplace_back(n, r.String());
  }
  if (r.Get<uint8_t>()) throw std::runtime_error("merge data");
  if (!r.AtEnd()) throw std::runtime_error("bytes after the document");
  return d;
}

// ---- the save's floor ----------------------------------------------------------------------------
// What a save must do at the least: write the plain records of a document held in memory into the
// file's bytes and compress them with bare zlib as they come, a window at a time, as the save does
// (the plain document is never held whole). The plain document is the open floor's.

class TPlainWriter {
public:
  TPlainWriter() {
    if (deflateInit(&FZ, TPqZlibStream::ZlibLevel(pclDefault)) != Z_OK) throw std::runtime_error("deflate");
    FOut.resize(1 << 20);
    FEnd = 4; // the plain size goes first, once it is known
  }
  ~TPlainWriter() { deflateEnd(&FZ); }
  TPlainWriter(const TPlainWriter&) = delete;
  TPlainWriter& operator=(const TPlainWriter&) = delete;
  template <class T> void Put(T V) { Bytes(reinterpret_cast<const char*>(&V), sizeof V); }
  void Bytes(const char* At, size_t N) {
    while (N > 0) {
      const size_t n = std::min(N, WindowBytes - FAt);
      std::memcpy(FWindow.data() + FAt, At, n);
      FAt += n;
      At += n;
      N -= n;
      if (FAt == WindowBytes) Deflate(Z_NO_FLUSH);
    }
  }
  template <size_t N> void Block(const TBlock<N>& B) { Bytes(B.data(), N); }
  void String(const QString& S) {
    Put<int32_t>(int32_t(S.size() * 2));
    Bytes(reinterpret_cast<const char*>(S.constData()), size_t(S.size()) * 2);
  }
  void Font(const TPlainFont& F) {
    String(F.Name);
    Put(F.Size);
    Put(F.Charset);
    Put(F.Color);
    Put(F.Style);
  }
  void Brush(const TPlainBrush& B) {
    Put(B.Color);
    Put(B.Pattern);
    Put(B.Style);
  }
  // The container: the plain size (four bytes, little-endian), then the zlib stream.
  QByteArray Finish() {
    Deflate(Z_FINISH);
    const uint32_t plain = uint32_t(FZ.total_in);
    std::memcpy(FOut.data(), &plain, 4);
    return QByteArray(FOut.data(), qsizetype(FEnd));
  }

private:
  static constexpr size_t WindowBytes = 256 * 1024;
  void Deflate(int Flush) {
    FZ.next_in = reinterpret_cast<Bytef*>(FWindow.data());
    FZ.avail_in = uInt(FAt);
    int rc;
    do {
      if (FOut.size() - FEnd < 64 * 1024) FOut.resize(FOut.size() * 2);
      FZ.next_out = reinterpret_cast<Bytef*>(FOut.data() + FEnd);
      FZ.avail_out = uInt(FOut.size() - FEnd);
      rc = deflate(&FZ, Flush);
      if (rc == Z_STREAM_ERROR) throw std::runtime_error("deflate");
      FEnd = FOut.size() - FZ.avail_out;
    } while (FZ.avail_in > 0 || (Flush == Z_FINISH && rc != Z_STREAM_END));
    FAt = 0;
  }
  z_stream FZ{};
  std::vector<char> FWindow = std::vector<char>(WindowBytes);
  size_t FAt = 0;
  std::vector<char> FOut;
  size_t FEnd = 0;
};

void WritePlainFrame(TPlainWriter& W, const TPlainFrame& F) {
  W.String(F.Kind);
  W.Bytes(reinterpret_cast<const char*>(&F.Block), FrameBlockBytes);
  W.String(F.Header);
  W.String(F.Tail);
  W.Put(F.Tag);
  W.Brush(F.Brushes[0]);
  W.Brush(F.Brushes[1]);
  W.Put(F.Reserve);
  W.String(F.InnerText);
  W.String(F.Text);
  W.Font(F.Font);
  W.Put(F.Flags[0]);
  W.Put(F.Flags[1]);
  W.String(F.OnlyName);
  W.String(F.IndexName);
  W.String(F.Name);
  W.String(F.Id);
  W.Put(uint8_t(0));
  W.Block(F.Border);
  W.Put(uint8_t(F.HasShadow));
  if (F.HasShadow) W.Block(F.Shadow);
  W.Put(uint8_t(F.HasGradient));
  if (F.HasGradient) W.Block(F.Gradient);
  W.Put(uint8_t(F.Barcode));
  if (F.Barcode) {
    W.Block(F.BarcodeBlock);
    W.String(F.BarcodeText);
  }
  W.Put(uint8_t(0));
  W.Put(F.Handles);
  for (const TBlock<HandleBytes>& h : F.HandleBlocks)
    W.Block(h);
  W.Put(uint8_t(F.HasThreeD));
  if (F.HasThreeD) W.Block(F.ThreeD);
  W.Block(F.Tail2);
  W.Put(int32_t(F.Cells.size()));
  for (const TPlainCell& c : F.Cells) {
    W.Block(c.Block);
    W.String(c.Text);
    W.Font(c.Font);
  }
}

void WritePlainPage(TPlainWriter& W, const TPlainPage& P) {
  W.Put(P.Version);
  if (P.Version > 100100) W.Put(P.Tag);
  W.String(P.Name);
  W.String(P.Code);
  W.Put(int32_t(P.Frames.size()));
  W.Put(int32_t(P.Stock.size()));
  for (const QString& line : P.Stock)
    W.String(line);
  for (const TPlainFrame& f : P.Frames)
    WritePlainFrame(W, f);
}

// The document's container: its plain bytes, as the save writes them, compressed as they come.
QByteArray SavedFloor(const TPlainDocument& D) {
  TPlainWriter w;
  w.Put(D.Objects);
  w.Put(D.Version);
  if (D.Version >= 180000) w.Put(D.Extra);
  w.Bytes(D.Surface.constData(), size_t(D.Surface.size()));
  WritePlainPage(w, D.Pages[0]);
  w.Put(int32_t(D.Pages.size() - 1));
  for (size_t p = 1; p < D.Pages.size(); ++p)
    WritePlainPage(w, D.Pages[p]);
  w.String(D.HonorTitle);
  w.String(D.Company);
  w.Font(D.Font);
  w.Put(uint16_t(D.Colors.size()));
  for (const TBlock<4>& c : D.Colors)
    w.Block(c);
  w.Put(int32_t(D.Rows.size()));
  for (const auto& [n, text] : D.Rows) {
    w.Put(n);
    w.String(text);
  }
  w.Put(uint8_t(0));
  return w.Finish();
}

// Each round saves and runs the floor alternately, the floor writing the plain document the open's
// floor read into its bytes and compressing them; a round counts only when the saved document
// expands to the plain bytes the floor wrote and the floor's output expands to them too. The ratio
// is of the rounds' medians.
double SaveRatio = 0, SaveProgramS = 0, SaveFloorS = 0;

void BM_SaveAgainstFloor(benchmark::State& state) {
  TFixture& fx = Fixture();
  static const TPlainDocument plainDoc = OpenFloor(fx.Container);
  double records = 0;
  TTurns turns;
  for (auto _ : state) {
    // The page records alone, uncompressed: what the objects' writers cost.
    const auto r0 = Clock::now();
    {
      TMemoryStream m;
      TPqWriterStream w(m, true);
      fx.Report->GetPages()->WriteData(w);
      benchmark::DoNotOptimize(m.Memory());
    }
    records += Seconds(r0, Clock::now());
    TMemoryStream s;
    QByteArray packed;
    turns.Round(
        [&] {
          const auto t0 = Clock::now();
          SaveDocumentToStream(*fx.Report, s);
          return Seconds(t0, Clock::now());
        },
        [&] {
          const auto t0 = Clock::now();
          packed = SavedFloor(plainDoc);
          return Seconds(t0, Clock::now());
        });
    benchmark::DoNotOptimize(s.Memory());
    benchmark::DoNotOptimize(packed.constData());
    state.PauseTiming();
    TMemoryStream saved(s.Bytes());
    TPqZlibStream::Decompression(saved);
    const bool same = saved.Bytes() == fx.Plain && packed.size() > 4 &&
                      BareExpand(packed.mid(4), fx.Plain.size()) == fx.Plain &&
                      std::memcmp(packed.constData(), fx.Container.constData(), 4) == 0;
    state.ResumeTiming();
    if (!same) {
      state.SkipWithError("the saved document and the floor's output do not hold the same plain bytes");
      return;
    }
  }
  // Medians of the rounds, which take turns at going first, set against each other.
  state.counters["plain_MB"] = fx.Plain.size() / 1048576.0;
  state.counters["save_s"] = turns.ProgramMedian();
  state.counters["floor_s"] = turns.FloorMedian();
  state.counters["records_s"] = records / state.iterations();
  state.counters["save_ratio"] = SaveRatio = turns.Ratio();
  SaveProgramS = turns.ProgramMedian();
  SaveFloorS = turns.FloorMedian();
}

// Where the floor's records differ from the objects the program made (empty: none). Positions,
// sizes, texts, fonts of the cells and barcodes are compared, frame by frame.
QString FloorMismatch(const TPlainDocument& Floor, TPqCustomReportPmm& Program) {
  TPqPages* pages = Program.GetPages();
  if (int(Floor.Pages.size()) != pages->Count() + 1)
    return QStringLiteral("%1 pages read, the program has %2")
        .arg(Floor.Pages.size() - 1)
        .arg(pages->Count());
  for (int p = 0; p < pages->Count(); ++p) {
    TPqPage* page = pages->GetPage(p);
    const TPlainPage& plain = Floor.Pages[size_t(p) + 1];
    if (plain.Name != page->GetName() || int(plain.Frames.size()) != page->Count())
      return QStringLiteral("page %1: name or object count").arg(p + 1);
    for (int i = 0; i < page->Count(); ++i) {
      auto* f = static_cast<TdCustomFrame*>(page->GetObj(i));
      const TPlainFrame& pf = plain.Frames[size_t(i)];
      const bool same =
          pf.Left == f->Left && pf.Top == f->Top && pf.Width == f->Width && pf.Height == f->Height &&
          pf.Name == f->Name && pf.OnlyName == QString(f->OnlyName) &&
          pf.Barcode == f->Barcode->GetVisible() && pf.BarcodeType == uint8_t(f->Barcode->GetBarCodeType()) &&
          pf.BarcodeText == f->Barcode->GetText() && int(pf.Cells.size()) == f->TextCells->Count();
      if (!same) return QStringLiteral("page %1, object %2").arg(p + 1).arg(i + 1);
      for (int c = 0; c < f->TextCells->Count(); ++c) {
        const TTextCell* cell = f->TextCells->Items(c);
        const TPlainCell& pc = pf.Cells[size_t(c)];
        if (pc.Text != cell->GetText() || pc.Left != cell->GetLeft() || pc.Top != cell->GetTop() ||
            pc.Width != cell->GetWidth() || pc.Height != cell->GetHeight() ||
            pc.Font.Name != cell->GetFont().Name || pc.Font.Size != cell->GetFont().GetSize())
          return QStringLiteral("page %1, object %2, cell %3").arg(p + 1).arg(i + 1).arg(c + 1);
      }
    }
  }
  return QString();
}

double Median(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return V.empty() ? 0 : (V.size() % 2 ? V[V.size() / 2] : (V[V.size() / 2 - 1] + V[V.size() / 2]) / 2);
}

double OpenRatio = 0, OpenProgramS = 0, OpenFloorS = 0, OpenCpuRatio = 0;

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The open and its floor, the side that goes first changing every round so that neither always
// meets the heap the other has just freed; the ratio is of the medians. Before any time counts,
// the floor's records are compared with the objects the open made.
void BM_OpenAgainstFloor(benchmark::State& state) {
  TFixture& fx = Fixture();
  {
    TPqCustomReportPmm target;
    TMemoryStream in(fx.Container);
    LoadDocumentFromStream(target, in);
    QString mismatch;
    try {
      mismatch = FloorMismatch(OpenFloor(fx.Container), target);
    } catch (const std::exception& e) {
      mismatch = QString::fromUtf8(e.what());
    }
    if (!mismatch.isEmpty()) {
      std::printf("open floor: its records differ from the open's (%s)\n", qPrintable(mismatch));
      state.SkipWithError("the floor does not read the open's records");
      return;
    }
  }
  // Processor time as well: on a shared machine the wall clock also counts the waits for a core.
  std::vector<double> open, floor, openCpu, floorCpu;
  auto openProgram = [&] {
    TPqCustomReportPmm target;
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    {
      TMemoryStream in(fx.Container);
      LoadDocumentFromStream(target, in);
    }
    openCpu.push_back(ThreadSeconds() - c0);
    open.push_back(Seconds(t0, Clock::now()));
  };
  auto openFloor = [&] {
    const auto t0 = Clock::now();
    const double c0 = ThreadSeconds();
    const TPlainDocument d = OpenFloor(fx.Container);
    benchmark::DoNotOptimize(d.Pages.data());
    floorCpu.push_back(ThreadSeconds() - c0);
    floor.push_back(Seconds(t0, Clock::now()));
  };
  int round = 0;
  for (auto _ : state) {
    if (round++ % 2 == 0) {
      openProgram();
      openFloor();
    } else {
      openFloor();
      openProgram();
    }
  }
  OpenProgramS = Median(open);
  OpenFloorS = Median(floor);
  OpenRatio = OpenProgramS / OpenFloorS;
  OpenCpuRatio = Median(openCpu) / Median(floorCpu);
  state.counters["open_s"] = OpenProgramS;
  state.counters["floor_s"] = OpenFloorS;
  state.counters["open_ratio"] = OpenRatio;
  state.counters["cpu_ratio"] = OpenCpuRatio;
}

// ---- peak memory of an open, each side in a process of its own -----------------------------------
// A process that has freed its heap reuses it, so each side opens the document in a fresh process
// (this program again, called with --open-peak and the side) and reports its own peak.

// The records both sides read, in one order, as a hash: the two sides must agree on it.
class TRecordDigest {
public:
  void Add(const QString& S) {
    Add(int64_t(S.size()));
    FHash.addData(QByteArrayView(reinterpret_cast<const char*>(S.constData()), S.size() * 2));
  }
  void Add(int64_t N) { FHash.addData(QByteArrayView(reinterpret_cast<const char*>(&N), sizeof N)); }
  QByteArray Result() { return FHash.result().toHex(); }

private:
  QCryptographicHash FHash{QCryptographicHash::Sha1};
};

QByteArray DigestOf(const TPlainDocument& D) {
  TRecordDigest h;
  for (size_t p = 1; p < D.Pages.size(); ++p) {
    h.Add(D.Pages[p].Name);
    h.Add(int64_t(D.Pages[p].Frames.size()));
    for (const TPlainFrame& f : D.Pages[p].Frames) {
      for (int64_t v : {f.Left, f.Top, f.Width, f.Height})
        h.Add(v);
      h.Add(f.Name);
      h.Add(f.OnlyName);
      h.Add(int64_t(f.Barcode));
      h.Add(int64_t(f.BarcodeType));
      h.Add(f.BarcodeText);
      h.Add(int64_t(f.Cells.size()));
      for (const TPlainCell& c : f.Cells) {
        h.Add(c.Text);
        for (int64_t v : {c.Left, c.Top, c.Width, c.Height, c.Font.Size})
          h.Add(v);
        h.Add(c.Font.Name);
      }
    }
  }
  return h.Result();
}

QByteArray DigestOf(TPqCustomReportPmm& R) {
  TRecordDigest h;
  TPqPages* pages = R.GetPages();
  for (int p = 0; p < pages->Count(); ++p) {
    TPqPage* page = pages->GetPage(p);
    h.Add(page->GetName());
    h.Add(int64_t(page->Count()));
    for (int i = 0; i < page->Count(); ++i) {
      auto* f = static_cast<TdCustomFrame*>(page->GetObj(i));
      for (int64_t v : {f->Left, f->Top, f->Width, f->Height})
        h.Add(v);
      h.Add(f->Name);
      h.Add(QString(f->OnlyName));
      h.Add(int64_t(f->Barcode->GetVisible()));
      h.Add(int64_t(f->Barcode->GetBarCodeType()));
      h.Add(f->Barcode->GetText());
      h.Add(int64_t(f->TextCells->Count()));
      for (int c = 0; c < f->TextCells->Count(); ++c) {
        const TTextCell* cell = f->TextCells->Items(c);
        h.Add(cell->GetText());
        for (int64_t v : {cell->GetLeft(), cell->GetTop(), cell->GetWidth(), cell->GetHeight(),
                          int(cell->GetFont().GetSize())})
          h.Add(v);
        h.Add(cell->GetFont().Name);
      }
    }
  }
  return h.Result();
}

// The child: opens the file as one side and prints its peak, its memory before the open (both kB),
// the seconds the open took and the digest of what it read. The peak is read before the digest is made.
int OpenPeakChild(const char* Side, const char* Path) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "open-peak";
  static char* argv[] = {name, nullptr};
  QGuiApplication app(argc, argv);
  RegisterClass(ClassOf<TdCustomFrame>());
  const bool program = std::strcmp(Side, "program") == 0;
  const long start = StatusKB("VmRSS:");
  QFile f(QString::fromLocal8Bit(Path));
  if (!f.open(QIODevice::ReadOnly)) return 2;
  QByteArray container = f.readAll();
  f.close();
  QByteArray digest;
  long peak = 0;
  double seconds = 0;
  const auto t0 = Clock::now();
  if (program) {
    TPqCustomReportPmm target;
    {
      TMemoryStream in(container);
      container = QByteArray();
      LoadDocumentFromStream(target, in);
    }
    seconds = Seconds(t0, Clock::now());
    peak = StatusKB("VmHWM:");
    digest = DigestOf(target);
  } else {
    const TPlainDocument d = OpenFloor(container);
    container = QByteArray();
    seconds = Seconds(t0, Clock::now());
    peak = StatusKB("VmHWM:");
    digest = DigestOf(d);
  }
  std::printf("%ld %ld %.6f %s\n", peak, start, seconds, digest.constData());
  return 0;
}

double PeakRatio = 0, PeakGrowthRatio = 0, PeakProgramMB = 0, PeakFloorMB = 0, PeakOverPlain = 0,
       FreshOpenS = 0, FreshFloorS = 0;

void BM_OpenPeakFreshProcess(benchmark::State& state) {
  TFixture& fx = Fixture();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("doc.tgw"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(fx.Container) != fx.Container.size()) {
      state.SkipWithError("cannot write the document");
      return;
    }
  }
  struct TSide {
    std::vector<double> Peak, Growth, Time;
    QByteArray Digest;
  } sides[2];
  bool agree = true;
  int round = 0;
  for (auto _ : state) {
    // The side that starts changes every round, so that neither always meets the other's trail.
    const int first = round++ % 2;
    for (int turn = 0; turn < 2; ++turn) {
      const int side = (first + turn) % 2;
      QProcess p;
      p.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--open-peak"), side == 0 ? QStringLiteral("program") : QStringLiteral("floor"),
               path});
      p.waitForFinished(-1);
      const QList<QByteArray> out = p.readAllStandardOutput().trimmed().split(' ');
      if (p.exitCode() != 0 || out.size() != 4) {
        agree = false;
        continue;
      }
      sides[side].Peak.push_back(out[0].toDouble());
      sides[side].Growth.push_back(out[0].toDouble() - out[1].toDouble());
      sides[side].Time.push_back(out[2].toDouble());
      if (sides[side].Digest.isEmpty()) sides[side].Digest = out[3];
      agree = agree && sides[side].Digest == out[3];
    }
  }
  if (!agree || sides[0].Digest != sides[1].Digest) {
    std::printf("open peak: the two sides did not read the same records (%s / %s)\n",
                sides[0].Digest.constData(), sides[1].Digest.constData());
    state.SkipWithError("the sides read different records");
    return;
  }
  PeakProgramMB = Median(sides[0].Peak) / 1024;
  PeakFloorMB = Median(sides[1].Peak) / 1024;
  PeakRatio = PeakProgramMB / PeakFloorMB;
  PeakGrowthRatio = Median(sides[0].Growth) / Median(sides[1].Growth);
  PeakOverPlain = Median(sides[0].Growth) * 1024 / fx.Plain.size();
  FreshOpenS = Median(sides[0].Time);
  FreshFloorS = Median(sides[1].Time);
  state.counters["program_MB"] = PeakProgramMB;
  state.counters["floor_MB"] = PeakFloorMB;
  state.counters["growth_ratio"] = PeakGrowthRatio;
}

// Pixels inside the floor's barcode grounds that the barcodes themselves leave unpainted.
long GroundMismatch = 0;

// The floor's marks of a page; the texts are laid out only with LayOut (a first paint lays them
// out as it paints).
std::vector<TBareItem> BareItems(TPqPage& Page, QFont& Font, bool LayOut = true) {
  std::vector<TBareItem> items;
  Font = QFont(QStringLiteral("굴림"));
  for (int i = 0; i < Page.Count(); ++i) {
    auto* f = static_cast<TdCustomFrame*>(Page.GetObj(i));
    TBareItem it;
    it.PixelSize = std::abs(f->Font->Height);
    it.Str = f->TextCells->Items(0)->GetText();
    const TRect b = f->GetBoundsRect();
    it.Box = QRect(b.Left, b.Top, b.Width(), b.Height() * 4 / 10);
    it.CodeText = f->Barcode->GetText();
    it.CodeBox = QRect(b.Left, b.Top, b.Width(), b.Height());
    if (LayOut) LayOutText(it, Font);
    // Bars: the Code 128 pattern scaled into the frame, as the barcode draws it, onto a ground
    // that is neither of its colours, so that its own ground shows.
    constexpr QRgb Unpainted = 0xFF00FF;
    QImage probe(b.Width(), b.Height(), QImage::Format_RGB32);
    probe.fill(Unpainted);
    TCanvas c(&probe);
    f->Barcode->DrawBarcode(c, TRect(0, 0, b.Width(), b.Height()), 0, false, 0);
    c.ReleaseHandle();
    QRect ground;
    long painted = 0;
    for (int y = 0; y < probe.height(); ++y)
      for (int x = 0; x < probe.width(); ++x)
        if ((probe.pixel(x, y) & 0xFFFFFF) != Unpainted) {
          ground |= QRect(x, y, 1, 1);
          ++painted;
        }
    // The ground is one rectangle, or the floor would paint pixels the barcode leaves alone.
    GroundMismatch += qint64(ground.width()) * ground.height() - painted;
    it.Ground = ground.translated(b.Left, b.Top);
    for (int x = 0; x < probe.width(); ++x)
      if ((probe.pixel(x, probe.height() / 2) & 0xFFFFFF) == 0) {
        int w = 1;
        while (x + w < probe.width() && (probe.pixel(x + w, probe.height() / 2) & 0xFFFFFF) == 0)
          ++w;
        it.Bars.push_back(QRect(b.Left + x, b.Top, w, b.Height()));
        x += w;
      }
    items.push_back(std::move(it));
  }
  return items;
}

QImage& PageImage() {
  static QImage img(800, 1100, QImage::Format_RGB32);
  return img;
}

void PaintPage(TFixture& Fx, QImage& Img, int PageIndex = 1) {
  TPqPage* page = Fx.Report->GetPages()->GetPage(PageIndex);
  // A picture of the page without cut lines: the page routine draws the objects and nothing else,
  // as the bare calls below do.
  const TRenderContext context =
      TRenderContext::Picture(rtExport, 100, Fx.Report->DesignPixelsPerInch(), false, false);
  Img.fill(Qt::white);
  TCanvas canvas(&Img);
  page->Render(canvas, context);
  canvas.ReleaseHandle();
}

// The number of pixels where the floor's page differs from the page routine's.
long FloorDifference(TFixture& Fx, const std::vector<TBareItem>& Items, const QFont& Font) {
  QImage program(PageImage().size(), QImage::Format_RGB32), bare(PageImage().size(), QImage::Format_RGB32);
  PaintPage(Fx, program);
  PaintBare(Items, Font, bare);
  static bool sizesShown = false;
  if (!std::exchange(sizesShown, true))
    std::printf("page routine's picture %dx%d (%lld bytes), floor's picture %dx%d (%lld bytes)\n",
                program.width(), program.height(), static_cast<long long>(program.sizeInBytes()),
                bare.width(), bare.height(), static_cast<long long>(bare.sizeInBytes()));
  long differ = GroundMismatch;
  for (int y = 0; y < program.height(); ++y) {
    const QRgb* a = reinterpret_cast<const QRgb*>(program.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(bare.constScanLine(y));
    for (int x = 0; x < program.width(); ++x)
      differ += (a[x] & 0xFFFFFF) != (b[x] & 0xFFFFFF);
  }
  return differ;
}

void BM_PaintPageFrames(benchmark::State& state) {
  TFixture& fx = Fixture();
  QImage& img = PageImage();
  for (auto _ : state) {
    PaintPage(fx, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

void BM_PaintPageBareQPainter(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  const std::vector<TBareItem> items = BareItems(*fx.Report->GetPages()->GetPage(1), font);
  // The floor counts only when it makes the page routine's pixels.
  const long differ = FloorDifference(fx, items, font);
  state.counters["differing_px"] = double(differ);
  if (differ != 0) {
    std::printf("page paint floor: %ld pixels differ from the page routine's\n", differ);
    state.SkipWithError("the floor does not make the page routine's pixels");
    NoRatioReason() = "the floor does not make the page routine's pixels";
    return;
  }
  NoRatioReason().clear();
  QImage& img = PageImage();
  for (auto _ : state) {
    PaintBare(items, font, img);
    benchmark::DoNotOptimize(img.constBits());
  }
}

// Wall and processor time of each round of one side; on a shared machine the wall clock also
// counts the waits for a core.
struct TRoundTimes {
  std::vector<double> Wall, Cpu;
  template <class F> void Time(F&& Paint) {
    timespec c0, c1;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    const auto t0 = Clock::now();
    Paint();
    const auto t1 = Clock::now();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    Wall.push_back(Seconds(t0, t1));
    Cpu.push_back(double(c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) * 1e-9);
  }
  double Sum() const { return std::accumulate(Wall.begin(), Wall.end(), 0.0); }
};

// The two sides of an alternating benchmark set against each other: the ratio of the medians of
// their rounds, so that one slow round (a core lost to the machine's load, a cache emptied, the
// font database read on the first text) moves neither; the ratio of the summed times beside it.
struct TAlternatingRatio {
  double Wall = 0, Cpu = 0, Summed = 0, ProgramMs = 0, FloorMs = 0;
  TAlternatingRatio() = default;
  TAlternatingRatio(const TRoundTimes& Program, const TRoundTimes& Floor)
      : Wall(Median(Program.Wall) / Median(Floor.Wall)), Cpu(Median(Program.Cpu) / Median(Floor.Cpu)),
        Summed(Program.Sum() / Floor.Sum()), ProgramMs(Median(Program.Wall) * 1000),
        FloorMs(Median(Floor.Wall) * 1000) {}
  void Count(benchmark::State& State) const {
    State.counters["ratio"] = Wall;
    State.counters["cpu_ratio"] = Cpu;
    State.counters["summed_ratio"] = Summed;
    State.counters["program_ms"] = ProgramMs;
    State.counters["floor_ms"] = FloorMs;
  }
};

TAlternatingRatio RepeatPaint;

// The page routine and the floor alternating round by round, so that both meet the same load,
// the side that goes first changing every round.
void BM_PaintPageAlternating(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  const std::vector<TBareItem> items = BareItems(*fx.Report->GetPages()->GetPage(1), font);
  if (FloorDifference(fx, items, font) != 0) {
    state.SkipWithError("the floor does not make the page routine's pixels");
    return;
  }
  QImage& img = PageImage();
  TRoundTimes program, bare;
  bool programFirst = true;
  for (auto _ : state) {
    auto paintProgram = [&] {
      PaintPage(fx, img);
      benchmark::DoNotOptimize(img.constBits());
    };
    auto paintBare = [&] {
      PaintBare(items, font, img);
      benchmark::DoNotOptimize(img.constBits());
    };
    if (programFirst) {
      program.Time(paintProgram);
      bare.Time(paintBare);
    } else {
      bare.Time(paintBare);
      program.Time(paintProgram);
    }
    programFirst = !programFirst;
  }
  RepeatPaint = TAlternatingRatio(program, bare);
  RepeatPaint.Count(state);
}

// Sheets painted the first time, the page routine and the floor alternating, each painting a
// sheet it has not painted before (pages from the third on; the repeat paints the second): the
// page routine has no laid-out texts and no placed bars of the sheet, and the floor does at
// paint time what any first paint of these labels must: it encodes each label's text into bars
// with zint (no memory of earlier encodings), scales them into the box and
// lays out the texts. Every sheet both sides painted is compared, pixel for pixel, and the bars
// the floor encodes with those it reads off the barcode's own drawing, before a ratio is given.
constexpr int FirstPaintSheets = 300;
TAlternatingRatio FirstPaint;

void BM_PaintFirstAlternating(benchmark::State& state) {
  TFixture& fx = Fixture();
  QFont font;
  GroundMismatch = 0;
  std::vector<std::vector<TBareItem>> items;
  long barsDiffer = 0;
  for (int p = 0; p < FirstPaintSheets; ++p) {
    items.push_back(BareItems(*fx.Report->GetPages()->GetPage(2 + p), font, false));
    for (TBareItem& it : items.back()) {
      const QRect ground = it.Ground;
      const std::vector<QRect> bars = it.Bars;
      EncodeBars(it);
      barsDiffer += ground != it.Ground || bars != it.Bars;
      it.Bars.clear();
      it.Ground = QRect();
    }
  }
  if (barsDiffer != 0) {
    std::printf("first sheet paint floor: %ld barcodes encode to other bars than the barcode draws\n",
                barsDiffer);
    state.SkipWithError("the floor's bars are not the barcode's");
    return;
  }
  QImage program(PageImage().size(), QImage::Format_RGB32), bare(PageImage().size(), QImage::Format_RGB32);
  TRoundTimes programTimes, bareTimes;
  long differ = GroundMismatch;
  int sheet = 0;
  for (auto _ : state) {
    std::vector<TBareItem>& mine = items[size_t(sheet)];
    auto paintProgram = [&] {
      PaintPage(fx, program, 2 + sheet);
      benchmark::DoNotOptimize(program.constBits());
    };
    auto paintBare = [&] {
      for (TBareItem& it : mine) {
        EncodeBars(it);
        LayOutText(it, font);
      }
      PaintBare(mine, font, bare);
      benchmark::DoNotOptimize(bare.constBits());
    };
    if (sheet % 2 == 0) {
      programTimes.Time(paintProgram);
      bareTimes.Time(paintBare);
    } else {
      bareTimes.Time(paintBare);
      programTimes.Time(paintProgram);
    }
    state.PauseTiming();
    differ += PixelsDiffering(program, bare);
    state.ResumeTiming();
    ++sheet;
  }
  state.counters["differing_px"] = double(differ);
  if (differ != 0) {
    std::printf("first sheet paint floor: %ld pixels differ from the page routine's\n", differ);
    state.SkipWithError("the floor does not make the page routine's pixels");
    return;
  }
  FirstPaint = TAlternatingRatio(programTimes, bareTimes);
  FirstPaint.Count(state);
}

// The heap bytes one frame holds: a plain text frame and a frame with a Code 128 barcode, each
// averaged over many frames on one page.
void BM_FrameMemory(benchmark::State& state) {
  constexpr int N = 300;
  double plain = 0, barcode = 0;
  for (auto _ : state) {
    for (int withBarcode = 0; withBarcode < 2; ++withBarcode) {
      TPqCustomReportPmm report;
      report.Store->StopStore = true;
      TPqPage* page = report.GetPages()->Add(QStringLiteral("Page"));
      const size_t before = mallinfo2().uordblks;
      for (int i = 0; i < N; ++i) {
        auto* f = new TdCustomFrame(page);
        f->SetDiagram(page);
        f->FirstTextCell()->SetText(QStringLiteral("홍길동 귀하 %1").arg(i));
        if (withBarcode) {
          f->Barcode->SetVisible(true);
          f->Barcode->SetBarCodeType(bcCode128B);
          f->Barcode->SetText(QStringLiteral("TW%1").arg(100000 + i));
        }
      }
      const double perFrame = double(mallinfo2().uordblks - before) / N;
      (withBarcode ? barcode : plain) = perFrame;
    }
  }
  state.counters["plain_frame_B"] = plain;
  state.counters["barcode_frame_B"] = barcode;
}

BENCHMARK(BM_FrameMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SaveAgainstFloor)->Unit(benchmark::kSecond)->Iterations(7);
BENCHMARK(BM_OpenAgainstFloor)->Unit(benchmark::kSecond)->Iterations(15);
BENCHMARK(BM_OpenPeakFreshProcess)->Unit(benchmark::kSecond)->Iterations(5);
BENCHMARK(BM_PaintPageBareQPainter)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPageFrames)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PaintPageAlternating)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PaintFirstAlternating)->Unit(benchmark::kMillisecond)->Iterations(FirstPaintSheets);

} // namespace

// Whether a ratio is within its goal, as printed after it.
static const char* Goal(double Ratio, double Most) {
  return Ratio <= Most ? "met" : "NOT MET";
}

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--open-peak") == 0) return OpenPeakChild(argv[2], argv[3]);
  const int result = RunWithRatio(argc, argv, "BM_PaintPageFrames", "BM_PaintPageBareQPainter",
                                  "page of frames / bare QPainter, separate runs");
  if (RepeatPaint.Wall > 0)
    std::printf("page of frames / bare QPainter, alternating round by round, medians: wall %.3f, cpu %.3f "
                "(%.3f ms / %.3f ms; summed times %.3f); goal repeated paint <= 1.1: %s\n",
                RepeatPaint.Wall, RepeatPaint.Cpu, RepeatPaint.ProgramMs, RepeatPaint.FloorMs,
                RepeatPaint.Summed, Goal(RepeatPaint.Wall, 1.1));
  if (SaveRatio > 0)
    std::printf("save / floor (plain records written and compressed as they come), alternating, medians: "
                "%.3f (%.3f s / %.3f s)\n",
                SaveRatio, SaveProgramS, SaveFloorS);
  if (OpenRatio > 0)
    std::printf("open / floor (inflate and plain records), alternating, medians: %.3f (%.3f s / %.3f s), "
                "cpu %.3f\n",
                OpenRatio, OpenProgramS, OpenFloorS, OpenCpuRatio);
  if (PeakRatio > 0)
    std::printf("open's peak memory, each side in a fresh process, medians: program %.1f MB, floor %.1f MB, "
                "ratio %.3f; growth over the process's start %.3f; program's growth / plain bytes %.3f, goal "
                "<= 1.5: %s\n",
                PeakProgramMB, PeakFloorMB, PeakRatio, PeakGrowthRatio, PeakOverPlain,
                Goal(PeakOverPlain, 1.5));
  if (FreshFloorS > 0)
    std::printf("open / floor, each in a fresh process, medians: %.3f (%.3f s / %.3f s)\n",
                FreshOpenS / FreshFloorS, FreshOpenS, FreshFloorS);
  if (FirstPaint.Wall > 0)
    std::printf(
        "sheets painted the first time / bare QPainter, alternating round by round, medians: wall %.3f, "
        "cpu %.3f (%.3f ms / %.3f ms; summed times %.3f); goal <= 1.2: %s\n",
        FirstPaint.Wall, FirstPaint.Cpu, FirstPaint.ProgramMs, FirstPaint.FloorMs, FirstPaint.Summed,
        Goal(FirstPaint.Wall, 1.2));
  return result;
}
