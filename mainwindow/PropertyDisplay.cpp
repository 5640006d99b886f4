/*
 * Reads the selected object, grid cell or rich text and gathers what the property bar and status
 * bar should show into a TPropertyView, without touching a control itself. ComputePropertyView is
 * the main way in: it takes the first selected object, adds its geometry text and, for a single
 * selection, fills in the rest through the small helpers here. TMainForm::ApplyPropertyView then
 * puts the view on the bar, and an entry left unset leaves its control as it was. For that reason
 * a button that must come up has to be written as false, not left out. RichSelectionView and
 * NextTextView build smaller views for an open rich text editor and for an empty selection.
 */
#include "mainwindow/PropertyDisplay.h"

#include "base/PqGraphicFun_Lib.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/pages/Page.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "tables/DrawGrid.h"

#include <QTextCharFormat>

namespace {

// Writes all three states, false ones too, so that a button left down by the previous object comes
// up.
void StyleButtons(const TFont& F, TPropertyView& V) {
  V.Down[TCommand::btnBold] = F.HasStyle(fsBold);
  V.Down[TCommand::btnItalic] = F.HasStyle(fsItalic);
  V.Down[TCommand::btnUnderline] = F.HasStyle(fsUnderline);
}

// Horz 0 is left, 2 is centre, 3 is "same" and other values are right; Vert 0 is top, 1 is middle
// and other values are bottom. Horz 2 with Vert 1 puts down btnCenter and btnMiddle.
void AlignButtons(int Horz, int Vert, TPropertyView& V) {
  // All seven go up first, since the bar changes only the buttons the view names; then one of each
  // direction goes down.
  for (TCommand b : {TCommand::btnTop, TCommand::btnMiddle, TCommand::btnBottom, TCommand::btnSame,
                     TCommand::btnCenter, TCommand::btnLeft, TCommand::btnRight})
    V.Down[b] = false;
  V.Down[Vert == 0 ? TCommand::btnTop : Vert == 1 ? TCommand::btnMiddle : TCommand::btnBottom] = true;
  V.Down[Horz == 3   ? TCommand::btnSame
         : Horz == 2 ? TCommand::btnCenter
         : Horz == 0 ? TCommand::btnLeft
                     : TCommand::btnRight] = true;
}

// The picture command's caption and hint in the window's language; the hints name what takes the
// picture (the object, its text).
void PictureCommand(bool Has, const char* RemoveHint, const char* RemoveHintEnglish, bool English,
                    TPropertyView& V) {
  const TCommand a = TCommand::ActInsert_insImage;
  // The image is written in both cases, so the command turns back to inserting once the picture is
  // gone.
  V.Image[a] = Has ? 164 : 111;
  if (English) {
    V.Caption[a] = Has ? QStringLiteral("Remove &picture") : QStringLiteral("&Picture");
    V.Hint[a] =
        Has ? QString::fromUtf8(RemoveHintEnglish) : QStringLiteral("Insert a picture into the object");
    return;
  }
  V.Caption[a] = Has ? QStringLiteral("그림 제거(&P)") : QStringLiteral("그림 삽입(&P)");
  V.Hint[a] = Has ? QString::fromUtf8(RemoveHint) : QStringLiteral("개체에 그림을 삽입");
}

// One selected cell: its font, alignment, colours, borders and gradient.
void CellView(const TDrawGrid& Grid, const TDrawGridCell& C, bool English, TPropertyView& V) {
  V.Down[TCommand::btnNone] = true;
  const TCommand picture = TCommand::ActInsert_insImage;
  // Both conditions count: an image cell with an empty picture offers inserting, and so does a
  // cell of another type that still holds a picture.
  const bool hasPicture = C.CellType == pgctImage && !C.Image.Picture.Empty();
  V.Image[picture] = hasPicture ? 164 : 111;
  if (English) {
    V.Caption[picture] = hasPicture ? QStringLiteral("Remove &picture") : QStringLiteral("&Picture");
    V.Hint[picture] = hasPicture ? QStringLiteral("Remove the picture from the cell")
                                 : QStringLiteral("Insert a picture into the cell");
  } else {
    V.Caption[picture] = hasPicture ? QStringLiteral("그림 제거(&P)") : QStringLiteral("그림 삽입(&P)");
    V.Hint[picture] = hasPicture ? QStringLiteral("셀에 그림을 제거") : QStringLiteral("셀에 그림을 삽입");
  }
  V.Image[TCommand::ActInsert_insGradient] = C.GradiIs ? 166 : 113;
  StyleButtons(*C.Font, V);
  // Cells have no "same" alignment: anything but left and centre shows as right.
  AlignButtons(C.AlHorzPos == 3 ? 1 : C.AlHorzPos, C.AlVertPos, V);
  V.FontName = C.Font->Name;
  V.FontSize = C.Font->GetSize();
  V.FontColor = C.Font->Color;
  V.LineColor = C.FrameLLPen.Color;
  V.StartColor = C.Color;
  V.EndColor = C.EColor;
  // Taken from the grid, not from the cell, so it is the same for whichever cell is selected.
  V.Down[TCommand::btnTrans] = !Grid.ShowVisibleCell;
  V.GradientItem = C.GradiIs ? int(C.GradiDirection) : 0;
  // The first shown side, in the order left, top, right, bottom, gives the line style. Colour and
  // width come from FrameLLPen whichever side that is.
  const std::pair<bool, Byte> sides[] = {
      {C.FrameIsL, C.FrameSL}, {C.FrameIsT, C.FrameST}, {C.FrameIsR, C.FrameSR}, {C.FrameIsB, C.FrameSB}};
  for (const auto& [shown, style] : sides)
    if (shown) {
      V.LineStyleItem = LineStyleItem(style);
      break;
    }
  V.LineWidthItem = C.FrameLLPen.Width;
}

} // namespace

