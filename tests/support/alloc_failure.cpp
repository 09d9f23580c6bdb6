/*
 * Replaces the global operator new and delete with versions on malloc and free, so that a
 * countdown held in two atomics can make one chosen allocation throw.
 */
#include "tests/support/alloc_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_remaining{-1};
std::atomic<bool> g_fired{false};

void* Allocate(std::size_t size) {
  // A negative count means disarmed. After FailAfter(2) two allocations lower the count to 0 and
  // the third throws, disarming first so that allocations during cleanup succeed.
  if (g_remaining.load() >= 0 && g_remaining.fetch_sub(1) == 0) {
    g_remaining = -1;
    g_fired = true;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would look like a failure, so one byte is requested instead.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}

}  // namespace

namespace alloc_failure {

void FailAfter(long successes) {
  g_fired = false;
  g_remaining = successes;
}
void Disarm() { g_remaining = -1; }
bool Fired() { return g_fired; }

}  // namespace alloc_failure

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
