/*
 * Carries one change of an object to the objects linked with it by OnlyName, first on the
 * template's selected page and then on the pages of the shown report. A change code picks a row in
 * a table, and the row's function copies the named property from source to copy, while moves are
 * worked out apart from the tables. LinkObjApply serves a live change: template copies go through
 * RecordTemplate, so that they can be undone, and sheet copies are changed directly, subject to
 * their restrictions. The template pass must run before the sheets, because a polygon's vertex
 * moves are measured there. The MoveAllVisible methods serve undo and redo: the object just
 * restored on the template page becomes the source, and only the sheets follow.
 */
#include "job/LinkedCopies.h"

#include "job/Gesture.h"
#include "job/LabelCopiesPropagation.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/Document.h"
#include "document/Store.h"
#include "document/frames/ArtText.h"
#include "document/frames/Frame.h"
#include "document/frames/Line.h"
#include "document/frames/Polygon.h"
#include "document/pages/Pages.h"
#include "platform/Classes.h"
#include "platform/RichText.h"

#include <algorithm>
#include <memory>

// Decides whether restrictions spread from an object to its copies. Each live pass asks once,
// before its loops, and holds the answer for all its copies, so one change is not carried out
// under two settings.
bool AllLockSetting() {
  return PqSys.Str().StrToBool(
      ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("AllLock")));
}

