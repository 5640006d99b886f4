#pragma once
// A part that an object owns but most objects never use (art text, barcode, shadow, handles, link
// points): it is made with its defaults the first time anything asks for it, so that an object
// costs what it holds. Readers, writers and painters that only need to know whether the part
// differs from its defaults ask Made() or Peek() and leave it unmade.
#include <memory>

template <class T, class O> class TPartOnDemand {
public:
  // Make returns the part with the defaults a new object gives it; it may use the owner.
  using TMake = std::unique_ptr<T> (*)(O* Owner);
  // Fill runs once the part is in place, so that it may reach the part through its owner.
  using TFill = void (*)(O* Owner, T& Part);

  TPartOnDemand(O* Owner, TMake Make, TFill Fill = nullptr) : FOwner(Owner), FMake(Make), FFill(Fill) {}
  TPartOnDemand(const TPartOnDemand&) = delete;
  TPartOnDemand& operator=(const TPartOnDemand&) = delete;

  T* get() const {
    if (!FPart) {
      FPart = FMake(FOwner);
      if (FFill) FFill(FOwner, *FPart);
    }
    return FPart.get();
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // The part as it stands, nullptr while it was never asked for.
  T* Peek() const { return FPart.get(); }
  bool Made() const { return FPart != nullptr; }
  // Frees the part; the next use makes a fresh one with the defaults.
  void reset() { FPart.reset(); }

private:
  O* FOwner;
  TMake FMake;
  TFill FFill;
  mutable std::unique_ptr<T> FPart;
};
