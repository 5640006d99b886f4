/*
 * Builds a five-tab options dialog from one table of keys, fills its controls from the [Environ]
 * section of the User settings and writes changed values back. The constructor makes a control for
 * each table row and registers it under its key. LoadOptions must run next: it fills the controls,
 * positions the default label stock and notes in FLoaded the text that each key is later compared
 * with. SaveOptions compares that baseline with what Value reads from the controls and writes the
 * differences. The stock page is a chain in which paper fills the categories, category fills the
 * products, and the chosen product supplies the geometry that DrawPreview paints.
 */
#include "jobs/OptionsForm.h"

#include "base/Localization.h"
#include "base/PqIni.h"
#include "base/PqSysUtils.h"
#include "document/pages/LabelStockProducts.h"
#include "platform/Application.h"
#include "platform/Canvas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The kind fixes three things together: which widget the constructor creates, which cast
// LoadOptions applies to it, and how its stored text is parsed. A new kind needs a case in both
// switches and a branch in Value if none of the existing ones fits its widget.
enum TKind { kBool, kInt, kReal, kText, kItem, kFont, kSize, kHidden, kList };

// The rows are initialised by position, so fields may only be added at the end, or every row has
// to be adjusted.
struct TOption {
  // The name in the settings section and also the index into FControls and FLoaded, so it has to
  // be unique in the table.
  const char* Key;
  // Becomes the object name of the control.
  const char* Control;
  TKind Kind;
  // LoadOptions falls back on this text for numbers, choices and the font face. The check box,
  // text and list kinds do not use it, and the font size falls back on the first entry of its own
  // list.
  const char* Default;
  // Index into the pages in the order the constructor creates them, 0 to 4.
  int Tab;
  // The group box the control sits in, and the label in front of it (texts from the table).
  const char* Group;
  const char* Label = nullptr;
  // Used by the two spin box kinds alone, as the range of the control.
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
    {"LabelList", "LabelListBox", kList, "0", 1, "cxDefaultPaper", "KivoraLabelCode"},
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

// The picture-size choices are named by their Korean phrase, whose English the table gives.
void SetPictureTexts(QWidget* Form) {
  // The first column holds object names. rdRatio is the second button of a pair, so it is found
  // through the Other field of its row and not through Control.
  const char* texts[][2] = {{"cbOriSize", "원본크기로 불러오기"},
                            {"cbFitSize", "라벨에 맞추기"},
                            {"rdRatio", "같은 비율로"},
                            {"rdFull", "라벨 크기로"}};
  for (const auto& t : texts)
    if (auto* b = Form->findChild<QAbstractButton*>(QString::fromLatin1(t[0])))
      b->setText(LocalPhrase(QString::fromUtf8(t[1])));
  const QString hint = LocalPhrase(QStringLiteral("큰 그림을 라벨에 맞게 줄여서 파일크기를 줄입니다"));
  for (const char* name : {"cbOriSize", "cbFitSize"})
    if (auto* b = Form->findChild<QWidget*>(QString::fromLatin1(name))) b->setToolTip(hint);
}

} // namespace

