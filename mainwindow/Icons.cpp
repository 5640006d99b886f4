/*
 * Supplies icons from one table that ties an image index to a command and to the name of a
 * picture. A command leads to its index through ActionImageIndex, and the index leads to the icon
 * through MainImage, which finds the row and has ButtonImage load the picture by name. A state
 * picture, such as a switch turned on, has no command and is asked for by its index. The table is
 * constant, so the lookups share no changing state and need no order of calls.
 */
#include "mainwindow/Icons.h"

#include "mainwindow/Commands.h"
#include "platform/Application.h"
#include "platform/ProgramIcon.h"

#include <QFileInfo>
#include <map>
#include <optional>

namespace {

// One row of the table. Find needs the index to be unique, as it stops at the first match;
// ActionImageIndex does the same for the command, so a second row for one command would go
// unnoticed.
struct TIconImage {
  int Index;
  // Empty for pictures tied to no command. An empty value equals no command, so ActionImageIndex
  // passes over such rows and does not answer 1228 or 1229.
  std::optional<TCommand> Action;
  // Only the pointer is kept, so the name must live as long as the table. Rows may share a name:
  // 32 and 1069 both show btnGrid.
  const char* Glyph; // our SVG in ico/svg
};

// Indexes below 1000 are the image indexes the commands and their states are known by; from 1000 on
// they are ours, for commands the image list gives none. Every picture is
// one of our own, whatever the desktop theme offers: themed pictures came in other sizes and, where
// a theme was missing, stood in with pictures that meant something else.
const TIconImage Images[] = {
    {0, TCommand::ActFile_New, NameOf(TCommand::ActFile_New)},
    {1, TCommand::ActFile_Open, NameOf(TCommand::ActFile_Open)},
    {2, TCommand::ActFile_Save, NameOf(TCommand::ActFile_Save)},
    {3, TCommand::ActFile_Print, NameOf(TCommand::ActFile_Print)},
    {4, TCommand::ActFile_Preview, NameOf(TCommand::ActFile_Preview)},
    {5, TCommand::ActFile_SaveAs, NameOf(TCommand::ActFile_SaveAs)},
    {6, TCommand::ActEdit_Cut, NameOf(TCommand::ActEdit_Cut)},
    {7, TCommand::ActEdit_Copy, NameOf(TCommand::ActEdit_Copy)},
    {8, TCommand::ActEdit_Paste, NameOf(TCommand::ActEdit_Paste)},
    {9, TCommand::ActEdit_Undo, NameOf(TCommand::ActEdit_Undo)},
    {10, TCommand::ActEdit_Redo, NameOf(TCommand::ActEdit_Redo)},
    {11, TCommand::ActEdit_Delete, NameOf(TCommand::ActEdit_Delete)},
    {12, TCommand::ActView_ZoomIn, NameOf(TCommand::ActView_ZoomIn)},
    {13, TCommand::ActView_ZoomOut, NameOf(TCommand::ActView_ZoomOut)},
    {14, TCommand::ActView_BPage, NameOf(TCommand::ActView_BPage)},
    {15, TCommand::ActView_NPage, NameOf(TCommand::ActView_NPage)},
    {18, TCommand::ActFormat_FontSet, NameOf(TCommand::ActFormat_FontSet)},
    {20, TCommand::ActEdit_Find, NameOf(TCommand::ActEdit_Find)},
    {22, TCommand::ActEdit_Replace, NameOf(TCommand::ActEdit_Replace)},
    {32, TCommand::ActView_GridLine, NameOf(TCommand::btnGrid)},
    {46, TCommand::ActFile_Exit, NameOf(TCommand::ActFile_Exit)},
    {53, TCommand::ActEdit_SendToBack, NameOf(TCommand::btnBack)},
    {54, TCommand::ActEdit_BringToFront, NameOf(TCommand::btnFront)},
    {60, TCommand::ActHelp_Help, NameOf(TCommand::ActHelp_Help)},
    {1061, TCommand::ActFile_Resize, NameOf(TCommand::btnResize)},
    {1062, TCommand::ActEdit_Apply, NameOf(TCommand::btnApply)},
    {1063, TCommand::ActEdit_FullLabel, NameOf(TCommand::btnFitLabel)},
    {1064, TCommand::ActInsert_RTF, NameOf(TCommand::btnRTF)},
    {1065, TCommand::ActInsert_Serial, NameOf(TCommand::btnSerial)},
    {1066, TCommand::ActInsert_Image, NameOf(TCommand::btnImage)},
    {1067, TCommand::ActInsert_Barcode, NameOf(TCommand::btnBarcode)},
    {1068, TCommand::ActInsert_Zipcode, NameOf(TCommand::btnZipcode)},
    {1069, TCommand::ActInsert_Grid, NameOf(TCommand::btnGrid)},
    {1070, TCommand::ActInsert_Label, NameOf(TCommand::btnLabel)},
    {1071, TCommand::ActInsert_Line, NameOf(TCommand::btnSelectShape)},
    {1072, TCommand::ActPage_Portrait, NameOf(TCommand::btnPortrait)},
    {1073, TCommand::ActPage_Landscape, NameOf(TCommand::btnLandscape)},
    {1074, TCommand::ActPage_PagePopup, NameOf(TCommand::btnPage)},
    {1075, TCommand::ActOpenDB, NameOf(TCommand::btnOpenDB)},
    {1076, TCommand::ActSaveDB, NameOf(TCommand::btnSaveDB)},
    {1077, TCommand::ActDB_Send, NameOf(TCommand::btnLinkPaper)},
    {1078, TCommand::ActView_DBProp, NameOf(TCommand::btnDBProp)},
    {1171, TCommand::ActEdit_SelectAll, NameOf(TCommand::ActEdit_SelectAll)},
    {1228, std::nullopt, NameOf(TCommand::btnStepFront)},
    {1229, std::nullopt, NameOf(TCommand::btnStepBack)},
    // The states the commands switch between.
    {23, std::nullopt, "settings"},
    {56, std::nullopt, "insText"},
    {72, std::nullopt, "txtBold"},
    {73, std::nullopt, "txtItalic"},
    {74, std::nullopt, "txtUnderline"},
    {111, std::nullopt, "insImage"},
    {112, std::nullopt, "shadowOff"},
    {113, std::nullopt, "gradientOff"},
    {114, std::nullopt, "barcodeOff"},
    {125, std::nullopt, "linkOff"},
    {126, std::nullopt, "linkOn"},
    {148, std::nullopt, "fileThere"},
    {149, std::nullopt, "fileGone"},
    {154, std::nullopt, "txtSame"},
    {161, std::nullopt, "modeShape"},
    {164, std::nullopt, "removeImage"},
    {165, std::nullopt, "shadowOn"},
    {166, std::nullopt, "gradientOn"},
    {167, std::nullopt, "barcodeOn"},
    {225, std::nullopt, "modeText"},
    {226, std::nullopt, "effect3dOff"},
    {227, std::nullopt, "effect3dOn"},
    // Tool bar commands.
    {1100, TCommand::ActTool_None, NameOf(TCommand::ActTool_None)},
    {1101, TCommand::ActTool_DrawLine, NameOf(TCommand::ActTool_DrawLine)},
    {1102, TCommand::ActTool_Erasure, NameOf(TCommand::ActTool_Erasure)},
    {1103, TCommand::ActGrid_MergeCell, NameOf(TCommand::ActGrid_MergeCell)},
    {1104, TCommand::ActGrid_UnmergeCell, NameOf(TCommand::ActGrid_UnmergeCell)},
    {1105, TCommand::ActFormat_AlignL, NameOf(TCommand::ActFormat_AlignL)},
    {1106, TCommand::ActFormat_AlignC, NameOf(TCommand::ActFormat_AlignC)},
    {1107, TCommand::ActFormat_AlignR, NameOf(TCommand::ActFormat_AlignR)},
    {1108, TCommand::ActFormat_AlignT, NameOf(TCommand::ActFormat_AlignT)},
    {1109, TCommand::ActFormat_AlignM, NameOf(TCommand::ActFormat_AlignM)},
    {1110, TCommand::ActFormat_AlignB, NameOf(TCommand::ActFormat_AlignB)},
    {1111, TCommand::ActFormat_BackColor, NameOf(TCommand::ActFormat_BackColor)},
};

const TIconImage* Find(int Index) {
  // A plain walk, as the rows are not sorted by index: 23 comes after 1229.
  for (const TIconImage& i : Images)
    if (i.Index == Index) return &i;
  return nullptr;
}

} // namespace

// Passes the table by: the name goes to ProgramIcon as it is, so a picture can be had without an
// index.
QIcon ButtonImage(const QString& Button) {
  return ProgramIcon(Button);
}

// 165 finds the row of shadowOn and loads that picture. An index without a row, such as 16 or the
// -1 of ActionImageIndex, gives an empty QIcon, so the caller needs no test beforehand.
QIcon MainImage(int Index) {
  const TIconImage* i = Find(Index);
  return i ? ButtonImage(QString::fromLatin1(i->Glyph)) : QIcon();
}

// Goes from a command to its index: ActView_GridLine gives 32, ActInsert_Image 1066. A command
// without a row gives -1, which no row uses, so the result can go straight into MainImage.
int ActionImageIndex(TCommand Action) {
  for (const TIconImage& i : Images)
    if (i.Action == Action) return i.Index;
  return -1;
}
