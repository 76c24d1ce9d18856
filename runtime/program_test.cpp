#include "runtime/program.h"

#include <gtest/gtest.h>
