// The data window's spreadsheet widgets. The tick rules live in sheet/TickRules; these classes
// only turn mouse events into places and show what the rules leave.
#include "datawindow/SpreadSheet.h"
#include "datawindow/SheetCommands.h"
#include "sheet/WorkbookFiles.h"
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTextLayout>
#include <algorithm>
#include <map>
#include <unordered_map>
#include <unordered_set>

namespace {

QPixmap CheckImage(bool On) {
  QStyleOptionButton o;
  const int side = 13;
  o.rect = QRect(0, 0, side, side);
  o.state = QStyle::State_Enabled | (On ? QStyle::State_On : QStyle::State_Off);
  QPixmap p(side, side);
  p.fill(Qt::transparent);
  QPainter g(&p);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &g);
  return p;
}

unsigned ShiftOf(Qt::KeyboardModifiers M) {
  unsigned s = 0;
  if (M & Qt::ShiftModifier) s |= ssShift;
  if (M & Qt::ControlModifier) s |= ssCtrl;
  return s;
}

// A rich cell's text in its parts' fonts, placed in the box as the plain text would be.
void DrawRuns(QPainter* P, const QRect& Box, QString Text, const QList<QTextLayout::FormatRange>& Runs,
              const QFont& Font, Qt::Alignment Align, bool Wrap) {
  // Same length, so the runs keep their places; a layout breaks lines only at this one.
  Text.replace(u'\n', QChar::LineSeparator);
  QTextLayout layout(Text, Font, P->device());
  layout.setFormats(Runs);
  QTextOption o(Align & Qt::AlignHorizontal_Mask);
  o.setWrapMode(Wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
  layout.setTextOption(o);
  const qreal width = std::max(1, Box.width());
  qreal height = 0;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  qreal top = Box.top();
  if (height < Box.height()) {
    if (Align & Qt::AlignVCenter)
      top += (Box.height() - height) / 2;
    else if (Align & Qt::AlignBottom)
      top += Box.height() - height;
  }
  layout.draw(P, QPointF(Box.left(), top));
}

// Draws background, selection and focus as the style does, and the text as a spreadsheet program
// does; nothing leaves the cell.
class TSheetCellDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem opt = Option;
    initStyleOption(&opt, Index);
    const QString shown = opt.text;
    opt.text.clear();
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    P->save();
    P->setClipRect(opt.rect, Qt::IntersectClip);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, P, w);
    if (!shown.isEmpty()) {
      const QRect box = opt.rect.adjusted(3, 1, -3, -1);
      const TCellText t = CellTextInBox(shown, Index.data(TSheetModel::NumberRole).toBool(),
                                        Index.data(TSheetModel::WrapRole).toBool(), opt.displayAlignment,
                                        QFontMetrics(opt.font), box.size());
      const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                         : opt.state & QStyle::State_Active   ? QPalette::Normal
                                                                              : QPalette::Inactive;
      P->setFont(opt.font);
      P->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                            : QPalette::Text));
      const auto* model = qobject_cast<const TSheetModel*>(Index.model());
      const QList<QTextLayout::FormatRange> runs =
          model ? model->RunRanges(Index, t.Pieces) : QList<QTextLayout::FormatRange>();
      if (runs.isEmpty())
        P->drawText(box, t.Flags, t.Text);
      else
        DrawRuns(P, box, t.Text, runs, opt.font, Qt::Alignment(t.Flags), t.Flags & Qt::TextWordWrap);
    }
    P->restore();
  }
};

// The pieces of Text that Box can show, cut before anything is measured: a cell may hold millions
// of characters and shows a few hundred. No letter is taken as narrower than half a pixel: a line
// (or, wrapped, every line) of the box holds at most that many, and the lines past the box's height
// and one more do not show.
QList<TShownPiece> ShowablePieces(const QString& Text, bool Wrap, const QFontMetrics& Metrics,
                                  const QSize& Box) {
  const qsizetype perLine = 2 * qsizetype(std::max(1, Box.width())) + 16;
  const qsizetype lines = std::max(1, Box.height()) / std::max(1, Metrics.lineSpacing()) + 2;
  if (Text.size() <= perLine) return {{0, Text.size()}};
  QList<TShownPiece> out;
  qsizetype room = perLine * lines, at = 0;
  for (qsizetype line = 0; line < lines && at <= Text.size() && room > 0; ++line) {
    qsizetype end = Text.indexOf(u'\n', at);
    if (end < 0) end = Text.size();
    qsizetype take = std::min(end - at, Wrap ? room : perLine);
    // A pair cut in half would draw as a broken character.
    if (take > 0 && at + take < end && Text[at + take - 1].isHighSurrogate()) --take;
    out.append({at, take});
    room -= std::max<qsizetype>(take, 1);
    at = end + 1;
  }
  return out;
}

} // namespace

