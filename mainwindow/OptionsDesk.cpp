#include "mainwindow/OptionsDesk.h"
#include "datawindow/DataWindow.h"
#include "dialogs/OptionsForm.h"
#include "job/LabelFill.h"
#include "mainwindow/AutoSaveRuns.h"
#include "mainwindow/FontBoxText.h"
#include "mainwindow/MainForm.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QTimer>
#include <cmath>

void TOptionsDesk::ShowFontPreviews(bool On) {
  QComboBox* box = F.cboFN;
  if (!box) return;
  // Each face is shown in itself, or all in the box's own font.
  for (int i = 0; i < box->count(); ++i)
    box->setItemData(i, On ? QVariant(QFont(box->itemText(i))) : QVariant(), Qt::FontRole);
}

void TOptionsDesk::ApplyDialogFont(const QFont& Font) {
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
  F.setFont(app);
  if (F.FInspector) F.FInspector->setFont(app);
}

void TOptionsDesk::GiveFontBack() {
  if (FFontBefore) QApplication::setFont(*FFontBefore);
}

void TOptionsDesk::Run() {
  F.ShowExplain(-1, false);
  const QString fontName = F.cboFN ? F.cboFN->currentText() : QString();
  TEnvironForm form(&F);
  form.setFont(F.font());
  form.LoadOptions();
  const QString shownInterval = form.Value(QStringLiteral("AutoSaveTime"));
  const QString shownPreviews = form.Value(QStringLiteral("ShowFontName"));
  const QString shownCellFormat = form.Value(QStringLiteral("DBSameFont"));
  if (ShowModal(form) != mrOk) return;
  if (const QString cellFormat = form.Value(QStringLiteral("DBSameFont")); cellFormat != shownCellFormat)
    if (TPqMergeEngine* engine = F.MergeEngine()) {
      // What the change lays out again is one step of the person's.
      TLinkStep step(F.Job);
      engine->CellFormatChanged(cellFormat == QLatin1String("True"));
    }

  const bool previews = form.Value(QStringLiteral("ShowFontName")) == QLatin1String("True");
  if (form.Value(QStringLiteral("ShowFontName")) != shownPreviews) {
    ShowFontPreviews(previews);
    if (F.cboFN) ShowFontBoxText(*F.cboFN, fontName);
  }

  QFont f = F.font();
  // The face as the settings name it: the windows find the same stand-in for it as at start-up.
  f.setFamily(form.Value(QStringLiteral("SystemFN")));
  f.setPointSize(form.cbFS->currentText().trimmed().toInt());
  ApplyDialogFont(f);

  F.FitToolsToFont();

  const bool showMsg = form.Value(QStringLiteral("ShowMessage")) == QLatin1String("True");
  F.mnuShowMsg->setChecked(showMsg);
  if (auto* s = F.ShownSurface()) s->CheckShowMsg = showMsg;

  const QString interval = form.Value(QStringLiteral("AutoSaveTime"));
  // Ticked on its own, autosave runs at the interval the box shows; a running timer keeps its
  // count unless the interval changed.
  if (form.Value(QStringLiteral("AutoSave")) == QLatin1String("True") &&
      (interval != shownInterval || !F.tmrSave->isActive())) {
    F.tmrSave->stop();
    F.tmrSave->setInterval(std::max(AutoSaveMilliseconds(interval.toInt()), 60000));
    F.tmrSave->start();
  }
  F.drReport()->Invalidate();
}
