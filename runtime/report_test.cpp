#include "runtime/report.h"

#include <gtest/gtest.h>
