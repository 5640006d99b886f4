/*
 * Shows a modal table of characters from which the user builds a string. A tab's index picks byte
 * ranges, each pair of bytes in them is decoded from CP949 into a shared list, and the grid is
 * rebuilt from that list. Selecting a cell copies its character to the enlarged preview, and a
 * double click appends the preview to the edit line, so the preview is the link between grid and
 * result. Sizes follow the dialog font, and child positions are computed by hand in the resize
 * handler.
 */
#include "datawindow/CharBox.h"
#include "base/FormScale.h"
#include "base/Localization.h"
#include "datawindow/DataControls.h"
#include "platform/Application.h"
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <cmath>
#include <iconv.h>

const std::vector<TCharRun>& CharBoxTabRuns(int Tab) {
  // The entry's position is the tab's index, so the order here must match the captions in the
  // constructor. Both ends of a range count: 0xA8 to 0xA9 with 0xB1 to 0xFE gives 2 x 78 = 156
  // cells. The table is static because callers get a reference into it.
  static const std::array<std::vector<TCharRun>, TCharBoxForm::TabCount> runs = {{
      {{0xA3, 0xA3, 0xA1, 0xFE}},
      {{0xA1, 0xA2, 0xA1, 0xE5}},
      {{0xA6, 0xA6, 0xA1, 0xE4}, {0xA8, 0xA9, 0xB1, 0xFE}},
      {{0xA7, 0xA7, 0xA1, 0xEF}, {0xA5, 0xA5, 0xA1, 0xAA}, {0xA5, 0xA5, 0xB0, 0xB9}},
      {{0xA5, 0xA5, 0xC1, 0xD8},
       {0xA5, 0xA5, 0xE1, 0xF8},
       {0xA8, 0xA8, 0xA1, 0xAF},
       {0xA9, 0xA9, 0xA1, 0xB0},
       {0xAC, 0xAC, 0xA1, 0xC1},
       {0xAC, 0xAC, 0xD1, 0xF1}},
      {{0xAA, 0xAA, 0xA1, 0xF5}, {0xAB, 0xAB, 0xA1, 0xF6}},
      {{0xCA, 0xFD, 0xA1, 0xFE}},
  }};
  static const std::vector<TCharRun> none;
  // QTabBar reports -1 when no tab is current; that or an index past the end yields the empty
  // list.
  return Tab >= 0 && Tab < TCharBoxForm::TabCount ? runs[size_t(Tab)] : none;
}

QString DecodeCp949Pair(unsigned char First, unsigned char Second) {
  // One converter for the process: opening it reads glibc's module tables.
  static const iconv_t cd = iconv_open("UTF-8", "CP949");
  // A failed open is kept for the whole process too, and every pair then decodes to an empty
  // string.
  if (cd == iconv_t(-1)) return {};
  char in[2] = {char(First), char(Second)};
  char out[16];
  char* inp = in;
  char* outp = out;
  size_t inLeft = 2, outLeft = sizeof out;
  // Puts the shared converter back in its initial state, so a pair that failed earlier cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  const size_t n = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  if (n == size_t(-1) || inLeft != 0) return {};
  // iconv lowers outLeft by the bytes it wrote: a three-byte UTF-8 character leaves 13 of 16, so 3
  // bytes are read.
  return QString::fromUtf8(out, int(sizeof out - outLeft));
}

