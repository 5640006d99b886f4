/*
 * Implements the frame object of a label page: its creation and naming, its stored record, undo
 * steps, geometry, hit tests, grips and dragging, together with text wrapping and postal bar
 * digits. A property change runs inside RecordChange, which has the store fill undo and redo
 * blocks through FillBlock; RestoreData later reads such a block back. The change number picks
 * which group of fields a block holds, so SaveToStream and RestoreData must agree on every range
 * and field order, as must WriteWholeRecord and LoadFromStream. Shadow, gradient, barcode, art,
 * picture and grips are made on demand, and the reading and writing code tests for them first so
 * as not to create them. Stored positions are in design units; zoom is applied when view
 * rectangles are worked out.
 */
#include "document/frames/Frame.h"
#include "document/frames/FrameLines.h"

#include "document/ReadLimits.h"
#include "document/Render.h"
#include "document/frames/FrameNames.h"

#include "document/DocumentServices.h"
#include "document/EditScope.h"
#include "document/JobLink.h"
#include "document/MainFormLink.h"
#include "document/Store.h"

#include "base/BlockDrawer.h"
#include "base/Cursors.h"
#include "base/LostPictures.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "base/ValueStream.h"
#include "platform/Canvas.h"
#include "platform/Region.h"
#include "platform/RichText.h"

#include <QImage>
#include <QRegularExpression>
#include <QtEndian>
#include <algorithm>
#include <cmath>

namespace {

// RestoreData acts on exactly this text and ignores longer scripts that merely begin with it, such
// as the rename script of SetName.
const QString UpdateScript = QStringLiteral("Update");
const QString FrameDepict = QStringLiteral("프레임");
// CompoSizing measures this prompt when the frame has no text, so an empty box still gets a usable
// size.
const QString SizingPrompt = QStringLiteral("문자열을 입력하십시오");

// Keeps the surface's SaveDataInfo forced on for the life of the guard.
class TSaveDataInfoGuard {
public:
  // The former value is remembered rather than assumed false, so nested guards unwind correctly. A
  // null Report makes the guard do nothing.
  explicit TSaveDataInfoGuard(TDocumentServices* Report) : FReport(Report) {
    if (FReport) {
      FOld = FReport->SaveDataInfo;
      FReport->SaveDataInfo = true;
    }
  }
  ~TSaveDataInfoGuard() {
    if (FReport) FReport->SaveDataInfo = FOld;
  }
  TSaveDataInfoGuard(const TSaveDataInfoGuard&) = delete;
  TSaveDataInfoGuard& operator=(const TSaveDataInfoGuard&) = delete;

private:
  TDocumentServices* FReport;
  bool FOld = false;
};

// The union starts from an empty rectangle, which UnionRect has to ignore; otherwise each union
// would stretch to the origin.
TRect UnionOf(const std::vector<TRect>& Rects) {
  TRect r;
  for (const TRect& x : Rects)
    UnionRect(r, r, x);
  return r;
}

// Right and Bottom are the greatest coordinates themselves, not one past them. No points give a
// zero rectangle.
TRect BoundsOfPoints(const std::vector<TPoint>& Pts) {
  if (Pts.empty()) return TRect();
  TRect r(Pts[0].X, Pts[0].Y, Pts[0].X, Pts[0].Y);
  for (const TPoint& p : Pts) {
    r.Left = std::min(r.Left, p.X);
    r.Top = std::min(r.Top, p.Y);
    r.Right = std::max(r.Right, p.X);
    r.Bottom = std::max(r.Bottom, p.Y);
  }
  return r;
}

// A flagged group (shadow, gradient) of a record: a false flag only switches the group off, which
// a group never made is already.
template <class TPart> void ReadFlaggedOnDemand(TPart& Part, TPqReaderStream& Reader) {
  if (Part.Made()) {
    Part->ReadFlagged(Reader);
    return;
  }
  // ReadFlagged reads the flag itself, so the flag is peeked at here and the stream set back
  // before the part is made. A false flag stays consumed, which is all that such a group holds.
  const int64_t at = Reader.Stream().GetPosition();
  if (!Reader.ReadBoolean()) return;
  Reader.Stream().SetPosition(at);
  Part->ReadFlagged(Reader);
}

} // namespace

// The order of shadow, gradient, barcode and art has to match WriteRecordTail. For barcode and art
// the flag means "shown": a hidden one is written as a bare false, so reading false hides an
// existing part and leaves its settings alone.
void TdCustomFrame::ReadOptionalParts(TPqReaderStream& Reader) {
  ReadFlaggedOnDemand(Shadow, Reader);
  ReadFlaggedOnDemand(Gradient, Reader);
  if (Reader.ReadBoolean()) {
    Barcode->ReadData(Reader);
    Barcode->SetVisible(true);
  } else if (Barcode.Made()) {
    Barcode->SetVisible(false);
  }
  if (Reader.ReadBoolean()) {
    Art->ReadData(Reader);
    Art->SetVisible(true);
  } else if (Art.Made()) {
    Art->SetVisible(false);
  }
}

// ---- postal bar code ----------------------------------------------------------------------------

const char* ZipBarPattern(int Digit) {
  static const char* const Patterns[10] = {"111001", "001111", "010111", "100111", "011011",
                                           "101011", "110011", "011101", "101101", "110101"};
  // A digit outside 0 to 9 gives six zeros, so the pattern has six characters whatever is passed.
  return Digit >= 0 && Digit <= 9 ? Patterns[Digit] : "000000";
}

// Collects the digits from the last to the first, skipping everything else, then appends a check
// digit that brings the sum to a multiple of ten. "123-456" gives 6, 5, 4, 3, 2, 1 with sum 21, so
// 9 follows. A text without digits gives a single 0.
QList<int> ZipBarDigits(const QString& Text) {
  QList<int> digits;
  int sum = 0;
  for (int i = Text.size() - 1; i >= 0; --i) {
    const QChar c = Text[i];
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) continue;
    const int d = c.unicode() - '0';
    digits.append(d);
    sum += d;
  }
  digits.append((10 - sum % 10) % 10);
  return digits;
}

// ---- line wrapping -------------------------------------------------------------------------------

namespace {

// The longest prefix of Text from At, at most Limit characters, that Measure keeps within Width;
// -1 when not even the empty text does. Widths grow with the text, so the prefix is found by
// doubling and halving: a line costs measures of about its own length, never of the whole rest of
// a long text.
int FittingLength(const QString& Text, int At, int Limit, int Width,
                  const std::function<int(const QString&)>& Measure) {
  auto fits = [&](int Length) { return Measure(Text.mid(At, Length)) <= Width; };
  if (!fits(0)) return -1;
  // good is a length known to fit and bad one known not to. If 9 of 20 characters fit, the probes
  // 1, 3 and 7 succeed and 15 fails; halving then tries 11, 9 and 10 and returns 9.
  int good = 0, step = 1;
  while (good < Limit) {
    const int next = std::min(Limit, good + step);
    if (!fits(next)) {
      int bad = next;
      while (bad - good > 1) {
        const int mid = good + (bad - good) / 2;
        (fits(mid) ? good : bad) = mid;
      }
      return good;
    }
    good = next;
    step *= 2;
  }
  return good;
}

// Breaks every line as WrapFrameLines does, handing each piece on as its line, start and length.
template <class TPiece>
void BreakFrameLines(const QStringList& Lines, int Width, const std::function<int(const QString&)>& Measure,
                     TPiece&& Piece) {
  // This stands outside the loop over the lines on purpose: once a single character does not fit
  // the width, the remaining lines are handed on whole too.
  bool limited = true;
  for (const QString& text : Lines) {
    // Once a line is broken, the blanks that end the text are dropped with the break.
    int stripped = static_cast<int>(text.size());
    while (stripped > 0 && text[stripped - 1] == QLatin1Char(' '))
      --stripped;
    // A line that fits as it stands keeps its trailing blanks; end moves back to stripped only
    // after the first break.
    int end = static_cast<int>(text.size());
    int at = 0;
    for (;;) {
      if (!limited) {
        Piece(text, at, end - at);
        break;
      }
      const int room = FittingLength(text, at, end - at, Width, Measure);
      // The line is cut at the last blank that leaves it within the width, or holds the rest.
      int cut = -1;
      if (room == end - at)
        cut = end;
      else if (room >= 0) {
        // Only this line's own characters are looked through: in a text without blanks, a search
        // back to the text's start on every line made the whole wrap quadratic.
        const qsizetype blank = QStringView(text).sliced(at, room + 1).lastIndexOf(QLatin1Char(' '));
        // The search covers one character more than fits, because a blank right after the fitting
        // part is a good place to cut: the blank itself is dropped. That extra character exists,
        // since here room is less than what is left.
        cut = blank < 0 ? -1 : at + static_cast<int>(blank);
      }
      // With a width of three characters, "ab cd  " first fits "ab ", is cut at the blank at 2 and
      // hands on "ab"; the next round starts at 3 and hands on "cd" without the two final blanks.
      // The measure is repeated because the text up to the blank is not the text that was probed.
      if (cut >= at && (cut == end || Measure(text.mid(at, cut - at)) <= Width)) {
        Piece(text, at, cut - at);
        if (cut == end) break;
        at = cut + 1;
        end = stripped;
        // If nothing but blanks followed the cut, the text is finished and no empty piece is added
        // for them.
        if (at >= end) break;
        continue;
      }
      // No blank helps: the first word is broken inside.
      if (room >= 1) {
        Piece(text, at, room);
        // Nothing is skipped here, since no blank was used up: a ten-letter word in a width of
        // four gives pieces of 4, 4 and 2.
        at += room;
        end = stripped;
        continue;
      }
      // Not even one character fits: keep the rest whole from here on.
      Piece(text, at, std::max(0, stripped - at));
      limited = false;
      break;
    }
  }
}

} // namespace

