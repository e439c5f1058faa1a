// Live bytes of the C++ heap of a program: every operator new and delete of the program's
// code and of the library passes through the replacements below. A block carries its
// size in a header as large as the strictest fundamental alignment. Replacements of the
// global operators may exist once in a program: include this from exactly one of its
// source files.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace testing_support {
inline std::atomic<long long> g_liveHeapBytes{0};
inline constexpr std::size_t kHeapBlockHeader = alignof(std::max_align_t);
}  // namespace testing_support

void* operator new(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + testing_support::kHeapBlockHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    testing_support::g_liveHeapBytes += static_cast<long long>(size);
    return block + testing_support::kHeapBlockHeader;
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - testing_support::kHeapBlockHeader;
    testing_support::g_liveHeapBytes -= static_cast<long long>(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}
void operator delete[](void* p) noexcept { ::operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { ::operator delete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { ::operator delete(p); }
