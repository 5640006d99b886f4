#include "dialogs/OptionsForm.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "dialogs/JobControls.h"
#include "dialogs/StockPicker.h"
#include "platform/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum TKind { kBool, kInt, kReal, kText, kItem, kFont, kSize, kHidden, kList };

struct TOption {
  const char* Key;
  const char* Control;
  TKind Kind;
  const char* Default;
  int Tab;
  // The group box the control sits in, and the label in front of it (texts from the table).
  const char* Group;
  const char* Label = nullptr;
  double Min = 0, Max = 0;
  // The other choice of a pair of radio buttons; the key is True for Control.
  const char* Other = nullptr;
  // The label after the control (its unit).
  const char* Unit = nullptr;
};

// One row per key: the dialog is built, filled and stored from this table, in this order.
const TOption Options[] = {
    {"AutoSave", "chkAutoSave", kBool, "False", 0, "lblSave"},
    {"AutoSaveTime", "spnSaveTime", kInt, "10", 0, "lblSave", nullptr, 1, 50, nullptr, "Label3"},
    {"AutoSaveOpt", "rdoAutoSaveOpt", kItem, "0", 0, "lblSave", "lblAutoSaveOpt"},
    {"DefaultSave", "chkDefaultSave", kBool, "False", 0, "lblSave"},
    {"DefaultSaveDir", "DefaultSaveDir", kText, "", 0, "lblSave", "lblDefaultSaveDir"},
    {"RecentNum", "spnRecentNum", kInt, "10", 0, "lblRecent", "lblRecentNum", 5, 30, nullptr, "Label1"},
    {"RecentDBNum", "spnRecentDBNum", kInt, "10", 0, "lblRecent", "lblRecentDBNum", 5, 30, nullptr, "Label4"},
    {"LabelPaper", "lstPaper", kHidden, "0", 1, "cxDefaultPaper"},
    {"LabelKind", "LabelKindBox", kHidden, "0", 1, "cxDefaultPaper"},
    {"LabelList", "LabelListBox", kList, "0", 1, "cxDefaultPaper"},
    {"ShowForm", "chkShowForm", kBool, "False", 1, nullptr},
    {"ImageDirChecked", "rdoImageDir", kBool, "False", 2, "cxImage", nullptr, 0, 0, "rdoImgRecentDir"},
    {"ImageDir", "ImageDir", kText, "", 2, "cxImage", "lblImageDir"},
    {"ImageJPG", "rdoJPG", kBool, "False", 2, "cxLoadImage", nullptr, 0, 0, "rdoOriginal"},
    {"OriSize", "cbOriSize", kBool, "False", 2, "cxLoadImage"},
    {"ImageTimes", "seTimes", kReal, "1", 2, "cxLoadImage", nullptr, 1, 5, nullptr, "Label6"},
    {"FitSize", "cbFitSize", kBool, "False", 2, "cxLoadImage"},
    {"Full", "rdFull", kBool, "False", 2, "cxLoadImage", nullptr, 0, 0, "rdRatio"},
    {"SelComp", "chkSelCompo", kBool, "False", 2, "lblEdit"},
    {"AllLock", "chkAllLock", kBool, "False", 2, "lblEdit"},
    {"DBLinkOn", "chkDBLinkOn", kBool, "False", 2, "lblDBComp"},
    {"DBSameFont", "chkSameFont", kBool, "False", 2, "lblDBComp"},
    {"DBAbridgment", "chkAbridgment", kBool, "False", 2, "lblDBComp"},
    {"ShowDB", "chkShowDB", kBool, "False", 2, "lblDBComp"},
    {"OrderNum", "chkOrderNum", kBool, "False", 3, "lbOrderNum"},
    {"cbNoLayChar", "cbNoLay", kBool, "False", 3, "lbOrderNum"},
    {"NoLayChar", "txtNoLayChar", kText, "", 3, "lbOrderNum"},
    {"cbDownChar", "cbDownChar", kBool, "False", 3, "lbOrderNum"},
    {"DownChar", "txtDownChar", kText, "", 3, "lbOrderNum"},
    {"cbUpChar", "cbUpChar", kBool, "False", 3, "lbOrderNum"},
    {"UpChar", "txtUpChar", kText, "", 3, "lbOrderNum"},
    {"ShowFontName", "chkShowFont", kBool, "False", 3, "lblFontName"},
    {"SystemFN", "cbFN", kFont, "맑은 고딕", 3, "lbAppFont", "lbFN"},
    {"SystemFS", "cbFS", kSize, "9", 3, "lbAppFont", "lbFS"},
    {"SpaceHonor", "cbSpaceHonor", kBool, "False", 4, "lbHonor"},
    {"SaveInk", "chkPrintRound", kBool, "False", 4, "lblRound"},
    {"ToPoint", "spnPoint", kReal, "0", 4, "lblRound", "lblToPrint", 0, 20, nullptr, "lblPoint"},
    {"Quality", "cbQuality", kItem, "2", 4, "lblRound", "lblQuality"},
    {"Numbering", "cbNumber", kBool, "False", 4, "lbNumber"},
    {"SameText", "cbSameText", kBool, "False", 4, "lbSameText"},
    {"ShowMessage", "chkShowMsg", kBool, "False", 4, "lbShowMsg"},
    {"UndoRedo", "chkUndoRedo", kBool, "False", 4, "lbUndo"},
};