// Replaces Lines with the wrapped pieces. An empty line comes through as one empty piece, so blank
// lines of the text survive.
void WrapFrameLines(QStringList& Lines, int Width, const std::function<int(const QString&)>& Measure) {
  // Built anew rather than inserted into: a long text breaks into tens of thousands of pieces.
  QStringList out;
  out.reserve(Lines.size());
  BreakFrameLines(Lines, Width, Measure,
                  [&out](const QString& Text, int At, int Length) { out.append(Text.mid(At, Length)); });
  Lines = std::move(out);
}

// Shares BreakFrameLines with WrapFrameLines, so the count equals the number of lines that
// wrapping would give, without building them.
qsizetype WrappedFrameLineCount(const QStringList& Lines, int Width,
                                const std::function<int(const QString&)>& Measure) {
  qsizetype count = 0;
  BreakFrameLines(Lines, Width, Measure, [&count](const QString&, int, int) { ++count; });
  return count;
}

// ---- construction --------------------------------------------------------------------------------

TdCustomFrame::TFrameRare::TFrameRare() {
  // These values are also what Rare reports for a frame that has no block of its own, so changing
  // them changes the look of each such frame.
  SelBrush.Color = 0;
  SelBrush.Style = bsClear;
}

// Reading does not allocate: without an own block, one shared set of defaults is returned. A
// reference taken then still points at the defaults after EditRare has made the block, so fetch it
// again after a write.
const TdCustomFrame::TFrameRare& TdCustomFrame::Rare() const {
  static const TFrameRare defaults;
  return FRare ? *FRare : defaults;
}

// The way to write a rare value: the first call gives the frame its own block, filled with the
// defaults.
TdCustomFrame::TFrameRare& TdCustomFrame::EditRare() {
  if (!FRare) FRare = std::make_unique<TFrameRare>();
  return *FRare;
}

void TdCustomFrame::ReadSelBrush(TPqReaderStream& Reader) {
  if (FRare) {
    Reader.ReadBrush(FRare->SelBrush);
    return;
  }
  // The brush has to be read from the stream in any case, or the fields after it would be misread.
  // It goes into a temporary first, and a block is allocated only when its bitmap, colour or style
  // differs from the defaults.
  TFrameRare fresh;
  Reader.ReadBrush(fresh.SelBrush);
  const TBrush& d = Rare().SelBrush;
  if (fresh.SelBrush.GetBitmap() || fresh.SelBrush.Color != d.Color || fresh.SelBrush.Style != d.Style)
    EditRare().SelBrush = fresh.SelBrush;
}

TdCustomFrame::TdCustomFrame(TObjectPage* AOwner) : TPqControl(AOwner) {
  FOwner = AOwner;
  Left = Right = Top = Bottom = 0;
  ClipText = false;
  IndexName.clear();
  LayText = false;
  InsertStyle = isInsert;
  const TDocumentServices* document = AOwner ? AOwner->GetDocument() : nullptr;
  const TMainFormLink& main = FormLinkOf(document);
  // Without a shown document the object keeps the default font it shares, at no copy.
  if (const TDocumentServices* shown = document ? document->ShownDocument() : nullptr) {
    // Font is held as a shared value, so a copy is altered and then assigned back; changing it in
    // place would reach the other holders of the same font.
    TFont font = *Font;
    GetShownCanvasFont(shown, font);
    Font = font;
  }
  Options = AllFrameOptions;
  ParentColor = true;
  Angle = 0;
  Visible = true;
  Transparent = false;
  MakeDefaultName();
  Brush->Color = 0;
  Brush->Style = bsClear;
  Pen->Style = psSolid;
  Pen->Color = 0;
  Color = 0xFFFFFF;
  WordWrap = true;
  Frame->SetColor(main.LineColor());
  Frame->SetStyle(ffsSolid);
  Frame->SetWidth(1);
  Frame->SetMilli(0);
  Shape = bsNoShape;
  Upturn = false;
  Restrictions = 0;
  // A record being read brings its own cells.
  if (!TOnlyNameReadScope::Active()) TextCells->Add()->SetBounds(0, 0, 100, 100);
  // The box starts at 50 by 50 design units, while the cell added above covers 0 to 100, the
  // percent space in which CellRectAt places cells.
  SetWidth(50);
  SetHeight(50);
  FAutoSize = false;
  UpdateBlockHandles();
}

// Stretch is set here so that a picture fills the frame whichever path first makes the image.
std::unique_ptr<TImage> TdCustomFrame::MakeImage(TdCustomFrame*) {
  auto image = std::make_unique<TImage>();
  image->Stretch = true;
  return image;
}

std::unique_ptr<TDBarcode> TdCustomFrame::MakeBarcode(TdCustomFrame* Owner) {
  auto barcode = std::make_unique<TDBarcode>(Owner);
  barcode->SetHumanReadable(poCenter);
  return barcode;
}

// Drops the leading letter of the class name and collects the numbers already in use after that
// base, ignoring case. For base "Frame", the names "Frame1" and "frame2" take 1 and 2, while
// "Frame02", "FrameX" and "Frame+5" take nothing. A null page takes nothing either.
TFrameNames::TFrameNames(const TObjectPage* Page, const QString& ClassName) : FBase(ClassName.mid(1)) {
  for (int i = 0; Page && i < Page->Count(); ++i) {
    const QString name = Page->GetObj(i)->GetName();
    if (name.size() <= FBase.size() || !name.startsWith(FBase, Qt::CaseInsensitive)) continue;
    const QStringView digits = QStringView(name).mid(FBase.size());
    if (digits[0] == QLatin1Char('0')) continue;
    bool ok = false;
    const qlonglong n = digits.toLongLong(&ok);
    // Only the number's own decimal text makes the candidate name.
    if (!ok || n < 1 || QString::number(n) != digits) continue;
    FTaken.push_back(n);
  }
  // Taken searches by halving, so the numbers must stay sorted; Next keeps them so when it
  // inserts.
  std::sort(FTaken.begin(), FTaken.end());
}

bool TFrameNames::Taken(qlonglong N, int PageCount) const {
  // A number beyond the page's object count is not in the way: the count bounds the search.
  return N <= PageCount && std::binary_search(FTaken.begin(), FTaken.end(), N);
}

// With FLowest at 1, a page of three objects holding 1, 2 and 4 gives 3, and one holding 1, 2 and
// 3 gives 4. The search needs to look no further than PageCount + 1, because that many numbers
// cannot all be held by PageCount objects.
QString TFrameNames::Next(int PageCount) {
  // Names only get taken and the count only grows, so the smallest free number never goes down.
  while (Taken(FLowest, PageCount))
    ++FLowest;
  // The number handed out is noted at once but blocks a later call only when PageCount has reached
  // it, so a caller making several names must raise the count with each one.
  FTaken.insert(std::upper_bound(FTaken.begin(), FTaken.end(), FLowest), FLowest);
  return FBase + QString::number(FLowest);
}

void TdCustomFrame::MakeDefaultName() {
  // A record being read brings its own name.
  if (TOnlyNameReadScope::Active()) return;
  // When this runs from the constructor, ClassName cannot yet give the name of a derived class,
  // because that part of the object does not exist.
  TFrameNames names(FOwner, ClassName());
  Name = names.Next(FOwner ? FOwner->Count() : 0);
  // Joining leaves room to grow that a name never uses; every frame keeps its name.
  Name.squeeze();
}

TdCustomFrame::~TdCustomFrame() {
  TDocumentServices* report = GetDocument();
  TPqStore* store = report ? report->Store.get() : nullptr;
  // A deletion is recorded from here: undo gets the whole record under a "Create." script that
  // names the class, redo gets a bare "Delete". This must come before the sub-parts are freed,
  // since the record is written from them. Nothing is recorded while the store is stopped or a
  // document is loading or saving.
  if (store && !store->StopStore && !store->IsLoadSave && UndoRedoEnabled()) {
    auto entry = std::make_unique<TPqStoreMgr>();
    FillBlock(*entry, QStringLiteral("Create.") + ClassName(), 0, true, true);
    FillBlock(*entry, QStringLiteral("Delete"), 0, false, false);
    store->Store(entry.release());
  }
  FDestroying = true;
  // Freeing the sub-parts must record nothing.
  TEditScope quiet(store, TEditMode::Quiet);
  // The parts are freed by hand because quiet ends with this body; left to the member destructors,
  // they would go after recording had been allowed again.
  Shadow.reset();
  Gradient.reset();
  Barcode.reset();
  Art.reset();
  Image.reset();
}