namespace {

using TF = TdCustomFrame;
// Must stay outside the values of TfrxRestriction. The passes compare with it before they cast
// SkipOnSheet to that type, so the marker itself is not handed to HasRestriction.
constexpr int NoSkip = -1;

// ---------------------------------------------------------------- what a code copies

TAAEffect& FE(TF& F) {
  return F.Art->Effect().FontEffect();
}
TTextCells& Cells(TF& F) {
  return *F.TextCells;
}
// Width and height go in together with the copy's own Left and Top, so the copy stays where it is.
// Rows that change both text and size call this last, so the box ends at the source's size
// whatever the earlier steps did to it.
void TakeSize(TF& S, TF& T) {
  T.SetBounds(T.Left, T.Top, S.Width, S.Height);
}
// FontChanged has to follow the edit: called earlier, it would have the frame react to the old
// font.
void TakeFont(TF& T, const std::function<void(TFont&)>& Change) {
  T.Font.Change(Change);
  T.FontChanged();
}
// A copy holding rich text follows a face or size chosen for the whole text on every character.
void TakeRichFont(TF& T, const QString& Family, int Size) {
  // Only the first cell is looked at, and plain text is left alone because it is drawn with the
  // frame's font. The callers give one part at a time: FontName passes a family with size 0,
  // FontSize passes a size with a null family.
  if (T.TextCells->Count() == 0) return;
  TTextCell& cell = *T.TextCells->Items(0);
  if (IsRtfText(cell.GetText())) cell.SetText(RtfWithFont(cell.GetText(), Family, Size));
}
// Copies the first cell alone and does nothing when either side has no cells. It takes the common
// base type, so boxes, polygons and lines share it.
void TakeFirstText(TPqControl& S, TPqControl& T) {
  if (S.TextCells->Count() > 0 && T.TextCells->Count() > 0)
    T.TextCells->Items(0)->SetText(S.TextCells->Items(0)->GetText());
}
// Standing a text upright stops its wrapping and laying it down starts it again, without measuring
// the box anew. A copy takes the wrapping as the box it follows has it, not as its own upturn's
// rule would make it: a box may lie unwrapped, and a box given back whole by an undo has its own.
void TakeUpturn(TF& S, TF& T) {
  // The upturn goes first because it can switch the wrapping by itself; the comparison below then
  // sees what is left to correct. In the other order the copied wrapping could be overwritten.
  T.SetUpturn(S.Upturn);
  if (T.WordWrap == S.WordWrap) return;
  // The field is written directly, since SetWordWrap would do more than note the value. That is
  // why Redraw has to be asked for here.
  T.WordWrap = S.WordWrap;
  T.Redraw();
}
// The Text3D code carries in one step what SidesAngle, SidesDepth, SidesBegin, SidesEnd and
// SidesVisible carry singly. A property added to this group needs a line here as well as a row of
// its own.
void Take3D(TTextCells& S, TTextCells& T) {
  T.SetAngle2(S.GetAngle2());
  T.SetDWidth(S.GetDWidth());
  T.SetTBColor(S.GetTBColor());
  T.SetTEColor(S.GetTEColor());
  T.SetTVisible(S.GetTVisible());
}

using TBoxCopy = void (*)(TF& S, TF& T);
// Copy is a plain function pointer, so the lambda of a row may capture nothing and must work from
// S and T alone. SkipOnSheet counts only for sheet copies in the live passes: template copies take
// the row regardless, and the passes after undo do not consult it.
struct TBoxCode {
  TChange Code;
  TBoxCopy Copy;
  // The restriction that keeps a copy on a sheet from taking the code.
  int SkipOnSheet = NoSkip;
};

// A box's change codes: which property a code names, and what a copy on a sheet may refuse.
const TBoxCode BoxCodes[] = {
    {TChange::ArtVisible, [](TF& S, TF& T) { T.Art->SetVisible(S.Art->GetVisible()); }},
    {TChange::ArtQuality, [](TF& S, TF& T) { T.Art->Effect().SetEQuality(S.Art->Effect().GetEQuality()); }},
    {TChange::TextAlpha, [](TF& S, TF& T) { FE(T).SetAlpha(FE(S).GetAlpha()); }},
    {TChange::TextAngle, [](TF& S, TF& T) { FE(T).SetAngle(FE(S).GetAngle()); }},
    {TChange::TextBlur, [](TF& S, TF& T) { FE(T).SetBlur(FE(S).GetBlur()); }},
    {TChange::TextHMirror, [](TF& S, TF& T) { FE(T).SetEaHMirror(FE(S).GetEaHMirror()); }},
    {TChange::TextVMirror, [](TF& S, TF& T) { FE(T).SetEaVMirror(FE(S).GetEaVMirror()); }},
    {TChange::TextNoise, [](TF& S, TF& T) { FE(T).SetENoise(FE(S).GetENoise()); }},
    {TChange::TextOutline, [](TF& S, TF& T) { FE(T).SetEOutline(FE(S).GetEOutline()); }},
    {TChange::TextSpray, [](TF& S, TF& T) { FE(T).SetESpray(FE(S).GetESpray()); }},
    {TChange::TextGradual, [](TF& S, TF& T) { FE(T).SetGradual(FE(S).Gradual()); }},
    {TChange::TextGradualOn, [](TF& S, TF& T) { FE(T).Gradual().SetAEnabled(FE(S).Gradual().GetAEnabled()); }},
    {TChange::TextGradualBegin, [](TF& S, TF& T) { FE(T).Gradual().SetBeginColor(FE(S).Gradual().GetBeginColor()); }},
    {TChange::TextGradualEnd, [](TF& S, TF& T) { FE(T).Gradual().SetEndColor(FE(S).Gradual().GetEndColor()); }},
    {TChange::TextGradualStyle, [](TF& S, TF& T) { FE(T).Gradual().SetStyle(FE(S).Gradual().GetStyle()); }},
    {TChange::TextShadowOn, [](TF& S, TF& T) { FE(T).Shadow().SetAEnabled(FE(S).Shadow().GetAEnabled()); }},
    {TChange::TextShadowAlpha, [](TF& S, TF& T) { FE(T).Shadow().SetAlpha(FE(S).Shadow().GetAlpha()); }},
    {TChange::TextShadowBlur, [](TF& S, TF& T) { FE(T).Shadow().SetBlur(FE(S).Shadow().GetBlur()); }},
    {TChange::TextShadowColor, [](TF& S, TF& T) { FE(T).Shadow().SetColor(FE(S).Shadow().GetColor()); }},
    {TChange::TextShadowOffsetX, [](TF& S, TF& T) { FE(T).Shadow().SetOffsetX(FE(S).Shadow().GetOffsetX()); }},
    {TChange::TextShadowOffsetY, [](TF& S, TF& T) { FE(T).Shadow().SetOffsetY(FE(S).Shadow().GetOffsetY()); }},
    {TChange::Art, [](TF& S, TF& T) { T.Art->Assign(S.Art.get()); }},
    {TChange::TextTextureOn, [](TF& S, TF& T) { FE(T).Texture().SetAEnabled(FE(S).Texture().GetAEnabled()); }},
    {TChange::TextTextureMode, [](TF& S, TF& T) { FE(T).Texture().SetMode(FE(S).Texture().GetMode()); }},
    {TChange::Barcode,
     [](TF& S, TF& T) {
       T.Barcode->Assign(S.Barcode.get());
       // Set after Assign, so the copy ends with the source's text whatever Assign itself does
       // with the text.
       T.Barcode->SetText(S.Barcode->GetText());
       T.IsBarcode = S.IsBarcode;
     }},
    {TChange::BarcodeType, [](TF& S, TF& T) { T.Barcode->SetBarCodeType(S.Barcode->GetBarCodeType()); }},
    {TChange::BarColor, [](TF& S, TF& T) { T.Barcode->SetBarColor(S.Barcode->GetBarColor()); }},
    {TChange::BarChecksum, [](TF& S, TF& T) { T.Barcode->SetChecksum(S.Barcode->GetChecksum()); }},
    {TChange::BarBackColor, [](TF& S, TF& T) { T.Barcode->SetColor(S.Barcode->GetColor()); }},
    {TChange::BarRatio, [](TF& S, TF& T) { T.Barcode->SetRatio(S.Barcode->GetRatio()); }},
    {TChange::BarcodeVisible, [](TF& S, TF& T) { T.Barcode->SetVisible(S.Barcode->GetVisible()); }},
    {TChange::BarcodeAndSize,
     [](TF& S, TF& T) {
       T.Barcode->Assign(S.Barcode.get());
       T.IsBarcode = S.IsBarcode;
       TakeSize(S, T);
     }},
    {TChange::Brush,
     [](TF& S, TF& T) {
       // Brush, BrushColor and BrushStyle copy the same pair, so a copy does not end up with the
       // colour of one brush and the SelBrush of another.
       T.Brush->Color = S.Brush->Color;
       T.SetSelBrush(S.Rare().SelBrush);
     }},
    {TChange::BrushColor,
     [](TF& S, TF& T) {
       T.Brush->Color = S.Brush->Color;
       T.SetSelBrush(S.Rare().SelBrush);
     }},
    {TChange::BrushStyle,
     [](TF& S, TF& T) {
       T.Brush->Color = S.Brush->Color;
       T.SetSelBrush(S.Rare().SelBrush);
     }},
    {TChange::BorderColor,
     [](TF& S, TF& T) {
       // Visibility goes along with the colour, and likewise with the style below. A source whose
       // border became visible in the same edit would otherwise leave its copies with a recoloured
       // border that is still hidden.
       T.Frame->SetColor(S.Frame->GetColor());
       T.Frame->SetVisible(S.Frame->GetVisible());
     }},
    {TChange::BorderStyle,
     [](TF& S, TF& T) {
       T.Frame->SetStyle(S.Frame->GetStyle());
       T.Frame->SetVisible(S.Frame->GetVisible());
     }},
    // The print-width mode goes with the width: without it a copy prints its border otherwise.
    {TChange::BorderWidth,
     [](TF& S, TF& T) {
       T.Frame->SetWidth(S.Frame->GetWidth());
       T.Frame->SetMilli(S.Frame->GetMilli());
     }},
    {TChange::BorderVisible, [](TF& S, TF& T) { T.Frame->SetVisible(S.Frame->GetVisible()); }},
    {TChange::Gradient, [](TF& S, TF& T) { T.Gradient->Assign(S.Gradient.get()); }},
    {TChange::GradientBegin, [](TF& S, TF& T) { T.Gradient->SetBeginColor(S.Gradient->GetBeginColor()); }},
    {TChange::GradientEnd, [](TF& S, TF& T) { T.Gradient->SetEndColor(S.Gradient->GetEndColor()); }},
    {TChange::GradientFill,
     [](TF& S, TF& T) {
       T.Gradient->SetBeginColor(S.Gradient->GetBeginColor());
       T.Gradient->SetEndColor(S.Gradient->GetEndColor());
       T.Gradient->SetGDirection(S.Gradient->GetGDirection());
       T.Gradient->SetVisible(S.Gradient->GetVisible());
     }},
    {TChange::GradientVisible, [](TF& S, TF& T) { T.Gradient->SetVisible(S.Gradient->GetVisible()); }},
    {TChange::Shadow,
     [](TF& S, TF& T) {
       T.Shadow->SetVisible(S.Shadow->GetVisible());
       T.Shadow->SetColor(S.Shadow->GetColor());
       T.Shadow->SetHOffset(S.Shadow->GetHOffset());
       T.Shadow->SetVerOffset(S.Shadow->GetVerOffset());
     }},
    {TChange::SizeAndText,
     [](TF& S, TF& T) {
       TakeSize(S, T);
       TakeFirstText(S, T);
     }},
    {TChange::LineGap,
     [](TF& S, TF& T) {
       // The restriction covers the row as a whole: a sheet copy with crNoEdit takes neither the
       // gap nor the size that goes with it, so its text and its box still fit each other.
       Cells(T).SetALineGab(Cells(S).GetALineGab());
       TakeSize(S, T);
     },
     crNoEdit},
    {TChange::SidesAngle, [](TF& S, TF& T) { Cells(T).SetAngle2(Cells(S).GetAngle2()); }},
    {TChange::SidesDepth, [](TF& S, TF& T) { Cells(T).SetDWidth(Cells(S).GetDWidth()); }},
    {TChange::SidesBegin, [](TF& S, TF& T) { Cells(T).SetTBColor(Cells(S).GetTBColor()); }},
    {TChange::SidesEnd, [](TF& S, TF& T) { Cells(T).SetTEColor(Cells(S).GetTEColor()); }},
    {TChange::SidesVisible, [](TF& S, TF& T) { Cells(T).SetTVisible(Cells(S).GetTVisible()); }},
    {TChange::CharGap,
     [](TF& S, TF& T) {
       Cells(T).SetACharGab(Cells(S).GetACharGab());
       TakeSize(S, T);
     }},
    {TChange::CharLeftStart, [](TF& S, TF& T) { Cells(T).SetCharLeftStart(Cells(S).GetCharLeftStart()); }},
    {TChange::CharTopStart, [](TF& S, TF& T) { Cells(T).SetCharTopStart(Cells(S).GetCharTopStart()); }},
    {TChange::Placement,
     [](TF& S, TF& T) {
       TakeSize(S, T);
       T.SetReserve(S.Reserve);
     }},
    {TChange::Text3D, [](TF& S, TF& T) { Take3D(Cells(S), Cells(T)); }},
    {TChange::TextPosition, [](TF& S, TF& T) { T.TakeTextPlace(S); }},
    {TChange::VertPosition, [](TF& S, TF& T) { T.SetAlVertPos(S.AlVertPos); }},
    {TChange::Angle, [](TF& S, TF& T) { T.SetAngle(S.GetAngle()); }},
    {TChange::ClipText, [](TF& S, TF& T) { T.SetClipText(S.ClipText); }},
    {TChange::Color,
     [](TF& S, TF& T) {
       T.SetColor(S.Color);
       T.SetTransparent(S.Transparent);
     }},
    {TChange::FontStyle,
     [](TF& S, TF& T) {
       TakeFont(T, [&](TFont& F) { F.Style = S.Font->Style; });
       TakeSize(S, T);
     },
     crNoMove},
    {TChange::LayText, [](TF& S, TF& T) { T.SetLayText(S.LayText); }},
    {TChange::SelColor, [](TF& S, TF& T) { T.SetSelColor(S.Rare().SelColor); }},
    {TChange::Transparent,
     [](TF& S, TF& T) {
       T.SetTransparent(S.Transparent);
       // The image flag is carried when at least one of the two boxes has an image made. When
       // neither has, both images are left untouched.
       if (S.Image.Made() || T.Image.Made()) T.Image->Transparent = S.Image->Transparent;
     }},
    {TChange::Upturn, [](TF& S, TF& T) { TakeUpturn(S, T); }},
    {TChange::WordWrap, [](TF& S, TF& T) { T.SetWordWrap(S.WordWrap); }},
    {TChange::ZipColors,
     [](TF& S, TF& T) {
       T.SetZipColor(S.ZipColor);
       T.SetZipPanelColor(S.ZipPanelColor);
     }},
    {TChange::WholeFont, [](TF& S, TF& T) { T.ChangeFont(*S.Font); }, crNoMove},
    {TChange::FontColor, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Color = S.Font->Color; }); }, crNoMove},
    {TChange::FontName,
     [](TF& S, TF& T) {
       // Three steps in a fixed order: the frame's font, then the faces stored inside rich text,
       // which the frame's font does not reach, and last the size, since both earlier steps can
       // affect the box.
       TakeFont(T, [&](TFont& F) { F.Name = S.Font->Name; });
       TakeRichFont(T, S.Font->Name, 0);
       TakeSize(S, T);
     },
     crNoMove},
    {TChange::FontCharset, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Charset = S.Font->Charset; }); }, crNoMove},
    {TChange::FontSize,
     [](TF& S, TF& T) {
       // The frame's font takes Height, while the rich text takes the value of GetSize(), because
       // the two hold the size in different measures.
       TakeFont(T, [&](TFont& F) { F.Height = S.Font->Height; });
       TakeRichFont(T, QString(), S.Font->GetSize());
       TakeSize(S, T);
     },
     crNoMove},
    // The position part of 201 and 202 is the copy's own move (see MoveLinked).
    {TChange::Move, [](TF&, TF&) {}, crNoMove},
    {TChange::Bounds,
     [](TF& S, TF& T) {
       // The place is not set here but by the move step of the pass, which has its own
       // restriction. On a sheet, a copy with crNoResize but without crNoMove therefore still
       // moves, yet keeps its size, wrapping, upturn and angle.
       TakeSize(S, T);
       T.SetWordWrap(S.WordWrap);
       T.SetUpturn(S.Upturn);
       T.SetAngle(S.GetAngle());
     },
     crNoResize},
    {TChange::ToBack, [](TF&, TF& T) { T.SendToBack(); }},
    {TChange::ToFront, [](TF&, TF& T) { T.BringToFront(); }},
    {TChange::Restrictions, [](TF& S, TF& T) { T.SetRestrictions(S.Restrictions); }},
    {TChange::EqualHoriz, [](TF& S, TF& T) { Cells(T).SetEqualHoriz(Cells(S).GetEqualHoriz()); }},
    {TChange::EqualVert, [](TF& S, TF& T) { Cells(T).SetEqualVert(Cells(S).GetEqualVert()); }},
    {TChange::CharScaleOn, [](TF& S, TF& T) { Cells(T).SetChangeCharScale(Cells(S).GetChangeCharScale()); }},
    {TChange::CharScale,
     [](TF& S, TF& T) {
       Cells(T).SetCharScale(Cells(S).GetCharScale());
       TakeSize(S, T);
     }},
};

