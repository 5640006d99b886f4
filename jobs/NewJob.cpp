/*
 * Lets the user choose a label product for a new job and turns the choice into a label size
 * record. The choice runs down a chain: the paper fills the kinds, the kind fills the products,
 * and the product sets the size, the status line and a scaled preview. LabelSelect walks that
 * chain in code, with SFirst set so that the handlers do not skip rows they take for unchanged.
 * RunNewJobForm sets the font, restores the remembered rows, shows the dialog or accepts it at
 * once, and saves the choices after OK.
 */
#include "jobs/NewJob.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/pages/LabelStockProducts.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>

namespace {

// Products whose round preview shows the spindle hole of a CD label, with its diameter in mm.
struct THoleProduct {
  // Searched for anywhere in the label code, so text around the number does not matter.
  const char* Code;
  double DiameterMm;
};
constexpr THoleProduct kHoleProducts[] = {{"3141", 17.5}, {"3142", 41}};

constexpr int kClientWidth = 510;
constexpr int kClientHeight = 547;
constexpr int kHeaderHeight = 92;
// The preview keeps this height, and its width follows the proportions of the page.
constexpr int kPreviewHeight = 344;

// Cuts the code at the first bracket: "1234 (24)" gives "1234". A code without a bracket is just
// trimmed.
QString ProductNumber(const QString& LabelCode) {
  const qsizetype open = LabelCode.indexOf(QLatin1Char('('));
  return (open >= 0 ? LabelCode.left(open) : LabelCode).trimmed();
}

} // namespace

// The widgets are built first, because the steps after that work on them.
TNewJobForm::TNewJobForm(QWidget* Owner) : QDialog(Owner ? Owner : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("NewJobForm"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(kClientWidth, kClientHeight);
  BuildComponents();

  // FormCreate
  GetResources().LocalizeForm(this);
  // Until OK is pressed, ApplyLabelSize leaves the paper orientation out of account.
  PSelect = false;
  fLabelSize = std::make_shared<TIndexLabelSize>();
  FCatalogue.Load();
  lstPaper->addItem(QStringLiteral("A4"));
  lstPaper->addItem(UserPaperText(Application.IsEnglish()));
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(0);
  }
  PaperKind = QStringLiteral("A4");
  UseType = DefaultUseType();
  // lstPaperClick returns at once for the row noted here, so the kinds of A4 have to be filled
  // directly below.
  PaperOldIndex = 0;
  FillKindList();
  const QString header = ProgramPath(QStringLiteral("ico\\About.bmp"));
  if (QFile::exists(header)) Image1->setPixmap(QPixmap(header));
}

TNewJobForm::~TNewJobForm() = default;

