#pragma once
// The single place through which the game forces garbage collections. This build has no
// collector: a forced collection is counted, so that callers and tests can see it happen.

#include <cstdint>

namespace game {

class GCManager {
 public:
  static GCManager& instance();
  static void ResetForTests();

  // Forces a full collection at once.
  static void GCNow();
  // Full collections forced since the start (or the last reset).
  static int32_t ForcedCollections();

  int32_t collectionCount = 0;

 private:
  int32_t forced_ = 0;
};

}  // namespace game
