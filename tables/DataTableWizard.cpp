/*
 * Runs a modal wizard that edits a report's static grid in place through the pointer kept in
 * FParam. Page 1 lists the column titles, and list row i stands for title i of the table, so
 * adding, deleting and moving change both in step. Control signals write to the selected titles,
 * while ShowTitle carries values the other way with FLoading set, which stops the guarded handlers
 * from writing them back. NextPage builds the size grid from the table, and StoreSizes reads its
 * widths and heights back when the user goes back or finishes. SetParam has to come before
 * LoadData.
 */
#include "tables/DataTableWizard.h"
#include "tables/DialogParts.h"
#include "tables/TableControls.h"

#include "base/PqPubInput.h"
#include "base/PqSysUtils.h"
#include "base/WizardButtons.h"
#include "platform/Application.h"
#include "platform/FontConversion.h"
#include "tables/MemoEdit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <algorithm>

namespace {
using tables_dialog::Caption;
using tables_dialog::Ko;
using tables_dialog::Named;

// List item 0 left, 1 right, 2 centre; 0 top, 1 centre, 2 bottom.
Qt::Alignment SampleAlignment(int Horz, int Vert) {
  // Indexes 2 and 1 give AlignHCenter | AlignVCenter. An index outside 0 to 2 falls back to left
  // and vertically centred.
  const Qt::Alignment h = Horz == 1 ? Qt::AlignRight : Horz == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
  const Qt::Alignment v = Vert == 0 ? Qt::AlignTop : Vert == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
  return h | v;
}

void ShowColor(QPushButton* Panel, TColor Color) {
  Panel->setStyleSheet(
      QStringLiteral("background-color: %1; border: 1px solid gray;").arg(ToQColor(Color).name()));
}

// The size grid's cells: a light top and left edge, a grey right and bottom edge, the inside in
// the title colour (the first column in the button face), the text 2 pixels in and centred by the
// height of a Hangul syllable.
class TSizeGridDelegate : public QStyledItemDelegate {
public:
  // Keeps the address of the form's colour, not a copy, so a new title colour appears with the
  // next repaint.
  TSizeGridDelegate(QObject* Parent, const TColor* TitleColor)
      : QStyledItemDelegate(Parent), FColor(TitleColor) {}
  void paint(QPainter* P, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    const QRect r = Option.rect;
    P->save();
    // The fill starts one pixel in and down to leave room for the light edges, but reaches the
    // right and bottom, where the grey lines are then drawn over it. Grey comes last, so the
    // shared top right and bottom left corners end up grey.
    P->fillRect(r.adjusted(1, 1, 0, 0),
                Index.column() == 0 ? Option.palette.button().color() : ToQColor(*FColor));
    P->setPen(Option.palette.base().color());
    P->drawLine(r.topLeft(), r.topRight());
    P->drawLine(r.topLeft(), r.bottomLeft());
    P->setPen(ToQColor(8421504));
    P->drawLine(r.topRight(), r.bottomRight());
    P->drawLine(r.bottomLeft(), r.bottomRight());
    const int h = P->fontMetrics().boundingRect(Ko("골")).height();
    // With a cell 30 high and text 16 high the text starts 7 pixels down. A cell 10 high would
    // give -3, and the maximum keeps the text at the cell's top so its beginning stays visible.
    const int top = std::max(r.top(), r.top() + (r.height() - h) / 2);
    P->setPen(Option.palette.text().color());
    P->drawText(QRect(r.left() + 2, top, r.width() - 3, h), Qt::AlignLeft | Qt::AlignTop,
                Index.data().toString());
    P->restore();
  }

private:
  const TColor* FColor;
};
} // namespace