QString Read(const QString& Key) {
  return ReadIniValue(QStringLiteral("User"), QStringLiteral("Environ"), Key);
}

} // namespace

TEnvironForm::TEnvironForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("EnvironForm"));
  resize(463, 455);
  Page = new QTabWidget(this);
  Page->setObjectName(QStringLiteral("Page"));
  Picker = new TStockPicker(OptionsStock, std::make_shared<TIndexLabelSize>());
  std::map<QString, QFormLayout*> groups;
  QVBoxLayout* tabs[5];
  for (const char* name : {"TabEdit", "TabPage", "TabImage", "TabLay", "TabHigh"}) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    tabs[Page->count()] = new QVBoxLayout(w);
    tabs[Page->count()]->setSpacing(4);
    Page->addTab(w, QString());
  }
  auto formOf = [&](const TOption& o) -> QFormLayout* {
    const QString group = o.Group ? QString::fromLatin1(o.Group) : QString::fromLatin1(o.Control);
    auto& form = groups[group];
    if (!form) {
      QWidget* box = o.Group ? new QGroupBox(Page->widget(o.Tab)) : new QWidget(Page->widget(o.Tab));
      box->setObjectName(o.Group ? group : QStringLiteral("pnl") + group);
      form = new QFormLayout(box);
      form->setContentsMargins(6, o.Group ? 4 : 0, 6, 4);
      form->setVerticalSpacing(2);
      tabs[o.Tab]->addWidget(box, o.Kind == kList ? 1 : 0);
    }
    return form;
  };
  for (const TOption& o : Options) {
    QWidget* parent = Page->widget(o.Tab);
    QFormLayout* form = formOf(o);
    QLabel* label = nullptr;
    if (o.Label) {
      label = new QLabel(parent);
      label->setObjectName(QString::fromLatin1(o.Label));
    }
    auto addRow = [&](QWidget* Field) {
      if (o.Unit) {
        auto* pair = new QWidget(parent);
        auto* h = new QHBoxLayout(pair);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(Field);
        auto* unit = new QLabel(pair);
        unit->setObjectName(QString::fromLatin1(o.Unit));
        h->addWidget(unit);
        h->addStretch();
        Field = pair;
      }
      if (label)
        form->addRow(label, Field);
      else
        form->addRow(Field);
    };
    QWidget* c = nullptr;
    switch (o.Kind) {
    case kBool:
      if (o.Other) {
        auto* box = new QWidget(parent);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto* yes = new QRadioButton(box);
        auto* no = new QRadioButton(box);
        no->setObjectName(QString::fromLatin1(o.Other));
        no->setChecked(true);
        // The choice that keeps things as they are comes first where the dialog shows it so.
        const bool otherFirst = QLatin1String(o.Other) == QLatin1String("rdRatio") ||
                                QLatin1String(o.Other) == QLatin1String("rdoOriginal");
        h->addWidget(otherFirst ? no : yes);
        h->addWidget(otherFirst ? yes : no);
        h->addStretch();
        addRow(box);
        c = yes;
      } else {
        c = new QCheckBox(parent);
        addRow(c);
      }
      break;
    case kInt: {
      auto* s = new QSpinBox(parent);
      s->setRange(int(o.Min), int(o.Max));
      c = s;
      addRow(c);
      break;
    }
    case kReal: {
      auto* s = new QDoubleSpinBox(parent);
      s->setDecimals(1);
      s->setSingleStep(0.1);
      s->setRange(o.Min, o.Max);
      c = s;
      addRow(c);
      break;
    }
    case kText:
      c = new QLineEdit(parent);
      addRow(c);
      break;
    case kItem: {
      auto* b = new QComboBox(parent);
      b->setSizeAdjustPolicy(QComboBox::AdjustToContents);
      if (QLatin1String(o.Key) == QLatin1String("Quality"))
        b->addItems(LocalText(QStringLiteral("eQuality")).split(QStringLiteral("\r\n")));
      else
        b->addItems({LocalText(QStringLiteral("eDell")), LocalText(QStringLiteral("eSave"))});
      c = b;
      addRow(c);
      break;
    }
    case kFont:
      cbFN = new QFontComboBox(parent);
      cbFN->setMaxVisibleItems(30);
      c = cbFN;
      addRow(c);
      break;
    case kSize:
      cbFS = new QComboBox(parent);
      cbFS->setEditable(true);
      cbFS->addItems({"9", "10", "11", "12", "13"});
      c = cbFS;
      addRow(c);
      break;
    case kHidden:
      // The picker's own hidden lists: it is placed with the product list below.
      c = QLatin1String(o.Key) == QLatin1String("LabelPaper") ? Picker->lstPaper : Picker->LabelKindBox;
      break;
    case kList:
      Picker->setParent(parent);
      addRow(Picker);
      c = Picker->LabelListBox;
      break;
    }
    c->setObjectName(QString::fromLatin1(o.Control));
    FControls[QString::fromLatin1(o.Key)] = c;
  }
  for (auto* t : tabs)
    t->addStretch();
  connect(cbFN, &QFontComboBox::currentTextChanged, this, [this] { cbFNChange(); });
  connect(cbFS, &QComboBox::currentTextChanged, this, [this] { cbFSChange(); });

  auto* ok = new QPushButton(this);
  ok->setObjectName(NameOf(TJobControl::btnOk));
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(NameOf(TJobControl::btnCancel));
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
  auto number = [](const QString& V, int Default) {
    bool ok = false;
    const int n = V.toInt(&ok);
    return ok ? n : Default;
  };
  for (const TOption& o : Options) {
    const QString key = QString::fromLatin1(o.Key);
    QString v = Read(key);
    QWidget* c = Control(key);
    const QString fallback = QString::fromUtf8(o.Default);
    switch (o.Kind) {
    case kBool:
      static_cast<QAbstractButton*>(c)->setChecked(PqSys.Str().StrToBool(v));
      break;
    case kInt:
      static_cast<QSpinBox*>(c)->setValue(number(v, fallback.toInt()));
      break;
    case kReal: {
      // Stored by older versions with the locale's comma as well.
      bool ok = false;
      const double d = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
      static_cast<QDoubleSpinBox*>(c)->setValue(ok ? d : fallback.toDouble());
      break;
    }
    case kText:
      static_cast<QLineEdit*>(c)->setText(v);
      break;
    case kItem: {
      auto* b = static_cast<QComboBox*>(c);
      const int n = number(v, -1);
      b->setCurrentIndex(n >= 0 && n < b->count() ? n : fallback.toInt());
      break;
    }
    case kFont: {
      // The settings may name a Windows face this machine lacks: the box shows the face the windows
      // are drawn with in its place, and the named face stays the stored one until another is
      // picked.
      FNamedFace = v.isEmpty() ? fallback : v;
      QFont drawn = font();
      if (drawn.families().value(0) != FNamedFace)
        drawn.setFamilies(QStringList{FNamedFace} << drawn.families());
      FShownFace = QFontInfo(drawn).family();
      cbFN->setCurrentText(FShownFace);
      break;
    }
    case kSize:
      cbFS->setCurrentText(number(v, -1) > 0 ? v : cbFS->itemText(0));
      break;
    case kHidden:
    case kList:
      break;
    }
    // A face or size that had to be replaced by its default is written back on Apply.
    if (o.Kind == kFont || o.Kind == kSize) FLoaded[key] = v;
  }
  Picker->LabelSelect(TStockChoice::Remembered());
  for (const TOption& o : Options)
    if (o.Kind != kFont && o.Kind != kSize)
      FLoaded[QString::fromLatin1(o.Key)] = Value(QString::fromLatin1(o.Key));
  // The hidden lists always store where they stand; a damaged key is mended on Apply.
  FLoaded[QStringLiteral("LabelPaper")] = Read(QStringLiteral("LabelPaper"));
  FLoaded[QStringLiteral("LabelKind")] = Read(QStringLiteral("LabelKind"));
}

