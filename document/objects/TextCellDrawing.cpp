#include "document/objects/TextCellDrawing.h"
#include "document/EditScope.h"

#include "document/DataWindowLink.h"
#include "document/DocumentServices.h"
#include "document/MainFormLink.h"
#include "document/ReadLimits.h"
#include "document/Render.h"
#include "document/objects/Control.h"
#include "document/objects/NamedPictures.h"
#include "document/text/TextPlacement.h"

#include "base/BlockDrawer.h"
#include "base/DiagramUtils.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "platform/Application.h"
#include "platform/Pictures.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A drawer turning by Angle about (CX, CY), as a text cell turns about its object's centre.
TBlockDrawer TurnAbout(double Angle, int CX, int CY) {
  TBlockDrawer d;
  d.SetRotationType(rtRotationCenter);
  d.SetRotationCenter(TPoint(CX, CY));
  d.SetAngle(Angle);
  return d;
}

TCharLayoutHandler& CharLayout() {
  static TCharLayoutHandler handler = LayoutCellChars;
  return handler;
}

// Index of the first object on the page whose name equals the object's: the object's own place.
int OwnIndex(const TPqControl& Object) {
  const TObjectPage* page = Object.Diagram;
  if (!page) return -1;
  const QString name = Object.GetName();
  for (int i = 0; i < page->Count(); ++i)
    if (page->GetObj(i)->GetName() == name) return i;
  return -1;
}

// A data-linked copy repeated on another label: an object before it has the same link name.
bool IsRepeatedCopy(const TPqControl& Object) {
  const int own = OwnIndex(Object);
  for (int i = 0; i < own; ++i)
    if (Object.Diagram->GetObj(i)->OnlyName == Object.OnlyName) return true;
  return false;
}

void CopyFontLook(TFont& Target, const QString& Name, int Size, TFontStyles Style, TColor Color) {
  Target.Name = Name;
  Target.SetSize(Size);
  Target.Style = Style;
  Target.Color = Color;
}

// The look of the master copy of a data-linked object: the object with the same link name on the
// template surface's selected page.
void TakeMasterLook(const TPqControl& Object, TCellLook& Look) {
  const TDocumentServices* report = Object.GetDocument();
  if (const TPqControl* master = report ? report->TemplateCopy(Object.OnlyName, &Object) : nullptr) {
    CopyFontLook(Look.Font, master->Font->Name, master->Font->GetSize(), master->Font->Style,
                 master->Font->Color);
    Look.Color = master->GetColor();
    if (Object.IsFrameKind()) Look.Transparent = master->GetTransparent();
    Look.AlHorzPos = master->AlHorzPos;
    Look.AlVertPos = master->AlVertPos;
  }
}

TCellLook OwnLook(const TPqControl& Object) {
  TCellLook look{*Object.Font, Object.GetColor(), Object.GetTransparent(), Object.AlHorzPos,
                 Object.AlVertPos};
  BoundFontSize(look.Font);
  return look;
}

// Two marks left of the text showing the linked column and row.
void DrawDataMarks(TPqControl& Object, TCanvas& Canvas, const TRect& D, double FontAngle,
                   const TBlockDrawer& dr, int MainDPI) {
  const int dpi = MainDPI;
  const int charScale = Object.TextCells ? Object.TextCells->GetCharScale() : 100;
  auto u = [dpi](int n) { return Round(dpi * n / 96.0); };
  auto markText = [&](int X, const QString& Text, TColor Color) {
    Canvas.Brush.Style = bsClear;
    Canvas.Font = TFont();
    Canvas.Font.PixelsPerInch = Canvas.PixelsPerInch();
    Canvas.Font.Name = QStringLiteral("Tahoma");
    Canvas.Font.SetSize(8);
    Canvas.Font.Color = Color;
    Canvas.Font.Style = 0;
    if (FontAngle != 0) Canvas.Font = CreateAngleFont(Canvas.Font, FontAngle, charScale);
    const TPoint p = dr.Rot(TPoint(X, D.Top));
    Canvas.TextOut(p.X, p.Y, Text);
  };
  // A mark is a box between two distances left of the text, in grey with a coloured fill.
  auto markBox = [&](int Near, int Far, TColor Fill) {
    Canvas.Pen.Width = 1;
    Canvas.Pen.Style = psSolid;
    Canvas.Pen.Color = 0xC0C0C0;
    Canvas.Pen.Mode = pmCopy;
    Canvas.Brush.Style = bsSolid;
    Canvas.Brush.Color = Fill;
    Canvas.Polygon(dr.RotPoly({TPoint(D.Left - u(Near), D.Top), TPoint(D.Left - u(Near), D.Top + u(13)),
                               TPoint(D.Left - u(Far), D.Top + u(13)), TPoint(D.Left - u(Far), D.Top)}));
  };
  {
    TCanvasObjectsSaver saver(Canvas);
    markBox(11, 0, 0x89C8EC);
    markText(D.Left - u(8), ColumnLetters(Object.DBCol), 0x0000FF);
  }
  {
    TCanvasObjectsSaver saver(Canvas);
    markBox(11, 22, 0x68F8B3);
    const QString row = QString::number(Object.DBRow + 1);
    // Numbers of four digits and more do not fit the mark.
    if (row.size() <= 3)
      markText(D.Left - u(row.size() == 1 ? 19 : row.size() == 2 ? 21 : 22), row, 0x008000);
  }
}