// FParam.StaticGrid is still null here, so nothing in the constructor may touch the table; the
// handlers look it up when they run.
TfrmDrawGridStaticGridSetup::TfrmDrawGridStaticGridSetup(QWidget* Parent) : TFormDlgEsc(Parent) {
  setObjectName(QStringLiteral("frmDrawGridStaticGridSetup"));
  setWindowTitle(Ko("고정표 설정"));
  setFixedSize(560, 470);

  auto* pnlTop = new QFrame(this);
  pnlTop->setGeometry(0, 0, 560, 56);
  pnlTop->setAutoFillBackground(true);
  QPalette pal = pnlTop->palette();
  pal.setColor(QPalette::Window, Qt::white);
  pnlTop->setPalette(pal);
  labTitle = Named(new QLabel(pnlTop), "labTitle");
  labTitle->setGeometry(12, 6, 200, 22);
  QFont bold = labTitle->font();
  bold.setBold(true);
  labTitle->setFont(bold);
  labExplain = Named(new QLabel(pnlTop), "labExplain");
  labExplain->setGeometry(28, 28, 520, 22);

  pcWizard = Named(new QTabWidget(this), "pcWizard");
  pcWizard->setGeometry(8, 62, 544, 350);
  pcWizard->tabBar()->hide();

  // ---- page 1: titles and content
  auto* ts1 = new QWidget;
  pcWizard->addTab(ts1, QString());
  lbTitleList = Named(new QListWidget(ts1), "lbTitleList");
  lbTitleList->setGeometry(6, 6, 196, 216);
  lbTitleList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto button = [&](QWidget* P, const char* Name, const char* Text, int X, int Y, int W) {
    auto* b = Named(new QPushButton(Ko(Text), P), Name);
    b->setGeometry(X, Y, W, 28);
    return b;
  };
  btnUpMove = button(ts1, NameOf(TTableControl::btnUpMove), "위로(&U)   ", 6, 228, 95);
  btnDownMove = button(ts1, NameOf(TTableControl::btnDownMove), "아래로(&D)", 107, 228, 95);
  btnAddTitle = button(ts1, NameOf(TTableControl::btnAddTitle), "추가(&A)", 6, 262, 95);
  btnDeleteTitle = button(ts1, NameOf(TTableControl::btnDeleteTitle), "삭제(&E)", 107, 262, 95);
  btnRenameTitle = button(ts1, NameOf(TTableControl::btnRenameTitle), "바꾸기(&R)", 6, 296, 196);

  pcTitle = Named(new QTabWidget(ts1), "pcTitle");
  pcTitle->setGeometry(208, 6, 328, 318);
  auto* tsTitle = new QWidget;
  pcTitle->addTab(tsTitle, Ko("열제목"));
  labTitleValue = Caption(tsTitle, "열제목：", 8, 10, 90);
  edtTitleValue = Named(new QLineEdit(tsTitle), "edtTitleValue");
  edtTitleValue->setGeometry(100, 10, 180, 24);
  btnTitleValue = Named(new QToolButton(tsTitle), NameOf(TTableControl::btnTitleValue));
  btnTitleValue->setText(QStringLiteral("..."));
  btnTitleValue->setGeometry(284, 10, 28, 24);
  // The item order is the stored value: the handlers cast the index straight to TPqAlignment or
  // TTextLayout, and ShowTitle uses the value as an index. Reordering the items would change the
  // meaning of stored tables. Both arrays need the same length, since the conditional in the loop
  // has to yield one array type.
  auto alignList = [](QWidget* P, const char* Name, int X, int Y, bool Vertical) {
    auto* c = Named(new QComboBox(P), Name);
    c->setGeometry(X, Y, 140, 24);
    static const char* const vert[] = {"위쪽", "가운데", "아래쪽"};
    static const char* const horz[] = {"왼쪽", "오른쪽", "가운데"};
    for (const char* s : Vertical ? vert : horz)
      c->addItem(Ko(s));
    return c;
  };
  Caption(tsTitle, "가로정렬：", 8, 44, 90);
  cboTitleHAlign = alignList(tsTitle, "cboTitleHAlign", 100, 44, false);
  Caption(tsTitle, "세로정렬：", 8, 78, 90);
  cboTitleVAlign = alignList(tsTitle, "cboTitleVAlign", 100, 78, true);
  Caption(tsTitle, "유형：", 8, 112, 90);
  cboCellType = Named(new QComboBox(tsTitle), "cboCellType");
  cboCellType->setGeometry(100, 112, 140, 24);
  // As with the alignments, the position is the TPqFieldType value, so a further type goes at the
  // end and the upper limit of 3 in ShowTitle has to grow with it.
  for (const char* s : {"문자", "문자열", "일자", "수치"})
    cboCellType->addItem(Ko(s));
  Caption(tsTitle, "글자속성：", 8, 146, 90);
  btnTitleFontSet = button(tsTitle, NameOf(TTableControl::btnTitleFontSet), "속성(&F)...", 100, 144, 100);
  auto* gbTitleSample = new QGroupBox(Ko("보기"), tsTitle);
  gbTitleSample->setGeometry(8, 180, 306, 100);
  labTitleSample = Named(new QLabel(Ko("가나다 AaBbYyZz"), gbTitleSample), "labTitleSample");
  labTitleSample->setGeometry(8, 20, 290, 72);

  auto* tsData = new QWidget;
  pcTitle->addTab(tsData, Ko("내용"));
  Caption(tsData, "내용：", 8, 10, 90);
  edtDataFmt = Named(new QLineEdit(tsData), "edtDataFmt");
  edtDataFmt->setGeometry(100, 10, 212, 24);
  Caption(tsData, "가로정렬：", 8, 44, 90);
  cboDataHAlign = alignList(tsData, "cboDataHAlign", 100, 44, false);
  Caption(tsData, "세로정렬：", 8, 78, 90);
  cboDataVAlign = alignList(tsData, "cboDataVAlign", 100, 78, true);
  chkDataWordWrap = Named(new QCheckBox(Ko("자동절단："), tsData), "chkDataWordWrap");
  chkDataWordWrap->setGeometry(8, 112, 140, 24);
  chkDataWordWrap->setLayoutDirection(Qt::RightToLeft);
  chkDataShowZeroValue = Named(new QCheckBox(Ko("제로보기："), tsData), "chkDataShowZeroValue");
  chkDataShowZeroValue->setGeometry(160, 112, 140, 24);
  chkDataShowZeroValue->setLayoutDirection(Qt::RightToLeft);
  Caption(tsData, "글자속성：", 8, 146, 90);
  btnDataFontSet = button(tsData, NameOf(TTableControl::btnDataFontSet), "속성(&F)...", 100, 144, 100);
  auto* gbDataSample = new QGroupBox(Ko("보기"), tsData);
  gbDataSample->setGeometry(8, 180, 306, 100);
  labDataSample = Named(new QLabel(Ko("가나다 12,345"), gbDataSample), "labDataSample");
  labDataSample->setGeometry(8, 20, 290, 72);
  for (QLabel* l : {labTitleSample, labDataSample})
    l->installEventFilter(this);

  // ---- page 2: sizes and colours
  auto* ts2 = new QWidget;
  pcWizard->addTab(ts2, QString());
  Caption(ts2, "셀 너비 정하기：", 8, 8, 130);
  // Radio buttons with the same parent exclude one another. This container for the width choices,
  // and another for the height choices, keep the two groups independent.
  auto* gbWidth = new QWidget(ts2);
  gbWidth->setGeometry(140, 8, 390, 24);
  rbWidthScale = Named(new QRadioButton(Ko("같은너비"), gbWidth), "rbWidthScale");
  rbWidthScale->setGeometry(0, 0, 120, 24);
  rbWidthAbs = Named(new QRadioButton(Ko("보기값으로"), gbWidth), "rbWidthAbs");
  rbWidthAbs->setGeometry(126, 0, 140, 24);
  Caption(ts2, "셀 높이 정하기：", 8, 38, 130);
  auto* gbHeight = new QWidget(ts2);
  gbHeight->setGeometry(140, 38, 390, 24);
  rbHeightAuto = Named(new QRadioButton(Ko("자동맞춤"), gbHeight), "rbHeightAuto");
  rbHeightAuto->setGeometry(0, 0, 120, 24);
  rbHeightFix = Named(new QRadioButton(Ko("높이고정"), gbHeight), "rbHeightFix");
  rbHeightFix->setGeometry(126, 0, 120, 24);
  rbHeightDynamic = Named(new QRadioButton(Ko("유동"), gbHeight), "rbHeightDynamic");
  rbHeightDynamic->setGeometry(252, 0, 120, 24);
  chkShowLine = Named(new QCheckBox(Ko("테두리 보이기："), ts2), "chkShowLine");
  chkShowLine->setGeometry(8, 70, 160, 24);
  chkShowLine->setLayoutDirection(Qt::RightToLeft);
  chkShowTitle = Named(new QCheckBox(Ko("타이틀 보이기："), ts2), "chkShowTitle");
  chkShowTitle->setGeometry(8, 100, 160, 24);
  chkShowTitle->setLayoutDirection(Qt::RightToLeft);
  Caption(ts2, "배경색：", 190, 70, 90);
  pnlTitleColor = Named(new QPushButton(ts2), "pnlTitleColor");
  pnlTitleColor->setGeometry(282, 70, 60, 24);
  Caption(ts2, "셀 높이:", 360, 70, 70);
  speTitleHeight = Named(new QSpinBox(ts2), "speTitleHeight");
  speTitleHeight->setGeometry(432, 70, 80, 24);
  // Setting the range raises the value from 0 to 1, which emits valueChanged. The signal is
  // connected further down, after this, because its handler would use the table pointer that is
  // still null.
  speTitleHeight->setRange(1, 100);
  Caption(ts2, "테두리색상：", 190, 100, 90);
  pnlLineColor = Named(new QPushButton(ts2), "pnlLineColor");
  pnlLineColor->setGeometry(282, 100, 60, 24);
  auto* gbView = new QGroupBox(Ko("보기"), ts2);
  gbView->setGeometry(8, 134, 526, 190);
  grdSizeSet = Named(new QTableWidget(gbView), "grdSizeSet");
  grdSizeSet->setGeometry(8, 22, 510, 160);
  grdSizeSet->setRowCount(2);
  grdSizeSet->setColumnCount(1);
  grdSizeSet->horizontalHeader()->hide();
  grdSizeSet->verticalHeader()->hide();
  grdSizeSet->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grdSizeSet->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  grdSizeSet->horizontalHeader()->setMinimumSectionSize(1);
  grdSizeSet->verticalHeader()->setMinimumSectionSize(1);
  grdSizeSet->setShowGrid(false);
  grdSizeSet->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdSizeSet->setItemDelegate(new TSizeGridDelegate(grdSizeSet, &FTitleColor));
  // The grid's edges are dragged like the original's grid lines: the headers stay hidden, so the
  // resizing works through the cells' borders.
  grdSizeSet->viewport()->installEventFilter(this);
  // Without tracking, move events arrive only while a button is held, and the cursor could not
  // change when hovering over a border.
  grdSizeSet->viewport()->setMouseTracking(true);

  bwWizard = Named(new TPqButtonWizard(this), "bwWizard");
  bwWizard->setGeometry(0, 414, 560, 56);
  bwWizard->SetPageControl(pcWizard);
  bwWizard->SetBackText(Ko("< 이전(&B)"));
  bwWizard->SetNextText(Ko("다음(&N) >"));
  bwWizard->SetCancelText(Ko("취소(&C)"));
  bwWizard->SetFinishText(Ko("완료(&F)"));
  bwWizard->SetShowHelpButton(false);
  bwWizard->OnNextClick = [this](TObject*, int, int&, bool& Allow) { Allow = NextPage(); };
  bwWizard->OnBackClick = [this](TObject*, int, int&, bool&) { BackPage(); };
  // ShowDrawGridStaticGridSetup calls WriteBack on mrOk alone; after reject, sizes still held in
  // the size grid are dropped.
  bwWizard->OnFinishClick = [this](TObject*) { done(mrOk); };
  bwWizard->OnCancelClick = [this](TObject*) { reject(); };
  bwWizard->OnPageChange = [this](TObject*) { UpdateStep(); };

  connect(lbTitleList, &QListWidget::itemSelectionChanged, this, [this] { ShowTitle(); });
  connect(btnAddTitle, &QPushButton::clicked, this, [this] { ActAddTitleExecute(); });
  connect(btnRenameTitle, &QPushButton::clicked, this, [this] { ActRenameTitleExecute(); });
  connect(btnDeleteTitle, &QPushButton::clicked, this, [this] { ActDeleteTitleExecute(); });
  connect(btnUpMove, &QPushButton::clicked, this, [this] { ActUpMoveExecute(); });
  connect(btnDownMove, &QPushButton::clicked, this, [this] { ActDownMoveExecute(); });
  connect(lbTitleList, &QListWidget::itemDoubleClicked, this, [this] { ActRenameTitleExecute(); });
  // textEdited reports typing but not setText, so ShowTitle can fill the field without triggering
  // a write. The list item changes together with the title, because AskTitle checks for duplicates
  // against the list's texts.
  connect(edtTitleValue, &QLineEdit::textEdited, this, [this](const QString& Text) {
    if (FLoading || SelectedIndexes().size() > 1) return;
    if (TPqReportStaticGridTitle* t = CurrentTitle()) {
      t->Text = Text;
      lbTitleList->currentItem()->setText(Text);
    }
  });
  connect(btnTitleValue, &QToolButton::clicked, this, [this] {
    if (SelectedIndexes().size() > 1) return;
    TPqPubMemoEditParam p;
    p.Caption = Ko("열제목");
    p.EditValue = edtTitleValue->text();
    if (!ShowPqPubMemoEdit(p)) return;
    edtTitleValue->setText(p.EditValue);
    if (TPqReportStaticGridTitle* t = CurrentTitle()) {
      t->Text = p.EditValue;
      lbTitleList->currentItem()->setText(p.EditValue);
    }
  });
  // activated comes from the user's choice and not from setCurrentIndex. Set is captured by value,
  // since the std::function passed in is a temporary that is gone when the signal arrives.
  // ShowTitle then updates the sample with the new alignment.
  auto onIndex = [this](QComboBox* Box, const std::function<void(TPqReportStaticGridTitle&, int)>& Set) {
    connect(Box, &QComboBox::activated, this, [this, Set](int I) {
      if (FLoading) return;
      ForSelected([&](TPqReportStaticGridTitle& T) { Set(T, I); });
      ShowTitle();
    });
  };
  onIndex(cboTitleHAlign, [](TPqReportStaticGridTitle& T, int I) { T.HorzPos = TPqAlignment(I); });
  onIndex(cboTitleVAlign, [](TPqReportStaticGridTitle& T, int I) { T.VertPos = TTextLayout(I); });
  onIndex(cboCellType, [](TPqReportStaticGridTitle& T, int I) { T.FieldType = TPqFieldType(I); });
  onIndex(cboDataHAlign, [](TPqReportStaticGridTitle& T, int I) { T.ValueInfo.HorzPos = TPqAlignment(I); });
  onIndex(cboDataVAlign, [](TPqReportStaticGridTitle& T, int I) { T.ValueInfo.VertPos = TTextLayout(I); });
  connect(edtDataFmt, &QLineEdit::textEdited, this, [this](const QString& Text) {
    ForSelected([&](TPqReportStaticGridTitle& T) { T.ValueInfo.FormatStr = Text; });
  });
  // clicked, unlike toggled, is not emitted by setChecked, so loading a title leaves the table
  // untouched.
  connect(chkDataWordWrap, &QCheckBox::clicked, this,
          [this](bool On) { ForSelected([&](TPqReportStaticGridTitle& T) { T.ValueInfo.WordWrap = On; }); });
  connect(chkDataShowZeroValue, &QCheckBox::clicked, this, [this](bool On) {
    ForSelected([&](TPqReportStaticGridTitle& T) { T.ValueInfo.ShowZeroValue = On; });
  });
  connect(btnTitleFontSet, &QPushButton::clicked, this, [this] { ChooseFont(true); });
  connect(btnDataFontSet, &QPushButton::clicked, this, [this] { ChooseFont(false); });

  // Fetches the pointer at the moment of the click. Capturing the pointer itself would store the
  // null it holds during construction.
  auto grid = [this] { return FParam.StaticGrid; };
  connect(rbWidthScale, &QRadioButton::clicked, this, [grid] { grid()->SetColWidthSet(pcwsScale); });
  connect(rbWidthAbs, &QRadioButton::clicked, this, [grid] { grid()->SetColWidthSet(pcwsAbs); });
  connect(rbHeightAuto, &QRadioButton::clicked, this, [grid] { grid()->SetDataFillMode(pdfmAutoHeight); });
  connect(rbHeightFix, &QRadioButton::clicked, this, [grid] { grid()->SetDataFillMode(pdfmFixHeight); });
  connect(rbHeightDynamic, &QRadioButton::clicked, this, [grid] { grid()->SetDataFillMode(pcwsDynamic); });
  connect(chkShowLine, &QCheckBox::clicked, this, [grid](bool On) { grid()->SetShowLine(On); });
  connect(chkShowTitle, &QCheckBox::clicked, this, [grid](bool On) { grid()->SetShowTitle(On); });
  connect(pnlTitleColor, &QPushButton::clicked, this, [this] { ChooseColor(pnlTitleColor, true); });
  connect(pnlLineColor, &QPushButton::clicked, this, [this] { ChooseColor(pnlLineColor, false); });
  // valueChanged also follows setValue, so the FLoading test is needed here: FillPage2 may set a
  // clamped value that must not reach the table while the page is being filled.
  connect(speTitleHeight, &QSpinBox::valueChanged, this, [this](int V) {
    if (FLoading) return;
    grdSizeSet->setRowHeight(0, V);
    FParam.StaticGrid->SetTitleHeight(V);
  });
}

