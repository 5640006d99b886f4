/*
 * Lists label-stock products beside a drawn picture of the chosen sheet. The hidden paper list
 * decides the categories, and paper and category together decide the products, so a choice runs
 * through lstPaperClick, LabelKindBoxClick and LabelListBoxClick in that order. The constructor
 * loads the catalogue but leaves the product list empty until LabelSelect or one of the first two
 * handlers fills it. A chosen product is announced by Described, written into the geometry shared
 * with the owner, and then drawn from that geometry.
 */
#include "dialogs/StockPicker.h"

#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/pages/LabelStockProducts.h"
#include "platform/Application.h"
#include "platform/Canvas.h"
#include "platform/Exceptions.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Products whose round preview shows the spindle hole of a CD label, with its diameter in mm.
struct THoleProduct {
  // Looked for anywhere inside the geometry's label code; the first entry found gives the hole.
  const char* Code;
  double DiameterMm;
};
constexpr THoleProduct kHoleProducts[] = {{"3141", 17.5}, {"3142", 41}};

// Pixels. The preview starts centred in the panel with 8 left and right and 9 above and below;
// DrawPreview later resizes it to the proportions of the sheet.
constexpr int kPanelWidth = 284;
constexpr int kPanelHeight = 362;
constexpr int kPreviewWidth = 268;
constexpr int kPreviewHeight = 344;
constexpr int kListWidth = 200;

// Keeps what stands before the first bracket, without outer spaces: "3141 (CD)" gives "3141". A
// code without a bracket is only trimmed.
QString ProductNumber(const QString& LabelCode) {
  const qsizetype open = LabelCode.indexOf(QLatin1Char('('));
  return (open >= 0 ? LabelCode.left(open) : LabelCode).trimmed();
}

} // namespace

TStockChoice TStockChoice::Remembered() {
  auto read = [](const char* Key, int Unreadable) {
    bool ok = false;
    const int n =
        ReadIniValue(QStringLiteral("User.ini"), QStringLiteral("Environ"), QString::fromLatin1(Key))
            .toInt(&ok);
    // Negative numbers count as unreadable too, so "-3" gives 0 for the paper but -1 for the list.
    // Upper bounds are left to LabelSelect, which knows how long the lists are.
    return ok && n >= 0 ? n : Unreadable;
  };
  return {read("LabelPaper", 0), read("LabelKind", 0), read("LabelList", -1)};
}

TStockPicker::TStockPicker(const TStockRole& Role, std::shared_ptr<TIndexLabelSize> Geometry, QWidget* Parent)
    : QWidget(Parent), fLabelSize(std::move(Geometry)), FRole(Role) {
  setObjectName(QStringLiteral("StockPicker"));
  KivoraLabelCode = new QLabel(this);
  KivoraLabelCode->setObjectName(QStringLiteral("KivoraLabelCode"));
  LabelListBox = new QListWidget(this);
  LabelListBox->setObjectName(QStringLiteral("LabelListBox"));
  // Holds because FitToFont gives all rows the same size hint.
  LabelListBox->setUniformItemSizes(true);
  // A style sheet would cut the list off the dialog's face, so the white comes by the palette.
  QPalette white = LabelListBox->palette();
  white.setColor(QPalette::Base, Qt::white);
  LabelListBox->setPalette(white);
  // While LabelSelect runs it calls the handler itself, so First keeps row changes from running it
  // a second time.
  connect(LabelListBox, &QListWidget::currentRowChanged, this, [this] {
    if (!First) LabelListBoxClick();
  });

  Panel1 = new QFrame(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  Panel1->setLineWidth(1);
  Panel1->setFixedSize(kPanelWidth, kPanelHeight);
  // Without this the frame would not fill its background, and the silver set below would not show.
  Panel1->setAutoFillBackground(true);
  QPalette silver = Panel1->palette();
  silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  Panel1->setPalette(silver);
  LabelImage = new QLabel(Panel1);
  LabelImage->setObjectName(QStringLiteral("LabelImage"));
  LabelImage->setGeometry((kPanelWidth - kPreviewWidth) / 2, (kPanelHeight - kPreviewHeight) / 2,
                          kPreviewWidth, kPreviewHeight);
  // Drawn over the picture of the sheet, so it lives inside it.
  LabelNum = new QLabel(LabelImage);
  LabelNum->setObjectName(QStringLiteral("LabelNum"));
  LabelNum->setAttribute(Qt::WA_TranslucentBackground);
  // Lets clicks on the number pass through to the picture beneath.
  LabelNum->setAttribute(Qt::WA_TransparentForMouseEvents);
  LabelNum->setEnabled(false);
  QFont numFont(QStringLiteral("Arial"));
  numFont.setBold(true);
  numFont.setPixelSize(99);
  LabelNum->setFont(numFont);
  QPalette numPalette = LabelNum->palette();
  const QColor lightBlue(0xF0, 0xFB, 0xFF); // $FFFBF0
  // The label is disabled and so takes its colour from the Disabled group; setting all three keeps
  // the number the same colour in any state.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    numPalette.setColor(group, QPalette::WindowText, lightBlue);
  LabelNum->setPalette(numPalette);
  LabelNum->setAlignment(Qt::AlignCenter);
  LabelNum->hide();

  lstPaper = new QListWidget(this);
  lstPaper->setObjectName(QStringLiteral("lstPaper"));
  lstPaper->hide();
  LabelKindBox = new QListWidget(this);
  LabelKindBox->setObjectName(QStringLiteral("LabelKindBox"));
  LabelKindBox->hide();
  lbSortLabel = new QListWidget(this);
  lbSortLabel->setObjectName(QStringLiteral("lbSortLabel"));
  lbSortLabel->hide();

  auto* column = new QVBoxLayout;
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  column->addWidget(KivoraLabelCode);
  column->addWidget(LabelListBox, 1);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(8);
  row->addLayout(column, 1);
  row->addWidget(Panel1, 0, Qt::AlignTop);

  // Must come before FitToFont, which measures the catalogue's rows.
  FCatalogue.Load();
  // The order of these two entries matters, as UserPaper goes by the row and not by the caption.
  lstPaper->addItem(QStringLiteral("A4"));
  lstPaper->addItem(UserPaperText(Application.IsEnglish()));
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(PaperA4);
  }
  PaperKind = QStringLiteral("A4");
  UseType = DefaultUseType();
  // Matches the row selected above, so lstPaperClick does nothing until another paper is picked or
  // First is set.
  PaperOldIndex = PaperA4;
  FillKindList();
  FitToFont();
}