// Draws the picture a text names; false when no such file exists or it cannot be shown as a
// picture (a photo replaced by a web page keeps its name): the text is then drawn as text.
bool DrawPictureText(TPqControl& Object, TCanvas& Canvas, const QString& Text, const TRect& D,
                     const QString& Folder) {
  QString path = Text.trimmed();
  TMainFormLink& link = FormLinkOf(Object.GetDocument());
  if (!QFileInfo(path).isFile()) {
    const QString& folder = Folder;
    if (folder.isEmpty()) return false;
    path = JoinPath(folder, Text).trimmed();
    if (!QFileInfo(path).isFile()) return false;
  }
  const std::shared_ptr<const TGraphic> graphic = NamedPicture(path, link);
  if (!graphic) return false;
  const int w = D.Right - D.Left, h = D.Bottom - D.Top;
  if (Object.IsFrameKind() && Object.GetAngle() != 0) {
    const XFORM saved = Canvas.GetWorldTransform();
    const double a = Object.GetAngle() * M_PI / 180;
    XFORM x;
    x.eM11 = float(std::cos(a));
    x.eM12 = float(std::sin(a));
    x.eM21 = float(-std::sin(a));
    x.eM22 = float(std::cos(a));
    x.eDx = float(D.Left + w / 2);
    x.eDy = float(D.Top + h / 2);
    try {
      Canvas.SetWorldTransform(x);
      Canvas.StretchDraw(TRect(-(w / 2), -(h / 2), w / 2, h / 2), *graphic);
    } catch (...) {
      Canvas.SetWorldTransform(saved);
      throw;
    }
    Canvas.SetWorldTransform(saved);
  } else {
    Canvas.StretchDraw(D, *graphic);
  }
  return true;
}

Qt::Alignment HorzAlignment(TPqAlignment A) {
  switch (A) {
  case tpqRightJustify:
    return Qt::AlignRight;
  case tpqCenter:
    return Qt::AlignHCenter;
  default:
    return Qt::AlignLeft;
  }
}

} // namespace

// ---------------------------------------------------------------- small routines

TCellLook DrawnLook(const TPqControl& Object) {
  return DrawnLook(Object, TRenderContext::TSettings::Read());
}

bool LinkedSheet(const TPqControl& Object, const TMergeRecord* Record) {
  if (Record) return Record->HasSheet;
  return DataWindowOf(Object.GetDocument()).HasActiveSheet();
}

bool LinkedCell(const TPqControl& Object, const TMergeRecord* Record, TMergeCell& Cell) {
  if (Record) {
    if (!Record->HasCell) return false;
    Cell = Record->Cell;
    return true;
  }
  return DataWindowOf(Object.GetDocument()).GetCell(Object.DBRow, Object.DBCol, Cell);
}

int LinkedRow(const TPqControl& Object, const TMergeRecord* Record) {
  return Record ? Record->Row : Object.DBRow;
}

namespace {
// The honorific title Object shows when it stands for Row, from the titles the paint is handed.
std::optional<QString> HonorTitleOf(const TDocumentServices& Document, const TRenderContext::TWindow& Window,
                                    const TPqControl& Object, int Row) {
  if (!Window.HonorTitles) return std::nullopt;
  return Document.HonorTitleOf(*Window.HonorTitles, Object, Row);
}
} // namespace