TCellText CellTextInBox(const QString& Shown, bool Number, bool Wrap, Qt::Alignment Align,
                        const QFontMetrics& Metrics, const QSize& Box) {
  TCellText r;
  if (Shown.isEmpty()) return r;
  Qt::Alignment h = Align & Qt::AlignHorizontal_Mask, v = Align & Qt::AlignVertical_Mask;
  if (!h) h = Qt::AlignLeft;
  if (!v) v = Qt::AlignBottom;
  if (Number) {
    // A part of a number reads as another number: it shows whole or not at all.
    if (Shown.size() <= 2 * qsizetype(std::max(1, Box.width())) &&
        Metrics.horizontalAdvance(Shown) <= Box.width()) {
      r.Text = Shown;
      r.Flags = int(h | v) | Qt::TextSingleLine;
    } else {
      r.Text = QString(std::max(1, Box.width() / std::max(1, Metrics.horizontalAdvance(u'#'))), u'#');
      r.Flags = int(Qt::AlignLeft | v) | Qt::TextSingleLine;
    }
    return r;
  }
  QString text = Shown;
  text.replace(QChar::LineSeparator, u'\n');
  r.Pieces = ShowablePieces(text, Wrap, Metrics, Box);
  if (r.Pieces.size() == 1 && r.Pieces[0].Length == text.size()) {
    r.Text = text;
  } else {
    for (const TShownPiece& p : r.Pieces) {
      if (&p != &r.Pieces.front()) r.Text += u'\n';
      r.Text += QStringView(text).sliced(p.From, p.Length);
    }
  }
  const int wrap = Wrap ? Qt::TextWordWrap : 0;
  const QRect need = Metrics.boundingRect(QRect(0, 0, std::max(1, Box.width()), 1 << 20),
                                          wrap | Qt::AlignLeft | Qt::AlignTop, r.Text);
  // Aligned at the far end, a text too wide or too tall for its cell would show its end and lose
  // its start.
  if (need.width() > Box.width()) h = Qt::AlignLeft;
  if (need.height() > Box.height()) v = Qt::AlignTop;
  r.Flags = wrap | int(h | v);
  return r;
}

const QPixmap& TTickHeader::FNoCheck() {
  static const QPixmap p = CheckImage(false);
  return p;
}
const QPixmap& TTickHeader::FCheck() {
  static const QPixmap p = CheckImage(true);
  return p;
}

TTickHeader::TTickHeader(Qt::Orientation Orientation, TSheetTableView* View)
    : QHeaderView(Orientation, View), FView(View) {
  setSectionsClickable(true);
  setHighlightSections(true);
  setDefaultAlignment(Qt::AlignCenter);
}

void TTickHeader::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
  Painter->save();
  QHeaderView::paintSection(Painter, Rect, LogicalIndex);
  Painter->restore();
  const TTickList& list =
      orientation() == Qt::Horizontal ? FView->Sheet().FSelColList : FView->Sheet().FSelRowList;
  const QPixmap& img = list.Contains(LogicalIndex) ? FCheck() : FNoCheck();
  const QString caption = model() ? model()->headerData(LogicalIndex, orientation()).toString() : QString();
  const int captionLeft = Rect.left() + (Rect.width() - fontMetrics().horizontalAdvance(caption)) / 2;
  const int left = std::max(Rect.left() + 1, captionLeft - img.width() - 5);
  const int top = (Rect.top() + Rect.bottom() - img.height()) / 2;
  Painter->drawPixmap(left, top, img);
}

bool TTickHeader::OnBorder(const QPoint& Pos) const {
  const int at = orientation() == Qt::Horizontal ? Pos.x() : Pos.y();
  const int visual = visualIndexAt(at);
  if (visual < 0) return false;
  const int i = logicalIndex(visual);
  if (sectionResizeMode(i) != QHeaderView::Interactive) return false;
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int start = sectionViewportPosition(i);
  // The border before the first section is the header's edge, not a border to drag.
  return start + sectionSize(i) - at <= grip || (visual > 0 && at - start < grip);
}