// Lays the widgets out at fixed pixel positions for small fonts; FitToFont later grows the layout
// from these sizes.
void TNewJobForm::BuildComponents() {
  HeaderPanel = new QFrame(this);
  HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
  HeaderPanel->setGeometry(0, 0, kClientWidth, kHeaderHeight);
  HeaderPanel->setAutoFillBackground(true);
  QPalette white = HeaderPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  HeaderPanel->setPalette(white);

  Image1 = new QLabel(HeaderPanel);
  Image1->setObjectName(QStringLiteral("Image1"));
  // The picture starts at 510 - 208 = 302 and is 200 wide, which leaves 8 pixels to the right
  // edge.
  Image1->setGeometry(kClientWidth - 208, 8, 200, 75);
  Image1->setScaledContents(true);

  labTitle = new QLabel(HeaderPanel);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  labTitle->setGeometry(16, 10, 280, 22);
  labExplain = new QLabel(HeaderPanel);
  labExplain->setObjectName(QStringLiteral("labExplain"));
  labExplain->setWordWrap(true);
  labExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The width is 510 - 208 - 24 - 4 = 274, so the text ends at 298, 4 pixels before the picture.
  labExplain->setGeometry(24, 38, kClientWidth - 208 - 24 - 4, 52);

  KivoraLabelCode = new QLabel(this);
  KivoraLabelCode->setObjectName(QStringLiteral("KivoraLabelCode"));
  KivoraLabelCode->setGeometry(10, 100, 200, 18);
  LabelListBox = new QListWidget(this);
  LabelListBox->setObjectName(QStringLiteral("LabelListBox"));
  LabelListBox->setGeometry(10, 120, 200, 342);
  LabelListBox->setUniformItemSizes(true);
  LabelListBox->setStyleSheet(
      QStringLiteral("QListWidget { background: white; } QListWidget::item { height: 20px; }"));
  // While SFirst is set, LabelSelect is placing the rows and calls the handler itself.
  connect(LabelListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!SFirst) LabelListBoxClick();
  });

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setGeometry(218, 100, 284, 362);
  Panel1->setAutoFillBackground(true);
  QPalette silver = Panel1->palette();
  silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  Panel1->setPalette(silver);
  LabelImage = new QLabel(Panel1);
  LabelImage->setObjectName(QStringLiteral("LabelImage"));
  LabelImage->setGeometry(8, 9, 268, kPreviewHeight);
  LabelNum = new QLabel(Panel1);
  LabelNum->setObjectName(QStringLiteral("LabelNum"));
  LabelNum->setAttribute(Qt::WA_TranslucentBackground);
  LabelNum->setAttribute(Qt::WA_TransparentForMouseEvents);
  LabelNum->setEnabled(false);
  QFont numFont(QStringLiteral("Arial"));
  numFont.setBold(true);
  numFont.setPixelSize(99);
  LabelNum->setFont(numFont);
  QPalette numPalette = LabelNum->palette();
  // The hex note has blue first and red last, the reverse of the order QColor takes.
  const QColor lightBlue(0xF0, 0xFB, 0xFF); // $FFFBF0
  // The label is disabled, so the Disabled group gives the colour seen; setting the others too
  // keeps it the same in any state.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    numPalette.setColor(group, QPalette::WindowText, lightBlue);
  LabelNum->setPalette(numPalette);
  LabelNum->setAlignment(Qt::AlignCenter);
  LabelNum->hide();

  chkShowForm = new QCheckBox(this);
  chkShowForm->setObjectName(QStringLiteral("chkShowForm"));
  chkShowForm->setGeometry(10, 468, 492, 22);
  chkDefault = new QCheckBox(this);
  chkDefault->setObjectName(QStringLiteral("chkDefault"));
  chkDefault->setGeometry(10, 494, 290, 22);
  OkBtn = new QPushButton(this);
  OkBtn->setObjectName(QStringLiteral("OkBtn"));
  OkBtn->setGeometry(304, 491, 96, 28);
  OkBtn->setDefault(true);
  connect(OkBtn, &QPushButton::clicked, this, &TNewJobForm::OkBtnClick);
  CancelBtn = new QPushButton(this);
  CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
  CancelBtn->setGeometry(406, 491, 96, 28);
  connect(CancelBtn, &QPushButton::clicked, this, &TNewJobForm::CancelBtnClick);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  StatusBar1->setGeometry(0, kClientHeight - 24, kClientWidth, 24);

  // These lists are not shown but still hold state: the current rows of paper and kind are the
  // choice that LabelSelect sets and RunNewJobForm saves.
  lstPaper = new QListWidget(this);
  lstPaper->setObjectName(QStringLiteral("lstPaper"));
  lstPaper->hide();
  LabelKindBox = new QListWidget(this);
  LabelKindBox->setObjectName(QStringLiteral("LabelKindBox"));
  LabelKindBox->hide();
  lbSortLabel = new QListWidget(this);
  lbSortLabel->setObjectName(QStringLiteral("lbSortLabel"));
  lbSortLabel->hide();
}

