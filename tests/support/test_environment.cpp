#include "tests/support/test_environment.h"

#include <cstdlib>

#include "engine/log/log.h"

namespace aerie::testing {

void InstallTestEnvironment() {
  // Set AERIE_TEST_LOG=1 to see every message while a test runs.
  if (!std::getenv("AERIE_TEST_LOG")) engine::Debug::SetPrintLevel(engine::LogType::Exception);
}

}  // namespace aerie::testing
