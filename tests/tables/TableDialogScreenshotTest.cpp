// Pictures of the table dialogs for a person to look at, in both language settings and at the two
// dialog font sizes; written only when TW_SCREENSHOT_DIR names a folder.
#include "TableFixtures.h"
#include "base/WizardButtons.h"
#include "platform/Application.h"
#include "tables/CellSetup.h"
#include "tables/DataTableWizard.h"
#include "tables/MemoEdit.h"

#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

// Builds the table dialogs afresh for each pairing of language and font size, fills them with
// small sample data and passes them to one lambda that shows, grabs and writes a PNG. There are no
// expectations, so a wrong-looking dialog does not fail the test. In every pass the parameters are
// handed over before the dialog loads them, and tabs or pages are switched between pictures.
TEST(TableDialogs, Screenshots) {
  const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "TW_SCREENSHOT_DIR not set";
  InstallUiFont();
  auto save = [&](QWidget& W, const QString& Name) {
    W.show();
    // Runs the event loop for 50 ms so that pending layout and paint events are handled before the
    // grab.
    QTest::qWait(50);
    W.grab().save(dir + QLatin1Char('/') + Name + QStringLiteral(".png"));
  };
  for (int lang : {0, 1})
    for (int size : {9, 12}) {
      Application.SetLanguage(lang);
      // Language 1 at size 12 gives "-en-12", so the first tab's picture is cellsetup0-en-12.png.
      const QString tail = QStringLiteral("-%1-%2").arg(lang ? "en" : "ko").arg(size);
      QFont font(QString::fromLatin1(UiFontFamily));
      font.setPointSize(size);

      TTablePage p;
      TDrawGrid* g = p.Grid(0, 0, 300, 150, 3, 3);
      g->GetCell(0, 0)->SetSelected(true);
      g->GetCell(0, 1)->SetSelected(true);
      TfrmDrawGridCellSetup cells;
      cells.setFont(font);
      cells.SetParam({&g->SelectedCells, g});
      cells.LoadControls();
      for (int t = 0; t < cells.pcMain->count(); ++t) {
        cells.pcMain->setCurrentIndex(t);
        save(cells, QStringLiteral("cellsetup%1").arg(t) + tail);
      }
      cells.pcMain->setCurrentIndex(0);
      for (int t = 1; t < cells.pcType->count(); ++t) {
        cells.pcType->setCurrentIndex(t);
        save(cells, QStringLiteral("cellsetup-type%1").arg(t) + tail);
      }

      // Declared before the wizard, which is given its address, so it is destroyed after it.
      TPqReportStaticGrid grid(nullptr);
      grid.AddTitle()->Text = QString::fromUtf8("품명");
      grid.AddTitle()->Text = QString::fromUtf8("수량");
      TfrmDrawGridStaticGridSetup wizard;
      wizard.setFont(font);
      wizard.SetParam({&grid});
      wizard.LoadData();
      save(wizard, QStringLiteral("wizard1") + tail);
      wizard.pcTitle->setCurrentIndex(1);
      save(wizard, QStringLiteral("wizard1b") + tail);
      wizard.bwWizard->NextClick();
      save(wizard, QStringLiteral("wizard2") + tail);

      TfrmPqPubMemoEdit memo;
      memo.setFont(font);
      TPqPubMemoEditParam mp;
      mp.Caption = QString::fromUtf8("문자열 편집");
      mp.EditValue = QString::fromUtf8("첫째 줄\r\n둘째 줄 Second line");
      mp.ShowStatus = true;
      memo.SetData(mp);
      memo.InitData();
      save(memo, QStringLiteral("memo") + tail);
      // The action has to return with its dialog open but not blocking, or the save below would
      // not be reached.
      memo.ActEdit_Replace->trigger();
      save(*memo.ReplaceDialog(), QStringLiteral("memo-replace") + tail);
      memo.ActEdit_Find->trigger();
      save(*memo.FindDialog(), QStringLiteral("memo-find") + tail);
    }
  // The language is shared by the whole process and the loop leaves it at 1, so later tests would
  // otherwise inherit that.
  Application.SetLanguage(0);
}