TCellLook DrawnLook(const TPqControl& Object, const TRenderContext::TSettings& Settings,
                    const TMergeRecord* Record) {
  TCellLook look = OwnLook(Object);
  if (!Object.LinkDB) return look;
  const bool sameFont = LinkedSheet(Object, Record) && Settings.DBSameFont;
  if (!sameFont) {
    TakeMasterLook(Object, look);
    return look;
  }
  TMergeCell cell;
  if (!LinkedCell(Object, Record, cell)) return look;
  if (cell.RichText.isEmpty()) {
    CopyFontLook(look.Font, cell.FontName, cell.FontSize, cell.FontStyle, cell.FontColor);
    BoundFontSize(look.Font);
  }
  look.Color = cell.Background > 9999999 ? TColor(0xFFFFFF) : cell.Background;
  if (Object.IsFrameKind() && look.Color != 0xFFFFFF) look.Transparent = false;
  look.AlHorzPos = cell.HorzAlign == mhaCenter  ? tpqCenter
                   : cell.HorzAlign == mhaRight ? tpqRightJustify
                                                : tpqLeftJustify;
  look.AlVertPos = cell.VertAlign == mvaCenter ? tlCenter : cell.VertAlign == mvaBottom ? tlBottom : tlTop;
  return look;
}

double VectorAngle(double A, double B) {
  const double x = -B, y = -A;
  if (x == 0) {
    if (y > 0) return 90;
    if (y < 0) return 270;
    return -1;
  }
  const double t = std::atan(std::fabs(A / B)) * 180 / M_PI;
  if (x > 0 && y >= 0) return t;
  if (x < 0 && y >= 0) return 180 - t;
  if (x < 0) return 180 + t;
  return 360 - t;
}

QString ColumnLetters(int Index) {
  if (Index < 0) return QString();
  QString prefix = Index > 25 ? ColumnLetters(Index / 26 - 1) : QString();
  return prefix + QChar(u'A' + Index % 26);
}

double CharScaleFactor(int CharScale) {
  return StretchFactor(CharScale == 0 ? 100 : CharScale);
}

bool IsPictureFileText(const QString& Text) {
  // Most texts end in neither a dot nor "jpeg" and are settled here, without the copies below: this
  // is asked for every cell of every paint.
  const QStringView end = QStringView(Text).right(4);
  if (!end.contains(QLatin1Char('.')) && (end.isEmpty() || (end[0] != u'j' && end[0] != u'J') ||
                                          end.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) != 0))
    return false;
  if (Text.contains(QLatin1String("{\\rtf1\\ansi"))) return false;
  const QString tail = Text.right(4).toUpper();
  if (tail.size() < 4) return false;
  if (!tail.contains(QLatin1Char('.')) && tail != QLatin1String("JPEG")) return false;
  return QStringLiteral(".BMP,.DIB,.JPG,JPEG,.GIF,.WMF,.EMF,.PNG,.PSD,.PCD,.PCX,.PSP,.ICO,.TGA")
      .contains(tail);
}

TCharLayoutHandler SetCharLayoutHandler(TCharLayoutHandler Handler) {
  TCharLayoutHandler previous = std::move(CharLayout());
  CharLayout() = std::move(Handler);
  return previous;
}

