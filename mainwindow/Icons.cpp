#include "mainwindow/Icons.h"

#include "platform/Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QStyle>
#include <map>

namespace {

struct TImage {
  int Index;
  const char* Action;
  const char* Theme; // desktop theme name, or nullptr
  const char* Glyph; // our SVG in ico/svg, or nullptr
  QStyle::StandardPixmap Fallback;
};

// Indexes 0..46 and the named ones follow the command list; the others are ours.
const TImage Images[] = {
    {0, "ActFile_New", "document-new", nullptr, QStyle::SP_FileIcon},
    {1, "ActFile_Open", "document-open", nullptr, QStyle::SP_DialogOpenButton},
    {2, "ActFile_Save", "document-save", nullptr, QStyle::SP_DialogSaveButton},
    {3, "ActFile_Print", "document-print", nullptr, QStyle::SP_FileDialogDetailedView},
    {4, "ActFile_Preview", "document-print-preview", nullptr, QStyle::SP_FileDialogContentsView},
    {5, "ActFile_SaveAs", "document-save-as", nullptr, QStyle::SP_DialogSaveButton},
    {6, "ActEdit_Cut", "edit-cut", nullptr, QStyle::SP_DialogDiscardButton},
    {7, "ActEdit_Copy", "edit-copy", nullptr, QStyle::SP_FileLinkIcon},
    {8, "ActEdit_Paste", "edit-paste", nullptr, QStyle::SP_DialogApplyButton},
    {9, "ActEdit_Undo", "edit-undo", nullptr, QStyle::SP_ArrowBack},
    {10, "ActEdit_Redo", "edit-redo", nullptr, QStyle::SP_ArrowForward},
    {11, "ActEdit_Delete", "edit-delete", nullptr, QStyle::SP_TrashIcon},
    {12, "ActView_ZoomIn", "zoom-in", nullptr, QStyle::SP_ArrowUp},
    {13, "ActView_ZoomOut", "zoom-out", nullptr, QStyle::SP_ArrowDown},
    {14, "ActView_BPage", "go-previous", nullptr, QStyle::SP_MediaSeekBackward},
    {15, "ActView_NPage", "go-next", nullptr, QStyle::SP_MediaSeekForward},
    {18, "ActFormat_FontSet", "preferences-desktop-font", nullptr, QStyle::SP_CustomBase},
    {20, "ActEdit_Find", "edit-find", nullptr, QStyle::SP_FileDialogContentsView},
    {22, "ActEdit_Replace", "edit-find-replace", nullptr, QStyle::SP_BrowserReload},
    {32, "ActView_GridLine", nullptr, "btnGrid", QStyle::SP_CustomBase},
    {46, "ActFile_Exit", "application-exit", nullptr, QStyle::SP_DialogCloseButton},
    {53, "ActEdit_SendToBack", nullptr, "btnBack", QStyle::SP_CustomBase},
    {54, "ActEdit_BringToFront", nullptr, "btnFront", QStyle::SP_CustomBase},
    {60, "ActHelp_Help", "help-contents", nullptr, QStyle::SP_DialogHelpButton},
    {61, "ActFile_Resize", nullptr, "btnResize", QStyle::SP_CustomBase},
    {62, "ActEdit_Apply", nullptr, "btnApply", QStyle::SP_CustomBase},
    {63, "ActEdit_FullLabel", nullptr, "btnFitLabel", QStyle::SP_CustomBase},
    {64, "ActInsert_RTF", nullptr, "btnRTF", QStyle::SP_CustomBase},
    {65, "ActInsert_Serial", nullptr, "btnSerial", QStyle::SP_CustomBase},
    {66, "ActInsert_Image", nullptr, "btnImage", QStyle::SP_CustomBase},
    {67, "ActInsert_Barcode", nullptr, "btnBarcode", QStyle::SP_CustomBase},
    {68, "ActInsert_Zipcode", nullptr, "btnZipcode", QStyle::SP_CustomBase},
    {69, "ActInsert_Grid", nullptr, "btnGrid", QStyle::SP_CustomBase},
    {70, "ActInsert_Label", nullptr, "btnLabel", QStyle::SP_CustomBase},
    {71, "ActInsert_Line", nullptr, "btnSelectShape", QStyle::SP_CustomBase},
    {72, "ActPage_Portrait", nullptr, "btnPortrait", QStyle::SP_CustomBase},
    {73, "ActPage_Landscape", nullptr, "btnLandscape", QStyle::SP_CustomBase},
    {74, "ActPage_PagePopup", nullptr, "btnPage", QStyle::SP_CustomBase},
    {75, "ActOpenDB", nullptr, "btnOpenDB", QStyle::SP_CustomBase},
    {76, "ActSaveDB", nullptr, "btnSaveDB", QStyle::SP_CustomBase},
    {77, "ActDB_Send", nullptr, "btnLinkPaper", QStyle::SP_CustomBase},
    {78, "ActView_DBProp", nullptr, "btnDBProp", QStyle::SP_CustomBase},
    {171, "ActEdit_SelectAll", "edit-select-all", "btnSelectAllDB", QStyle::SP_CustomBase},
    {228, nullptr, nullptr, "btnStepFront", QStyle::SP_CustomBase},
    {229, nullptr, nullptr, "btnStepBack", QStyle::SP_CustomBase},
};

const TImage* Find(int Index) {
  for (const TImage& i : Images)
    if (i.Index == Index) return &i;
  return nullptr;
}

} // namespace

QIcon ButtonImage(const QString& Button) {
  const QString file = ProgramPath(QStringLiteral("ico\\svg\\") + Button + QStringLiteral(".svg"));
  return QFileInfo::exists(file) ? QIcon(file) : QIcon();
}

QIcon MainImage(int Index) {
  const TImage* i = Find(Index);
  if (!i) return QIcon();
  QIcon fallback = i->Glyph ? ButtonImage(QString::fromLatin1(i->Glyph)) : QIcon();
  if (fallback.isNull() && i->Fallback != QStyle::SP_CustomBase)
    fallback = QApplication::style()->standardIcon(i->Fallback);
  return i->Theme ? QIcon::fromTheme(QString::fromLatin1(i->Theme), fallback) : fallback;
}

int ActionImageIndex(const QString& Action) {
  for (const TImage& i : Images)
    if (i.Action && Action == QLatin1String(i.Action)) return i.Index;
  return -1;
}