// Returns the rows from top to bottom. Moving and deleting rely on this order, and the moves test
// its front or back element against the list's ends.
std::vector<int> TfrmDrawGridStaticGridSetup::SelectedIndexes() const {
  std::vector<int> out;
  for (int i = 0; i < lbTitleList->count(); ++i)
    if (lbTitleList->item(i)->isSelected()) out.push_back(i);
  return out;
}

// With several rows selected, the current row's title supplies the values shown. Null comes back
// when no table is set, no row is current, or the row has no title in the table.
TPqReportStaticGridTitle* TfrmDrawGridStaticGridSetup::CurrentTitle() const {
  const int i = lbTitleList->currentRow();
  if (!FParam.StaticGrid || i < 0 || i >= FParam.StaticGrid->TitleCount()) return nullptr;
  return FParam.StaticGrid->GetTitle(i);
}

// Applies one change to the titles of the selected rows. It does nothing while controls are being
// loaded, so values put there by ShowTitle are not copied over the rest of a selection.
void TfrmDrawGridStaticGridSetup::ForSelected(const std::function<void(TPqReportStaticGridTitle&)>& Change) {
  if (FLoading || !FParam.StaticGrid) return;
  for (int i : SelectedIndexes())
    if (i < FParam.StaticGrid->TitleCount()) Change(*FParam.StaticGrid->GetTitle(i));
}