void TTickHeader::mousePressEvent(QMouseEvent* Event) {
  if (Event->button() == Qt::LeftButton && OnBorder(Event->position().toPoint())) {
    FResizing = true;
    QHeaderView::mousePressEvent(Event);
    return;
  }
  const int i = logicalIndexAt(Event->position().toPoint());
  if (i < 0) return;
  if (Event->button() == Qt::LeftButton) FView->TickGesture(true);
  TSheetPlace at = orientation() == Qt::Horizontal ? TSheetPlace{-1, i} : TSheetPlace{i, -1};
  FView->Ticks().Press(at, ShiftOf(Event->modifiers()), Event->button() == Qt::RightButton);
  FView->ShowTickSelection(false);
}

void TTickHeader::mouseMoveEvent(QMouseEvent* Event) {
  // Unpressed, the header only shows the resize cursor over a border.
  if (FResizing || Event->buttons() == Qt::NoButton) QHeaderView::mouseMoveEvent(Event);
}

void TTickHeader::mouseReleaseEvent(QMouseEvent* Event) {
  if (FResizing) {
    FResizing = false;
    QHeaderView::mouseReleaseEvent(Event);
    return;
  }
  FView->Ticks().Release(FView->PlaceAt(Event->globalPosition().toPoint()),
                         Event->button() == Qt::LeftButton);
  FView->TickGesture(false);
}

TSheetTableView::TSheetTableView(TWorkbook& Book, TSheet& Sheet, QWidget* Parent) : QTableView(Parent) {
  FModel = std::make_unique<TSheetModel>(Book, Sheet);
  FTicks = std::make_unique<TTickController>(Sheet, Book, *this);
  setHorizontalHeader(new TTickHeader(Qt::Horizontal, this));
  setVerticalHeader(new TTickHeader(Qt::Vertical, this));
  setModel(FModel.get());
  setItemDelegate(new TSheetCellDelegate(this));
  // The model reports a change only for a cell the user's edit wrote.
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] {
    if (OnEdited) OnEdited();
  });
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  horizontalHeader()->setMinimumSectionSize(20);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  // The row numbers take the room the sheet's rows need, not the room of the last row a workbook
  // may have: beside the labels every pixel shows data.
  for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(FModel.get(), signal, this, [this] { FitRowHeader(); });
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] { FitRowHeader(); });
  // The corner selects the whole sheet and ticks its used range.
  if (auto* corner = findChild<QAbstractButton*>()) corner->installEventFilter(this);
  SyncFromSheet();
  FitRowHeader();
}

void TSheetTableView::FitRowHeader() {
  // Room for the last row's number, centred, with the tick box and its gap on either side.
  const QString last = QString::number(std::max(999, FModel->rowCount()));
  verticalHeader()->setMinimumWidth(verticalHeader()->fontMetrics().horizontalAdvance(last) +
                                    2 * (TTickHeader::FNoCheck().width() + 6));
}

void TSheetTableView::changeEvent(QEvent* Event) {
  QTableView::changeEvent(Event);
  if (Event->type() == QEvent::FontChange && FModel) FitRowHeader();
}

void TSheetTableView::SyncFromSheet() {
  FModel->Reset();
  TSheet& s = Sheet();
  clearSpans();
  for (const TCellRange& m : s.Merged)
    if (m.Bottom < FModel->rowCount() && m.Right < FModel->columnCount())
      setSpan(m.Top, m.Left, m.Bottom - m.Top + 1, m.Right - m.Left + 1);
  const int charWidth = fontMetrics().horizontalAdvance(u'0');
  for (const auto& [c, w] : s.ColumnWidths)
    if (c < FModel->columnCount()) setColumnWidth(c, static_cast<int>(w * charWidth + 5));
  FitRows();
  for (const auto& [r, h] : s.RowHeights)
    if (r < FModel->rowCount()) setRowHeight(r, static_cast<int>(h * 96 / 72));
  // Rows and columns the workbook hides stay in view (their headers mark them), so that their
  // ticks can be seen and set or cleared on purpose, and they can be shown again. One hidden with
  // no width left gets the default width.
  for (int c : s.HiddenCols)
    if (c < FModel->columnCount() && columnWidth(c) < charWidth)
      setColumnWidth(c, horizontalHeader()->defaultSectionSize());
  for (int r : s.HiddenRows)
    if (r < FModel->rowCount() && rowHeight(r) < 4) setRowHeight(r, verticalHeader()->defaultSectionSize());
}

