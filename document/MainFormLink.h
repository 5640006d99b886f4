#pragma once
// What the document model reads and changes of the main window. The main window derives from this
// class and hands itself to the documents it shows (TDocumentServices::SetFormLink); a document
// without one (and a test) has a plain link (TPlainFormLink) that keeps the state in memory, so the
// model never needs the window to exist.
#include "platform/Classes.h"
#include "platform/Graphics.h"
#include "platform/Pictures.h"
#include "platform/Types.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

class TDataWindowLink;
class TDocumentServices;
class TPqCustomReportPmm;
class TPqPage;

// The main window's menu items, buttons and panels. The model reports states instead of naming
// them; the plain link keeps each state as these controls would show it, and the window's link
// turns the same controls on its window.
enum class TMainControl {
  mnuPortrait,
  mnuLandscape,
  btnPortrait, // "checked" is the button's Down state
  btnLandscape,
  mnuGrid,    // ruler in label cells
  G2,         // paper grid
  mnuCharBox, // special characters
  mnuData,
  mnuProperty,
  mnuClip,
  btnClip,
  mnuSample,
  btnSample,
  DBPanel,
  btnDBProp,
  mnuDBProp,
  ActDB_Link,
  pmBackImage,
  pmDelBackImage,
};

// How the data link's panel stands, as the merge engine, the data window and an opened document
// report it. The window decides what its panel, the panel's button and command show for each.
enum class TDataLinkPanel {
  Unavailable, // nothing ticked is linked: the panel hides and its button cannot open it
  Available,   // linked boxes were made: the panel's button can open it
  Shown,       // the linked data shows in the panel, its button and command down
  Empty,       // the link holds nothing to show: the panel hides, its button and command up and off
  Closed,      // the person closed the panel: its button and command up
  SetAside,    // back to the label: the panel hides, its button comes up, the command keeps its tick
};

class TMainFormLink {
public:
  TMainFormLink();
  virtual ~TMainFormLink();
  TMainFormLink(const TMainFormLink&) = delete;
  TMainFormLink& operator=(const TMainFormLink&) = delete;

  // Expires when this link goes: a call queued for later checks it before it reaches the link.
  std::weak_ptr<const bool> Alive() const { return FAlive; }

  // The data window whose sheet holds the merge data; the window answers its own, the plain link
  // a plain in-memory one of its own.
  virtual TDataWindowLink& DataWindow() const = 0;

  // The 16 label-stock info lines of the chosen stock.
  virtual TStrings& lstLabelInfo() = 0;
  virtual QString GetStatusText(int Panel) const = 0;
  virtual void SetStatusText(int Panel, const QString& Text) = 0;

  virtual bool GetChecked(TMainControl Control) const = 0;
  virtual void SetChecked(TMainControl Control, bool Value) = 0;
  virtual bool GetEnabled(TMainControl Control) const = 0;
  virtual void SetEnabled(TMainControl Control, bool Value) = 0;
  virtual bool GetVisible(TMainControl Control) const = 0;
  virtual void SetVisible(TMainControl Control, bool Value) = 0;

  // ---- states the model and the merge report ----
  // Each is told as the controls above would show it, so that every link shows it alike.
  void DataLinkPanelChanged(TDataLinkPanel State);
  // The labels are linked to the data, or no longer.
  void DataLinkedChanged(bool Linked);
  // The sheet's orientation, on the window's orientation commands and buttons. The link keeps the
  // last one told (nothing before the first), so that a document read that fails can tell it again.
  void OrientationShown(bool Portrait);
  std::optional<bool> ShownPortrait() const { return FShownPortrait; }
  // The labels have a background picture, which the window offers to delete, or none to add one.
  void BackgroundPictureShown(bool HasPicture);
  // The data window shows at the side, in place of the properties, the clipboard and the samples.
  void DataWindowShown();
  // Whether the window shows rulers in the label cells, and the paper grid.
  bool LabelRulerShown() const;
  bool PaperGridShown() const;

