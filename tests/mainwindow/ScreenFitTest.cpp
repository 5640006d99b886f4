// The main window on a 1024 x 768 screen at the smallest and the largest dialog font the options
// offer, in both languages: the window stays within the screen, and the status bar, the page bar,
// the tool bars and the tool tabs' corner stay inside it. Tools that do not fit scroll rather than
// fall off. Runs offscreen: only sizes are read, no focus.
#include "TestSupport.h"
#include "base/PqIni.h"
#include "mainwindow/MainForm.h"
#include "mainwindow/StatusLabel.h"
#include "platform/Application.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A 768-pixel screen less a window manager's title bar and a desktop panel.
constexpr QSize ScreenRoom(1024, 768 - 40);

void SettleOnScreen() {
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
}

QRect RectOnWindow(QWidget* W, QWidget* Window) {
  return QRect(W->mapTo(Window, QPoint(0, 0)), W->size());
}

} // namespace

TEST(ScreenFit, TheMainWindowFitsA1024x768ScreenAtEveryDialogFont) {
  const QString previousStyle = QApplication::style()->name();
  const QFont previousFont = QApplication::font();
  QApplication::setStyle(QStringLiteral("Fusion"));
  InstallUiFont();
  for (int size : {9, 13})
    for (const char* language : {"Korean", "English"}) {
      SCOPED_TRACE(testing::Message() << size << " pt " << language);
      TTempProgramFolder folder;
      TScriptedBoxes boxes;
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"),
                    QString::fromLatin1(UiFontFamily));
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                    QString::number(size));
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Language"),
                    QString::fromLatin1(language));
      {
        TMainForm form;
        form.show();
        SettleOnScreen();
        form.resize(ScreenRoom);
        SettleOnScreen();
        EXPECT_LE(form.minimumSizeHint().width(), ScreenRoom.width());
        EXPECT_LE(form.minimumSizeHint().height(), ScreenRoom.height());
        EXPECT_EQ(form.size(), ScreenRoom);
        const QRect window = form.rect();
        std::vector<QWidget*> parts = {form.sbStatus, form.tabPages, form.cboReportSize, form.cbMovePage,
                                       form.pgSelect};
        if (QWidget* corner = form.pgSelect->cornerWidget(Qt::TopRightCorner)) parts.push_back(corner);
        for (QToolBar* bar : form.findChildren<QToolBar*>())
          if (bar->isVisible()) parts.push_back(bar);
        for (QWidget* w : parts) {
          ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
          EXPECT_TRUE(window.contains(RectOnWindow(w, &form)))
              << w->objectName().toStdString() << " falls off";
        }
        // Every big tool button is as tall as its row wants and shows its whole caption.
        for (QToolButton* b : form.pgSelect->findChildren<QToolButton*>()) {
          if (!b->isVisibleTo(form.pgSelect) || b->toolButtonStyle() != Qt::ToolButtonTextUnderIcon) continue;
          const int need = b->fontMetrics().horizontalAdvance(b->text().remove(QLatin1Char('&')));
          EXPECT_LE(need, b->width()) << b->objectName().toStdString();
          EXPECT_GE(b->height(), b->sizeHint().height()) << b->objectName().toStdString();
        }
        // So does every button of the left panel, and the page bar's boxes their text.
        for (QToolButton* b : form.pnlLeft->findChildren<QToolButton*>()) {
          if (!b->isVisibleTo(form.pnlLeft)) continue;
          EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
        }
        EXPECT_GE(form.cboReportSize->height(), form.cboReportSize->sizeHint().height());
        // The status fields end within the window; a long text gives up its end, never the label
        // stock it starts with, and shows whole in the field's tip.
        const QList<TStatusLabel*> fields = form.sbStatus->findChildren<TStatusLabel*>();
        ASSERT_FALSE(fields.isEmpty());
        for (TStatusLabel* l : fields) {
          EXPECT_TRUE(window.contains(RectOnWindow(l, &form)));
          EXPECT_LE(l->fontMetrics().horizontalAdvance(l->Shown()), l->contentsRect().width());
        }
        const QString stock = fields.first()->text(), shown = fields.first()->Shown();
        ASSERT_FALSE(stock.isEmpty());
        EXPECT_TRUE(shown.startsWith(stock.section(QLatin1Char(','), 0, 0))) << shown.toStdString();
        EXPECT_TRUE(stock.startsWith(shown.endsWith(QChar(0x2026)) ? shown.chopped(1) : shown))
            << shown.toStdString();
        // Every button of every tool tab's row is whole on the screen, none behind a scroll bar;
        // a button shown without its caption names its command in its tip.
        for (int tab = 0; tab < form.pgSelect->count(); ++tab) {
          form.pgSelect->setCurrentIndex(tab);
          SettleOnScreen();
          auto* strip = form.pgSelect->widget(tab)->findChild<QScrollArea*>();
          ASSERT_NE(strip, nullptr);
          SCOPED_TRACE(form.pgSelect->widget(tab)->objectName().toStdString());
          EXPECT_FALSE(strip->horizontalScrollBar()->isVisible());
          const QRect room = strip->viewport()->rect();
          for (QToolButton* b : strip->widget()->findChildren<QToolButton*>()) {
            if (!b->isVisibleTo(strip->widget())) continue;
            EXPECT_TRUE(room.contains(QRect(b->mapTo(strip->viewport(), QPoint(0, 0)), b->size())))
                << b->objectName().toStdString();
            if (b->toolButtonStyle() == Qt::ToolButtonIconOnly) {
              EXPECT_EQ(b->toolTip(), b->text().remove(QLatin1Char('&'))) << b->objectName().toStdString();
            }
          }
        }
        form.pgSelect->setCurrentIndex(0);
        SettleOnScreen();
      }
      Application.SetLanguage(0);
    }
  QApplication::setFont(previousFont);
  QApplication::setStyle(previousStyle);
}

