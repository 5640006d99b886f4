// The character map command, and find and replace: the commands open the design find window with
// the text of the selection, and the window's searches run on the visible surface. The surface
// enables the character map while an in-place editor is open.
#include "base/PqSysUtils.h"
#include "document/ReportServices.h"
#include "document/pages/Page.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "platform/RichText.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceUtils.h"
#include "surface/TextSearch.h"
#include "tables/DesignFindReplace.h"
#include "tables/DrawGrid.h"

#include <QAction>

namespace {

class TMainFindHost : public TDesignFindHost {
public:
  explicit TMainFindHost(TMainForm& Form) : F(Form) { FPrevious = SetDesignFindHost(this); }
  ~TMainFindHost() override { SetDesignFindHost(FPrevious); }
  TMainFindHost(const TMainFindHost&) = delete;
  TMainFindHost& operator=(const TMainFindHost&) = delete;

  bool FindTextInObjects(const TFindTextRequest& R) override {
    auto* surface = F.ShownSurface();
    return surface && ::FindTextInObjects(*surface, R.FindText, R.ReplaceText, R.CaseSensitive, Byte(R.Mode),
                                          R.AllPages, R.Backward, R.Forward, R.WholeText);
  }
  void FocusSurface() override {
    if (auto* surface = F.ShownSurface(); surface && surface->isVisible()) surface->setFocus();
  }
  QWidget* MainWindow() const override { return &F; }

private:
  TMainForm& F;
  TDesignFindHost* FPrevious = nullptr;
};

// The first non-empty text among the selected cells, row by row.
QString SelectedCellText(const TDrawGrid& Grid) {
  for (int r = 0; r < Grid.Count(); ++r)
    if (TDrawGridRow* row = Grid.GetRow(r))
      for (int c = 0; c < row->GetCount(); ++c)
        if (TDrawGridCell* cell = row->GetCell(c); cell && cell->GetSelected() && !cell->Text.isEmpty())
          return cell->Text;
  return QString();
}

} // namespace

void TMainForm::ConnectCharMap() {
  QAction* a = Action(TCommand::ActInsWord);
  if (!a) return;
  connect(a, &QAction::triggered, this, [this] {
    if (auto* s = ShownSurface()) s->InsertChar();
  });
}

void TMainForm::ConnectFind() {
  FFindHost = std::make_unique<TMainFindHost>(*this);
  QAction* find = Action(TCommand::ActEdit_Find);
  QAction* replace = Action(TCommand::ActEdit_Replace);
  find->setEnabled(true);
  replace->setEnabled(true);
  connect(find, &QAction::triggered, this, &TMainForm::ActEdit_FindExecute);
  connect(replace, &QAction::triggered, this, &TMainForm::ActEdit_ReplaceExecute);
}

void TMainForm::ActEdit_FindExecute() {
  ShowFindWindow(false);
}

void TMainForm::ActEdit_ReplaceExecute() {
  ShowFindWindow(true);
}

void TMainForm::ShowFindWindow(bool Replace) {
  TPqPage* page = drReport() ? drReport()->GetSelectedPage() : nullptr;
  if (!page) return;
  if (page->Count() == 0) {
    // The command stays offered (a sheet gains objects without a selection change), so it says
    // why no window opens.
    PqSys.Dlg().MsgInfo(nullptr,
                        Tr("이 면에는 찾을 개체가 없습니다.", "There is nothing on this sheet to search."),
                        QStringLiteral("TAGWELL"), MB_OK | MB_ICONINFORMATION);
    return;
  }
  if (!Replace) ShowExplain(-1, false);
  TDrawReportDesignFindReplaceParam param;
  // The search starts from the text of the first selected object that has one.
  for (int i = 0; i < page->Count(); ++i) {
    TPqControl* obj = page->GetObj(i);
    if (!obj->GetSelected()) continue;
    param.SelCompoOrder = uint16_t(i);
    if (auto* grid = dynamic_cast<TDrawGrid*>(obj)) {
      param.FindStr = SelectedCellText(*grid);
      break;
    }
    if (obj->HasTextCells()) {
      // A rich text is searched for by its words, not by its source.
      param.FindStr = ReadableText(obj->FirstTextCell()->GetText());
      break;
    }
  }
  if (!Replace) param.LastCompoOrder = uint16_t(page->Count() - 1);
  param.DrdFindReplace = Replace ? dfrReplace : dfrFind;
  ShowDrawReportDesignFindReplace(param);
  const bool hangul = ReadIni(QStringLiteral("Label"), QStringLiteral("About"), QStringLiteral("Hangeul"))
                          .compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
  if (TfrmDrawReportDesignFindReplace* window = DesignFindReplaceWindow()) SetImeHangul(window, hangul);
}
