#include <windows.h>

#include <gtest/gtest.h>

// The users' list files are GBK; every text test below assumes code page 936.
TEST(Platform, AnsiCodePageIsGbk) { EXPECT_EQ(GetACP(), 936u); }
