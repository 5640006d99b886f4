#pragma once
// The main window's own panels stand clear of the left tools and of the labels, under a caption
// in the user's language.
#include "mainwindow/MainForm.h"
#include "mainwindow/SidePanels.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <gtest/gtest.h>

inline QRect PanelRectInWindow(QWidget* W, QWidget* Window) {
  return QRect(W->mapTo(Window, QPoint(0, 0)), W->size());
}

inline void ExpectPanelBesideTheLabels(TMainForm& F, QWidget* Panel, const QString& Korean,
                                       const QString& English) {
  ASSERT_TRUE(Panel->isVisible());
  const QRect panel = PanelRectInWindow(Panel, &F);
  EXPECT_FALSE(panel.intersects(PanelRectInWindow(F.scrollReport, &F))) << "the panel covers the labels";
  EXPECT_FALSE(panel.intersects(PanelRectInWindow(F.pnlLeft, &F))) << "the panel covers the tools";
  QLabel* caption = F.pnlSidePanels ? F.pnlSidePanels->CaptionOf(Panel) : nullptr;
  ASSERT_NE(caption, nullptr) << "the panel has no caption";
  EXPECT_TRUE(caption->isVisible());
  EXPECT_EQ(caption->text(), Korean);
  F.mnuEnglish->trigger();
  EXPECT_EQ(caption->text(), English);
  F.mnuKorean->trigger();
  EXPECT_EQ(caption->text(), Korean);
}
