/*
 * Replaces the process's global operator new and delete with wrappers over malloc and free. Each
 * new, scalar or array, adds one to a shared atomic tally that allocations_so_far reads, and
 * deletes leave the tally unchanged.
 */
#include "ui/bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> allocations{0};
}  // namespace

namespace velmora::bench {

std::uint64_t allocations_so_far() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace velmora::bench

// Not inlined either way: the compiler would see malloc() meet a delete-expression and warn.
[[gnu::noinline]] void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A zero-byte request asks malloc for one byte. A failed malloc throws after the tally has
  // already counted the call.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) {
  return operator new(n);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
