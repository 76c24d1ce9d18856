#include "runtime/halt_window.h"

#include <gtest/gtest.h>
