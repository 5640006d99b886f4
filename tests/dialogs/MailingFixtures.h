#pragma once
// A mailing as a person runs it: the real data window over the merge engine, a visible surface on
// 3 x 7 stock and the template surface, with the data-link panel of the main window beside them.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "datawindow/DataWindow.h"
#include "datawindow/FindOptDialog.h"
#include "datawindow/MergeHost.h"
#include "dialogs/DataLinkPanel.h"
#include "document/DataWindowLink.h"
#include "document/frames/Frame.h"
#include "document/pages/Pages.h"
#include "merge/MergeEngine.h"
#include "platform/Application.h"
#include "shapes/BoxShapes.h"
#include "tests/common/DocumentFixtures.h"
#include "tests/merge/MergeRecords.h"

#include <QComboBox>
#include <QFile>
#include <QTest>
#include <memory>

// Picks an item of a closed drop-down with the arrow keys, as a person at the keyboard does.
inline void Choose(QComboBox* Box, int Index) {
  Box->setFocus();
  while (Box->currentIndex() > Index)
    QTest::keyClick(Box, Qt::Key_Up);
  while (Box->currentIndex() < Index)
    QTest::keyClick(Box, Qt::Key_Down);
}

// Record r (from 1) of tests/data/sheet/mailing200.xlsx (make_mailing.py writes the same).
inline QStringList MailingRecord(int R) {
  static const QString family = QStringLiteral("김이박최정강조윤장임");
  static const QStringList given = {"민준", "서연", "도윤", "지우", "하준", "서윤",
                                    "시우", "하은", "주원", "지민", "예준"};
  return {family[R % 10] + given[R % 11] + QStringLiteral("%1").arg(R, 3, 10, QLatin1Char('0')),
          QStringLiteral("서울특별시 종로구 세종대로 %1").arg(R),
          QStringLiteral("%1").arg((R * 379) % 100000, 5, 10, QLatin1Char('0')),
          QStringLiteral("CN%1").arg(R * 7 + 100, 6, 10, QLatin1Char('0'))};
}

// The engine's host with no window around it: no help, no address book, no dialogs.
struct TWindowlessHost : TMergeDataWindowHost {
  using TMergeDataWindowHost::TMergeDataWindowHost;
  bool Wizarding() const override { return false; }
  void ActTool_NoneExecute() override {}
  void ShowExplain(int, bool) override {}
  int MainWindowWidth() const override { return 1200; }
  int MainWindowClientWidth() const override { return 1200; }
  int SurfaceWidth() const override { return 800; }
  int LeftPanelWidth() const override { return 0; }
  void FocusSurface() override {}
  bool ShowMessageOption() const override { return false; }
  void ActEdit_DBExecute() override {}
  void SheetEdited() override {}
  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, int&) override { return QString(); }
};

struct TMailing {
  TTempProgramFolder Folder;
  TScriptedBoxes Boxes;
  TFakeMainForm Main;
  TTestReport Report;
  TTestReport Template;
  TPqMergeEngine Engine{Report, Template};
  TWindowlessHost Host{Engine};
  std::unique_ptr<TfrxObjectInspector> Window;
  std::unique_ptr<TDBPanel> Panel;

  explicit TMailing(std::shared_ptr<TIndexLabelSize> Stock = Stock3x7()) {
    RegisterShapeClasses();
    Main.Serve(Report, Template);
    TPqPage* page = Report.GetPages()->Add(QStringLiteral("1번"));
    page->SetLabelSize(std::move(Stock));
    Report.SetPageIndexField(0);
    Engine.TemplatePage();
    Window = std::make_unique<TfrxObjectInspector>(Host);
    Main.Data = Window.get();
    Window->resize(600, 500);
    Window->show();
  }
  ~TMailing() {
    Panel.reset();
    Report.GetPages()->Clear();
    Template.GetPages()->Clear();
    Main.Data = nullptr;
    Window.reset();
    Main.Job.SetDocuments(nullptr, nullptr);
  }
  // What the main window does when linking shows its panel for the first time.
  TDBPanel& ShowPanel() {
    if (!Panel) Panel = std::make_unique<TDBPanel>(Engine);
    Panel->ReadDBPanel();
    Panel->UpdateDBPanel();
    Panel->show();
    return *Panel;
  }
  TSheet& Sheet() { return *Window->cxSpreadBook->ActiveSheet(); }
  // Loads tab-separated rows into the data window (as opening a text file does).
  void LoadRows(const QStringList& Rows) {
    const QString path = Folder.Path(QStringLiteral("rows.txt"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(Rows.join(QStringLiteral("\r\n")).toUtf8());
    f.close();
    Window->LoadFile(path);
  }
  std::vector<TdCustomFrame*> TemplateBoxes() { return FramesOf(Engine.TemplatePage()); }
  int LinkedOn(TPqCustomReportPmm& R) {
    int n = 0;
    for (int p = 0; p < R.GetPages()->Count(); ++p)
      for (int i = 0; i < R.GetPages()->GetPage(p)->Count(); ++i)
        n += R.GetPages()->GetPage(p)->GetObj(i)->LinkDB ? 1 : 0;
    return n;
  }
};
