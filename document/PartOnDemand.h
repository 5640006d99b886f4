#pragma once
// A part that an object owns but most objects never use (art text, barcode, shadow, handles, link
// points): it is made with its defaults the first time anything asks for it, so that an object
// costs what it holds. Readers, writers and painters that only need to know whether the part
// differs from its defaults ask Made() or Peek() and leave it unmade.
//
// Make (and Fill) are template arguments rather than stored pointers, and the owner is found from
// where the part lies inside it: an object holds many of these, and each costs one pointer this
// way instead of four.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <utility>

template <class O, class T> void NoFill(O*, T&) {}

template <class T, class O, std::unique_ptr<T> (*Make)(O*), void (*Fill)(O*, T&) = &NoFill<O, T>>
class TPartOnDemand {
public:
  // Make returns the part with the defaults a new object gives it; it may use the owner. Fill runs
  // once the part is in place, so that it may reach the part through its owner.
  explicit TPartOnDemand(O* Owner) {
    // Every owner of one kind holds the part at the same place; a second member of the same part
    // type in one owner would need a place of its own, which this holder does not keep.
    const std::ptrdiff_t at = reinterpret_cast<char*>(this) - reinterpret_cast<char*>(Owner);
    const std::ptrdiff_t was = Place().exchange(at, std::memory_order_relaxed);
    if (was != 0 && was != at) std::abort();
  }
  TPartOnDemand(const TPartOnDemand&) = delete;
  TPartOnDemand& operator=(const TPartOnDemand&) = delete;

  T* get() const {
    if (!FPart) {
      O* owner = Owner();
      FPart = Make(owner);
      Fill(owner, *FPart);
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
  static std::atomic<std::ptrdiff_t>& Place() {
    static std::atomic<std::ptrdiff_t> place{0};
    return place;
  }
  O* Owner() const {
    auto* self = const_cast<char*>(reinterpret_cast<const char*>(this));
    return reinterpret_cast<O*>(self - Place().load(std::memory_order_relaxed));
  }

  mutable std::unique_ptr<T> FPart;
};

// A part every object has (pen, brushes, border, text cells), held inside the object rather
// than in a block of its own: an object holds several, and each separate block would cost a
// pointer and an allocation header besides the part. It is used through -> and * as the parts
// made on demand are. As with a pointer member, a const object still hands out its part to change.
template <class T> class TPartInside {
public:
  template <class... A> explicit TPartInside(A&&... Args) : FPart(std::forward<A>(Args)...) {}
  TPartInside(const TPartInside&) = delete;
  TPartInside& operator=(const TPartInside&) = delete;
  // Code that makes the part afresh hands over one with the values it wants.
  TPartInside& operator=(std::unique_ptr<T> Fresh) {
    FPart = *Fresh;
    return *this;
  }

  T* get() const { return &FPart; }
  T* operator->() const { return &FPart; }
  T& operator*() const { return FPart; }
  explicit operator bool() const { return true; }

private:
  mutable T FPart;
};
