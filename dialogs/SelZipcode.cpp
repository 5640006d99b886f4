/*
 * Narrows a list of found addresses in memory, without a new search. SetRows fills an eight-column
 * model, a filter proxy hides the rows that miss a typed condition, and the table shows what is
 * left. The conditions live in lstFOpt; whoever changes that list calls RebuildFilter, which
 * passes it to the proxy and refreshes the count, and then FocusFirst, because the focused row may
 * have been filtered away. After the dialog is accepted, FocusedRow gives the caller the chosen
 * address.
 */
#include "dialogs/SelZipcode.h"
#include "base/Localization.h"
#include "dialogs/JobControls.h"
#include "platform/Application.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

// Flattens the conditions into one list of parts that must all match, so "서울 & 12" typed at once
// filters exactly like "서울" and "12" entered one after the other. Blank parts are dropped: "a&&b"
// gives two parts, and a lone "&" gives none and hides nothing.
void TAddressFilter::SetConditions(const QStringList& Conditions) {
  FParts.clear();
  for (const QString& c : Conditions)
    for (const QString& part : c.split(u'&'))
      // A part written straight after "&" keeps its first character.
      if (!part.trimmed().isEmpty()) FParts << part.trimmed();
  invalidateFilter();
}

// Columns 4 and 7 are the full road and parcel addresses in the order SetRows stores. Each part is
// tested on its own, so one may match the road address and another the parcel address of the same
// row. With no parts the loop never runs and the row passes.
bool TAddressFilter::filterAcceptsRow(int Row, const QModelIndex& Parent) const {
  const QString road = sourceModel()->index(Row, 4, Parent).data().toString();
  const QString parcel = sourceModel()->index(Row, 7, Parent).data().toString();
  for (const QString& part : FParts)
    if (!road.contains(part, Qt::CaseInsensitive) && !parcel.contains(part, Qt::CaseInsensitive))
      return false;
  return true;
}

TSelZipcode::TSelZipcode(QWidget* Parent) : QDialog(Parent ? Parent : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("TSelZipcode"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  lbSOpt = new QLabel(this);
  lbSOpt->setObjectName(QStringLiteral("lbSOpt"));
  txtFOpt = new QLineEdit(this);
  txtFOpt->setObjectName(QStringLiteral("txtFOpt"));
  txtFOpt->setFixedWidth(388);
  txtFOpt->setStyleSheet(QStringLiteral("QLineEdit:focus { background: #F5F9B0; }"));
  auto button = [this](const char* Name) {
    auto* b = new QPushButton(this);
    b->setObjectName(QString::fromLatin1(Name));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then click one
    // of them instead of adding a condition.
    b->setAutoDefault(false);
    return b;
  };
  btnFind = button(NameOf(TJobControl::btnFind));
  btnSelect = button(NameOf(TJobControl::btnSelect));
  btnExit = button(NameOf(TJobControl::btnExit));
  top->addWidget(lbSOpt);
  top->addWidget(txtFOpt);
  top->addWidget(btnFind);
  top->addStretch();
  top->addWidget(btnSelect);
  top->addWidget(btnExit);
  layout->addLayout(top);
  FModel = new QStandardItemModel(0, 8, this);
  FFilter = new TAddressFilter(this);
  FFilter->setSourceModel(FModel);
  grdAddrView = new QTableView(this);
  grdAddrView->setObjectName(QStringLiteral("grdAddrView"));
  grdAddrView->setModel(FFilter);
  grdAddrView->setSelectionBehavior(QAbstractItemView::SelectRows);
  grdAddrView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grdAddrView->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdAddrView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  grdAddrView->verticalHeader()->hide();
  grdAddrView->setStyleSheet(
      QStringLiteral("QTableView { selection-background-color: #BFE7BC; selection-color: black; }"
                     "QTableView:focus { selection-background-color: #F5F9B0; }"));
  layout->addWidget(grdAddrView, 1);
  // Only columns 1, 4 and 7 stay visible. The hidden ones remain in the model because FocusedRow
  // returns all eight values.
  for (int c : {0, 2, 3, 5, 6})
    grdAddrView->setColumnHidden(c, true);
  // This call sets the mode of all sections, so the exception for the zip code column has to come
  // after it.
  grdAddrView->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  grdAddrView->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);

  GetResources().LocalizeForm(this);
  const bool en = Application.IsEnglish();
  const QStringList heads =
      en ? QStringList{"No",           "Zip code",         "Road address 1",   "Road address 2",
                       "Road address", "Parcel address 1", "Parcel address 2", "Parcel address"}
         : QStringList{"No",         "우편번호",  "도로명주소1", "도로명주소2",
                       "도로명주소", "지번주소1", "지번주소2",   "지번주소"};
  FModel->setHorizontalHeaderLabels(heads);
  resize(973, 525);
  txtFOpt->installEventFilter(this);
  grdAddrView->installEventFilter(this);
  // The find button takes the same path as Enter, so with an empty box it also closes the dialog.
  connect(btnFind, &QPushButton::clicked, this, [this] { EnterPressed(); });
  connect(btnSelect, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(grdAddrView, &QTableView::doubleClicked, this, &QDialog::accept);
  connect(grdAddrView->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this] { txtFOpt->setFocus(); });
  RebuildFilter();
}