namespace {

// Texts that are not kept are made here.
TRichEdit& ScratchEditor() {
  static TRichEdit editor;
  return editor;
}
TRichEdit* LastDrawn = nullptr;

// Shaping and laying a text out in a fresh document was most of the cost of painting a page, and
// a cell's text, font and alignment seldom change between paints: the documents of the texts drawn
// last are kept, ready laid out, a bounded number of them so that a long document costs no more.
class TLaidOutTexts {
public:
  TRichEdit* Find(bool Rich, const QString& Text, const TFont& Font, TPqAlignment Align) {
    TEntry* e = Kept(Rich, Text, Font, Align);
    return e ? e->Edit.get() : nullptr;
  }
  // A new document for the text, to be filled by the caller; replaces one kept for the same key.
  TRichEdit& Add(bool Rich, const QString& Text, const TFont& Font, TPqAlignment Align) {
    TEntry& e = Fresh(Rich, Text, Font, Align);
    e.Edit = std::make_unique<TRichEdit>();
    return *e.Edit;
  }
  // The plain text laid out in the font and alignment, kept or made now.
  TPlainTextLayout& Plain(const QString& Text, const TFont& Font, TPqAlignment Align) {
    if (TEntry* e = Kept(false, Text, Font, Align); e && e->Plain) return *e->Plain;
    TEntry& e = Fresh(false, Text, Font, Align);
    e.Plain = std::make_unique<TPlainTextLayout>(Text, Font, HorzAlignment(Align));
    return *e.Plain;
  }

private:
  static constexpr size_t Capacity = 512;
  struct TEntry {
    TFont Font;
    std::unique_ptr<TRichEdit> Edit;
    std::unique_ptr<TPlainTextLayout> Plain;
    quint64 Used = 0;
  };
  TEntry* Kept(bool Rich, const QString& Text, const TFont& Font, TPqAlignment Align) {
    const auto it = FEntries.find(Key(Rich, Text, Align));
    if (it == FEntries.end() || !(it->second.Font == Font)) return nullptr;
    it->second.Used = ++FClock;
    return &it->second;
  }
  TEntry& Fresh(bool Rich, const QString& Text, const TFont& Font, TPqAlignment Align) {
    if (FEntries.size() >= Capacity) DropOldest();
    TEntry& e = FEntries[Key(Rich, Text, Align)];
    if (e.Edit.get() == LastDrawn) LastDrawn = nullptr;
    e.Edit.reset();
    e.Plain.reset();
    e.Font = Font;
    e.Used = ++FClock;
    return e;
  }
  // The text itself is the key, beside its kind and alignment: building a joined key string made
  // and freed a string for every cell of every paint.
  struct TKey {
    QString Text;
    int Kind;
    bool operator==(const TKey& O) const { return Kind == O.Kind && Text == O.Text; }
  };
  struct TKeyHash {
    size_t operator()(const TKey& K) const noexcept { return qHash(K.Text, size_t(K.Kind)); }
  };
  static TKey Key(bool Rich, const QString& Text, TPqAlignment Align) {
    return TKey{Text, int(Rich) * 16 + int(Align)};
  }
  // Drops the older half, so that dropping is rare and costs little per text drawn.
  void DropOldest() {
    std::vector<quint64> ages;
    ages.reserve(FEntries.size());
    for (const auto& [key, e] : FEntries)
      ages.push_back(e.Used);
    std::nth_element(ages.begin(), ages.begin() + ages.size() / 2, ages.end());
    const quint64 cut = ages[ages.size() / 2];
    for (auto it = FEntries.begin(); it != FEntries.end();) {
      if (it->second.Used >= cut) {
        ++it;
        continue;
      }
      if (it->second.Edit.get() == LastDrawn) LastDrawn = nullptr;
      it = FEntries.erase(it);
    }
  }
  std::unordered_map<TKey, TEntry, TKeyHash> FEntries;
  quint64 FClock = 0;
};

// The box a text is laid out in, in design units: the drawn rectangle D undone by the zoom or by
// the printer's scale. False when it is empty.
bool LayoutBox(const TRect& D, int ViewScale, bool Printing, double ScaleX, double ScaleY, int ScreenWidth,
               double& LW, double& LH) {
  const double dw = ScreenWidth > 0 ? ScreenWidth : 1024;
  const double z = 100.0 / (ViewScale > 0 ? ViewScale : 100);
  const double w = D.Right - D.Left, h = D.Bottom - D.Top;
  if (!Printing) {
    LW = std::trunc(dw * z * w / dw);
    LH = std::trunc(dw * z * h / dw);
  } else if (ScaleX != 0 && ScaleY != 0) {
    LW = Round(dw * z * (w / ScaleX) / dw);
    LH = Round(dw * z * (h / ScaleY) / dw);
  } else {
    LW = Round(dw * (w / 3.125) * z / dw);
    LH = Round(dw * (h / 3.125) * z / dw);
  }
  return LW > 0 && LH > 0;
}

TLaidOutTexts& LaidOutTexts() {
  static TLaidOutTexts texts;
  return texts;
}

} // namespace

TRichEdit& TextDrawEditor() {
  return LastDrawn ? *LastDrawn : ScratchEditor();
}

// ---------------------------------------------------------------- object operations

void TPqControl::DrawTextCells(TCanvas& Canvas, const TRenderContext& Context) {
  if (!Diagram || !HasTextCells()) return;
  bool draw = true;
  const bool editingText = Diagram->EditingText();
  const bool editingRich = Diagram->EditingRTF();
  TDocumentServices* report = GetDocument();
  if ((editingText || editingRich) && report && (report->InplaceMemo || report->InplaceRTF)) {
    if (editingText)
      draw = report->InplaceMemo && report->InplaceMemo->Name != GetName();
    else
      draw = report->InplaceRTF && report->InplaceRTF->Name != GetName();
  }
  if (!draw) return;
  const TBrushStyle style = Canvas.Brush.Style;
  Canvas.Brush.Style = bsClear;
  try {
    PaintTextCell(Canvas, TextCells->Items(0), Context);
  } catch (...) {
    Canvas.Brush.Style = style;
    throw;
  }
  Canvas.Brush.Style = style;
}

