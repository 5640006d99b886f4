// The ways in to the commands that the tool tabs and the left panel leave out. The main menu is
// hidden, so every command with code needs a button of a tool bar, an item of a menu that a button
// or the surface opens, or a key: the table tools, the font dialog and character map, the nine
// text positions, the scanner and barcode buttons of the property bar, select all and the grids on
// the page menu, print setup, close and actual size.
#include "mainwindow/Commands.h"
#include "mainwindow/MainForm.h"

#include "mainwindow/Icons.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace {

// The bar's item just after the widget; nullptr when the widget is its last item or not on it.
QAction* ItemAfter(QToolBar* Bar, QWidget* W) {
  const QList<QAction*> items = Bar->actions();
  for (int i = 0; i + 1 < items.size(); ++i)
    if (Bar->widgetForAction(items[i]) == W) return items[i + 1];
  return nullptr;
}

} // namespace

void TMainForm::CreateCommandPaths() {
  auto command = [this](TCommand Name) { return Action(Name); };

  // Table bar: making a table, and the tools that show and hide cell lines beside the drawing
  // and eraser tools.
  // Our own pictures for the commands that had no place on a bar before.
  for (auto [name, picture] : {std::pair{TCommand::ActGrid_AddGrid, TCommand::btnAddGrid},
                               {TCommand::ActTool_ShowLine, TCommand::btnShowLine},
                               {TCommand::ActTool_HideLine, TCommand::btnHideLine},
                               {TCommand::ActInsWord, TCommand::btnCharMap}})
    if (QAction* a = command(name); a && a->icon().isNull())
      a->setIcon(ButtonImage(QLatin1String(NameOf(picture))));

  QAction* merge = command(TCommand::ActGrid_MergeCell);
  // The hand tool beside the selection tool: its key is shown in its tip.
  tbGridTool->insertAction(command(TCommand::ActTool_DrawLine), command(TCommand::ActTool_Hand));
  tbGridTool->insertAction(command(TCommand::ActTool_DrawLine), command(TCommand::ActGrid_AddGrid));
  for (TCommand name : {TCommand::ActTool_ShowLine, TCommand::ActTool_HideLine})
    tbGridTool->insertAction(merge, command(name));

  // Text bar: the font dialog beside the size box, the character map, and the nine text
  // positions under one drop-down button after the six alignment buttons.
  QWidget* sizeBox = FindControl<QComboBox>(this, TCommand::cmbFS);
  QAction* afterSize = ItemAfter(tbSetupTool, sizeBox);
  tbSetupTool->insertAction(afterSize, command(TCommand::ActFormat_FontSet));
  tbSetupTool->insertAction(afterSize, command(TCommand::ActInsWord));
  pmAlign = new QMenu(this);
  pmAlign->setObjectName(NameOf(TCommand::pmAlign));
  for (TCommand name :
       {TCommand::ActFormat_AlignTL, TCommand::ActFormat_AlignTC, TCommand::ActFormat_AlignTR,
        TCommand::ActFormat_AlignCL, TCommand::ActFormat_AlignCC, TCommand::ActFormat_AlignCR,
        TCommand::ActFormat_AlignBL, TCommand::ActFormat_AlignBC, TCommand::ActFormat_AlignBR})
    pmAlign->addAction(command(name));
  pmAlign->addSeparator();
  pmAlign->addAction(command(TCommand::ActFormat_AlignSame));
  command(TCommand::ActFormat_Align)->setMenu(pmAlign);
  command(TCommand::ActFormat_Align)->setEnabled(true);
  auto* positions = new QToolButton(tbSetupTool);
  positions->setObjectName(NameOf(TCommand::btnAlignment));
  positions->setAutoRaise(true);
  positions->setIcon(ButtonImage(positions->objectName()));
  positions->setMenu(pmAlign);
  positions->setPopupMode(QToolButton::InstantPopup);
  tbSetupTool->insertWidget(
      ItemAfter(tbSetupTool, tbSetupTool->widgetForAction(command(TCommand::ActFormat_AlignB))), positions);

  // Property bar, right of the shape/text switch that turns them on and off: a barcode for the
  // selected box, with its edit, save and copy commands on the button's menu, and a picture from
  // the scanner.
  auto* barcodeMenu = new QMenu(this);
  barcodeMenu->setObjectName(NameOf(TCommand::pmInsBarcode));
  for (TCommand name : {TCommand::ActEdit_Barcode, TCommand::ActSave_Barcode, TCommand::ActCopy_Barcode})
    barcodeMenu->addAction(command(name));
  auto propertyButton = [this](TCommand Name, QAction* Command) {
    auto* b = new QToolButton(tbProperty);
    b->setObjectName(QLatin1String(NameOf(Name)));
    b->setAutoRaise(true);
    b->setIcon(ButtonImage(b->objectName()));
    // Where the command has a picture of its state (a barcode to add or to remove), it shows.
    auto follow = [b, Command] {
      b->setIcon(Command->icon().isNull() ? ButtonImage(b->objectName()) : Command->icon());
    };
    connect(Command, &QAction::changed, b, follow);
    follow();
    BindButton(b, Command);
    return b;
  };
  auto* insBarcode = propertyButton(TCommand::btnInsBarcode, command(TCommand::ActInsert_insBarcode));
  insBarcode->setMenu(barcodeMenu);
  insBarcode->setPopupMode(QToolButton::MenuButtonPopup);
  auto* twain = propertyButton(TCommand::btnTwain, command(TCommand::ActIns_Twain));
  QAction* afterSwitch = ItemAfter(tbProperty, FindControl<QToolButton>(this, TCommand::btnShapeText));
  tbProperty->insertWidget(afterSwitch, insBarcode);
  tbProperty->insertWidget(afterSwitch, twain);

  // The page menu, opened by the page button and by the surface where nothing is selected; the
  // object menu takes select all too.
  if (pmPage) {
    pmPage->addSeparator();
    for (TCommand name :
         {TCommand::ActEdit_SelectAll, TCommand::ActView_GridLine, TCommand::ActView_LabelGrid})
      pmPage->addAction(command(name));
    // Find, replace and the wizard had only their keys; the menu shows them.
    pmPage->addSeparator();
    for (TCommand name : {TCommand::ActEdit_Find, TCommand::ActEdit_Replace, TCommand::ActWizard})
      pmPage->addAction(command(name));
  }
  if (pmReport) {
    QAction* afterDelete = pmReport->actions().value(5);
    for (TCommand name : {TCommand::ActEdit_Clear, TCommand::ActEdit_SelectAll})
      pmReport->insertAction(afterDelete, command(name));
    // What the object holds is edited from its menu too: its text, numbering, address and the
    // picture of a table cell.
    QAction* afterImage = nullptr;
    const QList<QAction*> items = pmReport->actions();
    for (int i = 0; i + 1 < items.size(); ++i)
      if (items[i] == command(TCommand::ActEdit_Image)) afterImage = items[i + 1];
    for (TCommand name : {TCommand::ActEdit_Text, TCommand::ActEdit_Serial, TCommand::ActInsert_InsSerial,
                          TCommand::ActEdit_Zipcode, TCommand::ActEditImage})
      pmReport->insertAction(afterImage, command(name));
  }
  // The text and picture toggles of the property bar, beside its shadow and gradient toggles.
  tbProperty->insertAction(command(TCommand::ActInsert_insShadow), command(TCommand::ActInsert_insText));
  tbProperty->insertAction(command(TCommand::ActInsert_insShadow), command(TCommand::ActInsert_insImage));

  // Print setup under the print button, closing the document under the exit button.
  auto dropMenu = [this](TCommand ButtonName, TCommand MenuName, QAction* Item) {
    auto* b = FindControl<QToolButton>(this, ButtonName);
    if (!b) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QLatin1String(NameOf(MenuName)));
    menu->addAction(Item);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  };
  dropMenu(TCommand::btnPrint, TCommand::pmPrint, command(TCommand::ActFile_PrintSetup));
  dropMenu(TCommand::btnExit, TCommand::pmExit, command(TCommand::ActFile_CloseFile));

  // The message switch is a setting: it sits with the language items and the options.
  if (QMenu* language = FindControl<QMenu>(this, TCommand::mnuLanguageMenu))
    language->addAction(command(TCommand::ActiHelp_ShowMsg));

  // The fitted views sit under actual size, the view they leave, with the side windows.
  if (auto* real = FindControl<QToolButton>(this, TCommand::btnReal)) {
    real->setEnabled(true);
    connect(real, &QToolButton::clicked, this, &TMainForm::btnRealClick);
    auto* views = new QMenu(this);
    views->setObjectName(NameOf(TCommand::pmView));
    // The clipboard and sample strips of the data window are never shown: their commands are not
    // offered.
    for (TCommand name : {TCommand::ActView_PageWidth, TCommand::ActView_PageHeight})
      views->addAction(command(name));
    views->addSeparator();
    views->addAction(command(TCommand::ActView_Data));
    views->addSeparator();
    for (TCommand name : {TCommand::ActOpen_DB, TCommand::ActEdit_DB})
      views->addAction(command(name));
    real->setMenu(views);
    real->setPopupMode(QToolButton::MenuButtonPopup);
  }
}
