// The options command: the options dialog filled from User.ini, and after Apply what the main
// window shows of the options at once (fonts, the font box, the tool panel's widths, the message
// switch, the autosave interval). Also the command that empties the data window's clip strip.
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "datawindow/DataWindow.h"
#include "jobs/OptionsForm.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/AutoSaveRuns.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAction>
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
  setFont(f);

  // The left tool panel fits the widest caption in the new font, every button alike.
  const QFontMetrics metrics(form.font());
  if (auto* serial = pnlLeft->findChild<QToolButton*>(QStringLiteral("btnSerial"))) {
    const int width = metrics.horizontalAdvance(serial->text()) + serial->iconSize().width() + 4 + 4 + 2;
    for (QToolButton* b : pnlLeft->findChildren<QToolButton*>())
      b->setFixedWidth(width);
    const QMargins m = pnlLeft->layout()->contentsMargins();
    pnlLeft->setFixedWidth(width + m.left() + m.right() + 1);
  }
  // The big buttons of the tool tabs grow with the caption of the save-as button; those with a
  // menu arrow get a fifth more.
  if (auto* saveAs = pgSelect->findChild<QToolButton*>(QStringLiteral("btnSaveAs"))) {
    const double w = metrics.horizontalAdvance(saveAs->text());
    for (const char* sheet : {"sTabSheet1", "sTabSheet2", "sTabSheet3"})
      if (auto* page = pgSelect->findChild<QWidget*>(QString::fromLatin1(sheet)))
        for (QToolButton* b : page->findChildren<QToolButton*>())
          b->setFixedWidth(
              std::max(b->minimumSizeHint().width(), int(std::lround(b->menu() ? w * 1.1 * 1.2 : w * 1.1))));
    pgSelect->setFixedHeight(std::max(90, 2 * metrics.height() + saveAs->width()));
  }

  const bool showMsg = form.Value(QStringLiteral("ShowMessage")) == QLatin1String("True");
  mnuShowMsg->setChecked(showMsg);
  if (auto* s = dynamic_cast<TPqReportPmm*>(drReport)) s->CheckShowMsg = showMsg;

  const QString interval = form.Value(QStringLiteral("AutoSaveTime"));
  if (form.Value(QStringLiteral("AutoSave")) == QLatin1String("True") && interval != shownInterval) {
    tmrSave->stop();
    tmrSave->setInterval(std::max(AutoSaveMilliseconds(interval.toInt()), 60000));
    tmrSave->start();
  }
  drReport->Invalidate();
}

void TMainForm::ActEdit_ClearClipExecute() {
  if (QAction* a = Action(QStringLiteral("ActEdit_ClearClip"))) a->setEnabled(false);
  if (!FInspector) return;
  for (QWidget* w : FInspector->CopyBoard)
    delete w;
  FInspector->CopyBoard.clear();
}

void TMainForm::SetUpOptionsCommands() {
  if (QAction* a = Action(QStringLiteral("ActFile_Environ"))) {
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [this] { ActFile_EnvironExecute(); });
  }
  if (QAction* a = Action(QStringLiteral("ActEdit_ClearClip")))
    connect(a, &QAction::triggered, this, [this] { ActEdit_ClearClipExecute(); });
  ShowFontPreviews(PqSys.Str().StrToBool(Environ("ShowFontName")));
}