void TNewJobForm::AssignMainFont(const QFont& Font) {
  setFont(Font);
  QFont title = Font;
  title.setBold(true);
  // A font given in pixels reports a point size of -1, so it is enlarged by its pixel size
  // instead.
  if (Font.pointSizeF() > 0)
    title.setPointSizeF(Font.pointSizeF() + 1);
  else
    title.setPixelSize(Font.pixelSize() + 1);
  labTitle->setFont(title);
  const int titleHeight = QFontMetrics(title).height();
  labTitle->resize(labTitle->width(), titleHeight);
  // The explanation is placed below the title's real height before FitToFont measures how much
  // room it needs.
  labExplain->move(labExplain->x(), labTitle->y() + titleHeight + 6);
  LabelListBox->setFont(title);
  FitToFont();
}

// The layout is drawn for the small dialog faces; the larger ones the options offer would cut the
// explanation's last line and the buttons' captions. The header then grows and pushes the rest
// down, and the buttons widen towards the left, so that nothing is cut and nothing moves at the
// usual sizes.
void TNewJobForm::FitToFont() {
  // The status line names the product with its paper and label sizes: the bar is as tall as its
  // font needs, and the dialog as wide as the longest of those lines in this language.
  const int statusTall =
      std::max(StatusBar1->sizeHint().height(), QFontMetrics(StatusBar1->font()).height() + 8);
  // The bar can grow but not shrink: a need of 30 against a height of 24 adds 6, and a need of 20
  // adds nothing.
  const int statusGrow = std::max(0, statusTall - StatusBar1->height());
  if (statusGrow > 0) {
    StatusBar1->resize(StatusBar1->width(), StatusBar1->height() + statusGrow);
    setFixedSize(width(), height() + statusGrow);
  }
  int longest = 0;
  const QFontMetrics statusMetrics(StatusBar1->font());
  // Each product of the catalogue is measured, not just those listed now, so the width need not
  // change with the selection.
  for (const TStockRow& row : FCatalogue.Rows(Application.IsEnglish()))
    longest = std::max(
        longest, statusMetrics.horizontalAdvance(TLabelCatalogue::InfoText(row, Application.IsEnglish())));
  // The status bar's message keeps a few pixels of margin on either side.
  const int widen = std::max(0, longest + 16 - StatusBar1->width());
  // A longest line of 520 pixels in a bar of 510 widens the dialog by 520 + 16 - 510 = 26.
  if (widen > 0) {
    setFixedSize(width() + widen, height());
    for (QWidget* w : {static_cast<QWidget*>(HeaderPanel), static_cast<QWidget*>(labExplain),
                       static_cast<QWidget*>(StatusBar1), static_cast<QWidget*>(LabelListBox),
                       static_cast<QWidget*>(chkShowForm)})
      w->resize(w->width() + widen, w->height());
    // The left column was stretched and the right column moves by the same amount, which keeps the
    // gaps. chkDefault is in neither list, as its width is set at the end from the place of the OK
    // button.
    for (QWidget* w : {static_cast<QWidget*>(Image1), static_cast<QWidget*>(Panel1),
                       static_cast<QWidget*>(OkBtn), static_cast<QWidget*>(CancelBtn)})
      w->move(w->x() + widen, w->y());
  }
  // Measured after the widening, because a wider label may wrap into fewer lines.
  const int explainHeight = labExplain->heightForWidth(labExplain->width());
  // An explanation at y 38 that needs 70 pixels makes the header 38 + 70 + 2 = 110 high, and what
  // lies below moves down by 18.
  const int header = std::max(kHeaderHeight, labExplain->y() + explainHeight + 2);
  labExplain->resize(labExplain->width(), header - labExplain->y() - 2);
  const int grow = header - HeaderPanel->height();
  if (grow > 0) {
    HeaderPanel->resize(HeaderPanel->width(), header);
    for (QWidget* w : {static_cast<QWidget*>(KivoraLabelCode), static_cast<QWidget*>(LabelListBox),
                       static_cast<QWidget*>(Panel1), static_cast<QWidget*>(chkShowForm),
                       static_cast<QWidget*>(chkDefault), static_cast<QWidget*>(OkBtn),
                       static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(StatusBar1)})
      w->move(w->x(), w->y() + grow);
    setFixedSize(width(), height() + grow);
  }
  // The ampersand marks the shortcut key and is not drawn as a character, so it is left out of the
  // width. A caption of 90 pixels gives a button of 110; short captions keep 96.
  auto needed = [](const QPushButton* B) {
    QString text = B->text();
    text.remove(QLatin1Char('&'));
    return std::max(96, B->fontMetrics().horizontalAdvance(text) + 20);
  };
  // QRect::right is one less than x plus width, hence the + 1 in the next line. The right edge
  // stays put and the button grows to the left: with the edge at 502 and a width of 110 it starts
  // at 392.
  const int right = CancelBtn->geometry().right();
  CancelBtn->setGeometry(right + 1 - needed(CancelBtn), CancelBtn->y(), needed(CancelBtn),
                         CancelBtn->height());
  // Cancel has to be placed first, since OK is set 6 pixels to the left of its new position.
  OkBtn->setGeometry(CancelBtn->x() - 6 - needed(OkBtn), OkBtn->y(), needed(OkBtn), OkBtn->height());
  // The check box gives way to the widened buttons and ends 4 pixels before OK.
  chkDefault->resize(OkBtn->x() - 4 - chkDefault->x(), chkDefault->height());
}

