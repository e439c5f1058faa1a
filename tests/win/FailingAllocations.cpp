/*
 * Replaces global new and delete. While a FailAllocationsAbove exists, any request larger than its
 * byte count throws std::bad_alloc.
 */
#include "FailingAllocations.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// 0: no allocation fails.
std::atomic<std::size_t> g_limit{0};
}  // namespace

void* operator new(std::size_t size) {
    const std::size_t limit = g_limit.load();
    if (limit != 0 && size > limit) throw std::bad_alloc();
    // A zero-byte request asks malloc for one byte so that new still returns a usable non-null
    // pointer.
    if (void* memory = std::malloc(size ? size : 1)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace testing_support {

FailAllocationsAbove::FailAllocationsAbove(std::size_t bytes) { g_limit = bytes; }
FailAllocationsAbove::~FailAllocationsAbove() { g_limit = 0; }

}  // namespace testing_support
