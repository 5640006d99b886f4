/*
 * Fills a combo box with the installed font families, draws its rows and field itself, and keeps
 * the recently picked faces on top. AvailableFontFamilies supplies names with type bits,
 * FillFontList adds them and then puts copies of the stored recent faces above them. CloseUp
 * reorders those copies after a pick and WriteRecent saves them. Numused, the row of the last
 * recent copy, ties these steps to the delegate, which draws the divider from it. The constructor
 * leaves the list empty, so Loaded has to run before there is anything to choose.
 */
#include "datawindow/FontComboBox.h"
#include "base/PqIni.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QScreen>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

const QString RecentSection = QStringLiteral("RecentFont");
constexpr int MarkWidth = 15;
constexpr int MarkHeight = 12;

// A small "T" in a box: the mark of a face that scales to any size.
void DrawTrueTypeMark(QPainter& P, const QRect& Cell) {
  // The mark is centred in the height of the cell: a cell 20 pixels high leaves (20 - 12) / 2 = 4
  // pixels above it. Its box is 15 - 3 = 12 pixels wide, which keeps a gap before the name.
  const QRect r(Cell.left() + 1, Cell.top() + (Cell.height() - MarkHeight) / 2, MarkWidth - 3, MarkHeight);
  P.save();
  P.setPen(QColor(0x40, 0x40, 0x40));
  P.drawRect(r.adjusted(0, 0, -1, -1));
  QFont f = P.font();
  f.setPixelSize(MarkHeight - 3);
  f.setBold(true);
  P.setFont(f);
  P.drawText(r, Qt::AlignCenter, QStringLiteral("T"));
  P.restore();
}

// Draws one row of the list and, while doing so, keeps the floating sample in step with the
// highlight.
class TFontItemDelegate : public QStyledItemDelegate {
public:
  explicit TFontItemDelegate(TfrxFontComboBox* Box) : QStyledItemDelegate(Box), FBox(Box) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QString face = Index.data(Qt::DisplayRole).toString();
    const bool selected = Option.state & QStyle::State_Selected;
    // Moving the highlight repaints the row it reaches, and that repaint is what changes the
    // sample. No separate signal is used, so a paint that skipped this call would leave the old
    // face showing.
    if (selected && FBox->frFontViewForm) FBox->frFontViewForm->ShowFace(face);
    P->save();
    P->fillRect(Option.rect, Option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    P->setPen(Option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    if (Index.data(Qt::UserRole).toInt() & TfrxFontComboBox::TrueTypeFont) DrawTrueTypeMark(*P, Option.rect);
    // Names are drawn in the font of the box, not in the face they name, so a symbol font stays
    // readable.
    P->setFont(FBox->font());
    P->drawText(Option.rect.adjusted(MarkWidth + 2, 0, 0, 0), Qt::AlignVCenter | Qt::TextSingleLine, face);
    // The recent section ends with a double line.
    if (FBox->Numused >= 0) {
      // With Numused 2 one line runs near the bottom of row 2 and the other along the top of row
      // 3, and together they look like one double line.
      P->setPen(Option.palette.color(QPalette::Dark));
      if (Index.row() == FBox->Numused)
        P->drawLine(Option.rect.left(), Option.rect.bottom() - 1, Option.rect.right(),
                    Option.rect.bottom() - 1);
      if (Index.row() == FBox->Numused + 1)
        P->drawLine(Option.rect.left(), Option.rect.top(), Option.rect.right(), Option.rect.top());
    }
    P->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    // A row is at least 13 pixels high, so the 12 pixel mark fits even when the box has a tiny
    // font.
    s.setHeight(std::max(s.height(), MarkHeight + 1));
    return s;
  }

private:
  TfrxFontComboBox* FBox;
};

} // namespace