void TSheetTableView::FitRows() {
  // A row the workbook gives no height of its own is as tall as its tallest cell, as a spreadsheet
  // program shows it: a 16 pt text, or the lines of a text with line breaks, is not cut. The most
  // common height is the default, so that only the rows that differ are sized one by one.
  TSheet& s = Sheet();
  const int base = fontMetrics().height() + 6;
  // A row no taller than a spreadsheet's tallest (409.5 points).
  const int tallest = 546;
  std::unordered_map<uint32_t, std::pair<int, int>> metrics; // style: height, line spacing
  std::unordered_set<qint64> tallMerges;
  for (const TCellRange& m : s.Merged)
    if (m.Bottom > m.Top) tallMerges.insert(qint64(m.Top) * MaxSheetCols + m.Left);
  const int last = std::min(s.LastRow(), FModel->rowCount() - 1);
  std::vector<int> need(size_t(std::max(0, last + 1)), base);
  std::map<int, int> counts;
  for (int r = 0; r <= last; ++r) {
    if (s.RowHeights.count(r)) continue;
    int& h = need[size_t(r)];
    if (const auto* cells = s.RowCells(r))
      for (const auto& [c, cell] : *cells) {
        if (cell.Kind == TCellKind::Empty || tallMerges.count(qint64(r) * MaxSheetCols + c)) continue;
        auto m = metrics.find(cell.Style);
        if (m == metrics.end()) {
          const QFontMetrics fm(SheetCellFont(FModel->Book().Style(cell.Style)));
          m = metrics.emplace(cell.Style, std::pair{fm.height(), fm.lineSpacing()}).first;
        }
        const qsizetype breaks = cell.Kind == TCellKind::Text ? cell.Text.count(u'\n') : 0;
        const qint64 cellHeight =
            m->second.first + 2 + qint64(m->second.second) * std::min<qsizetype>(breaks, tallest);
        h = int(std::min<qint64>(tallest, std::max<qint64>(h, cellHeight)));
      }
    ++counts[h];
  }
  int common = base, most = 0;
  for (const auto& [h, n] : counts)
    if (n > most) {
      common = h;
      most = n;
    }
  verticalHeader()->setDefaultSectionSize(common);
  for (int r = 0; r <= last; ++r)
    if (!s.RowHeights.count(r) && need[size_t(r)] != common) setRowHeight(r, need[size_t(r)]);
}

TSheetPlace TSheetTableView::PlaceAt(const QPoint& Global) const {
  const QPoint inView = viewport()->mapFromGlobal(Global);
  const QPoint inCols = horizontalHeader()->mapFromGlobal(Global);
  const QPoint inRows = verticalHeader()->mapFromGlobal(Global);
  if (horizontalHeader()->rect().contains(inCols)) return {-1, horizontalHeader()->logicalIndexAt(inCols)};
  if (verticalHeader()->rect().contains(inRows)) return {verticalHeader()->logicalIndexAt(inRows), -1};
  if (viewport()->rect().contains(inView)) {
    const QModelIndex i = indexAt(inView);
    if (i.isValid()) return {i.row(), i.column()};
  }
  // The corner, or outside the view: only the corner counts as a place of its own.
  const QRect corner(verticalHeader()->mapTo(this, QPoint(0, 0)).x(),
                     horizontalHeader()->mapTo(this, QPoint(0, 0)).y(), verticalHeader()->width(),
                     horizontalHeader()->height());
  if (corner.contains(mapFromGlobal(Global))) return {-1, -1};
  return {-2, -2};
}

void TSheetTableView::ShowTickSelection(bool FollowFocus) {
  const TTickController& t = *FTicks;
  const int lastRow = FModel->rowCount() - 1, lastCol = FModel->columnCount() - 1;
  const QModelIndex a =
      FModel->index(std::min(t.Selection.Top, lastRow), std::min(t.Selection.Left, lastCol));
  const QModelIndex b =
      FModel->index(std::min(t.Selection.Bottom, lastRow), std::min(t.Selection.Right, lastCol));
  // A click on a tick box leaves the grid where it stands: scrolled to the focus cell (the row's
  // first column, the whole of a column partly shown), the grid moved under the pointer and the
  // next click ticked another column.
  const bool scrolls = hasAutoScroll();
  if (!FollowFocus) setAutoScroll(false);
  selectionModel()->setCurrentIndex(
      FModel->index(std::min(t.FocusRow, lastRow), std::min(t.FocusCol, lastCol)),
      QItemSelectionModel::NoUpdate);
  setAutoScroll(scrolls);
  selectionModel()->select(QItemSelection(a, b), QItemSelectionModel::ClearAndSelect);
  RepaintSheet();
}