// ---- record ----------------------------------------------------------------------------------------

TFrameRecordBlock TdCustomFrame::MakeRecordBlock(TBlockForm Form) const {
  // Fills the fixed part of a record in one of two forms. The block starts zeroed, so the form
  // other than Frame leaves the database, zip and serial fields at 0 and stores its edges as
  // position plus size.
  TDocumentServices* report = GetDocument();
  const bool frame = Form == TBlockForm::Frame;
  TFrameRecordBlock b{};
  const bool regUser = frame && report && report->IsRegUser;
  // While a region is being registered, frames are stored relative to the registration point: Left
  // 130 with RegPoint.X 100 is written as 30.
  b.Left = regUser ? Left - report->RegPoint.X : Left;
  b.Top = regUser ? Top - report->RegPoint.Y : Top;
  // A polygon's edges as reading sets them, so that a record read back writes the same bytes.
  b.Right = frame ? Right : Left + Width;
  b.Bottom = frame ? Bottom : Top + Height;
  b.Width = Width;
  b.Height = Height;
  const TFrameRare& rare = Rare();
  b.ShapeCursor = rare.ShapeCursor;
  b.ClipText = ClipText;
  b.Shape = Shape;
  b.Restrictions = Restrictions;
  b.InsertStyle = InsertStyle;
  b.Color = Color;
  b.ParentColor = ParentColor;
  b.Options = Options;
  b.AlHorzPos = static_cast<uint8_t>(AlHorzPos);
  b.AlVertPos = static_cast<uint8_t>(AlVertPos);
  b.Angle = Angle;
  b.WordWrap = WordWrap;
  if (frame) {
    b.SelColor = rare.SelColor;
    b.LinkDB = LinkDB;
    b.DBCol = DBCol;
    b.DBRow = DBRow;
    b.IsZipBar = IsZipBar;
    b.IsBarcode = IsBarcode;
    b.IsZipcode = IsZipcode;
    b.ZipColor = -1;
    b.ZipPanelColor = ZipPanelColor;
    b.IsSerialNum = IsSerialNum;
    b.IsSerialBarcode = IsSerialBarcode;
    b.SerialNum = SerialNum;
    b.SerialSNum = SerialSNum;
    b.SerialENum = SerialENum;
    b.SerialGab = SerialGab;
    b.SerialNumEqal = SerialNumEqal;
    b.SerialStartLabel = SerialStartLabel;
  }
  b.IndexLeft = IndexLeft;
  b.IndexTop = IndexTop;
  b.ReadOnly = rare.ReadOnly;
  b.Visible = Visible;
  b.Transparent = Transparent;
  b.MaxLength = rare.MaxLength;
  b.SaveDataInfo = report ? report->SaveDataInfo : false;
  return b;
}

// Takes over the fixed part read from a stream, treating each value as possibly damaged: sizes and
// places are bounded, enums outside their range fall back to a default, and flags count as set for
// any non-zero byte.
void TdCustomFrame::TakeRecordBlock(const TFrameRecordBlock& b, TBlockForm Form) {
  const bool frame = Form == TBlockForm::Frame;
  Left = b.Left;
  Top = b.Top;
  Width = b.Width;
  Height = b.Height;
  // Bounded before Left + Width and Top + Height are summed below, as those sums could overflow on
  // stored extremes. The second call further down bounds the edges and the reference position,
  // which are set after this one.
  BoundStoredGeometry();
  Right = frame ? b.Right : Left + Width;
  Bottom = frame ? b.Bottom : Top + Height;
  KeepRare(&TFrameRare::ShapeCursor, b.ShapeCursor != 0);
  ClipText = b.ClipText != 0;
  // The two forms treat an unknown InsertStyle differently: a frame falls back to isInsert, the
  // other form to isDraw.
  if (frame) {
    Shape = EnumOr(b.Shape, bsNoShape, bsDiamond, bsNoShape);
    InsertStyle = EnumOr(b.InsertStyle, isInsert, isDraw, isInsert);
  } else {
    Shape = b.Shape <= bsDiamond ? static_cast<TBlockShape>(b.Shape) : bsNoShape;
    InsertStyle = b.InsertStyle == isInsert ? isInsert : isDraw;
  }
  Restrictions = b.Restrictions;
  Color = b.Color;
  ParentColor = b.ParentColor != 0;
  Options = b.Options;
  AlHorzPos = EnumOr(b.AlHorzPos, tpqLeftJustify, tpqSame, tpqLeftJustify);
  AlVertPos = EnumOr(b.AlVertPos, tlTop, tlBottom, tlTop);
  Angle = BoundAngle(b.Angle);
  WordWrap = b.WordWrap != 0;
  if (frame) {
    KeepRare(&TFrameRare::SelColor, TColor(b.SelColor));
    LinkDB = b.LinkDB != 0;
    DBCol = b.DBCol;
    DBRow = b.DBRow;
    IsZipBar = b.IsZipBar != 0;
    IsBarcode = b.IsBarcode != 0;
    IsZipcode = b.IsZipcode != 0;
    ZipColor = b.ZipColor;
    ZipPanelColor = b.ZipPanelColor;
    IsSerialNum = b.IsSerialNum != 0;
    IsSerialBarcode = b.IsSerialBarcode != 0;
    SerialNum = b.SerialNum;
    SerialSNum = b.SerialSNum;
    SerialENum = b.SerialENum;
    SerialGab = b.SerialGab;
    SerialNumEqal = b.SerialNumEqal != 0;
    SerialStartLabel = b.SerialStartLabel;
  }
  IndexLeft = b.IndexLeft;
  IndexTop = b.IndexTop;
  KeepRare(&TFrameRare::ReadOnly, b.ReadOnly != 0);
  Visible = b.Visible != 0;
  Transparent = b.Transparent != 0;
  KeepRare(&TFrameRare::MaxLength, int32_t(b.MaxLength));
  BoundStoredGeometry();
  if (!frame) return;
  // A frame without a positive size could not be seen or grasped, so it gets 5 units; the edges
  // are mended in the same way below.
  if (Width <= 0) Width = 5;
  if (Height <= 0) Height = 5;
  // An undo or redo block was written by this program from the frame as it stood: it comes back
  // as it was, edges and place in its label included, or an undone deletion would not give back
  // the object it took away.
  TDocumentServices* report = GetDocument();
  if (report && report->SaveDataInfo) return;
  if (Right <= Left) Right = Left + 5;
  if (Bottom <= Top) Bottom = Top + 5;
  // A reference position of exactly (0,0) counts as not set and takes the frame's own position.
  if (IndexLeft == 0 && IndexTop == 0) {
    IndexLeft = Left;
    IndexTop = Top;
  }
}

// Writes the fixed block and then the fields of varying length. Nothing in the stream labels them,
// so a field added or moved here needs the same change in LoadFromStream.
void TdCustomFrame::WriteWholeRecord(TPqWriterStream& Writer) {
  Writer.WriteRecord(MakeRecordBlock(TBlockForm::Frame));

  Writer.WriteString(GetSerialHeader());
  Writer.WriteString(GetSerialTail());
  Writer.WriteInteger(Rare().Tag);
  Writer.WriteBrush(*Brush);
  Writer.WriteBrush(Rare().SelBrush);
  Writer.WriteInteger(Reserve);
  Writer.WriteString(InnerText);
  Writer.WriteString(Text);
  Writer.WriteFont(*Font);
  Writer.WriteBoolean(LayText);
  Writer.WriteBoolean(Upturn);
  Writer.WriteString(OnlyName);
  Writer.WriteString(IndexName);
  Writer.WriteString(Name);
  WriteDControlID(Writer);
  WriteRecordTail(Writer);
}

void TdCustomFrame::WriteRecordTail(TPqWriterStream& Writer) {
  WritePictureGroup(Writer);
  Frame->WriteData(Writer);
  // A part that was never made is written as a plain false flag. Going through the arrow operator
  // instead would create it just to say that it is off.
  if (Shadow.Made())
    Shadow->WriteFlagged(Writer);
  else
    Writer.WriteBoolean(false);
  if (Gradient.Made())
    Gradient->WriteFlagged(Writer);
  else
    Writer.WriteBoolean(false);
  // Made is asked first, so a frame without a barcode does not get one merely from being saved;
  // art below is handled alike.
  const bool barcode = Barcode.Made() && Barcode->GetVisible();
  Writer.WriteBoolean(barcode);
  if (barcode) Barcode->WriteData(Writer);
  const bool art = Art.Made() && Art->GetVisible();
  Writer.WriteBoolean(art);
  if (art) Art->WriteData(Writer);
  WriteBlockHandles(Writer);
  TextCells->WriteData(Writer);
}

