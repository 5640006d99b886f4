#pragma once
// The data-link panel of the main window: the start label, the name column with its honorific
// title and font, the barcode column with its symbology, and the zip-code column with the colour
// of its boxes and its barcode. Every choice goes straight into the surface's merge settings and
// the data-linked objects of the template and of the page shown. The titles offered are the
// user's own list in User.ini ([HonorTitle], or [HonorTitleE] in English), grown by typing.
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QSpinBox;
class QToolButton;
class TdCustomFrame;
class TLabelJob;
class TfrxFontComboBox;
class TPqMergeEngine;

// A drop-down of the 56 colours of the spreadsheet palette; the index is the palette index.
class TZipColorBox : public QComboBox {
  Q_OBJECT
public:
  explicit TZipColorBox(QWidget* Parent = nullptr);
  int ColorIndex() const { return currentIndex(); }
  void SetColorIndex(int Index);
};

// The 56 colours of the spreadsheet palette (index 0 black, 1 white, 2 red, ...).
QColor ZipPaletteColor(int Index);

class TDBPanel : public QFrame {
  Q_OBJECT
public:
  TDBPanel(TPqMergeEngine& Engine, QWidget* Parent = nullptr);
  ~TDBPanel() override;

  // Fills the title box from User.ini.
  void ReadDBPanel();
  // Refreshes the boxes from the merge settings and the selected object.
  void UpdateDBPanel();

  // ---- handlers ----
  void spnStartChange();
  void cbZonColClick();
  void cbZonClick();
  // Enter in the title box: a new title joins the stored list.
  void cbZonKeyPress();
  // The title box holds a typed text that is not the entry it shows.
  bool TypedTitlePending() const;
  void chkHonorAllClick();
  void btnTitleFontSetClick();
  void HonorFontNameChange();
  void HonorFontSizeChange();
  void cbBarColClick();
  void cbBarTypeClick();
  void chkBarTextClick();
  void cbZipColClick();
  void ApplyZipColumn();
  void chkZipBarClick();
  void CloseDBPanel();

  // Index of Title among the stored titles of the interface language, -1 when it is not there.
  static int FindHonorTitle(const QString& Title);

  QToolButton* btnClose = nullptr;
  QSpinBox* spnStart = nullptr;
  QComboBox* cbZonCol = nullptr;
  QComboBox* cbZon = nullptr;
  QCheckBox* chkHonorAll = nullptr;
  TfrxFontComboBox* cmbHonorFN = nullptr;
  QComboBox* cmbHonorFS = nullptr;
  QToolButton* btnTitleFontSet = nullptr;
  QComboBox* cbBarCol = nullptr;
  QComboBox* cbBarType = nullptr;
  QCheckBox* chkBarText = nullptr;
  QComboBox* cbZipCol = nullptr;
  TZipColorBox* cSelectZipColor = nullptr;
  QCheckBox* chkZipBar = nullptr;

  // ---- what belongs to the main window ----
  // A document is being read: the column and barcode handlers wait.
  std::function<bool()> IsLoading;
  // The title box is being set by code.
  bool ISSelZonCompo = false;
  bool IsChangeStart = false;
  // The font dialog: true when the user chose a font into Font.
  std::function<bool(QFont& Font)> ChooseFont;
  // The panel was closed (button up, menu item unchecked, focus back on the surface).
  std::function<void()> OnClose;
  // The panel is about to show: its owner puts it in place.
  std::function<void()> OnPlace;
  // The label job whose link the panel sets: each choice on the panel is one undo step of it.
  TLabelJob* Job = nullptr;

protected:
  void mousePressEvent(QMouseEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void changeEvent(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  // As wide as its captions need in the panel's font, never wider for a long entry of a box.
  void FitWidthToFont();
  TPqMergeEngine& FEngine;
  // Captions read from Label.ini, by key, so that a change of language reaches them.
  std::vector<std::pair<QLabel*, QString>> FCaptions;
  // The barcode rows' captions, which the person's language words apart from the panel's own.
  std::vector<std::pair<QWidget*, const char*>> FBarCaptions;
  void RefreshCaptions();
  bool Loading() const { return IsLoading && IsLoading(); }
  // Runs a handler of the person's choice as one step of the job's undo list.
  void AsOneStep(void (TDBPanel::*Handler)());
  // The column an entry of a column box stands for (its letter before "-"); -1 for item 0.
  int EntryColumn(const QComboBox& Box) const;
  void SelectColumnEntry(QComboBox& Box, int Column1);
  // The sheet row the column boxes take their headings from.
  int HeadingRow() const;
  // The single selected frame of the page shown, nullptr otherwise.
  TdCustomFrame* SelectedFrame(int* Count = nullptr) const;
  bool IsPlainLinked(const TdCustomFrame& F) const;
  // The per-record title index of a frame's record, -1 when its row is not linked.
  void MarkChanged();
  // The start label box takes every label of the document.
  void SetStartRange();
  void SelectFace(const QString& Face);
  void ApplyBarcodeType(bool Redraw);
};

// The panel's caption texts from Label.ini [Main] (in English the key with "E" when present).
QString PanelText(const QString& Key);
// A column can carry the honorific title: its heading is not empty and names no address, phone
// or number.
bool CanPasteZon(int Column);
// The letter that names a sheet column (0 "A").
QString ColumnLetter(int Column);