TEnvironForm::TEnvironForm(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("EnvironForm"));
  resize(463, 455);
  Page = new QTabWidget(this);
  Page->setObjectName(QStringLiteral("Page"));
  std::map<QString, QFormLayout*> groups;
  // The array size, the five names in the loop below and the Tab numbers of the table have to
  // agree.
  QVBoxLayout* tabs[5];
  for (const char* name : {"TabEdit", "TabPage", "TabImage", "TabLay", "TabHigh"}) {
    auto* w = new QWidget;
    w->setObjectName(QString::fromLatin1(name));
    // Page->count() is still the index of the page being made, because addTab comes last in the
    // loop. The first page therefore gets 0 and the last one 4.
    tabs[Page->count()] = new QVBoxLayout(w);
    tabs[Page->count()]->setSpacing(4);
    Page->addTab(w, QString());
  }
  // Returns the form layout of an option's group, creating the group at its first use. Groups are
  // found by name alone, so the first row that names a group decides its page and its place there.
  // A row without a group gets a plain frameless widget named after its control, as chkShowForm
  // does.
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
    // The label gets only an object name here; its text comes from LocalizeForm at the end of the
    // constructor.
    if (o.Label) {
      label = new QLabel(parent);
      label->setObjectName(QString::fromLatin1(o.Label));
    }
    // Puts a field into the group's layout, with its label in front if there is one. A field with
    // a unit is first wrapped in a small row with the unit label behind it. label is captured by
    // reference, so a case can clear it before the call to get a row of full width.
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
        // Radio buttons exclude each other among siblings of one parent. The separate box keeps
        // this pair independent of other pairs in the same group, such as rdoJPG and rdFull.
        auto* box = new QWidget(parent);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        auto* yes = new QRadioButton(box);
        auto* no = new QRadioButton(box);
        no->setObjectName(QString::fromLatin1(o.Other));
        // Qt does not let the checked button of an exclusive pair be unchecked by code. Starting
        // with the other button checked means that loading False into the bound button leaves
        // exactly one of the two checked.
        no->setChecked(true);
        // The choice that keeps things as they are comes first where the dialog shows it so.
        const bool otherFirst = QLatin1String(o.Other) == QLatin1String("rdRatio") ||
                                QLatin1String(o.Other) == QLatin1String("rdoOriginal");
        h->addWidget(otherFirst ? no : yes);
        h->addWidget(otherFirst ? yes : no);
        h->addStretch();
        addRow(box);
        // Only this button is bound to the key; the state of the other one follows from it.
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
      const bool en = Application.IsEnglish();
      // The stored value is the index of the entry, so the order of the entries must stay the same
      // in both languages. Any kItem key other than Quality gets the two entries of the branch
      // below.
      if (QLatin1String(o.Key) == QLatin1String("Quality"))
        b->addItems(en ? QStringList{"Low quality", "Medium quality", "High quality", "Maximum quality"}
                       : QStringList{"저품질", "일반", "고품질", "최대품질"});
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
    // These lists get no row in the form and stay invisible, but they hold the position that is
    // stored. Any hidden key other than LabelPaper is taken for the category list, so a third
    // hidden key would need its own branch.
    case kHidden: {
      auto* l = new QListWidget(parent);
      l->hide();
      (QLatin1String(o.Key) == QLatin1String("LabelPaper") ? lstPaper : LabelKindBox) = l;
      c = l;
      break;
    }
    case kList: {
      lbSortLabel = new QListWidget(parent);
      lbSortLabel->setObjectName(QStringLiteral("lbSortLabel"));
      lbSortLabel->hide();
      auto* row = new QWidget(parent);
      auto* h = new QHBoxLayout(row);
      h->setContentsMargins(0, 0, 0, 0);
      LabelListBox = new QListWidget(row);
      LabelListBox->setMinimumWidth(150);
      h->addWidget(LabelListBox, 2);
      Panel1 = new QFrame(row);
      Panel1->setObjectName(QStringLiteral("Panel1"));
      Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      Panel1->setMinimumSize(200, 260);
      auto* v = new QVBoxLayout(Panel1);
      LabelImage = new QLabel(Panel1);
      LabelImage->setObjectName(QStringLiteral("LabelImage"));
      LabelImage->setAlignment(Qt::AlignCenter);
      v->addWidget(LabelImage, 1);
      LabelNum = new QLabel(Panel1);
      LabelNum->setObjectName(QStringLiteral("LabelNum"));
      LabelNum->setAlignment(Qt::AlignCenter);
      v->addWidget(LabelNum);
      h->addWidget(Panel1, 3);
      // The list and the preview need the full width, so the label goes on a row of its own above
      // them. Clearing it keeps addRow from placing it a second time.
      if (label) {
        form->addRow(label);
        label = nullptr;
      }
      addRow(row);
      connect(LabelListBox, &QListWidget::currentRowChanged, this, [this] { LabelListBoxClick(); });
      c = LabelListBox;
      break;
    }
    }
    c->setObjectName(QString::fromLatin1(o.Control));
    // Every row of the table is registered here, which is why LoadOptions can cast the result of
    // Control without testing it for null.
    FControls[QString::fromLatin1(o.Key)] = c;
  }
  // The stretch takes up the spare height at the bottom, so the groups stay at the top of their
  // page.
  for (auto* t : tabs)
    t->addStretch();
  connect(cbFN, &QFontComboBox::currentTextChanged, this, [this] { cbFNChange(); });
  connect(cbFS, &QComboBox::currentTextChanged, this, [this] { cbFSChange(); });

  auto* ok = new QPushButton(this);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btnCancel"));
  btnOk = ok;
  btnCancel = cancel;
  // The dialog closes with OK only after SaveOptions has succeeded; after a rejected font size it
  // stays open.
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
  // Needs the object names assigned above, since the labels, group boxes and tabs were created
  // without text.
  GetResources().LocalizeForm(this);
  // Comes after LocalizeForm, so the texts set here are the ones that remain.
  SetPictureTexts(this);

  // The default stock starts on A4 with the categories of Label.ini in either language.
  FCatalogue.Load();
  // The handlers compare the row with PaperA4 and PaperUser, so the order of these two entries
  // must match those constants.
  lstPaper->addItems({QStringLiteral("A4"), UserPaperText(Application.IsEnglish())});
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(0);
  }
  PaperKind = QStringLiteral("A4");
  UseType = DefaultUseType();
  // LoadOptions checks the stored category against the length of this list before LabelSelect
  // refills it, so it has to be filled here already.
  LabelKindBox->addItems(LabelKindList(PaperKind, false));
}

