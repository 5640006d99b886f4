#pragma once
// The main window as a person links data in it, for the benchmarks that link through it.
#include "BenchSupport.h"

#include "document/pages/Pages.h"
#include "mainwindow/MainForm.h"
#include "platform/Application.h"
#include "surface/PqReportPmm.h"
#include "tests/merge/MergeRecords.h"

#include <QApplication>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstdio>

// A program folder of the shipped resources in Folder; Yes to linking, and any other question or
// dialog answered by its default and named.
inline void PrepareLinkProgram(const QTemporaryDir& Folder) {
  CopyTree(QStringLiteral(TW_RESOURCES), Folder.path());
  Application.SetProgramFolder(Folder.path() + u'/');
  SetMessageBoxHook([](const TMessageBoxCall& C) {
    std::fprintf(stderr, "box: %s\n", qPrintable(C.Text.left(120)));
    return (C.Flags & 0x0F) == MB_YESNO ? IDYES : IDOK;
  });
  SetModalHook([](QDialog& D) {
    std::fprintf(stderr, "dialog: %s\n", D.metaObject()->className());
    return int(mrCancel);
  });
}

// The window on 3 x 7 stock, shown with its data tab open, as a person opens data.
inline void ShowDataTab(TMainForm& Form) {
  Form.drReport()->GetPages()->GetPage(0)->SetLabelSize(Stock3x7());
  Form.resize(1200, 800);
  Form.show();
  if (auto* pages = Form.findChild<QTabWidget*>(QStringLiteral("pgSelect"))) pages->setCurrentIndex(1);
  QApplication::processEvents();
}
