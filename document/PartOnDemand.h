#pragma once
// A part that an object owns but most objects never use (art text, barcode, shadow, handles, link
// points): it is made with its defaults the first time anything asks for it, so that an object
// costs what it holds. Readers, writers and painters that only need to know whether the part
// differs from its defaults ask Made() or Peek() and leave it unmade.
//
// Make (and Fill) are template arguments rather than stored pointers: an object holds many of
// these, and each costs two pointers this way instead of four.
#include <memory>

template <class O, class T> void NoFill(O*, T&) {}

template <class T, class O, std::unique_ptr<T> (*Make)(O*), void (*Fill)(O*, T&) = &NoFill<O, T>>
class TPartOnDemand {
public:
  // Make returns the part with the defaults a new object gives it; it may use the owner. Fill runs
  // once the part is in place, so that it may reach the part through its owner.
  explicit TPartOnDemand(O* Owner) : FOwner(Owner) {}
  TPartOnDemand(const TPartOnDemand&) = delete;
  TPartOnDemand& operator=(const TPartOnDemand&) = delete;

  T* get() const {
    if (!FPart) {
      FPart = Make(FOwner);
      Fill(FOwner, *FPart);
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
  mutable std::unique_ptr<T> FPart;
};