// An unknown key gives null.
QWidget* TEnvironForm::Control(const QString& Key) const {
  const auto it = FControls.find(Key);
  return it == FControls.end() ? nullptr : it->second;
}

void TEnvironForm::LoadOptions() {
  // Accepts the text only if all of it is a whole number: "12" gives 12, while "12x" and an empty
  // text give Default.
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
    // The static casts rely on the constructor having made the matching widget for the same Kind.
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
      // An index outside the list falls back on the table's default. With four quality entries, a
      // stored "7" selects entry 2.
      b->setCurrentIndex(n >= 0 && n < b->count() ? n : fallback.toInt());
      break;
    }
    case kFont:
      cbFN->setCurrentText(v.isEmpty() ? fallback : v);
      break;
    case kSize:
      // Missing, unreadable, zero and negative sizes all show the first entry, 9.
      cbFS->setCurrentText(number(v, -1) > 0 ? v : cbFS->itemText(0));
      break;
    case kHidden:
    case kList:
      break;
    }
    // A face or size that had to be replaced by its default is written back on Apply.
    if (o.Kind == kFont || o.Kind == kSize) FLoaded[key] = v;
  }
  // A paper or category the lists do not have would leave an empty product list behind.
  int paper = number(Read(QStringLiteral("LabelPaper")), 0);
  int kind = number(Read(QStringLiteral("LabelKind")), 0);
  if (paper < 0 || paper >= lstPaper->count()) paper = 0;
  // The category list still holds the A4 categories at this point, so a stored category can be
  // checked for paper 0 only. For the other paper it starts at the first category.
  if (paper != 0 || kind < 0 || kind >= LabelKindBox->count()) kind = 0;
  // A missing or unreadable product position becomes -1, which selects no product and leaves the
  // preview empty.
  LabelSelect(paper, kind, number(Read(QStringLiteral("LabelList")), -1));
  // The baseline is what the control shows, not what was stored. A spin box limits the value to
  // its range, so a stored 80 for AutoSaveTime appears as 50 and the key stays untouched unless
  // the user changes it.
  for (const TOption& o : Options)
    if (o.Kind != kFont && o.Kind != kSize)
      FLoaded[QString::fromLatin1(o.Key)] = Value(QString::fromLatin1(o.Key));
  // The hidden lists always store where they stand; a damaged key is mended on Apply.
  FLoaded[QStringLiteral("LabelPaper")] = Read(QStringLiteral("LabelPaper"));
  FLoaded[QStringLiteral("LabelKind")] = Read(QStringLiteral("LabelKind"));
}

