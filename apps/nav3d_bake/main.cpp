// nav3d_bake: bakes the bird's cube graph of a scene into a template.
//
//   nav3d_bake [--content DIR] --out FILE SCENE
//
// SCENE is a scene file (a path ending in .yaml) or the name of a scene of the content folder
// (scenes/SCENE.yaml). The content folder (default: content) supplies the layers, templates and
// assets the scene names. The graph's settings come from the scene's one NavGraph3D; see
// bake_scene.h for what is baked. The same scene gives the same bytes on every run.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "apps/nav3d_bake/bake_scene.h"
#include "engine/log/log.h"
#include "engine/object/application.h"
#include "engine/scene/content_library.h"
#include "game/top/install_game.h"

namespace {

void PrintUsage() {
  std::fputs(
      "usage: nav3d_bake [--content DIR] --out FILE SCENE\n"
      "  SCENE          a scene file (*.yaml) or the name of a scene of the content folder\n"
      "  --content DIR  the game content folder (default: content)\n"
      "  --out FILE     the template file to write\n",
      stderr);
}

bool ReadFile(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string content = "content";
  std::string outPath;
  std::string scene;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if ((a == "--content" || a == "--out") && i + 1 < argc) {
      (a == "--content" ? content : outPath) = argv[++i];
    } else if (a == "--help" || a == "-h") {
      PrintUsage();
      return 0;
    } else if (!a.empty() && a[0] != '-' && scene.empty()) {
      scene = a;
    } else {
      PrintUsage();
      return 2;
    }
  }
  if (scene.empty() || outPath.empty()) {
    PrintUsage();
    return 2;
  }

  engine::Application::SetCommandLineArgs(argc, argv);
  engine::Application::SetIsPlaying(false);
  std::error_code ec;
  if (!std::filesystem::is_directory(content, ec)) {
    engine::Debug::LogError(fmt::format("nav3d_bake: the content folder \"{}\" does not exist", content));
    return 1;
  }
  engine::ContentLibrary::SetRoot(content);
  game::InstallGame();

  std::string text;
  std::string label = scene;
  const bool isFile = scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".yaml") == 0;
  if (isFile) {
    if (!ReadFile(scene, text)) {
      engine::Debug::LogError(fmt::format("nav3d_bake: the scene file \"{}\" cannot be read", scene));
      return 1;
    }
  } else {
    label = "scenes/" + scene + ".yaml";
    auto read = engine::ContentLibrary::ReadText(label);
    if (!read) {
      engine::Debug::LogError(fmt::format("nav3d_bake: the content folder has no scene \"{}\"", scene));
      return 1;
    }
    text = std::move(*read);
  }

  std::string out;
  nav3d_bake::BakeReport report;
  if (!nav3d_bake::BakeSceneText(label, text, out, report)) return 1;

  const std::string temp = outPath + ".tmp";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out;
    if (!file.good()) {
      engine::Debug::LogError(fmt::format("nav3d_bake: \"{}\" cannot be written", temp));
      return 1;
    }
  }
  std::filesystem::rename(temp, outPath, ec);
  if (ec) {
    engine::Debug::LogError(fmt::format("nav3d_bake: \"{}\" cannot be written: {}", outPath, ec.message()));
    std::filesystem::remove(temp, ec);
    return 1;
  }
  std::printf("%s: %d nodes (%d root cubes, %d child cubes, %d portals; %d invalid), %d connections -> %s\n",
              label.c_str(), report.nodes, report.roots, report.children, report.portals, report.invalid,
              report.connections, outPath.c_str());
  return 0;
}
