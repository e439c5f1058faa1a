#include "core/ClockText.h"

#include <gtest/gtest.h>

namespace {

TEST(ClockText, ExampleFromTheBarMatchesExactly) {
    const core::ClockTime t{2009, 3, 5, 14, 7, 9};
    EXPECT_EQ(core::TextModeLine(L"你好", t), L"你好2009年03月05日 PM 02时07分09秒");
    EXPECT_EQ(core::SearchModeClock(t), L"14:07:09");
}

}  // namespace
