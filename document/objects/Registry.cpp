#include "document/objects/Registry.h"

#include <algorithm>

namespace {
std::vector<TDControlClass>& ClassTable() {
  static std::vector<TDControlClass> table;
  return table;
}

// The registered classes that give their name up to the real class when it is registered.
std::vector<TDControlClass>& StandInTable() {
  static std::vector<TDControlClass> table;
  return table;
}

// Each kind's caption and category, given with its class.
std::vector<std::pair<TDControlClass, std::pair<const char*, const char*>>>& TitleTable() {
  // Holds the pointers, not copies of the strings, so both strings must live as long as the table,
  // as literals do.
  static std::vector<std::pair<TDControlClass, std::pair<const char*, const char*>>> table;
  return table;
}

const std::pair<const char*, const char*>* TitlesOf(TDControlClass AClass) {
  for (const auto& [c, titles] : TitleTable())
    if (c == AClass) return &titles;
  return nullptr;
}

} // namespace

void RegisterClass(TDControlClass AClass, const char* Caption, const char* Category) {
  if (!AClass) return;
  RegisterClass(AClass);
  // Titles are keyed by the class reference, not its name: the first pair given for a class stays,
  // even when the class itself was turned away because its name was taken.
  if (!TitlesOf(AClass)) TitleTable().push_back({AClass, {Caption, Category}});
}

QString KindCaption(TDControlClass AClass) {
  const auto* titles = TitlesOf(AClass);
  return titles ? QString::fromLatin1(titles->first) : QString();
}

QString KindCategory(TDControlClass AClass) {
  const auto* titles = TitlesOf(AClass);
  return titles ? QString::fromLatin1(titles->second) : QString();
}

void RegisterClass(TDControlClass AClass) {
  if (!AClass) return;
  std::vector<TDControlClass>& table = ClassTable();
  for (TDControlClass& c : table) {
    if (c->ClassName.compare(AClass->ClassName, Qt::CaseInsensitive) != 0) continue;
    std::vector<TDControlClass>& standIns = StandInTable();
    const auto standIn = std::find(standIns.begin(), standIns.end(), c);
    if (standIn != standIns.end() && c != AClass) {
      standIns.erase(standIn);
      c = AClass;
    }
    return;
  }
  table.push_back(AClass);
}

void RegisterStandInClass(TDControlClass AClass) {
  if (!AClass || GetClass(AClass->ClassName)) return;
  ClassTable().push_back(AClass);
  StandInTable().push_back(AClass);
}

TDControlClass GetClass(const QString& AClassName) {
  for (TDControlClass c : ClassTable())
    if (c->ClassName.compare(AClassName, Qt::CaseInsensitive) == 0) return c;
  return nullptr;
}

std::vector<TDControlClass> RegisteredClasses() {
  return ClassTable();
}

TRegDControl* TRegDControls::Add() {
  // Each item is allocated on its own, so the returned pointer survives later growth of the list;
  // Clear ends it.
  FItems.push_back(std::make_unique<TRegDControl>());
  return FItems.back().get();
}

TRegDControl* TRegDControls::GetItem(int Index) const {
  if (Index < 0 || Index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
  return FItems[Index].get();
}

TRegDControl* TRegDControls::FindByID(const QString& ADControlID) const {
  for (const auto& item : FItems)
    if (item->DControlID.compare(ADControlID, Qt::CaseInsensitive) == 0) return item.get();
  return nullptr;
}

TRegDControls& RegDControls() {
  static TRegDControls registry;
  return registry;
}

TEmptyRegistryScope::TEmptyRegistryScope() {
  FClasses.swap(ClassTable());
  FStandIns.swap(StandInTable());
  FTitles.swap(TitleTable());
  std::swap(FKinds, RegDControls());
}

TEmptyRegistryScope::~TEmptyRegistryScope() {
  // The same swaps run backwards: the program's tables return, and whatever was registered inside
  // the scope dies with the members, including items FindByID handed out.
  FClasses.swap(ClassTable());
  FStandIns.swap(StandInTable());
  FTitles.swap(TitleTable());
  std::swap(FKinds, RegDControls());
}

void RegisterDControl(TDControlClass AClass, const QString& AID, const QString& ACaption,
                      const QString& ACategory) {
  if (!AClass) return;
  const QString id = AID.isEmpty() ? AClass->ClassName : AID;
  const QString caption = ACaption.isEmpty() ? id : ACaption;
  TRegDControl* item = RegDControls().FindByID(id);
  // An existing kind is overwritten in its place, even with an empty category, whereas
  // RegisterClass below keeps the first real class of a name.
  if (!item) item = RegDControls().Add();
  item->DControlID = id;
  item->DControlClass = AClass;
  item->Caption = caption;
  item->Category = ACategory;
  RegisterClass(AClass);
}

QString TrimRightText(const QString& AText) {
  qsizetype n = AText.size();
  while (n > 0 && AText[n - 1].unicode() < 33)
    --n;
  return AText.left(n);
}

QString DControlClipboardFormat() {
  return QStringLiteral("application/x-tagweller-dcontrol");
}

const std::vector<QRgb>& GreyPalette() {
  static const std::vector<QRgb> palette = [] {
    std::vector<QRgb> p(256);
    for (int i = 0; i < 256; ++i)
      p[i] = qRgb(i, i, i);
    return p;
  }();
  return palette;
}
