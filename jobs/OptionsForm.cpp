#include "jobs/OptionsForm.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "jobs/LabelCatalogue.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

enum TKind { kBool, kInt, kReal, kText, kItem, kFont, kSize, kList };

struct TOption {
  const char* Key;
  const char* Control;
  TKind Kind;
  const char* Default;
  int Tab;
  const char* Ko;
  const char* En;
  double Min = 0, Max = 0;
};

// One row per key: the dialog is built, filled and stored from this table.
const TOption Options[] = {
    {"AutoSave", "chkAutoSave", kBool, "False", 0, "자동저장", "AutoSave"},
    {"AutoSaveTime", "spnSaveTime", kInt, "10", 0, "분", "minutes", 1, 50},
    {"AutoSaveOpt", "rdoAutoSaveOpt", kItem, "0", 0, "자동저장 파일 보관", "the Way to keep AutoSave File"},
    {"DefaultSave", "chkDefaultSave", kBool, "False", 0, "기본저장 경로 설정", "Set the default save path"},
    {"DefaultSaveDir", "DefaultSaveDir", kText, "", 0, "기본저장경로", "Default save path"},
    {"RecentNum", "spnRecentNum", kInt, "10", 0, "최근파일수", "Number of recent files", 5, 30},
    {"RecentDBNum", "spnRecentDBNum", kInt, "10", 0, "최근자료파일수", "Number of recent DB files", 5, 30},
    {"LabelList", "LabelListBox", kList, "0", 1, "제품번호", "Product ID"},
    {"ShowForm", "chkShowForm", kBool, "False", 1, "프로그램 실행할 때 선택 창 보이기",
     "For the first time, Show the window of selecting the paper"},
    {"ImageDirChecked", "rdoImageDir", kBool, "False", 2, "그림열기 기본경로 설정", "Set the default path"},
    {"ImageDir", "ImageDir", kText, "", 2, "기본경로", "Default path"},
    {"ImageJPG", "rdoJPG", kBool, "False", 2, "JPG로 압축하기", "Compression with JPG format"},
    {"OriSize", "cbOriSize", kBool, "False", 2, "원본크기로 불러오기", "Original size"},
    {"ImageTimes", "seTimes", kReal, "1", 2, "배로 이미지 확대", "times enlarged", 1, 5},
    {"FitSize", "cbFitSize", kBool, "False", 2, "라벨에 맞추기", "Fit to the label"},
    {"Full", "rdFull", kBool, "False", 2, "라벨 크기로", "To the label size"},
    {"SelComp", "chkSelCompo", kBool, "False", 2, "도형 개체 선택 시 색상으로 표시",
     "Show with a color when selected shape objects"},
    {"AllLock", "chkAllLock", kBool, "False", 2, "동일한 개체 동시 잠금과 잠금해제",
     "Lock or unlock same objects together"},
    {"DBLinkOn", "chkDBLinkOn", kBool, "False", 2, "새로 만들기에도 데이터 연결 유지",
     "Stay the DB connected to new work"},
    {"DBSameFont", "chkSameFont", kBool, "False", 2, "연결된 자료와 같은 셀 서식 사용",
     "Use the same font of a linked DB"},
    {"DBAbridgment", "chkAbridgment", kBool, "False", 2, "동일한 필드 개체를 셀 위치로 표시",
     "Show DB objects with cells"},
    {"ShowDB", "chkShowDB", kBool, "False", 2, "자료와 연결된 개체 앞에 필드를 표시함",
     "Show the field in front of the objects"},
    {"OrderNum", "chkOrderNum", kBool, "False", 3, "숫자는 함께 묶어 표시합니다",
     "Binds together mnutiple numbers"},
    {"cbNoLayChar", "cbNoLay", kBool, "False", 3, "다음 문자들은 세로쓰기를 하지 않습니다",
     "The following letters are not applied to vertical writing"},
    {"NoLayChar", "txtNoLayChar", kText, "", 3, "", ""},
    {"cbDownChar", "cbDownChar", kBool, "False", 3, "다음 문자들은 세로쓰기를 할 때 아래에 붙입니다",
     "The following letters are written at the bottom on vertical writing"},
    {"DownChar", "txtDownChar", kText, "", 3, "", ""},
    {"cbUpChar", "cbUpChar", kBool, "False", 3, "다음 문자들은 세로쓰기를 할 때 위에 붙입니다",
     "The following letters are written at the top on vertical writing"},
    {"UpChar", "txtUpChar", kText, "", 3, "", ""},
    {"ShowFontName", "chkShowFont", kBool, "False", 3, "글꼴상자에 글꼴형태 보이기",
     "Show the font style in the font box"},
    {"SystemFN", "cbFN", kFont, "맑은 고딕", 3, "글꼴", "FontName"},
    {"SystemFS", "cbFS", kSize, "9", 3, "글자크기", "FontSize"},
    {"SpaceHonor", "cbSpaceHonor", kBool, "False", 4, "존칭 앞에 공백을 둡니다",
     "Insert a space before a honorfic"},
    {"SaveInk", "chkPrintRound", kBool, "False", 4, "잉크 절약을 위해 라벨 바깥은 인쇄하지 않습니다",
     "Do not print outside label"},
    {"ToPoint", "spnPoint", kReal, "0", 4, "mm까지 인쇄", "mm", 0, 20},
    {"Quality", "cbQuality", kItem, "2", 4, "테두리 인쇄 품질:", "Border printing quality:"},
    {"Numbering", "cbNumber", kBool, "False", 4, "라벨에 번호를 매깁니다", "Display numbers of labels"},
    {"SameText", "cbSameText", kBool, "False", 4, "적용설정된 개체들은 문자열을 모두 같게 합니다",
     "Strings of applied object makes the same"},
    {"ShowMessage", "chkShowMsg", kBool, "False", 4, "작업 중 메시지를 보입니다",
     "Show the message on working"},
    {"UndoRedo", "chkUndoRedo", kBool, "False", 4, "언두와 리두를 활성화합니다", "Use Undo & Redo"},
};

