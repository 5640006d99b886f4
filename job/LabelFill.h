#pragma once
// Filling a run of labels with what the creation wizard asks for: each box is laid out once in the
// sheet's first label and repeated over the run as linked copies; the whole run is one undo step,
// which also takes back the copies it left on the template and the sheets it added.
#include "document/barcode/BarcodeEncoders.h"
#include "document/pages/MergedLabels.h"
#include "job/Numbering.h"
#include "platform/Graphics.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

class TGesture;
class TLabelJob;
class TPicture;
class TPqControl;
class TPqPage;
class TPqStoreMgr;
struct TWizardRunExtras;

// What filling labels asks of the layers above the job, which repeat a box over labels and show
// long work. The window hands in its own.
class TLabelRepeat {
public:
  virtual ~TLabelRepeat() = default;
  // Template, a box in the sheet's first label, copied to labels FromLabel..EndLabel of the sheets
  // and to the label template as linked copies; false when nothing was copied.
  virtual bool CopyToLabels(TPqControl& Template, int FromLabel, int EndLabel) = 0;
  // How far adding the sheets a numbered run needs has come; false stops the adding.
  virtual bool SheetsProgress(int Done, int Total) = 0;
};

// One run that fills labels, on the job's shown document, as one undo step: from its opening on,
// everything recorded shares one undo group, and closing it notes the template copies and the
// sheets the run added, so that undoing the step takes them away and redoing brings them back.
class TLabelRun {
public:
  explicit TLabelRun(TLabelJob& Job);
  ~TLabelRun();
  TLabelRun(const TLabelRun&) = delete;
  TLabelRun& operator=(const TLabelRun&) = delete;
  // Ends the run; its first entry, nullptr when it recorded nothing.
  TPqStoreMgr* Close();
  // Something was made that the run's entries may not show; the document is modified all the same.
  void Made();

private:
  TLabelJob& FJob;
  TPqPage* FTemplatePage = nullptr;
  std::shared_ptr<TWizardRunExtras> FExtras;
  std::unique_ptr<TGesture> FGesture;
  int FGroup = 0;
  bool FClosed = false;
};

// One link of data to the labels (the data window's, the address book's, the wizard's
// workbook) as one undo step: undo gives back the sheets, the template and the link's settings
// (columns, rows, ticks, titles, zip-code and barcode columns, first label) as they stood before
// the link, objects it took off the labels included; redo puts back what the link made, as it
// made it, without asking again. Opened before the link changes anything, closed after it.
// Inside a run (the wizard's) it folds into the run's step.
class TLinkStep {
public:
  explicit TLinkStep(TLabelJob& Job);
  ~TLinkStep();
  TLinkStep(const TLinkStep&) = delete;
  TLinkStep& operator=(const TLinkStep&) = delete;
  // Ends the step; the first entry of the step (of the run it folds into), nullptr when nothing
  // was recorded.
  TPqStoreMgr* Close();

private:
  struct TSnapshot;
  TLabelJob& FJob;
  std::unique_ptr<TLabelRun> FRun;
  std::shared_ptr<TSnapshot> FSnapshot;
  // The entries holding the pages as they were, stored when the step opened; their redo halves
  // are written when it closes.
  std::vector<TPqStoreMgr*> FEntries;
  // A link that changed nothing leaves the document as modified as it found it.
  bool FWasModified = false;
  int FPagesBefore = 0;
  bool FClosed = false;
};

// What the wizard puts on labels FromLabel..EndLabel (counted from 1 over all the sheets).
struct TLabelFill {
  enum TKind { Text, RichText, Picture, Numbers, Barcode, Table };
  TKind Kind = Text;
  int FromLabel = 1, EndLabel = 1;
  // Index-label stock: where its guide area lies, which a text layer fills. Unset on other stock.
  std::optional<TIndexLabelGeometry> IndexGuide;

  // Text and rich text: a box for each layer (rich text as RTF), stacked down the label; LayerHeight
  // is the height of a typed line in pixels.
  QStringList Layers;
  int LayerHeight = 0;
  // Plain text: the layers' font (its height by LayerHeight) and alignment (0 left, 1 centre, 2 right).
  QString FontName;
  int FontStyle = 0;
  TColor FontColor = 0;
  int Align = 0;

  // A picture, placed on the left, in the centre or on the right of the label, or over all of it.
  const TPicture* Image = nullptr;
  enum TPlace { Left, Centre, Right, Whole };
  TPlace Place = Left;
  // An icon keeps its own size and is stored as it is.
  bool Icon = false;
  // How much finer than its box the picture is stored (a number, else twice).
  QString ImageTimes;

  // Numbers: the numbering, and the symbology of numbered barcodes. Numbered text takes the font
  // NumbersFont at NumbersSize points (0: the box's own size).
  TLabelNumbering Numbering;
  TBarCodeType NumbersBarcode = TBarCodeType(0);
  QString NumbersFont;
  int NumbersSize = 0;

  // One barcode on every label.
  TBarCodeType BarcodeType = TBarCodeType(0);
  bool Checksum = false, HumanReadable = false;
  QString BarcodeText;
  double Ratio = 2;

  // A table of Columns x Rows: cells of CellWidth x CellHeight millimetres in the middle of the
  // label, aligned by CellAlign (0 left, 1 centre, 2 right) and CellLayout (0 top, 1 middle,
  // 2 bottom); or, without FixedCells, the whole label but Inset millimetres on every side.
  int Columns = 1, Rows = 1;
  bool FixedCells = false;
  double CellWidth = 0, CellHeight = 0;
  int CellAlign = 1, CellLayout = 1;
  double Inset = 0;
};

// How filling labels ended.
enum class TFillResult {
  Filled,
  // Nothing was made (a copy that failed, numbering that gave no number).
  Nothing,
  // The table's inset leaves no room for a table inside the label.
  NoRoomForTable,
};
struct TFilled {
  TFillResult Result = TFillResult::Nothing;
  // The run's first undo entry, which takes its template copies and sheets back and forth; nullptr
  // when the run recorded nothing.
  TPqStoreMgr* First = nullptr;
};

// The room between stacked layers: N layers of height LayerHeight in a label LabelHeight pixels
// high get equal gaps above, between and below; when they do not fit, the layers overlap evenly
// from the top. A single layer taller than the label gets no gap.
int WizardLayerGap(int LabelHeight, int Layers, int LayerHeight);

// A picture of PictureWidth x PictureHeight pixels fitted into a label of LabelWidth x LabelHeight
// screen pixels: the box size, and the size of the bitmap stored for it (the box size times the
// ImageTimes factor when that reads as a number, else twice the box size).
struct TWizardPictureSize {
  int Width = 0, Height = 0;
  int BitmapWidth = 0, BitmapHeight = 0;
};
TWizardPictureSize WizardPictureSize(int PictureWidth, int PictureHeight, int LabelWidth, int LabelHeight,
                                     const QString& ImageTimes);