void TStockPicker::changeEvent(QEvent* Event) {
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::FontChange) FitToFont();
}

// The list is as wide as its longest product caption in this font and language, and its rows as
// tall, so that no product is cut whatever face the options chose.
void TStockPicker::FitToFont() {
  int widest = KivoraLabelCode->sizeHint().width();
  const QFontMetrics metrics(LabelListBox->font());
  // Measures the catalogue's rows instead of the items now listed, so the width does not jump when
  // the category changes. The scroll bar is counted in even while it is not showing.
  for (const TStockRow& r : FCatalogue.Rows(false))
    widest = std::max(widest, metrics.horizontalAdvance(
                                  TLabelCatalogue::ProductCaption(r.ListText(), Application.IsEnglish())) +
                                  LabelListBox->verticalScrollBar()->sizeHint().width() + 16);
  LabelListBox->setMinimumWidth(std::max(kListWidth, widest));
  // Rows of 20 pixels, or as tall as a larger face needs.
  const QSize row(0, std::max(20, metrics.height() + 4));
  // Hints belong to the items and are lost with them, which is why FillLabelList calls this after
  // each refill.
  for (int i = 0; i < LabelListBox->count(); ++i)
    LabelListBox->item(i)->setSizeHint(row);
}

// Empty when no row is current.
QString TStockPicker::SelectedProduct() const {
  const QListWidgetItem* item = LabelListBox->currentItem();
  return item ? item->data(Qt::UserRole).toString() : QString();
}

bool TStockPicker::UserPaper() const {
  return lstPaper->currentRow() == PaperUser;
}

TImage& TStockPicker::Picture(int N) {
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

void TStockPicker::LabelSelect(int APaper, int AKind, int AList) {
  if (APaper < 0 || APaper >= lstPaper->count()) APaper = PaperA4;
  // Makes the three handlers run even where the row equals the old one.
  First = true;
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(APaper);
  }
  lstPaperClick();
  // Checked only now, because lstPaperClick has just refilled the category list for the new paper.
  if (AKind < 0 || AKind >= LabelKindBox->count()) AKind = 0;
  {
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(AKind);
  }
  LabelKindBoxClick();
  {
    const QSignalBlocker block(LabelListBox);
    // Replaces the default row LabelKindBoxClick may have set. A position outside the list becomes
    // -1, which LabelListBoxClick turns into the first product if the role needs one.
    LabelListBox->setCurrentRow(AList >= 0 && AList < LabelListBox->count() ? AList : -1);
  }
  LabelListBoxClick();
  First = false;
}

void TStockPicker::FillKindList() {
  LabelKindBox->clear();
  LabelKindBox->addItems(LabelKindList(PaperKind, Application.IsEnglish()));
}