void TNewJobForm::keyPressEvent(QKeyEvent* Event) {
  // The default button still answers Enter and Esc is Cancel; every other key stops at the form.
  // While Cancel is disabled (a new document must get a product) Esc stops here too, so the
  // dialog cannot be dismissed past it.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return QDialog::keyPressEvent(Event);
  Event->accept();
  if (Event->key() == Qt::Key_Escape && CancelBtn->isVisibleTo(this) && CancelBtn->isEnabled())
    CancelBtnClick();
}

void TNewJobForm::closeEvent(QCloseEvent* Event) {
  Image1->clear();
  QDialog::closeEvent(Event);
}

// The product code is read from the item's user data, not from its visible text; with no current
// row the result is empty.
QString TNewJobForm::SelectedProduct() const {
  const QListWidgetItem* item = LabelListBox->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

TImage& TNewJobForm::Picture(int N) {
  switch (N) {
  case 2:
    return imgL_2;
  case 3:
    return imgL_3;
  case 4:
    return imgL_4;
  default:
    return imgL_1;
  }
}

// The order is fixed, because each list is filled from the choice in the one before. Signals are
// blocked and the handlers called by hand, so each step runs once and at a known moment. SFirst
// makes the kind and product handlers act even on a row they have already noted.
void TNewJobForm::LabelSelect(int APaper, int AKind, int AList) {
  SFirst = true;
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(APaper);
  }
  lstPaperClick();
  {
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(AKind);
  }
  LabelKindBoxClick();
  {
    const QSignalBlocker block(LabelListBox);
    LabelListBox->setCurrentRow(AList);
  }
  LabelListBoxClick();
  SFirst = false;
}

void TNewJobForm::FillKindList() {
  LabelKindBox->clear();
  LabelKindBox->addItems(LabelKindList(PaperKind, Application.IsEnglish()));
}

void TNewJobForm::lstPaperClick() {
  const int index = lstPaper->currentRow();
  if (index == PaperOldIndex || index < 0) return;
  PaperKind = lstPaper->item(index)->text();
  FillKindList();
  {
    // FillLabelList reads the current kind row, so the row has to be set before it is called.
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(0);
  }
  // PaperKind holds the list's text, which depends on the program's language, so both wordings are
  // compared.
  const bool user = PaperKind == UserPaperText(false) || PaperKind == UserPaperText(true);
  UseType = user ? UserKindText(false) : LabelKindBox->item(0)->text();
  FillLabelList(UseType);
  PaperOldIndex = index;
}