void TSheetTableView::RepaintSheet() {
  horizontalHeader()->viewport()->update();
  verticalHeader()->viewport()->update();
  viewport()->update();
}

void TSheetTableView::SetDragCursor(bool On) {
  if (On)
    viewport()->setCursor(Qt::DragMoveCursor);
  else
    viewport()->unsetCursor();
}

void TSheetTableView::mousePressEvent(QMouseEvent* Event) {
  const QModelIndex i = indexAt(Event->position().toPoint());
  if (i.isValid()) {
    FTicks->FocusRow = currentIndex().isValid() ? currentIndex().row() : 0;
    FTicks->FocusCol = currentIndex().isValid() ? currentIndex().column() : 0;
    FTicks->Press({i.row(), i.column()}, ShiftOf(Event->modifiers()), Event->button() == Qt::RightButton);
  }
  if (FTicks->IsDrag) return; // a held Ctrl+Shift press keeps the selection as it is
  QTableView::mousePressEvent(Event);
}

void TSheetTableView::mouseMoveEvent(QMouseEvent* Event) {
  if (FTicks->IsDrag) return;
  const bool ctrl = Event->modifiers() & Qt::ControlModifier;
  if (!ctrl) QTableView::mouseMoveEvent(Event);
  const QModelIndex i = indexAt(Event->position().toPoint());
  if (ctrl && i.isValid() && (Event->buttons() & Qt::LeftButton)) {
    FTicks->Move({i.row(), i.column()}, true, true);
    ShowTickSelection();
  }
}

void TSheetTableView::mouseReleaseEvent(QMouseEvent* Event) {
  FTicks->Release(PlaceAt(Event->globalPosition().toPoint()), Event->button() == Qt::LeftButton);
  QTableView::mouseReleaseEvent(Event);
}

bool TSheetTableView::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched->inherits("QAbstractButton")) {
    if (Event->type() == QEvent::MouseButtonPress) {
      auto* e = static_cast<QMouseEvent*>(Event);
      if (e->button() == Qt::LeftButton) TickGesture(true);
      FTicks->Press({-1, -1}, ShiftOf(e->modifiers()), e->button() == Qt::RightButton);
      ShowTickSelection();
      return true;
    }
    if (Event->type() == QEvent::MouseButtonRelease) {
      auto* e = static_cast<QMouseEvent*>(Event);
      FTicks->Release(PlaceAt(e->globalPosition().toPoint()), e->button() == Qt::LeftButton);
      TickGesture(false);
      return true;
    }
    if (Event->type() == QEvent::Paint) {
      // The corner shows an empty box, its right edge 5 pixels left of the corner's centre.
      auto* w = static_cast<QWidget*>(Watched);
      w->removeEventFilter(this);
      QApplication::sendEvent(w, Event);
      w->installEventFilter(this);
      QPainter p(w);
      const QPixmap& img = TTickHeader::FNoCheck();
      p.drawPixmap(std::max(1, w->width() / 2 - 5 - img.width()), (w->height() - img.height()) / 2, img);
      return true;
    }
  }
  return QTableView::eventFilter(Watched, Event);
}

void TSheetTableView::closeEditor(QWidget* Editor, QAbstractItemDelegate::EndEditHint Hint) {
  QTableView::closeEditor(Editor, Hint);
  FTicks->EditEnded();
}

TCellRange TSheetTableView::SelectedRange() const {
  const QModelIndexList sel = selectionModel()->selectedIndexes();
  if (sel.isEmpty()) {
    const QModelIndex c = currentIndex();
    return c.isValid() ? TCellRange{c.row(), c.column(), c.row(), c.column()} : TCellRange{0, 0, 0, 0};
  }
  TCellRange r{sel[0].row(), sel[0].column(), sel[0].row(), sel[0].column()};
  for (const QModelIndex& i : sel) {
    r.Top = std::min(r.Top, i.row());
    r.Bottom = std::max(r.Bottom, i.row());
    r.Left = std::min(r.Left, i.column());
    r.Right = std::max(r.Right, i.column());
  }
  return r;
}