TRect TPqControl::TextCellDrawRect(const TTextCell& Cell) const {
  return Cell.GetDiagramRect();
}

TRect TPqControl::PlaceIn(const TRenderContext& Context) {
  return Context.Place ? *Context.Place : ControlRect();
}

void TPqControl::PaintTextCell(TCanvas& Canvas, TTextCell* Cell, const TRenderContext& Context) {
  if (!Diagram || !Cell || !GetDocument()) return;
  const TRect cr = PlaceIn(Context);
  const TRect r = Context.ToCanvas(TextCellRectAt(*Cell, cr));
  const TPoint c = Context.ToCanvas(TPoint((cr.Left + cr.Right) / 2, (cr.Top + cr.Bottom) / 2));
  TBlockDrawer Drawer = TurnAbout(Cell->GetAngle(), c.X, c.Y);
  Drawer.SetCurRect(r);
  double fontAngle = 0;
  TRect d = r;
  if (Cell->GetRotateFont())
    fontAngle = Cell->GetAngle();
  else
    d = Drawer.RotByCenter(r);

  if (!Cell->GetClip()) {
    DrawCellContent(*this, Canvas, *Cell, d, GetLayText(), fontAngle, c.X, c.Y, Context);
    return;
  }
  const TRegion region =
      fontAngle != 0
          ? TRegion::CreatePolygonRgn(
                Drawer.RotPoly({TPoint(d.Left, d.Top), TPoint(d.Right, d.Top), TPoint(d.Right, d.Bottom),
                                TPoint(d.Left, d.Bottom), TPoint(d.Left, d.Top)}),
                ALTERNATE)
          : TRegion(d);
  ClipToRegion(Canvas, region);
  try {
    DrawCellContent(*this, Canvas, *Cell, d, GetLayText(), fontAngle, c.X, c.Y, Context);
  } catch (...) {
    UnclipRegion(Canvas);
    throw;
  }
  UnclipRegion(Canvas);
}

TTextCell* TPqControl::GetNextTextCell(TTextCell* Cell, bool Forward) {
  const int n = TextCells->Count();
  if (n == 0) return nullptr;
  if (!Cell) return TextCells->Items(0);
  int i = Cell->GetIndex();
  if (i < 0) return TextCells->Items(0);
  i = Forward ? (i + 1) % n : (i + n - 1) % n;
  return TextCells->Items(i);
}

void TPqControl::ClipToRegion(TCanvas& Canvas, const TRegion& Region) {
  if (Diagram) TDocumentServices::ClipRegion(Canvas, Region);
}

void TPqControl::UnclipRegion(TCanvas& Canvas) {
  if (Diagram) TDocumentServices::UnclipRegion(Canvas);
}

// ---------------------------------------------------------------- content

namespace {

// A record's lines in a list and back: a record of millions of characters on one line, the usual
// long one, is shared rather than copied each way on every paint.
QStringList RecordLines(const QString& Text) {
  return Text.contains(QLatin1Char('\n')) ? Text.split(QLatin1Char('\n')) : QStringList{Text};
}

QString JoinedLines(const QStringList& Lines) {
  return Lines.size() == 1 ? Lines.first() : Lines.join(QStringLiteral("\r\n"));
}

// The lines a data-linked object shows: its record's cell, or on the design surface the marks
// that stand for it. Record: the record it is drawn for; null: its own row's.
QStringList LinkedLines(const TPqControl& Object, const TMergeRecord* Record,
                        const TRenderContext::TSettings& Settings, bool Design, bool& Abridged) {
  const bool design = Design;
  const bool english = Application.Tag != 0;
  QStringList lines;
  TMergeCell cell;
  if (!LinkedSheet(Object, Record)) {
    lines << QStringLiteral("(없음)");
  } else if (Settings.DBSameFont) {
    if (LinkedCell(Object, Record, cell)) {
      const QString text = cell.RichText.isEmpty() ? cell.DisplayText : cell.RichText;
      if (!text.isEmpty()) lines = RecordLines(text);
    }
  } else if (LinkedCell(Object, Record, cell) && !cell.DisplayText.isEmpty()) {
    lines = RecordLines(cell.DisplayText);
  }
  if (Settings.DBAbridgment && design && IsRepeatedCopy(Object)) {
    lines = QStringList{(english ? QStringLiteral("(Matrix(") : QStringLiteral("(자료행렬(")) +
                        ColumnLetters(Object.DBCol) + QStringLiteral(", ") +
                        QString::number(Object.DBRow + 1) + QStringLiteral("))")};
    Abridged = true;
  }
  if (lines.isEmpty() && design) lines << (english ? QStringLiteral("(None)") : QStringLiteral("(없음)"));
  return lines;
}

} // namespace