void TStockPicker::lstPaperClick() {
  const int index = lstPaper->currentRow();
  if (index < 0 || (index == PaperOldIndex && !First)) return;
  // Set before the refills, since FillKindList and FillLabelList both read it.
  PaperKind = lstPaper->item(index)->text();
  FillKindList();
  {
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(0);
  }
  UseType = UserPaper() ? UserKindText(false) : LabelKindBox->item(0)->text();
  FillLabelList();
  PaperOldIndex = index;
}

void TStockPicker::LabelKindBoxClick() {
  const int index = LabelKindBox->currentRow();
  if (index != KindOldIndex || First) {
    if (index >= 0) UseType = UserPaper() ? UserKindText(false) : LabelKindBox->item(index)->text();
    FillLabelList();
    KindOldIndex = index;
  }
  // Applies even when the category did not change. A default of 16 needs at least 17 products;
  // with fewer, the row is left alone. Signals are blocked, so nothing is drawn here.
  if (index == 0 && lstPaper->currentRow() == PaperA4 && FRole.DefaultPosition < LabelListBox->count()) {
    const QSignalBlocker block(LabelListBox);
    LabelListBox->setCurrentRow(FRole.DefaultPosition);
    ListOldIndex = FRole.DefaultPosition;
  }
}

void TStockPicker::FillLabelList() {
  // Otherwise clearing and refilling could run LabelListBoxClick on a half-filled list.
  const QSignalBlocker block(LabelListBox);
  lbSortLabel->clear();
  LabelListBox->clear();
  const int kind = LabelKindBox->currentRow();
  lbSortLabel->addItems(FCatalogue.SortEntries(PaperKind, kind, UseType));
  TLabelCatalogue::AddProducts(*LabelListBox, FCatalogue.LabelList(PaperKind, kind, UseType));
  FitToFont();
}

void TStockPicker::LabelListBoxClick() {
  if (LabelListBox->currentRow() == ListOldIndex && !First) return;
  if (FRole.NeedsProduct) {
    if (LabelListBox->count() == 0) {
      const bool english = Application.IsEnglish();
      PqSys.Dlg().MsgErr(this,
                         english ? QStringLiteral("The label sizes (Size.ini) could not be read.")
                                 : QStringLiteral("Size 정보를 불러오지 못했습니다"),
                         english ? QStringLiteral("Error") : QStringLiteral("에러"), MB_ICONSTOP);
      // With -1 remembered, another call on the still empty list returns at the top, so the
      // message is not repeated unless First is set.
      ListOldIndex = -1;
      return;
    }
    if (LabelListBox->currentRow() < 0) {
      // Blocked so that the handler does not call itself; it simply goes on with row 0.
      const QSignalBlocker block(LabelListBox);
      LabelListBox->setCurrentRow(0);
    }
  }
  ListOldIndex = LabelListBox->currentRow();
  // The picture is emptied, but the shared geometry keeps its last values.
  if (ListOldIndex < 0) {
    PreviewImage = QImage();
    LabelImage->clear();
    LabelNum->hide();
    return;
  }
  // The order matters: listeners of Described still find the previous geometry, and DrawPreview
  // reads what ApplyLabelSize has just written.
  Q_EMIT Described(FCatalogue.Find(SelectedProduct(), Application.IsEnglish()));
  ApplyLabelSize();
  DrawPreview();
}

// Does not redraw, so a caller that turns the sheet has to call DrawPreview afterwards. If the
// catalogue has no row for the product, only the code is recorded and the measurements stay.
void TStockPicker::ApplyLabelSize(bool Landscape) {
  if (LabelListBox->currentRow() < 0) return;
  const QString product = SelectedProduct();
  fLabelSize->fLabelCode = product;
  LabelCodeStr = product;
  const TStockRow* row = FCatalogue.Find(product, Application.IsEnglish());
  if (!row) return;
  TLabelCatalogue::Apply(*row, Landscape, *fLabelSize);
  // The categories are kept in Korean whichever language picked the stock: they are shown through
  // the phrase table, which turns Korean into English but not back.
  if (const TStockRow* korean = FCatalogue.Find(product, false)) fLabelSize->fLabelKindType = korean->Usage;
  P_Shape = row->ShapeWord;
}

