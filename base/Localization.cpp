/*
 * Keeps one table of texts under case-folded keys and applies it to forms, single phrases and
 * button pictures. GetResources creates the table and loads the text files on first use; LoadTable
 * cuts each file into entries and hands them to Add. LocalizeForm takes the entry named after a
 * form's class and sets one property per line, while LocalText and LocalPhrase look up single
 * texts. English entries carry a "1" in front of their key or name, and Application.Tag decides
 * which ones are used.
 */
#include "base/Localization.h"
#include "base/Ordinals.h"

#include "platform/Application.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>
#include <memory>

namespace {

std::unique_ptr<TfrxResources>& TableSlot() {
  static std::unique_ptr<TfrxResources> table;
  return table;
}

// A page of a tab control: its caption is the tab's text.
bool SetTabCaption(QWidget* Page, const QString& Value) {
  // Qt puts a page inside the tab widget's inner stack, so the tab widget is not the direct parent
  // and has to be searched for upwards.
  for (QWidget* p = Page->parentWidget(); p; p = p->parentWidget())
    if (auto* tabs = qobject_cast<QTabWidget*>(p)) {
      int i = tabs->indexOf(Page);
      // The widget lies somewhere inside a page but is not a page itself, so no tab is renamed.
      if (i < 0) return false;
      tabs->setTabText(i, Value);
      return true;
    }
  return false;
}

// The text properties a form line can set, mapped onto the matching Qt property; every other
// property name does nothing.
void SetTextProperty(QObject* Target, const QString& Property, const QString& Value, bool IsForm) {
  const QString p = Property.toLower();
  auto* widget = qobject_cast<QWidget*>(Target);
  if (p == "hint") {
    if (widget)
      widget->setToolTip(Value);
    else if (auto* a = qobject_cast<QAction*>(Target))
      a->setToolTip(Value);
    return;
  }
  if (p != "caption" && p != "text") return;
  if (auto* a = qobject_cast<QAction*>(Target)) return a->setText(Value);
  if (!widget) return;
  if (IsForm) return widget->setWindowTitle(Value);
  if (auto* b = qobject_cast<QAbstractButton*>(widget)) return b->setText(Value);
  if (auto* l = qobject_cast<QLabel*>(widget)) return l->setText(Value);
  if (auto* g = qobject_cast<QGroupBox*>(widget)) return g->setTitle(Value);
  if (auto* e = qobject_cast<QLineEdit*>(widget)) {
    // An edit box takes only "text"; a "caption" line for it must not overwrite its contents.
    if (p == "text") e->setText(Value);
    return;
  }
  if (p == "caption" && !SetTabCaption(widget, Value) && widget->isWindow()) widget->setWindowTitle(Value);
}

// A form's parts by name, case-insensitive, the first in the form's order where names repeat.
// Built once per form: the main window has thousands of parts and hundreds of texts, and a search
// of all parts for each text was most of the time a window took to open.
class TComponentsByName {
public:
  explicit TComponentsByName(QWidget* Form) : FForm(Form) {}
  QObject* Find(const QString& Name) {
    // The flag, not an empty hash, marks the search as done, so a form without named parts is not
    // searched again. The hash holds plain pointers and must not outlive the form's parts.
    if (!FBuilt) {
      FBuilt = true;
      for (QObject* o : FForm->findChildren<QObject*>())
        if (!o->objectName().isEmpty()) {
          const QString key = o->objectName().toCaseFolded();
          if (!FByName.contains(key)) FByName.insert(key, o);
        }
    }
    return FByName.value(Name.toCaseFolded(), nullptr);
  }

private:
  QWidget* FForm;
  bool FBuilt = false;
  QHash<QString, QObject*> FByName;
};

} // namespace

// ---------------------------------------------------------------------------------------------

void TfrxImageList::AddMasked(const QImage& Image, QRgb MaskColor) {
  // The conversion makes a copy with an alpha channel, so the caller's picture stays unchanged.
  // The comparison ignores alpha, and a matching pixel becomes 0, fully transparent.
  QImage img = Image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (MaskColor & 0xFFFFFF)) img.setPixel(x, y, 0);
  FImages.push_back(img);
}

TfrxResources::TfrxResources() = default;
TfrxResources::~TfrxResources() = default;

// A repeated key replaces the text in its old place, so a later table overrides an earlier one and
// the indexes in FNames stay valid.
void TfrxResources::Add(const QString& Ref, const QString& Str) {
  const QString key = Ref.toCaseFolded();
  auto it = FNames.find(key);
  if (it == FNames.end()) {
    FNames.emplace(key, int(FValues.size()));
    FValues.append(Str);
  } else {
    FValues[it->second] = Str;
  }
}