// Gives the text in the form in which it is stored. The order of the tests matters: cbFN and cbFS
// are combo boxes as well, and have to be caught before the general combo box branch, or their
// index would be stored instead of their text.
QString TEnvironForm::Value(const QString& Key) const {
  QWidget* c = Control(Key);
  if (auto* b = qobject_cast<QAbstractButton*>(c)) return PqSys.Str().BoolToStr(b->isChecked());
  if (auto* s = qobject_cast<QSpinBox*>(c)) return QString::number(s->value());
  if (auto* s = qobject_cast<QDoubleSpinBox*>(c)) return QString::number(s->value());
  if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text().trimmed();
  if (c == cbFN || c == cbFS) return static_cast<QComboBox*>(c)->currentText().trimmed();
  if (auto* b = qobject_cast<QComboBox*>(c)) return QString::number(b->currentIndex());
  // The product position stays as remembered while nothing is chosen in the list.
  if (c == LabelListBox && LabelListBox->currentRow() < 0) {
    const auto it = FLoaded.find(Key);
    return it == FLoaded.end() ? QStringLiteral("0") : it->second;
  }
  // A list without a current row counts as position 0.
  if (auto* l = qobject_cast<QListWidget*>(c)) return QString::number(std::max(0, l->currentRow()));
  return QString();
}

// The size is checked before the loop, so a rejected entry leaves all keys unwritten. "10.5", "0"
// and an empty text are rejected; " 10 " passes because it is trimmed.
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
    // For the font face and size the baseline is the raw stored text. If SystemFS is missing, the
    // baseline is empty, the box shows 9, and "9" is written even though the user touched nothing.
    if (v != FLoaded[key]) WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), key, v);
    // Ratio is the opposite of Full and has no row of its own, so it is written along with it:
    // Full True stores Ratio as False.
    if (key == QLatin1String("Full") && v != FLoaded[key])
      WriteIniValue(QStringLiteral("User"), QStringLiteral("Environ"), QStringLiteral("Ratio"),
                    PqSys.Str().BoolToStr(v != QLatin1String("True")));
  }
  return true;
}

// Applies the face to the dialog itself, so the choice can be seen at once. Setting the text in
// LoadOptions triggers this too; nothing is stored here.
void TEnvironForm::cbFNChange() {
  QFont f = font();
  f.setFamily(cbFN->currentText());
  setFont(f);
}

void TEnvironForm::cbFSChange() {
  bool ok = false;
  const int s = cbFS->currentText().toInt(&ok);
  // The box is editable, so half-typed text arrives here as well. It leaves the current font
  // alone, and SaveOptions reports it if it is still there on OK.
  if (!ok || s <= 0) return;
  QFont f = font();
  f.setPointSize(s);
  setFont(f);
}

// Works from paper to category to product, because each handler refills the list that the next
// step selects from. Signals are blocked while a row is set and the handler is then called
// directly, so each one runs exactly once, even if the row did not change.
void TEnvironForm::LabelSelect(int APaper, int AKind, int AList) {
  // Makes the handlers work even when the row equals the remembered one. Without it the first call
  // with paper 0 and category 0 would match the initial old indexes, and the product list would
  // stay empty.
  First = true;
  {
    const QSignalBlocker block(lstPaper);
    lstPaper->setCurrentRow(APaper);
  }
  lstPaperClick();
  {
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(AKind);
  }
  LabelKindBoxClick();
  {
    const QSignalBlocker block(LabelListBox);
    // A position beyond the end of the list selects nothing. This also replaces the row that
    // LabelKindBoxClick may just have preselected.
    LabelListBox->setCurrentRow(AList >= 0 && AList < LabelListBox->count() ? AList : -1);
  }
  LabelListBoxClick();
  First = false;
}