void TNewJobForm::LabelKindBoxClick() {
  const int index = LabelKindBox->currentRow();
  if (index != KindOldIndex || SFirst) {
    if (index >= 0) UseType = LabelKindBox->item(index)->text();
    FillLabelList(UseType);
    KindOldIndex = index;
  }
  // The first kind of A4 starts at its 17th product. The signal is blocked, so LabelListBoxClick
  // does not run and ListOldIndex is set by hand. In LabelSelect the row given by the caller
  // replaces this one afterwards.
  if (index == 0 && lstPaper->currentRow() == 0) {
    const QSignalBlocker block(LabelListBox);
    LabelListBox->setCurrentRow(16);
    ListOldIndex = 16;
  }
}

void TNewJobForm::FillLabelList(const QString& AUseType) {
  // Emptying and refilling the list can change its current row, and each change would otherwise
  // run LabelListBoxClick on a half-filled list.
  const QSignalBlocker block(LabelListBox);
  lbSortLabel->clear();
  LabelListBox->clear();
  const int kind = LabelKindBox->currentRow();
  const QStringList entries = FCatalogue.SortEntries(PaperKind, kind, AUseType);
  lbSortLabel->addItems(entries);
  TLabelCatalogue::AddProducts(*LabelListBox, FCatalogue.LabelList(PaperKind, kind, AUseType));
}

void TNewJobForm::LabelListBoxClick() {
  const int index = LabelListBox->currentRow();
  // A repeated row needs no new drawing, except when LabelSelect asks for it.
  if (index == ListOldIndex && !SFirst) return;
  ShowLabelInfo();
  // The row is read again here and below, because ShowLabelInfo may have moved it from none to the
  // first.
  if (LabelListBox->currentRow() >= 0) DrawPreview();
  ListOldIndex = LabelListBox->currentRow();
}

void TNewJobForm::ShowLabelInfo() {
  if (LabelListBox->count() == 0) {
    PqSys.Dlg().MsgErr(this, QStringLiteral("Size 정보를 불러오지 못했습니다"), QStringLiteral("에러"),
                       MB_ICONSTOP);
    return;
  }
  if (LabelListBox->currentRow() < 0) {
    // Without the block, setting the row would call LabelListBoxClick again from within its own
    // call.
    const QSignalBlocker block(LabelListBox);
    LabelListBox->setCurrentRow(0);
  }
  if (const TStockRow* row = FCatalogue.Find(SelectedProduct(), Application.IsEnglish())) {
    StatusBar1->showMessage(TLabelCatalogue::InfoText(*row, Application.IsEnglish()));
    ModifyCaption = row->Owner;
  }
  ApplyLabelSize();
}

void TNewJobForm::ApplyLabelSize() {
  if (LabelListBox->currentRow() < 0) return;
  const QString product = SelectedProduct();
  fLabelSize->fLabelCode = product;
  LabelCodeStr = product;
  const TStockRow* row = FCatalogue.Find(product, Application.IsEnglish());
  if (!row) return;
  // The second argument is true just when OK has been pressed and the paper is not portrait. While
  // the user browses it is false, so the preview does not depend on the orientation.
  TLabelCatalogue::Apply(*row, PSelect && !PaperPortrait, *fLabelSize);
  // DrawPreview picks the outline of a cell by this word.
  P_Shape = row->ShapeWord;
}