// LocalPhrase recognises a missing entry by getting its own key back, so this fallback must stay.
QString TfrxResources::Get(const QString& StrName) const {
  auto it = FNames.find(StrName.toCaseFolded());
  return it == FNames.end() ? StrName : FValues.at(it->second);
}

void TfrxResources::Clear() {
  FNames.clear();
  FValues.clear();
}

void TfrxResources::LocalizeForm(QWidget* Form) const {
  if (!Form) return;
  const int language = Application.Tag & 0xFF;
  auto it = FNames.find(QString::fromLatin1(Form->metaObject()->className()).toCaseFolded());
  if (it == FNames.end()) return;
  static const QRegularExpression lineBreaks("\r\n|\n|\r");
  TComponentsByName components(Form);
  for (const QString& line : FValues.at(it->second).split(lineBreaks)) {
    try {
      const int eq = line.indexOf('=');
      // Only the first '=' separates, so the value may contain more of them; a line without a name
      // is skipped.
      if (eq <= 0) continue;
      QString name = line.left(eq);
      // For "1Button1.Caption=Save", language 0 skips the line, while language 1 drops the "1" and
      // sets the caption of Button1. Language 1 in turn skips lines without the "1".
      if (language == 0 && name.startsWith('1')) continue;
      if (language == 1) {
        if (!name.startsWith('1')) continue;
        name.remove(0, 1);
      }
      QString value = line.mid(eq + 1).left(4096);
      // Qt widgets break lines at LF; a CR would show as a stray glyph.
      if (value.contains("<Enter>")) value.replace("<Enter>", "\n", Qt::CaseInsensitive);
      // A name with a dot addresses a part of the form; one without, such as "Caption", addresses
      // the form itself.
      const int dot = name.indexOf('.');
      if (dot >= 0) {
        if (QObject* component = components.Find(name.left(dot)))
          SetTextProperty(component, name.mid(dot + 1).left(255), value, false);
      } else {
        SetTextProperty(Form, name, value, true);
      }
    } catch (...) {
      // A bad line changes nothing; the following lines still apply.
    }
  }
}

bool TfrxResources::LoadTable(const QString& FileName) {
  bool ok = false;
  const QString text = ReadTextFile(FileName, &ok);
  if (!ok) return false;
  QString key;
  QStringList value;
  bool inEntry = false;
  // Stores the entry collected so far. Blank lines at its end only space the file and are dropped;
  // blank lines within the text are kept.
  auto flush = [&] {
    if (!inEntry) return;
    while (!value.isEmpty() && value.last().trimmed().isEmpty())
      value.removeLast();
    Add(key, value.join("\r\n"));
  };
  static const QRegularExpression lineBreaks("\r\n|\n|\r");
  for (const QString& line : text.split(lineBreaks)) {
    if (line.startsWith("[[") && line.endsWith("]]") && line.size() >= 4) {
      flush();
      key = line.mid(2, line.size() - 4);
      value.clear();
      inEntry = true;
    } else if (inEntry) {
      value.append(line);
    }
    // Lines before the first entry are the file's own notes.
  }
  // No header follows the last entry, so it has to be stored here.
  flush();
  return true;
}

TfrxImageList& TfrxResources::MainButtonImages() {
  // The strip is loaded on first use, which fills the disabled list too. DisabledButtonImages()
  // loads nothing itself, so it stays empty until this method or SetButtonImages has run.
  if (FMainButtonImages.Count() == 0) {
    QImage strip(ProgramPath("Image\\frxBUTTONS.png"));
    if (strip.isNull()) throw Exception("Resource frxBUTTONS not found");
    SetButtonImages(strip, false);
  }
  return FMainButtonImages;
}

void TfrxResources::SetButtonImages(const QImage& Images, bool Clear) {
  if (Clear) {
    FMainButtonImages.Clear();
    FDisabledButtonImages.Clear();
  }
  BuildImageList(Images, 16, 16, &FDisabledButtonImages, FMainButtonImages);
}

QStringList LocalisationTableFiles() {
  return {"Texts\\Hints.txt", "Texts\\Vocabulary.txt", "Texts\\Dialogs.txt", "Texts\\ReportTexts.txt"};
}

TfrxResources& GetResources() {
  auto& t = TableSlot();
  if (!t) {
    t = std::make_unique<TfrxResources>();
    // A table that cannot be read is passed over; its keys then come back from Get unchanged.
    for (const QString& f : LocalisationTableFiles())
      t->LoadTable(ProgramPath(f));
  }
  return *t;
}

QString LocalText(const QString& Key) {
  return GetResources().Get(Application.Tag != 0 ? "1" + Key : Key);
}

