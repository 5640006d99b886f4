#pragma once
// The heap a piece of work takes, seen through the sanitizer runtime, so only in the sanitizer
// build.
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                                         void (*Free)(const volatile void*))
    __attribute__((weak));
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

// The most heap in use at once while it watches, above what was in use when it began.
class THeapPeakWatch {
public:
  THeapPeakWatch() : FStart(Available() ? __sanitizer_get_current_allocated_bytes() : 0) {
    Peak().store(FStart);
    Total().store(0);
    Watching().store(true);
  }
  ~THeapPeakWatch() { Watching().store(false); }
  THeapPeakWatch(const THeapPeakWatch&) = delete;
  THeapPeakWatch& operator=(const THeapPeakWatch&) = delete;
  size_t Growth() const { return Peak().load() - FStart; }
  // Every byte asked for while watched, freed or not: the work done, not the memory kept.
  size_t Allocated() const { return Total().load(); }
  static bool Available() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_get_current_allocated_bytes &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return installed;
  }

private:
  static std::atomic<size_t>& Peak() {
    static std::atomic<size_t> v{0};
    return v;
  }
  static std::atomic<size_t>& Total() {
    static std::atomic<size_t> v{0};
    return v;
  }
  static std::atomic<bool>& Watching() {
    static std::atomic<bool> v{false};
    return v;
  }
  static void OnMalloc(const volatile void*, size_t Size) {
    if (!Watching().load(std::memory_order_relaxed)) return;
    Total().fetch_add(Size, std::memory_order_relaxed);
    const size_t now = __sanitizer_get_current_allocated_bytes();
    size_t seen = Peak().load(std::memory_order_relaxed);
    while (now > seen && !Peak().compare_exchange_weak(seen, now)) {
    }
  }
  static void OnFree(const volatile void*) {}
  size_t FStart;
};
