// Replaces the global operator new of the test program so that a test can make large
// allocations fail: what code does when memory runs out is then proved, not assumed.
#pragma once

#include <cstddef>

namespace testing_support {

// While it lives, every allocation through operator new of more than `bytes` throws
// std::bad_alloc.
class FailAllocationsAbove {
public:
    explicit FailAllocationsAbove(std::size_t bytes);
    ~FailAllocationsAbove();
    FailAllocationsAbove(const FailAllocationsAbove&) = delete;
    FailAllocationsAbove& operator=(const FailAllocationsAbove&) = delete;
};

}  // namespace testing_support
