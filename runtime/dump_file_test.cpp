#include "runtime/dump_file.h"

#include <gtest/gtest.h>
