/*
 * Shows one modeless window for finding and replacing text and leaves the search itself to a
 * registered TDesignFindHost. ShowDrawReportDesignFindReplace creates the window or reuses the
 * open one, and SetParam lays it out for finding or replacing. A click on a search button packs
 * the controls into a TFindTextRequest, and a hit decides which buttons are enabled and which one
 * answers to Enter. Host and OpenWindow are shared by the functions here, so the host should be
 * set before the window is opened.
 */
#include "tables/DesignFindReplace.h"
#include "base/FormScale.h"
#include "base/Localization.h"
#include "platform/Application.h"
#include "tables/TableControls.h"
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Not owned. It is not cleared when the host is destroyed, so the host's owner has to call
// SetDesignFindHost before that.
TDesignFindHost* Host = nullptr;
// Turns null by itself when the window is destroyed along with its parent.
QPointer<TfrmDrawReportDesignFindReplace> OpenWindow;

constexpr int FormWidth = 430;

// A group box has setTitle in place of setText, and a combo box has neither, so if constexpr drops
// the calls that would not compile for T.
template <class T> T* Named(QWidget* Parent, const char* Name, const char* Text) {
  auto* w = new T(Parent);
  w->setObjectName(QString::fromLatin1(Name));
  if constexpr (std::is_same_v<T, QGroupBox>)
    w->setTitle(LocalPhrase(QString::fromUtf8(Text)));
  else if constexpr (!std::is_same_v<T, QComboBox>)
    w->setText(LocalPhrase(QString::fromUtf8(Text)));
  return w;
}

QString TrimRight(QString Text) {
  while (!Text.isEmpty() && Text.back().isSpace())
    Text.chop(1);
  return Text;
}

} // namespace

// Returns the former host so that a caller can put it back later. Null is accepted and makes
// searches find nothing.
TDesignFindHost* SetDesignFindHost(TDesignFindHost* NewHost) {
  TDesignFindHost* previous = Host;
  Host = NewHost;
  return previous;
}

TfrmDrawReportDesignFindReplace* DesignFindReplaceWindow() {
  return OpenWindow.data();
}