QString TSheetTableView::SelectedText() const {
  const TCellRange r = SelectedRange();
  return SheetText(FModel->Book(), FModel->Sheet(), &r);
}

void TSheetTableView::PasteText(const QString& Text) {
  const QModelIndex c = currentIndex();
  ReadTextInto(Sheet(), Text.toUtf8(), c.isValid() ? c.row() : 0, c.isValid() ? c.column() : 0);
  SyncFromSheet();
  RepaintSelectedPage();
  if (OnEdited) OnEdited();
}

namespace {
// The clipboard's content while this program owns it: the text other programs take, and the cells
// behind it. Once another program takes the clipboard this object is gone, and a paste reads text.
class TCellsMimeData : public QMimeData {
public:
  TCopiedCells Cells;
};
} // namespace

void TSheetTableView::CopySelection() {
  auto* data = new TCellsMimeData;
  data->setText(SelectedText());
  data->Cells = CopiedCells(FModel->Book(), FModel->Sheet(), SelectedRange());
  QGuiApplication::clipboard()->setMimeData(data);
}

void TSheetTableView::PasteClipboard() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  const auto* cells = dynamic_cast<const TCellsMimeData*>(data);
  if (!cells || !cells->Cells.Book) {
    PasteText(data ? data->text() : QString());
    return;
  }
  // A zip code shown through its "00000" format stays that number in that format, as the cell it
  // was copied from; as text it would have lost both.
  const QModelIndex c = currentIndex();
  PasteCells(FModel->Book(), Sheet(), cells->Cells, c.isValid() ? c.row() : 0, c.isValid() ? c.column() : 0);
  SyncFromSheet();
  RepaintSelectedPage();
  if (OnEdited) OnEdited();
}

void TSheetTableView::keyPressEvent(QKeyEvent* Event) {
  if (Event->matches(QKeySequence::Copy)) {
    CopySelection();
    return;
  }
  if (Event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    return;
  }
  QTableView::keyPressEvent(Event);
}

namespace {
// A tab bar whose tabs all fit asks for no more than they need; only a book with more sheets than
// fit asks for the room of its scroll buttons. Qt's bar asks for that room always, which kept the
// data window wider than its data needs.
class TSheetTabBar : public QTabBar {
public:
  using QTabBar::QTabBar;
  QSize minimumSizeHint() const override {
    const QSize least = QTabBar::minimumSizeHint();
    return {std::min(least.width(), sizeHint().width()), least.height()};
  }
};
} // namespace

TSpreadSheet::TSpreadSheet(TMergeSource& Source, QWidget* Parent) : QTabWidget(Parent), FSource(Source) {
  setTabBar(new TSheetTabBar(this));
  setTabPosition(QTabWidget::South);
  setDocumentMode(true);
  connect(this, &QTabWidget::currentChanged, this, [this](int Index) {
    const int from = FSource.ActiveSheetIndex();
    const bool asked = FPersonTurns && from != Index && from >= 0 && from < count() && AllowSheetChange;
    if (asked && !AllowSheetChange(from, Index)) {
      // The labels keep the sheet they show.
      const QSignalBlocker quiet(this);
      setCurrentIndex(from);
      return;
    }
    // The records come from the sheet the person looks at.
    FSource.SetActiveSheetIndex(Index);
    if (asked && OnSheetTaken) OnSheetTaken();
    if (OnCurrentCellChanged) OnCurrentCellChanged();
  });
  tabBar()->installEventFilter(this);
  NewBook();
}

bool TSpreadSheet::eventFilter(QObject* Watched, QEvent* Event) {
  // A press, key or wheel turn on the tabs is the person choosing a sheet; the program's own
  // changes of sheet are not asked about.
  const QEvent::Type t = Event->type();
  if (Watched == tabBar() && !FPersonTurns &&
      (t == QEvent::MouseButtonPress || t == QEvent::KeyPress || t == QEvent::Wheel)) {
    const QScopedValueRollback<bool> person(FPersonTurns, true);
    QCoreApplication::sendEvent(Watched, Event);
    return true;
  }
  return QTabWidget::eventFilter(Watched, Event);
}

