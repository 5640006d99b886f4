// The font chooser: its recent section on top, kept in User.ini, and the floating sample.
#include "datawindow/FontComboBox.h"
#include "base/PqIni.h"
#include "tests/common/TestSupport.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString Recent(int K) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentFont"), QStringLiteral("Font%1").arg(K));
}

// Picks the item showing Face from the alphabetical part, as a click in the open list does.
void Pick(TfrxFontComboBox& Box, const QString& Face) {
  int at = -1;
  for (int i = Box.count() - 1; i > Box.Numused; --i)
    if (Box.itemText(i) == Face) at = i;
  ASSERT_GE(at, 0) << Face.toStdString();
  Box.setCurrentIndex(at);
  emit Box.activated(at);
}

struct FontComboBox : ::testing::Test {
  TTempProgramFolder Folder;
  QStringList Faces;
  void SetUp() override {
    for (const auto& [face, type] : AvailableFontFamilies())
      Faces << face;
    if (Faces.size() < 7) GTEST_SKIP() << "fewer than seven font families installed";
  }
};

} // namespace

TEST_F(FontComboBox, WithoutRecentFontsTheListIsAlphabeticalAndThePlacesAreCleared) {
  WriteIniValue(QStringLiteral("User"), QStringLiteral("RecentFont"), QStringLiteral("Font2"),
                QStringLiteral("No Such Face"));
  TfrxFontComboBox box;
  box.Loaded();
  EXPECT_EQ(box.Numused, -1);
  EXPECT_EQ(box.count(), Faces.size());
  for (int i = 1; i < box.count(); ++i)
    EXPECT_LE(box.itemText(i - 1).compare(box.itemText(i), Qt::CaseInsensitive), 0);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(Recent(k), QString());
    EXPECT_EQ(ReadIniValue(QStringLiteral("User"), QStringLiteral("RecentFont"),
                           QStringLiteral("FontType%1").arg(k)),
              QStringLiteral("0"));
  }
  box.setCurrentIndex(0);
  emit box.activated(0);
  EXPECT_EQ(box.Numused, -1) << "the first entry changes nothing";
  EXPECT_EQ(Recent(0), QString());
}

TEST_F(FontComboBox, ChoicesFillTheRecentSectionUpToFive) {
  TfrxFontComboBox box;
  box.Loaded();
  for (int i = 1; i <= 6; ++i)
    Pick(box, Faces[i]);
  EXPECT_EQ(box.Numused, 4);
  EXPECT_EQ(box.count(), Faces.size() + 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(box.itemText(k), Faces[6 - k]);
    EXPECT_EQ(Recent(k), Faces[6 - k]);
  }
  // A recent face picked again moves to the top instead of appearing twice.
  Pick(box, Faces[4]);
  EXPECT_EQ(box.Numused, 4);
  EXPECT_EQ(box.itemText(0), Faces[4]);
  EXPECT_EQ(box.itemText(1), Faces[6]);
  EXPECT_EQ(box.itemText(2), Faces[5]);
  EXPECT_EQ(box.itemText(3), Faces[3]);
  EXPECT_EQ(box.currentIndex(), 0);

  // A new box (the next run, or the fonts changed) starts with the same section.
  TfrxFontComboBox next;
  next.Loaded();
  EXPECT_EQ(next.Numused, 4);
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(next.itemText(k), box.itemText(k));
  box.Loaded();
  EXPECT_EQ(box.Numused, 4);
  EXPECT_EQ(box.itemText(0), Faces[4]);
}

TEST_F(FontComboBox, TheSampleFollowsTheListAndStaysOnTheScreen) {
  QWidget window;
  window.setGeometry(QGuiApplication::primaryScreen()->geometry());
  TfrxFontComboBox box(&window);
  box.Loaded();
  window.show();
  box.setGeometry(window.width() - 160, 10, 150, 24);
  box.showPopup();
  EXPECT_TRUE(box.frFontViewForm->isVisible());
  EXPECT_LT(box.frFontViewForm->x(), box.mapToGlobal(QPoint(0, 0)).x())
      << "near the right edge the sample stands left of the box";
  EXPECT_EQ(box.frFontViewForm->text(), box.currentText());
  box.hidePopup();
  EXPECT_FALSE(box.frFontViewForm->isVisible());
  box.move(10, 10);
  box.showPopup();
  EXPECT_EQ(box.frFontViewForm->pos(), box.mapToGlobal(QPoint(box.width(), box.height())));
  box.hidePopup();
}

// Families are named as documents and cells name them: without the foundry Qt adds when several
// ship one; a face that is not installed is still named in the box rather than leaving it blank.
TEST_F(FontComboBox, TheBoxNamesFamiliesAsDocumentsDo) {
  for (const QString& f : Faces)
    EXPECT_FALSE(f.endsWith(QLatin1Char(']'))) << f.toStdString();
  TfrxFontComboBox box;
  box.Loaded();
  box.ShowFace(QStringLiteral("No Such Face 7"));
  EXPECT_EQ(box.ShownFace(), QStringLiteral("No Such Face 7"));
  EXPECT_EQ(box.currentIndex(), -1);
  box.ShowFace(Faces[3]);
  EXPECT_EQ(box.ShownFace(), Faces[3]);
  EXPECT_EQ(box.currentText(), Faces[3]);
}
