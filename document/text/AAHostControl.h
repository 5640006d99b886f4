#pragma once
// The host of an art text's renderer. The art sub-part of every frame makes one and never shows it:
// it is a plain object that owns the renderer, counts what would repaint it, and carries the two
// named lists (font styles, user labels) that the program keeps empty.
#include "document/text/AATextRenderer.h"
#include "document/text/TextEffects.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TAAGraphicControl;

enum TDragKind { dkDrag, dkDock };
enum TDragMode { dmManual, dmAutomatic };

// Forwards a few of the control's own properties.
class TPackParam : public TObject {
public:
  explicit TPackParam(TAAGraphicControl* Control) : FControl(Control) {}

protected:
  TAAGraphicControl* FControl;
};

class TDrag : public TPackParam {
public:
  using TPackParam::TPackParam;
  TDragKind GetDragKind() const;
  void SetDragKind(TDragKind Value);
  int GetDragCursor() const;
  void SetDragCursor(int Value);
  TDragMode GetDragMode() const;
  void SetDragMode(TDragMode Value);
};

class TParentEffect : public TPackParam {
public:
  using TPackParam::TPackParam;
  bool GetParentColor() const;
  void SetParentColor(bool Value);
  bool GetParentFont() const;
  void SetParentFont(bool Value);
  bool GetParentShowHint() const;
  void SetParentShowHint(bool Value);
};

class TAAGraphicControl : public TObject {
public:
  explicit TAAGraphicControl(TTextOwner* Owner);
  ~TAAGraphicControl() override;

  TAAFontEx* AAFont() const { return FAAFont.get(); }
  TTextOwner* Owner() const { return FOwner; }

  // The change routine: would repaint the control when it is initialised, updating automatically,
  // not inside BeginUpdate/EndUpdate and not loading or being destroyed.
  void Changed(TObject* Sender = nullptr);
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void SetAutoUpdate(bool Value);
  bool GetAutoUpdate() const { return FAutoUpdate; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  bool GetAutoSize() const { return FAutoSize; }
  void SetBounds(int Width, int Height);
  void SetLoading(bool Value);
  void Paint();
  // How often the control asked to be repainted; it is never shown, so that is all it does.
  int InvalidateCount() const { return FInvalidateCount; }
  bool Inited = false;
  bool Drawing = false;

  TDrag& Drag() { return *FDrag; }
  TParentEffect& ParentEffect() { return *FParentEffect; }
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnMouseEnter;

  TDragKind DragKind = dkDrag;
  int DragCursor = -12;
  TDragMode DragMode = dmManual;
  bool ParentColor = true;
  bool ParentFont = true;
  bool ParentShowHint = true;

protected:
  virtual void DrawHook() {}

  TTextOwner* FOwner;
  bool FAutoSize = true;
  std::unique_ptr<TAAFontEx> FAAFont;
  bool FAutoUpdate = true;
  std::unique_ptr<TDrag> FDrag;
  std::unique_ptr<TParentEffect> FParentEffect;
  int FUpdateCount = 0;
  int FBorder = 0;
  int FChangeCount = 0;
  int AHeight = 0;
  int AWidth = 0;
  bool FLoading = false;
  bool FDestroying = false;
  int FInvalidateCount = 0;
};

// Items with a name that is unique in their list, compared without case.
template <typename TItem> class TNamedLabels : public TObject {
public:
  int Count() const { return static_cast<int>(FItems.size()); }
  TItem& Items(int Index) { return *FItems.at(Index); }
  // Raises "Duplicate string!" for a name the list already has.
  TItem& Add(const QString& Name) {
    CheckName(Name, nullptr);
    FItems.push_back(std::make_unique<TItem>(this));
    FItems.back()->FName = Name;
    return *FItems.back();
  }
  void Rename(TItem& Item, const QString& Name) {
    CheckName(Name, &Item);
    Item.FName = Name;
  }
  void Clear() { FItems.clear(); }

private:
  void CheckName(const QString& Name, const TItem* Except) const {
    for (const auto& item : FItems)
      if (item.get() != Except && item->FName.compare(Name, Qt::CaseInsensitive) == 0)
        throw EStringListError(QStringLiteral("Duplicate string!"));
  }
  std::vector<std::unique_ptr<TItem>> FItems;
};

class TFontLabel : public TObject {
public:
  explicit TFontLabel(TObject* Collection);
  const QString& Name() const { return FName; }
  TFont Font;
  TAAEffect& Effect() { return *FEffect; }

private:
  template <typename> friend class TNamedLabels;
  QString FName;
  std::unique_ptr<TAAEffect> FEffect;
};
using TFontLabels = TNamedLabels<TFontLabel>;

enum TLabelStyle {
  lsLeftJustify,
  lsCenter,
  lsRightJustify,
  lsSame,
  lsRegOwner,
  lsRegOrganization,
  lsAppTitle,
  lsDate,
  lsTime,
  lsCustom
};

class TUserLabel : public TObject {
public:
  explicit TUserLabel(TObject*) {}
  const QString& Name() const { return FName; }
  QString Text;
  TLabelStyle Style = lsCustom;
  std::function<void(TUserLabel& Sender, QString& Text)> OnGetText;
  // The label's text by its style, passed through OnGetText.
  QString GetText() const;

private:
  template <typename> friend class TNamedLabels;
  QString FName;
};
using TUserLabels = TNamedLabels<TUserLabel>;

// The registered owner is the account's full name (the user name when it has none); there is no
// registered organisation on this system. Read once per run.
const QString& RegisteredOwner();
const QString& RegisteredOrganization();

class TAACustomText : public TAAGraphicControl {
public:
  explicit TAACustomText(TTextOwner* Owner) : TAAGraphicControl(Owner) {}
  TFontLabels& Fonts() { return FFonts; }
  TUserLabels& Labels() { return FLabels; }
  TNotifyEvent OnTextReady;
  TNotifyEvent OnComplete;
  TNotifyEvent OnPainted;

private:
  TFontLabels FFonts;
  TUserLabels FLabels;
};