// Where a polygon's codes differ from a box's: codes it lacks, codes that leave the size alone,
// and the restriction a copy on a sheet refuses them with.
const TChange PolygonLacks[] = {TChange::TextGradual, TChange::Art, TChange::BarcodeAndSize, TChange::Shadow,
                                TChange::ZipColors};
// A row here replaces the box row of the same code whole, its restriction included. FontSize on a
// box is refused under crNoMove and takes the source's size too; on a polygon it is refused under
// crNoEdit and leaves the size alone.
const TBoxCode PolygonCodes[] = {
    {TChange::LineGap,
     [](TF& S, TF& T) {
       Cells(T).SetALineGab(Cells(S).GetALineGab());
       TakeSize(S, T);
     },
     crNoEdit},
    {TChange::Placement, [](TF& S, TF& T) { T.SetReserve(S.Reserve); }},
    {TChange::FontStyle, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Style = S.Font->Style; }); },
     crNoEdit},
    {TChange::Transparent, [](TF& S, TF& T) { T.SetTransparent(S.Transparent); }},
    {TChange::WholeFont, [](TF& S, TF& T) { T.ChangeFont(*S.Font); }, crNoEdit},
    {TChange::FontColor, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Color = S.Font->Color; }); },
     crNoEdit},
    {TChange::FontName, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Name = S.Font->Name; }); },
     crNoEdit},
    {TChange::FontCharset, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Charset = S.Font->Charset; }); },
     crNoEdit},
    {TChange::FontSize, [](TF& S, TF& T) { TakeFont(T, [&](TFont& F) { F.Height = S.Font->Height; }); },
     crNoEdit},
    // Size and word wrap, and the angle: each part under its own restriction (see the passes).
    {TChange::Bounds,
     [](TF& S, TF& T) {
       TakeSize(S, T);
       T.SetWordWrap(S.WordWrap);
     },
     crNoResize},
};

