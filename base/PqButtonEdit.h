/*
 * Divides the control among three objects that share one set of values. TPqEditButton holds the
 * look and the mouse state, and reports clicks through OnClick. TPqButtonEdit creates the button,
 * keeps it in place and stores the hint. TPqButtonInfo stores no settings: reading or writing one
 * goes straight to the button or the edit, so a change made either way is seen by both.
 */
#pragma once
// A typed edit with a small owner-drawn button inside its right edge: a push button, or an
// up-down pair, in one of four looks.
#include "base/PqEdit.h"
#include "platform/Graphics.h"

#include <QWidget>
#include <memory>

enum TPqEditButtonMode : Byte { pebmButton, pebmUpDown };
enum TPqEditButtonStyle : Byte { pebsNone, pebsPanel, pebsFlat, pebsOfficeXP };
// pebtMove is the pointer over the button with the left button up. The two down states both mean a
// held left button, with the pointer inside or outside.
enum TPqEditButtonState : Byte { pebtNull, pebtMove, pebtDownInner, pebtDownOuter };
// pbcoButton comes from pebmButton, the other two from pebmUpDown.
enum TPqButtonClickObject : Byte { pbcoButton, pbcoUp, pbcoDown };
// The side of the caption the glyph stands on; it also names the edge a margin is measured from.
enum TButtonLayout : Byte { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

using TPqButtonClickEvent = std::function<void(TObject* Sender, TPqButtonClickObject ClickObject)>;

// TObject is a base so that the button can pass itself as Sender. QWidget has to stay the first
// base, as Qt's meta-object compiler requires.
class TPqEditButton : public QWidget, public TObject {
  Q_OBJECT
public:
  explicit TPqEditButton(QWidget* Parent = nullptr);
  ~TPqEditButton() override;

  TPqEditButtonMode GetMode() const { return FMode; }
  void SetMode(TPqEditButtonMode Value);
  TPqEditButtonStyle GetStyle() const { return FStyle; }
  void SetStyle(TPqEditButtonStyle Value);
  const TBitmap& GetGlyph() const { return *FGlyph; }
  void SetGlyph(const TBitmap& Value);
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  QString GetText() const { return FText; }
  void SetText(const QString& Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);

  // May be left empty; it is tested before the call.
  TPqButtonClickEvent OnClick;

  TPqEditButtonState State() const { return FState; }
  // Where the glyph and the caption stand in button mode (not shifted for a held button).
  QRect GlyphRect() const;
  // Gives the caption's full measured width, even where drawing shortens it with an ellipsis.
  QRect CaptionRect() const;

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mousePressEvent(QMouseEvent* Event) override;
  void mouseMoveEvent(QMouseEvent* Event) override;
  void mouseReleaseEvent(QMouseEvent* Event) override;
  void enterEvent(QEnterEvent* Event) override;
  void leaveEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

private:
  // What is painted for one pairing of style and state; FaceFor chooses it and DrawFace draws it.
  enum TFace { fDeepRaised, fDeepSunken, fRaised, fSunken, fFlat, fXPNormal, fXPHot, fXPPressed };
  void SetState(TPqEditButtonState Value);
  TFace FaceFor(TPqEditButtonState State) const;
  void DrawFace(QPainter& P, const QRect& R, TFace Face) const;
  void DrawArrow(QPainter& P, bool Up, bool Held) const;
  void DrawContent(QPainter& P) const;
  void PlaceContent(QRect& Glyph, QRect& Caption) const;
  // With an odd height the middle row counts as lower: at height 17, y 7 is upper and y 8 is
  // lower.
  bool InUpperHalf(const QPoint& P) const { return P.y() < height() / 2; }
  QColor BackColor() const;

  TPqEditButtonMode FMode = pebmButton;
  TPqEditButtonStyle FStyle = pebsNone;
  std::unique_ptr<TBitmap> FGlyph;
  TButtonLayout FLayout = blGlyphLeft;
  // A negative value means no fixed margin and centres the content; from 0 up it is the distance
  // to the edge FLayout names.
  int FMargin = -1;
  // Counts only when there is both a glyph and a caption.
  int FSpacing = 4;
  bool FTransparent = false;
  QString FText;
  TColor FColor = clBtnFace;
  QPoint FDownPt;
  // The last pointer position seen; it decides which half is highlighted and which one a release
  // clicks.
  QPoint FMovePt;
  TPqEditButtonState FState = pebtNull;
};

class TPqButtonEdit;

// The button's settings as forms set them.
class TPqButtonInfo : public TObject {
public:
  // The owner is held by plain pointer and used in nearly every call, so this object must not
  // outlive it.
  explicit TPqButtonInfo(TPqButtonEdit* AOwner) : FOwner(AOwner) {}
  void Assign(const TPqButtonInfo& Source);

  QString GetButtonText() const;
  void SetButtonText(const QString& Value);
  QString GetHintText() const;
  void SetHintText(const QString& Value);
  TPqEditButtonMode GetMode() const;
  void SetMode(TPqEditButtonMode Value);
  TPqEditButtonStyle GetStyle() const;
  void SetStyle(TPqEditButtonStyle Value);
  const TBitmap& GetGlyph() const;
  void SetGlyph(const TBitmap& Value);
  TButtonLayout GetLayout() const;
  void SetLayout(TButtonLayout Value);
  int GetMargin() const;
  void SetMargin(int Value);
  int GetSpacing() const;
  void SetSpacing(int Value);
  int GetWidth() const;
  void SetWidth(int Value);
  bool GetTransparent() const;
  void SetTransparent(bool Value);

private:
  TPqButtonEdit* FOwner;
};

class TPqButtonEdit : public TPqCustomEdit {
  Q_OBJECT
public:
  explicit TPqButtonEdit(QWidget* Parent = nullptr);
  ~TPqButtonEdit() override;

  TPqEditButton& Button() const { return *FButton; }
  TPqButtonInfo& ButtonInfo() { return *FButtonInfo; }
  // Copies values into the existing settings object, so references from ButtonInfo() stay valid.
  void SetButtonInfo(const TPqButtonInfo& Value) { FButtonInfo->Assign(Value); }
  // Asks whether the button itself was hidden, so the answer is right even before the window is
  // shown.
  bool GetShowButton() const { return !FButton->isHidden(); }
  void SetShowButton(bool Value);
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  // There is one handler; setting another replaces it.
  void SetOnButtonClick(TPqButtonClickEvent Value) { FButton->OnClick = std::move(Value); }

  // Puts the button inside the right edge and narrows the text area to leave it free.
  void PlaceButton();

protected:
  void resizeEvent(QResizeEvent* Event) override;
  void EditorRecreated() override;

private:
  // The settings object reaches FButton, FHintText and ApplyHint() directly.
  friend class TPqButtonInfo;
  void ApplyHint();
  // Owned through Qt's parent and child relation, hence no smart pointer.
  TPqEditButton* FButton = nullptr;
  std::unique_ptr<TPqButtonInfo> FButtonInfo;
  bool FShowHint = false;
  QString FHintText;
};
