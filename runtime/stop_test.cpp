#include "runtime/stop.h"

#include <gtest/gtest.h>