// A linear search in which the first row with the code wins, so a second row for the same code
// would have no effect. A code without a row gives null, and callers must test for that before
// they use Copy.
const TBoxCode* Find(const TBoxCode* First, const TBoxCode* Last, TChange Code) {
  const TBoxCode* c = std::find_if(First, Last, [Code](const TBoxCode& E) { return E.Code == Code; });
  return c == Last ? nullptr : c;
}
const TBoxCode* BoxCode(TChange Code) {
  return Find(std::begin(BoxCodes), std::end(BoxCodes), Code);
}
const TBoxCode* PolygonCode(TChange Code) {
  // The codes a polygon lacks must be ruled out first, or the fall back to the box table would
  // find them. Shadow gives null, FontName gives the polygon's own row, and Color, named in
  // neither polygon list, gives the box's row.
  if (std::find(std::begin(PolygonLacks), std::end(PolygonLacks), Code) != std::end(PolygonLacks))
    return nullptr;
  if (const TBoxCode* own = Find(std::begin(PolygonCodes), std::end(PolygonCodes), Code)) return own;
  return BoxCode(Code);
}

// Art-text visibility travels with every box change; a frame whose art text was never made
// counts as one without it.
void TakeArtVisibility(TF& S, TF& T) {
  // Made is asked before the art text is read, so a source without one counts as hidden. If the
  // copy has art text and the source has none, the copy's is hidden; if the source's is hidden and
  // the copy has none, nothing is touched.
  const bool visible = S.Art.Made() && S.Art->GetVisible();
  if (T.Art.Made() || visible) T.Art->SetVisible(visible);
}

// ---------------------------------------------------------------- lines

using TLF = TCustomDiagramLine;
using TLineCopy = void (*)(TLF& S, TLF& T);
// There is no restriction column as there is for boxes: PropagateLineChange tests crNoMove and
// crNoEdit itself, for the line as a whole.
struct TLineCode {
  TChange Code;
  TLineCopy Copy;
};
void TakeLineFont(TLF& T, const std::function<void(TFont&)>& Change) {
  T.Font.Change(Change);
  T.FontChanged();
}
TTextCells& Cells(TLF& L) {
  return *L.TextCells;
}

