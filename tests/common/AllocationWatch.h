#pragma once
// Sees the allocations a piece of code makes, through the sanitizer runtime's allocation hooks: a
// damaged file that makes the reader ask for gigabytes shows here long before the machine runs out.
// Without the sanitizers the watch sees nothing and Available() is false.
#include <atomic>
#include <cstddef>

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*Malloc)(const volatile void*, size_t),
                                                         void (*Free)(const volatile void*))
    __attribute__((weak));

class TAllocationWatch {
public:
  TAllocationWatch() {
    Install();
    Largest().store(0);
    Watching().store(true);
  }
  ~TAllocationWatch() { Watching().store(false); }
  TAllocationWatch(const TAllocationWatch&) = delete;
  TAllocationWatch& operator=(const TAllocationWatch&) = delete;

  // The largest single block asked for since the watch began.
  size_t LargestBlock() const { return Largest().load(); }
  static bool Available() { return Install(); }

private:
  static std::atomic<size_t>& Largest() {
    static std::atomic<size_t> v{0};
    return v;
  }
  static std::atomic<bool>& Watching() {
    static std::atomic<bool> v{false};
    return v;
  }
  static void OnMalloc(const volatile void*, size_t Size) {
    if (!Watching().load(std::memory_order_relaxed)) return;
    size_t seen = Largest().load(std::memory_order_relaxed);
    while (Size > seen && !Largest().compare_exchange_weak(seen, Size)) {
    }
  }
  static void OnFree(const volatile void*) {}
  static bool Install() {
    static const bool installed = __sanitizer_install_malloc_and_free_hooks &&
                                  __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    return installed;
  }
};