void TfrmDrawGridStaticGridSetup::LoadData() {
  FLoading = true;
  lbTitleList->clear();
  TPqReportStaticGrid& g = *FParam.StaticGrid;
  for (int i = 0; i < g.TitleCount(); ++i)
    lbTitleList->addItem(g.GetTitle(i)->Text);
  grdSizeSet->setItem(0, 0, new QTableWidgetItem(Ko("열제목")));
  grdSizeSet->setItem(1, 0, new QTableWidgetItem(Ko("내용")));
  pcWizard->setCurrentIndex(0);
  pcTitle->setCurrentIndex(0);
  FTitleColor = g.TitleBackColor;
  FLineColor = g.LineColor;
  FLoading = false;
  // FLoading is released first, then selecting row 0 runs ShowTitle through the selection signal.
  // The explicit call after it also serves the empty list, where the title field has to be
  // disabled.
  if (lbTitleList->count() > 0) lbTitleList->setCurrentRow(0);
  ShowTitle();
  lbTitleList->setFocus();
  bwWizard->UpdateButtons();
  UpdateStep();
}

void TfrmDrawGridStaticGridSetup::UpdateStep() {
  // The step mark: the symbol-font glyph of the Windows face has no counterpart in the faces
  // installed here, where it would show as an empty box.
  const bool first = pcWizard->currentIndex() == 0;
  labTitle->setText(first ? Ko("1단계") : Ko("2단계"));
  labExplain->setText(Ko("▶ ") +
                      (first ? Ko("열제목과 내용 설정") : Ko("셀 설정 : 셀의 크기와 색상 정하기")));
}