// Move and Bounds have no row because a line's place is held in its handles, which MoveHandles
// shifts. CopyLineCode does nothing for a code that is not listed, so the passes may call it with
// any code.
const TLineCode LineCodes[] = {
    {TChange::SizeAndText, [](TLF& S, TLF& T) { TakeFirstText(S, T); }},
    {TChange::LineGap, [](TLF& S, TLF& T) { Cells(T).SetALineGab(Cells(S).GetALineGab()); }},
    {TChange::SidesAngle, [](TLF& S, TLF& T) { Cells(T).SetAngle2(Cells(S).GetAngle2()); }},
    {TChange::SidesDepth, [](TLF& S, TLF& T) { Cells(T).SetDWidth(Cells(S).GetDWidth()); }},
    {TChange::SidesBegin, [](TLF& S, TLF& T) { Cells(T).SetTBColor(Cells(S).GetTBColor()); }},
    {TChange::SidesEnd, [](TLF& S, TLF& T) { Cells(T).SetTEColor(Cells(S).GetTEColor()); }},
    {TChange::SidesVisible, [](TLF& S, TLF& T) { Cells(T).SetTVisible(Cells(S).GetTVisible()); }},
    {TChange::ArrowHeight,
     [](TLF& S, TLF& T) {
       T.SourceArrow().SetHeight(S.SourceArrow().GetHeight());
       T.TargetArrow().SetHeight(S.TargetArrow().GetHeight());
     }},
    {TChange::ArrowShape,
     [](TLF& S, TLF& T) {
       T.SourceArrow().SetShape(S.SourceArrow().GetShape());
       T.TargetArrow().SetShape(S.TargetArrow().GetShape());
     }},
    {TChange::ArrowWidth,
     [](TLF& S, TLF& T) {
       T.SourceArrow().SetWidth(S.SourceArrow().GetWidth());
       T.TargetArrow().SetWidth(S.TargetArrow().GetWidth());
     }},
    {TChange::TextPosition,
     [](TLF& S, TLF& T) {
       T.SetAlHorzPos(S.AlHorzPos);
       T.SetAlVertPos(S.AlVertPos);
     }},
    {TChange::FontStyle, [](TLF& S, TLF& T) { TakeLineFont(T, [&](TFont& F) { F.Style = S.Font->Style; }); }},
    {TChange::WholeFont, [](TLF& S, TLF& T) { T.ChangeFont(*S.Font); }},
    {TChange::FontColor, [](TLF& S, TLF& T) { TakeLineFont(T, [&](TFont& F) { F.Color = S.Font->Color; }); }},
    {TChange::FontName, [](TLF& S, TLF& T) { TakeLineFont(T, [&](TFont& F) { F.Name = S.Font->Name; }); }},
    {TChange::FontCharset,
     [](TLF& S, TLF& T) { TakeLineFont(T, [&](TFont& F) { F.Charset = S.Font->Charset; }); }},
    {TChange::FontSize,
     [](TLF& S, TLF& T) { TakeLineFont(T, [&](TFont& F) { F.Height = S.Font->Height; }); }},
    {TChange::ToBack, [](TLF&, TLF& T) { T.Diagram->SendToBack(&T); }},
    {TChange::ToFront, [](TLF&, TLF& T) { T.Diagram->BringToFront(&T); }},
};

void CopyLineCode(TChange Code, TLF& S, TLF& T) {
  for (const TLineCode& c : LineCodes)
    if (c.Code == Code) {
      // The two stacking codes reach through T.Diagram, so they are passed over for a line that
      // has none. The other rows do not use it and run either way.
      if (T.Diagram || (Code != TChange::ToBack && Code != TChange::ToFront)) c.Copy(S, T);
      return;
    }
}

// Each handle moves by the move of the same handle of the changed line, as far as both have one.
void MoveHandles(TLF& T, const std::vector<TPointX>& Moves) {
  // The shorter list sets the limit: with three handles and two moves, the third handle stays put.
  // When there is nothing to move, the return below also leaves out HandlesMoved.
  const int n = std::min<int>(T.Handles->Count(), int(Moves.size()));
  if (n == 0) return;
  for (int i = 0; i < n; ++i) {
    TStretchHandle* h = T.Handles->Items(i);
    h->SetOrPoint(TPointX(h->GetOrX() + Moves[i].X, h->GetOrY() + Moves[i].Y));
  }
  // Called once, after the loop, so the line reacts to its final shape and not to one with half
  // its handles moved.
  T.HandlesMoved();
}

} // namespace

namespace {
// A copy on a sheet is a barcode box while it shows its barcode. The template's copy keeps its kind
// flags clear, so a sheet's copy goes by the barcode shown, not by the flag of the box it follows.
void TakeBarcodeKind(TChange Code, const TdCustomFrame& S, TdCustomFrame& T) {
  // Runs after the row has been copied. Other codes leave the flag as the row left it: Barcode and
  // BarcodeAndSize take IsBarcode straight from the source.
  if (Code == TChange::BarcodeVisible) T.IsBarcode = S.Barcode->GetVisible();
}
} // namespace

// Gives a separate list of pointers in page order, so a caller can restack objects on the page
// while walking it. A null page gives an empty list.
std::vector<TPqControl*> ObjectsOn(TPqPage* Page) {
  std::vector<TPqControl*> out;
  if (!Page) return out;
  for (int i = 0; i < Page->Count(); ++i)
    out.push_back(Page->GetObj(i));
  return out;
}

// A null page counts as a page without linked objects. TemplatePage gives null when there is no
// template, so callers need no test of their own.
std::vector<TPqControl*> BearingOn(TPqPage* Page, const QString& OnlyName) {
  return Page ? Page->LinkedObjects(OnlyName) : std::vector<TPqControl*>();
}

// A template that is the shown report itself is treated as none. Otherwise its selected page would
// be walked by both passes, and whatever moves by differences, such as the handles of a line,
// would move twice.
TLinkedCopies::TLinkedCopies(TPqCustomReportPmm& Shown, TPqCustomReportPmm* Template)
    : FShown(Shown), FTemplate(Template == &Shown ? nullptr : Template) {}

TPqPage* TLinkedCopies::TemplatePage() const {
  return FTemplate ? FTemplate->GetSelectedPage() : nullptr;
}