// Scales the page to the fixed preview height, then fills each cell with the product's picture or
// draws its outline. It reads fLabelSize and P_Shape, so ApplyLabelSize has to run first.
void TNewJobForm::DrawPreview() {
  const TIndexLabelSize& g = *fLabelSize;
  // Both sizes are divisors below; without a page size the old preview stays.
  if (g.GetPageWidth() <= 0 || g.GetPageHeight() <= 0) return;
  const int height = LabelImage->height();
  // A page in the proportion 210 to 297 gives 344 * 210 / 297, rounded to 243 pixels. The limits
  // keep the bitmap at least 1 pixel wide and at most four times as wide as high.
  const int width = std::clamp(Round(height * double(g.GetPageWidth()) / g.GetPageHeight()), 1, 4 * height);
  LabelImage->setGeometry((Panel1->width() - width) / 2, LabelImage->y(), width, height);
  // Taken from the rounded width, so that the columns fit the bitmap really drawn; the rows use
  // the same factor.
  const double ratio = width / double(g.GetPageWidth());
  PreviewRatio = ratio;
  const int L = Round(ratio * g.fLeftMargin), T = Round(ratio * g.fTopMargin);
  const int HS = Round(ratio * g.fHorizSpace), VS = Round(ratio * g.fVertSpace);
  const int W = Round(ratio * g.GetWidth()), H = Round(ratio * g.GetHeight());

  TBitmap bmp(width, height);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = g.fColor;
  c.Brush.Style = bsSolid;
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  c.Pen.Style = psSolid;
  c.FillRect(TRect(0, 0, width, height));
  c.Rectangle(0, 0, width, height);

  const QString code = LabelStockProductCode(g.fLabelCode);
  // True when the lookup names another product than the plain number in the label code. Such a
  // product is shown by pictures, the others by their shape.
  const bool mapped = code != ProductNumber(g.fLabelCode);
  for (int n = 1; n <= 4; ++n) {
    TImage& img = Picture(n);
    // Emptied before loading, so that a picture of the product shown before cannot remain.
    img.Picture.Clear();
    try {
      LoadLabelStockImage(code, img, static_cast<Byte>(n));
    } catch (const Exception&) {
      // A damaged picture only leaves its cell to the drawn outline.
      img.Picture.Clear();
    }
  }
  const bool pairs = code.contains(QLatin1Char('B'));
  const int corner = Round(g.fRectangleRadius * ratio);
  const QString shape = P_Shape.toLower();
  double hole = 0;
  for (const THoleProduct& p : kHoleProducts)
    if (hole == 0 && g.fLabelCode.contains(QLatin1String(p.Code))) hole = p.DiameterMm;

  for (int r = 0; r < g.fRows; ++r) {
    for (int col = 0; col < g.fColumns; ++col) {
      // With a margin of 10, a width of 60 and a gap of 4 pixels, column 2 starts at 10 + 120 + 8
      // = 138.
      const int left = L + col * W + col * HS, top = T + r * H + r * VS;
      const TRect cell(left, top, left + W, top + H);
      DrawmLeft = left;
      DrawmTop = top;
      const TGraphic* picture = nullptr;
      // Codes with a B alternate two pictures by row: rows 0, 2, 4 take the first and rows 1, 3, 5
      // the second. If one of them is missing, the cell gets an outline instead.
      if (mapped && pairs) {
        if (!imgL_1.Picture.Empty() && !imgL_2.Picture.Empty())
          picture = (r % 2 ? imgL_2 : imgL_1).Picture.Graphic();
      } else if (mapped) {
        if (!imgL_1.Picture.Empty()) picture = imgL_1.Picture.Graphic();
      } else {
        if (shape == QLatin1String("r.rect") || shape == QLatin1String("rect")) {
          c.RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom, corner, corner);
        } else if (shape == QLatin1String("rectangle")) {
          c.Rectangle(cell);
        } else if (shape == QLatin1String("round")) {
          c.Ellipse(cell);
          if (hole > 0) {
            // Millimetres become inches here, so ratio counts as pixels per inch: a hole of 41 mm
            // is about 1.61 inches.
            const double d = ratio * hole / 25.4;
            const int x = Round(left + (W - d) / 2), y = Round(top + (W - d) / 2), dd = Round(d);
            c.Ellipse(x, y, x + dd, y + dd);
          }
        }
        // The shape is already drawn, so the picture step is passed over; a shape word not listed
        // above leaves the cell blank.
        continue;
      }
      // Reached for mapped products alone, so no picture here means that it could not be had, and
      // the outline stands in.
      if (picture)
        c.StretchDraw(cell, *picture);
      else
        c.RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom, corner, corner);
    }
  }
  // A deep copy, so that the kept image does not depend on the local bitmap.
  PreviewImage = bmp.Image().copy();
  LabelImage->setPixmap(QPixmap::fromImage(PreviewImage));

  LabelNum->hide();
  // The number of labels on a sheet: 8 rows of 3 columns show 24.
  LabelNum->setText(QString::number(int(g.fRows) * g.fColumns));
  // The size must fit the new text before the next step centres the label by it.
  LabelNum->adjustSize();
  LabelNum->move(LabelImage->x() + (LabelImage->width() - LabelNum->width()) / 2,
                 LabelImage->y() + (LabelImage->height() - LabelNum->height()) / 2);
  LabelNum->raise();
  LabelNum->show();
}

