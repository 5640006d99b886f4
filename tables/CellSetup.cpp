/*
 * Runs the modal dialog that edits the properties of a table's selected cells: content, limits,
 * alignment, borders and background. The constructor builds the tabs and wires the change
 * handlers, LoadControls fills them from the first selected cell, and OK writes back through
 * ApplyChanges and ApplyBorders inside one recorded update. Every control carries a mark, and only
 * marked settings are written, so a selection with mixed values keeps whatever the user left
 * alone. FLoading keeps the handlers from marking while controls are filled, which is why SetParam
 * and LoadControls must come before the dialog is shown. Borders follow their own path: the
 * preview panel holds the lines, and two dynamic properties record which of them the user touched.
 */
#include "tables/CellSetup.h"
#include "tables/DialogParts.h"
#include "tables/TableControls.h"

#include "base/FormScale.h"
#include "base/PqEditDate.h"
#include "base/PqGraphicFun_Lib.h"
#include "base/PqPanel.h"
#include "document/objects/NamedPictures.h"
#include "platform/Application.h"
#include "tables/DataTableWizard.h"
#include "tables/MemoEdit.h"

#include "base/FileFolders.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleValidator>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace {
using tables_dialog::Caption;
using tables_dialog::Ko;
using tables_dialog::Named;

// Day zero of the stored date numbers: 2 is 1900-01-01 and 36526 is 2000-01-01. ToQDate and
// FromQDate must share it, or dates would shift on each pass through the dialog.
const QDate DateBase(1899, 12, 30);
// The whole part counts days and the fraction is dropped, so 2.75 gives 1900-01-01 just as 2 does.
QDate ToQDate(double Value) {
  return DateBase.addDays(static_cast<qint64>(std::floor(Value)));
}
// Yields whole days only, so a date edited here is stored without a time of day.
double FromQDate(const QDate& Date) {
  return double(DateBase.daysTo(Date));
}

// The number the way the general float format writes it: no trailing zeros, no exponent for
// ordinary magnitudes.
QString GeneralFloat(double Value) {
  // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3. An exponent
  // appears from 1e15 up. The decimal point is a full stop whatever the locale, which matches the
  // validator and the parsing in ApplyChanges.
  return QString::number(Value, 'g', 15);
}

// Shows the frame panel's line state as a bit set in the order of the frame parts.
TPqGridFrames LinesOf(const TPqDrawFramePanel& P) {
  // Holding the lines as bits lets callers compare states cheaply: xor of two results gives the
  // lines that changed, and and-not gives the ones switched off.
  TPqGridFrames f = 0;
  if (P.GetLeftFrame()) f |= FrameBit(pgfLeft);
  if (P.GetTopFrame()) f |= FrameBit(pgfTop);
  if (P.GetRightFrame()) f |= FrameBit(pgfRight);
  if (P.GetBottomFrame()) f |= FrameBit(pgfBottom);
  if (P.GetHCenter()) f |= FrameBit(pgfHorz);
  if (P.GetVCenter()) f |= FrameBit(pgfVert);
  if (P.GetLeftDiagonal()) f |= FrameBit(pgfDiagonalLeft);
  if (P.GetRightDiagonal()) f |= FrameBit(pgfDiagonalRight);
  return f;
}

// Inverse of LinesOf: all eight lines are written, so a bit missing from F switches that line off
// rather than leaving it as it was.
void SetLines(TPqDrawFramePanel& P, TPqGridFrames F) {
  auto on = [F](TPqGridFrame G) { return bool(F & FrameBit(G)); };
  P.SetLeftFrame(on(pgfLeft));
  P.SetTopFrame(on(pgfTop));
  P.SetRightFrame(on(pgfRight));
  P.SetBottomFrame(on(pgfBottom));
  P.SetHCenter(on(pgfHorz));
  P.SetVCenter(on(pgfVert));
  P.SetLeftDiagonal(on(pgfDiagonalLeft));
  P.SetRightDiagonal(on(pgfDiagonalRight));
}

// Lines the user touched on the border page; the lines the preview shows as off because the
// selected cells disagree are left to the cells unless the user touched them.
const char* const TouchedProperty = "TouchedLines";
} // namespace

// ---------------------------------------------------------------- picture preview

TCellPicturePreview::TCellPicturePreview(QWidget* Parent) : QFrame(Parent) {
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
}

// Gives the target rectangle in the coordinates of a 181 x 109 area, which paintEvent centres
// inside the frame. Divisions are done in double and truncated, so a scaled side never exceeds its
// exact value.
TRect TCellPicturePreview::PictureRect() const {
  constexpr int W = 181, H = 109;
  int w = Picture.Width(), h = Picture.Height();
  if (w <= 0 || h <= 0) return TRect();
  if (ButtonMode) {
    // Fits the width first, then the height if it is still too large, growing small pictures as
    // well. 362 x 109 becomes 181 x 54 with its top at 27; 100 x 100 first becomes 181 x 181, then
    // 109 x 109. The new height needs the original w, so w is replaced after it.
    h = int(std::trunc(double(h) * W / w));
    w = W;
    if (h > H) {
      w = int(std::trunc(double(w) * H / h));
      h = H;
    }
  } else if (Align == piaClient) {
    return TRect(0, 0, W, H);
  } else if (Align == piaAuto) {
    if (w > W) {
      const int nh = int(std::trunc(double(h) * W / w));
      // The height that results from fitting the width decides which side limits. 400 x 100 gives
      // 45, so the picture becomes 181 x 45; 300 x 300 gives 181, too tall, so it is fitted by
      // height to 109 x 109.
      if (nh >= H + 1) {
        w = int(std::trunc(double(w) * H / h));
        h = H;
      } else {
        h = nh;
        w = W;
      }
    } else if (h < H) {
      // Small pictures grow until one side meets the area: 50 x 50 becomes 109 x 109, while 100 x
      // 20 would need a width of 545 and is fitted by width to 181 x 36 instead.
      const int nw = int(std::trunc(double(w) * H / h));
      if (nw >= W + 1) {
        h = int(std::trunc(double(h) * W / w));
        w = W;
      } else {
        w = nw;
        h = H;
      }
    }
  } else {
    // Natural size, centred, never starting left of or above the panel.
    const int l = std::max(0, (W - w) / 2), t = std::max(0, (H - h) / 2);
    return TRect(l, t, l + w, t + h);
  }
  const int l = (W - w) / 2, t = (H - h) / 2;
  return TRect(l, t, l + w, t + h);
}

void TCellPicturePreview::paintEvent(QPaintEvent* Event) {
  QFrame::paintEvent(Event);
  QPainter p(this);
  const QRect area = contentsRect();
  // A picture at natural size may be larger than the area, and the clip cuts off the excess. At
  // 300 x 50 the rectangle starts at 0 and runs past the right edge.
  p.setClipRect(area);
  // Zero sizes are caught here as well, because PictureRect answers them with an empty rectangle
  // and there would be nothing to stretch into.
  if (Picture.Empty() || Picture.Width() <= 0 || Picture.Height() <= 0) {
    p.drawText(area, Qt::AlignCenter, EmptyText);
    return;
  }
  // The panel area is 181 x 109 whatever the frame around it.
  p.translate(area.left() + (area.width() - 181) / 2, area.top() + (area.height() - 109) / 2);
  TCanvas canvas(&p);
  canvas.StretchDraw(PictureRect(), *Picture.Graphic());
}

void TCellPicturePreview::mouseDoubleClickEvent(QMouseEvent* Event) {
  QFrame::mouseDoubleClickEvent(Event);
  // The callback is optional: the dialog sets it for dpImagePic and leaves it unset for
  // dpButtonPic, where a double click then does nothing.
  if (OnDblClick) OnDblClick();
}

// ---------------------------------------------------------------- colour box