void TStockPicker::DrawPreview() {
  const TIndexLabelSize& g = *fLabelSize;
  // Guards the divisions below; the picture drawn last stays up.
  if (g.GetPageWidth() <= 0 || g.GetPageHeight() <= 0) return;
  const int height = kPreviewHeight;
  // The height is fixed and the width follows the sheet: 210 by 297 gives 243 by 344. Turned, it
  // would be 487 wide, so it is cut to 280 and the height falls to 198.
  const int width = std::clamp(Round(height * double(g.GetPageWidth()) / g.GetPageHeight()), 1, 4 * height);
  // A sheet wider than tall is shown at the panel's width instead of running out of it.
  const int shownWidth = std::min(width, kPanelWidth - 4);
  const int shownHeight =
      width == shownWidth ? height : std::max(1, Round(height * double(shownWidth) / width));
  LabelImage->setGeometry((Panel1->width() - shownWidth) / 2, (Panel1->height() - shownHeight) / 2,
                          shownWidth, shownHeight);
  // Pixels per unit of the geometry. Margins, gaps and label sizes are each rounded once, so all
  // cells come out equal.
  const double ratio = shownWidth / double(g.GetPageWidth());
  PreviewRatio = ratio;
  const int L = Round(ratio * g.fLeftMargin), T = Round(ratio * g.fTopMargin);
  const int HS = Round(ratio * g.fHorizSpace), VS = Round(ratio * g.fVertSpace);
  const int W = Round(ratio * g.GetWidth()), H = Round(ratio * g.GetHeight());

  TBitmap bmp(shownWidth, shownHeight);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = g.fColor;
  c.Brush.Style = bsSolid;
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  c.Pen.Style = psSolid;
  c.FillRect(TRect(0, 0, shownWidth, shownHeight));
  c.Rectangle(0, 0, shownWidth, shownHeight);

  const QString code = LabelStockProductCode(g.fLabelCode);
  // A code that differs from the plain product number means the product is shown with pictures;
  // otherwise outlines are drawn from its shape word.
  const bool mapped = code != ProductNumber(g.fLabelCode);
  for (int n = 1; n <= 4; ++n) {
    TImage& img = Picture(n);
    // Emptied first, so a picture of the previous product cannot remain when this one has none.
    img.Picture.Clear();
    try {
      LoadLabelStockImage(code, img, static_cast<Byte>(n));
    } catch (const Exception&) {
      // A damaged picture only leaves its cell to the drawn outline.
      img.Picture.Clear();
    }
  }
  // Such codes alternate two pictures by row, the first on rows 0, 2, 4 and the second on rows 1,
  // 3, 5. Both must have loaded, or the cells get outlines.
  const bool pairs = code.contains(QLatin1Char('B'));
  const int corner = Round(g.fRectangleRadius * ratio);
  const QString shape = P_Shape.toLower();
  double hole = 0;
  for (const THoleProduct& p : kHoleProducts)
    if (hole == 0 && g.fLabelCode.contains(QLatin1String(p.Code))) hole = p.DiameterMm;

  for (int r = 0; r < g.fRows; ++r) {
    for (int col = 0; col < g.fColumns; ++col) {
      // With a margin of 5, labels 70 wide and gaps of 2, column 2 starts at 5 + 140 + 4 = 149.
      const int left = L + col * W + col * HS, top = T + r * H + r * VS;
      const TRect cell(left, top, left + W, top + H);
      DrawmLeft = left;
      DrawmTop = top;
      const TGraphic* picture = nullptr;
      if (mapped && pairs) {
        if (!imgL_1.Picture.Empty() && !imgL_2.Picture.Empty())
          picture = (r % 2 ? imgL_2 : imgL_1).Picture.Graphic();
      } else if (mapped) {
        if (!imgL_1.Picture.Empty()) picture = imgL_1.Picture.Graphic();
      } else {
        // Both words give rounded corners, while "rectangle" gives square ones. A word not listed
        // here draws nothing.
        if (shape == QLatin1String("r.rect") || shape == QLatin1String("rect")) {
          c.RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom, corner, corner);
        } else if (shape == QLatin1String("rectangle")) {
          c.Rectangle(cell);
        } else if (shape == QLatin1String("round")) {
          c.Ellipse(cell);
          if (hole > 0) {
            // Millimetres to inches, then to pixels: on a sheet 8.27 inches wide shown at 243
            // pixels, a hole of 41 mm is about 47 pixels across.
            const double d = ratio * hole / 25.4;
            const int x = Round(left + (W - d) / 2), y = Round(top + (W - d) / 2), dd = Round(d);
            c.Ellipse(x, y, x + dd, y + dd);
          }
        }
        continue;
      }
      // A product meant to have pictures falls back to a rounded outline when they did not load.
      if (picture)
        c.StretchDraw(cell, *picture);
      else
        c.RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom, corner, corner);
    }
  }
  // A copy of its own, since the bitmap ends with this method.
  PreviewImage = bmp.Image().copy();
  LabelImage->setPixmap(QPixmap::fromImage(PreviewImage));

  LabelNum->hide();
  // Labels per sheet, so 8 rows of 3 show 24. The label is sized to the new text before it is
  // centred, because the centring uses its width and height.
  LabelNum->setText(QString::number(int(g.fRows) * g.fColumns));
  LabelNum->adjustSize();
  LabelNum->move((LabelImage->width() - LabelNum->width()) / 2,
                 (LabelImage->height() - LabelNum->height()) / 2);
  LabelNum->show();
}
