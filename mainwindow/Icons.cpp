#include "mainwindow/Icons.h"

#include "platform/Application.h"
#include "platform/ProgramIcon.h"

#include <QFileInfo>
#include <map>

namespace {

struct TIconImage {
  int Index;
  const char* Action;
  const char* Glyph; // our SVG in ico/svg
};

// Indexes below 1000 are the image indexes the commands and their states are known by; from 1000 on
// they are ours, for commands the image list gives none. Every picture is
// one of our own, whatever the desktop theme offers: themed pictures came in other sizes and, where
// a theme was missing, stood in with pictures that meant something else.
const TIconImage Images[] = {
    {0, "ActFile_New", "ActFile_New"},
    {1, "ActFile_Open", "ActFile_Open"},
    {2, "ActFile_Save", "ActFile_Save"},
    {3, "ActFile_Print", "ActFile_Print"},
    {4, "ActFile_Preview", "ActFile_Preview"},
    {5, "ActFile_SaveAs", "ActFile_SaveAs"},
    {6, "ActEdit_Cut", "ActEdit_Cut"},
    {7, "ActEdit_Copy", "ActEdit_Copy"},
    {8, "ActEdit_Paste", "ActEdit_Paste"},
    {9, "ActEdit_Undo", "ActEdit_Undo"},
    {10, "ActEdit_Redo", "ActEdit_Redo"},
    {11, "ActEdit_Delete", "ActEdit_Delete"},
    {12, "ActView_ZoomIn", "ActView_ZoomIn"},
    {13, "ActView_ZoomOut", "ActView_ZoomOut"},
    {14, "ActView_BPage", "ActView_BPage"},
    {15, "ActView_NPage", "ActView_NPage"},
    {18, "ActFormat_FontSet", "ActFormat_FontSet"},
    {20, "ActEdit_Find", "ActEdit_Find"},
    {22, "ActEdit_Replace", "ActEdit_Replace"},
    {32, "ActView_GridLine", "btnGrid"},
    {46, "ActFile_Exit", "ActFile_Exit"},
    {53, "ActEdit_SendToBack", "btnBack"},
    {54, "ActEdit_BringToFront", "btnFront"},
    {60, "ActHelp_Help", "ActHelp_Help"},
    {1061, "ActFile_Resize", "btnResize"},
    {1062, "ActEdit_Apply", "btnApply"},
    {1063, "ActEdit_FullLabel", "btnFitLabel"},
    {1064, "ActInsert_RTF", "btnRTF"},
    {1065, "ActInsert_Serial", "btnSerial"},
    {1066, "ActInsert_Image", "btnImage"},
    {1067, "ActInsert_Barcode", "btnBarcode"},
    {1068, "ActInsert_Zipcode", "btnZipcode"},
    {1069, "ActInsert_Grid", "btnGrid"},
    {1070, "ActInsert_Label", "btnLabel"},
    {1071, "ActInsert_Line", "btnSelectShape"},
    {1072, "ActPage_Portrait", "btnPortrait"},
    {1073, "ActPage_Landscape", "btnLandscape"},
    {1074, "ActPage_PagePopup", "btnPage"},
    {1075, "ActOpenDB", "btnOpenDB"},
    {1076, "ActSaveDB", "btnSaveDB"},
    {1077, "ActDB_Send", "btnLinkPaper"},
    {1078, "ActView_DBProp", "btnDBProp"},
    {1171, "ActEdit_SelectAll", "ActEdit_SelectAll"},
    {1228, nullptr, "btnStepFront"},
    {1229, nullptr, "btnStepBack"},
    // The states the commands switch between.
    {23, nullptr, "settings"},
    {56, nullptr, "insText"},
    {72, nullptr, "txtBold"},
    {73, nullptr, "txtItalic"},
    {74, nullptr, "txtUnderline"},
    {111, nullptr, "insImage"},
    {112, nullptr, "shadowOff"},
    {113, nullptr, "gradientOff"},
    {114, nullptr, "barcodeOff"},
    {125, nullptr, "linkOff"},
    {126, nullptr, "linkOn"},
    {148, nullptr, "fileThere"},
    {149, nullptr, "fileGone"},
    {154, nullptr, "txtSame"},
    {161, nullptr, "modeShape"},
    {164, nullptr, "removeImage"},
    {165, nullptr, "shadowOn"},
    {166, nullptr, "gradientOn"},
    {167, nullptr, "barcodeOn"},
    {225, nullptr, "modeText"},
    {226, nullptr, "effect3dOff"},
    {227, nullptr, "effect3dOn"},
    // Tool bar commands.
    {1100, "ActTool_None", "ActTool_None"},
    {1101, "ActTool_DrawLine", "ActTool_DrawLine"},
    {1102, "ActTool_Erasure", "ActTool_Erasure"},
    {1103, "ActGrid_MergeCell", "ActGrid_MergeCell"},
    {1104, "ActGrid_UnmergeCell", "ActGrid_UnmergeCell"},
    {1105, "ActFormat_AlignL", "ActFormat_AlignL"},
    {1106, "ActFormat_AlignC", "ActFormat_AlignC"},
    {1107, "ActFormat_AlignR", "ActFormat_AlignR"},
    {1108, "ActFormat_AlignT", "ActFormat_AlignT"},
    {1109, "ActFormat_AlignM", "ActFormat_AlignM"},
    {1110, "ActFormat_AlignB", "ActFormat_AlignB"},
    {1111, "ActFormat_BackColor", "ActFormat_BackColor"},
};

const TIconImage* Find(int Index) {
  for (const TIconImage& i : Images)
    if (i.Index == Index) return &i;
  return nullptr;
}

} // namespace

QIcon ButtonImage(const QString& Button) {
  return ProgramIcon(Button);
}

QIcon MainImage(int Index) {
  const TIconImage* i = Find(Index);
  return i ? ButtonImage(QString::fromLatin1(i->Glyph)) : QIcon();
}

int ActionImageIndex(const QString& Action) {
  for (const TIconImage& i : Images)
    if (i.Action && Action == QLatin1String(i.Action)) return i.Index;
  return -1;
}
