#pragma once
// The engine of data merge. It works on the visible design surface and
// on the template surface, whose first page holds one data-linked box per linked sheet column:
//   - the merge settings and their accessors (the merge API of the whole program);
//   - ConnectDB adds sheets until every ticked row has a label, CreateDBCompo builds the template
//     boxes (MergeTemplate.cpp), CreatePageDBCompo builds one sheet's data-linked copies;
//   - ApplySheetSelection carries a changed ticking of the data sheet into template and sheets.
// The data sheet is read through the report's data window (display texts, ticked columns and rows
// in list order, which need not be ascending). What belongs to the main window (adding a page, the
// page switch, the data panel) is asked of virtual members that the main window overrides; their
// plain forms act on the surfaces directly, so that the engine also runs without a window (tests,
// benchmarks). Where a copy lies on a label and which records fall on a sheet are the document's
// (document/pages/MergedLabels.h): the printout draws every sheet by the same rules.
#include "document/Document.h"
#include "document/pages/MergedLabels.h"
#include "job/AddressRun.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <climits>
#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

class TdCustomFrame;
class TMainFormLink;

// Whose fields a link lays on the labels: the records ticked in the data window, stacked as they
// need; the address book's typed records, at its fixed places or a dropped sample's; or the
// wizard's recipients read from the person's own workbook, at the chosen sample's places in
// column order.
enum class TLinkFrom { Data, AddressBook, WizardWorkbook };
class TPqControl;
class TPqPage;
class TPqReportPrintJob;
class TPqStoreMgr;

class TPqMergeEngine {
public:
  // Report is the visible surface, Template the off-screen one whose first page is the template.
  TPqMergeEngine(TPqCustomReportPmm& Report, TPqCustomReportPmm& Template);
  virtual ~TPqMergeEngine();
  TPqMergeEngine(const TPqMergeEngine&) = delete;
  TPqMergeEngine& operator=(const TPqMergeEngine&) = delete;

  TPqCustomReportPmm& Report() const { return FReport; }
  TPqCustomReportPmm& Template() const { return FTemplate; }
  // The template page (the template surface's first page, made when missing).
  TPqPage& TemplatePage();

  // ---- merge settings: each stores only a changed value, without redraw or undo ----
  void SetFromLabel(int Value);
  void SetZipCol(int Value);
  void SetZipColor(TColor Value);
  void SetZipPanelColor(Byte Value);
  void SetFixedZipRect(bool Value);
  void SetZipBar(bool Value);
  void SetBar(bool Value);
  void SetBarCol(int Value);
  void SetBarType(int Value);
  void SetBarText(bool Value);
  void SetHonorCol(int Value);
  void SetHonorTitle(const QString& Value);
  void SetFileVer(int Value);

  // Labels per sheet of page 0's stock; 0 without a stock or for a stock without labels.
  int LabelsPerSheet() const;
  // The first label the merge fills, never below 1.
  int FirstLabel() const;

  // ---- the merge ----
  // Adds sheets for the ticked rows; unless IsPaperResize, builds the template boxes for fields
  // coming From.
  void ConnectDB(bool IsPaperResize, TLinkFrom From = TLinkFrom::Data);
  // Brings the template's data-linked boxes in line with SelCol (MergeTemplate.cpp).
  void CreateDBCompo(bool OnlyZipbar, TLinkFrom From = TLinkFrom::Data);
  // Builds the data-linked copies of sheet APage (0-based) from the template boxes.
  void CreatePageDBCompo(int APage);
  // Removes the transient data-linked boxes of a page (what the page switch does before building).
  void RemovePageDBCompo(TPqPage& APage);
  // Carries a changed ticking into template and sheets: Kind 0 columns, 1 rows, 2 both.
  void ApplySheetSelection(int Kind);
  // Prints through Job with every sheet's data-linked copies built just before it is drawn; the
  // page shown before comes back afterwards.
  void Print(TPqReportPrintJob& Job, bool FromPreview);
  // The data changed: the current sheet's linked boxes take their texts again and it is redrawn;
  // nothing for an empty sheet.
  void RepaintSelectedPage();

  // ---- merge state ----
  std::vector<int> oldSelCol;
  bool oldZipBar = false;
  bool oldBarcode = false;
  bool IsDualField = false;
  // A sample layout is loaded; its frames, in order.
  bool IsDM = false;
  std::vector<TSampleSlot> SampleSlots;
  // Running offset of the boxes ApplySheetSelection adds, from the top of the label.
  int SheetLinkTop = 0;

  // The document has a change to save (a link, a merge setting, a ticking); nothing while it is
  // being read.
  void MarkModified();
  // Drops the steps undone before a link: nothing is left to redo.
  void EndRedoList();
  // Stacks the template's data-linked boxes down the label in their order, each as high as the
  // tallest of its ticked records needs at its width, barcodes giving up height first, then the
  // fields' fonts down to a floor. What still cannot fit is left out: those boxes go and their
  // columns are no longer linked; the last field stays. LeftOut receives the names of the fields
  // left out; false when even the one field left does not fit.
  bool StackLinkedBoxes(QStringList* LeftOut = nullptr);
  // Stacks them, telling the user which fields were left out.
  void StackLinkedBoxesOrTell();
  // Two of the template's data-linked boxes overlap, or one reaches out of the label.
  bool LinkedBoxesCollide();
  // Mends a colliding layout: boxes are pulled inside the label and moved apart below each other
  // where they stay on it; otherwise they are stacked. Tells the user which fields were left out.
  void FitLinkedBoxesOrTell();
  // The labels changed size under the template's data-linked boxes (a change of stock, each box
  // already at its place inside the new first label): where they no longer fit, or run into each
  // other, they are laid out again as a link lays them, and the user is told which fields were
  // left out; the shown sheet's copies are made again.
  void RelayLinkedBoxes();
  // The merged texts took (On) or gave up their cells' own format. Taken, fields that now need more
  // room than they have are laid out again on the template and the shown sheet, and the layout they
  // had is kept; given up while the fields still lie as that left them, the kept layout comes back,
  // the fields it left out included. Otherwise fields that now collide are laid out again.
  void CellFormatChanged(bool On = true);
  // Gives a box that has just turned into a barcode the room its bars need.
  void FitBarcodeBox(TdCustomFrame& B);