void StoreLinkedText(TPqControl& Object, const TRenderContext* Context) {
  TDocumentServices* report = Object.GetDocument();
  if (!Object.LinkDB || !report || !Object.HasTextCells()) return;
  bool abridged = false;
  const QString text =
      JoinedLines(LinkedLines(Object, Context ? Context->Record : nullptr,
                              Context ? Context->Settings : TRenderContext::TSettings::Read(),
                              !Context || Context->IsScreen(), abridged));
  // The record's value is no user edit: it records no undo step.
  TEditScope quiet(report->Store.get(), TEditMode::Quiet);
  Object.TextCells->Items(0)->SetText(text);
}

namespace {
void DrawCellTextOf(TPqControl& Object, TCanvas& Canvas, const QString& Text, const QStringList* Lines,
                    const TRect& Rect, bool LayText, double FontAngle, int CentreX, int CentreY,
                    bool Abridged, const TRenderContext& Context, const TCellLook* Look);
} // namespace

void DrawCellContent(TPqControl& Object, TCanvas& Canvas, TTextCell& Cell, const TRect& Rect, bool LayText,
                     double FontAngle, int CentreX, int CentreY, const TRenderContext& Context) {
  const TRect d = RectFromPoints(TPoint(Rect.Left, Rect.Top), TPoint(Rect.Right, Rect.Bottom));
  TDocumentServices* report = Object.GetDocument();
  if (!report) return;
  TCanvasObjectsSaver saver(Canvas);
  const bool design = Context.IsScreen();
  const TRenderContext::TSettings& settings = Context.Settings;
  const TCellLook look = DrawnLook(Object, settings, Context.Record);

  // The canvas keeps its own resolution; the size in points carries over.
  Canvas.Font.Assign(look.Font);
  if (Context.Zoom != 100) Canvas.Font.SetSize(Round(Canvas.Font.GetSize() * Context.Zoom / 100.0));

  // A linked object draws its record's value and leaves its own text as it is: drawing a sheet
  // changes nothing in the document.
  QStringList lines;
  bool abridged = false;
  QString text;
  if (Object.LinkDB) {
    lines = LinkedLines(Object, Context.Record, settings, design, abridged);
    text = JoinedLines(lines);
  } else {
    text = Cell.GetText();
    // A text of one line, the usual label text, is drawn as it is, without a list made for it.
    if (text.contains(QLatin1Char('\n'))) {
      lines = text.split(QLatin1Char('\n'));
      for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    }
  }

  const bool picture = IsPictureFileText(text);

  if (Object.LinkDB && design && settings.ShowDB)
    DrawDataMarks(Object, Canvas, d, FontAngle, TurnAbout(Cell.GetAngle(), CentreX, CentreY),
                  Context.Window.MainDPI);

  if (picture && DrawPictureText(Object, Canvas, text, d, Context.Window.PictureFolder)) return;
  if (Object.LinkDB || !lines.isEmpty()) {
    DrawCellText(Object, Canvas, lines, d, LayText, FontAngle, CentreX, CentreY, abridged, Context, &look);
    return;
  }
  if (text.isEmpty()) return;
  if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
  DrawCellTextOf(Object, Canvas, text, nullptr, d, LayText, FontAngle, CentreX, CentreY, abridged, Context,
                 &look);
}

void DrawCellText(TPqControl& Object, TCanvas& Canvas, const QStringList& Lines, const TRect& Rect,
                  bool LayText, double FontAngle, int CentreX, int CentreY, bool Abridged,
                  const TRenderContext& Context, const TCellLook* Look) {
  if (Lines.isEmpty()) return;
  DrawCellTextOf(Object, Canvas, JoinedLines(Lines), &Lines, Rect, LayText, FontAngle, CentreX, CentreY,
                 Abridged, Context, Look);
}

