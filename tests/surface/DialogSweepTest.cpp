// The print preview looked at in both languages, with its tool bar as a person sees it: no caption
// cut short, no Korean left on the English face. A picture is written when TW_SCREENSHOT_DIR names
// a folder.
#include "FormCheck.h"
#include "TestSupport.h"
#include "document/Output.h"
#include "surface/PrintPreview.h"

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

// Without a desktop icon theme every button of the tool bar still shows a picture.
TEST(SurfaceDialogs, PreviewButtonsHavePicturesWithoutAnIconTheme) {
  TTempProgramFolder folder;
  const QString theme = QIcon::themeName();
  QIcon::setThemeName(QStringLiteral("no-such-theme"));
  TPqReportPmmPreviewParam param;
  TfrmPqReportPmmPreview f(param);
  for (QAction* a : {f.ActPrint, f.ActZoomIn, f.ActZoomOut, f.ActExit})
    EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
  for (QToolButton* b : {f.btnFirst, f.btnPrior, f.btnNext, f.btnLast})
    EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
  QIcon::setThemeName(theme);
}