TCharBoxForm::TCharBoxForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("TCharBoxForm"));
  setWindowTitle(QStringLiteral("문자표"));
  setFixedSize(500, 412);

  tabArea = new QFrame(this);
  tabArea->setObjectName(QStringLiteral("tabArea"));
  tabArea->setFrameShape(QFrame::StyledPanel);
  tabWord = new QTabBar(tabArea);
  tabWord->setObjectName(QStringLiteral("tabWord"));
  tabWord->setDrawBase(false);
  // Seven English captions must fit the fixed width without scroll arrows hiding the last one.
  tabWord->setUsesScrollButtons(false);
  tabWord->setElideMode(Qt::ElideNone);
  tabWord->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 3px 5px; }"));
  const char* captions[2][TabCount] = {
      {"전각문자", "도형문자", "선/원문자", "단위문자", "기타문자", "일본어", "한자"},
      {"em-size", "graphics", "enclose", "unit", "other", "Japanese", "Chinese"}};
  const bool en = Application.IsEnglish();
  for (int i = 0; i < TabCount; ++i)
    tabWord->addTab(QString::fromUtf8(captions[en ? 1 : 0][i]));

  grpWord = new QGroupBox(tabArea);
  grpWord->setObjectName(QStringLiteral("grpWord"));
  sgWord = new QTableWidget(grpWord);
  sgWord->setObjectName(QStringLiteral("sgWord"));
  sgWord->setColumnCount(Columns);
  sgWord->horizontalHeader()->hide();
  sgWord->verticalHeader()->hide();
  // The minimum goes first: a style's larger minimum would keep the default size from going down
  // to 20.
  sgWord->horizontalHeader()->setMinimumSectionSize(20);
  sgWord->verticalHeader()->setMinimumSectionSize(20);
  sgWord->horizontalHeader()->setDefaultSectionSize(20);
  sgWord->verticalHeader()->setDefaultSectionSize(20);
  sgWord->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgWord->setSelectionMode(QAbstractItemView::SingleSelection);
  sgWord->setShowGrid(true);
  sgWord->setStyleSheet(QStringLiteral("QTableWidget { background: white; }"));
  QFont gridFont(QStringLiteral("굴림"));
  gridFont.setPixelSize(16);
  sgWord->setFont(gridFont);
  sgWord->setToolTip(QStringLiteral("더블클릭 하면 입력될 문자열에 추가됩니다"));

  stZWord = new QLabel(this);
  stZWord->setObjectName(QStringLiteral("stZWord"));
  stZWord->setFixedSize(50, 50);
  stZWord->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  stZWord->setAlignment(Qt::AlignCenter);
  stZWord->setAutoFillBackground(true);
  QPalette white = stZWord->palette();
  white.setColor(QPalette::Window, Qt::white);
  stZWord->setPalette(white);
  QFont previewFont(QStringLiteral("돋움"));
  previewFont.setPointSize(34);
  stZWord->setFont(previewFont);

  lblWord = new QLabel(QStringLiteral("입력될 문자열"), this);
  lblWord->setObjectName(QStringLiteral("lblWord"));
  txtInput = new QLineEdit(this);
  txtInput->setObjectName(QStringLiteral("txtInput"));
  QFont inputFont(QStringLiteral("굴림"));
  inputFont.setPixelSize(19);
  txtInput->setFont(inputFont);
  txtInput->setAttribute(Qt::WA_InputMethodEnabled);
  btnOk = new QPushButton(QStringLiteral("적용"), this);
  btnOk->setObjectName(NameOf(TDataControl::btnOk));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("취소"), this);
  btnCancel->setObjectName(NameOf(TDataControl::btnCancel));
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  GetResources().LocalizeForm(this);
  connect(tabWord, &QTabBar::currentChanged, this, &TCharBoxForm::tabWordChange);
  connect(sgWord, &QTableWidget::cellClicked, this, &TCharBoxForm::sgWordSelectCell);
  // Follows the keyboard as well. The cellClicked connection is still needed, since clicking the
  // cell that is already current does not change it.
  connect(sgWord, &QTableWidget::currentCellChanged, this,
          [this](int Row, int Col, int, int) { sgWordSelectCell(Row, Col); });
  connect(sgWord, &QTableWidget::cellDoubleClicked, this, [this](int Row, int Col) {
    // Must come first, because sgWordDblClick takes its character from the preview and not from
    // the grid.
    sgWordSelectCell(Row, Col);
    sgWordDblClick();
  });
  // The first tab became current before currentChanged was connected, so the grid has to be filled
  // by hand once.
  tabWordChange(0);
  FitToFont();
}

void TCharBoxForm::changeEvent(QEvent* Event) {
  QDialog::changeEvent(Event);
  // FitToFont sets fonts on child widgets only, never on the dialog, so it does not trigger this
  // event again.
  if (Event->type() == QEvent::FontChange) FitToFont();
}

void TCharBoxForm::FitToFont() {
  // The window grows with the dialog font; its parts are placed by the resize.
  const double growth = FontGrowth(font());
  // Each size is computed from its unscaled base, not from the present size, so repeated calls do
  // not add up. A growth of 1.5 gives a 750 x 618 window, 30-pixel cells and a 75-pixel preview.
  setFixedSize(int(std::lround(500 * growth)), int(std::lround(412 * growth)));
  // So do the grid's cells and characters and the enlarged one: a larger face left the grid's
  // small cells in a corner of the larger window.
  const int cell = int(std::lround(20 * growth));
  for (QHeaderView* h : {sgWord->horizontalHeader(), sgWord->verticalHeader()}) {
    h->setMinimumSectionSize(cell);
    h->setDefaultSectionSize(cell);
  }
  QFont gridFont = sgWord->font();
  gridFont.setPixelSize(int(std::lround(16 * growth)));
  sgWord->setFont(gridFont);
  stZWord->setFixedSize(int(std::lround(50 * growth)), int(std::lround(50 * growth)));
  // Called directly because setFixedSize delivers no resize event when the size is unchanged or
  // the dialog is still hidden.
  resizeEvent(nullptr);
}

