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
  auto command = [this](const char* Name) { return Action(QString::fromLatin1(Name)); };

  // Table bar: making a table, and the tools that show and hide cell lines beside the drawing
  // and eraser tools.
  // Our own pictures for the commands that had no place on a bar before.
  for (auto [name, picture] : {std::pair{NameOf(TCommand::ActGrid_AddGrid), NameOf(TCommand::btnAddGrid)},
                               {NameOf(TCommand::ActTool_ShowLine), NameOf(TCommand::btnShowLine)},
                               {NameOf(TCommand::ActTool_HideLine), NameOf(TCommand::btnHideLine)},
                               {NameOf(TCommand::ActInsWord), NameOf(TCommand::btnCharMap)}})
    if (QAction* a = command(name); a && a->icon().isNull())
      a->setIcon(ButtonImage(QString::fromLatin1(picture)));

  QAction* merge = command(NameOf(TCommand::ActGrid_MergeCell));
  // The hand tool beside the selection tool: its key is shown in its tip.
  tbGridTool->insertAction(command(NameOf(TCommand::ActTool_DrawLine)),
                           command(NameOf(TCommand::ActTool_Hand)));
  tbGridTool->insertAction(command(NameOf(TCommand::ActTool_DrawLine)),
                           command(NameOf(TCommand::ActGrid_AddGrid)));
  for (const char* name : {NameOf(TCommand::ActTool_ShowLine), NameOf(TCommand::ActTool_HideLine)})
    tbGridTool->insertAction(merge, command(name));

  // Text bar: the font dialog beside the size box, the character map, and the nine text
  // positions under one drop-down button after the six alignment buttons.
  QWidget* sizeBox = FindControl<QComboBox>(this, TCommand::cmbFS);
  QAction* afterSize = ItemAfter(tbSetupTool, sizeBox);
  tbSetupTool->insertAction(afterSize, command(NameOf(TCommand::ActFormat_FontSet)));
  tbSetupTool->insertAction(afterSize, command(NameOf(TCommand::ActInsWord)));
  pmAlign = new QMenu(this);
  pmAlign->setObjectName(NameOf(TCommand::pmAlign));
  for (const char* name : {NameOf(TCommand::ActFormat_AlignTL), NameOf(TCommand::ActFormat_AlignTC),
                           NameOf(TCommand::ActFormat_AlignTR), NameOf(TCommand::ActFormat_AlignCL),
                           NameOf(TCommand::ActFormat_AlignCC), NameOf(TCommand::ActFormat_AlignCR),
                           NameOf(TCommand::ActFormat_AlignBL), NameOf(TCommand::ActFormat_AlignBC),
                           NameOf(TCommand::ActFormat_AlignBR)})
    pmAlign->addAction(command(name));
  pmAlign->addSeparator();
  pmAlign->addAction(command(NameOf(TCommand::ActFormat_AlignSame)));
  command(NameOf(TCommand::ActFormat_Align))->setMenu(pmAlign);
  command(NameOf(TCommand::ActFormat_Align))->setEnabled(true);
  auto* positions = new QToolButton(tbSetupTool);
  positions->setObjectName(NameOf(TCommand::btnAlignment));
  positions->setAutoRaise(true);
  positions->setIcon(ButtonImage(positions->objectName()));
  positions->setMenu(pmAlign);
  positions->setPopupMode(QToolButton::InstantPopup);
  tbSetupTool->insertWidget(
      ItemAfter(tbSetupTool, tbSetupTool->widgetForAction(command(NameOf(TCommand::ActFormat_AlignB)))),
      positions);

  // Property bar, right of the shape/text switch that turns them on and off: a barcode for the
  // selected box, with its edit, save and copy commands on the button's menu, and a picture from
  // the scanner.
  auto* barcodeMenu = new QMenu(this);
  barcodeMenu->setObjectName(NameOf(TCommand::pmInsBarcode));
  for (const char* name : {NameOf(TCommand::ActEdit_Barcode), NameOf(TCommand::ActSave_Barcode),
                           NameOf(TCommand::ActCopy_Barcode)})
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
  auto* insBarcode =
      propertyButton(NameOf(TCommand::btnInsBarcode), command(NameOf(TCommand::ActInsert_insBarcode)));
  insBarcode->setMenu(barcodeMenu);
  insBarcode->setPopupMode(QToolButton::MenuButtonPopup);
  auto* twain = propertyButton(NameOf(TCommand::btnTwain), command(NameOf(TCommand::ActIns_Twain)));
  QAction* afterSwitch = ItemAfter(tbProperty, FindControl<QToolButton>(this, TCommand::btnShapeText));
  tbProperty->insertWidget(afterSwitch, insBarcode);
  tbProperty->insertWidget(afterSwitch, twain);

  // The page menu, opened by the page button and by the surface where nothing is selected; the
  // object menu takes select all too.
  if (pmPage) {
    pmPage->addSeparator();
    for (const char* name : {NameOf(TCommand::ActEdit_SelectAll), NameOf(TCommand::ActView_GridLine),
                             NameOf(TCommand::ActView_LabelGrid)})
      pmPage->addAction(command(name));
    // Find, replace and the wizard had only their keys; the menu shows them.
    pmPage->addSeparator();
    for (const char* name :
         {NameOf(TCommand::ActEdit_Find), NameOf(TCommand::ActEdit_Replace), NameOf(TCommand::ActWizard)})
      pmPage->addAction(command(name));
  }
  if (pmReport) {
    QAction* afterDelete = pmReport->actions().value(5);
    for (const char* name : {NameOf(TCommand::ActEdit_Clear), NameOf(TCommand::ActEdit_SelectAll)})
      pmReport->insertAction(afterDelete, command(name));
    // What the object holds is edited from its menu too: its text, numbering, address and the
    // picture of a table cell.
    QAction* afterImage = nullptr;
    const QList<QAction*> items = pmReport->actions();
    for (int i = 0; i + 1 < items.size(); ++i)
      if (items[i] == command(NameOf(TCommand::ActEdit_Image))) afterImage = items[i + 1];
    for (const char* name : {NameOf(TCommand::ActEdit_Text), NameOf(TCommand::ActEdit_Serial),
                             NameOf(TCommand::ActInsert_InsSerial), NameOf(TCommand::ActEdit_Zipcode),
                             NameOf(TCommand::ActEditImage)})
      pmReport->insertAction(afterImage, command(name));
  }
  // The text and picture toggles of the property bar, beside its shadow and gradient toggles.
  tbProperty->insertAction(command(NameOf(TCommand::ActInsert_insShadow)),
                           command(NameOf(TCommand::ActInsert_insText)));
  tbProperty->insertAction(command(NameOf(TCommand::ActInsert_insShadow)),
                           command(NameOf(TCommand::ActInsert_insImage)));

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
  dropMenu(NameOf(TCommand::btnPrint), NameOf(TCommand::pmPrint),
           command(NameOf(TCommand::ActFile_PrintSetup)));
  dropMenu(NameOf(TCommand::btnExit), NameOf(TCommand::pmExit), command(NameOf(TCommand::ActFile_CloseFile)));

  // The message switch is a setting: it sits with the language items and the options.
  if (QMenu* language = FindControl<QMenu>(this, TCommand::mnuLanguageMenu))
    language->addAction(command(NameOf(TCommand::ActiHelp_ShowMsg)));

  // The fitted views sit under actual size, the view they leave, with the side windows.
  if (auto* real = FindControl<QToolButton>(this, TCommand::btnReal)) {
    real->setEnabled(true);
    connect(real, &QToolButton::clicked, this, &TMainForm::btnRealClick);
    auto* views = new QMenu(this);
    views->setObjectName(NameOf(TCommand::pmView));
    // The clipboard and sample strips of the data window are never shown: their commands are not
    // offered.
    for (const char* name :
         {NameOf(TCommand::ActView_PageWidth), NameOf(TCommand::ActView_PageHeight), "",
          NameOf(TCommand::ActView_Data), "", NameOf(TCommand::ActOpen_DB), NameOf(TCommand::ActEdit_DB)})
      if (*name)
        views->addAction(command(name));
      else
        views->addSeparator();
    real->setMenu(views);
    real->setPopupMode(QToolButton::MenuButtonPopup);
  }
}