void TdCustomFrame::WritePictureGroup(TPqWriterStream& Writer) {
  const bool hasPicture = Image.Made() && !Image->Picture.Empty();
  Writer.WriteBoolean(hasPicture);
  if (hasPicture) Writer.WriteImage(*Image);
}

// No picture in the stream clears a present one, so undoing the arrival of a picture removes it;
// an image that was never made stays unmade.
void TdCustomFrame::ReadPictureGroup(TPqReaderStream& Reader) {
  if (Reader.ReadBoolean())
    Reader.ReadImage(*Image);
  else if (Image.Made())
    Image->Picture.Clear();
}

void TdCustomFrame::WriteSizeGroup(TPqWriterStream& Writer) {
  Writer.WriteInteger(Width);
  Writer.WriteInteger(Height);
  Writer.WriteFloat(Angle);
}

void TdCustomFrame::ReadSizeGroup(TPqReaderStream& Reader) {
  Width = ClampSize(Reader.ReadInteger());
  Height = ClampSize(Reader.ReadInteger());
  SetAngle(BoundAngle(Reader.ReadFloat()));
}

// Writes the group of fields that a change number stands for, which keeps small undo steps small:
// 71 writes just the line settings, 154 one flag. A number without a branch, 0 among them, writes
// the whole record. Each branch has its partner in RestoreData with the same range and order. A
// frame that stands on no page writes nothing.
void TdCustomFrame::SaveToStream(TPqWriterStream& Writer, int Number) {
  if (!Page()) return;
  if (Number >= 2 && Number <= 49) {
    Art->WriteData(Writer);
  } else if (Number >= 50 && Number <= 59) {
    Barcode->WriteData(Writer);
    // Whether the box shows as a barcode goes with the barcode: a step that hides or shows one
    // takes the flag back with it.
    Writer.WriteBoolean(IsBarcode);
  } else if (Number >= 60 && Number <= 62) {
    Writer.WriteBrush(*Brush);
  } else if (Number >= 70 && Number <= 73) {
    Frame->WriteData(Writer);
  } else if (Number >= 80 && Number <= 89) {
    Gradient->WriteData(Writer);
  } else if (Number == 94 || Number == 95) {
    Shadow->WriteData(Writer);
  } else if (TTextCells::IsTextGroup(Number)) {
    TextCells->WriteGroup(Writer, Number);
    // Group 100 can change the size of the box along with the text, so the size travels behind the
    // cells and is read back from there.
    if (Number == 100) {
      Writer.WriteInteger(Width);
      Writer.WriteInteger(Height);
    }
  } else if (Number == 151 || Number == 152) {
    Writer.WriteBoolean(Upturn);
    Writer.WriteInteger(AlHorzPos);
    Writer.WriteInteger(AlVertPos);
    // A rich text's place lies in its paragraphs too: the place goes back with the text.
    const TTextCell* cell = TextCells->Count() > 0 ? TextCells->Items(0) : nullptr;
    const bool rich = cell && IsRtfText(cell->GetText());
    Writer.WriteBoolean(rich);
    if (rich) Writer.WriteStringW(cell->GetText());
  } else if (Number == 153) {
    Writer.WriteFloat(Angle);
  } else if (Number == 154) {
    Writer.WriteBoolean(ClipText);
  } else if (Number == 157 || (Number >= 190 && Number <= 199)) {
    Writer.WriteFont(*Font);
    // A box that does not wrap grows and shrinks with its font: the size goes with the font, or
    // undoing a font change would leave the box at the width the new font gave it.
    Writer.WriteInteger(Width);
    Writer.WriteInteger(Height);
  } else if (Number == 161) {
    Writer.WriteBoolean(LayText);
  } else if (Number == 164) {
    Writer.WriteBoolean(Transparent);
  } else if (Number == 201) {
    Writer.WriteInteger(Left);
    Writer.WriteInteger(Top);
  } else if (Number == 202) {
    WriteSizeGroup(Writer);
  } else if (Number == 205) {
    // Just the low five restriction bits belong to this group: 0x3F is written as 0x1F. Reading
    // applies the same mask.
    Writer.WriteInteger(Restrictions & 0x1F);
  } else if (Number == 210) {
    WritePictureGroup(Writer);
  } else {
    WriteWholeRecord(Writer);
  }
}

// Places and sizes from a file are brought within the design area before anything computes with
// them: a frame at 2e9 overflows every sum of its edges.
void TdCustomFrame::BoundStoredGeometry() {
  Left = ClampCoord(int64_t(Left));
  Right = ClampCoord(int64_t(Right));
  Top = ClampCoord(int64_t(Top));
  Bottom = ClampCoord(int64_t(Bottom));
  Width = ClampSize(Width);
  Height = ClampSize(Height);
  IndexLeft = ClampCoord(int64_t(IndexLeft));
  IndexTop = ClampCoord(int64_t(IndexTop));
}

// Reads a whole record in the order WriteWholeRecord wrote it; the number plays no part. Names and
// texts are read with a length limit, so a damaged length does not pull in an arbitrary amount.
void TdCustomFrame::LoadFromStream(TPqReaderStream& Reader, int /*Number*/) {
  TakeRecordBlock(Reader.ReadRecord<TFrameRecordBlock>(), TBlockForm::Frame);

  SetSerialHeader(Reader.ReadStringW(MaxNameChars));
  SetSerialTail(Reader.ReadStringW(MaxNameChars));
  KeepRare(&TFrameRare::Tag, int32_t(Reader.ReadInteger()));
  Reader.ReadBrush(*Brush);
  ReadSelBrush(Reader);
  Reserve = EnumOr(Reader.ReadInteger(), srNone, srFitText, srNone);
  InnerText = Reader.ReadStringW(MaxLabelTextChars);
  Text = Reader.ReadStringW(MaxLabelTextChars);
  Reader.ReadFont(Font);
  LayText = Reader.ReadBoolean();
  Upturn = Reader.ReadBoolean();
  OnlyName = Reader.ReadStringW(MaxNameChars);
  IndexName = Reader.ReadStringW(MaxNameChars);
  Name = Reader.ReadStringW(MaxNameChars);
  ReadDControlID(Reader);
  if (Reader.ReadBoolean()) {
    // The counter is compared before and after the read, so a picture dropped during it can be
    // noted under this frame's name. That is why Name must have been read by now.
    const int dropped = TLostPictures::Dropped();
    Reader.ReadImage(*Image);
    if (TLostPictures::Dropped() != dropped) TLostPictures::Note(Name);
    Image->Transparent = Transparent;
    if (SerialSNum == 0 && SerialENum != 0) {
      // The label background picture travels in a frame of its own.
      TMainFormLink& main = FormLinkOf(GetDocument());
      main.imgLabel().Picture.Assign(Image->Picture);
      main.BackgroundPictureShown(true);
    }
  } else if (Image.Made()) {
    Image->Picture.Clear();
  }
  Frame->ReadData(Reader);
  ReadOptionalParts(Reader);
  ReadBlockHandles(Reader);
  TextCells->ReadData(Reader);
  // Comes last because the grips depend on the angle and size read above.
  UpdateBlockHandles();
}

// Fills the undo or redo side of an entry. With data the block carries the frame's fields for
// Number; without it the script alone tells what to do, and the stream is emptied so that nothing
// from before remains. Whether recording is allowed at all is for the callers to check.
void TdCustomFrame::FillBlock(TPqStoreMgr& Entry, const QString& Script, int Number, bool IsUndo,
                              bool WithData) {
  TPqStoreItem* block = Entry.Block(IsUndo);
  if (!block) return;
  if (WithData) {
    WriteStoreBlock(Entry, IsUndo, Script, Number, FrameDepict);
    return;
  }
  if (TObjectPage* page = Page()) {
    Entry.PageName = page->GetName();
    Entry.PageIndex = page->GetIndex();
  }
  Entry.CompClass = GetName();
  block->Script = Script;
  block->Number = Number;
  block->Depict = FrameDepict;
  block->Stream.Clear();
}

void TdCustomFrame::StoreData(TPqStoreMgr& Entry, const QString& Script, int Number, bool IsUndo,
                              bool WithData) {
  TDocumentServices* report = GetDocument();
  if (!UndoRedoEnabled() || (report && report->Store->StopStore)) return;
  FillBlock(Entry, Script, Number, IsUndo, WithData);
}

// Runs Change as one undo step. The store is given a callback that writes the fields of Number for
// either side, so Number must cover each field that Change touches, or undo will not bring it
// back. Without a document the change is simply made.
void TdCustomFrame::RecordChange(TChange Number, const std::function<void()>& Change) {
  TDocumentServices* report = GetDocument();
  if (!report) {
    Change();
    return;
  }
  report->Store->RecordChange(
      [this, Number](TPqStoreMgr& Entry, bool IsUndo) {
        FillBlock(Entry, UpdateScript, int(Number), IsUndo, true);
      },
      Change);
}

