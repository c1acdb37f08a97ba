// Test entry point shared by every test executable.
#include <gtest/gtest.h>

#include "tests/support/test_environment.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  aerie::testing::InstallTestEnvironment();
  return RUN_ALL_TESTS();
}
