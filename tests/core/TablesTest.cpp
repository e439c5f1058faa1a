#include "core/Tables.h"

#include <gtest/gtest.h>
