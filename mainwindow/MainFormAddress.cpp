/*
 * Gives the open-data and create-data commands their texts in the language in use and connects
 * them to their handlers. Opening hands over to the data window; creating runs a modal dialog that
 * reports the rows it added through NewAddRow. If rows were already ticked and the template is
 * linked, the user may have the new rows ticked as well, and the sheet selection is then applied
 * again.
 */
#include "datawindow/DataWindow.h"
#include "dialogs/CreateField.h"
#include "document/ReportServices.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include <QAction>
#include <QPointer>

void TMainForm::WireAddressCommands() {
  const bool en = Application.IsEnglish();
  auto wire = [this, en](TCommand Name, const char* Korean, const char* English, const char* HintK,
                         const char* HintE, void (TMainForm::*Run)()) {
    QAction* a = Action(Name);
    if (!a) return;
    a->setText(QString::fromUtf8(en ? English : Korean));
    a->setStatusTip(QString::fromUtf8(en ? HintE : HintK));
    // Both languages stay on the action as properties, whichever one is shown now.
    a->setProperty("TextKo", QString::fromUtf8(Korean));
    a->setProperty("TextEn", QString::fromUtf8(English));
    a->setProperty("TipKo", QString::fromUtf8(HintK));
    a->setProperty("TipEn", QString::fromUtf8(HintE));
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, Run);
  };
  wire(TCommand::ActOpen_DB, "불러오기(&O)", "&Open data", "데이터베이스 열기", "Open data",
       &TMainForm::ActOpen_DBExecute);
  wire(TCommand::ActEdit_DB, "생성하기(&C)", "&Create data", "데이터베이스 생성하기", "Create data",
       &TMainForm::ActEdit_DBExecute);
  WireZipCommands();
}

void TMainForm::ActOpen_DBExecute() {
  FInspector->show();
  FInspector->actOpenSpreadSheetExecute();
}

void TMainForm::ActEdit_DBExecute() {
  ShowExplain(-1, false);
  NewAddRow.clear();
  // The guarded pointer turns null if the dialog is destroyed during its modal run, so the close
  // below is skipped then.
  QPointer<TfrmCreateField> dialog = new TfrmCreateField(*FInspector, MergeEngine(), &NewAddRow, this);
  dialog->setFont(font());
  ShowModal(*dialog);
  if (dialog) dialog->close();
  // The add-or-edit route ends with the dialog; the next create-data command starts afresh.
  FInspector->InsData = false;
  TStrings& ticked = FInspector->FSelRowList();
  TDataWindowHost& host = DataWindowHost();
  if (ticked.Count() > 0 && !NewAddRow.empty() && host.TemplateLinked()) {
    const bool en = Application.IsEnglish();
    const int answer =
        MessageBoxW(this, MsgText(QStringLiteral("AddNewRow")),
                    en ? QStringLiteral("Linking data to labels") : QStringLiteral("자료와 용지 연결"),
                    MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES) {
      // With rows 2 and 3 ticked and 3 and 4 added, only 4 is appended.
      for (int row : NewAddRow)
        if (ticked.IndexOf(QString::number(row)) < 0) ticked.Add(QString::number(row));
      host.ApplySheetSelection(1);
      if (TSheetTableView* v = FInspector->cxSpreadBook->ActiveView()) v->viewport()->update();
    }
  }
  NewAddRow.clear();
}