QString TEnvironForm::Value(const QString& Key) const {
  QWidget* c = Control(Key);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return PqSys.Str().BoolToStr(b->isChecked());
  if (auto* s = qobject_cast<QSpinBox*>(c)) return QString::number(s->value());
  if (auto* s = qobject_cast<QDoubleSpinBox*>(c)) return QString::number(s->value());
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().trimmed();
  if (c == cbFN) {
    const QString face = cbFN->currentText().trimmed();
    return face == FShownFace ? FNamedFace : face;
  }
  if (c == cbFS) return cbFS->currentText().trimmed();
  if (auto* b = qobject_cast<QComboBox*>(c)) return QString::number(b->currentIndex());
  // The product position stays as remembered while nothing is chosen in the list.
  if (c == Picker->LabelListBox && Picker->LabelListBox->currentRow() < 0) {
    const auto it = FLoaded.find(Key);
    return it == FLoaded.end() ? QStringLiteral("0") : it->second;
  }
  if (auto* l = qobject_cast<QListWidget*>(c)) return QString::number(std::max(0, l->currentRow()));
  return QString();
}

bool TEnvironForm::SaveOptions() {
  bool ok = false;
  const int size = cbFS->currentText().trimmed().toInt(&ok);
  if (!ok || size <= 0) {
    MessageBoxW(nullptr, LocalPhrase(QStringLiteral("글자크기는 정수여야 합니다.")),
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
                    PqSys.Str().BoolToStr(v != QLatin1String("True")));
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

void TEnvironForm::LabelSelect(int APaper, int AKind, int AList) {
  Picker->LabelSelect(APaper, AKind, AList);
}

bool ShowEnvironOptions(QWidget* Parent) {
  TEnvironForm form(Parent);
  form.LoadOptions();
  return ShowModal(form) == mrOk;
}