// Style 5 comes first in the menu and pushes 0 to 4 down by one; styles from 6 keep their number.
// So 5 gives 0, 2 gives 3 and 7 gives 7.
int LineStyleItem(int Style) {
  if (Style == 5) return 0;
  return Style < 5 ? Style + 1 : Style;
}

// The English images run on without a gap from 215. The others come in two runs, 193 to 197 for 0
// to 4 and 203 to 206 for 5 to 8, with 212 for anything above. A Reserve of 6 gives 221 in English
// and 204 otherwise.
int TextMethodImage(int Reserve, bool English) {
  if (English) return 215 + Reserve;
  if (Reserve <= 4) return 193 + Reserve;
  if (Reserve <= 8) return 198 + Reserve;
  return 212;
}

// All four values are pixels at PixelsPerInch and are turned into millimetres here, so a caller
// must not mix resolutions.
QString GeometryText(int X, int Y, int W, int H, int PixelsPerInch, bool English) {
  const QString values[] = {PixelsToMMText(X, PixelsPerInch), PixelsToMMText(Y, PixelsPerInch),
                            PixelsToMMText(W, PixelsPerInch), PixelsToMMText(H, PixelsPerInch)};
  if (English)
    return QStringLiteral("Position: %1, %2 mm; size: %3 x %4 mm")
        .arg(values[0], values[1], values[2], values[3]);
  return QStringLiteral("개체 위치:(%1, %2); 개체 크기:(%3 x %4)")
      .arg(values[0], values[1], values[2], values[3]);
}

// Enlarges the rectangle, brings it to the view scale and then stretches its shorter direction to
// a square about the same centre. If the scaled rectangle is 0, 0, 100, 40, the centre is 50, 20
// and half is 50, so Top becomes -30 and Bottom 70 while Left and Right stay.
TRect ObjectRepaintArea(const TRect& R, int ViewScale) {
  TRect r = TPqRectFun::Zoom(TPqRectFun::ZoomRect(R, 5), ViewScale);
  const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
  if (cx - r.Left < cy - r.Top) {
    const int half = cy - r.Top;
    r.Left = cx - half;
    r.Right = cx + half;
  } else {
    const int half = cx - r.Left;
    r.Top = cy - half;
    r.Bottom = cy + half;
  }
  return r;
}