void TEnvironForm::lstPaperClick() {
  const int index = lstPaper->currentRow();
  if (index < 0 || (index == PaperOldIndex && !First)) return;
  PaperKind = lstPaper->item(index)->text();
  // Once the dialog stands, a paper change follows the interface language.
  LabelKindBox->clear();
  // While LabelSelect runs, First is set and the second argument is false whatever the interface
  // language.
  LabelKindBox->addItems(LabelKindList(PaperKind, !First && Application.IsEnglish()));
  {
    const QSignalBlocker block(LabelKindBox);
    LabelKindBox->setCurrentRow(0);
  }
  const bool user = index == PaperUser;
  // FillLabelList looks products up by UseType, so it has to be set first. If the category list
  // came back empty, the previous value is kept.
  UseType = user ? UserKindText(false) : (LabelKindBox->count() ? LabelKindBox->item(0)->text() : UseType);
  FillLabelList();
  PaperOldIndex = index;
}

void TEnvironForm::LabelKindBoxClick() {
  const int index = LabelKindBox->currentRow();
  if (index != KindOldIndex || First) {
    if (index >= 0) UseType = LabelKindBox->item(index)->text();
    FillLabelList();
    KindOldIndex = index;
  }
  // The first A4 category starts on its fifteenth product if it has that many. The signal is
  // blocked, so no preview is drawn from here.
  if (index == 0 && lstPaper->currentRow() == PaperA4 && LabelListBox->count() > 14) {
    const QSignalBlocker block(LabelListBox);
    LabelListBox->setCurrentRow(14);
  }
}

void TEnvironForm::FillLabelList() {
  // Clearing and refilling the list would otherwise fire currentRowChanged and run
  // LabelListBoxClick on a half-filled list.
  const QSignalBlocker block(LabelListBox);
  lbSortLabel->clear();
  LabelListBox->clear();
  const int kind = LabelKindBox->currentRow();
  lbSortLabel->addItems(FCatalogue.SortEntries(PaperKind, kind, UseType));
  TLabelCatalogue::AddProducts(*LabelListBox, FCatalogue.LabelList(PaperKind, kind, UseType));
}

void TEnvironForm::LabelListBoxClick() {
  const int index = LabelListBox->currentRow();
  // First lets LabelSelect redraw for an unchanged row, which is needed after the list was
  // refilled with other products.
  if (index == ListOldIndex && !First) return;
  ListOldIndex = index;
  // The old preview goes before the lookup, so an empty choice or a product the catalogue does not
  // find shows no picture. fLabelSize keeps the last product found.
  PreviewImage = QImage();
  LabelImage->clear();
  LabelNum->clear();
  if (index < 0) return;
  // The lookup uses the text kept in the item's user data and not the text on display.
  const QString product = LabelListBox->item(index)->data(Qt::UserRole).toString();
  const TStockRow* row = FCatalogue.Find(product, Application.IsEnglish());
  if (!row) return;
  fLabelSize.fLabelCode = product;
  LabelCodeStr = product;
  // The preview is always of the portrait sheet; the dialog never turns it.
  TLabelCatalogue::Apply(*row, false, fLabelSize);
  P_Shape = row->ShapeWord;
  DrawPreview();
}