// Shows the current title, provided something is selected; otherwise the controls keep their
// former values and just the enabled states are set. FLoading ends up false after a title is
// shown, whatever it was before, so code that sets the flag itself must not call this halfway.
void TfrmDrawGridStaticGridSetup::ShowTitle() {
  const std::vector<int> sel = SelectedIndexes();
  TPqReportStaticGridTitle* t = sel.empty() ? nullptr : CurrentTitle();
  if (t) {
    FLoading = true;
    edtTitleValue->setText(t->Text);
    // A stored value out of range is clamped for display: 5 would show as item 2. The table keeps
    // its value until the user picks an item.
    cboTitleHAlign->setCurrentIndex(std::clamp<int>(t->HorzPos, 0, 2));
    cboTitleVAlign->setCurrentIndex(std::clamp<int>(t->VertPos, 0, 2));
    cboCellType->setCurrentIndex(std::clamp<int>(t->FieldType, 0, 3));
    labTitleSample->setFont(ToQFont(t->Font));
    labTitleSample->setAlignment(
        SampleAlignment(cboTitleHAlign->currentIndex(), cboTitleVAlign->currentIndex()));
    const TPqReportStaticGridValueInfo& v = t->ValueInfo;
    edtDataFmt->setText(v.FormatStr);
    cboDataHAlign->setCurrentIndex(std::clamp<int>(v.HorzPos, 0, 2));
    cboDataVAlign->setCurrentIndex(std::clamp<int>(v.VertPos, 0, 2));
    chkDataWordWrap->setChecked(v.WordWrap);
    chkDataShowZeroValue->setChecked(v.ShowZeroValue);
    labDataSample->setFont(ToQFont(v.Font));
    labDataSample->setAlignment(
        SampleAlignment(cboDataHAlign->currentIndex(), cboDataVAlign->currentIndex()));
    FLoading = false;
  }
  const bool one = sel.size() == 1;
  edtTitleValue->setEnabled(one);
  labTitleValue->setEnabled(one);
}

