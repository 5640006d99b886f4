/*
 * Runs the dialog in which the label stock for a new document is chosen. The form lays its
 * controls out in code and shares one label geometry with an embedded TStockPicker, which reports
 * the row it describes through a signal that updates the status bar and ModifyCaption.
 * RunNewJobForm drives it: it sets the font, loads the saved check marks and the remembered
 * choice, then either shows the form or presses OK for the user. Settings are written back to
 * User.ini only after a shown form was accepted.
 */
#include "dialogs/NewJob.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "platform/Application.h"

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

// These are starting sizes. FitToFont enlarges the form from them when texts need more room, and
// the header never gets lower than kHeaderHeight.
constexpr int kClientWidth = 510;
constexpr int kClientHeight = 547;
constexpr int kHeaderHeight = 92;

} // namespace

TNewJobForm::TNewJobForm(QWidget* Owner)
    : QDialog(Owner ? Owner : QApplication::activeWindow()), fLabelSize(std::make_shared<TIndexLabelSize>()) {
  setObjectName(QStringLiteral("NewJobForm"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                 Qt::WindowStaysOnTopHint);
  setFixedSize(kClientWidth, kClientHeight);
  // The controls are created here without captions, so they have to exist before LocalizeForm is
  // given the form.
  BuildComponents();

  // FormCreate
  GetResources().LocalizeForm(this);
  PSelect = false;
  const QString header = ProgramPath(QStringLiteral("ico\\About.bmp"));
  // Without the picture file the label simply stays empty.
  if (QFile::exists(header)) Image1->setPixmap(QPixmap(header));
}

TNewJobForm::~TNewJobForm() = default;

// Each control gets a parent as it is made, and Qt deletes children with their parent, so the
// destructor has nothing to free.
void TNewJobForm::BuildComponents() {
  HeaderPanel = new QFrame(this);
  HeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
  HeaderPanel->setGeometry(0, 0, kClientWidth, kHeaderHeight);
  // A child widget does not paint its own palette background unless this is set. The black text
  // colour goes with the white, so the labels stay readable when the system theme uses light text.
  HeaderPanel->setAutoFillBackground(true);
  QPalette white = HeaderPanel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  HeaderPanel->setPalette(white);

  Image1 = new QLabel(HeaderPanel);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setGeometry(kClientWidth - 208, 8, 200, 75);
  Image1->setScaledContents(true);

  labTitle = new QLabel(HeaderPanel);
  labTitle->setObjectName(QStringLiteral("labTitle"));
  labTitle->setGeometry(16, 10, 280, 22);
  labExplain = new QLabel(HeaderPanel);
  labExplain->setObjectName(QStringLiteral("labExplain"));
  labExplain->setWordWrap(true);
  labExplain->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The width is 510 - 208 - 24 - 4 = 274, so the text ends at 298, four pixels before the picture
  // that starts at 302.
  labExplain->setGeometry(24, 38, kClientWidth - 208 - 24 - 4, 52);

  // The picker receives the same shared geometry object as the form, not a copy, so both see one
  // set of sizes.
  Picker = new TStockPicker(NewJobStock, fLabelSize, this);
  Picker->setGeometry(10, 100, kClientWidth - 18, 362);
  connect(Picker, &TStockPicker::Described, this, &TNewJobForm::ShowLabelInfo);
  // A shortcut to the picker's own list; the form did not create it and only sets its font and
  // reads its row.
  LabelListBox = Picker->LabelListBox;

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
}

void TNewJobForm::AssignMainFont(const QFont& Font) {
  setFont(Font);
  QFont title = Font;
  title.setBold(true);
  // A font that was given in pixels reports a point size of -1, so the title must then be enlarged
  // through its pixel size.
  if (Font.pointSizeF() > 0)
    title.setPointSizeF(Font.pointSizeF() + 1);
  else
    title.setPixelSize(Font.pixelSize() + 1);
  labTitle->setFont(title);
  const int titleHeight = QFontMetrics(title).height();
  labTitle->resize(labTitle->width(), titleHeight);
  labExplain->move(labExplain->x(), labTitle->y() + titleHeight + 6);
  LabelListBox->setFont(title);
  // This comes last because it measures the fonts and positions set above, and the captions must
  // already be in their final language.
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
  // Sizes only ever grow: when the bar is already tall enough the difference is cut to 0 and the
  // form keeps its height.
  const int statusGrow = std::max(0, statusTall - StatusBar1->height());
  if (statusGrow > 0) {
    StatusBar1->resize(StatusBar1->width(), StatusBar1->height() + statusGrow);
    setFixedSize(width(), height() + statusGrow);
  }
  int longest = 0;
  const QFontMetrics statusMetrics(StatusBar1->font());
  for (const TStockRow& row : Catalogue().Rows(Application.IsEnglish()))
    longest = std::max(
        longest, statusMetrics.horizontalAdvance(TLabelCatalogue::InfoText(row, Application.IsEnglish())));
  // The status bar's message keeps a few pixels of margin on either side, and the product list
  // the room its longest caption needs.
  Picker->FitToFont();
  // The largest shortage of the three decides for the whole form. With a longest line of 560
  // pixels and a bar 510 wide, 560 + 16 - 510 = 66 pixels are added.
  const int widen =
      std::max({0, longest + 16 - StatusBar1->width(), Picker->minimumSizeHint().width() - Picker->width(),
                chkShowForm->sizeHint().width() - chkShowForm->width()});
  if (widen > 0) {
    setFixedSize(width() + widen, height());
    // Controls that start at the left are stretched, and those placed at the right edge are moved
    // by the same amount. chkDefault is in neither group, as its width is worked out from OkBtn at
    // the end.
    for (QWidget* w : {static_cast<QWidget*>(HeaderPanel), static_cast<QWidget*>(labExplain),
                       static_cast<QWidget*>(StatusBar1), static_cast<QWidget*>(Picker),
                       static_cast<QWidget*>(chkShowForm)})
      w->resize(w->width() + widen, w->height());
    for (QWidget* w :
         {static_cast<QWidget*>(Image1), static_cast<QWidget*>(OkBtn), static_cast<QWidget*>(CancelBtn)})
      w->move(w->x() + widen, w->y());
  }
  // Measured after the widening, because a wider label wraps into fewer lines and may need no
  // taller header.
  const int explainHeight = labExplain->heightForWidth(labExplain->width());
  const int header = std::max(kHeaderHeight, labExplain->y() + explainHeight + 2);
  labExplain->resize(labExplain->width(), header - labExplain->y() - 2);
  const int grow = header - HeaderPanel->height();
  if (grow > 0) {
    HeaderPanel->resize(HeaderPanel->width(), header);
    // Everything below the header moves down by what the header gained, which keeps the gaps
    // between the controls.
    for (QWidget* w : {static_cast<QWidget*>(Picker), static_cast<QWidget*>(chkShowForm),
                       static_cast<QWidget*>(chkDefault), static_cast<QWidget*>(OkBtn),
                       static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(StatusBar1)})
      w->move(w->x(), w->y() + grow);
    setFixedSize(width(), height() + grow);
  }
  auto needed = [](const QPushButton* B) {
    QString text = B->text();
    // The ampersand only marks the shortcut letter and is not drawn, so it must not count towards
    // the width. A caption 90 pixels wide needs 110; short ones keep 96.
    text.remove(QLatin1Char('&'));
    return std::max(96, B->fontMetrics().horizontalAdvance(text) + 20);
  };
  // Qt's right() is x + width - 1, hence the + 1 below. At the starting sizes it is 501, so a 110
  // pixel Cancel begins at 392 with its right edge unmoved, and OK is then placed 6 pixels to the
  // left of it.
  const int right = CancelBtn->geometry().right();
  CancelBtn->setGeometry(right + 1 - needed(CancelBtn), CancelBtn->y(), needed(CancelBtn),
                         CancelBtn->height());
  OkBtn->setGeometry(CancelBtn->x() - 6 - needed(OkBtn), OkBtn->y(), needed(OkBtn), OkBtn->height());
  chkDefault->resize(OkBtn->x() - 4 - chkDefault->x(), chkDefault->height());
}

void TNewJobForm::keyPressEvent(QKeyEvent* Event) {
  // The default button still answers Enter and Esc is Cancel; every other key stops at the form.
  // While Cancel is disabled (a new document must get a product) Esc stops here too, so the
  // dialog cannot be dismissed past it.
  if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) return QDialog::keyPressEvent(Event);
  Event->accept();
  // The test asks whether Cancel would be visible within the form, so a Cancel button that was
  // hidden also blocks Esc.
  if (Event->key() == Qt::Key_Escape && CancelBtn->isVisibleTo(this) && CancelBtn->isEnabled())
    CancelBtnClick();
}