// Refuses an empty heading and one that contains a word for address, telephone, lot number or
// number. The words match anywhere in the heading, so a longer heading built from them is refused
// too.
bool CanPasteZonHeading(const QString& Heading) {
  if (Heading.isEmpty()) return false;
  for (const char* word : {"주소", "전화", "번지", "번호"})
    if (Heading.contains(QString::fromUtf8(word))) return false;
  return true;
}

void RichSelectionView(const QTextCharFormat& Format, Qt::Alignment Alignment, TPropertyView& V) {
  V.Down[TCommand::btnBold] = Format.fontWeight() >= QFont::Bold;
  V.Down[TCommand::btnItalic] = Format.fontItalic();
  V.Down[TCommand::btnUnderline] = Format.fontUnderline();
  // A point size of 0 means the format sets none; the size box then keeps its text.
  if (Format.fontPointSize() > 0) V.FontSize = Round(Format.fontPointSize());
  const QStringList families = Format.fontFamilies().toStringList();
  if (!families.isEmpty()) V.FontName = families.front();
  const QColor c = Format.foreground().color();
  // TColor holds red in the lowest byte, then green, then blue: red 255, green 128, blue 0 gives
  // 33023.
  V.FontColor = TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
  V.Down[TCommand::btnLeft] = false;
  V.Down[TCommand::btnCenter] = false;
  V.Down[TCommand::btnRight] = false;
  // The alignment is a set of flags, so bits are tested rather than compared as a whole. Justified
  // text has neither bit and shows as left.
  V.Down[Alignment & Qt::AlignRight     ? TCommand::btnRight
         : Alignment & Qt::AlignHCenter ? TCommand::btnCenter
                                        : TCommand::btnLeft] = true;
}

namespace {

// Where the object stands and how large it is, in the status bar's words.
QString ObjectGeometry(TPqReportPmm& Report, TPqControl& O, bool English) {
  const int ppi = Report.Document().DesignPixelsPerInch();
  if (dynamic_cast<TCustomDiagramLine*>(&O)) {
    const TRect r = O.DisplayRect();
    return GeometryText(r.Left, r.Top, r.Width(), r.Height(), ppi, English);
  }
  if (auto* grid = dynamic_cast<TDrawGrid*>(&O)) {
    // A grid's size comes from its real rectangle, zoomed to the view scale, while its position
    // comes from the display rectangle.
    const TRect real = TPqRectFun::Zoom(O.RealDisplayRect(), Report.Document().GetViewScale());
    const TRect d = grid->DisplayRect();
    return GeometryText(d.Left, d.Top, real.Width(), real.Height(), ppi, English);
  }
  if (auto* f = dynamic_cast<TdCustomFrame*>(&O)) {
    const TRect r = f->GetBoundsRect();
    return GeometryText(r.Left, r.Top, r.Width(), r.Height(), ppi, English);
  }
  // Any other kind of object has no geometry text; with a single selection, ShowProperty then
  // leaves the status bar alone.
  return QString();
}

} // namespace

// Gives the geometry text alone, for callers that need no full view. It is empty without a page or
// a selection.
QString SelectionGeometry(TPqReportPmm& Report, bool English) {
  TPqPage* page = Report.Document().GetSelectedPage();
  if (!page || page->SelectedCount() == 0) return QString();
  return ObjectGeometry(Report, *page->GetSelectedObject(0), English);
}

