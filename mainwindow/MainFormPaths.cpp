// The ways in to the commands that the tool tabs and the left panel leave out. The main menu is
// hidden, so every command with code needs a button of a tool bar, an item of a menu that a button
// or the surface opens, or a key: the table tools, the font dialog and character map, the nine
// text positions, the scanner and barcode buttons of the property bar, select all and the grids on
// the page menu, print setup, close and actual size.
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
  auto command = [this](const char* Name) { return Action(QString::fromLatin1(Name)); };

  // Table bar: making a table, and the tools that show and hide cell lines beside the drawing
  // and eraser tools.
  // Our own pictures for the commands that had no place on a bar before.
  for (auto [name, picture] : {std::pair{"ActGrid_AddGrid", "btnAddGrid"},
                               {"ActTool_ShowLine", "btnShowLine"},
                               {"ActTool_HideLine", "btnHideLine"},
                               {"ActInsWord", "btnCharMap"}})
    if (QAction* a = command(name); a && a->icon().isNull())
      a->setIcon(ButtonImage(QString::fromLatin1(picture)));

  QAction* merge = command("ActGrid_MergeCell");
  // The hand tool beside the selection tool: its key is shown in its tip.
  tbGridTool->insertAction(command("ActTool_DrawLine"), command("ActTool_Hand"));
  tbGridTool->insertAction(command("ActTool_DrawLine"), command("ActGrid_AddGrid"));
  for (const char* name : {"ActTool_ShowLine", "ActTool_HideLine"})
    tbGridTool->insertAction(merge, command(name));

  // Text bar: the font dialog beside the size box, the character map, and the nine text
  // positions under one drop-down button after the six alignment buttons.
  QWidget* sizeBox = findChild<QComboBox*>(QStringLiteral("cmbFS"));
  QAction* afterSize = ItemAfter(tbSetupTool, sizeBox);
  tbSetupTool->insertAction(afterSize, command("ActFormat_FontSet"));
  tbSetupTool->insertAction(afterSize, command("ActInsWord"));
  pmAlign = new QMenu(this);
  pmAlign->setObjectName(QStringLiteral("pmAlign"));
  for (const char* name : {"ActFormat_AlignTL", "ActFormat_AlignTC", "ActFormat_AlignTR", "ActFormat_AlignCL",
                           "ActFormat_AlignCC", "ActFormat_AlignCR", "ActFormat_AlignBL", "ActFormat_AlignBC",
                           "ActFormat_AlignBR"})
    pmAlign->addAction(command(name));
  pmAlign->addSeparator();
  pmAlign->addAction(command("ActFormat_AlignSame"));
  command("ActFormat_Align")->setMenu(pmAlign);
  command("ActFormat_Align")->setEnabled(true);
  auto* positions = new QToolButton(tbSetupTool);
  positions->setObjectName(QStringLiteral("btnAlignment"));
  positions->setAutoRaise(true);
  positions->setIcon(ButtonImage(positions->objectName()));
  positions->setMenu(pmAlign);
  positions->setPopupMode(QToolButton::InstantPopup);
  tbSetupTool->insertWidget(ItemAfter(tbSetupTool, tbSetupTool->widgetForAction(command("ActFormat_AlignB"))),
                            positions);

  // Property bar, right of the shape/text switch that turns them on and off: a barcode for the
  // selected box, with its edit, save and copy commands on the button's menu, and a picture from
  // the scanner.
  auto* barcodeMenu = new QMenu(this);
  barcodeMenu->setObjectName(QStringLiteral("pmInsBarcode"));
  for (const char* name : {"ActEdit_Barcode", "ActSave_Barcode", "ActCopy_Barcode"})
    barcodeMenu->addAction(command(name));
  auto propertyButton = [this](const char* Name, QAction* Command) {
    auto* b = new QToolButton(tbProperty);
    b->setObjectName(QString::fromLatin1(Name));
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
  auto* insBarcode = propertyButton("btnInsBarcode", command("ActInsert_insBarcode"));
  insBarcode->setMenu(barcodeMenu);
  insBarcode->setPopupMode(QToolButton::MenuButtonPopup);
  auto* twain = propertyButton("btnTwain", command("ActIns_Twain"));
  QAction* afterSwitch = ItemAfter(tbProperty, findChild<QToolButton*>(QStringLiteral("btnShapeText")));
  tbProperty->insertWidget(afterSwitch, insBarcode);
  tbProperty->insertWidget(afterSwitch, twain);

  // The page menu, opened by the page button and by the surface where nothing is selected; the
  // object menu takes select all too.
  if (pmPage) {
    pmPage->addSeparator();
    for (const char* name : {"ActEdit_SelectAll", "ActView_GridLine", "ActView_LabelGrid"})
      pmPage->addAction(command(name));
    // Find, replace and the wizard had only their keys; the menu shows them.
    pmPage->addSeparator();
    for (const char* name : {"ActEdit_Find", "ActEdit_Replace", "ActWizard"})
      pmPage->addAction(command(name));
  }
  if (pmReport) {
    QAction* afterDelete = pmReport->actions().value(5);
    for (const char* name : {"ActEdit_Clear", "ActEdit_SelectAll"})
      pmReport->insertAction(afterDelete, command(name));
    // What the object holds is edited from its menu too: its text, numbering, address and the
    // picture of a table cell.
    QAction* afterImage = nullptr;
    const QList<QAction*> items = pmReport->actions();
    for (int i = 0; i + 1 < items.size(); ++i)
      if (items[i] == command("ActEdit_Image")) afterImage = items[i + 1];
    for (const char* name :
         {"ActEdit_Text", "ActEdit_Serial", "ActInsert_InsSerial", "ActEdit_Zipcode", "ActEditImage"})
      pmReport->insertAction(afterImage, command(name));
  }
  // The text and picture toggles of the property bar, beside its shadow and gradient toggles.
  tbProperty->insertAction(command("ActInsert_insShadow"), command("ActInsert_insText"));
  tbProperty->insertAction(command("ActInsert_insShadow"), command("ActInsert_insImage"));

  // Print setup under the print button, closing the document under the exit button.
  auto dropMenu = [this](const char* ButtonName, const char* MenuName, QAction* Item) {
    auto* b = findChild<QToolButton*>(QString::fromLatin1(ButtonName));
    if (!b) return;
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(MenuName));
    menu->addAction(Item);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::MenuButtonPopup);
  };
  dropMenu("btnPrint", "pmPrint", command("ActFile_PrintSetup"));
  dropMenu("btnExit", "pmExit", command("ActFile_CloseFile"));

  // The message switch is a setting: it sits with the language items and the options.
  if (QMenu* language = findChild<QMenu*>(QStringLiteral("mnuLanguageMenu")))
    language->addAction(command("ActiHelp_ShowMsg"));

  // The fitted views sit under actual size, the view they leave, with the side windows.
  if (auto* real = findChild<QToolButton*>(QStringLiteral("btnReal"))) {
    real->setEnabled(true);
    connect(real, &QToolButton::clicked, this, &TMainForm::btnRealClick);
    auto* views = new QMenu(this);
    views->setObjectName(QStringLiteral("pmView"));
    // The clipboard and sample strips of the data window are never shown: their commands are not
    // offered.
    for (const char* name :
         {"ActView_PageWidth", "ActView_PageHeight", "", "ActView_Data", "", "ActOpen_DB", "ActEdit_DB"})
      if (*name)
        views->addAction(command(name));
      else
        views->addSeparator();
    real->setMenu(views);
    real->setPopupMode(QToolButton::MenuButtonPopup);
  }
}
