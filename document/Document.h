#pragma once
// The label document: the pages of one document with their decorations, zoom, state, undo store,
// merge settings and print settings. The design surface widget holds one and registers itself as
// its view (DocumentView.h) for what belongs to a window (repaint, selection events, in-place
// editors, the preview).
#include "base/PrinterSetupDialog.h"
#include "document/DocumentServices.h"
#include "document/Store.h"
#include "document/objects/Control.h"
#include "document/pages/Page.h"
#include "document/pages/PageDecorations.h"
#include "document/pages/Pages.h"
#include "platform/Graphics.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TCanvas;
class TStream;
class TMetafile;
class TBitmap;
struct TPqReportPmmPreviewParam;
struct TRenderContext;
class TMergedLabels;
class TMainFormLink;

class TPqCustomReportPmm : public TDocumentServices {
public:
  TPqCustomReportPmm();
  ~TPqCustomReportPmm() override;
  TPqCustomReportPmm(const TPqCustomReportPmm&) = delete;
  TPqCustomReportPmm& operator=(const TPqCustomReportPmm&) = delete;

  // What a document the person designs starts with, shown or not: no page selected, hidden
  // objects drawn, every selection and drag allowed, the view at 100 %, no merge columns, and a
  // print setup of one copy of one page.
  void SetDesignerDefaults();

  // Shows the print preview with the first page rendered (document/Output.cpp), on the window that
  // shows the document; nothing without one.
  void ShowReportPmmPreview(TPqReportPmmPreviewParam& Param) { View().ShowReportPmmPreview(Param); }

  // ---- pages ----
  TPqPages* GetPages() const override { return FPages.get(); }
  void SetPageIndex(int Value) override;
  TPqPage* GetSelectedPage() const override;
  TPqPageInfo* GetPageInfo() const override { return PageInfo.get(); }
  TPqFourCorner* GetFourCorner() const override { return FourCorner.get(); }
  TPqGridding* GetGridding() const override { return Gridding.get(); }
  TColor PageColor() const override { return PageInfo->GetColor(); }

  int WriterVersion() const override { return Gridding->GetSpaceSize(); }
  bool IsLabelTemplate() const override;
  TDocumentServices* ShownDocument() const override;
  TPqControl* TemplateCopy(const QString& OnlyName, const TPqControl* Except) const override;
  TOnlyNameIndex* OnlyNameIndex() const override { return &FOnlyNames; }

  // Selection of the selected page.
  void SelectDControl(TPqControl* ADControl) override;
  void UnselectDControl(TPqControl* ADControl) override;

  // The surface's undo writer for any object: the object's record of group ANumber, with
  // SaveDataInfo forced on, into the undo or redo block of AStore. ASaveStream is accepted and
  // not used: this writer always stores the record.
  virtual void StoreData(TPqStoreMgr& AStore, const QString& AScript, int ANumber, bool AIsUndoData,
                         TPqControl* DControl, bool ASaveStream);
  // Applies one block of an entry on the page it names, with recording stopped meanwhile; false
  // when no page bears that name (nothing is applied anywhere else).
  bool ApplyStoreItem(TPqStoreMgr& Entry, TPqStoreItem& Item);
  // The page a step of the store applies to: the sheet of that name; a step without a page name
  // belongs to the label template (sheets always have names). nullptr when there is none.
  TPqPage* StorePage(const QString& PageName) const;
  // Re-reads a page snapshot (the whole page record) from an applied block; the page record
  // reader supplies it.
  virtual void RestorePage(TPqPage& Page, TPqStoreItem& Item) { Page.RestoreData(Item); }

  // The document file (see DocumentFile.h): the pages, the template, the settings and the merge
  // data of this surface.
  void SaveToFile(const QString& AFileName);
  void SaveToStream(TStream& AStream);
  void LoadFromFile(const QString& AFileName);
  void LoadFromStream(TStream& AStream);

  // A line went onto / off a page: the selected page's line list follows.
  void AddLink(TPqControl* ALink) override;
  void RemoveLink(TPqControl* ALink) override;

  // ---- printing, preview and export (document/Output.cpp) ----
  // Shows the print preview, or with IsSave writes SaveImageName's pictures (".emf", ".jpg").
  // Records: the merge records the sheets carry, drawn on every picture (nullptr: none).
  void Preview(bool IsSave, bool vCut, TMergedLabels* Records = nullptr);
  // Renders the listed pages (from 1): all of them with IsSave (written beside SaveImageName and
  // freed), else page APageNo + 1 only.
  void SaveToMetaFiles(std::vector<std::unique_ptr<TMetafile>>& AMetaArr, const std::vector<Word>& APageArr,
                       bool vCut, bool IsSave, int16_t APageNo, int AViewScale,
                       TMergedLabels* Records = nullptr);
  void SaveToBitmaps(std::vector<std::unique_ptr<TBitmap>>& ABitmapArr, const std::vector<Word>& APageArr,
                     bool vCut, bool IsSave, int16_t APageNo, int AViewScale,
                     TMergedLabels* Records = nullptr);
  // What the printer is asked for, decided without asking anyone (the print job shows the
  // dialogs): fills the print settings from the document for the printer setup dialog.
  void PreparePrintSetup();

  // ---- document state ----
  std::unique_ptr<TPqPageInfo> PageInfo;
  std::unique_ptr<TPqMarginSize> MarginSize;
  std::unique_ptr<TPqFourCorner> FourCorner;
  std::unique_ptr<TPqGridding> Gridding;
  TPqPrinterSetupParam FPrintSetup;

  // Merge settings stored in the document (the ones the objects read are in TDocumentServices).
  QString Company;
  int ZipCol = 0;
  bool FixedZipRect = false;
  TColor ZipColor = clBlack;
  Byte ZipPanelColor = 0;
  bool Bar = false;
  int BarCol = 0;
  int BarType = 0;
  bool BarText = false;
  bool ZipBar = false;
  int FromLabel = 0;
  Word AllCount = 0;
  int Version = 0;
  // Ticked data columns.
  std::vector<int16_t> SelCol;

  bool IsSaveBackup = false;
  // The last document file read had a data sheet that could not be read; its labels were read.
  bool DataSheetLost = false;
  bool IsPrintSetup = false;
  bool AbortPrinting = false;
  QString SaveImageName;
  int OriScreenX = 0;
  int OriScreenY = 0;
  std::unique_ptr<TStretchHandles> DHandles;

protected:
  // Before the pages: the objects leave it as the pages free them.
  mutable TOnlyNameIndex FOnlyNames;
  std::unique_ptr<TPqPages> FPages;
};