namespace {

// DrawCellText for the lines joined into Text; Lines null: Text is a single line.
void DrawCellTextOf(TPqControl& Object, TCanvas& Canvas, const QString& Text, const QStringList* Lines,
                    const TRect& Rect, bool LayText, double FontAngle, int CentreX, int CentreY,
                    bool Abridged, const TRenderContext& Context, const TCellLook* Look) {
  TDocumentServices* report = Object.GetDocument();
  if (!report) return;
  const TCellLook look = Look ? *Look : OwnLook(Object);
  TBlockDrawer turn = TurnAbout(FontAngle, CentreX, CentreY);
  turn.SetCurRect(Rect);
  const QString& text = Text;
  const bool rich = text.contains(QLatin1String("{\\rtf1\\ansi"));
  if (!rich && (Object.Reserve != srNone || LayText || Object.IsZipcode) && CharLayout()) {
    TCharLayoutArgs args;
    args.Object = &Object;
    args.Canvas = &Canvas;
    args.Lines = Lines ? *Lines : QStringList{Text};
    args.Rect = Rect;
    args.FontAngle = FontAngle;
    args.LayText = LayText;
    args.Abridged = Abridged;
    args.Drawer = &turn;
    // Only laid-out characters need the metrics: asking the font engine for them on every plain
    // text was a fair share of a sheet's repaint.
    args.Metrics = Canvas.GetTextMetrics();
    args.Look = &look;
    args.Context = &Context;
    CharLayout()(args);
    return;
  }
  // Placement modes that show no text draw nothing on the plain path either.
  if (!rich && Object.Reserve >= srTopDot && Object.Reserve <= srIntoCompo) return;

  const bool honorTitle = !report->HonorTitle.isEmpty() && report->TakesHonorTitle(Object);
  const TRichVertPlace place = look.AlVertPos == tlTop      ? rvpTop
                               : look.AlVertPos == tlCenter ? rvpCenter
                                                            : rvpBottom;
  int screenWidth = 0, screenHeight = 0;
  report->ScreenSize(screenWidth, screenHeight);
  const bool printing = Context.Target == rtPrint;
  const TPqPrintAdjustInfo& adjust = Context.Adjust;
  if (!rich && !honorTitle && TPlainTextLayout::Suits(text)) {
    // A plain text takes the character scale of its block.
    const double horzScale = Object.TextCells ? CharScaleFactor(Object.TextCells->GetCharScale()) : 1;
    double lw = 0, lh = 0;
    if (!LayoutBox(Rect, Context.Zoom, printing, adjust.ScaleX, adjust.ScaleY, screenWidth, lw, lh)) return;
    LastDrawn = nullptr;
    // A printed data-linked box holds a new record on every label: keeping its text would only
    // push out the texts the screen paints again.
    if (printing && Object.LinkDB) {
      TPlainTextLayout(text.trimmed(), look.Font, HorzAlignment(look.AlHorzPos))
          .Draw(Canvas, Rect, FontAngle, place, lw, lh, horzScale);
      return;
    }
    LaidOutTexts()
        .Plain(text.trimmed(), look.Font, look.AlHorzPos)
        .Draw(Canvas, Rect, FontAngle, place, lw, lh, horzScale);
    return;
  }
  // A text with a title appended is made afresh each time; any other is laid out once and kept.
  TRichEdit* kept = honorTitle ? nullptr : LaidOutTexts().Find(rich, text, look.Font, look.AlHorzPos);
  TRichEdit& edit = kept         ? *kept
                    : honorTitle ? ScratchEditor()
                                 : LaidOutTexts().Add(rich, text, look.Font, look.AlHorzPos);
  LastDrawn = &edit;
  if (!kept) {
    if (rich) {
      edit.SetRtf(text);
    } else {
      edit.SetPlainText(text.trimmed());
      edit.FormatAll(look.Font);
      // The text box takes the object's horizontal alignment; rich texts keep their own.
      edit.SetAlignment(HorzAlignment(look.AlHorzPos));
    }
  }

  if (honorTitle) {
    const int n = edit.PlainText().trimmed().size();
    if (const auto title = HonorTitleOf(*report, Context.Window, Object, LinkedRow(Object, Context.Record))) {
      edit.Append(QStringLiteral(" ") + *title);
      edit.FormatRange(n + 1, -1, report->HonorFont);
    }
  }

  edit.Color = look.Color;
  // A plain text takes the character scale of its block; a rich text keeps the widths it was
  // written with.
  const double horzScale = !rich && Object.TextCells ? CharScaleFactor(Object.TextCells->GetCharScale()) : 1;
  DrawRichText(edit, Canvas, Rect, FontAngle, place, Context.Zoom, printing, adjust.ScaleX, adjust.ScaleY,
               screenWidth, horzScale);
}

} // namespace

