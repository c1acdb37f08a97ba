/*
 * Feeds argument lists to the engine application and checks what the helper reads from them. The
 * helper keeps the result of its first parse, so the fixture pairs each new list with a reset.
 * Toggles and the one valued parameter are then queried through the same overloaded GetValue.
 */
#include "game/core/options/command_line_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/object/application.h"
#include "tests/support/world_fixture.h"

namespace game {
namespace {

using Toggle = CommandLineHelper::CommandLineToggleValues;
using Param = CommandLineHelper::CommandLineParameters;

class CommandLineHelperTest : public aerie::testing::WorldTest {
 protected:
  // An empty list replaces the test's arguments, so they do not reach whatever runs next in the
  // process.
  void TearDown() override { engine::Application::SetCommandLineArgs(std::vector<std::string>{}); }
  // The reset drops the earlier parse; changing the arguments alone would leave the previous
  // case's answers in force.
  static void Args(std::vector<std::string> args) {
    engine::Application::SetCommandLineArgs(std::move(args));
    CommandLineHelper::ResetForTests();
  }
};

TEST_F(CommandLineHelperTest, TogglesAndParameters) {
  struct Case {
    std::vector<std::string> args;
    bool openvr, oculusvr, novr;
    std::optional<std::string> lang;
  };
  // Values come back in lower case. An argument "lang=" gives a present but empty value, while a
  // bare "lang" gives no value at all.
  const Case cases[] = {
      {{"game", "NOVR", "lang=De"}, false, false, true, "de"},
      {{"game", "lang="}, false, false, false, ""},
      {{"game", "language=de", "lang"}, false, false, false, std::nullopt},
      {{"game", "LANG=FR"}, false, false, false, "fr"},
      {{"game", "LaNg=pt-BR=x"}, false, false, false, "pt-br=x"},                           // the rest of the argument
      {{"game", "lang=fr", "lang=ko"}, false, false, false, "ko"},                          // the later one wins
      {{"game", "-novr", "novr2", "OpenVR", "oculusVR"}, true, true, false, std::nullopt},  // whole arguments only
      {{"game", "novr", "NOVR"}, false, false, true, std::nullopt},
      {{}, false, false, false, std::nullopt},
  };
  for (const Case& c : cases) {
    Args(c.args);
    // Calling back() on an empty vector is undefined, and the last case has no arguments.
    const std::string label = c.args.empty() ? "(none)" : c.args.back();
    EXPECT_EQ(CommandLineHelper::GetValue(Toggle::OPENVR), c.openvr) << label;
    EXPECT_EQ(CommandLineHelper::GetValue(Toggle::OCULUSVR), c.oculusvr) << label;
    EXPECT_EQ(CommandLineHelper::GetValue(Toggle::NOVR), c.novr) << label;
    EXPECT_EQ(CommandLineHelper::GetValue(Param::LANG), c.lang) << label;
  }
}

TEST_F(CommandLineHelperTest, ParsedOnceOnFirstUse) {
  Args({"game", "novr"});
  EXPECT_TRUE(CommandLineHelper::GetValue(Toggle::NOVR));
  // The list is replaced directly, without Args and its reset, so the first parse must still
  // answer.
  engine::Application::SetCommandLineArgs(std::vector<std::string>{"game", "lang=de"});
  EXPECT_TRUE(CommandLineHelper::GetValue(Toggle::NOVR));
  EXPECT_EQ(CommandLineHelper::GetValue(Param::LANG), std::nullopt);
}

TEST_F(CommandLineHelperTest, NamesOutsideTheEnumerationsAreLogged) {
  Args({"game", "novr"});
  EXPECT_FALSE(CommandLineHelper::GetValue(Toggle::COUNT));
  EXPECT_EQ(CommandLineHelper::GetValue(static_cast<Param>(-1)), std::nullopt);
  EXPECT_TRUE(LoggedError("no such toggle"));
  EXPECT_TRUE(LoggedError("no such parameter"));
}

}  // namespace
}  // namespace game
