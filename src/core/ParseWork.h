// A count of the steps a parser of outside bytes took, so tests and fuzz targets can hold
// its work to a bound of the input's size. Parsers take it as an optional pointer.
#pragma once

#include <cstdint>

namespace core {

struct ParseWork {
    std::uint64_t units = 0;
};

inline void CountWork(ParseWork* work, std::uint64_t units) {
    if (work)
        work->units += units;
}

}  // namespace core