// Replaces the rows but keeps the conditions already typed, which then apply to the new rows too.
// The model takes ownership of the items in appendRow.
void TSelZipcode::SetRows(const std::vector<std::array<QString, 8>>& Rows) {
  FModel->removeRows(0, FModel->rowCount());
  for (const auto& r : Rows) {
    QList<QStandardItem*> items;
    for (const QString& v : r)
      items << new QStandardItem(v);
    items[1]->setTextAlignment(Qt::AlignCenter);
    FModel->appendRow(items);
  }
  RebuildFilter();
  FocusFirst();
}

int TSelZipcode::VisibleRows() const {
  return FFilter->rowCount();
}

// The current index belongs to the proxy, so its row number counts filtered rows only. The values
// must therefore be read through FFilter; the same row number in FModel could be another address.
std::array<QString, 8> TSelZipcode::FocusedRow() const {
  std::array<QString, 8> out;
  const QModelIndex at = grdAddrView->currentIndex();
  if (!at.isValid()) return out;
  for (int c = 0; c < 8; ++c)
    out[static_cast<size_t>(c)] = FFilter->index(at.row(), c).data().toString();
  return out;
}

void TSelZipcode::RebuildFilter() {
  // The filter has to be updated before the label is built, since VisibleRows counts what passes
  // it. Two conditions that leave three rows read "[Conditions: 서울+12] 3 found".
  FFilter->SetConditions(lstFOpt);
  const bool en = Application.IsEnglish();
  lbSOpt->setText((en ? QStringLiteral("[Conditions: ") : QStringLiteral("[검색조건:")) + lstFOpt.join(u'+') +
                  QStringLiteral("] ") + QString::number(VisibleRows()) +
                  (en ? QStringLiteral(" found") : QStringLiteral("개")));
}

void TSelZipcode::FocusFirst() {
  grdAddrView->clearSelection();
  // The index uses column 1 because column 0 is hidden. When nothing passes the filter there is no
  // row to focus, and only the search box gets the keyboard.
  if (VisibleRows() > 0)
    grdAddrView->selectionModel()->setCurrentIndex(FFilter->index(0, 1), QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
  txtFOpt->setFocus();
}

// An empty box means the user is done: the focused row is accepted, or the dialog is cancelled
// when no row is left. Otherwise the text becomes the newest condition and the box is emptied, so
// a second Enter takes the row focused then.
void TSelZipcode::EnterPressed() {
  const QString text = txtFOpt->text().trimmed();
  if (text.isEmpty()) {
    VisibleRows() > 0 ? accept() : reject();
    return;
  }
  lstFOpt << text;
  txtFOpt->clear();
  RebuildFilter();
  FocusFirst();
}

void TSelZipcode::EscapePressed() {
  if (lstFOpt.isEmpty()) {
    reject();
    return;
  }
  lstFOpt.removeLast();
  RebuildFilter();
  FocusFirst();
}

// Returning true stops the key here. Otherwise QDialog would apply its own handling of Enter and
// Escape, and Escape would close the dialog while conditions are still in place.
bool TSelZipcode::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() != QEvent::KeyPress) return QDialog::eventFilter(Watched, Event);
  auto* key = static_cast<QKeyEvent*>(Event);
  switch (key->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
    EnterPressed();
    return true;
  case Qt::Key_Escape:
    EscapePressed();
    return true;
  case Qt::Key_Up:
  case Qt::Key_Down:
  case Qt::Key_PageUp:
  case Qt::Key_PageDown:
    if (Watched == txtFOpt) {
      // The list moves while the typing stays in the search box.
      QKeyEvent copy(QEvent::KeyPress, key->key(), key->modifiers());
      // The copy passes through this filter again, now with the table as Watched, so it skips this
      // branch and reaches the table's own navigation instead of being sent round once more.
      QApplication::sendEvent(grdAddrView, &copy);
      txtFOpt->setFocus();
      return true;
    }
    break;
  default:
    break;
  }
  return QDialog::eventFilter(Watched, Event);
}