// Asks until the name is unique or the user cancels. AValue is both the proposal and the answer,
// so a refused name is passed to the next prompt. AExcept is the row left out of the comparison: a
// rename passes its own row so that the old name remains allowed, while adding passes -1 to
// compare with the whole list. On false, AValue may have changed and is not to be used.
bool TfrmDrawGridStaticGridSetup::AskTitle(const QString& ACaption, const QString& APrompt, QString& AValue,
                                           int AExcept) {
  for (;;) {
    if (!PubInputQuery(ACaption, APrompt, AValue, ppitString, 0, false)) return false;
    AValue = AValue.trimmed();
    TStringList others;
    for (int i = 0; i < lbTitleList->count(); ++i)
      if (i != AExcept) others.Add(lbTitleList->item(i)->text());
    if (PqSys.Str().FindListValue(AValue, others) < 0) return true;
    PqSys.Dlg().MsgInfo(this, AValue + Ko("은 이미 있는 열제목입니다."));
  }
}

void TfrmDrawGridStaticGridSetup::ActAddTitleExecute() {
  TStringList titles;
  for (int i = 0; i < lbTitleList->count(); ++i)
    titles.Add(lbTitleList->item(i)->text());
  // Takes the first free number: with 열제목1 and 열제목3 in the list, n stops at 2.
  int n = 1;
  while (titles.IndexOf(Ko("열제목") + QString::number(n)) >= 0)
    ++n;
  QString value = Ko("열제목") + QString::number(n);
  if (!AskTitle(Ko("열제목 추가"), Ko("새 열제목"), value, -1)) return;
  // The title is added to the table before its row appears, because selecting the new row runs
  // ShowTitle, which looks up the title at that index.
  TPqReportStaticGridTitle* t = FParam.StaticGrid->AddTitle();
  t->Text = value;
  lbTitleList->addItem(value);
  lbTitleList->clearSelection();
  lbTitleList->setCurrentRow(lbTitleList->count() - 1);
  ShowTitle();
}

void TfrmDrawGridStaticGridSetup::ActRenameTitleExecute() {
  const int i = lbTitleList->currentRow();
  if (i < 0 || i >= FParam.StaticGrid->TitleCount()) return;
  QString value = lbTitleList->item(i)->text();
  if (!AskTitle(Ko("열제목 바꾸기"), Ko("다른 열제목"), value, i)) return;
  lbTitleList->item(i)->setText(value);
  FParam.StaticGrid->GetTitle(i)->Text = value;
  edtTitleValue->setText(value);
}

void TfrmDrawGridStaticGridSetup::ActDeleteTitleExecute() {
  const std::vector<int> sel = SelectedIndexes();
  if (sel.empty()) return;
  if (PqSys.Dlg().MsgYesNo(this, Ko("이 열제목을 지울까요?")) != IDYES) return;
  // Runs from the last row to the first so the remaining indexes stay right. With rows 1 and 3
  // selected, deleting 1 first would move row 3 to 2, and the next step would hit the old row 4.
  // takeItem hands the item over, so it has to be deleted here.
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
    FParam.StaticGrid->DeleteTitle(*it);
    delete lbTitleList->takeItem(*it);
  }
  ShowTitle();
}

// Shifts the selected rows up by one, or not at all if the first row is among them. Going from top
// to bottom, B and C in A B C D become B A C D and then B C A D; the other direction would move C
// twice and leave B behind.
void TfrmDrawGridStaticGridSetup::ActUpMoveExecute() {
  const std::vector<int> sel = SelectedIndexes();
  if (sel.empty() || sel.front() == 0) return;
  const int current = lbTitleList->currentRow();
  for (int i : sel) {
    QListWidgetItem* item = lbTitleList->takeItem(i);
    lbTitleList->insertItem(i - 1, item);
    item->setSelected(true);
    FParam.StaticGrid->MoveTitle(i, i - 1);
  }
  // NoUpdate moves the current row without touching the selection, which setCurrentRow alone would
  // reduce to one row.
  lbTitleList->setCurrentRow(current - 1, QItemSelectionModel::NoUpdate);
}