TfrmDrawReportDesignFindReplace::TfrmDrawReportDesignFindReplace(QWidget* Parent)
    : QDialog(Parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("TfrmDrawReportDesignFindReplace"));
  setModal(false);
  const QStringList kinds =
      LocalPhrases(QStringLiteral("문자열,수치,일자,그림,버튼,체크상자,목록상자,고정표"), QLatin1Char(','))
          .split(QLatin1Char(','));
  labFindText = Named<QLabel>(this, "labFindText", "찾을 내용：");
  cboFindText = Named<QComboBox>(this, "cboFindText", "");
  labReplace = Named<QLabel>(this, "labReplace", "바꿀 내용：");
  cboReplaceText = Named<QComboBox>(this, "cboReplaceText", "");
  for (QComboBox* c : {cboFindText, cboReplaceText}) {
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(kinds);
    // Adding items to an empty combo box selects the first one; -1 undoes that so the field starts
    // blank.
    c->setCurrentIndex(-1);
  }
  labFindText->setGeometry(10, 10, 80, 22);
  cboFindText->setGeometry(95, 8, FormWidth - 105, 24);
  labReplace->setGeometry(10, 34, 80, 22);
  cboReplaceText->setGeometry(95, 32, FormWidth - 105, 24);

  gb1 = Named<QGroupBox>(this, "gb1", "선택 사항");
  chkCaseSensitive = Named<QCheckBox>(gb1, "chkCaseSensitive", "대소문자 구분(&C)");
  chkWholeWordsOnly = Named<QCheckBox>(gb1, "chkWholeWordsOnly", "온전한 낱말(&W)");
  chkWholeWordsOnly->setChecked(true);
  chkCaseSensitive->setGeometry(12, 22, 190, 22);
  chkWholeWordsOnly->setGeometry(12, 46, 190, 22);

  gb3 = Named<QGroupBox>(this, "gb3", "찾을 페이지");
  rdoCurrPage = Named<QRadioButton>(gb3, "rdoCurrPage", "현재 페이지에서(&O)");
  rdoAllPage = Named<QRadioButton>(gb3, "rdoAllPage", "전체 페이지에서(&S)");
  rdoCurrPage->setChecked(true);
  rdoCurrPage->setGeometry(12, 22, 185, 22);
  rdoAllPage->setGeometry(12, 46, 185, 22);

  gb2 = Named<QGroupBox>(this, "gb2", "찾을 방향");
  rdoForward = Named<QRadioButton>(gb2, "rdoForward", "앞으로(&D)");
  rdoBackward = Named<QRadioButton>(gb2, "rdoBackward", "뒤로(&B)");
  rdoWhole = Named<QRadioButton>(gb2, "rdoWhole", "전체(&H)");
  rdoForward->setToolTip(LocalPhrase(QStringLiteral("현재 위치에서 앞에 있는 개체에서 찾습니다")));
  rdoBackward->setToolTip(LocalPhrase(QStringLiteral("현재 위치에서 뒤에 있는 개체에서 찾습니다")));
  rdoWhole->setToolTip(LocalPhrase(QStringLiteral("전체에서 찾습니다")));
  rdoForward->setChecked(true);
  rdoForward->setGeometry(12, 18, 180, 20);
  rdoBackward->setGeometry(12, 38, 180, 20);
  rdoWhole->setGeometry(12, 58, 180, 20);

  btnOk = Named<QPushButton>(this, NameOf(TTableControl::btnOk), "찾기(&O)");
  btnFindNext = Named<QPushButton>(this, NameOf(TTableControl::btnFindNext), "다음찾기(&N)");
  btnCancel = Named<QPushButton>(this, NameOf(TTableControl::btnCancel), "닫기(&C)");
  // Tag becomes the request's Mode: 0 for the next match, while LayoutForMode gives btnOk 1 for
  // finding or 2 for replacing.
  btnFindNext->setProperty("Tag", 0);
  btnFindNext->setEnabled(false);
  btnOk->setDefault(true);
  connect(btnOk, &QPushButton::clicked, this, [this] { ButtonClicked(btnOk); });
  connect(btnFindNext, &QPushButton::clicked, this, [this] { ButtonClicked(btnFindNext); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
  connect(cboFindText, &QComboBox::editTextChanged, this, &TfrmDrawReportDesignFindReplace::FindTextChanged);
  LayoutForMode();
  KeepFormFittedToFont(this);
}

void TfrmDrawReportDesignFindReplace::SetParam(const TDrawReportDesignFindReplaceParam& AParam) {
  FParam = AParam;
  SelOrder = FParam.SelCompoOrder;
  LayoutForMode();
}

// Can run repeatedly: it sets geometry, texts and button states afresh for the mode in FParam. The
// buttons are placed from the right edge, 6 pixels apart: 430 - 10 - 330 - 12 puts btnOk at 78,
// the others at 194 and 310.
void TfrmDrawReportDesignFindReplace::LayoutForMode() {
  const bool replace = FParam.DrdFindReplace == dfrReplace;
  setWindowTitle(LocalPhrase(replace ? QStringLiteral("찾아 바꾸기") : QStringLiteral("찾기")));
  btnOk->setText(LocalPhrase(replace ? QStringLiteral("바꾸기(&A)") : QStringLiteral("찾기(&O)")));
  btnOk->setProperty("Tag", replace ? 2 : 1);
  const int h = replace ? 311 : 277;
  const int top1 = replace ? 59 : 35, top2 = replace ? 151 : 117, top3 = replace ? 238 : 204;
  setFixedSize(FormWidth, h);
  gb1->setGeometry(10, top1, FormWidth - 20, 76);
  gb3->setGeometry(10, top2, 205, 82);
  gb2->setGeometry(225, top2, FormWidth - 235, 82);
  const int bw = 110;
  btnOk->setGeometry(FormWidth - 10 - 3 * bw - 12, top3, bw, 28);
  btnFindNext->setGeometry(FormWidth - 10 - 2 * bw - 6, top3, bw, 28);
  btnCancel->setGeometry(FormWidth - 10 - bw, top3, bw, 28);
  labReplace->setVisible(replace);
  cboReplaceText->setVisible(replace);
  FitFormToFont(this);
  {
    // Filling the box from the record is no edit by the user: the button states stay.
    const QSignalBlocker block(cboFindText);
    cboFindText->setEditText(FParam.FindStr);
  }
  if (replace) {
    cboReplaceText->setEditText(FParam.FindStr);
    btnFindNext->setEnabled(true);
  } else {
    btnFindNext->setEnabled(false);
    btnFindNext->setDefault(false);
    btnOk->setEnabled(true);
    btnOk->setDefault(true);
  }
}

// A changed search text starts a new search, so btnFindNext is disabled until the host reports a
// hit.
void TfrmDrawReportDesignFindReplace::FindTextChanged() {
  SelOrder = FParam.SelCompoOrder;
  btnOk->setEnabled(true);
  btnOk->setDefault(true);
  btnFindNext->setDefault(false);
  btnFindNext->setEnabled(false);
}

void TfrmDrawReportDesignFindReplace::ButtonClicked(QPushButton* Button) {
  const bool replace = FParam.DrdFindReplace == dfrReplace;
  TFindTextRequest r;
  r.FindText = TrimRight(cboFindText->currentText());
  if (replace) {
    r.ReplaceText = TrimRight(cboReplaceText->currentText());
    // The search removes trailing blanks again, so a lone blank deletes the text found.
    if (r.ReplaceText.isEmpty()) r.ReplaceText = QStringLiteral(" ");
  }
  r.CaseSensitive = chkCaseSensitive->isChecked();
  r.Mode = Button->property("Tag").toInt();
  r.AllPages = rdoAllPage->isChecked();
  // Neither Backward nor Forward is set when rdoWhole is chosen; that pair of false values is how
  // the request expresses it.
  r.Backward = rdoBackward->isChecked();
  r.Forward = rdoForward->isChecked();
  r.WholeText = chkWholeWordsOnly->isChecked();
  // Should the window be destroyed during the host call, self turns null and the members are not
  // touched again.
  const QPointer<TfrmDrawReportDesignFindReplace> self(this);
  // Without a host the search counts as failed and the message appears.
  const bool found = Host && Host->FindTextInObjects(r);
  if (!self) return;
  if (found) {
    // After a hit in find mode Enter moves on to the next match; in replace mode it stays on
    // replacing.
    if (!replace) {
      btnOk->setDefault(false);
      btnOk->setEnabled(false);
      btnFindNext->setEnabled(true);
      btnFindNext->setDefault(true);
    } else {
      btnOk->setEnabled(true);
      btnOk->setDefault(true);
      btnFindNext->setEnabled(true);
      btnFindNext->setDefault(false);
    }
    return;
  }
  MessageBoxW(this, LocalPhrase(QStringLiteral("더 이상 일치하는 값을 찾을 수 없습니다")),
              LocalPhrase(QStringLiteral("찾기")), MB_OK);
}

void TfrmDrawReportDesignFindReplace::closeEvent(QCloseEvent* Event) {
  QDialog::closeEvent(Event);
  if (Host) Host->FocusSurface();
  // Deletion waits for the event loop, as the window is still handling this event. OpenWindow is
  // cleared at once so that a new request builds a fresh window instead of reusing one about to
  // vanish.
  deleteLater();
  if (OpenWindow == this) OpenWindow = nullptr;
}

// An open window is switched to the new parameters, which replaces the text typed so far with
// FindStr.
void ShowDrawReportDesignFindReplace(const TDrawReportDesignFindReplaceParam& AParam) {
  if (!OpenWindow) OpenWindow = new TfrmDrawReportDesignFindReplace(Host ? Host->MainWindow() : nullptr);
  OpenWindow->SetParam(AParam);
  OpenWindow->show();
  OpenWindow->raise();
  OpenWindow->activateWindow();
  OpenWindow->cboFindText->setFocus();
}