// The report area fills the room between the tool bars and the page bar on every visit of every tool
// tab: the data tab hides the design bars, and the room they leave goes to the labels and the sheet,
// also on a return to the tab and after the window changed its width on another tab.
TEST(ScreenFit, TheReportAreaFillsItsRoomOnEveryTab) {
  const QString previousStyle = QApplication::style()->name();
  const QFont previousFont = QApplication::font();
  QApplication::setStyle(QStringLiteral("Fusion"));
  InstallUiFont();
  TTempProgramFolder folder;
  TScriptedBoxes boxes;
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFN"),
                QString::fromLatin1(UiFontFamily));
  WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("SystemFS"),
                QStringLiteral("13"));
  {
    TMainForm form;
    form.show();
    SettleOnScreen();
    form.resize(ScreenRoom);
    SettleOnScreen();
    form.resize(1366, ScreenRoom.height());
    SettleOnScreen();
    struct TVisit {
      int Tab;
      int Width;
    };
    const TVisit visits[] = {{1, 1366}, {2, 1366}, {2, 1024}, {0, 1024},
                             {1, 1024}, {0, 1024}, {1, 1024}, {1, 1366}};
    for (const TVisit& v : visits) {
      SCOPED_TRACE(testing::Message() << "tab " << v.Tab << " at " << v.Width);
      form.pgSelect->setCurrentIndex(v.Tab);
      SettleOnScreen();
      form.resize(v.Width, ScreenRoom.height());
      SettleOnScreen();
      const int bottom = form.pnlBottom->y();
      for (QWidget* w : form.pnlReportMain->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->isVisible() || w == form.pnlBottom) continue;
        EXPECT_EQ(w->y(), 0) << w->objectName().toStdString();
        EXPECT_EQ(w->y() + w->height(), bottom) << w->objectName().toStdString();
      }
      EXPECT_EQ(bottom + form.pnlBottom->height(), form.pnlReportMain->height());
    }
  }
  QApplication::setFont(previousFont);
  QApplication::setStyle(previousStyle);
}