std::vector<TPqPage*> TLinkedCopies::Sheets() const {
  std::vector<TPqPage*> pages;
  for (int p = 0; p < FShown.GetPages()->Count(); ++p)
    pages.push_back(FShown.GetPages()->GetPage(p));
  return pages;
}

// The scope lasts as long as the returned object, so callers must keep it in a local until their
// last copy is changed. A call whose result is dropped would hold nothing.
TEditScope TLinkedCopies::Held() const {
  return TEditScope({&FShown, FTemplate}, TEditMode::Build);
}

// The change comes as a callback so that the gesture has hold of the copy both before and after
// it. Such callbacks capture locals of the pass by reference and must run before this returns. In
// quiet mode the change is made without a record.
void TLinkedCopies::RecordTemplate(TPqControl& T, TChange Kind, const std::function<void()>& Change) {
  if (FQuiet) {
    Change();
    return;
  }
  TGesture gesture(FShown);
  gesture.UpdateOnTemplate(T, Kind, Change);
}

void TLinkedCopies::Finish() {
  FShown.EndUpdate();
  FShown.Invalidate();
}

void TLinkedCopies::LinkObjApply(TPqControl& Object, TChange Kind, bool Quiet) {
  TPqControl* s = &Object;
  // The template copies' entries are one step even where the caller opened no gesture.
  TGesture gesture(FShown);
  const TEditScope held = Held();
  // RecordTemplate reads this member, so it has to be set before any of the calls below. It is not
  // reset on return; each call sets it anew.
  FQuiet = Quiet;
  // The order of the tests matters. A polygon is also a TdCustomFrame, so it would be taken for a
  // plain box if that cast came first, and its vertices would not follow. An object of none of
  // these kinds returns without Finish.
  if (IsLinkedTable(*s))
    CarryTableChange(*this, *s, Kind);
  else if (auto* polygon = dynamic_cast<TCustomPolygonBlock*>(s))
    PropagatePolygonChange(*polygon, Kind);
  else if (auto* box = dynamic_cast<TdCustomFrame*>(s))
    PropagateBoxChange(*box, Kind, Quiet);
  else if (auto* line = dynamic_cast<TCustomDiagramLine*>(s))
    PropagateLineChange(*line, Kind);
  else
    return;
  Finish();
}

void TLinkedCopies::PropagateBoxChange(TdCustomFrame& S, TChange Kind, bool Quiet) {
  const TChange code = Kind;
  // A box without a link name gets a fresh one before the search, so that it is not matched with
  // other boxes whose name is empty too.
  if (S.OnlyName.isEmpty()) S.SetOnlyName(NewOnlyName(S.GetDocument()));
  // The distance is measured from the reference position, not from the last place. A source with
  // IndexLeft 100 and Left 130 gives 30, and a copy with IndexLeft 400 goes to 430 wherever it
  // stood before. Repeating the same change therefore does not shift a copy further.
  const TPoint d(S.Left - S.IndexLeft, S.Top - S.IndexTop);
  const TBoxCode* entry = BoxCode(code);
  const bool allLock = AllLockSetting();
  auto move = [&](TdCustomFrame& T) {
    if (code == TChange::Move || code == TChange::Bounds)
      T.SetBounds(T.IndexLeft + d.X, T.IndexTop + d.Y, T.Width, T.Height);
  };

  for (TdCustomFrame* t : LinkedOn<TdCustomFrame>(TemplatePage(), S)) {
    auto change = [&] {
      move(*t);
      // Template copies take the row without regard to their own restrictions. Only a change of
      // the restrictions themselves waits for the AllLock setting.
      if (entry && (code != TChange::Restrictions || allLock)) entry->Copy(S, *t);
      TakeArtVisibility(S, *t);
    };
    if (Quiet)
      change();
    else
      RecordTemplate(*t, Kind, change);
  }

  // The copies on every sheet follow at once: the page switch brings back only place, size and
  // angle, so a sheet not shown now would otherwise print the old font or colour.
  for (TPqPage* sheet : Sheets()) {
    const std::vector<TdCustomFrame*> copies = LinkedOn<TdCustomFrame>(sheet, S);
    // Only the last of the sheet's copies is raised, and the rest of the pass is skipped for this
    // sheet, so the copies are not restacked among themselves.
    if (code == TChange::ToFront && !copies.empty()) {
      copies.back()->BringToFront();
      copies.back()->Invalidate();
      continue;
    }
    for (TdCustomFrame* t : copies) {
      if (!t->HasRestriction(crNoMove)) move(*t);
      // Moving and copying are judged apart: a copy with crNoMove stays in place but can still
      // take a colour. The marker is compared first because only a real restriction may be cast.
      if (entry && (code != TChange::Restrictions || allLock) &&
          !(entry->SkipOnSheet != NoSkip && t->HasRestriction(TfrxRestriction(entry->SkipOnSheet))))
        entry->Copy(S, *t);
      TakeArtVisibility(S, *t);
      TakeBarcodeKind(code, S, *t);
    }
  }
}