// The copies are found by OnlyName; outside a job there is nobody to tell. DX and DY matter for
// moves.
void TdCustomFrame::PassToLinkedCopies(TChange Change, int DX, int DY) {
  if (TJobLink* job = JobOf(GetDocument())) job->MoveAllVisibleFrame(OnlyName, Change, DX, DY);
}

// Puts the fields of one undo or redo block back. The page's selection is cleared even for scripts
// handled elsewhere, and set to this frame only for a plain update.
void TdCustomFrame::RestoreData(const QString& Script, int Number, TMemoryStream& Stream) {
  TObjectPage* page = Page();
  if (page) page->SelObj = nullptr;
  if (Script != UpdateScript) return;
  if (page) page->SelObj = this;
  std::unique_ptr<TMemoryStream> plain = ExpandStoreStream(Stream);
  TPqReaderStream reader(*plain);
  int dx = 0, dy = 0;
  bool whole = false;
  {
    // With SaveDataInfo on, TakeRecordBlock returns before its repairs, so a whole record comes
    // back exactly as it was recorded. The guard ends before the linked copies are told.
    TSaveDataInfoGuard guard(GetDocument());
    if (Number >= 2 && Number <= 49) {
      Art->ReadData(reader);
    } else if (Number >= 50 && Number <= 59) {
      Barcode->ReadData(reader);
      IsBarcode = reader.ReadBoolean();
    } else if (Number >= 60 && Number <= 62) {
      reader.ReadBrush(*Brush);
    } else if (Number >= 70 && Number <= 73) {
      Frame->ReadData(reader);
    } else if (Number >= 80 && Number <= 89) {
      Gradient->ReadData(reader);
    } else if (Number == 94 || Number == 95) {
      Shadow->ReadData(reader);
    } else if (TTextCells::IsTextGroup(Number)) {
      TextCells->RestoreGroup(reader, Number);
      if (Number == 100) {
        Width = ClampSize(reader.ReadInteger());
        Height = ClampSize(reader.ReadInteger());
      }
    } else if (Number == 151 || Number == 152) {
      Upturn = reader.ReadBoolean();
      AlHorzPos = EnumOr(reader.ReadInteger(), tpqLeftJustify, tpqSame, tpqLeftJustify);
      AlVertPos = EnumOr(reader.ReadInteger(), tlTop, tlBottom, tlTop);
      if (reader.ReadBoolean()) {
        const QString text = reader.ReadStringW();
        if (TextCells->Count() > 0) TextCells->Items(0)->SetText(text);
      }
    } else if (Number == 153) {
      SetAngle(BoundAngle(reader.ReadFloat()));
    } else if (Number == 154) {
      ClipText = reader.ReadBoolean();
    } else if (Number == 157 || (Number >= 190 && Number <= 199)) {
      reader.ReadFont(Font);
      Width = ClampSize(reader.ReadInteger());
      Height = ClampSize(reader.ReadInteger());
      FontChanged();
    } else if (Number == 161) {
      LayText = reader.ReadBoolean();
    } else if (Number == 164) {
      Transparent = reader.ReadBoolean();
    } else if (Number == 201) {
      const int oldLeft = Left, oldTop = Top;
      // The reference position stays: the move that recorded the step left it where it was, and
      // the copies go by their own.
      Left = ClampCoord(int64_t(reader.ReadInteger()));
      Top = ClampCoord(int64_t(reader.ReadInteger()));
      // The shift actually made is what the copies need: going back from Left 120 to 100 passes on
      // -20. In all other groups both shifts stay 0.
      dx = Left - oldLeft;
      dy = Top - oldTop;
    } else if (Number == 202) {
      ReadSizeGroup(reader);
    } else if (Number == 205) {
      Restrictions = static_cast<TfrxRestrictions>(reader.ReadInteger() & 0x1F);
    } else if (Number == 210) {
      ReadPictureGroup(reader);
    } else {
      LoadFromStream(reader, Number);
      whole = true;
    }
    // A whole record is complete in itself; the tail belongs to the partial groups and must be
    // read while the guard is still active.
    if (!whole) RestoreGroupTail(reader, Number);
  }
  PassToLinkedCopies(TChange(Number), dx, dy);
}

// Copies look, place, data links and texts as one undo step. The name, index name, restrictions,
// shape and picture stay this frame's own, and of the text cells just the line gap is taken.
// Assigning a frame to itself copies nothing but still repaints.
void TdCustomFrame::Assign(const TPersistent* Source) {
  auto* src = dynamic_cast<const TdCustomFrame*>(Source);
  // Taken before the change, so the repaint at the end covers the old place as well as the new
  // one.
  const TRect before = GetZoomedRect();
  if (src && src != this) {
    RecordChange(TChange::Whole, [this, src] {
      Color = src->Color;
      KeepRare(&TFrameRare::SelColor, src->Rare().SelColor);
      ParentColor = src->ParentColor;
      Options = src->Options;
      AlHorzPos = src->AlHorzPos;
      AlVertPos = src->AlVertPos;
      Angle = src->Angle;
      WordWrap = src->WordWrap;
      Left = src->Left;
      Top = src->Top;
      Width = src->Width;
      Height = src->Height;
      IndexLeft = src->IndexLeft;
      IndexTop = src->IndexTop;
      LinkDB = src->LinkDB;
      DBCol = src->DBCol;
      IsZipcode = src->IsZipcode;
      IsZipBar = src->IsZipBar;
      IsBarcode = src->IsBarcode;
      ZipColor = src->ZipColor;
      ZipPanelColor = src->ZipPanelColor;
      LayText = src->LayText;
      FitText = src->FitText;
      // The edges are derived again from the position and size just copied, to keep the two
      // descriptions of the box in step.
      Right = Left + Width;
      Bottom = Top + Height;
      Art->Assign(src->Art.get());
      Frame->Assign(src->Frame.get());
      Barcode->Assign(src->Barcode.get());
      Shadow->Assign(src->Shadow.get());
      Gradient->Assign(src->Gradient.get());
      *Brush = *src->Brush;
      // If neither frame has a rare block, both show the defaults and none needs to be made.
      if (FRare || src->FRare) EditRare().SelBrush = src->Rare().SelBrush;
      Font = src->Font;
      TextCells->SetALineGab(src->TextCells->GetALineGab());
      KeepRare(&TFrameRare::ReadOnly, src->Rare().ReadOnly);
      Visible = src->Visible;
      Transparent = src->Transparent;
      KeepRare(&TFrameRare::MaxLength, src->Rare().MaxLength);
      InnerText = src->InnerText;
      Text = src->Text;
      OnlyName = src->OnlyName;
      // Angle was set as a plain field above, so the grips' cursors still have to follow it.
      AngleApplied();
    });
  } else if (!src) {
    TPqControl::Assign(Source);
  }
  if (TDocumentServices* report = GetDocument())
    report->InvalidateRect(UnionOf({before, GetZoomedRect()}), true);
}

// Renames as an undo step whose script carries the name and whose stream stays empty: the undo
// side holds the old name, the redo side the new one. "TPqPage" is refused. Whether another object
// already has the name is not checked here.
void TdCustomFrame::SetName(const QString& Value) {
  if (Value == Name || Value == QLatin1String("TPqPage")) return;
  TDocumentServices* report = GetDocument();
  if (!report) {
    Name = Value;
    return;
  }
  const QString oldName = Name;
  report->Store->RecordChange(
      [this, oldName, Value](TPqStoreMgr& Entry, bool IsUndo) {
        FillBlock(Entry, QStringLiteral("Update.Rename=") + (IsUndo ? oldName : Value), 0, IsUndo, false);
      },
      [this, Value] { Name = Value; });
}

// Unlike SetName, this leaves no undo step.
void TdCustomFrame::SetIndexName(const QString& Value) {
  if (Value != IndexName && Value != QLatin1String("TPqPage")) IndexName = Value;
}

// The page the frame now stands on comes first; the owner given at construction serves until a
// page has been set.
TObjectPage* TdCustomFrame::Page() const {
  return Diagram ? Diagram : FOwner;
}

int TdCustomFrame::GetViewScale() const {
  TDocumentServices* report = GetDocument();
  return report ? report->GetViewScale() : 100;
}

// ---- geometry ------------------------------------------------------------------------------------

void TdCustomFrame::SetBoundsRect(const TRect& Value) {
  const TRect r = RectFromCoords(Value.Left, Value.Top, Value.Right, Value.Bottom);
  if (r == GetBoundsRect()) return;
  Left = r.Left;
  Top = r.Top;
  Width = r.Right - r.Left;
  Height = r.Bottom - r.Top;
}

void TdCustomFrame::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  SetBoundsRect(TRect(ALeft, ATop, ALeft + AWidth, ATop + AHeight));
}