  // ---- what belongs to the main window ----
  // Appends a page sharing page 0's stock (the page-add command) and shows it; one of a Bulk of
  // pages is shown later, with the others, and the page shown stays.
  virtual void ActPage_AddExecute(bool Bulk);
  // The page switch: the transient boxes of the page left and of the page entered go, the
  // entered page's copies are built again.
  virtual void PagesChange(int Index);
  // Adds sheets, named as the page-add command names them, until the document has Need; the
  // page shown stays. False when the user stopped it: no sheet is added then.
  bool AddPagesUpTo(int Need);
  // Sheets were added in one batch (AddPagesUpTo); the page tabs follow.
  virtual void PagesAdded() {}
  // Done of Total sheets are added (Done == Total at the end); false stops the adding.
  virtual bool SheetsProgress(int Done, int Total) {
    (void)Done, (void)Total;
    return true;
  }
  // Refreshes the data-link panel after the linked columns changed.
  virtual void UpdateDBPanel() {}

  // The index-label geometry of the selected page's stock; the printout places its labels by the
  // same rule (document/pages/MergedLabels.h).
  TIndexLabelGeometry SetIndexLabel() const { return IndexLabelGeometry(FReport); }
  // The selected page's stock is index-label stock (Label.ini [LabelLock] IndexLabelCode).
  bool IsIndexLabel() const { return IsIndexLabelStock(FReport); }

  // A new box of the kind the template uses ("TSquare"; a plain frame kind named so when the
  // shape library is not there), attached to APage.
  static TdCustomFrame* NewBox(TPqPage& APage);
  // Takes Box off APage and out of its selection.
  static void RemoveBox(TPqPage& APage, TPqControl* Box);
  // Where the first label lies and how large it is, in pixels; false without a stock. While a
  // layout keeps off the address objects on the labels, the label starts below them.
  bool LabelBox(int& X0, int& Y0, int& Width, int& Height);

protected:
  // Builds one template box (MergeTemplate.cpp).
  void BuildTemplateBox(int s, int e, bool IsZip, bool IsBar, TLinkFrom From);
  void ApplySampleSlot(TdCustomFrame& B, int k, double X0, double Y0);
  // Height the box's text needs for the tallest of the ticked records (lines and wrapping). Least:
  // a height the records surely need at least, told from their letters' widths without shaping
  // any, so that a stacking can rule out a font size that cannot fit before measuring it exactly.
  // Limit: the height above which the caller has no use for the figure; the records are measured
  // only until one needs more, and the height returned is then only known to exceed Limit.
  int LinkedTextHeight(TdCustomFrame& B, bool Least = false, int Limit = INT_MAX);
  // The font the box's records are drawn in: its own, or the largest of their cells' when merged
  // texts take their cell's format.
  TFont DrawnFont(const TdCustomFrame& B);
  // How far to the right of its Left and below its Top a box's marks reach for its records.
  struct TBoxNeed {
    int Width = 0, Height = 0;
  };
  TBoxNeed LinkedBoxNeed(TdCustomFrame& B);
  // The two halves of LinkedBoxNeed: a box's width does not depend on how its records wrap.
  int LinkedBoxWidth(TdCustomFrame& B);
  int LinkedBoxHeight(TdCustomFrame& B, bool Least = false, int Limit = INT_MAX);
  // What one stacking of the boxes measures once and uses for all its attempts: text heights by
  // box, font and width (its attempts measure a box in the same font more than once, each time over
  // every record), one canvas to measure on and each font's letter widths. Null outside a
  // stacking, when the records or the boxes may have changed.
  struct TStackMeasures;
  TStackMeasures* FStackMeasures = nullptr;
  // How far below a label's top the address objects on the shown sheet's labels reach (0 for
  // none); the band a layout keeps its fields out of, while it is made.
  int AddressObjectsBand();
  int FAddressBand = 0;
  // The template's data-linked frames, in the template's order.
  std::vector<TdCustomFrame*> LinkedBoxes();
  // Moves and narrows boxes that reach past the label's left or right edge back onto it.
  void KeepBoxesAcross(const std::vector<TdCustomFrame*>& Boxes);
  // The name a person knows column Column by: its heading, else its letter.
  QString FieldName(int Column);
  void TellFieldsDoNotFit(const QStringList& LeftOut, bool Fits);
  TdCustomFrame* MakePageCopy(TPqPage& APage, TdCustomFrame& T, int r, int c, int Record, bool Later,
                              bool IsIndex, const TIndexLabelGeometry& G, const TStrings& Rows);
  // Appends a sheet of the name sharing page 0's stock.
  TPqPage* AddSheet(const QString& Name);

  TPqCustomReportPmm& FReport;
  TPqCustomReportPmm& FTemplate;
  // The template's data-linked boxes (their records) and the link's columns before the cells'
  // format laid them out again, and the boxes as it left them.
  struct TKeptLayout {
    std::vector<QByteArray> Before, After;
    std::vector<int16_t> SelCol;
    int ZipCol = 0, BarCol = 0;
  };
  std::unique_ptr<TKeptLayout> FKeptLayout;
  std::vector<QByteArray> LinkedBoxRecords();
};