void TSpreadSheet::keyPressEvent(QKeyEvent* Event) {
  // Ctrl+Tab and Ctrl+PageDown turn the sheets as the tabs do.
  const QScopedValueRollback<bool> person(FPersonTurns, true);
  QTabWidget::keyPressEvent(Event);
}

TSpreadSheet::~TSpreadSheet() {
  // The views refer to the book and call back into this object as they go: they go first.
  OnCurrentCellChanged = nullptr;
  AllowSheetChange = nullptr;
  OnSheetTaken = nullptr;
  DropViews();
}

void TSpreadSheet::NewBook() {
  auto b = std::make_unique<TWorkbook>();
  b->AddSheet(QStringLiteral("Sheet1"));
  SetBook(std::move(b));
}

void TSpreadSheet::SetBook(std::unique_ptr<TWorkbook> Book) {
  ExchangeBook(std::move(Book));
}

std::unique_ptr<TWorkbook> TSpreadSheet::ExchangeBook(std::unique_ptr<TWorkbook> Book) {
  // The views refer to the old book: they go first.
  DropViews();
  if (!Book) Book = std::make_unique<TWorkbook>();
  if (Book->Sheets.empty()) Book->AddSheet(QStringLiteral("Sheet1"));
  std::unique_ptr<TWorkbook> old = FSource.ExchangeBook(std::move(Book));
  Rebuild();
  return old;
}

void TSpreadSheet::DropViews() {
  while (count() > 0) {
    QWidget* w = widget(0);
    removeTab(0);
    delete w;
  }
}

void TSpreadSheet::Rebuild() {
  int shown = std::clamp(Book().ActiveSheet, 0, int(Book().Sheets.size()) - 1);
  for (auto& s : Book().Sheets)
    AddView(*s);
  // A hidden sheet is not offered; a workbook whose every sheet is hidden (no office program
  // writes one) shows its first.
  if (Book().Sheets[size_t(shown)]->Hidden) {
    const auto visible = std::find_if(Book().Sheets.begin(), Book().Sheets.end(),
                                      [](const std::unique_ptr<TSheet>& S) { return !S->Hidden; });
    shown = visible == Book().Sheets.end() ? 0 : int(visible - Book().Sheets.begin());
    setTabVisible(shown, true);
  }
  setCurrentIndex(shown);
  FSource.SetActiveSheetIndex(currentIndex());
}

int TSpreadSheet::ShownSheetCount() const {
  int shown = 0;
  for (int i = 0; i < count(); ++i)
    shown += isTabVisible(i) ? 1 : 0;
  return shown;
}

void TSpreadSheet::AddView(TSheet& Sheet) {
  auto* v = new TSheetTableView(Book(), Sheet);
  v->CtrlDown = [this] { return CtrlDown && CtrlDown(); };
  v->ShiftDown = [this] { return ShiftDown && ShiftDown(); };
  v->OnApplySheetSelection = [this](int k) {
    if (OnApplySheetSelection) OnApplySheetSelection(k);
  };
  v->OnTickGesture = [this](bool Begins) {
    if (OnTickGesture) OnTickGesture(Begins);
  };
  v->OnRepaintSelectedPage = [this] {
    if (OnRepaintSelectedPage) OnRepaintSelectedPage();
  };
  v->OnEdited = [this] { Edited(); };
  connect(v->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
    if (OnCurrentCellChanged) OnCurrentCellChanged();
  });
  // A sheet the workbook hides keeps its cells and its place among the sheets, without a tab.
  setTabVisible(addTab(v, Sheet.Name), !Sheet.Hidden);
}

int TSpreadSheet::AppendSheet() {
  int n = static_cast<int>(Book().Sheets.size()) + 1;
  auto taken = [this](const QString& Name) {
    for (const auto& s : Book().Sheets)
      if (s->Name == Name) return true;
    return false;
  };
  while (taken(QStringLiteral("Sheet%1").arg(n)))
    ++n;
  AddView(*Book().AddSheet(QStringLiteral("Sheet%1").arg(n)));
  return count() - 1;
}

TSheetTableView* TSpreadSheet::ActiveView() const {
  return qobject_cast<TSheetTableView*>(currentWidget());
}

TSheet* TSpreadSheet::ActiveSheet() const {
  auto* v = ActiveView();
  return v ? &v->Sheet() : nullptr;
}
