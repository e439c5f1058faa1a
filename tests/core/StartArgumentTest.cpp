#include "core/StartArgument.h"

#include <gtest/gtest.h>