void TNewJobForm::closeEvent(QCloseEvent* Event) {
  Image1->clear();
  QDialog::closeEvent(Event);
}

void TNewJobForm::ShowLabelInfo(const TStockRow* Row) {
  // With no row the last message and ModifyCaption stay as they were.
  if (!Row) return;
  StatusBar1->showMessage(TLabelCatalogue::InfoText(*Row, Application.IsEnglish()));
  ModifyCaption = Row->Owner;
}

// RunNewJobForm also calls this for a form that is never shown, so it must not rely on a visible
// window. ApplyLabelSize comes before done, so its work is finished when ShowModal returns.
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

bool EnvironFlag(const char* Key) {
  return PqSys.Str().StrToBool(ReadIniValue(kUserIni, kEnviron, QString::fromLatin1(Key)));
}

void WriteEnviron(const char* Key, const QString& Value) {
  WriteIniValue(kUserIni, kEnviron, QString::fromLatin1(Key), Value);
}

} // namespace

int RunNewJobForm(TNewJobForm& Form, const QFont& MainFont, bool PaperPortrait, bool Show) {
  // The font goes first because it settles the layout; the choice is made before the test of Show,
  // since the silent path accepts whatever is selected at that moment.
  Form.AssignMainFont(MainFont);
  Form.PaperPortrait = PaperPortrait;
  Form.chkShowForm->setChecked(EnvironFlag("ShowForm"));
  Form.chkDefault->setChecked(EnvironFlag("DefaultPaper"));
  Form.Picker->LabelSelect(TStockChoice::Remembered());
  // The silent path uses the same OK handler as a click but writes no settings, as nobody has
  // changed any.
  if (!Show) {
    Form.OkBtnClick();
    return mrOk;
  }
  const int result = ShowModal(Form);
  // Leaving here on any result but OK keeps the saved settings untouched, even if check marks were
  // changed before cancelling.
  if (result != mrOk) return result;
  WriteEnviron("ShowForm", PqSys.Str().BoolToStr(Form.chkShowForm->isChecked()));
  WriteEnviron("DefaultPaper", PqSys.Str().BoolToStr(Form.chkDefault->isChecked()));
  // Without the check mark the three stored positions keep their earlier values. They are row
  // numbers, not texts, so they depend on the order of the lists, and a list with no current row
  // stores -1.
  if (Form.chkDefault->isChecked()) {
    WriteEnviron("LabelPaper", QString::number(Form.Picker->lstPaper->currentRow()));
    WriteEnviron("LabelKind", QString::number(Form.Picker->LabelKindBox->currentRow()));
    WriteEnviron("LabelList", QString::number(Form.LabelListBox->currentRow()));
  }
  return result;
}