// Mirror of the upward move: starting at the bottom, B and C in A B C D give A B D C and then A D
// B C. Starting at the top would carry B down twice.
void TfrmDrawGridStaticGridSetup::ActDownMoveExecute() {
  const std::vector<int> sel = SelectedIndexes();
  if (sel.empty() || sel.back() == lbTitleList->count() - 1) return;
  const int current = lbTitleList->currentRow();
  for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
    QListWidgetItem* item = lbTitleList->takeItem(*it);
    lbTitleList->insertItem(*it + 1, item);
    item->setSelected(true);
    FParam.StaticGrid->MoveTitle(*it, *it + 1);
  }
  lbTitleList->setCurrentRow(current + 1, QItemSelectionModel::NoUpdate);
}

void TfrmDrawGridStaticGridSetup::ChooseFont(bool ATitle) {
  QLabel* sample = ATitle ? labTitleSample : labDataSample;
  QFontDialog dialog(sample->font(), this);
  dialog.setObjectName(QStringLiteral("FontDialog"));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (ShowModal(dialog) != mrOk) return;
  const QFont f = dialog.selectedFont();
  sample->setFont(f);
  ForSelected([&](TPqReportStaticGridTitle& T) { AssignQFont(ATitle ? T.Font : T.ValueInfo.Font, f); });
}

void TfrmDrawGridStaticGridSetup::ChooseColor(QPushButton* APanel, bool ATitle) {
  TColor& field = ATitle ? FTitleColor : FLineColor;
  QColorDialog dialog(this);
  dialog.setObjectName(QStringLiteral("ColorDialog"));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  dialog.setCurrentColor(ToQColor(field));
  if (ShowModal(dialog) != mrOk) return;
  const TColor c = FromQColor(dialog.currentColor());
  if (c == field) return;
  // The delegate reads FTitleColor through its pointer, so the member has to be set before the
  // repaint requested at the end.
  field = c;
  ShowColor(APanel, c);
  if (ATitle)
    FParam.StaticGrid->SetTitleBackColor(c);
  else
    FParam.StaticGrid->SetLineColor(c);
  grdSizeSet->viewport()->update();
}

// Rebuilds the size grid from the table on each step forward, because titles may have been added,
// moved or renamed on page 1. Column 0 holds the row captions, so title i sits in column i + 1.
// FLoading stops the spin box from writing its value to the table meanwhile.
void TfrmDrawGridStaticGridSetup::FillPage2() {
  FLoading = true;
  TPqReportStaticGrid& g = *FParam.StaticGrid;
  const int n = g.TitleCount();
  grdSizeSet->setColumnCount(n + 1);
  grdSizeSet->setItem(0, 0, new QTableWidgetItem(Ko("열제목")));
  grdSizeSet->setItem(1, 0, new QTableWidgetItem(Ko("내용")));
  for (int i = 0; i < n; ++i) {
    TPqReportStaticGridTitle* t = g.GetTitle(i);
    grdSizeSet->setItem(0, i + 1, new QTableWidgetItem(t->Text));
    grdSizeSet->setItem(1, i + 1, new QTableWidgetItem(t->ValueInfo.FormatStr));
    grdSizeSet->setColumnWidth(i + 1, std::max(1, t->Width));
  }
  grdSizeSet->setRowHeight(0, std::max(1, g.TitleHeight));
  grdSizeSet->setRowHeight(1, std::max(1, g.DataHeight));
  (g.ColWidthSet == pcwsAbs ? rbWidthAbs : rbWidthScale)->setChecked(true);
  (g.DataFillMode == pdfmFixHeight ? rbHeightFix
   : g.DataFillMode == pcwsDynamic ? rbHeightDynamic
                                   : rbHeightAuto)
      ->setChecked(true);
  chkShowLine->setChecked(g.ShowLine);
  chkShowTitle->setChecked(g.ShowTitle);
  FTitleColor = g.TitleBackColor;
  FLineColor = g.LineColor;
  ShowColor(pnlTitleColor, FTitleColor);
  ShowColor(pnlLineColor, FLineColor);
  // A title height of 150 gives a row 150 high but a spin box value of 100, and since WriteBack
  // takes the spin box, finishing stores 100.
  speTitleHeight->setValue(std::clamp(g.TitleHeight, 1, 100));
  FLoading = false;
}

bool TfrmDrawGridStaticGridSetup::NextPage() {
  if (FParam.StaticGrid->TitleCount() == 0) {
    PqSys.Dlg().MsgInfo(this, Ko("열제목이 하나도 입력되지 않았습니다."));
    return false;
  }
  FillPage2();
  return true;
}