// Cells are kept in percent of the frame, so they follow its size: a cell of (0,0,50,100) placed
// in (10,10,210,110) covers (10,10,110,110).
TRect TdCustomFrame::CellRectAt(const TRect& CellRect, const TRect& Place) const {
  TBlockDrawer d;
  d.SetOriginalRect(TRect(0, 0, 100, 100));
  d.SetCurRect(Place);
  return RectFromPoints(d.PP(CellRect.Left, CellRect.Top), d.PP(CellRect.Right, CellRect.Bottom));
}

TRect TdCustomFrame::GetZoomedRect() {
  return ZoomedRect(GetViewScale());
}

// The edges are zoomed, not the width, so frames that share an edge in the design still meet at
// any zoom. Left 10 and Width 20 at 150 percent give 15 and 45.
TRect TdCustomFrame::ZoomedRect(int Zoom) const {
  return TRect(ZoomByPercent(Left, Zoom), ZoomByPercent(Top, Zoom), ZoomByPercent(Left + Width, Zoom),
               ZoomByPercent(Top + Height, Zoom));
}

TRect TdCustomFrame::GetZoomedTextRect() {
  TRect r = GetZoomedRect();
  return TRect(r.Left + 2, r.Top + 2, r.Right - 1, r.Bottom - 1);
}

TPoint TdCustomFrame::Rot(const TPoint& P, const TRect& R) const {
  // In double: a damaged frame may stand at the end of the int range.
  const double cx = (double(R.Left) + R.Right) / 2.0, cy = (double(R.Top) + R.Bottom) / 2.0;
  // An upright frame returns the point untouched, without any rounding. Otherwise a positive angle
  // turns clockwise on the screen, where Y grows downward: in a square of 0 to 100, the point
  // (100,50) goes to (50,100) at 90 degrees.
  if (Angle == 0) return P;
  const double a = Angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double x = P.X - cx, y = P.Y - cy;
  return TPoint(Round(cx + x * c - y * s), Round(cy + x * s + y * c));
}

// The upright box around the turned frame, in design units. A frame of (0,0,100,20) at 90 degrees
// turns about (50,10) and gives (40,-40,60,60).
TRect TdCustomFrame::SurroundRect() {
  const TRect b = GetBoundsRect();
  return BoundsOfPoints({Rot(TPoint(b.Left, b.Top), b), Rot(TPoint(b.Right, b.Top), b),
                         Rot(TPoint(b.Right, b.Bottom), b), Rot(TPoint(b.Left, b.Bottom), b)});
}

TPoint TdCustomFrame::ShadowOffsetCanvas() const {
  // Half the line width is added because the border is drawn centred on the edge and its outer
  // half would otherwise hide part of the shadow. Below, two mapped points are subtracted so that
  // the surface's origin drops out.
  const int half = Round(Frame->GetWidth() / 2.0);
  TPoint off(half + Shadow->GetHOffset(), half + Shadow->GetVerOffset());
  if (TDocumentServices* report = GetDocument()) {
    const TPoint a = report->ClientToCanvas(off), o = report->ClientToCanvas(TPoint(0, 0));
    off = TPoint(a.X - o.X, a.Y - o.Y);
  }
  return off;
}

// The same offset as above, but mapped by the context being drawn for rather than by the
// document's window. Without a document it stays in design units.
TPoint TdCustomFrame::ShadowOffsetCanvas(const TRenderContext& Context) const {
  const int half = Round(Frame->GetWidth() / 2.0);
  TPoint off(half + Shadow->GetHOffset(), half + Shadow->GetVerOffset());
  if (GetDocument()) {
    const TPoint a = Context.ToCanvas(off), o = Context.ToCanvas(TPoint(0, 0));
    off = TPoint(a.X - o.X, a.Y - o.Y);
  }
  return off;
}

// Works from DisplayRect and not from the argument. A visible shadow extends the box to the right
// and bottom before it is turned, and the margin of 4 is added before zooming, so at 200 percent
// it is 8 pixels. The sums are clamped because a frame may stand at the edge of the int range.
TRect TdCustomFrame::RotateRect(const TRect& /*R*/) {
  TRect r = DisplayRect();
  if (Shadow.Made() && Shadow->GetVisible()) {
    const TPoint off = ShadowOffsetCanvas();
    r.Right = AddClamped(r.Right, off.X);
    r.Bottom = AddClamped(r.Bottom, off.Y);
  }
  TRect s = BoundsOfPoints({Rot(TPoint(r.Left, r.Top), r), Rot(TPoint(r.Right, r.Top), r),
                            Rot(TPoint(r.Right, r.Bottom), r), Rot(TPoint(r.Left, r.Bottom), r)});
  s = TRect(AddClamped(s.Left, -4), AddClamped(s.Top, -4), AddClamped(s.Right, 4), AddClamped(s.Bottom, 4));
  return TPqRectFun::Zoom(s, GetViewScale());
}

// The order runs clockwise from the top left corner, the same as grips 1 to 8, so index 0 is grip
// 1. The points belong to the upright box and take no account of Angle.
std::array<TPoint, 8> TdCustomFrame::DragFramePoints() {
  const TRect v = GetZoomedRect();
  const int w = v.Right - v.Left, h = v.Bottom - v.Top;
  return {TPoint(v.Left, v.Top),          TPoint(v.Left + w / 2, v.Top), TPoint(v.Right, v.Top),
          TPoint(v.Right, v.Top + h / 2), TPoint(v.Right, v.Bottom),     TPoint(v.Left + w / 2, v.Bottom),
          TPoint(v.Left, v.Bottom),       TPoint(v.Left, v.Top + h / 2)};
}

std::vector<TRect> TdCustomFrame::GetRepaintRectArr() {
  const TRect v = GetZoomedRect();
  std::vector<TRect> rects{TRect(v.Left - 5, v.Top - 5, v.Right + 5, v.Bottom + 5)};
  for (const TPoint& p : DragFramePoints())
    rects.push_back(TRect(p.X - 2, p.Y - 2, p.X + 3, p.Y + 3));
  return rects;
}

// Uses the same margin of 5 as GetRepaintRectArr; the two must change together, or a repaint would
// miss part of a frame. Areas that merely touch do not count.
bool TdCustomFrame::RepaintReaches(const TRect& Area) {
  // The handles' areas lie inside the first one: a partial repaint of a full sheet asks this of
  // every frame, and the list of areas cost more than the question.
  const TRect v = GetZoomedRect();
  return v.Left - 5 < Area.Right && Area.Left < v.Right + 5 && v.Top - 5 < Area.Bottom &&
         Area.Top < v.Bottom + 5;
}

void TdCustomFrame::Redraw() {
  // The turned outline is worth working out only for a window to repaint: a document that none
  // shows (one being opened, printed or merged) would throw it away for every object it reads.
  if (TDocumentServices* report = GetDocument(); report && report->Shown())
    report->InvalidateRect(RotateRect(DisplayRect()), true);
}

// ---- hit tests -----------------------------------------------------------------------------------

TBlockDrawer TdCustomFrame::AimDrawer(const TRect& R, double AAngle, TCanvas* Canvas) const {
  TBlockDrawer d;
  d.SetOriginalRect(DesignRect());
  d.SetCanvas(Canvas);
  d.SetCurRect(R);
  d.SetAngle(AAngle);
  d.SetRotationType(rtCurRectCenter);
  return d;
}

std::vector<TPoint> TdCustomFrame::SurroundPtsAt(const TRect& Place) {
  return OutlineAt(Place);
}

// Tests against the turned outline, whereas PtInSubassembly uses the upright zoomed box and, for a
// selected frame, its grips too.
bool TdCustomFrame::PointInControl(const TPoint& P) {
  return TRegion::CreatePolygonRgn(GetSurroundPts(), ALTERNATE).PtInRegion(P.X, P.Y);
}

bool TdCustomFrame::PtInSubassembly(const TPoint& P) {
  const TRect v = GetZoomedRect();
  if (P.X >= v.Left && P.X < v.Right && P.Y >= v.Top && P.Y < v.Bottom) return true;
  return GetSelected() && PointOnGrip(P);
}

// Both ends are included, so a grip reaches 2 pixels each way and covers 5 by 5, the same square
// that GetRepaintRectArr repaints.
bool TdCustomFrame::PointOnGrip(const TPoint& P) {
  for (const TPoint& g : DragFramePoints())
    if (P.X >= g.X - 2 && P.X <= g.X + 2 && P.Y >= g.Y - 2 && P.Y <= g.Y + 2) return true;
  return false;
}

bool TdCustomFrame::RectInSubassembly(const TRect& R) {
  return TPqRectFun::IntersectRect(R, GetZoomedRect());
}

// ---- handles -------------------------------------------------------------------------------------