QString LocalPhrase(const QString& Korean) {
  if (Application.Tag == 0 || Korean.isEmpty()) return Korean;
  const QString key = "1" + Korean;
  const QString english = GetResources().Get(key);
  return english == key ? Korean : english;
}

QString LocalPhrases(const QString& Korean, QChar Separator) {
  // Empty pieces pass through LocalPhrase unchanged, so the result has as many separators as the
  // input.
  QStringList parts = Korean.split(Separator);
  for (QString& p : parts)
    p = LocalPhrase(p);
  return parts.join(Separator);
}

QString OrdinalSuffix(qint64 Number) {
  const qint64 n = Number < 0 ? -Number : Number;
  // 11 to 13 take "th" in every hundred: 112 gives 12 here and becomes "112th", while 22 goes on
  // to the switch and becomes "22nd".
  if (n % 100 >= 11 && n % 100 <= 13) return QStringLiteral("th");
  switch (n % 10) {
  case 1:
    return QStringLiteral("st");
  case 2:
    return QStringLiteral("nd");
  case 3:
    return QStringLiteral("rd");
  default:
    return QStringLiteral("th");
  }
}

// Moves an ending such as "st" from the start of the caption into the box's suffix. Call it again
// only after the captions were set anew: the ending has been cut off by then, so a repeat on the
// same caption finds none and clears the suffix.
void FollowOrdinal(QSpinBox* Number, QLabel* Caption) {
  if (!Number || !Caption) return;
  // The ending is written in the box against its number, "1st label", as a person writes it: a
  // caption of its own stood apart from the number ("1 st label").
  static const QRegularExpression ending(QStringLiteral("^(st|nd|rd|th)\\b\\s*"));
  const QRegularExpressionMatch m = ending.match(Caption->text());
  if (m.hasMatch()) Caption->setText(Caption->text().mid(m.capturedLength()));
  // Called again when the captions are read anew in the other language: Korean counts without it.
  const bool ordinal = m.hasMatch();
  Number->setProperty("ordinalEnding", ordinal);
  Number->setSuffix(ordinal ? OrdinalSuffix(Number->value()) : QString());
  // The handler is connected once per box. It reads "ordinalEnding" at each change, so a later
  // call can switch the ending on or off without reconnecting.
  if (Number->property("ordinalFollowed").toBool()) return;
  Number->setProperty("ordinalFollowed", true);
  QObject::connect(Number, &QSpinBox::valueChanged, Number, [Number](int Value) {
    if (Number->property("ordinalEnding").toBool()) Number->setSuffix(OrdinalSuffix(Value));
  });
}

void SplitText(const QString& Text, TStrings& List, QChar Separator) {
  List.Clear();
  int p = 0;
  // "a,,b," gives "a", "" and "b": after the last separator p equals the size and the loop ends.
  // An empty text gives an empty list.
  while (p < Text.size()) {
    int next = Text.indexOf(Separator, p);
    if (next < 0) next = Text.size();
    List.Add(Text.mid(p, next - p));
    p = next + 1;
  }
}

void ShowErrorMsg(const QString& Text) {
  MessageBoxW(nullptr, Text, LocalText("mbError"), MB_OK | MB_ICONERROR);
}

void BuildImageList(const QImage& Strip, int Width, int Height, TfrxImageList* Disabled,
                    TfrxImageList& List) {
  if (Width <= 0 || Height <= 0) return;
  // Only whole tiles are cut; a remainder at the right or bottom edge is ignored.
  for (int y = 0; y + Height <= Strip.height(); y += Height) {
    for (int x = 0; x + Width <= Strip.width(); x += Width) {
      QImage tile = Strip.copy(x, y, Width, Height);
      // The working bitmap's transparent colour is its bottom-left pixel.
      List.AddMasked(tile, tile.pixel(0, Height - 1));
      if (!Disabled) continue;
      // This step and the loop's own move on by a pair: in a strip 64 wide with tiles of 16,
      // normal pictures start at 0 and 32, disabled ones at 16 and 48. A last tile without a
      // partner goes only into List.
      x += Width;
      if (x + Width > Strip.width()) break;
      QImage grey = Strip.copy(x, y, Width, Height).convertToFormat(QImage::Format_RGB32);
      for (int gy = 0; gy < Height; ++gy)
        for (int gx = 0; gx < Width; ++gx)
          if ((grey.pixel(gx, gy) & 0xFFFFFF) == 0xFFFFFF) grey.setPixel(gx, gy, qRgb(224, 224, 224));
      // The mask colour is read after the recolouring, so a white background, now light grey,
      // still becomes transparent.
      Disabled->AddMasked(grey, grey.pixel(0, Height - 1));
    }
  }
}
