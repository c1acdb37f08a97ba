#pragma once

namespace aerie::testing {
// Quietens the console log for tests (messages are still captured) and registers
// the per-test resets of the engine's static services.
void InstallTestEnvironment();
}  // namespace aerie::testing
