#include "runtime/critical_prompt.h"

#include <gtest/gtest.h>