QString Read(const QString& Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), Key);
}

} // namespace

TEnvironForm::TEnvironForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("EnvironForm"));
  const bool en = Application.IsEnglish();
  setWindowTitle(en ? QStringLiteral("Environment Options") : QStringLiteral("환경설정"));
  setMinimumSize(463, 455);
  Page = new QTabWidget(this);
  Page->setObjectName(QStringLiteral("Page"));
  const char* tabs[][3] = {{"TabEdit", "파일", "File"},
                           {"TabPage", "용지", "Paper"},
                           {"TabImage", "개체/자료", "Object/Data"},
                           {"TabLay", "세로쓰기/글꼴", "Vertical writing/Font"},
                           {"TabHigh", "기타", "et cetera"}};
  QFormLayout* forms[5];
  for (int i = 0; i < 5; ++i) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(tabs[i][0]));
    forms[i] = new QFormLayout(w);
    Page->addTab(w, QString::fromUtf8(en ? tabs[i][2] : tabs[i][1]));
  }
  for (const TOption& o : Options) {
    QWidget* parent = Page->widget(o.Tab);
    const QString caption = QString::fromUtf8(en ? o.En : o.Ko);
    QWidget* c = nullptr;
    switch (o.Kind) {
    case kBool:
      if (QLatin1String(o.Control).startsWith(QLatin1String("rd"))) {
        // A pair of choices: the key is True for the named one.
        auto* box = new QWidget(parent);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto* no = new QRadioButton(box);
        auto* yes = new QRadioButton(caption, box);
        const QString key = QString::fromLatin1(o.Key);
        no->setText(
            key == QLatin1String("ImageDirChecked")
                ? (en ? QStringLiteral("Set the last folder") : QStringLiteral("마지막으로 연 폴더로 설정"))
            : key == QLatin1String("ImageJPG")
                ? (en ? QStringLiteral("Maintaining the original format")
                      : QStringLiteral("원본 형식 유지하기"))
                : (en ? QStringLiteral("Same ratio") : QStringLiteral("같은 비율로")));
        no->setChecked(true);
        yes->setObjectName(QString::fromLatin1(o.Control));
        h->addWidget(yes);
        h->addWidget(no);
        forms[o.Tab]->addRow(box);
        c = yes;
      } else {
        c = new QCheckBox(caption, parent);
        forms[o.Tab]->addRow(c);
      }
      break;
    case kInt: {
      auto* s = new QSpinBox(parent);
      s->setRange(int(o.Min), int(o.Max));
      c = s;
      forms[o.Tab]->addRow(caption, c);
      break;
    }
    case kReal: {
      auto* s = new QDoubleSpinBox(parent);
      s->setDecimals(1);
      s->setSingleStep(0.1);
      s->setRange(o.Min, o.Max);
      c = s;
      forms[o.Tab]->addRow(caption, c);
      break;
    }
    case kText:
      c = new QLineEdit(parent);
      forms[o.Tab]->addRow(caption, c);
      break;
    case kItem: {
      auto* b = new QComboBox(parent);
      if (QLatin1String(o.Key) == QLatin1String("Quality"))
        b->addItems(en ? QStringList{"Low quality", "Medium quality", "High quality", "Maximum quality"}
                       : QStringList{"저품질", "일반", "고품질", "최대품질"});
      else
        b->addItems(en ? QStringList{"Delete all", "Reserve all"}
                       : QStringList{"이전 일자의 자동저장 파일 모두 삭제", "모든 자동저장 파일 보관"});
      c = b;
      forms[o.Tab]->addRow(caption, c);
      break;
    }
    case kFont:
      cbFN = new QFontComboBox(parent);
      cbFN->setMaxVisibleItems(30);
      c = cbFN;
      forms[o.Tab]->addRow(caption, c);
      break;
    case kSize:
      cbFS = new QComboBox(parent);
      cbFS->setEditable(true);
      cbFS->addItems({"9", "10", "11", "12", "13"});
      c = cbFS;
      forms[o.Tab]->addRow(caption, c);
      break;
    case kList: {
      LabelListBox = new QListWidget(parent);
      TLabelCatalogue catalogue;
      catalogue.Load();
      LabelListBox->addItems(catalogue.LabelList(QStringLiteral("A4"), 0, DefaultUseType()));
      c = LabelListBox;
      forms[o.Tab]->addRow(caption, c);
      break;
    }
    }
    c->setObjectName(QString::fromLatin1(o.Control));
    FControls[QString::fromLatin1(o.Key)] = c;
  }
  connect(cbFN, &QFontComboBox::currentTextChanged, this, [this] { cbFNChange(); });
  connect(cbFS, &QComboBox::currentTextChanged, this, [this] { cbFSChange(); });

  auto* ok = new QPushButton(en ? QStringLiteral("Apply(&A)") : QStringLiteral("적용(&A)"), this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(en ? QStringLiteral("Cancel(&C)") : QStringLiteral("취소(&C)"), this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  btnOk = ok;
  btnCancel = cancel;
  connect(ok, &QPushButton::clicked, this, [this] {
    if (SaveOptions()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  auto* v = new QVBoxLayout(this);
  v->addWidget(Page, 1);
  v->addLayout(buttons);
  GetResources().LocalizeForm(this);
}

QWidget* TEnvironForm::Control(const QString& Key) const {
  const auto it = FControls.find(Key);
  return it == FControls.end() ? nullptr : it->second;
}

void TEnvironForm::LoadOptions() {
  for (const TOption& o : Options) {
    const QString key = QString::fromLatin1(o.Key);
    QString v = Read(key);
    QWidget* c = Control(key);
    bool ok = false;
    switch (o.Kind) {
    case kBool:
      static_cast<QAbstractButton*>(c)->setChecked(v.compare(QLatin1String("True"), Qt::CaseInsensitive) ==
                                                   0);
      break;
    case kInt: {
      const int n = v.toInt(&ok);
      static_cast<QSpinBox*>(c)->setValue(ok ? n : QString::fromLatin1(o.Default).toInt());
      break;
    }
    case kReal: {
      const double d = v.toDouble(&ok);
      static_cast<QDoubleSpinBox*>(c)->setValue(ok ? d : QString::fromLatin1(o.Default).toDouble());
      break;
    }
    case kText:
      static_cast<QLineEdit*>(c)->setText(v);
      break;
    case kItem: {
      auto* b = static_cast<QComboBox*>(c);
      const int n = v.toInt(&ok);
      b->setCurrentIndex(ok && n >= 0 && n < b->count() ? n : QString::fromLatin1(o.Default).toInt());
      break;
    }
    case kFont:
      cbFN->setCurrentText(v.isEmpty() ? QString::fromUtf8(o.Default) : v);
      break;
    case kSize: {
      v.toInt(&ok);
      cbFS->setCurrentText(ok ? v : cbFS->itemText(0));
      break;
    }
    case kList: {
      const int n = v.toInt(&ok);
      // A remembered position beyond the list leaves nothing chosen.
      LabelListBox->setCurrentRow(ok && n >= 0 && n < LabelListBox->count() ? n : -1);
      break;
    }
    }
    // A face or size that had to be replaced by its default is written back on Apply.
    FLoaded[key] = o.Kind == kFont || o.Kind == kSize ? v : Value(key);
  }
}

QString TEnvironForm::Value(const QString& Key) const {
  QWidget* c = Control(Key);
  if (auto* b = qobject_cast<QAbstractButton*>(c))
    return b->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
  if (auto* s = qobject_cast<QSpinBox*>(c)) return QString::number(s->value());
  if (auto* s = qobject_cast<QDoubleSpinBox*>(c)) return QString::number(s->value());
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().trimmed();
  if (c == cbFN || c == cbFS) return static_cast<QComboBox*>(c)->currentText().trimmed();
  if (auto* b = qobject_cast<QComboBox*>(c)) return QString::number(b->currentIndex());
  if (c == LabelListBox) return QString::number(std::max(0, LabelListBox->currentRow()));
  return QString();
}

bool TEnvironForm::SaveOptions() {
  bool ok = false;
  const int size = cbFS->currentText().trimmed().toInt(&ok);
  if (!ok || size <= 0) {
    MessageBoxW(nullptr,
                Application.IsEnglish() ? QStringLiteral("The font size must be a whole number.")
                                        : QStringLiteral("글자크기는 정수여야 합니다."),
                QStringLiteral("TAGWELL"), MB_OK | MB_ICONWARNING);
    cbFS->setFocus();
    return false;
  }
  for (const TOption& o : Options) {
    const QString key = QString::fromLatin1(o.Key);
    // The last-folder choice keeps the stored picture folder as the picture dialogs left it.
    if (key == QLatin1String("ImageDir") && Value(QStringLiteral("ImageDirChecked")) != QLatin1String("True"))
      continue;
    const QString v = Value(key);
    if (v != FLoaded[key]) WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), key, v);
    if (key == QLatin1String("Full") && v != FLoaded[key])
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Ratio"),
                    v == QLatin1String("True") ? QStringLiteral("False") : QStringLiteral("True"));
  }
  return true;
}

void TEnvironForm::cbFNChange() {
  QFont f = font();
  f.setFamily(cbFN->currentText());
  setFont(f);
}

void TEnvironForm::cbFSChange() {
  bool ok = false;
  const int s = cbFS->currentText().toInt(&ok);
  if (!ok || s <= 0) return;
  QFont f = font();
  f.setPointSize(s);
  setFont(f);
}

bool ShowEnvironOptions(QWidget* Parent) {
  TEnvironForm form(Parent);
  form.LoadOptions();
  return ShowModal(form) == mrOk;
}
