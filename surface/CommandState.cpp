#include "surface/CommandState.h"

#include "base/PqEdit.h"
#include "base/PqIni.h"
#include "document/MainFormLink.h"
#include "document/frames/Frame.h"
#include "document/pages/Page.h"
#include "platform/Application.h"
#include "surface/InplaceEditors.h"
#include "surface/PqReportPmm.h"
#include "surface/SurfaceLink.h"

#include <QFileInfo>
#include <QStringList>

namespace {

// Columns: kinds 0 1 6 7 2 3 4 5, then the editing columns 1E 2E 3E 4E.
// + on, - off, . left as it was, P pasting possible (copy buffer file or clipboard), A clipboard
// only, c the first selected frame holds a picture.
struct TRow {
  const char* Components;
  const char* Switches;
};
const TRow Rows[] = {
    {"ActEditImage", "------------"},
    {"ActEdit_SelectAll", "+++++++-----"},
    {"btnBold btnItalic btnUnderline FontColor", "+++-++++++++"},
    {"ActFormat_AlignL ActFormat_AlignC ActFormat_AlignR", "++++++++----"},
    {"ActFormat_AlignSame", "+++-+++-----"},
    {"ActFormat_AlignT ActFormat_AlignM ActFormat_AlignB", "++--+++-----"},
    {"ActEdit_LayText btnTextMethod", "-+--+---++--"},
    {"ActEdit_Paste", "PPPPAPP+++.+"},
    {"ActRegUser mnuInsCompo", "-+++-++-----"},
    {"btnFitLabel", "-+++----+---"},
    {"D1", "-++++++-++++"},
    {"ActEdit_Cut btnCut ActEdit_Copy btnCopy", "-+++-+++++++"},
    {"ActEdit_Delete btnDel", "-+++++-+-+++"},
    {"ActEdit_BringToFront btnStepFront btnStepBack ActEdit_SendToBack btnLock btnAlign btnLS btnLW "
     "LineColorBtn ActInsert_insText btnAlignment",
     "-++++++-----"},
    {"btnTrans btnSColor btnEColor", "-++++-+-----"},
    {"btnGrade ActInsert_insGradient ActInsert_insImage mnuAlignPic", "-+++--+-----"},
    {"ActEdit_Apply btnApply", "-++++++--+--"},
    {"ActInsert_insBarcode ActEdit_Barcode", "-++++----+--"},
    {"ActInsert_insShadow", "-+++--------"},
    {"ActIns_Twain btnTwain btn3D", "-.......-..."},
    {"BtnRightRotate BtnLeftRotate btnAngle spnAngle", "-+--+-------"},
    {"btnGab spnGab", "-+--++------"},
    {"btnCGab btnCharScale spnCharScale spnCGab", "-+--++.----."},
    {"mnuAlignText", "-+--+++-----"},
    {"mnuMergeCell mnuSplitCell mnuCellEHeight mnuCellEWidth mnuGridFrame ActGrid_CellProperty btnCellEWidth "
     "btnCellEHeight btnGridFrame",
     "------+-----"},
    {"ActGrid_DeleteGrid", "------+-----"},
    {"mnuOriSize", ".ccc....-..."},
    {"ActClear", ".++++.+.++.+"},
    {"ActSerial ActZipcode", ".+++-.-.--.-"},
    {"ActFront", ".+++........"},
    {"MenuG3 MenuG4 MenuG31 MenuG32", ".-----+.----"},
    {"pmClear", ".....++...++"},
    {"ActSave_Barcode ActCopy_Barcode btnInsBarcode", ".....-....-."},
    {"pmBack", ".....++...--"},
    {"btnPaste", "..........+."},
};

int ColumnOfKind(int Kind) {
  switch (Kind) {
  case 0:
    return 0;
  case 1:
    return 1;
  case 6:
    return 2;
  case 7:
    return 3;
  case 2:
    return 4;
  case 3:
    return 5;
  case 4:
    return 6;
  case 5:
    return 7;
  }
  return -1;
}

} // namespace

QString PopupMenuForKind(int Kind) {
  switch (Kind) {
  case 0:
  case 5:
    return QStringLiteral("pmPage");
  case 3:
    return QStringLiteral("pmLine");
  case 1:
  case 2:
  case 4:
  case 6:
  case 7:
    return QStringLiteral("pmReport");
  }
  return QString();
}

