#include "core/ListText.h"

#include <gtest/gtest.h>