void TLinkedCopies::PropagatePolygonChange(TCustomPolygonBlock& S, TChange Kind) {
  const TChange code = Kind;
  if (S.OnlyName.isEmpty()) S.SetOnlyName(NewOnlyName(S.GetDocument()));
  const TPoint d(S.Left - S.IndexLeft, S.Top - S.IndexTop);
  const TBoxCode* entry = PolygonCode(code);
  const bool allLock = AllLockSetting();
  auto move = [&](TdCustomFrame& T) {
    if (code == TChange::Move || code == TChange::Bounds)
      T.SetBounds(T.IndexLeft + d.X, T.IndexTop + d.Y, T.Width, T.Height);
  };
  // The change of each vertex the template copy takes; the sheets' copies move theirs alike.
  std::vector<TPoint> vertexMoves;

  for (TCustomPolygonBlock* t : LinkedOn<TCustomPolygonBlock>(TemplatePage(), S))
    RecordTemplate(*t, Kind, [&] {
      move(*t);
      if (entry && code != TChange::Restrictions) entry->Copy(S, *t);
      if (code == TChange::Bounds) {
        // A polygon's Bounds row leaves the angle out so that sheets can judge it under
        // crNoRotation. The template copy takes it here without a test.
        t->SetAngle(S.GetAngle());
        const int n = std::min(S.Polygon().Count(), t->Polygon().Count());
        vertexMoves.assign(n, TPoint());
        for (int i = 0; i < n; ++i) {
          // Read before the vertex is overwritten, or the difference would be zero. If a vertex
          // goes from (10, 20) to (15, 18), the move is (5, -2), and a sheet copy's vertex at
          // (110, 70) goes to (115, 68).
          const TPoint old = t->Polygon().Items(i)->GetP();
          t->Polygon().Items(i)->SetP(S.Polygon().Items(i)->GetP());
          vertexMoves[i] =
              TPoint(t->Polygon().Items(i)->GetX() - old.X, t->Polygon().Items(i)->GetY() - old.Y);
        }
        t->PolygonChanged();
      }
    });

  for (TPqPage* sheet : Sheets()) {
    const std::vector<TCustomPolygonBlock*> copies = LinkedOn<TCustomPolygonBlock>(sheet, S);
    for (TCustomPolygonBlock* t : copies) {
      // Text with size, and raising to the front, are applied before any restriction is looked at.
      // Unlike for boxes, each of the sheet's polygon copies is raised.
      if (code == TChange::SizeAndText) {
        TakeSize(S, *t);
        TakeFirstText(S, *t);
      } else if (code == TChange::ToFront) {
        t->BringToFront();
      } else {
        if (!t->HasRestriction(crNoMove)) move(*t);
        if (entry && (code != TChange::Restrictions || allLock) &&
            !(entry->SkipOnSheet != NoSkip && t->HasRestriction(TfrxRestriction(entry->SkipOnSheet))))
          entry->Copy(S, *t);
        if (code == TChange::Bounds) {
          if (!t->HasRestriction(crNoRotation)) t->SetAngle(S.GetAngle());
          // The list is empty when no template copy was found, and a copy may have fewer vertices
          // than the source. Both cases are covered by the smaller count, and PolygonChanged is
          // then called only if a vertex moved.
          const int n = std::min<int>(t->Polygon().Count(), int(vertexMoves.size()));
          for (int i = 0; i < n; ++i) {
            TPolygonPoint* p = t->Polygon().Items(i);
            p->SetP(TPoint(p->GetX() + vertexMoves[i].X, p->GetY() + vertexMoves[i].Y));
          }
          if (n > 0) t->PolygonChanged();
        }
      }
      t->Invalidate();
    }
  }
}

void TLinkedCopies::PropagateLineChange(TCustomDiagramLine& S, TChange Kind) {
  const TChange code = Kind;
  // The change of a line is measured on its handles, so a line without any has nothing to carry.
  if (!S.Handles.Made() || S.Handles->Count() == 0) return;
  // Lines without a link name are not copies of one another.
  if (S.OnlyName.isEmpty()) return;
  std::vector<TPointX> moves(S.Handles->Count());
  // The old handles still show the line before this change, which is why the source may not call
  // KeepHandlesAsOld before the differences are taken. A handle from 50 to 65 gives a move of 15;
  // one with no old counterpart keeps the default move.
  const TStretchHandles& old = S.OldHandles();
  for (int i = 0; i < S.Handles->Count(); ++i)
    if (i < old.Count())
      moves[i] = TPointX(S.Handles->Items(i)->GetOrX() - old.Items(i)->GetOrX(),
                         S.Handles->Items(i)->GetOrY() - old.Items(i)->GetOrY());
  const bool allLock = AllLockSetting();

  for (TCustomDiagramLine* t : LinkedOn<TCustomDiagramLine>(TemplatePage(), S))
    RecordTemplate(*t, Kind, [&] {
      if (!t->HasRestriction(crNoMove)) MoveHandles(*t, moves);
      CopyLineCode(code, S, *t);
      t->SetLine(S.Line());
      // The copy's present handles become its old ones, so a later change made on this copy is not
      // measured from before this move.
      t->KeepHandlesAsOld();
    });

  for (TPqPage* sheet : Sheets())
    for (TCustomDiagramLine* t : LinkedOn<TCustomDiagramLine>(sheet, S)) {
      if (code == TChange::SizeAndText) {
        TakeFirstText(S, *t);
      } else {
        // Restrictions come first so that the tests below already go by the new ones: if the
        // source has crNoMove, the copy receives it here and its handles then stay put. This
        // happens with each code that reaches this branch, not just with Restrictions.
        if (allLock) t->SetRestrictions(S.Restrictions);
        if (!t->HasRestriction(crNoMove)) MoveHandles(*t, moves);
        if (!t->HasRestriction(crNoEdit)) {
          CopyLineCode(code, S, *t);
          t->SetLine(S.Line());
        }
      }
      t->KeepHandlesAsOld();
      t->Invalidate();
    }
  // The move is carried over once: the next change measures from here.
  S.KeepHandlesAsOld();
}

// ---------------------------------------------------------------- after undo and redo

namespace {

// The object the last restore applied on the template page, when it carries that link name.
template <class K> K* RestoredSource(TPqPage* Template, const QString& OnlyName, TChange Change) {
  // The source is found through the template's selection, so the restore must have selected its
  // object before these methods run. A change of Whole, an object of another kind or a different
  // link name gives null, and the caller then leaves the sheets as they are.
  if (!Template || !Template->SelObj || Change == TChange::Whole) return nullptr;
  auto* r = dynamic_cast<K*>(Template->SelObj);
  return r && r->OnlyName == OnlyName ? r : nullptr;
}

} // namespace

