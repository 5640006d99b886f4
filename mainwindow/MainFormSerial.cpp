// The consecutive-number commands and the barcode command of the main window: the serial tool, the
// dialog run on a drawn or existing box that turns it into numbered copies, and the barcode that is
// added to or taken from the selected boxes.
#include "datawindow/FloatForm.h"
#include "dialogs/BarcodeSetup.h"
#include "dialogs/SerialSetup.h"
#include "document/EditScope.h"
#include "document/LabelCells.h"
#include "document/ReportServices.h"
#include "document/Store.h"
#include "document/barcode/BarcodeEncoders.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "document/pages/Pages.h"
#include "job/LabelJob.h"
#include "mainwindow/BarcodeCheck.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/RichText.h"
#include "surface/LabelCopies.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QAction>
#include <QToolButton>

namespace {

struct TLabelGrid {
  int Rows = 0, Cols = 0;
  double Width = 0, Height = 0; // one label in canvas pixels
};

TLabelGrid GridOf(const TPqReportPmm& S, const TPqPage& Page) {
  TLabelGrid g;
  const TIndexLabelSize* stock = Page.GetLabelSize();
  if (!stock) return g;
  const double ppi = S.Document().DesignPixelsPerInch();
  g.Rows = stock->fRows;
  g.Cols = stock->fColumns;
  g.Width = stock->GetWidth() * ppi;
  g.Height = stock->GetHeight() * ppi;
  return g;
}

// A box may not outgrow the label it numbers.
void ClampToLabel(TdCustomFrame& Box, const TLabelGrid& G) {
  const int w = std::min(Box.Width, int(G.Width));
  const int h = std::min(Box.Height, int(G.Height));
  if (w != Box.Width || h != Box.Height) Box.SetBounds(Box.Left, Box.Top, w, h);
}

bool TwoDimensional(TBarCodeType T) {
  return T == bcCodeAztec_Code || T == bcCodeDataMatrix || T == bcCodeQRCode || T == bcCodePDF417;
}

void RemoveBox(TPqPage& Page, TPqControl* Box) {
  TPqMergeEngine::RemoveBox(Page, Box);
}

QFont QtFontOf(const TFont& F) {
  QFont f(F.Name);
  f.setPointSize(std::max(1, F.GetSize()));
  return f;
}

} // namespace

void TMainForm::SetUpSerialCommands() {
  const std::pair<const char*, void (TMainForm::*)()> commands[] = {
      {NameOf(TCommand::ActInsert_Serial), &TMainForm::ActInsert_SerialExecute},
      {NameOf(TCommand::ActInsert_InsSerial), &TMainForm::ActInsert_InsSerialExecute},
      {NameOf(TCommand::ActEdit_Serial), &TMainForm::ActEdit_SerialExecute},
      {NameOf(TCommand::ActInsert_insBarcode), &TMainForm::ActInsert_insBarcodeExecute},
  };
  for (const auto& [name, handler] : commands) {
    QAction* a = Action(QString::fromLatin1(name));
    if (!a) continue;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, handler);
  }
  if (QAction* a = Action(TCommand::ActInsert_Serial)) a->setCheckable(true);
  if (auto* b = FindControl<QToolButton>(this, TCommand::btnSerial)) b->setEnabled(true);
}

void TMainForm::ActInsert_SerialExecute() {
  if (Explain) Explain->hide();
  StartBoxInsertion(TCommand::btnSerial, TCommand::ActInsert_Serial, dtSerial, false);
}

void TMainForm::ActEdit_SerialExecute() {
  if (Explain) Explain->hide();
  ActInsert_InsSerialExecute();
}

void TMainForm::ActInsert_InsSerialExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  auto* box = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0));
  if (!box) return;
  const bool drawn = ButtonDown(TCommand::btnSerial);
  if (!drawn && !box->IsSerialNum && !box->IsSerialBarcode) return;
  const int pageIndex = s->Document().GetPageIndex();
  const TLabelGrid grid = GridOf(*s, *page);
  const int sheets = s->Document().GetPages()->Count();

  TEditScope edit(s->Document(), TEditMode::Quiet);
  // The pixel inside the box's corner asks, so that a box starting on a label's left edge numbers
  // from that label and not from the one before it.
  const std::optional<TLabelCellHit> label = grid.Rows > 0 && grid.Cols > 0
                                                 ? LabelCellHolding(drReport(), box->Left + 1, box->Top + 1)
                                                 : std::nullopt;
  const bool inLabel = label.has_value();
  if (drawn) {
    if (inLabel)
      box->SerialStartLabel = Word(label->Column + grid.Cols * (label->Row + pageIndex * grid.Rows) + 1);
    box->SerialSNum = box->SerialENum = box->SerialGab = 1;
    ClampToLabel(*box, grid);
  }
  TSerialSetupParam in;
  in.Barcode = &*box->Barcode;
  in.IsSerial = box->IsSerialNum;
  in.IsBarcode = box->IsSerialBarcode;
  in.StrHead = box->GetSerialHeader();
  in.StrTail = box->GetSerialTail();
  in.NumStart = box->SerialSNum;
  in.NumEnd = box->SerialENum;
  in.NumGab = box->SerialGab;
  in.Eqal = box->SerialNumEqal;
  in.FromLabel = box->SerialStartLabel;
  in.MaxVal = Word(std::clamp(grid.Rows * grid.Cols * sheets, 1, 65535));
  TFont canvasFont;
  GetShownCanvasFont(drReport(), canvasFont);
  TSerialSetupParam out;
  ShowSerialSetup(in, QtFontOf(canvasFont), out);

  TPqMergeEngine* engine = MergeEngine();
  if (!out.Changed || !inLabel || !engine) {
    if (drawn) RemoveBox(*page, box);
    s->update();
    return;
  }
  // A box just drawn with the tool was left unrecorded for this command to record what it made.
  const bool record = UndoRedoEnabled() && (drawn || edit.OuterRecords());
  if (TPqStoreMgr* first =
          Job.NumberRun(*box, NumberingOf(out), drawn, TPointX(label->X, label->Y), record,
                        [engine](int Done, int Total) { return engine->SheetsProgress(Done, Total); }))
    FollowRunSteps(*first);
  UpdatePageTabs();
  s->SetPageIndex(pageIndex);
  s->update();
}