  // The label background picture and the pictures of the label-stock shapes (imgL_1 .. imgL_4).
  virtual TImage& imgLabel() = 0;
  // Number 1..4; any other number is taken as 1.
  virtual TImage& imgL(int Number) = 0;

  // Colour of new lines and the default border colour of new frames (the line-colour button).
  virtual TColor LineColor() const = 0;
  virtual void SetLineColor(TColor Value) = 0;

  // Selects the page tab of a page of the visible surface.
  virtual void SelectPageTab(int PageIndex) = 0;
  // Fills the data-link settings panel from the surface's merge settings.
  virtual void LoadDBPanel() = 0;
  // The data window lists the objects of Page again (an undo step created or deleted one).
  virtual void RefreshDataWindow(TPqPage* Page) = 0;

  // ---- what the model asks of the person at the window ----
  // The model never opens a box, a dialog or the clipboard itself: it asks the main window.
  // A message box with the Windows flags (MB_*); returns the pressed button's ID (IDYES, ...).
  virtual int MessageBox(const QString& Text, const QString& Caption, unsigned Flags) = 0;
  // The name of a file to save a picture in, with the filter's extension; empty when cancelled.
  virtual QString AskSaveFileName(const QString& Filter, const QString& Extension) = 0;
  // A picture for other programs: an enhanced metafile and the same picture as pixels.
  virtual void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) = 0;
  // A picture file that a text names cannot be shown; Text says which, in the user's language. It
  // is told while painting, where no box may open: the window shows it when the paint is over.
  virtual void PictureNotRead(const QString& Text) = 0;

  // Resolution that sizes the data marks (n x MainDPI / 96).
  int MainDPI = 96;
  // Format version that documents are written with.
  int PVersion = 181201;
  QString SaveFileName;
  int ReportWidth = 0;
  int ReportHeight = 0;
  // While set, text-cell and polygon readers take the older string form.
  bool IsConvertSample = false;

private:
  std::shared_ptr<const bool> FAlive = std::make_shared<const bool>(true);
  std::optional<bool> FShownPortrait;
};

// The link of a document no window shows, and what the main window keeps in memory besides its
// widgets: every state is kept as the window's controls would show it. It asks nobody: it answers
// Yes (or OK), gives no file name, drops clipboard pictures and keeps the pictures it was told
// could not be read.
class TPlainFormLink : public TMainFormLink {
public:
  TPlainFormLink();
  ~TPlainFormLink() override;

  TDataWindowLink& DataWindow() const override;
  TStrings& lstLabelInfo() override { return FLabelInfo; }
  QString GetStatusText(int Panel) const override;
  void SetStatusText(int Panel, const QString& Text) override;
  bool GetChecked(TMainControl Control) const override;
  void SetChecked(TMainControl Control, bool Value) override;
  bool GetEnabled(TMainControl Control) const override;
  void SetEnabled(TMainControl Control, bool Value) override;
  bool GetVisible(TMainControl Control) const override;
  void SetVisible(TMainControl Control, bool Value) override;
  TImage& imgLabel() override { return FImgLabel; }
  TImage& imgL(int Number) override;
  TColor LineColor() const override { return FLineColor; }
  void SetLineColor(TColor Value) override { FLineColor = Value; }
  void SelectPageTab(int) override {}
  void LoadDBPanel() override {}
  void RefreshDataWindow(TPqPage*) override {}
  int MessageBox(const QString& Text, const QString& Caption, unsigned Flags) override;
  QString AskSaveFileName(const QString& Filter, const QString& Extension) override;
  void CopyPictureToClipboard(const QByteArray& Emf, const QImage& Pixels) override;
  void PictureNotRead(const QString& Text) override;
  const QStringList& PicturesNotRead() const { return FPicturesNotRead; }

private:
  TStringList FLabelInfo;
  std::map<int, QString> FStatus;
  std::map<TMainControl, bool> FChecked, FEnabled, FVisible;
  TImage FImgLabel;
  TImage FImgL[4];
  TColor FLineColor = clBlack;
  mutable std::unique_ptr<TDataWindowLink> FPlainDataWindow;
  QStringList FPicturesNotRead;
};