namespace {
// A copy moved with its template keeps its place in the label too, unless it is locked in place.
// Its reference position stays, as it does when the copies follow a drag.
template <class T> void MoveCopy(T& Copy, int DX, int DY) {
  // The shift is added to the present place, not to the reference position as in the live pass. A
  // copy at 430 with DX -30 goes to 400, so calling this twice for one restore would move it
  // twice.
  if (Copy.HasRestriction(crNoMove)) return;
  Copy.SetBounds(Copy.Left + DX, Copy.Top + DY, Copy.Width, Copy.Height);
}
} // namespace

// The restored object already holds the values to show, so the sheets copy from it and nothing is
// recorded. DX and DY serve Move alone, whose table row is empty.
void TLinkedCopies::MoveAllVisibleFrame(const QString& OnlyName, TChange Kind, int DX, int DY) {
  const TChange code = Kind;
  auto* r = RestoredSource<TdCustomFrame>(TemplatePage(), OnlyName, code);
  if (!r) return;
  const TBoxCode* entry = BoxCode(code);
  const TEditScope held = Held();
  // A rich text carries its own faces and sizes, and the template copy's record of a face or a
  // size gives back its font alone: its text takes the font given back, as its copies' texts do,
  // or the next copies made from it (a change of stock) would show the size taken back.
  if (code == TChange::FontName)
    TakeRichFont(*r, r->Font->Name, 0);
  else if (code == TChange::FontSize)
    TakeRichFont(*r, QString(), r->Font->GetSize());
  for (TPqPage* sheet : Sheets()) {
    std::vector<TdCustomFrame*> copies = LinkedOn<TdCustomFrame>(sheet, *r);
    // The list is complete before the loop starts, so a row that restacks its copy does not
    // disturb the walk.
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
      TdCustomFrame& t = **it;
      if (code == TChange::Move) {
        MoveCopy(t, DX, DY);
      } else if (code == TChange::Bounds) {
        // Bounds is split by restriction instead of going through its row: size, wrapping and
        // upturn under crNoResize, the angle under crNoRotation. A copy locked in size can still
        // turn.
        if (!t.HasRestriction(crNoResize)) {
          TakeSize(*r, t);
          t.SetWordWrap(r->WordWrap);
          t.SetUpturn(r->Upturn);
        }
        if (!t.HasRestriction(crNoRotation)) t.SetAngle(r->GetAngle());
      } else if (code == TChange::TextEffects) {
        // TextEffects has no row in the box table, so it is handled here, and the texture's
        // picture is what it carries.
        FE(t).Texture().SetPicture(FE(*r).Texture().Image().Picture);
      } else if (entry && code != TChange::ArtVisible && code != TChange::Restrictions) {
        // ArtVisible is left to TakeArtVisibility below, which runs for each code and also copes
        // with a source whose art text was not made. The row's SkipOnSheet is not asked here.
        entry->Copy(*r, t);
      }
      TakeArtVisibility(*r, t);
      TakeBarcodeKind(code, *r, t);
    }
  }
  Finish();
}

void TLinkedCopies::MoveAllVisiblePolygon(const QString& OnlyName, TChange Kind, int DX, int DY,
                                          const std::vector<TPoint>& moves) {
  const TChange code = Kind;
  auto* r = RestoredSource<TCustomPolygonBlock>(TemplatePage(), OnlyName, code);
  if (!r) return;
  if (code == TChange::TextGradual || code == TChange::Art || code == TChange::Restrictions) return;
  const TBoxCode* entry = BoxCode(code);
  const TEditScope held = Held();
  for (TPqPage* sheet : Sheets()) {
    std::vector<TCustomPolygonBlock*> copies = LinkedOn<TCustomPolygonBlock>(sheet, *r);
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
      TCustomPolygonBlock& t = **it;
      if (code == TChange::Move) {
        MoveCopy(t, DX, DY);
      } else if (code == TChange::Bounds) {
        // Size and vertices go under one restriction, so the outline and its box change together
        // or not at all. The vertex moves come from the caller, since there is no template pass
        // here to measure them.
        if (!t.HasRestriction(crNoResize)) {
          TakeSize(*r, t);
          const int n = std::min<int>(t.Polygon().Count(), int(moves.size()));
          for (int i = 0; i < n; ++i) {
            TPolygonPoint* p = t.Polygon().Items(i);
            p->SetP(TPoint(p->GetX() + moves[i].X, p->GetY() + moves[i].Y));
          }
          t.PolygonChanged();
        }
        t.SetWordWrap(r->WordWrap);
        t.SetUpturn(r->Upturn);
        if (!t.HasRestriction(crNoRotation)) t.SetAngle(r->GetAngle());
      } else if (entry) {
        entry->Copy(*r, t);
      }
      t.Invalidate();
    }
  }
  Finish();
}

// Tables keep their own rules on this path too, just as LinkObjApply hands their live changes to
// CarryTableChange.
void TLinkedCopies::MoveAllVisibleGrid(const QString& OnlyName, TChange Kind, int DX, int DY) {
  FollowTableRestore(*this, OnlyName, Kind, DX, DY);
}

void TLinkedCopies::MoveAllVisibleDLine(const QString& OnlyName, TChange Kind,
                                        const std::vector<TPointX>& moves) {
  const TChange code = Kind;
  auto* r = RestoredSource<TCustomDiagramLine>(TemplatePage(), OnlyName, code);
  if (!r) return;
  const TEditScope held = Held();
  for (TPqPage* sheet : Sheets()) {
    std::vector<TCustomDiagramLine*> copies = LinkedOn<TCustomDiagramLine>(sheet, *r);
    for (auto it = copies.rbegin(); it != copies.rend(); ++it) {
      TCustomDiagramLine& t = **it;
      // Both codes shift the handles, by moves the caller supplies: the old handles are not
      // consulted here. Other codes go through the line table.
      if (code == TChange::Move || code == TChange::Bounds)
        MoveHandles(t, moves);
      else
        CopyLineCode(code, *r, t);
      // Done for each code, so that the next live change of this copy starts from the handles as
      // restored.
      t.KeepHandlesAsOld();
      t.Invalidate();
    }
  }
  Finish();
}
