// Fuzz target of the content reader: the input is read as a scene, as a template and as an
// asset. Whatever the bytes, reading must end without a crash, a hang or a leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/scene/content_library.h"
#include "engine/scene/scene_reader.h"
#include "engine/scene/scene_test_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (engine::Debug::SetPrintLevel(engine::LogType::Exception), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::World::Reset();
  engine::BuiltObjects built = engine::SceneReader::Build("scenes/fuzz.yaml", text, nullptr);
  engine::SceneReader::Activate(built);
  engine::ContentLibrary::SetSource("templates/fuzz.yaml", text);
  engine::ContentLibrary::SetSource("assets/fuzz.yaml", text);
  engine::ContentLibrary::GetTemplate("fuzz");
  engine::ContentLibrary::GetAsset("fuzz");
  engine::World::Current().RunFrame();
  engine::World::Reset();
  // The probes record their callbacks; a run keeps nothing, so that a run whose allocations
  // outlive it points at a real leak.
  std::vector<std::string>().swap(engine::scene_test::Events());
  return 0;
}