TCellColorBox::TCellColorBox(QWidget* Parent) : QPushButton(Parent) {
  // A click opens the colour dialog on the current colour. Cancel leaves the colour alone and
  // calls nobody; OK stores the choice before calling OnChange, so the callback can already read
  // it through GetColor.
  connect(this, &QPushButton::clicked, this, [this] {
    QColorDialog dialog(this);
    dialog.setObjectName(QStringLiteral("ColorDialog"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setCurrentColor(ToQColor(FColor));
    if (ShowModal(dialog) != mrOk) return;
    SetColor(FromQColor(dialog.currentColor()));
    if (OnChange) OnChange();
  });
}

// Does not call OnChange. LoadControls depends on that: the line colour callback does not test
// FLoading, so a notification from here would repaint the preview's sides while they are being
// loaded.
void TCellColorBox::SetColor(TColor Value) {
  FColor = Value;
  update();
}

void TCellColorBox::paintEvent(QPaintEvent* Event) {
  QPushButton::paintEvent(Event);
  QPainter p(this);
  p.setPen(Qt::black);
  p.setBrush(ToQColor(FColor));
  // The one-pixel pen adds a pixel on the right and bottom, so -6 there leaves the same five-pixel
  // margin as the 5 on the left and top.
  p.drawRect(rect().adjusted(5, 5, -6, -6));
}

// ---------------------------------------------------------------- the dialog

TfrmDrawGridCellSetup::TfrmDrawGridCellSetup(QWidget* Parent) : TFormDlgEsc(Parent) {
  // Widgets are created and filled with their fixed lists before the handlers are connected
  // further down, so adding the first item to a list does not run a handler on a half-built form.
  setObjectName(QStringLiteral("frmDrawGridCellSetup"));
  setWindowTitle(Ko("표 속성"));
  setFixedSize(470, 420);
  pcMain = Named(new QTabWidget(this), "pcMain");
  pcMain->setGeometry(8, 8, 454, 364);

  // ---- type and content
  auto* tsType = new QWidget;
  pcMain->addTab(tsType, Ko("유형"));
  Caption(tsType, "셀 유형：", 12, 12, 90);
  cboCellType = Named(new QComboBox(tsType), "cboCellType");
  cboCellType->setGeometry(104, 12, 200, 24);
  // The position in this list is used directly as the cell type: LoadControls selects by it and
  // ApplyChanges casts it back. The entries must stay in the order of TPqGridCellType.
  for (const char* s : {"문자열", "수치", "일자", "그림", "버튼", "체크상자", "목록상자", "표"})
    cboCellType->addItem(Ko(s));
  pcType = Named(new QStackedWidget(tsType), "pcType");
  // Pages are addressed by number in ShowTypePage, so the order of the addWidget calls below
  // matters.
  pcType->setGeometry(4, 46, 440, 280);

  auto* tsText = new QWidget;
  pcType->addWidget(tsText);
  Caption(tsText, "문자열：", 8, 8, 120);
  edtTextValue = Named(new QLineEdit(tsText), "edtTextValue");
  edtTextValue->setGeometry(130, 8, 270, 24);
  btnTextValue = Named(new QToolButton(tsText), NameOf(TTableControl::btnTextValue));
  btnTextValue->setText(QStringLiteral("..."));
  btnTextValue->setGeometry(404, 8, 28, 24);
  Caption(tsText, "앞에 붙을 글：", 8, 42, 120);
  edtTextPrefix = Named(new QLineEdit(tsText), "edtTextPrefix");
  edtTextPrefix->setGeometry(130, 42, 302, 24);
  Caption(tsText, "뒤에 붙을 글：", 8, 76, 120);
  edtTextPostfix = Named(new QLineEdit(tsText), "edtTextPostfix");
  edtTextPostfix->setGeometry(130, 76, 302, 24);

  auto* tsImage = new QWidget;
  pcType->addWidget(tsImage);
  dpImagePic = Named(new TCellPicturePreview(tsImage), "dpImagePic");
  dpImagePic->setGeometry(8, 8, 185, 113);
  dpImagePic->EmptyText = Ko("(보이지 않음)");
  btnImageOpen = Named(new QPushButton(Ko("그림 입력(&O)"), tsImage), NameOf(TTableControl::btnImageOpen));
  btnImageOpen->setGeometry(206, 8, 130, 28);
  btnImageClear = Named(new QPushButton(Ko("그림 삭제(&C)"), tsImage), NameOf(TTableControl::btnImageClear));
  btnImageClear->setGeometry(206, 42, 130, 28);
  Caption(tsImage, "그림 입력 방식：", 8, 134, 130);
  cboImageAlign = Named(new QComboBox(tsImage), "cboImageAlign");
  cboImageAlign->setGeometry(140, 134, 180, 24);
  // Entries follow TPqImageAlign, since the index is cast to it both for the preview and for the
  // cells.
  for (const char* s : {"원래 크기", "셀 전체에 차게", "그림 크기 비율"})
    cboImageAlign->addItem(Ko(s));

  auto* tsButton = new QWidget;
  pcType->addWidget(tsButton);
  Caption(tsButton, "제목：", 8, 8, 60);
  edtButtonValue = Named(new QLineEdit(tsButton), "edtButtonValue");
  edtButtonValue->setGeometry(70, 8, 330, 24);
  btnButtonValue = Named(new QToolButton(tsButton), NameOf(TTableControl::btnButtonValue));
  btnButtonValue->setText(QStringLiteral("..."));
  btnButtonValue->setGeometry(404, 8, 28, 24);
  dpButtonPic = Named(new TCellPicturePreview(tsButton), "dpButtonPic");
  dpButtonPic->setGeometry(8, 42, 185, 113);
  dpButtonPic->ButtonMode = true;
  dpButtonPic->EmptyText = Ko("(없음)");
  btnButtonOpen = Named(new QPushButton(Ko("그림 입력(&O)"), tsButton), NameOf(TTableControl::btnButtonOpen));
  btnButtonOpen->setGeometry(206, 42, 130, 28);
  btnButtonClear =
      Named(new QPushButton(Ko("그림 삭제(&C)"), tsButton), NameOf(TTableControl::btnButtonClear));
  btnButtonClear->setGeometry(206, 76, 130, 28);

  auto* tsCheck = new QWidget;
  pcType->addWidget(tsCheck);
  Caption(tsCheck, "선택 상태：", 8, 8, 100);
  cboCheckValue = Named(new QComboBox(tsCheck), "cboCheckValue");
  cboCheckValue->setGeometry(110, 8, 240, 24);
  // The index itself is stored as the cell's text, \"0\", \"1\" or \"2\", so reordering these
  // entries would change the meaning of stored cells.
  for (const char* s : {"선택 안 됨(활성)", "선택됨(활성)", "선택할 수 없음(비활성)"})
    cboCheckValue->addItem(Ko(s));

  auto* tsCombo = new QWidget;
  pcType->addWidget(tsCombo);
  Caption(tsCombo, "내용：", 8, 8, 60);
  cboComboValue = Named(new QComboBox(tsCombo), "cboComboValue");
  cboComboValue->setGeometry(70, 8, 220, 24);
  btnComboEdit = Named(new QPushButton(Ko("목록편집(&A)..."), tsCombo), NameOf(TTableControl::btnComboEdit));
  btnComboEdit->setGeometry(298, 6, 134, 28);

  auto* tsStatic = new QWidget;
  pcType->addWidget(tsStatic);
  btnTitleSet = Named(new QPushButton(Ko("고정표 편집"), tsStatic), NameOf(TTableControl::btnTitleSet));
  btnTitleSet->setGeometry(8, 8, 130, 28);
  lbStaticList = Named(new QListWidget(tsStatic), "lbStaticList");
  lbStaticList->setGeometry(8, 42, 424, 200);

  // ---- dates and numbers
  auto* tsDateNum = new QWidget;
  pcMain->addTab(tsDateNum, Ko("일자/수치"));
  auto* gbDate = new QGroupBox(Ko("일자"), tsDateNum);
  gbDate->setGeometry(8, 8, 434, 128);
  Caption(gbDate, "포맷방식：", 10, 24, 100);
  cboDateFmt = Named(new QComboBox(gbDate), "cboDateFmt");
  // Editable, so a format outside the list can be typed, and LoadControls can show a cell's format
  // that is not among these entries.
  cboDateFmt->setEditable(true);
  cboDateFmt->setGeometry(112, 24, 200, 24);
  for (const char* s : {"yyyyMM", "yyyy-MM", "yyyy년MM월", "yyyyMMdd", "yyyy-MM-dd", "yyyy년MM월dd일"})
    cboDateFmt->addItem(Ko(s));
  Caption(gbDate, "최대일：", 10, 58, 100);
  dtpDateMax = Named(new QDateEdit(gbDate), "dtpDateMax");
  dtpDateMax->setGeometry(112, 58, 150, 24);
  Caption(gbDate, "최소일：", 10, 92, 100);
  dtpDateMin = Named(new QDateEdit(gbDate), "dtpDateMin");
  dtpDateMin->setGeometry(112, 92, 150, 24);
  for (QDateEdit* d : {dtpDateMax, dtpDateMin}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    // QDateEdit normally refuses dates before 14 September 1752; the lower bound lets older limits
    // be shown and entered.
    d->setMinimumDate(QDate(100, 1, 1));
  }
  auto* gbNum = new QGroupBox(Ko("수치"), tsDateNum);
  gbNum->setGeometry(8, 144, 434, 170);
  chkNumFree = Named(new QCheckBox(Ko("수치를 정하지 않음"), gbNum), "chkNumFree");
  chkNumFree->setGeometry(10, 24, 300, 24);
  Caption(gbNum, "간격：", 10, 58, 100);
  edtDecimalLen = Named(new QSpinBox(gbNum), "edtDecimalLen");
  edtDecimalLen->setGeometry(112, 58, 100, 24);
  edtDecimalLen->setRange(0, 1000000);
  Caption(gbNum, "최대값：", 10, 92, 100);
  edtNumMax = Named(new QLineEdit(gbNum), "edtNumMax");
  edtNumMax->setGeometry(112, 92, 150, 24);
  Caption(gbNum, "최소값：", 10, 126, 100);
  edtNumMin = Named(new QLineEdit(gbNum), "edtNumMin");
  edtNumMin->setGeometry(112, 126, 150, 24);
  for (QLineEdit* e : {edtNumMax, edtNumMin}) {
    auto* v = new QDoubleValidator(e);
    // The C locale keeps the full stop as decimal sign on every system, in step with GeneralFloat
    // and with the parsing in ApplyChanges.
    v->setLocale(QLocale::c());
    e->setValidator(v);
  }

  // ---- alignment and flags
  auto* tsAlign = new QWidget;
  pcMain->addTab(tsAlign, Ko("정렬"));
  Caption(tsAlign, "수평 정렬：", 12, 14, 110);
  cboHAlign = Named(new QComboBox(tsAlign), "cboHAlign");
  cboHAlign->setGeometry(124, 14, 160, 24);
  // The order is that of TPqAlignment, with right before centre, because the index is cast to it.
  for (const char* s : {"왼쪽", "오른쪽", "수평가운데"})
    cboHAlign->addItem(Ko(s));
  Caption(tsAlign, "수직 정렬 :", 12, 48, 110);
  cboVAlign = Named(new QComboBox(tsAlign), "cboVAlign");
  cboVAlign->setGeometry(124, 48, 160, 24);
  // Here the middle entry is the centred one; the index is cast to TTextLayout.
  for (const char* s : {"위쪽", "수직가운데", "아래쪽"})
    cboVAlign->addItem(Ko(s));
  chkWordwrap = Named(new QCheckBox(Ko("셀 너비보다 긴 문자열 자동 분리"), tsAlign), "chkWordwrap");
  chkWordwrap->setGeometry(12, 90, 420, 24);
  chkReadOnly = Named(new QCheckBox(Ko("읽기 전용"), tsAlign), "chkReadOnly");
  chkReadOnly->setGeometry(12, 120, 420, 24);
  chkVisible = Named(new QCheckBox(Ko("보이기"), tsAlign), "chkVisible");
  chkVisible->setGeometry(12, 150, 420, 24);
  chkVisible->setToolTip(Ko("출력시 출력되게 함"));

  // ---- borders
  auto* tsFrame = new QWidget;
  pcMain->addTab(tsFrame, Ko("테두리"));
  dfpFrame = Named(new TPqDrawFramePanel(tsFrame), "dfpFrame");
  dfpFrame->setGeometry(64, 40, 170, 150);
  dfpFrame->SetSingleBorder(true);
  dfpFrame->SetCanDiagonal(false);
  // Connected to clicked rather than toggled, so the setChecked calls in PressFrameButtons do not
  // run FrameButtonClick again. Qt flips a checkable button before the signal, but
  // PressFrameButtons then sets it from the panel, which has the last word.
  auto frameButton = [&](const char* Name, const char* Text, int X, int Y, int W, bool Toggle) {
    auto* b = Named(new QToolButton(tsFrame), Name);
    b->setText(Ko(Text));
    b->setGeometry(X, Y, W, 26);
    b->setCheckable(Toggle);
    connect(b, &QToolButton::clicked, this, [this, b] { FrameButtonClick(b); });
    return b;
  };
  btnFrameTop = frameButton(NameOf(TTableControl::btnFrameTop), "상단선", 4, 40, 56, true);
  btnFrameHorz = frameButton(NameOf(TTableControl::btnFrameHorz), "수평선", 4, 102, 56, true);
  btnFrameBottom = frameButton(NameOf(TTableControl::btnFrameBottom), "하단선", 4, 164, 56, true);
  btnFrameLeft = frameButton(NameOf(TTableControl::btnFrameLeft), "좌측선", 64, 196, 54, true);
  btnFrameVert = frameButton(NameOf(TTableControl::btnFrameVert), "수직선", 122, 196, 54, true);
  btnFrameRight = frameButton(NameOf(TTableControl::btnFrameRight), "우측선", 180, 196, 54, true);
  btnFrameNone = frameButton(NameOf(TTableControl::btnFrameNone), "없음", 4, 6, 70, false);
  btnFrameOuter = frameButton(NameOf(TTableControl::btnFrameOuter), "외곽선", 80, 6, 70, false);
  btnFrameInner = frameButton(NameOf(TTableControl::btnFrameInner), "내부선", 156, 6, 70, false);
  btnDiagonalLeft = frameButton(NameOf(TTableControl::btnDiagonalLeft), "\\", 4, 196, 26, true);
  btnDiagonalRight = frameButton(NameOf(TTableControl::btnDiagonalRight), "/", 238, 196, 26, true);
  // Hidden to match the panel's SetCanDiagonal(false). The buttons still have to exist, because
  // PressFrameButtons and FrameButtonClick use them without a null test.
  btnDiagonalLeft->hide();
  btnDiagonalRight->hide();
  auto* gbLine = new QGroupBox(Ko("선"), tsFrame);
  gbLine->setGeometry(248, 30, 196, 200);
  QLabel* lblStyle = Caption(gbLine, "종류(&Y)：", 8, 24, 180);
  cmbLineStyle = Named(new QComboBox(gbLine), "cmbLineStyle");
  lblStyle->setBuddy(cmbLineStyle);
  cmbLineStyle->setGeometry(8, 50, 180, 24);
  QLabel* lblWidth = Caption(gbLine, "굵기(&T)：", 8, 82, 180);
  cmbLineWidth = Named(new QComboBox(gbLine), "cmbLineWidth");
  lblWidth->setBuddy(cmbLineWidth);
  cmbLineWidth->setGeometry(8, 108, 180, 24);
  QLabel* lblColor = Caption(gbLine, "색(&L)：", 8, 140, 180);
  cmbLineColor = Named(new TCellColorBox(gbLine), "cmbLineColor");
  lblColor->setBuddy(cmbLineColor);
  cmbLineColor->setGeometry(8, 164, 180, 28);
  // Each style is shown as a sample line with its name for the ones a line cannot show.
  const char* styleNames[] = {"없음",
                              "실선",
                              "파선",
                              "점선",
                              "일점쇄선",
                              "이점쇄선",
                              "이중선",
                              "이중선(가는-굵은)",
                              "이중선(굵은-가는)",
                              "삼중선"};
  // Draws the sample icon for each style item. Item 0 stays blank, 1 to 5 use Qt's solid to
  // dash-dot-dot pens, 6 to 8 are double lines and 9 is triple.
  for (int i = 0; i < 10; ++i) {
    QPixmap pm(120, 14);
    pm.fill(Qt::white);
    if (i > 0) {
      QPainter p(&pm);
      QPen pen(Qt::black);
      pen.setStyle(i <= 5 ? Qt::PenStyle(Qt::SolidLine + (i - 1)) : Qt::SolidLine);
      p.setPen(pen);
      const int lines = i == 9 ? 3 : i >= 6 ? 2 : 1;
      for (int k = 0; k < lines; ++k) {
        // Items 7 and 8 differ only in which line is the thick one: the lower for 7, the upper for
        // 8.
        pen.setWidth((i == 7 && k == 1) || (i == 8 && k == 0) ? 2 : 1);
        p.setPen(pen);
        // A single line sits at 7. Otherwise the lines spread over eight pixels: two at 3 and 11,
        // three at 3, 7 and 11.
        const int y = 7 + (lines == 1 ? 0 : (k * 8 / (lines - 1)) - 4);
        p.drawLine(2, y, 117, y);
      }
    }
    cmbLineStyle->addItem(QIcon(pm), Ko(styleNames[i]));
  }
  cmbLineStyle->setIconSize(QSize(60, 14));
  // The row number, not the millimetres, becomes the pen width: choosing \"0.4 mm\" sets Pen.Width
  // to 2. Entries can therefore not be inserted or reordered without changing what stored widths
  // mean.
  for (const char* s :
       {"0.1 mm", "0.2 mm", "0.4 mm", "0.6 mm", "0.8 mm", "  1 mm", "  2 mm", "  3 mm", "  4 mm", "  5 mm"})
    cmbLineWidth->addItem(QString::fromLatin1(s));

  // ---- background
  auto* tsBack = new QWidget;
  pcMain->addTab(tsBack, Ko("배경"));
  QLabel* lblBack = Caption(tsBack, "시작색(&G)：", 12, 12, 100);
  cbBackColor = Named(new TCellColorBox(tsBack), "cbBackColor");
  lblBack->setBuddy(cbBackColor);
  cbBackColor->setGeometry(114, 10, 120, 28);
  QLabel* lblBackE = Caption(tsBack, "끝   색(&E)：", 12, 46, 100);
  cbBackEColor = Named(new TCellColorBox(tsBack), "cbBackEColor");
  lblBackE->setBuddy(cbBackEColor);
  cbBackEColor->setGeometry(114, 44, 120, 28);
  chkGradi = Named(new QCheckBox(Ko("그라데이션(&R)"), tsBack), "chkGradi");
  chkGradi->setGeometry(250, 12, 190, 24);
  auto* gbGradi = new QGroupBox(Ko("유   형"), tsBack);
  gbGradi->setGeometry(8, 80, 434, 246);
  // Nine buttons to a row: number 20 lands in column 2 of row 2, at x 106 and y 116. The index is
  // the gradient direction that DrawGradientFaces paints on the button and that the cells receive.
  for (int i = 0; i < 25; ++i) {
    auto* b = new QToolButton(gbGradi);
    b->setObjectName(QStringLiteral("btnGradi%1").arg(i));
    b->setCheckable(true);
    b->setAutoExclusive(false);
    b->setIconSize(QSize(36, 36));
    b->setGeometry(14 + (i % 9) * 46, 24 + (i / 9) * 46, 42, 42);
    b->setProperty("Tag", i);
    btnGradi[i] = b;
    // Sets all 25 states by hand. This also presses the button again when the chosen one is
    // clicked a second time, which would otherwise have released it.
    connect(b, &QToolButton::clicked, this, [this, i] {
      for (int k = 0; k < 25; ++k)
        btnGradi[k]->setChecked(k == i);
      dfpFrame->SetGDirection(Byte(i));
      GradiTag = Byte(i);
      // The direction has no single control to mark, so this flag plays that part: ApplyChanges
      // writes GradiTag to the cells only when it is set.
      FGradiPending = true;
    });
  }

  btnOk = Named(new QPushButton(Ko("설정(&O)"), this), NameOf(TTableControl::btnOk));
  btnOk->setGeometry(282, 382, 86, 30);
  btnOk->setDefault(true);
  btnCancel = Named(new QPushButton(Ko("취소(&C)"), this), NameOf(TTableControl::btnCancel));
  btnCancel->setGeometry(376, 382, 86, 30);
  connect(btnOk, &QPushButton::clicked, this, [this] {
    // Everything OK gives the cells, their new painting order included, is one undo step.
    auto apply = [this] {
      ApplyChanges();
      if (FParam.Grid) FParam.Grid->BringSelectedCellsToTop(FParam.Grid->CellCount());
    };
    // With a grid the changes are recorded as an update; without one they are applied directly,
    // and ApplyBorders then returns early because it needs the grid.
    if (FParam.Grid)
      FParam.Grid->RecordUpdate(apply);
    else
      apply();
    done(mrOk);
  });
  // Nothing has been written to the cells by the ordinary controls at this point, so closing is
  // enough to discard their edits.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

  // ---- change handlers: each marks its control
  auto markOn = [this](QWidget* W) {
    // Filling the controls fires the same signals as the user does. Without this test,
    // LoadControls' values would count as edits.
    if (!FLoading) SetMark(W, true);
  };
  // The page follows the type even while loading; only the mark is held back.
  connect(cboCellType, &QComboBox::currentIndexChanged, this, [this, markOn](int I) {
    ShowTypePage(I);
    markOn(cboCellType);
  });
  // textChanged, unlike textEdited, also reports text set by code, so text returned by EditText
  // passes through here too.
  for (QLineEdit* e : {edtTextValue, edtTextPrefix, edtTextPostfix, edtButtonValue, edtNumMax, edtNumMin})
    connect(e, &QLineEdit::textChanged, this, [markOn, e] { markOn(e); });
  connect(btnTextValue, &QToolButton::clicked, this, [this] { EditText(edtTextValue, Ko("문자열 편집")); });
  connect(btnButtonValue, &QToolButton::clicked, this, [this] { EditText(edtButtonValue, Ko("제목 편집")); });
  connect(btnImageOpen, &QPushButton::clicked, this, [this] { OpenPicture(dpImagePic, dpImagePic); });
  dpImagePic->OnDblClick = [this] { OpenPicture(dpImagePic, dpImagePic); };
  connect(btnImageClear, &QPushButton::clicked, this, [this, markOn] {
    dpImagePic->Picture.Clear();
    dpImagePic->update();
    markOn(dpImagePic);
  });
  // The alignment shares the mark of the picture: changing either one makes ApplyChanges write
  // both.
  connect(cboImageAlign, &QComboBox::currentIndexChanged, this, [this, markOn](int I) {
    dpImagePic->Align = TPqImageAlign(std::clamp(I, 0, 2));
    dpImagePic->update();
    markOn(dpImagePic);
  });
  connect(btnButtonOpen, &QPushButton::clicked, this, [this] { OpenPicture(dpButtonPic, dpButtonPic); });
  connect(btnButtonClear, &QPushButton::clicked, this, [this, markOn] {
    dpButtonPic->Picture.Clear();
    dpButtonPic->update();
    markOn(dpButtonPic);
  });
  connect(cboCheckValue, &QComboBox::currentIndexChanged, this, [this, markOn] { markOn(cboCheckValue); });
  connect(cboComboValue, &QComboBox::currentIndexChanged, this, [this, markOn] { markOn(cboComboValue); });
  connect(btnComboEdit, &QPushButton::clicked, this, [this] { EditComboList(); });
  connect(btnTitleSet, &QPushButton::clicked, this, [this] { ActTitleSetExecute(); });
  connect(cboDateFmt, &QComboBox::currentTextChanged, this, [this, markOn] { markOn(cboDateFmt); });
  // Keeps minimum <= maximum by moving the other date. With a minimum of 2020-01-01, choosing a
  // maximum of 2019-05-01 pulls the minimum to that day. The nested signal stops there, since
  // equal dates pass the other handler's test. Both dates are marked, because both now differ from
  // the cells. While loading, the handler returns first, so one stored date cannot alter the
  // other.
  connect(dtpDateMax, &QDateEdit::dateChanged, this, [this, markOn](const QDate& D) {
    if (FLoading) return;
    markOn(dtpDateMax);
    if (D < dtpDateMin->date()) {
      dtpDateMin->setDate(D);
      markOn(dtpDateMin);
    }
  });
  connect(dtpDateMin, &QDateEdit::dateChanged, this, [this, markOn](const QDate& D) {
    if (FLoading) return;
    markOn(dtpDateMin);
    if (D > dtpDateMax->date()) {
      dtpDateMax->setDate(D);
      markOn(dtpDateMax);
    }
  });
  connect(edtDecimalLen, &QSpinBox::valueChanged, this, [this, markOn] { markOn(edtDecimalLen); });
  // A number without limits has no use for step, maximum and minimum, so the three boxes are
  // disabled but keep their values.
  connect(chkNumFree, &QCheckBox::toggled, this, [this, markOn](bool On) {
    for (QWidget* w : {static_cast<QWidget*>(edtDecimalLen), static_cast<QWidget*>(edtNumMax),
                       static_cast<QWidget*>(edtNumMin)})
      w->setEnabled(!On);
    markOn(chkNumFree);
  });
  connect(cboHAlign, &QComboBox::currentIndexChanged, this, [this, markOn] { markOn(cboHAlign); });
  connect(cboVAlign, &QComboBox::currentIndexChanged, this, [this, markOn] { markOn(cboVAlign); });
  for (QCheckBox* c : {chkWordwrap, chkReadOnly, chkVisible, chkGradi})
    connect(c, &QCheckBox::toggled, this, [markOn, c] { markOn(c); });
  // A second handler without the loading test: the preview has to follow the check box even when
  // LoadControls sets it.
  connect(chkGradi, &QCheckBox::toggled, this, [this](bool On) { dfpFrame->SetGradiIs(On); });
  connect(cmbLineStyle, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (FLoading || I < 0) return;
    // Two values change together: the pen gets the nearest pen style, and the side's byte gets the
    // list item, not the code stored in cells. ApplyBorders converts the item later with
    // StyleOfItem.
    ForEachShownSide([I](TPen& Pen, Byte& Style) {
      Pen.Style = PenStyleOfItem(I);
      Style = Byte(I);
    });
  });
  connect(cmbLineWidth, &QComboBox::currentIndexChanged, this, [this](int I) {
    if (FLoading || I < 0) return;
    ForEachShownSide([I](TPen& Pen, Byte&) { Pen.Width = I; });
  });
  // Runs only after a choice in the colour dialog, never from SetColor. The sides shown take the
  // colour at once, and the panel's own pen takes it as well.
  cmbLineColor->OnChange = [this] {
    const TColor c = cmbLineColor->GetColor();
    ForEachShownSide([c](TPen& Pen, Byte&) { Pen.Color = c; });
    TPen p = dfpFrame->GetPen();
    p.Color = c;
    dfpFrame->SetPen(p);
  };
  // Serves both background colours under the one mark of cbBackColor, so ApplyChanges writes start
  // and end colour together. The gradient buttons are repainted because their faces use these
  // colours.
  auto backChanged = [this, markOn] {
    dfpFrame->SetBkColor(cbBackColor->GetColor());
    dfpFrame->SetBkEColor(cbBackEColor->GetColor());
    DrawGradientFaces();
    markOn(cbBackColor);
  };
  cbBackColor->OnChange = backChanged;
  cbBackEColor->OnChange = backChanged;
  dfpFrame->OnMouseDown = [this](TObject*) {
    // The panel reports a click but not which line changed, so the state is compared with the one
    // remembered before. If left and top were on and only left remains, the xor yields top, which
    // is added to the touched set. The remembered state is then renewed for the next click; any
    // other code that changes the lines must renew it too.
    const TPqGridFrames touched = dfpFrame->property(TouchedProperty).toUInt();
    const TPqGridFrames before = static_cast<TPqGridFrames>(property("LinesBeforeClick").toUInt());
    dfpFrame->setProperty(TouchedProperty, uint(touched | (before ^ LinesOf(*dfpFrame))));
    setProperty("LinesBeforeClick", uint(LinesOf(*dfpFrame)));
    PressFrameButtons();
    SetMark(dfpFrame, true);
  };
  // Drawn for the usual dialog face; a larger one the caller gives grows the whole form with it.
  KeepFormFittedToFont(this);
}

TfrmDrawGridCellSetup::~TfrmDrawGridCellSetup() = default;

// A null control counts as unmarked. The mark is the widget's Tag property with the value 1, so
// any other value, or none, means untouched.
bool TfrmDrawGridCellSetup::Marked(const QWidget* Control) {
  return Control && Control->property("Tag").toInt() == 1;
}

void TfrmDrawGridCellSetup::SetMark(QWidget* Control, bool Value) {
  Control->setProperty("Tag", Value ? 1 : 0);
}

// Translates a list item to the style code kept in a cell. Items 1 to 5 are one above their code,
// so item 3 gives 2; from 6 on both numbers are equal, and anything above 9 becomes 9.
Byte TfrmDrawGridCellSetup::StyleOfItem(int Item) {
  if (Item <= 0) return ffsClear;
  if (Item <= 5) return Byte(Item - 1);
  return Byte(std::min(Item, 9));
}

// Counterpart of StyleOfItem: code 2 gives item 3 and code 7 gives item 7. ffsClear is tested
// first so that it cannot fall into one of the ranges below.
int TfrmDrawGridCellSetup::ItemOfStyle(Byte Style) {
  if (Style == ffsClear) return 0;
  if (Style <= 4) return Style + 1;
  return std::min<int>(Style, 9);
}

// The pen can express only the single lines. Double and triple lines all get psInsideFrame, so
// which of them is meant is known from the side's style byte alone; the two must be set together.
TPenStyle TfrmDrawGridCellSetup::PenStyleOfItem(int Item) {
  if (Item <= 0) return psClear;
  if (Item <= 5) return TPenStyle(psSolid + (Item - 1));
  return psInsideFrame;
}

// Values without a case, -1 included, show the text page.
void TfrmDrawGridCellSetup::ShowTypePage(int AItem) {
  // Pages: 0 text (also numbers and dates), 1 picture, 2 button, 3 check box, 4 list, 5 data table.
  int page = 0;
  switch (AItem) {
  case pgctImage:
    page = 1;
    break;
  case pgctButton:
    page = 2;
    break;
  case pgctCheckBox:
    page = 3;
    break;
  case pgctComboList:
    page = 4;
    break;
  case pgctStaticGrid:
    page = 5;
    break;
  default:
    break;
  }
  pcType->setCurrentIndex(page);
}

// Applies one change to the pen and style of each side currently shown, leaving hidden sides as
// they are. The table pairs each side's visibility with its accessors, so the callers need only
// say what to change. Diagonals are not covered.
void TfrmDrawGridCellSetup::ForEachShownSide(const std::function<void(TPen&, Byte&)>& Change) {
  TPqDrawFramePanel& p = *dfpFrame;
  struct TSide {
    bool On;
    const TPen& (TPqDrawFramePanel::*GetPen)() const;
    void (TPqDrawFramePanel::*SetPen)(const TPen&);
    Byte (TPqDrawFramePanel::*GetS)() const;
    void (TPqDrawFramePanel::*SetS)(Byte);
  };
  const TSide sides[] = {
      {p.GetTopFrame(), &TPqDrawFramePanel::GetTopPen, &TPqDrawFramePanel::SetTopPen,
       &TPqDrawFramePanel::GetTopS, &TPqDrawFramePanel::SetTopS},
      {p.GetLeftFrame(), &TPqDrawFramePanel::GetLeftPen, &TPqDrawFramePanel::SetLeftPen,
       &TPqDrawFramePanel::GetLeftS, &TPqDrawFramePanel::SetLeftS},
      {p.GetRightFrame(), &TPqDrawFramePanel::GetRightPen, &TPqDrawFramePanel::SetRightPen,
       &TPqDrawFramePanel::GetRightS, &TPqDrawFramePanel::SetRightS},
      {p.GetBottomFrame(), &TPqDrawFramePanel::GetBottomPen, &TPqDrawFramePanel::SetBottomPen,
       &TPqDrawFramePanel::GetBottomS, &TPqDrawFramePanel::SetBottomS},
      {p.GetHCenter(), &TPqDrawFramePanel::GetHCenterPen, &TPqDrawFramePanel::SetHCenterPen,
       &TPqDrawFramePanel::GetHCenterS, &TPqDrawFramePanel::SetHCenterS},
      {p.GetVCenter(), &TPqDrawFramePanel::GetVCenterPen, &TPqDrawFramePanel::SetVCenterPen,
       &TPqDrawFramePanel::GetVCenterS, &TPqDrawFramePanel::SetVCenterS},
  };
  for (const TSide& s : sides) {
    if (!s.On) continue;
    // The getter returns a const reference, so the change is made on copies and handed back
    // through the setters.
    TPen pen = (p.*s.GetPen)();
    Byte style = (p.*s.GetS)();
    Change(pen, style);
    (p.*s.SetPen)(pen);
    (p.*s.SetS)(style);
  }
}

// Makes the buttons repeat the panel's state. Call it after any change to the lines, since the
// panel and not the buttons is what ApplyBorders reads.
void TfrmDrawGridCellSetup::PressFrameButtons() {
  const TPqDrawFramePanel& p = *dfpFrame;
  btnFrameTop->setChecked(p.GetTopFrame());
  btnFrameBottom->setChecked(p.GetBottomFrame());
  btnFrameLeft->setChecked(p.GetLeftFrame());
  btnFrameRight->setChecked(p.GetRightFrame());
  btnFrameHorz->setChecked(p.GetHCenter());
  btnFrameVert->setChecked(p.GetVCenter());
  btnDiagonalLeft->setChecked(p.GetLeftDiagonal());
  btnDiagonalRight->setChecked(p.GetRightDiagonal());
}

// The single-line buttons flip their line, while the group buttons force a set of lines on or off.
// Either way, the lines concerned are added to the touched set, even if their state did not
// change.
void TfrmDrawGridCellSetup::FrameButtonClick(QToolButton* AButton) {
  TPqDrawFramePanel& p = *dfpFrame;
  TPqGridFrames lines = LinesOf(p), touched = 0;
  auto toggle = [&](TPqGridFrame F) {
    lines ^= FrameBit(F);
    touched |= FrameBit(F);
  };
  auto set = [&](TPqGridFrames Parts, bool On) {
    lines = On ? (lines | Parts) : (lines & ~Parts);
    touched |= Parts;
  };
  const TPqGridFrames outer = FrameBit(pgfLeft) | FrameBit(pgfTop) | FrameBit(pgfRight) | FrameBit(pgfBottom);
  const TPqGridFrames inner = FrameBit(pgfHorz) | FrameBit(pgfVert);
  if (AButton == btnFrameTop) toggle(pgfTop);
  if (AButton == btnFrameBottom) toggle(pgfBottom);
  if (AButton == btnFrameLeft) toggle(pgfLeft);
  if (AButton == btnFrameRight) toggle(pgfRight);
  if (AButton == btnFrameHorz) toggle(pgfHorz);
  if (AButton == btnFrameVert) toggle(pgfVert);
  if (AButton == btnDiagonalLeft) toggle(pgfDiagonalLeft);
  if (AButton == btnDiagonalRight) toggle(pgfDiagonalRight);
  if (AButton == btnFrameInner) set(inner, true);
  if (AButton == btnFrameOuter) set(outer, true);
  // Clears and touches all eight lines. Touching matters for lines already shown off because the
  // cells disagree: only then does ApplyBorders remove them from the cells that have them.
  if (AButton == btnFrameNone) set(0xFF, false);
  SetLines(p, lines);
  p.setProperty(TouchedProperty, uint(p.property(TouchedProperty).toUInt() | touched));
  // Keeps the next click on the panel from mistaking this change for its own when it compares
  // states.
  setProperty("LinesBeforeClick", uint(lines));
  PressFrameButtons();
  SetMark(dfpFrame, true);
}

// Paints each direction button with its gradient in the current two colours, at the 36-pixel icon
// size set in the constructor. It must run again whenever either colour changes.
void TfrmDrawGridCellSetup::DrawGradientFaces() {
  for (int i = 0; i < 25; ++i) {
    QImage img(36, 36, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
      // The inner block ends the painter and canvas before the image is turned into a pixmap.
      QPainter painter(&img);
      TCanvas canvas(&painter);
      TPqPaintFun::Draw_Gradi(true, canvas, TRect(0, 0, 36, 36), TGDirection(i), cbBackColor->GetColor(),
                              cbBackEColor->GetColor());
      canvas.Pen.Color = clBlack;
      canvas.Pen.Width = 2;
      canvas.Pen.Style = psSolid;
      canvas.Brush.Style = bsClear;
      canvas.Rectangle(TRect(1, 1, 35, 35));
    }
    btnGradi[i]->setIcon(QIcon(QPixmap::fromImage(img)));
  }
}

// Fills the dialog from the selection and leaves it with no marks, so an immediate OK writes none
// of the marked settings. FLoading is on for the whole method. An empty or missing list returns
// before anything is changed.
void TfrmDrawGridCellSetup::LoadControls() {
  if (!FParam.Cells || FParam.Cells->Count() == 0) return;
  FLoading = true;
  // This one cell supplies the values of the ordinary controls. The other selected cells are
  // looked at only for the border preview.
  TDrawGridCell* c = FParam.Cells->GetItem(0);
  cmbLineWidth->setCurrentIndex(0);
  cmbLineStyle->setCurrentIndex(2);
  pcMain->setCurrentIndex(0);
  pcType->setCurrentIndex(0);

  cboCellType->setCurrentIndex(std::clamp<int>(c->CellType, 0, cboCellType->count() - 1));
  ShowTypePage(c->CellType);
  switch (c->CellType) {
  case pgctImage:
    dpImagePic->Picture.Assign(c->Image.Picture);
    cboImageAlign->setCurrentIndex(std::clamp<int>(c->PictureAlign, 0, 2));
    dpImagePic->Align = TPqImageAlign(cboImageAlign->currentIndex());
    break;
  case pgctButton:
    edtButtonValue->setText(c->InnerText);
    dpButtonPic->Picture.Assign(c->Image.Picture);
    break;
  case pgctCheckBox:
    // Any text other than \"1\" or \"2\", an empty one included, is shown as the first entry.
    cboCheckValue->setCurrentIndex(c->Text == QLatin1String("1") ? 1 : c->Text == QLatin1String("2") ? 2 : 0);
    break;
  case pgctComboList: {
    cboComboValue->clear();
    cboComboValue->addItems(c->ComboList.ToQStringList());
    // The cell's text holds the position of the chosen entry. Text that is no number, or a
    // position outside the list, leaves nothing selected.
    bool ok = false;
    const int index = c->Text.toInt(&ok);
    cboComboValue->setCurrentIndex(ok && index >= 0 && index < cboComboValue->count() ? index : -1);
    break;
  }
  case pgctStaticGrid:
    lbStaticList->clear();
    for (int i = 0; i < c->StaticGrid.TitleCount(); ++i)
      lbStaticList->addItem(c->StaticGrid.GetTitle(i)->Text);
    break;
  default:
    edtTextValue->setText(c->InnerText);
    edtTextPrefix->setText(c->PrefixStr);
    edtTextPostfix->setText(c->PostfixStr);
    break;
  }
  // Zero or less means no limit, and the boxes keep Qt's default length. Setting the limit after
  // the text cuts text that is already longer.
  if (c->MaxLength > 0) {
    edtTextValue->setMaxLength(c->MaxLength);
    edtButtonValue->setMaxLength(c->MaxLength);
  }

  cboDateFmt->setCurrentText(c->CellFormat);
  dtpDateMax->setDate(ToQDate(c->MaxDate));
  dtpDateMin->setDate(ToQDate(c->MinDate));
  edtDecimalLen->setValue(c->DecimalLen);
  edtNumMax->setText(GeneralFloat(c->MaxNumber));
  edtNumMin->setText(GeneralFloat(c->MinNumber));
  chkNumFree->setChecked(c->FreeNumber);
  // Repeated here because toggled is not emitted when the check box already has the wanted state,
  // and the boxes could then be left in the wrong one.
  for (QWidget* w : {static_cast<QWidget*>(edtDecimalLen), static_cast<QWidget*>(edtNumMax),
                     static_cast<QWidget*>(edtNumMin)})
    w->setEnabled(!c->FreeNumber);
  cboHAlign->setCurrentIndex(std::clamp<int>(c->AlHorzPos, 0, 2));
  cboVAlign->setCurrentIndex(std::clamp<int>(c->AlVertPos, 0, 2));
  chkWordwrap->setChecked(c->WordWrap);
  chkReadOnly->setChecked(c->ReadOnly);
  chkVisible->setChecked(c->Visible);
  // The line controls start with the top line of the first cell, standing for all sides.
  cmbLineColor->SetColor(c->FrameLTPen.Color);
  cmbLineWidth->setCurrentIndex(std::clamp<int>(c->FrameLTPenW, 0, 9));
  cmbLineStyle->setCurrentIndex(ItemOfStyle(c->FrameST));
  cbBackColor->SetColor(c->Color);
  cbBackEColor->SetColor(c->EColor);
  chkGradi->setChecked(c->GradiIs);
  for (int i = 0; i < 25; ++i)
    btnGradi[i]->setChecked(i == c->GradiDirection);
  GradiTag = c->GradiDirection;

  // The preview's sides come from the outermost selected cells; the search starts at the first
  // cell, so cells far right or far down still give their own sides.
  TDrawGridCell *leftmost = c, *topmost = c, *rightmost = c, *bottommost = c;
  // Strict comparisons keep the earlier cell in the list when several share the same edge.
  for (int i = 1; i < FParam.Cells->Count(); ++i) {
    TDrawGridCell* x = FParam.Cells->GetItem(i);
    if (x->Left < leftmost->Left) leftmost = x;
    if (x->Top < topmost->Top) topmost = x;
    if (x->Right > rightmost->Right) rightmost = x;
    if (x->Bottom > bottommost->Bottom) bottommost = x;
  }
  TPqDrawFramePanel& p = *dfpFrame;
  // The panel keeps styles as list items, so the cells' codes go through ItemOfStyle here and back
  // through StyleOfItem in ApplyBorders.
  p.SetLeftPen(leftmost->FrameLLPen);
  p.SetLeftS(Byte(ItemOfStyle(leftmost->FrameSL)));
  p.SetBkColor(leftmost->Color);
  p.SetBkEColor(leftmost->EColor);
  p.SetGradiIs(leftmost->GradiIs);
  p.SetGDirection(leftmost->GradiDirection);
  p.SetTopPen(topmost->FrameLTPen);
  p.SetTopS(Byte(ItemOfStyle(topmost->FrameST)));
  p.SetRightPen(rightmost->FrameLRPen);
  p.SetRightS(Byte(ItemOfStyle(rightmost->FrameSR)));
  p.SetBottomPen(bottommost->FrameLBPen);
  p.SetBottomS(Byte(ItemOfStyle(bottommost->FrameSB)));
  // The inner lines start in the style and width the lists show.
  TPen innerPen = c->FrameLTPen;
  innerPen.Style = PenStyleOfItem(cmbLineStyle->currentIndex());
  p.SetHCenterPen(innerPen);
  p.SetVCenterPen(innerPen);
  p.SetHCenterS(Byte(cmbLineStyle->currentIndex()));
  p.SetVCenterS(Byte(cmbLineStyle->currentIndex()));

  TPqGridFrames lines = 0;
  // A single cell shows its own lines. For several cells all lines start on, and one cell lacking
  // a line is enough to turn it off: the preview shows a line only if no cell tested for it lacks
  // it.
  if (FParam.Cells->Count() == 1) {
    if (c->FrameIsL) lines |= FrameBit(pgfLeft);
    if (c->FrameIsT) lines |= FrameBit(pgfTop);
    if (c->FrameIsR) lines |= FrameBit(pgfRight);
    if (c->FrameIsB) lines |= FrameBit(pgfBottom);
    if (c->DiagonalLeft) lines |= FrameBit(pgfDiagonalLeft);
    if (c->DiagonalRight) lines |= FrameBit(pgfDiagonalRight);
  } else {
    lines = 0xFF;
    auto off = [&](TPqGridFrame F) { lines &= ~FrameBit(F); };
    // Starting values chosen so that the first cell replaces both; afterwards r and s are the
    // first and last selected rows.
    int r = INT_MAX, s = -1;
    for (int i = 0; i < FParam.Cells->Count(); ++i) {
      const int row = FParam.Cells->GetItem(i)->GetRow();
      r = std::min(r, row);
      s = std::max(s, row);
    }
    // The selected cells of each row, in the row's own order.
    for (int row = r; row <= s; ++row) {
      std::vector<TDrawGridCell*> sel;
      for (int i = 0; i < FParam.Cells->Count(); ++i)
        if (FParam.Cells->GetItem(i)->GetRow() == row) sel.push_back(FParam.Cells->GetItem(i));
      // Sorting makes front() the leftmost and back() the rightmost selected cell of the row,
      // which the tests for the outer sides rely on.
      std::sort(sel.begin(), sel.end(),
                [](TDrawGridCell* A, TDrawGridCell* B) { return A->Index() < B->Index(); });
      if (sel.empty()) continue;
      if (!sel.front()->FrameIsL) off(pgfLeft);
      if (!sel.back()->FrameIsR) off(pgfRight);
      for (size_t k = 0; k < sel.size(); ++k) {
        TDrawGridCell* x = sel[k];
        if (row == r && !x->FrameIsT) off(pgfTop);
        if (row == s && !x->FrameIsB) off(pgfBottom);
        // An inner line between rows belongs to two cells, so both the bottom of the upper and the
        // top of the lower must be on. With a single row neither test runs and the line stays
        // shown.
        if (row < s && !x->FrameIsB) off(pgfHorz);
        if (row > r && !x->FrameIsT) off(pgfHorz);
        // The same for neighbours within a row: the right side of one cell and the left side of
        // the next are both required. If the first of two cells lacks its right side, the vertical
        // line is shown off.
        if (k + 1 < sel.size() && !x->FrameIsR) off(pgfVert);
        if (k > 0 && !x->FrameIsL) off(pgfVert);
        if (!x->DiagonalLeft) off(pgfDiagonalLeft);
        if (!x->DiagonalRight) off(pgfDiagonalRight);
      }
    }
  }
  SetLines(p, lines);
  // From here on, the touched set collects user actions only, measured against the state just
  // loaded.
  p.setProperty(TouchedProperty, 0u);
  setProperty("LinesBeforeClick", uint(lines));
  PressFrameButtons();
  DrawGradientFaces();

  // Reaches nested children too, so controls on every tab and page start unmarked.
  for (QWidget* w : findChildren<QWidget*>())
    SetMark(w, false);
  FGradiPending = false;
  FLoading = false;
}

// Offers the text in a larger editor. Cancelling leaves box and mark alone.
void TfrmDrawGridCellSetup::EditText(QLineEdit* ABox, const QString& ACaption) {
  TPqPubMemoEditParam p;
  p.Caption = ACaption;
  p.EditValue = ABox->text();
  // 32767 is QLineEdit's default length, so a box that LoadControls did not limit passes 0 rather
  // than that number.
  p.MaxLength = ABox->maxLength() == 32767 ? 0 : ABox->maxLength();
  if (!ShowPqPubMemoEdit(p)) return;
  ABox->setText(p.EditValue);
  // textChanged marks the box only if the text differs; this marks it even when the same text was
  // confirmed, so that it still reaches all selected cells.
  SetMark(ABox, true);
}

// Edits the entries as one comma-separated string. TStringList does the joining and splitting, so
// an entry containing a comma survives.
void TfrmDrawGridCellSetup::EditComboList() {
  TStringList items;
  for (int i = 0; i < cboComboValue->count(); ++i)
    items.Add(cboComboValue->itemText(i));
  TPqPubMemoEditParam p;
  p.Caption = Ko("목록 편집");
  p.EditValue = items.GetCommaText();
  p.IsDelimited = true;
  if (!ShowPqPubMemoEdit(p)) return;
  // The selection is restored by text, not by position: if \"B\" moves from second to first place
  // it stays selected, and if it was removed nothing is selected.
  const QString shown = cboComboValue->currentText();
  items.SetCommaText(p.EditValue);
  // The previous value is put back instead of plain false, so the method does not end a loading
  // state it did not begin.
  const bool was = FLoading;
  FLoading = true;
  cboComboValue->clear();
  cboComboValue->addItems(items.ToQStringList());
  cboComboValue->setCurrentIndex(cboComboValue->findText(shown));
  FLoading = was;
  SetMark(cboComboValue, true);
}

void TfrmDrawGridCellSetup::OpenPicture(TCellPicturePreview* APreview, QWidget* AMark) {
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("OpenPictureDialog"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters(
      {Ko("그림 파일 (*.bmp *.png *.jpg *.jpeg *.gif *.ico *.emf *.wmf)"), Ko("모든 파일 (*)")});
  StartInFileFolder(dialog);
  if (ShowFileDialog(dialog) != mrOk || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().constFirst();
  try {
    // Loading into a local picture first means a file that cannot be read leaves the preview, and
    // its mark, as they were.
    TPicture picture;
    picture.LoadFromFile(file);
    APreview->Picture.Assign(picture);
  } catch (const Exception&) {
    // The readers' own words are English and technical; the person learns which file, in their language.
    MessageBoxW(this, NamedPictureNotReadText(file), Application.Title, MB_ICONERROR);
    return;
  }
  APreview->update();
  SetMark(AMark, true);
}

void TfrmDrawGridCellSetup::ActTitleSetExecute() {
  if (!FParam.Cells || FParam.Cells->Count() == 0) return;
  // The wizard works on a copy of the first cell's table, so cancelling it leaves the cells
  // untouched.
  TPqReportStaticGrid copy(nullptr);
  copy.Assign(FParam.Cells->GetItem(0)->StaticGrid);
  if (!ShowDrawGridStaticGridSetup(copy)) return;
  // The wizard's OK gives every edited cell the data table at once, as its own undo step: the
  // dialog's Cancel afterwards does not take it back.
  std::vector<TDrawGridCell*> targets;
  for (int i = 0; i < FParam.Cells->Count(); ++i)
    targets.push_back(FParam.Cells->GetItem(i));
  // Each cell receives its own copy of the edited table, overwriting what the other selected cells
  // had.
  auto assign = [&] {
    for (TDrawGridCell* c : targets)
      c->StaticGrid.Assign(copy);
  };
  if (FParam.Grid)
    FParam.Grid->RecordUpdate(assign);
  else
    assign();
  lbStaticList->clear();
  for (int i = 0; i < copy.TitleCount(); ++i)
    lbStaticList->addItem(copy.GetTitle(i)->Text);
  SetMark(lbStaticList, true);
}

// Writes the marked settings to every selected cell and then the borders. The OK handler calls it
// inside RecordUpdate, so it does no recording of its own.
void TfrmDrawGridCellSetup::ApplyChanges() {
  if (!FParam.Cells) return;
  TPqInnerReportDrawGridCellList& cells = *FParam.Cells;
  // No selection, index -1, is written as \"0\".
  const QString checkText = QString::number(std::max(0, cboCheckValue->currentIndex()));
  TStringList comboItems;
  for (int i = 0; i < cboComboValue->count(); ++i)
    comboItems.Add(cboComboValue->itemText(i));
  // A cell made read-only may leave the table's selection, which is this list: work from a copy
  // so that every cell gets every setting.
  std::vector<TDrawGridCell*> targets;
  for (int i = 0; i < cells.Count(); ++i)
    targets.push_back(cells.GetItem(i));
  for (TDrawGridCell* c : targets) {
    // Comes first because the switch below goes by the type the cell has after this step.
    if (Marked(cboCellType)) c->SetCellType(TPqGridCellType(std::clamp(cboCellType->currentIndex(), 0, 7)));
    // Each cell takes only what suits its own type. In a mixed selection whose type was not
    // changed, a new text goes to the text, number and date cells and passes the check boxes by.
    switch (c->CellType) {
    case pgctImage:
      if (Marked(dpImagePic)) {
        c->SetPicture(dpImagePic->Picture);
        c->SetPictureAlign(TPqImageAlign(std::clamp(cboImageAlign->currentIndex(), 0, 2)));
      }
      break;
    case pgctButton:
      if (Marked(edtButtonValue)) c->SetInnerText(edtButtonValue->text());
      if (Marked(dpButtonPic)) {
        c->SetPicture(dpButtonPic->Picture);
        // Button pictures have no alignment control; they get piaClient whenever the picture is
        // written.
        c->SetPictureAlign(piaClient);
      }
      break;
    case pgctCheckBox:
      if (Marked(cboCheckValue)) c->SetText(checkText);
      break;
    case pgctComboList:
      if (Marked(cboComboValue)) {
        // The position is stored as text, -1 if nothing is selected, and the entries go with it
        // under the same mark.
        c->SetInnerText(QString::number(cboComboValue->currentIndex()));
        c->ComboList.Assign(comboItems);
      }
      break;
    case pgctStaticGrid:
      break;
    default:
      if (Marked(edtTextValue)) c->SetInnerText(edtTextValue->text());
      if (Marked(edtTextPrefix)) c->SetPrefixStr(edtTextPrefix->text());
      if (Marked(edtTextPostfix)) c->SetPostfixStr(edtTextPostfix->text());
      break;
    }
    if (Marked(cboDateFmt)) c->SetCellFormat(cboDateFmt->currentText());
    if (Marked(dtpDateMax)) c->SetMaxDate(FromQDate(dtpDateMax->date()));
    if (Marked(dtpDateMin)) c->SetMinDate(FromQDate(dtpDateMin->date()));
    if (Marked(edtDecimalLen)) c->SetDecimalLen(edtDecimalLen->value());
    // Text that is not a complete number, such as an emptied box, parses as 0.
    if (Marked(edtNumMax)) c->SetMaxNumber(QLocale::c().toDouble(edtNumMax->text()));
    if (Marked(edtNumMin)) c->SetMinNumber(QLocale::c().toDouble(edtNumMin->text()));
    if (Marked(chkNumFree)) c->SetFreeNumber(chkNumFree->isChecked());
    if (Marked(cboHAlign)) c->SetAlHorzPos(TPqAlignment(std::clamp(cboHAlign->currentIndex(), 0, 2)));
    if (Marked(cboVAlign)) c->SetAlVertPos(TTextLayout(std::clamp(cboVAlign->currentIndex(), 0, 2)));
    if (Marked(chkWordwrap)) c->SetWordWrap(chkWordwrap->isChecked());
    if (Marked(chkReadOnly)) c->SetReadOnly(chkReadOnly->isChecked());
    if (Marked(chkVisible)) c->SetVisible(chkVisible->isChecked());
    if (Marked(cbBackColor)) {
      c->SetColor(cbBackColor->GetColor());
      c->SetEColor(cbBackEColor->GetColor());
    }
    if (Marked(chkGradi)) c->SetGradiIs(chkGradi->isChecked());
    if (FGradiPending) c->SetGradiDirection(GradiTag);
  }
  // Called once after the loop, because borders depend on where a cell lies within the whole
  // selection.
  ApplyBorders();
}

// Decides per cell edge whether it lies on the rim of the selection or inside it, and gives it the
// pen of the matching line in the preview.
void TfrmDrawGridCellSetup::ApplyBorders() {
  TDrawGrid* grid = FParam.Grid;
  if (!grid) return;
  TPqInnerReportDrawGridCellList& cells = *FParam.Cells;
  const TPqDrawFramePanel& p = *dfpFrame;
  // The lines fall into three groups: shown, switched off by the user, and shown off but
  // untouched. If the cells disagree on the bottom line and the user switched off only the top,
  // off holds just the top and the bottom lines stay as they are.
  const TPqGridFrames on = LinesOf(p);
  // Only lines the user switched off go; a line shown off because the cells disagree stays as
  // each cell has it.
  const TPqGridFrames off = TPqGridFrames(~on & p.property(TouchedProperty).toUInt());
  // The outer edges of the selection, as the frame switch finds them.
  std::vector<int> lefts, tops, rights, bottoms;
  cells.GetLeftmosts(lefts);
  cells.GetTopmosts(tops);
  cells.GetRightmosts(rights);
  cells.GetBottommosts(bottoms);
  auto in = [](const std::vector<int>& V, int X) { return std::find(V.begin(), V.end(), X) != V.end(); };
  // Writes pen, width code and style code of one side together; Side is 0 left, 1 top, 2 right, 3
  // bottom in all three tables. The width is limited to what a Byte can hold, and Item is
  // converted from list item to cell code.
  auto side = [](TDrawGridCell& C, int Side, const TPen& Pen, Byte Item) {
    Byte* codes[4] = {&C.FrameLLPenW, &C.FrameLTPenW, &C.FrameLRPenW, &C.FrameLBPenW};
    Byte* styles[4] = {&C.FrameSL, &C.FrameST, &C.FrameSR, &C.FrameSB};
    TPen* pens[4] = {&C.FrameLLPen, &C.FrameLTPen, &C.FrameLRPen, &C.FrameLBPen};
    *codes[Side] = Byte(std::clamp(Pen.Width, 0, 255));
    pens[Side]->Assign(Pen);
    *styles[Side] = StyleOfItem(Item);
  };
  // It holds references to locals of this method, so it must not be kept beyond the call it is
  // passed to.
  auto applySides = [&] {
    for (int i = 0; i < cells.Count(); ++i) {
      TDrawGridCell& c = *cells.GetItem(i);
      const TRect r = c.CanvasRect();
      const bool l = in(lefts, r.Left), t = in(tops, r.Top), rt = in(rights, r.Right),
                 b = in(bottoms, r.Bottom);
      if (p.GetLeftFrame() && l) side(c, 0, p.GetLeftPen(), p.GetLeftS());
      if (p.GetTopFrame() && t) side(c, 1, p.GetTopPen(), p.GetTopS());
      // Edges inside the selection take the centre line. For two cells side by side, the right
      // side of the first and the left side of the second both get this pen, so the shared edge
      // looks the same from either cell.
      if (p.GetVCenter()) {
        if (!l) side(c, 0, p.GetVCenterPen(), p.GetVCenterS());
        if (!rt) side(c, 2, p.GetVCenterPen(), p.GetVCenterS());
      }
      if (p.GetHCenter()) {
        if (!t) side(c, 1, p.GetHCenterPen(), p.GetHCenterS());
        if (!b) side(c, 3, p.GetHCenterPen(), p.GetHCenterS());
      }
      if (p.GetBottomFrame() && b) side(c, 3, p.GetBottomPen(), p.GetBottomS());
      if (p.GetRightFrame() && rt) side(c, 2, p.GetRightPen(), p.GetRightS());
    }
  };
  // The frame switch works on the table's selection; the dialog's cells are that selection.
  grid->SetSelectedCellFrames(on, off, applySides);
}

// Returns true only after OK, when the changes are already in the cells. It needs cells and a grid
// and otherwise returns false without opening. False after Cancel can still follow a data table
// that ActTitleSetExecute has already assigned.
bool ShowDrawGridCellSetup(TDrawGridCellSetupParam& AParam, const QFont& AFont) {
  if (!AParam.Cells || AParam.Cells->Count() == 0 || !AParam.Grid) return false;
  TfrmDrawGridCellSetup form;
  form.setFont(AFont);
  form.SetParam(AParam);
  form.LoadControls();
  return ShowModal(form) == mrOk;
}

bool ShowCellSetup(QWidget*, TDrawGrid* Grid, const QFont& AFont) {
  if (!Grid) return false;
  TDrawGridCellSetupParam p;
  // Points at the grid's live selection rather than a copy, so the dialog sees any change to it
  // while open.
  p.Cells = &Grid->SelectedCells;
  p.Grid = Grid;
  return ShowDrawGridCellSetup(p, AFont);
}