// Setting returns the stored text for a key. Only "1" counts as on, so a missing or odd value puts
// the style button up.
TPropertyView NextTextView(const std::function<QString(const char* Key)>& Setting) {
  TPropertyView v;
  v.Down[TCommand::btnBold] = Setting("Bold") == QLatin1String("1");
  v.Down[TCommand::btnItalic] = Setting("Italic") == QLatin1String("1");
  v.Down[TCommand::btnUnderline] = Setting("Underline") == QLatin1String("1");
  for (TCommand b : {TCommand::btnTrans, TCommand::btnLock, TCommand::btnLayText})
    v.Down[b] = false;
  // A vertical face is listed under its plain name.
  if (QString name = Setting("Name").trimmed(); !name.isEmpty())
    v.FontName = name.startsWith(QLatin1Char('@')) ? name.mid(1) : name;
  // A size that is no positive whole number is left unset: "12" gives 12, while "12.5" and "0"
  // leave the size box as it is.
  bool ok = false;
  if (const int size = Setting("Size").trimmed().toInt(&ok); ok && size > 0) v.FontSize = size;
  const int colour = Setting("Color").trimmed().toInt(&ok);
  // Unlike the size, the colour is set in any case: text that is not a whole number gives 0,
  // black.
  v.FontColor = ok ? TColor(colour) : TColor(0);
  return v;
}