void TMainForm::ActInsert_insBarcodeExecute() {
  TPqReportPmm* s = Surface(*this);
  TPqPage* page = s ? s->Document().GetSelectedPage() : nullptr;
  if (!page || page->SelectedCount() == 0) return;
  const TCommand action = TCommand::ActInsert_insBarcode;
  const bool drawn = ButtonDown(TCommand::btnBarcode);
  if (!drawn && CommandImage(action) == 167) {
    Job.HideBarcodes();
    SetCommandImage(action, 114);
    ShowSelectedObjectCommands();
    s->update();
    return;
  }
  auto* box = dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0));
  if (!box) return;
  const TLabelGrid grid = GridOf(*s, *page);
  const int pageIndex = s->Document().GetPageIndex();
  if (drawn && grid.Rows > 0 && grid.Cols > 0) {
    ClampToLabel(*box, grid);
    if (const auto label = LabelCellHolding(drReport(), box->Left + 1, box->Top + 1))
      box->SerialStartLabel = Word(label->Column + grid.Cols * (label->Row + pageIndex * grid.Rows) + 1);
  }
  // The barcode as the command found it: the step the command makes takes it back to this.
  TDBarcode found(nullptr);
  found.Assign(&*box->Barcode);
  // The barcode carries the words of the box's text, never a rich text's source.
  if (TTextCell* cell = box->FirstTextCell()) {
    TEditScope keep(s->Document(), TEditMode::Quiet);
    box->Barcode->SetText(ReadableText(cell->GetText()));
  }
  TBarcodeSetupParam in;
  in.Barcode = &*box->Barcode;
  in.SelPageIndex = Word(pageIndex);
  in.PageCount = Word(s->Document().GetPages()->Count());
  in.LabelNumPerPage = Word(std::max(1, grid.Rows * grid.Cols));
  in.IsCreateBarcode = drawn;
  in.FromLabel = box->SerialStartLabel;
  in.EndLabel = box->SerialENum;
  in.MaxVal = Word(std::clamp(grid.Rows * grid.Cols * int(in.PageCount), 1, 65535));
  TBarcodeSetupParam out;
  {
    TEditScope keep(s->Document(), TEditMode::Quiet);
    ShowBarcodeSetup(in, out);
  }
  // A text the symbology refuses is not taken: the message of the refusal says why, and the box
  // stays as it was.
  if (out.Changed && BarcodeRefusesItsText(*box->Barcode)) {
    if (drawn) {
      RemoveBox(*page, box);
    } else {
      TEditScope keep(s->Document(), TEditMode::Quiet);
      box->Barcode->Assign(&found);
    }
    s->update();
    return;
  }
  // Closed without a choice: the box keeps the barcode it came with, shown or not, whatever the
  // dialog showed meanwhile, and nothing is recorded.
  if (!out.Changed) {
    if (drawn) {
      RemoveBox(*page, box);
    } else {
      TEditScope keep(s->Document(), TEditMode::Quiet);
      box->Barcode->Assign(&found);
    }
    s->update();
    return;
  }
  // A two-dimensional symbol is square: as large as the box the person drew holds, else as large
  // as the label holds.
  std::optional<int> side;
  if (TwoDimensional(box->Barcode->GetBarCodeType()) && drawn && s->InsertWasDragged())
    side = std::max(1, int(std::min(box->GetBoundsRect().Width(), box->GetBoundsRect().Height())));
  else if (TwoDimensional(box->Barcode->GetBarCodeType()) && grid.Width > 0)
    side = int(std::min(grid.Width, grid.Height)) - 10;
  const TLabelRange range{out.FromLabel, out.EndLabel};
  const bool overLabels = range.FromLabel != range.EndLabel && range.EndLabel != 0;
  TCopyRunHooks hooks;
  if (overLabels) hooks = LabelCopiesOn(*s).RunHooks();
  Job.ShowBarcodeOverLabels(*box, drawn, side, range, hooks, &found);
  if (overLabels) {
    // A run leaves its last sheet shown.
    s->SetPageIndex(pageIndex);
    SelectPageTab(pageIndex);
  }
  s->update();
  SetCommandImage(action, 167);
  ShowSelectedObjectCommands();
}