TCharBoxForm::~TCharBoxForm() = default;

void TCharBoxForm::MakeChar(int fi, int fl, int si, int sl) {
  if (fl < fi || sl < si) return;
  // A pair that does not decode is added as an empty string, so it still takes up a cell and the
  // later ones keep their places.
  for (int f = fi; f <= fl; ++f)
    for (int s = si; s <= sl; ++s)
      FCharList.append(DecodeCp949Pair((unsigned char)f, (unsigned char)s));
}

void TCharBoxForm::ClearGrid() {
  FCharList.clear();
  sgWord->clearContents();
}

void TCharBoxForm::ShowGrid() {
  const int count = int(FCharList.size());
  // The extra row holds the remainder; an exact multiple of Columns leaves it blank, and an empty
  // list still gives one row.
  sgWord->setRowCount(count / Columns + 1);
  for (int i = 0; i < count; ++i) {
    auto* item = new QTableWidgetItem(FCharList.at(i));
    item->setTextAlignment(Qt::AlignCenter);
    // The table takes ownership of the item, and clearContents deletes it on the next tab change.
    sgWord->setItem(i / Columns, i % Columns, item);
  }
}

void TCharBoxForm::tabWordChange(int Index) {
  ClearGrid();
  for (const TCharRun& r : CharBoxTabRuns(Index))
    MakeChar(r.fi, r.fl, r.si, r.sl);
  ShowGrid();
}

void TCharBoxForm::sgWordSelectCell(int Row, int Col) {
  // currentCellChanged passes -1 when no cell is current, and cells past the last character have
  // no item; both blank the preview.
  const QTableWidgetItem* item = Row >= 0 && Col >= 0 ? sgWord->item(Row, Col) : nullptr;
  stZWord->setText(item ? item->text() : QString());
}

void TCharBoxForm::sgWordDblClick() {
  txtInput->setText(txtInput->text() + stZWord->text());
}

void TCharBoxForm::resizeEvent(QResizeEvent* Event) {
  // FitToFont passes null, which the base class must not receive.
  if (Event) QDialog::resizeEvent(Event);
  const int editH = txtInput->sizeHint().height(), buttonH = btnOk->sizeHint().height();
  const int tabTop = 10;
  const int tabW = width() - 40;
  // The 60 pixels cover two gaps of 8 and 44 below the buttons. With a height of 412, an edit line
  // of 29 and buttons of 25, the tab area gets 288.
  const int tabH = height() - editH - buttonH - tabTop - 60;
  tabArea->setGeometry(15, tabTop, tabW, tabH);
  tabWord->setGeometry(0, 0, tabW, tabWord->sizeHint().height());
  const int groupTop = std::max(25, tabWord->sizeHint().height());
  grpWord->setGeometry(8, groupTop, tabW - 16, tabH - groupTop - 7);
  sgWord->setGeometry(7, 12, grpWord->width() - 14, grpWord->height() - 20);
  stZWord->move(15, tabTop + tabH + 8);
  lblWord->move(stZWord->x() + stZWord->width() + 10, stZWord->y());
  lblWord->adjustSize();
  // Needs the label's width after adjustSize: the edit line starts 95 pixels from the label's left
  // edge, or 8 past a longer caption.
  const int inputLeft = lblWord->x() + std::max(95, lblWord->width() + 8);
  txtInput->setGeometry(inputLeft, lblWord->y(), 15 + tabW - inputLeft, editH);
  const int buttonW = btnOk->sizeHint().width();
  btnOk->setGeometry(15 + tabW - 2 * buttonW, txtInput->y() + editH + 8, buttonW, buttonH);
  btnCancel->setGeometry(btnOk->x() + buttonW, btnOk->y(), buttonW, buttonH);
}

// An empty result means either that the dialog was not confirmed or that the text was blank;
// callers cannot tell which.
QString AskCharBox(QWidget* Owner) {
  TCharBoxForm form(Owner);
  if (ShowModal(form) != mrOk) return {};
  return form.txtInput->text().trimmed();
}
