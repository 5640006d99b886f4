#pragma once
// The texts of an object: a collection of text cells, each with its own font, rectangle, angle and
// alignment, and the settings that apply to the whole text block (line and character gaps,
// character scale, start offsets, 3D text).
#include "document/Collections.h"
#include "document/ObjectTypes.h"
#include "document/text/TextOwner.h"
#include "platform/Canvas.h"
#include "platform/Graphics.h"

#include <cmath>
#include <memory>
#include <type_traits>

class TPqWriterStream;
class TPqReaderStream;
class TPqStoreMgr;
class TDocumentServices;

// The 3D text settings as the collection record and property group 111 store them.
#pragma pack(push, 1)
struct TTextCells3DBlock {
  double Angle2;
  float DWidth;
  int32_t TBColor;
  int32_t TEColor;
};
#pragma pack(pop)
static_assert(sizeof(TTextCells3DBlock) == 20);

class TTextCell : public TCollectionItem {
public:
  explicit TTextCell(TCollection* Collection);
  QString ClassName() const override { return QStringLiteral("TTextCell"); }
  // From another cell: rectangle, text, clip, wrap, alignments, rotate flag, font, then angle and
  // the angle flag through their setters. Gaps and 3D settings stay.
  void Assign(const TPersistent* Source) override;

  // The object owning the collection, nullptr without one.
  TTextOwner* GetOwnerCompo() const;

  double GetAngle() const { return FRare ? FRare->Angle : 0; }
  // A new angle stops the cell following its object's angle.
  void SetAngle(double Value);
  bool GetDControlAngle() const { return FDControlAngle; }
  void SetDControlAngle(bool Value);
  const TFont& GetFont() const { return FRare && FRare->OwnFont ? *FRare->OwnFont : SharedFont(); }
  // A new font stops the cell following its object's font.
  void SetFont(const TFont& Value);
  bool GetDControlFont() const { return FDControlFont; }
  void SetDControlFont(bool Value);

  // The object's angle or font changed: a cell that follows it takes it.
  void ObjectAngleChanged();
  void ObjectFontChanged();

