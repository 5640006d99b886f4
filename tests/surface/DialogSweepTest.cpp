// The print preview looked at in both languages, with its tool bar as a person sees it: no caption
// cut short, no Korean left on the English face. A picture is written when TW_SCREENSHOT_DIR names
// a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "document/Output.h"
#include "merge/PrintPreview.h"

#include <QAction>
#include <QIcon>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace form_check;

TEST(SurfaceDialogs, PrintPreview) {
  TTempProgramFolder folder;
  TPqReportPmmPreviewParam param;
  param.PageArr = {1, 2, 3};
  LookInBothLanguages(
      "preview",
      [&] {
        auto f = std::make_unique<TfrmPqReportPmmPreview>(param);
        f->resize(900, 600);
        return f;
      },
      nullptr);
}

// Every button of the tool bar shows our own picture of what it does, whatever the desktop theme.
TEST(SurfaceDialogs, PreviewButtonsShowOurOwnPictures) {
  TTempProgramFolder folder;
  TPqReportPmmPreviewParam param;
  TfrmPqReportPmmPreview f(param);
  auto own = [&](const char* Glyph) {
    return QIcon(folder.Path(QStringLiteral("ico/svg/%1.svg").arg(QLatin1String(Glyph))))
        .pixmap(32, 32)
        .toImage();
  };
  for (auto [a, glyph] : {std::pair{f.ActPrint, "ActFile_Print"},
                          {f.ActZoomIn, "ActView_ZoomIn"},
                          {f.ActZoomOut, "ActView_ZoomOut"},
                          {f.ActExit, "ActFile_Exit"}}) {
    ASSERT_FALSE(own(glyph).isNull()) << glyph;
    EXPECT_EQ(a->icon().pixmap(32, 32).toImage(), own(glyph)) << a->objectName().toStdString();
  }
  for (auto [b, glyph] : {std::pair{f.btnFirst, "btnFirst"},
                          {f.btnPrior, "ActView_BPage"},
                          {f.btnNext, "ActView_NPage"},
                          {f.btnLast, "btnLast"}}) {
    ASSERT_FALSE(own(glyph).isNull()) << glyph;
    EXPECT_EQ(b->icon().pixmap(32, 32).toImage(), own(glyph)) << b->objectName().toStdString();
  }
}