namespace {

// One standard grip: Data identifies it, 1 to 8 clockwise from the top left for sizing and 0 for
// turning. X and Y are percentages of the grip space.
struct THandleDef {
  int Data, X, Y;
  TCursor Cursor;
  THandleStyle Style;
};
// The order is part of the stored form: WriteBlockHandles writes the grips in it, and
// ReadBlockHandles recognises the standard set by it.
const THandleDef StandardHandles[] = {
    {1, 0, 0, crSizeNWSE, hsSize},   {2, 50, 0, crSizeNS, hsSize},      {3, 100, 0, crSizeNESW, hsSize},
    {4, 100, 50, crSizeWE, hsSize},  {5, 100, 100, crSizeNWSE, hsSize}, {6, 50, 100, crSizeNS, hsSize},
    {7, 0, 100, crSizeNESW, hsSize}, {8, 0, 50, crSizeWE, hsSize},      {0, 90, 50, crHandPoint, hsRotate},
};
constexpr int StandardHandleCount = sizeof(StandardHandles) / sizeof(StandardHandles[0]);

// The sizing grips' cursors follow the frame's turn in steps of 45 degrees.
TCursor TurnedCursor(int Data, double Angle) {
  static const TCursor Table[8] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                   crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
  // Adding 22.5 centres each step on a multiple of 45 degrees, so 22 degrees still gives step 0
  // and 23 gives step 1. Grip 2 at 90 degrees gives k = 2 and index 3, the left-right cursor. The
  // double remainder keeps the index positive for a negative sum.
  const int k = static_cast<int>(std::trunc((BoundAngle(Angle) + 22.5) / 45));
  return Table[(((Data - 1 + k) % 8) + 8) % 8];
}

} // namespace

// Grips are looked up by Data and added only if absent, so calling this again moves them instead
// of doubling them.
void TdCustomFrame::PlaceStandardHandles(TStretchHandles& Part, double CursorAngle) const {
  const TRect space = GripSpace();
  for (const THandleDef& d : StandardHandles) {
    TStretchHandle* h = Part.FindByData(d.Data);
    if (!h) h = Part.Add();
    h->SetOrX(space.Left + d.X * space.Width() / 100.0);
    h->SetOrY(space.Top + d.Y * space.Height() / 100.0);
    h->Cursor = d.Data >= 1 && d.Data <= 8 ? TurnedCursor(d.Data, CursorAngle) : d.Cursor;
    h->Data = d.Data;
    h->SetStyle(d.Style);
  }
  // A set read from a file may hold further grips with the same numbers; they need the turned
  // cursor too.
  for (int i = 0; i < Part.Count(); ++i) {
    TStretchHandle* h = Part.Items(i);
    if (h->Data >= 1 && h->Data <= 8) h->Cursor = TurnedCursor(h->Data, CursorAngle);
  }
}

void TdCustomFrame::UpdateBlockHandles() {
  // Peek does not make the grips. A frame that was never grasped keeps none, and WriteBlockHandles
  // works out the standard set when it is saved.
  if (TStretchHandles* made = Handles.Peek()) PlaceStandardHandles(*made, Angle);
  AngleApplied();
}

void TdCustomFrame::AngleApplied() {
  TPqControl::AngleApplied();
  // The angle is noted even when no grips exist, because WriteBlockHandles needs it to choose
  // their cursors.
  KeepRare(&TFrameRare::HandleAngle, Angle);
  TStretchHandles* made = Handles.Peek();
  if (!made) return;
  for (int i = 0; i < made->Count(); ++i) {
    TStretchHandle* h = made->Items(i);
    if (h->Data >= 1 && h->Data <= 8) h->Cursor = TurnedCursor(h->Data, Angle);
  }
}

void TdCustomFrame::WriteBlockHandles(TPqWriterStream& Writer) {
  if (const TStretchHandles* made = Handles.Peek()) {
    made->WriteData(Writer);
    return;
  }
  // Writes the standard set as if it had been made: the count, then a record for each grip in
  // table order, shown, with the cursor that belongs to the noted angle.
  Writer.WriteInteger(StandardHandleCount);
  const TRect space = GripSpace();
  for (const THandleDef& d : StandardHandles) {
    const TCursor cursor = d.Data >= 1 && d.Data <= 8 ? TurnedCursor(d.Data, Rare().HandleAngle) : d.Cursor;
    TStretchHandles::WriteHandleRecord(Writer, this, space.Left + d.X * space.Width() / 100.0,
                                       space.Top + d.Y * space.Height() / 100.0, cursor, d.Data, d.Style,
                                       true);
  }
}

void TdCustomFrame::ReadBlockHandles(TPqReaderStream& Reader) {
  if (!Handles.Made()) {
    // The standard set in its own order, every grip shown: placing the standard handles makes
    // every other value of it what it was, so none is kept.
    const int64_t at = Reader.Stream().GetPosition();
    // The bytes are compared only if the count matches and the stream still holds that many
    // records. If all match, the stream is left behind the set and no grips are made.
    if (Reader.ReadInteger() == StandardHandleCount &&
        Reader.Stream().Remaining() >= int64_t(StandardHandleCount) * StretchHandleRecordSize) {
      bool standard = true;
      for (const THandleDef& d : StandardHandles) {
        Byte block[StretchHandleRecordSize];
        Reader.ReadBuffer(block, sizeof block);
        // Within a grip record, Data starts at byte 18 and the shown flag is byte 26. This depends
        // on the layout that WriteHandleRecord writes and must change with it.
        if (qFromLittleEndian<int32_t>(block + 18) != d.Data || block[26] == 0) standard = false;
      }
      if (standard) return;
    }
    Reader.Stream().SetPosition(at);
  }
  Handles->ReadData(Reader);
}

// The grip's place on the turned frame in design units, before any zoom. A turning grip that the
// restrictions forbid has no place and gives NullPoint.
TPoint TdCustomFrame::HandleSurfacePoint(const TStretchHandle* Handle) const {
  if (Handle->GetStyle() == hsRotate && HasRestriction(crNoRotation)) return NullPoint;
  const TBlockDrawer Drawer = AimDrawer(GetBoundsRect(), Angle);
  return Drawer.Rot(TPoint(Drawer.PX(Handle->GetOrX()), Drawer.PY(Handle->GetOrY())));
}

double TdCustomFrame::AngleFromHandleDrag(const TStretchHandle* Handle, const TPoint& Delta) const {
  if (HasRestriction(crNoRotation)) return Angle;
  // The centre is worked out from position and size; the new angle is that of the line from it to
  // the dragged grip.
  const TPoint c((2 * Left + Width) / 2, (2 * Top + Height) / 2);
  const TPoint hp = HandleSurfacePoint(Handle);
  const double vx = hp.X + Delta.X - c.X, vy = hp.Y + Delta.Y - c.Y;
  double a;
  if (vx != 0)
    a = std::atan(vy / vx) * 57.295779513082320877;
  else
    a = (vy > 0 ? 1 : vy < 0 ? -1 : 0) * 90.0;
  // The arc tangent covers only the right half, so 180 is added on the left: an offset of
  // (-50,-50) gives 45 + 180 = 225. Results run from -90 to 270.
  if (vx < 0) a += 180;
  while (a > 360)
    a -= 360;
  // Turning snaps to steps of 5 degrees, so 47 becomes 45.
  return Round(a / 5) * 5.0;
}

