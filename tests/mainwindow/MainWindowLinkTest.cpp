// The main window's answers to the document model: boxes through the program's box hook, the
// save dialog, and the system clipboard.
#include "mainwindow/MainWindowLink.h"
#include "TestSupport.h"
#include "platform/Application.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {
// The link without the main window's page tabs and panels, which these tests do not reach.
class TBareWindowLink : public TMainWindowLink {
public:
  void SelectPageTab(int) override {}
  void LoadDBPanel() override {}
  void RefreshDataWindow(TPqPage*) override {}
};
} // namespace

TEST(MainWindowLink, BoxesGoThroughTheBoxHook) {
  TBareWindowLink link;
  TScriptedBoxes boxes;
  boxes.Answers = {IDNO};
  EXPECT_EQ(link.MessageBox("Keep?", "자료 저장", MB_ICONQUESTION | MB_YESNO), IDNO);
  ASSERT_EQ(boxes.Calls.size(), 1u);
  EXPECT_EQ(boxes.Calls[0].Caption, "자료 저장");
  EXPECT_EQ(boxes.Calls[0].Flags, 0x24u);
}

TEST(MainWindowLink, SaveDialogGivesTheChosenNameOrNothing) {
  // The dialog keeps the folder chosen in the settings.
  TTempProgramFolder folder;
  TBareWindowLink link;
  QString shownFilter;
  TModalHook previous = SetModalHook([&](QDialog& Dialog) {
    auto* files = qobject_cast<QFileDialog*>(&Dialog);
    if (!files) return int(mrCancel);
    shownFilter = files->nameFilters().value(0);
    files->selectFile("/tmp/label.emf");
    return int(mrOk);
  });
  EXPECT_EQ(link.AskSaveFileName("Enhanced Metafiles (*.emf)", ".emf"), "/tmp/label.emf");
  EXPECT_EQ(shownFilter, "Enhanced Metafiles (*.emf)");
  SetModalHook([](QDialog&) { return int(mrCancel); });
  EXPECT_TRUE(link.AskSaveFileName("Enhanced Metafiles (*.emf)", ".emf").isEmpty());
  SetModalHook(previous);
}

TEST(MainWindowLink, PicturesReachTheClipboardAsMetafileAndPixels) {
  TBareWindowLink link;
  QImage pixels(4, 3, QImage::Format_RGB32);
  pixels.fill(Qt::red);
  link.CopyPictureToClipboard(QByteArray("EMF bytes"), pixels);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->data("image/x-emf"), QByteArray("EMF bytes"));
  EXPECT_EQ(qvariant_cast<QImage>(data->imageData()).size(), QSize(4, 3));
}