QList<QPair<QString, int>> AvailableFontFamilies() {
  // A family that several foundries ship is listed as "Name [Foundry]"; documents and cells
  // name the family alone, and that is the name a person knows.
  QStringList families;
  for (QString f : QFontDatabase::families()) {
    // "Sans [Maker]" becomes "Sans". A bracket at position 0 is left alone, because cutting there
    // would leave an empty name.
    if (const qsizetype bracket = f.indexOf(QStringLiteral(" ["));
        bracket > 0 && f.endsWith(QLatin1Char(']')))
      f.truncate(bracket);
    families << f;
  }
  // Cutting the foundry can make several entries equal, so duplicates can only be removed after
  // the loop.
  families.removeDuplicates();
  std::sort(families.begin(), families.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  QList<QPair<QString, int>> out;
  for (const QString& f : families)
    out.append({f, QFontDatabase::isScalable(f) ? TfrxFontComboBox::TrueTypeFont : 0});
  return out;
}

// The ToolTip flag makes this a window of its own that can reach outside the box, while the parent
// still deletes it.
TfrxFontPreview::TfrxFontPreview(QWidget* Parent) : QLabel(Parent, Qt::ToolTip) {
  setObjectName(QStringLiteral("frFontViewForm"));
  setFixedSize(200, 50);
  setFrameShape(QFrame::Box);
  setAlignment(Qt::AlignCenter);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  hide();
}

void TfrxFontPreview::ShowFace(const QString& Face) {
  // The delegate calls this on each paint of the highlighted row, so an unchanged face must not
  // set the font and text again.
  if (text() == Face) return;
  QFont f(Face);
  f.setPointSize(18);
  setFont(f);
  setText(Face);
}

// The delegate reads the sample window while painting. Both are children of the box and are
// deleted with it.
TfrxFontComboBox::TfrxFontComboBox(QWidget* Parent) : QComboBox(Parent) {
  frFontViewForm = new TfrxFontPreview(this);
  setItemDelegate(new TFontItemDelegate(this));
  setMaxVisibleItems(12);
  setEditable(false);
  resize(150, height());
  // The activated signal comes from the user's choice and not from setCurrentIndex, so the index
  // change inside CloseUp does not start it again.
  connect(this, qOverload<int>(&QComboBox::activated), this, [this](int Index) { CloseUp(Index); });
  // Fonts installed or removed while the program runs reach the list.
  connect(qApp, &QGuiApplication::fontDatabaseChanged, this, [this] { Loaded(); });
}

// The choice is kept by its text, since row numbers change when the list is built again. A face
// that is also recent comes back as its upper copy, the first match. Signals are blocked, so
// listeners do not see the rebuild as a new choice.
void TfrxFontComboBox::Loaded() {
  FUpdate = true;
  const QString current = currentText();
  const QSignalBlocker block(this);
  FillFontList();
  const int at = findText(current);
  setCurrentIndex(at >= 0 ? at : 0);
  FUpdate = false;
}

void TfrxFontComboBox::FillFontList() {
  clear();
  Numused = -1;
  const QList<QPair<QString, int>> faces = AvailableFontFamilies();
  for (const auto& [face, type] : faces)
    addItem(face, type);
  // Reading from Font4 down to Font0 and inserting each face at row 0 leaves Font0 on top. If only
  // Font0 and Font2 are found, they fill rows 0 and 1, Numused ends at 1, and the next WriteRecent
  // stores them as Font0 and Font1.
  for (int k = 4; k >= 0; --k) {
    const QString face = ReadIniValue(QStringLiteral("User"), RecentSection, QStringLiteral("Font%1").arg(k));
    const int at = face.isEmpty() ? -1 : findText(face, Qt::MatchExactly);
    if (at >= 0) {
      insertItem(0, face, itemData(at));
      ++Numused;
    } else {
      // A face that is gone leaves its place empty.
      WriteIniValue(QStringLiteral("User"), RecentSection, QStringLiteral("Font%1").arg(k), QString());
      WriteIniValue(QStringLiteral("User"), RecentSection, QStringLiteral("FontType%1").arg(k),
                    QStringLiteral("0"));
    }
  }
}

// The search ignores case. For a face that is not found the index becomes -1 and the name is kept
// in FAbsentFace. The explicit update is needed when the index was already -1 and only the absent
// name changes.
void TfrxFontComboBox::ShowFace(const QString& Face) {
  const int at = findText(Face, Qt::MatchFixedString);
  FAbsentFace = at < 0 ? Face : QString();
  setCurrentIndex(at);
  update();
}

QString TfrxFontComboBox::ShownFace() const {
  return currentIndex() < 0 ? FAbsentFace : currentText();
}

void TfrxFontComboBox::CloseUp(int Index) {
  frFontViewForm->hide();
  // Picking row 0 leaves the order as it is, so nothing is moved or saved.
  if (Index <= 0) return;
  const QString face = itemText(Index);
  const QVariant type = itemData(Index);
  // The first match tells the cases apart: a face that is already recent is found at its copy, at
  // or above row Numused, and any other one below it.
  const int j = findText(face, Qt::MatchExactly);
  {
    const QSignalBlocker block(this);
    if (j > Numused) {
      insertItem(0, face, type);
      // With five recent faces Numused is 4, and after the insertion the oldest one stands in row
      // 5, so that row goes. The alphabetical entry of the picked face stays in the list.
      if (Numused >= 4)
        removeItem(5);
      else
        ++Numused;
    } else {
      removeItem(j);
      insertItem(0, face, type);
    }
    setCurrentIndex(0);
  }
  WriteRecent();
  // The signals were blocked while rows moved. Listeners get this single one after the block has
  // ended, when row 0 is the picked face and the list is saved.
  emit currentIndexChanged(0);
}

// All five places are written, so old entries cannot survive. With Numused 1, rows 0 and 1 are
// saved and places 2 to 4 become empty with type 0.
void TfrxFontComboBox::WriteRecent() {
  for (int k = 0; k <= 4; ++k) {
    const bool used = k <= Numused;
    WriteIniValue(QStringLiteral("User"), RecentSection, QStringLiteral("Font%1").arg(k),
                  used ? itemText(k) : QString());
    WriteIniValue(QStringLiteral("User"), RecentSection, QStringLiteral("FontType%1").arg(k),
                  QString::number(used ? itemData(k).toInt() : 0));
  }
}

void TfrxFontComboBox::showPopup() {
  // The list has to be open first, because its window position decides below where the sample
  // goes.
  QComboBox::showPopup();
  if (currentIndex() < 5 && view()) view()->setCurrentIndex(model()->index(0, 0));
  // The sample starts at the lower right corner of the box. If it would pass the right edge of the
  // screen, it moves to the left of the box with a gap of one pixel.
  QPoint at = mapToGlobal(QPoint(width(), height()));
  const QScreen* s = screen();
  const int screenRight = s ? s->geometry().right() : at.x() + frFontViewForm->width();
  if (at.x() + frFontViewForm->width() > screenRight)
    at.setX(mapToGlobal(QPoint(0, 0)).x() - 1 - frFontViewForm->width());
  // A list that opened upwards has the sample above the box.
  if (view() && view()->window()->geometry().bottom() < mapToGlobal(QPoint(0, 0)).y())
    at.setY(mapToGlobal(QPoint(0, 0)).y() - frFontViewForm->height());
  frFontViewForm->move(at);
  frFontViewForm->ShowFace(currentText());
  frFontViewForm->show();
}

void TfrxFontComboBox::hidePopup() {
  // This also covers a list closed without a pick, where CloseUp does not run.
  frFontViewForm->hide();
  QComboBox::hidePopup();
}

void TfrxFontComboBox::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  // The name is drawn by hand, since currentText is empty for an absent face and ShownFace still
  // names it.
  const QString text = ShownFace();
  opt.currentText.clear();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // The mark of the shown face stands left of its name, as in the list.
  if (currentData().toInt() & TrueTypeFont)
    DrawTrueTypeMark(p, QRect(field.left(), field.top(), MarkWidth, field.height()));
  p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  p.drawText(field.adjusted(MarkWidth + 1, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
             text);
}

void TfrxFontComboBox::changeEvent(QEvent* Event) {
  QComboBox::changeEvent(Event);
  // The rows are measured from the font, so an existing layout has to be redone when it changes.
  if (Event->type() == QEvent::FontChange) view()->doItemsLayout();
}