std::vector<TCommandState> CommandStates(const TCommandStateInput& In) {
  std::vector<TCommandState> out;
  auto add = [&](const char* Components, char Switch) {
    if (Switch == '.') return;
    for (const QString& c : QString::fromLatin1(Components).split(QLatin1Char(' '), Qt::SkipEmptyParts))
      out.push_back({c, static_cast<TCommandSwitch>(Switch)});
  };
  int column = ColumnOfKind(In.Kind);
  if (column < 0) {
    // Other kinds get only the common settings.
    add("ActEditImage", '-');
    for (const char* c :
         {"btnBold btnItalic btnUnderline FontColor", "ActFormat_AlignL ActFormat_AlignC ActFormat_AlignR",
          "ActFormat_AlignSame", "ActFormat_AlignT ActFormat_AlignM ActFormat_AlignB", "ActEdit_SelectAll"})
      add(c, '+');
    return out;
  }
  // While the memo shows, kinds 1, 2, 3, 6 and 7 take the editing columns; kind 4 while the edit
  // box shows.
  bool rich = false;
  if (In.MemoShowing) {
    if (In.Kind == 1 || In.Kind == 6 || In.Kind == 7) column = 8, rich = In.Kind != 1;
    if (In.Kind == 2) column = 9;
    if (In.Kind == 3) column = 10;
  }
  if (In.Kind == 4 && In.EditBoxShowing) column = 11;
  for (const TRow& row : Rows) {
    char sw = row.Switches[column];
    const QString components = QString::fromLatin1(row.Components);
    if (rich && (components.startsWith(QLatin1String("ActEdit_LayText")))) sw = '-';
    if (rich && In.Kind == 7 && components.startsWith(QLatin1String("btnBold"))) sw = '-';
    // Before the first plain-text edit two cells of the table read otherwise.
    if (!In.MemoCreated && !In.MemoShowing) {
      if (In.Kind == 7 && (components.startsWith(QLatin1String("ActFormat_AlignT")) ||
                           components.startsWith(QLatin1String("BtnRightRotate"))))
        sw = '+';
      if (In.Kind == 2 && components == QLatin1String("ActEdit_Paste")) sw = 'P';
      if ((In.Kind == 1 || In.Kind == 6 || In.Kind == 7) && components == QLatin1String("ActFront")) sw = '.';
    }
    add(row.Components, sw);
  }
  return out;
}

void TPqReportPmm::UpdatePopupMenu(int APopup) {
  TSurfaceMainLink& main = SurfaceMainLink();
  const bool copyFile = QFileInfo::exists(ProgramPath(QStringLiteral("CopyObj.acp")));
  TPqPage* page = GetSelectedPage();
  const QStringList pageItems = main.MenuItems(QStringLiteral("pmPage"));
  if (!page || page->GetName() == QLatin1String("@")) {
    PopupMenuName = QStringLiteral("pmPage");
    for (const QString& item : pageItems)
      main.SetMenuItemVisible(item, item == QLatin1String("pmDeleteSample"));
    main.UpdatePopupMenu(APopup);
    return;
  }
  for (const QString& item : pageItems)
    main.SetMenuItemVisible(item, item != QLatin1String("pmDeleteSample"));
  if (const QString menu = PopupMenuForKind(APopup); !menu.isEmpty()) PopupMenuName = menu;

  TCommandStateInput in;
  in.Kind = APopup;
  in.MemoCreated = FInplaceMemo != nullptr;
  in.MemoShowing = FInplaceMemo && FInplaceMemo->isVisible();
  in.EditBoxShowing = FEditor && FEditor->isVisible();
  bool pasteTest = false, pasteTested = false;
  auto canPaste = [&] {
    if (!pasteTested) pasteTest = main.CanPaste(), pasteTested = true;
    return pasteTest;
  };
  for (const TCommandState& s : CommandStates(in)) {
    bool on = false;
    switch (s.Switch) {
    case TCommandSwitch::On:
      on = true;
      break;
    case TCommandSwitch::Off:
    case TCommandSwitch::Keep:
      break;
    case TCommandSwitch::Paste:
      on = copyFile || canPaste();
      break;
    case TCommandSwitch::PasteTest:
      on = canPaste();
      break;
    case TCommandSwitch::Picture: {
      auto* frame =
          page->SelectedCount() ? dynamic_cast<TdCustomFrame*>(page->GetSelectedObject(0)) : nullptr;
      on = frame && frame->GetPicture() && !frame->GetPicture()->Empty();
      break;
    }
    }
    main.SetActionEnabled(s.Component, on);
  }
  main.UpdatePopupMenu(APopup);
  main.ShowProperty();
}
