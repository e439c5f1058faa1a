// Where every Windows test program starts: its main thread enters a COM apartment first,
// as each thread of the program does where it starts (pictures are decoded on it), and
// then runs the tests.
#include <gtest/gtest.h>

#include "platform/Com.h"

int main(int argc, char** argv) {
    const platform::ComApartment com;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
