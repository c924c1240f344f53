// The shared headers of the libraries and the test framework's.
#include "common.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