void DrawRichText(TRichEdit& Editor, TCanvas& Canvas, const TRect& D, double Angle, TRichVertPlace Place,
                  int ViewScale, bool Printing, double ScaleX, double ScaleY, int ScreenWidth,
                  double HorzScale) {
  double lw = 0, lh = 0;
  if (!LayoutBox(D, ViewScale, Printing, ScaleX, ScaleY, ScreenWidth, lw, lh)) return;
  DrawTextDocument(Canvas, Editor.Document(), D, Angle, Place, lw, lh, HorzScale);
}

TCharLayoutContext MakeCharLayoutContext(const TCharLayoutArgs& Args) {
  TCharLayoutContext x;
  x.Lines = Args.Lines;
  x.Rect = Args.Rect;
  x.FontAngle = Args.FontAngle;
  x.LayText = Args.LayText;
  x.Abridged = Args.Abridged;
  TPqControl* obj = Args.Object;
  const TRenderContext* rendering = Args.Context;
  x.Switches = rendering ? rendering->Settings.CharLayout : TCharLayoutSwitches::Read();
  x.Extents = rendering ? &rendering->Extents : nullptr;
  if (!obj) return x;
  // Upright glyphs in a rectangle the turn has already moved need no further turning.
  x.Drawer = Args.FontAngle != 0 ? Args.Drawer : nullptr;
  x.Reserve = obj->Reserve;
  x.AlHorzPos = Args.Look ? Args.Look->AlHorzPos : obj->AlHorzPos;
  x.AlVertPos = Args.Look ? Args.Look->AlVertPos : obj->AlVertPos;
  x.IsZipcode = obj->IsZipcode;
  x.ZipPanelColor = obj->ZipPanelColor;
  x.FontColor = Args.Look ? Args.Look->Font.Color : obj->Font ? obj->Font->Color : Args.Canvas->Font.Color;
  x.ObjectWidth = obj->GetWidth();
  if (const TTextCells* cells = obj->TextCells.get()) {
    x.ACharGab = cells->GetACharGab();
    x.ALineGab = cells->GetALineGab();
    x.CharLeftStart = cells->GetCharLeftStart();
    x.CharTopStart = cells->GetCharTopStart();
    x.CharScale = cells->GetCharScale();
    x.Angle2 = cells->GetAngle2();
    x.DWidth = cells->GetDWidth();
    x.TBColor = cells->GetTBColor();
    x.TEColor = cells->GetTEColor();
    x.TVisible = cells->Count() > 0 && cells->Items(0)->GetTVisible();
  }
  const TDocumentServices* report = obj->GetDocument();
  if (!report) return x;
  // Handed no context (a layout asked for outside a drawing): the design view's.
  x.ViewScale = rendering ? rendering->Zoom : report->GetViewScale();
  x.Printing = rendering && rendering->Target == rtPrint;
  x.Design = !rendering || rendering->IsScreen();
  x.HonorFont = report->HonorFont;
  x.HonorColumn = report->TakesHonorTitle(*obj);
  // The frames of a zip-code block that carry the address's name show the surface's title after
  // it, when the honorific column is the one of that name.
  if (!x.HonorColumn) {
    const QString& index = obj->GetIndexName();
    if ((index.contains(QLatin1String("ZipcodeC")) && report->HonorCol == 2) ||
        (index.contains(QLatin1String("ZipcodeD")) && report->HonorCol == 3))
      x.CompanionTitle = report->HonorTitle;
  }
  if (x.HonorColumn) {
    const int row = LinkedRow(*obj, rendering ? rendering->Record : nullptr);
    // Laid out outside a paint, the text takes the titles its job holds now.
    if (const auto title = rendering ? HonorTitleOf(*report, rendering->Window, *obj, row)
                                     : report->HonorTitleOf(report->MergeSource().HonorTitles(), *obj, row))
      x.HonorTitle = *title;
  }
  return x;
}

void LayoutCellChars(const TCharLayoutArgs& Args) {
  if (!Args.Canvas) return;
  LayoutChars(*Args.Canvas, MakeCharLayoutContext(Args));
}
