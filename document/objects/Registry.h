#pragma once
// The object-kind registry: every kind of object that can stand on a page, found by its class
// name when a page record is read and when the user inserts an object of a chosen kind.
#include "document/objects/Control.h"

#include <QRgb>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TPqPage;

// A class reference: the class name and the virtual constructor of an object kind.
struct TDControlClassRec {
  QString ClassName;
  std::function<std::unique_ptr<TPqControl>(TPqPage* AOwner)> Create;
};
using TDControlClass = const TDControlClassRec*;

// Declares the class name of an object kind inside its class body.
#define TW_DCONTROL_CLASS(Name)                                                                              \
public:                                                                                                      \
  static QString StaticClassName() {                                                                         \
    return QStringLiteral(#Name);                                                                            \
  }                                                                                                          \
  QString ClassName() const override {                                                                       \
    return StaticClassName();                                                                                \
  }

// The class reference of kind T (T declares TW_DCONTROL_CLASS and a constructor taking the page).
template <class T> TDControlClass ClassOf() {
  static const TDControlClassRec rec{T::StaticClassName(),
                                     [](TPqPage* AOwner) { return std::make_unique<T>(AOwner); }};
  return &rec;
}

// The class registration: makes a class findable by its name (first registration wins).
void RegisterClass(TDControlClass AClass);
// The same for an object kind the user can insert, with the caption and category the catalogue
// of kinds (RegisterDocumentKinds) gives it.
void RegisterClass(TDControlClass AClass, const char* Caption, const char* Category);
// The caption and category a class was registered with; empty for one registered without them.
QString KindCaption(TDControlClass AClass);
QString KindCategory(TDControlClass AClass);
// Registers a class that only stands in for a kind a higher layer may register later: the real
// class, when it comes, takes the name over instead of being turned away.
void RegisterStandInClass(TDControlClass AClass);
// The registered class of that name (case-insensitive), nullptr when none.
TDControlClass GetClass(const QString& AClassName);
// Every registered class, in the order the classes were first registered.
std::vector<TDControlClass> RegisteredClasses();

class TRegDControl {
public:
  QString Caption;
  TDControlClass DControlClass = nullptr;
  QString DControlID;
  QString Category;
};

class TRegDControls {
public:
  TRegDControl* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  TRegDControl* GetItem(int Index) const;
  TRegDControl* Items(int Index) const { return GetItem(Index); }
  // The first item in registration order whose DControlID equals the text without regard to
  // letter case; nullptr when none does.
  TRegDControl* FindByID(const QString& ADControlID) const;
  void Clear() { FItems.clear(); }

private:
  std::vector<std::unique_ptr<TRegDControl>> FItems;
};

// The one registry of the program.
TRegDControls& RegDControls();

// Sets the class registration and the object-kind registry aside, both empty for as long as the
// scope lives, and puts them back when it ends: whoever starts from nothing registered (the
// registry's own checks) neither sees nor leaves the program's registrations.
class TEmptyRegistryScope {
public:
  TEmptyRegistryScope();
  ~TEmptyRegistryScope();
  TEmptyRegistryScope(const TEmptyRegistryScope&) = delete;
  TEmptyRegistryScope& operator=(const TEmptyRegistryScope&) = delete;

private:
  std::vector<TDControlClass> FClasses;
  std::vector<TDControlClass> FStandIns;
  std::vector<std::pair<TDControlClass, std::pair<const char*, const char*>>> FTitles;
  TRegDControls FKinds;
};

// Registers (or re-registers under the same identifier) an object kind. Nothing for a nil class;
// an empty AID means the class name, an empty ACaption the identifier.
void RegisterDControl(TDControlClass AClass, const QString& AID = QString(),
                      const QString& ACaption = QString(), const QString& ACategory = QString());

// The text without its trailing characters of code below 33.
QString TrimRightText(const QString& AText);

// The private clipboard format of copied objects.
QString DControlClipboardFormat();
// Grey palette of 256 entries, entry i holding red, green and blue i (anti-aliasing masks).
const std::vector<QRgb>& GreyPalette();
