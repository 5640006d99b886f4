// The options command: the options dialog filled from User.ini, and after Apply what the main
// window shows of the options at once (fonts, the font box, the tool panel's widths, the message
// switch, the autosave interval). Also the command that empties the data window's clip strip.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "dialogs/OptionsForm.h"
#include "mainwindow/AutoSaveRuns.h"
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

QString Environ(const char* Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QString::fromLatin1(Key));
}

} // namespace

void TMainForm::ShowFontPreviews(bool On) {
  if (!cboFN) return;
  // Each face is shown in itself, or all in the box's own font.
  for (int i = 0; i < cboFN->count(); ++i)
    cboFN->setItemData(i, On ? QVariant(QFont(cboFN->itemText(i))) : QVariant(), Qt::FontRole);
}

void TMainForm::ApplyDialogFont(const QFont& Font) {
  // Dialogs, menus and message boxes are windows of their own and take the application's font,
  // not this window's: the chosen size reaches them only through the application.
  if (!FFontBefore) FFontBefore = std::make_unique<QFont>(QApplication::font());
  QFont app = QApplication::font();
  app.setFamilies(Font.families().isEmpty() ? QStringList{Font.family()} : Font.families());
  // The interface face stays behind the chosen one for the Hangul a Latin face lacks.
  for (const QString& f : FFontBefore->families())
    if (!app.families().contains(f)) app.setFamilies(app.families() << f);
  // A damaged size in the settings leaves the usual one.
  app.setPointSizeF(Font.pointSizeF() > 0 && Font.pointSizeF() <= 72 ? Font.pointSizeF() : 9);
  QApplication::setFont(app);
  setFont(app);
  if (FInspector) FInspector->setFont(app);
}

void TMainForm::ActFile_EnvironExecute() {
  ShowExplain(-1, false);
  const QString fontName = cboFN ? cboFN->currentText() : QString();
  TEnvironForm form(this);
  form.setFont(font());
  form.LoadOptions();
  const QString shownInterval = form.Value(QStringLiteral("AutoSaveTime"));
  const QString shownPreviews = form.Value(QStringLiteral("ShowFontName"));
  if (ShowModal(form) != mrOk) return;

  const bool previews = form.Value(QStringLiteral("ShowFontName")) == QLatin1String("True");
  if (form.Value(QStringLiteral("ShowFontName")) != shownPreviews) {
    ShowFontPreviews(previews);
    if (cboFN) cboFN->setCurrentText(fontName);
  }

  QFont f = font();
  f.setFamily(form.cbFN->currentText());
  f.setPointSize(form.cbFS->currentText().trimmed().toInt());
  ApplyDialogFont(f);

  FitToolsToFont();

  const bool showMsg = form.Value(QStringLiteral("ShowMessage")) == QLatin1String("True");
  mnuShowMsg->setChecked(showMsg);
  if (auto* s = ShownSurface()) s->CheckShowMsg = showMsg;

  const QString interval = form.Value(QStringLiteral("AutoSaveTime"));
  // Ticked on its own, autosave runs at the interval the box shows; a running timer keeps its
  // count unless the interval changed.
  if (form.Value(QStringLiteral("AutoSave")) == QLatin1String("True") &&
      (interval != shownInterval || !tmrSave->isActive())) {
    tmrSave->stop();
    tmrSave->setInterval(std::max(AutoSaveMilliseconds(interval.toInt()), 60000));
    tmrSave->start();
  }
  drReport->Invalidate();
}

void TMainForm::ActEdit_ClearClipExecute() {
  FCopyBoardFilled = false;
  ShowWindowCommands({TCommand::ActEdit_ClearClip});
  if (!FInspector) return;
  for (QWidget* w : FInspector->CopyBoard)
    delete w;
  FInspector->CopyBoard.clear();
}

void TMainForm::SetUpOptionsCommands() {
  if (QAction* a = Action(TCommand::ActFile_Environ)) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { ActFile_EnvironExecute(); });
  }
  if (QAction* a = Action(TCommand::ActEdit_ClearClip))
    connect(a, &QAction::triggered, this, [this] { ActEdit_ClearClipExecute(); });
  ShowFontPreviews(PqSys.Str().StrToBool(Environ("ShowFontName")));
}