// Reads column i + 1 into title i. FillPage2 must have run, otherwise the rows still have Qt's
// default heights and these would replace the stored ones. The column test leaves titles without a
// grid column unchanged.
void TfrmDrawGridStaticGridSetup::StoreSizes() {
  TPqReportStaticGrid& g = *FParam.StaticGrid;
  for (int i = 0; i < g.TitleCount() && i + 1 < grdSizeSet->columnCount(); ++i)
    g.GetTitle(i)->Width = grdSizeSet->columnWidth(i + 1);
  g.SetTitleHeight(grdSizeSet->rowHeight(0));
  g.SetDataHeight(grdSizeSet->rowHeight(1));
}

// The next step forward refills the grid from the table, so sizes dragged on page 2 would be lost
// if they were not stored here.
void TfrmDrawGridStaticGridSetup::BackPage() {
  StoreSizes();
}

void TfrmDrawGridStaticGridSetup::WriteBack() {
  // StoreSizes goes first because it also sets the title height, from row 0, which the spin box
  // value then replaces.
  StoreSizes();
  FParam.StaticGrid->SetTitleBackColor(FTitleColor);
  // The spin box wins over a title row height changed by mouse.
  FParam.StaticGrid->SetTitleHeight(speTitleHeight->value());
}

// Turns double clicks on the samples into font dialogs and drags on the size grid into resizing.
// True means the event is consumed.
bool TfrmDrawGridStaticGridSetup::eventFilter(QObject* Watched, QEvent* Event) {
  if ((Watched == labTitleSample || Watched == labDataSample) &&
      Event->type() == QEvent::MouseButtonDblClick) {
    ChooseFont(Watched == labTitleSample);
    return true;
  }
  if (Watched == grdSizeSet->viewport()) {
    // Column and row borders dragged within 3 pixels of the line.
    static constexpr int Near = 3;
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return TFormDlgEsc::eventFilter(Watched, Event);
    auto* me = static_cast<QMouseEvent*>(Event);
    // Finds the section whose right or bottom border is near the point, or -1. With column 0 at
    // position 0 and 100 wide, x = 102 returns 0 with Vertical true. Columns are tried before
    // rows, so at a crossing the column wins.
    auto borderAt = [this](const QPoint& P, bool& Vertical) {
      for (int c = 0; c < grdSizeSet->columnCount(); ++c) {
        const int x = grdSizeSet->columnViewportPosition(c) + grdSizeSet->columnWidth(c);
        if (std::abs(P.x() - x) <= Near) {
          Vertical = true;
          return c;
        }
      }
      for (int r = 0; r < grdSizeSet->rowCount(); ++r) {
        const int y = grdSizeSet->rowViewportPosition(r) + grdSizeSet->rowHeight(r);
        if (std::abs(P.y() - y) <= Near) {
          Vertical = false;
          return r;
        }
      }
      return -1;
    };
    switch (Event->type()) {
    case QEvent::MouseButtonPress: {
      bool vertical = false;
      const int at = borderAt(me->position().toPoint(), vertical);
      if (me->button() == Qt::LeftButton && at >= 0) {
        setProperty("DragSection", at);
        setProperty("DragVertical", vertical);
        return true;
      }
      break;
    }
    case QEvent::MouseMove: {
      const int at = property("DragSection").isValid() ? property("DragSection").toInt() : -1;
      const QPoint p = me->position().toPoint();
      if (at >= 0 && (me->buttons() & Qt::LeftButton)) {
        // The new size is the distance from the section's start to the mouse: a column starting at
        // 120 with the mouse at 200 becomes 80 wide. Dragging back past the start stops at 1.
        if (property("DragVertical").toBool())
          grdSizeSet->setColumnWidth(at, std::max(1, p.x() - grdSizeSet->columnViewportPosition(at)));
        else
          grdSizeSet->setRowHeight(at, std::max(1, p.y() - grdSizeSet->rowViewportPosition(at)));
        return true;
      }
      bool vertical = false;
      const int hover = borderAt(p, vertical);
      grdSizeSet->viewport()->setCursor(hover < 0  ? Qt::ArrowCursor
                                        : vertical ? Qt::SplitHCursor
                                                   : Qt::SplitVCursor);
      break;
    }
    case QEvent::MouseButtonRelease:
      if (property("DragSection").isValid()) {
        // An invalid QVariant removes the dynamic property, which ends the drag; a value of 0
        // could not do so, as it is a real section.
        setProperty("DragSection", QVariant());
        return true;
      }
      break;
    default:
      break;
    }
  }
  return TFormDlgEsc::eventFilter(Watched, Event);
}

// The form keeps a pointer to AStaticGrid, which therefore has to live until the call returns.
// WriteBack runs while the form still exists, since it reads the sizes from the form's controls.
bool ShowDrawGridStaticGridSetup(TPqReportStaticGrid& AStaticGrid) {
  TfrmDrawGridStaticGridSetup form;
  TDrawGridStaticGridSetupParam p;
  p.StaticGrid = &AStaticGrid;
  form.SetParam(p);
  form.LoadData();
  if (ShowModal(form) != mrOk) return false;
  form.WriteBack();
  return true;
}
