#include "mainwindow/Icons.h"

#include "mainwindow/Commands.h"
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
    {0, NameOf(TCommand::ActFile_New), NameOf(TCommand::ActFile_New)},
    {1, NameOf(TCommand::ActFile_Open), NameOf(TCommand::ActFile_Open)},
    {2, NameOf(TCommand::ActFile_Save), NameOf(TCommand::ActFile_Save)},
    {3, NameOf(TCommand::ActFile_Print), NameOf(TCommand::ActFile_Print)},
    {4, NameOf(TCommand::ActFile_Preview), NameOf(TCommand::ActFile_Preview)},
    {5, NameOf(TCommand::ActFile_SaveAs), NameOf(TCommand::ActFile_SaveAs)},
    {6, NameOf(TCommand::ActEdit_Cut), NameOf(TCommand::ActEdit_Cut)},
    {7, NameOf(TCommand::ActEdit_Copy), NameOf(TCommand::ActEdit_Copy)},
    {8, NameOf(TCommand::ActEdit_Paste), NameOf(TCommand::ActEdit_Paste)},
    {9, NameOf(TCommand::ActEdit_Undo), NameOf(TCommand::ActEdit_Undo)},
    {10, NameOf(TCommand::ActEdit_Redo), NameOf(TCommand::ActEdit_Redo)},
    {11, NameOf(TCommand::ActEdit_Delete), NameOf(TCommand::ActEdit_Delete)},
    {12, NameOf(TCommand::ActView_ZoomIn), NameOf(TCommand::ActView_ZoomIn)},
    {13, NameOf(TCommand::ActView_ZoomOut), NameOf(TCommand::ActView_ZoomOut)},
    {14, NameOf(TCommand::ActView_BPage), NameOf(TCommand::ActView_BPage)},
    {15, NameOf(TCommand::ActView_NPage), NameOf(TCommand::ActView_NPage)},
    {18, NameOf(TCommand::ActFormat_FontSet), NameOf(TCommand::ActFormat_FontSet)},
    {20, NameOf(TCommand::ActEdit_Find), NameOf(TCommand::ActEdit_Find)},
    {22, NameOf(TCommand::ActEdit_Replace), NameOf(TCommand::ActEdit_Replace)},
    {32, NameOf(TCommand::ActView_GridLine), NameOf(TCommand::btnGrid)},
    {46, NameOf(TCommand::ActFile_Exit), NameOf(TCommand::ActFile_Exit)},
    {53, NameOf(TCommand::ActEdit_SendToBack), NameOf(TCommand::btnBack)},
    {54, NameOf(TCommand::ActEdit_BringToFront), NameOf(TCommand::btnFront)},
    {60, NameOf(TCommand::ActHelp_Help), NameOf(TCommand::ActHelp_Help)},
    {1061, NameOf(TCommand::ActFile_Resize), NameOf(TCommand::btnResize)},
    {1062, NameOf(TCommand::ActEdit_Apply), NameOf(TCommand::btnApply)},
    {1063, NameOf(TCommand::ActEdit_FullLabel), NameOf(TCommand::btnFitLabel)},
    {1064, NameOf(TCommand::ActInsert_RTF), NameOf(TCommand::btnRTF)},
    {1065, NameOf(TCommand::ActInsert_Serial), NameOf(TCommand::btnSerial)},
    {1066, NameOf(TCommand::ActInsert_Image), NameOf(TCommand::btnImage)},
    {1067, NameOf(TCommand::ActInsert_Barcode), NameOf(TCommand::btnBarcode)},
    {1068, NameOf(TCommand::ActInsert_Zipcode), NameOf(TCommand::btnZipcode)},
    {1069, NameOf(TCommand::ActInsert_Grid), NameOf(TCommand::btnGrid)},
    {1070, NameOf(TCommand::ActInsert_Label), NameOf(TCommand::btnLabel)},
    {1071, NameOf(TCommand::ActInsert_Line), NameOf(TCommand::btnSelectShape)},
    {1072, NameOf(TCommand::ActPage_Portrait), NameOf(TCommand::btnPortrait)},
    {1073, NameOf(TCommand::ActPage_Landscape), NameOf(TCommand::btnLandscape)},
    {1074, NameOf(TCommand::ActPage_PagePopup), NameOf(TCommand::btnPage)},
    {1075, NameOf(TCommand::ActOpenDB), NameOf(TCommand::btnOpenDB)},
    {1076, NameOf(TCommand::ActSaveDB), NameOf(TCommand::btnSaveDB)},
    {1077, NameOf(TCommand::ActDB_Send), NameOf(TCommand::btnLinkPaper)},
    {1078, NameOf(TCommand::ActView_DBProp), NameOf(TCommand::btnDBProp)},
    {1171, NameOf(TCommand::ActEdit_SelectAll), NameOf(TCommand::ActEdit_SelectAll)},
    {1228, nullptr, NameOf(TCommand::btnStepFront)},
    {1229, nullptr, NameOf(TCommand::btnStepBack)},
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
    {1100, NameOf(TCommand::ActTool_None), NameOf(TCommand::ActTool_None)},
    {1101, NameOf(TCommand::ActTool_DrawLine), NameOf(TCommand::ActTool_DrawLine)},
    {1102, NameOf(TCommand::ActTool_Erasure), NameOf(TCommand::ActTool_Erasure)},
    {1103, NameOf(TCommand::ActGrid_MergeCell), NameOf(TCommand::ActGrid_MergeCell)},
    {1104, NameOf(TCommand::ActGrid_UnmergeCell), NameOf(TCommand::ActGrid_UnmergeCell)},
    {1105, NameOf(TCommand::ActFormat_AlignL), NameOf(TCommand::ActFormat_AlignL)},
    {1106, NameOf(TCommand::ActFormat_AlignC), NameOf(TCommand::ActFormat_AlignC)},
    {1107, NameOf(TCommand::ActFormat_AlignR), NameOf(TCommand::ActFormat_AlignR)},
    {1108, NameOf(TCommand::ActFormat_AlignT), NameOf(TCommand::ActFormat_AlignT)},
    {1109, NameOf(TCommand::ActFormat_AlignM), NameOf(TCommand::ActFormat_AlignM)},
    {1110, NameOf(TCommand::ActFormat_AlignB), NameOf(TCommand::ActFormat_AlignB)},
    {1111, NameOf(TCommand::ActFormat_BackColor), NameOf(TCommand::ActFormat_BackColor)},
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
