#include "core/SearchCommand.h"

#include <gtest/gtest.h>