// Paints the sheet of fLabelSize to fit the panel, then sets PreviewImage, PreviewRatio,
// LabelCodeNumber and the label count. LabelListBoxClick must have filled fLabelSize and P_Shape
// first.
void TEnvironForm::DrawPreview() {
  const TIndexLabelSize& g = fLabelSize;
  // Both page measures are used as divisors below.
  if (g.GetPageWidth() <= 0 || g.GetPageHeight() <= 0) return;
  const int height = std::max(60, Panel1->height() - LabelNum->sizeHint().height() - 24);
  // The height comes from the panel and the width follows the page. For a height of 220 and a page
  // of 210 by 297, 220 * 210 / 297 is 155.6, so the width is 156 and the ratio 156 / 210, about
  // 0.743. The limits keep very narrow or very wide pages drawable.
  const int width = std::clamp(Round(height * double(g.GetPageWidth()) / g.GetPageHeight()), 1, 4 * height);
  const double ratio = width / double(g.GetPageWidth());
  PreviewRatio = ratio;
  TBitmap bmp(width, height);
  TCanvas& c = bmp.Canvas();
  c.Brush.Color = g.fColor;
  c.Brush.Style = bsSolid;
  c.Pen.Color = clBlack;
  c.Pen.Width = 1;
  c.FillRect(TRect(0, 0, width, height));
  c.Rectangle(0, 0, width, height);
  // Each measure is rounded by itself, so all cells have the same size in pixels and the same
  // gaps. At a ratio of 0.743, a width of 63.5 becomes 47 and a gap of 2.5 becomes 2, which puts
  // the columns 49 pixels apart.
  const int L = Round(ratio * g.fLeftMargin), T = Round(ratio * g.fTopMargin);
  const int HS = Round(ratio * g.fHorizSpace), VS = Round(ratio * g.fVertSpace);
  const int W = Round(ratio * g.GetWidth()), H = Round(ratio * g.GetHeight());
  const int corner = Round(g.fRectangleRadius * ratio);
  const QString code = LabelStockProductCode(g.fLabelCode);
  // Products with a picture set show their pictures; the others are drawn by their shape word.
  TImage pictures[2];
  // The product has a picture set when LabelStockProductCode returns something other than the
  // plain code in front of the bracket. Without a bracket indexOf gives -1, and left then returns
  // the whole text.
  const bool mapped = code != g.fLabelCode.left(g.fLabelCode.indexOf(QLatin1Char('('))).trimmed();
  if (mapped)
    for (int n = 0; n < 2; ++n)
      try {
        LoadLabelStockImage(code, pictures[n], Byte(n + 1));
      } catch (const Exception&) {
        // A picture that fails to load is left empty, and its cells are drawn as rounded
        // rectangles instead.
        pictures[n].Picture.Clear();
      }
  const QString shape = P_Shape.toLower();
  for (int r = 0; r < g.fRows; ++r)
    for (int col = 0; col < g.fColumns; ++col) {
      const int left = L + col * (W + HS), top = T + r * (H + VS);
      const TRect cell(left, top, left + W, top + H);
      // For a code containing a capital B the second picture is used on every other row, starting
      // with the second; in all other cases the first picture is used.
      const TImage& pic = pictures[code.contains(QLatin1Char('B')) && r % 2 ? 1 : 0];
      if (mapped && !pic.Picture.Empty())
        c.StretchDraw(cell, *pic.Picture.Graphic());
      else if (shape == QLatin1String("r.rect") || mapped)
        c.RoundRect(cell.Left, cell.Top, cell.Right, cell.Bottom, corner, corner);
      else if (shape == QLatin1String("rectangle"))
        c.Rectangle(cell);
      else if (shape == QLatin1String("round"))
        c.Ellipse(cell);
      c.Pen.Color = clBlack;
      c.Pen.Width = 1;
    }
  const QString trimmed = g.fLabelCode.trimmed();
  const qsizetype dash = trimmed.indexOf(QLatin1Char('-'));
  // Takes up to four characters after the first dash, so "AB-12345" gives "1234". A code without a
  // dash gives an empty text.
  LabelCodeNumber = dash >= 0 ? trimmed.mid(dash + 1, 4) : QString();
  // The copy keeps the picture independent of bmp, which ends with this method.
  PreviewImage = bmp.Image().copy();
  LabelImage->setPixmap(QPixmap::fromImage(PreviewImage));
  // Shows the number of labels on a sheet: 8 rows of 3 columns give 24.
  LabelNum->setText(QString::number(int(g.fRows) * g.fColumns));
}

bool ShowEnvironOptions(QWidget* Parent) {
  TEnvironForm form(Parent);
  // Has to come before the dialog is shown, as the constructor reads no stored options.
  form.LoadOptions();
  // OK is returned only through accept, which follows a successful SaveOptions, so true means that
  // the changes have been written.
  return ShowModal(form) == mrOk;
}