// ShapeMode chooses what the picture, shadow, gradient and colour entries of a frame describe: the
// object itself when true, its text when false.
TPropertyView ComputePropertyView(TPqReportPmm& Report, bool ShapeMode, bool English) {
  TPropertyView v;
  TPqPage* page = Report.Document().GetSelectedPage();
  if (!page || page->SelectedCount() == 0) return v;
  TPqControl* o = page->GetSelectedObject(0);
  // Several objects move and are sized by the first of them: the status bar names that one, not
  // whichever box was shown last.
  v.Geometry = ObjectGeometry(Report, *o, English);
  // With several objects only the geometry is filled in, so the first one's format is not shown as
  // that of all.
  if (page->SelectedCount() >= 2) return v;
  v.Down[TCommand::btnLock] = o->HasRestriction(crNoMove);
  if (auto* line = dynamic_cast<TCustomDiagramLine*>(o)) {
    const TfrxFrame& l = line->Line();
    v.LineStyleItem = LineStyleItem(l.GetStyle());
    v.LineWidthItem = l.GetMilli();
    v.LineColor = l.GetColor();
    v.FontColor = o->Font->Color;
    v.FontSize = o->Font->GetSize();
    StyleButtons(*o->Font, v);
    AlignButtons(o->AlHorzPos, o->AlVertPos, v);
    v.FontName = o->Font->Name;
  } else if (auto* f = dynamic_cast<TdCustomFrame*>(o)) {
    // Made() is asked before the part is reached; a part never made counts as not visible.
    const bool gradient = f->Gradient.Made() && f->Gradient->GetVisible();
    const bool barcode = f->Barcode.Made() && f->Barcode->GetVisible();
    if (ShapeMode) {
      PictureCommand(f->GetPicture() && !f->GetPicture()->Empty(), "개체에 그림을 제거",
                     "Remove the picture from the object", English, v);
      v.Image[TCommand::ActInsert_insShadow] = f->Shadow.Made() && f->Shadow->GetVisible() ? 165 : 112;
      v.Image[TCommand::ActInsert_insGradient] = gradient ? 166 : 113;
      v.Image[TCommand::ActInsert_insBarcode] = barcode ? 167 : 114;
    } else {
      // Null when the frame has no art, so each use below tests e first and falls back to the
      // "insert" images.
      TAAEffect* e = f->Art.Made() ? &f->Art->Effect().FontEffect() : nullptr;
      PictureCommand(e && e->Texture().HasPicture(), "문자열에 그림을 제거",
                     "Remove the picture from the text", English, v);
      v.Image[TCommand::ActInsert_insShadow] = e && e->Shadow().GetAEnabled() ? 165 : 112;
      v.Image[TCommand::ActInsert_insGradient] = e && e->Gradual().GetAEnabled() ? 166 : 113;
    }
    v.GradientItem = gradient ? int(f->Gradient->GetGDirection()) : 0;
    const TfrxFrame& b = *f->Frame;
    // A hidden frame shows item 0, the same as style 5, whatever style it still holds: style 2
    // gives 3 when visible and 0 when hidden.
    v.LineStyleItem = b.GetStyle() != 5 && b.GetVisible() ? LineStyleItem(b.GetStyle()) : 0;
    v.LineWidthItem = b.GetMilli();
    v.LineColor = b.GetColor();
    if (ShapeMode) {
      // A visible barcode goes before a gradient, and a gradient before the plain colours, as the
      // two colour buttons can show only one pair.
      if (barcode) {
        v.StartColor = f->Barcode->GetBarColor();
        v.EndColor = f->Barcode->GetColor();
      } else if (gradient) {
        v.StartColor = f->Gradient->GetBeginColor();
        v.EndColor = f->Gradient->GetEndColor();
      } else {
        v.StartColor = f->GetColor();
        v.EndColor = f->Rare().SelColor;
      }
    } else if (f->Art.Made() && f->Art->GetVisible()) {
      v.StartColor = f->Art->Effect().FontEffect().Gradual().GetBeginColor();
      v.EndColor = f->Art->Effect().FontEffect().Gradual().GetEndColor();
    } else if (f->HasTextCells()) {
      v.StartColor = f->FirstTextCell()->GetTBColor();
      v.EndColor = f->FirstTextCell()->GetTEColor();
    }
    v.FontColor = f->Font->Color;
    v.FontSize = f->Font->GetSize();
    v.Down[TCommand::btnTrans] = f->GetTransparent();
    v.Down[TCommand::btnLayText] = f->GetLayText();
    v.Checked[TCommand::ActEdit_LayText] = f->GetLayText();
    v.TextMethodItem = int(f->Reserve);
    v.TextMethodImage = TextMethodImage(int(f->Reserve), English);
    StyleButtons(*f->Font, v);
    AlignButtons(f->AlHorzPos, f->AlVertPos, v);
    v.FontName = f->Font->Name;
    // Rich text is known by the RTF header inside the first cell's text. HasTextCells is tested
    // first so that FirstTextCell is called only when there is one.
    const bool rich =
        f->HasTextCells() && f->FirstTextCell()->GetText().contains(QLatin1String("{\\rtf1\\ansi\\"));
    // This has to follow StyleButtons and the font entries above, because it overwrites them. A
    // face or size the rich text does not give leaves the box's own value standing.
    if (rich) {
      // A rich text is drawn in its own faces: the bar shows the one it starts in.
      const QTextCharFormat lead = RtfLeadingFormat(f->FirstTextCell()->GetText());
      if (const QString face = lead.fontFamilies().toStringList().value(0); !face.isEmpty())
        v.FontName = face;
      if (lead.fontPointSize() > 0) v.FontSize = Round(lead.fontPointSize());
      // So are its style and colour: the box's own font does not reach them.
      v.Down[TCommand::btnBold] = lead.fontWeight() >= QFont::Bold;
      v.Down[TCommand::btnItalic] = lead.fontItalic();
      v.Down[TCommand::btnUnderline] = lead.fontUnderline();
      // A rich text that names no colour shows black, not the colour of the box's font.
      const QColor c =
          lead.hasProperty(QTextFormat::ForegroundBrush) ? lead.foreground().color() : QColor(Qt::black);
      v.FontColor = TColor(c.red() | (c.green() << 8) | (c.blue() << 16));
    }
    v.Angle = f->GetAngle();
    v.LineGap = f->TextCells->GetALineGab();
    v.CharGap = f->TextCells->GetACharGab();
    v.CharScale = f->TextCells->GetCharScale();
  } else if (auto* grid = dynamic_cast<TDrawGrid*>(o)) {
    // One selected cell is shown in full. With several, the style and alignment buttons listed
    // here go up, while font and colours stay unset; with none, only the lock and geometry are
    // given.
    if (grid->SelectedCells.Count() == 1)
      CellView(*grid, *grid->SelectedCells.GetItem(0), English, v);
    else if (grid->SelectedCells.Count() >= 2)
      for (TCommand b : {TCommand::btnBold, TCommand::btnItalic, TCommand::btnUnderline, TCommand::btnLeft,
                         TCommand::btnCenter, TCommand::btnRight, TCommand::btnTop, TCommand::btnMiddle,
                         TCommand::btnBottom})
        v.Down[b] = false;
  }
  return v;
}