  TRect GetBoundsRect() const { return TRect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  // Normalises the rectangle; reports a change only for a different one.
  void SetBoundsRect(const TRect& Value);
  void SetBounds(int Left, int Top, int Width, int Height) {
    SetBoundsRect(Bounds(Left, Top, Width, Height));
  }
  int GetLeft() const { return FLeft; }
  int GetTop() const { return FTop; }
  int GetWidth() const { return FWidth; }
  int GetHeight() const { return FHeight; }
  int GetRight() const { return FLeft + FWidth; }
  int GetBottom() const { return FTop + FHeight; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // The bounds in surface coordinates: through the owner's CellToSurfaceRect.
  TRect GetDiagramRect() const;

  QString GetText() const { return FText; }
  // Recorded as an undo step when the cell's object lies on a surface whose store is running.
  void SetText(const QString& Value);
  TTextLayout GetAlignVert() const { return TTextLayout(FAlignVert); }
  void SetAlignVert(TTextLayout Value);
  TPqAlignment GetAlignment() const { return TPqAlignment(FAlignment); }
  void SetAlignment(TPqAlignment Value);
  bool GetClip() const { return FClip; }
  void SetClip(bool Value);
  bool GetRotateFont() const { return FRotateFont; }
  void SetRotateFont(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

  // The first-cell mirrors of the collection's settings.
  float GetALineGab() const { return FRare ? FRare->Mirrors.ALineGab : 0; }
  void SetALineGab(float Value);
  double GetAngle2() const { return FRare ? FRare->Mirrors.Angle2 : 0; }
  void SetAngle2(double Value);
  float GetDWidth() const { return FRare ? FRare->Mirrors.DWidth : 0; }
  void SetDWidth(float Value);
  TColor GetTBColor() const { return FRare ? FRare->Mirrors.TBColor : 0; }
  void SetTBColor(TColor Value);
  TColor GetTEColor() const { return FRare ? FRare->Mirrors.TEColor : 0; }
  void SetTEColor(TColor Value);
  bool GetTVisible() const { return FRare && FRare->Mirrors.TVisible; }
  void SetTVisible(bool Value);

  // The cell record: 31 packed bytes, the text, the font.
  void WriteData(TPqWriterStream& Writer);
  void ReadData(TPqReaderStream& Reader);
  // Undo snapshot of the whole owning object.
  void StoreData(TPqStoreMgr& Store, bool IsUndo);

protected:
  // Every kind of change goes through here, so that a changed cell redraws its object.
  template <class T> void SetField(T& Field, const T& Value) {
    if (Field == Value) return;
    Field = Value;
    Changed(false);
  }
  // The undo pattern of text and vertical alignment changes.
  void RecordedChange(const std::function<void()>& Change);

  // Ordered by size: an object has a cell or more, and a document many objects.
  QString FText;
  int FHeight = 0, FTop = 0, FLeft = 0, FWidth = 0;
  // The alignments in a byte each (their values are small).
  Byte FAlignment = tpqCenter;
  Byte FAlignVert = tlCenter;
  bool FWordWrap = true;
  bool FClip = false;
  bool FDControlFont = true;
  bool FRotateFont = true;
  bool FDControlAngle = true;

private:
  // A cell that follows its object's font and has the same one shares it rather than holding a
  // copy: most cells of a document are such. Without an object, the shared font is the default.
  const TFont& SharedFont() const;
  // Takes Value as the cell's font, under the cell's following flag as it now stands.
  void KeepFont(const TFont& Value);
  // The mirrors, set on the first cell only and all zero elsewhere.
  struct TMirrors {
    double Angle2 = 0;
    float ALineGab = 0;
    float DWidth = 0;
    TColor TBColor = 0;
    TColor TEColor = 0;
    bool TVisible = false;
  };
  // What most cells leave at its default: an angle of their own (most objects stand upright), a
  // font of their own and the mirrors. Made when one of them is first set otherwise.
  struct TRare {
    double Angle = 0;
    std::unique_ptr<TFont> OwnFont;
    TMirrors Mirrors;
  };
  TRare& Rare() {
    if (!FRare) FRare = std::make_unique<TRare>();
    return *FRare;
  }
  // Takes Value as the cell's angle without making the rare part for an upright cell.
  void KeepAngle(double Value);
  template <class T> void SetMirror(T TMirrors::*Field, T Value) {
    if (FRare ? FRare->Mirrors.*Field == Value : Value == T()) return;
    Rare().Mirrors.*Field = Value;
    Changed(false);
  }
  std::unique_ptr<TRare> FRare;
};

class TTextCells : public TCollection {
public:
  explicit TTextCells(TTextOwner* DControl) : FDControl(DControl) {}
  QString ClassName() const override { return QStringLiteral("TTextCells"); }
  TTextOwner* GetOwnerCompo() const { return FDControl; }
  TTextCell* Add() { return static_cast<TTextCell*>(AddItem()); }
  TTextCell* Items(int Index) const { return static_cast<TTextCell*>(GetItem(Index)); }
  // Redraws the owner when it lies on a page.
  void Update(TCollectionItem* Item) override;

  float GetALineGab() const { return ThreeD().ALineGab; }
  void SetALineGab(float Value);
  float GetACharGab() const { return ThreeD().ACharGab; }
  void SetACharGab(float Value);
  bool GetEqualHoriz() const { return ThreeD().EqualHoriz; }
  void SetEqualHoriz(bool Value);
  bool GetEqualVert() const { return ThreeD().EqualVert; }
  void SetEqualVert(bool Value);
  bool GetChangeCharScale() const { return ThreeD().ChangeCharScale; }
  // Stores nothing: the flag only travels with the record.
  void SetChangeCharScale(bool) {}
  int16_t GetCharScale() const { return ThreeD().CharScale; }
  void SetCharScale(int16_t Value);
  Byte GetCharLeftStart() const { return ThreeD().CharLeftStart; }
  void SetCharLeftStart(Byte Value);
  Byte GetCharTopStart() const { return ThreeD().CharTopStart; }
  void SetCharTopStart(Byte Value);
  double GetAngle2() const { return ThreeD().Angle2; }
  void SetAngle2(double Value);
  float GetDWidth() const { return ThreeD().DWidth; }
  void SetDWidth(float Value);
  TColor GetTBColor() const { return ThreeD().TBColor; }
  void SetTBColor(TColor Value);
  TColor GetTEColor() const { return ThreeD().TEColor; }
  void SetTEColor(TColor Value);
  bool GetTVisible() const { return ThreeD().TVisible; }
  void SetTVisible(bool Value);
  TTextCells3DBlock Get3DBlock() const;
  // Straight into the fields, as the 3D property group restores it.
  void Set3DBlock(const TTextCells3DBlock& Block);

  // The collection record with its cells.
  void WriteData(TPqWriterStream& Writer);
  void ReadData(TPqReaderStream& Reader);
  // Undo snapshot of the whole owning object.
  void StoreData(TPqStoreMgr& Store, bool IsUndo);

  // The text property groups of an object's partial record: 100 to 109 and 220 to 223 hold the
  // collection record (the owner adds its width and height after it for 100), 110 the owner's
  // Reserve, 111 the 3D block. False for any other number.
  static bool IsTextGroup(int Number);
  bool WriteGroup(TPqWriterStream& Writer, int Number);
  bool RestoreGroup(TPqReaderStream& Reader, int Number);

  bool fTransparent = false;

protected:
  std::unique_ptr<TCollectionItem> CreateItem() override { return std::make_unique<TTextCell>(this); }
  TTextCell* First() { return Count() > 0 ? Items(0) : nullptr; }

private:
  TTextOwner* FDControl;
  // The gaps, scale, start offsets and 3D text settings, which few objects change: made when one is
  // first set away from its default.
  struct T3D {
    double Angle2 = 45.0;
    float DWidth = 10.0f;
    TColor TBColor = 0x808080;
    TColor TEColor = 0xFFFFFF;
    float ALineGab = 0;
    float ACharGab = 0;
    int16_t CharScale = 100;
    Byte CharLeftStart = 0;
    Byte CharTopStart = 0;
    bool EqualHoriz = false;
    bool EqualVert = false;
    bool ChangeCharScale = false;
    bool TVisible = false;
  };
  const T3D& ThreeD() const;
  template <class T> void Keep3D(T T3D::*Field, T Value) {
    if (F3D)
      F3D.get()->*Field = Value;
    else if (!SameValue(Value, T3D().*Field))
      (F3D = std::make_unique<T3D>()).get()->*Field = Value;
  }
  // Equal and, for a number with a sign bit, of the same sign: a record writes a negative zero
  // back as it read it.
  template <class T> static bool SameValue(T A, T B) {
    if constexpr (std::is_floating_point_v<T>)
      return A == B && std::signbit(A) == std::signbit(B);
    else
      return A == B;
  }
  std::unique_ptr<T3D> F3D;
};

// Whether the cells of Owner are read in the newer form (character gap, flags, scale and start
// offsets stored; texts as wide strings), by the version of the program that wrote the document
// being read, against Label.ini [About] ConvertDate2.
bool TextCellsNewForm(const TTextOwner* Owner);