// Works out the new upright bounds for a dragged sizing grip while the opposite side stays in
// place on the surface. Returns false, leaving Result alone, for a grip that does not size; a
// frame that may not be resized gives its present bounds.
bool TdCustomFrame::BoundsFromHandleDrag(const TStretchHandle* Handle, const TPoint& Delta, TRect& Result) {
  if (HasRestriction(crNoResize)) {
    Result = GetBoundsRect();
    return true;
  }
  auto pointOf = [this](int Data) {
    TStretchHandle* h = Handles->FindByData(Data);
    return h ? HandleSurfacePoint(h) : NullPoint;
  };
  const TRect bounds = GetBoundsRect();
  const double W = Width, H = Height;
  const TPoint hp = HandleSurfacePoint(Handle);
  TPoint M(hp.X + Delta.X, hp.Y + Delta.Y);
  // fixed is the corner that must not move. A side grip also names second, the other end of the
  // opposite side: for the top grip 2 these are 5 and 7, the two lower corners.
  int fixed = 0, second = 0;
  switch (Handle->Data) {
  case 1:
    fixed = 5;
    break;
  case 3:
    fixed = 7;
    break;
  case 5:
    fixed = 1;
    break;
  case 7:
    fixed = 3;
    break;
  case 2:
    fixed = 5;
    second = 7;
    break;
  case 4:
    fixed = 7;
    second = 1;
    break;
  case 6:
    fixed = 3;
    second = 1;
    break;
  case 8:
    fixed = 5;
    second = 3;
    break;
  default:
    return false;
  }
  const TPoint F = pointOf(fixed);
  TBlockDrawer Drawer = AimDrawer(bounds, Angle);
  if (second) {
    const TPoint G = pointOf(second);
    // The points are turned back into the frame's own upright axes, where a side grip moves in one
    // direction only.
    const TPointX m = Drawer.UnrotX(TPointX(M.X, M.Y)), f = Drawer.UnrotX(TPointX(F.X, F.Y)),
                  g = Drawer.UnrotX(TPointX(G.X, G.Y));
    // The comparison tells whether the opposite side lies across or upright. For the top grip with
    // f (100,100), g (0,100) and m (50,-10), the corner becomes (0,-10), so the height changes and
    // the width stays.
    const TPointX corner = std::abs(g.X - f.X) > std::abs(g.Y - f.Y) ? TPointX(g.X, m.Y) : TPointX(m.X, g.Y);
    const TPointX turned = Drawer.RotX(corner);
    M = TPoint(Round(turned.X), Round(turned.Y));
  } else if (TDocumentServices* report = GetDocument(); report && report->ShiftDown && W > 0 && H > 0) {
    const TPointX m = Drawer.UnrotX(TPointX(M.X, M.Y)), f = Drawer.UnrotX(TPointX(F.X, F.Y));
    // With Shift held, a corner drag keeps the proportions of W to H. For grip 5 of a 100 by 50
    // frame, dragging to 300 by 100 gives 200 by 100. The other corners differ only in the sign
    // with which dx or dy grows. W and H are known to be positive here, so the divisions hold.
    double dx = m.X - f.X, dy = m.Y - f.Y;
    switch (Handle->Data) {
    case 1:
    case 5:
      if (H * dx > W * dy)
        dx = W * dy / H;
      else if (H * dx != W * dy)
        dy = H * dx / W;
      break;
    case 3:
      if (H * dx > W * -dy)
        dx = W * -dy / H;
      else if (H * dx != W * -dy)
        dy = -(H * dx / W);
      break;
    case 7:
      if (H * -dx > W * dy)
        dx = -(W * dy / H);
      else if (H * -dx != W * dy)
        dy = H * -dx / W;
      break;
    }
    const TPointX turned = Drawer.RotX(TPointX(f.X + dx, f.Y + dy));
    M = TPoint(Round(turned.X), Round(turned.Y));
  }
  // A frame turns about its own centre, and resizing moves that centre. The new one is midway
  // between the moved and the fixed corner, so both are turned back about it; with the old centre
  // the fixed corner would drift. The 20 unit square only supplies a centre.
  const TPoint mid((M.X + F.X) / 2, (M.Y + F.Y) / 2);
  Drawer.SetCurRect(TRect(mid.X - 10, mid.Y - 10, mid.X + 10, mid.Y + 10));
  Result = RectFromPoints(Drawer.Unrot(M), Drawer.Unrot(F));
  return true;
}

// While the mouse moves, just an outline is painted; the bounds change once, at caMoved. The
// outline is mapped to the canvas, the stored bounds stay in design units.
void TdCustomFrame::MoveDrag(TControlMoveInfo& Info) {
  const TRect moved = MoveRectByDelta(GetBoundsRect(), Info.Delta);
  if (Info.Action == caMoved) {
    SetBoundsRect(moved);
  } else if (Info.Canvas) {
    TDocumentServices* report = GetDocument();
    PaintDragOutline(*Info.Canvas, report ? report->ClientToCanvas(moved) : moved, Angle);
  }
}

void TdCustomFrame::InsertDrag(TControlInsertInfo& Info) {
  TRect r;
  // A mere click, or a frame of fixed size, uses the present width and height.
  if (HasRestriction(crNoResize) || (Info.Action == iaInserted && Info.Clicked)) {
    int w = Width, h = Height;
    // A fixed size still follows the direction of the drag: with width 50, dragging left from X
    // 100 spans from 100 to 50.
    if (HasRestriction(crNoResize)) {
      if (Info.P2.X < Info.P1.X) w = -w;
      if (Info.P2.Y < Info.P1.Y) h = -h;
    }
    r = RectFromCoords(Info.P1.X, Info.P1.Y, Info.P1.X + w, Info.P1.Y + h);
  } else {
    r = TRect(Info.P1.X, Info.P1.Y, Info.P2.X, Info.P2.Y);
  }
  if (Info.Action == iaInserted) {
    SetBoundsRect(r);
  } else if (Info.Canvas) {
    TDocumentServices* report = GetDocument();
    PaintDragOutline(*Info.Canvas, report ? report->ClientToCanvas(r) : r, Angle);
  }
}

// Preview and final step use the same calculation, so the frame lands where the last outline
// stood. While turning, the bounds stay and the outline alone takes the new angle.
void TdCustomFrame::DragHandle(THandleMoveInfo& Info) {
  TStretchHandle* h = Info.AHandle;
  if (!h) return;
  TDocumentServices* report = GetDocument();
  auto toCanvas = [report](const TRect& R) { return report ? report->ClientToCanvas(R) : R; };
  if (h->GetStyle() == hsSize) {
    TRect r;
    if (!BoundsFromHandleDrag(h, Info.Delta, r)) return;
    if (Info.Action == haMoved)
      SetBoundsRect(r);
    else if (Info.Canvas)
      PaintDragOutline(*Info.Canvas, toCanvas(r), Angle);
  } else if (h->GetStyle() == hsRotate) {
    const double a = AngleFromHandleDrag(h, Info.Delta);
    if (Info.Action == haMoved)
      SetAngle(a);
    else if (Info.Canvas)
      PaintDragOutline(*Info.Canvas, toCanvas(GetBoundsRect()), a);
  }
}

// DX and DY come in view pixels and are unzoomed first: 20 pixels at 200 percent move the frame by
// 10 design units. All four edges shift together, so the size stays the same.
void TdCustomFrame::OffsetControl(int DX, int DY, bool DoInvalidate) {
  const int z = GetViewScale();
  const int dx = UnzoomByPercent(DX, z), dy = UnzoomByPercent(DY, z);
  // The old areas must be gathered before the move; joined with the new ones, they let a single
  // repaint erase the frame at its former place.
  const std::vector<TRect> before = GetRepaintRectArr();
  RecordChange(TChange::Whole, [this, dx, dy] {
    Left += dx;
    Top += dy;
    Right += dx;
    Bottom += dy;
  });
  if (DoInvalidate)
    if (TDocumentServices* report = GetDocument()) {
      std::vector<TRect> all = GetRepaintRectArr();
      all.insert(all.end(), before.begin(), before.end());
      report->InvalidateRect(UnionOf(all), true);
    }
}

// Leaves the old page's list before joining the new one, so the frame is not listed on both.
// Either page may be null.
void TdCustomFrame::DiagramChanged(TObjectPage* OldDiagram, TObjectPage* NewDiagram) {
  if (OldDiagram) OldDiagram->RemoveBlock(this);
  if (NewDiagram) NewDiagram->AddBlock(this);
  Diagram = NewDiagram;
}

void TdCustomFrame::BringToFront() {
  if (TObjectPage* page = Page()) page->BringToFront(this);
}

void TdCustomFrame::SendToBack() {
  if (TObjectPage* page = Page()) page->SendToBack(this);
}

void TdCustomFrame::CompoSizing() {
  const QString text = HasTextCells() ? TextCells->Items(0)->GetText() : QString();
  // The box is fitted to the text only when the text neither wraps nor is itself fitted to the
  // box.
  if (WordWrap || Reserve != srNone) return;
  const bool rich = text.contains(QLatin1String("{\\rtf1\\ansi"));
  QStringList lines = text.isEmpty() ? QStringList{SizingPrompt}
                                     : text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A final line break ends the last line and does not start another: "a" with a break after it
  // counts as one line.
  if (text.endsWith(QLatin1Char('\n')) && lines.size() > 1) lines.removeLast();
  // Measured at the design resolution, whatever the window or printer is.
  QImage scratch(1, 1, QImage::Format_RGB32);
  TCanvas measure(&scratch);
  TCanvas* canvas = &measure;
  TDocumentServices* report = GetDocument();
  // While an in-place editor is showing, its font decides, so the box follows what is being typed.
  if (report && report->InplaceMemo && report->InplaceMemo->Showing)
    canvas->Font = report->InplaceMemo->Font;
  else if (report && report->InplaceRTF && report->InplaceRTF->Showing)
    canvas->Font = report->InplaceRTF->Font;
  else
    canvas->Font = *Font;
  BoundFontSize(canvas->Font);
  if (rich) {
    // A rich text takes the size its own fonts give its lines, with the same room at the end of
    // the widest line as a plain text.
    const QSizeF size = RichTextNaturalSize(text);
    SetWidth(static_cast<int>(std::ceil(size.width())) + canvas->TextWidth(QStringLiteral("www")));
    SetHeight(static_cast<int>(std::ceil(size.height())));
    return;
  }
  int w = canvas->TextWidth(QStringLiteral("  "));
  // The widest line sets the width, with room for three more wide letters so that the next
  // characters typed still fit.
  for (const QString& line : lines)
    w = std::max(w, canvas->TextWidth(line + QStringLiteral("www")));
  // Every line counts with the height of the first: three lines at 15 give 45.
  const int h = canvas->TextHeight(lines.value(0)) * static_cast<int>(lines.size());
  SetWidth(w);
  SetHeight(h);
}