// PSelect is set before the size is applied again, so that this last pass takes the paper
// orientation into account. RunNewJobForm also calls this without showing the dialog.
void TNewJobForm::OkBtnClick() {
  PSelect = true;
  ApplyLabelSize();
  done(mrOk);
}

void TNewJobForm::CancelBtnClick() {
  done(mrCancel);
}

namespace {

const QString kUserIni = QStringLiteral("User.ini");
const QString kEnviron = QStringLiteral("Environ");

// A remembered position; a missing or damaged key counts as the first entry.
int EnvironIndex(const char* Key) {
  bool ok = false;
  const int n = ReadIniValue(kUserIni, kEnviron, QString::fromLatin1(Key)).toInt(&ok);
  // Both "-1" and "abc" give 0, while "12" gives 12. There is no upper limit here; RunNewJobForm
  // checks paper and kind against their lists.
  return ok && n >= 0 ? n : 0;
}

bool EnvironFlag(const char* Key) {
  return PqSys.Str().StrToBool(ReadIniValue(kUserIni, kEnviron, QString::fromLatin1(Key)));
}

void WriteEnviron(const char* Key, const QString& Value) {
  WriteIniValue(kUserIni, kEnviron, QString::fromLatin1(Key), Value);
}

} // namespace

int RunNewJobForm(TNewJobForm& Form, const QFont& MainFont, bool PaperPortrait, bool Show) {
  Form.AssignMainFont(MainFont);
  // Has to be set before OkBtnClick can run, which reads it through ApplyLabelSize.
  Form.PaperPortrait = PaperPortrait;
  Form.chkShowForm->setChecked(EnvironFlag("ShowForm"));
  Form.chkDefault->setChecked(EnvironFlag("DefaultPaper"));
  // A paper or category the lists do not have would leave an empty product list behind.
  int paper = EnvironIndex("LabelPaper"), kind = EnvironIndex("LabelKind");
  if (paper >= Form.lstPaper->count()) paper = 0;
  // At this point the kind list holds the kinds of A4, filled by the constructor, so a remembered
  // kind can be checked for paper 0 alone. Another paper starts at its first kind: paper 1 with
  // kind 3 becomes 1 and 0.
  if (paper != 0 || kind >= Form.LabelKindBox->count()) kind = 0;
  Form.LabelSelect(paper, kind, EnvironIndex("LabelList"));
  // Accepts the remembered product as if OK had been pressed, and writes nothing back to the
  // settings.
  if (!Show) {
    Form.OkBtnClick();
    return mrOk;
  }
  const int result = ShowModal(Form);
  // A cancelled dialog leaves the saved settings as they were, the two check boxes included.
  if (result != mrOk) return result;
  WriteEnviron("ShowForm", PqSys.Str().BoolToStr(Form.chkShowForm->isChecked()));
  WriteEnviron("DefaultPaper", PqSys.Str().BoolToStr(Form.chkDefault->isChecked()));
  // The rows are saved just when the user asks for this product as the default; otherwise the rows
  // saved earlier stay.
  if (Form.chkDefault->isChecked()) {
    WriteEnviron("LabelPaper", QString::number(Form.lstPaper->currentRow()));
    WriteEnviron("LabelKind", QString::number(Form.LabelKindBox->currentRow()));
    WriteEnviron("LabelList", QString::number(Form.LabelListBox->currentRow()));
  }
  return result;
}
