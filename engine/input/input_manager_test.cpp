/*
 * Checks the input manager through its index interface and through the by-name queries of Input.
 * The fixture loads a fixed settings text, and FrameWriting runs one frame with a writer
 * registered on the input step, after the manager's own BeginFrame, so edges arise in the same
 * order as in the game. The axis and settings tests write or load directly, since they read no
 * edges. The last test stands outside the fixture and reads the real content settings.
 */
#include "engine/input/input_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/world_fixture.h"

namespace {

using engine::Input;
using engine::InputManager;
using engine::KeyCode;
using engine::LogType;

// Jump has no keys, so only SetButton can press it, while Fire1 has two for the tests of shared
// keys. The axes separate the features: keys with a dead zone, a dead zone with sensitivity,
// inversion, and unclamped motion.
constexpr const char* kSettings = R"(
buttons:
  - {name: Fire1, keys: [left ctrl, mouse 0]}
  - {name: Jump}
axes:
  - {name: Horizontal, dead: 0.2, positive: d, negative: a}
  - {name: Trigger, dead: 0.5, sensitivity: 2}
  - {name: Inverted, invert: true}
  - {name: Mouse X, kind: delta, sensitivity: 0.5}
)";

class InputManagerTest : public aerie::testing::WorldTest {
 protected:
  // The first manager() call in a World also registers the BeginFrame step. Doing it here puts
  // that step ahead of any writer FrameWriting adds; the other way round, a write would be copied
  // into the previous state at once and its edge lost.
  void SetUp() override { ASSERT_TRUE(manager().LoadSettings(kSettings, "test.yaml")); }
  InputManager& manager() { return InputManager::instance(); }

  // Runs one frame whose input step writes what `write` writes, as the input timeline does.
  template <typename Write>
  void FrameWriting(Write&& write) {
    // The lambda holds `write` by reference, so the handler has to be removed before this function
    // returns.
    const int id = world().AddStepHandler("UpdateInputManager", [&] { write(manager()); });
    StepFrame();
    world().RemoveStepHandler(id);
  }
};

TEST_F(InputManagerTest, ButtonEdgesLastOneFrameEach) {
  // Frame by frame: what the writer writes (or nothing) and what the game reads.
  struct Row {
    int write;  // -1 nothing written, 0 up, 1 down
    bool held, down, up;
  };
  // Row 1 writes nothing and the button stays held, since state carries over. Row 2 writes "down"
  // on a held button and must give no second edge. Rows 5 and 6 press and release in successive
  // frames, so the up edge follows the down edge directly.
  const std::vector<Row> rows = {
      {1, true, true, false},    {-1, true, false, false}, {1, true, false, false}, {0, false, false, true},
      {-1, false, false, false}, {1, true, true, false},   {0, false, false, true},
  };
  const int jump = manager().FindButton("Jump");
  // With an index of -1 SetButton would ignore each write and the rows would fail for the wrong
  // reason, so the test stops here.
  ASSERT_GE(jump, 0);
  for (size_t f = 0; f < rows.size(); ++f) {
    FrameWriting([&](InputManager& m) {
      if (rows[f].write >= 0) m.SetButton(jump, rows[f].write == 1);
    });
    EXPECT_EQ(Input::GetButton("Jump"), rows[f].held) << "frame " << f;
    EXPECT_EQ(Input::GetButtonDown("Jump"), rows[f].down) << "frame " << f;
    EXPECT_EQ(Input::GetButtonUp("Jump"), rows[f].up) << "frame " << f;
  }
}

TEST_F(InputManagerTest, BoundKeysPressTheirButtonWithOneEdgeForBoth) {
  FrameWriting([](InputManager& m) { m.SetKey(KeyCode::LeftControl, true); });
  EXPECT_TRUE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetKeyDown("left ctrl"));
  // The mouse button joins a button already held: no second went-down.
  FrameWriting([](InputManager& m) { m.SetMouseButton(0, true); });
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonDown("Fire1"));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  // Left ctrl goes up while mouse 0 still holds Fire1: the key has its went-up edge, the button
  // has none until its last key is released.
  FrameWriting([](InputManager& m) { m.SetKey(KeyCode::LeftControl, false); });
  EXPECT_TRUE(Input::GetButton("Fire1"));
  EXPECT_FALSE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftControl));
  FrameWriting([](InputManager& m) { m.SetMouseButton(0, false); });
  EXPECT_FALSE(Input::GetButton("Fire1"));
  EXPECT_TRUE(Input::GetButtonUp("Fire1"));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetButton("Jump"));
}

TEST_F(InputManagerTest, AxesTakeDeadZoneSensitivityInversionAndKeys) {
  struct Row {
    const char* axis;
    float value;
    KeyCode key;  // held with the value
    float raw, smooth;
  };
  const std::vector<Row> rows = {
      {"Horizontal", 0.1f, KeyCode::None, 0.1f, 0.0f},  // inside the dead zone
      {"Horizontal", 0.2f, KeyCode::None, 0.2f, 0.0f},  // on its edge
      {"Horizontal", 0.6f, KeyCode::None, 0.6f, 0.5f},  // stretched over what is left
      {"Horizontal", -1.0f, KeyCode::None, -1.0f, -1.0f},
      {"Horizontal", 3.0f, KeyCode::None, 1.0f, 1.0f},  // stick axes are clamped
      {"Horizontal", 0.0f, KeyCode::D, 1.0f, 1.0f},     // a key gives full travel
      {"Horizontal", 0.6f, KeyCode::A, -1.0f, -1.0f},   // and wins over the stick
      {"Trigger", 0.75f, KeyCode::None, 0.75f, 1.0f},   // (0.75-0.5)/0.5 x 2
      {"Inverted", 0.25f, KeyCode::None, -0.25f, -0.25f},
      {"Mouse X", 7.0f, KeyCode::None, 7.0f, 3.5f},  // motion is not clamped
      {"Mouse X", -0.01f, KeyCode::None, -0.01f, -0.005f},
  };
  for (const Row& r : rows) {
    // Rows share one manager and no frame runs between them, so the value and key of the row
    // before must be taken back first.
    manager().ReleaseAll();
    manager().SetAxis(manager().FindAxis(r.axis), r.value);
    // Rows without a key pass KeyCode::None, which must leave the axis reading its written value.
    manager().SetKey(r.key, true);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw(r.axis), r.raw) << r.axis << " " << r.value;
    EXPECT_FLOAT_EQ(Input::GetAxis(r.axis), r.smooth) << r.axis << " " << r.value;
  }
  manager().ReleaseAll();
  manager().SetKey(KeyCode::A, true);
  manager().SetKey(KeyCode::D, true);
  EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f) << "both keys cancel out";
  manager().SetAxis(manager().FindAxis("Trigger"), std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(Input::GetAxisRaw("Trigger"), 0.0f);
}

TEST_F(InputManagerTest, UnknownNamesLogOnceEachAndAnswerNothing) {
  // The first pass logs the errors; the later ones show that a name already reported stays quiet.
  for (int pass = 0; pass < 3; ++pass) {
    EXPECT_FALSE(Input::GetButton("Fly"));
    EXPECT_FALSE(Input::GetButtonDown("Fly"));
    EXPECT_FALSE(Input::GetButtonUp("Fly"));
    EXPECT_EQ(Input::GetAxis("Fly"), 0.0f);
    EXPECT_EQ(Input::GetAxisRaw("Roll"), 0.0f);
    EXPECT_FALSE(Input::GetKey("hyper"));
    EXPECT_FALSE(Input::GetKeyDown("hyper"));
    // Mouse buttons end at 6, so 7 and -1 miss on either side of the range.
    EXPECT_FALSE(Input::GetMouseButton(7));
    EXPECT_FALSE(Input::GetMouseButtonDown(-1));
  }
  // Six errors come from the button Fly, the axis Fly, the axis Roll, the key hyper and the mouse
  // buttons 7 and -1. Fly counts twice because each kind keeps its own set of reported names;
  // asking for held, down and up adds nothing.
  EXPECT_EQ(log.Count(LogType::Error), 6u);
  for (const char* text : {"button \"Fly\"", "axis \"Fly\"", "axis \"Roll\"", "key \"hyper\"", "mouse button \"7\"",
                           "mouse button \"-1\""}) {
    EXPECT_TRUE(LoggedError(text)) << text;
  }
  // A known axis of the same name as an unknown button answers normally.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(log.Count(LogType::Error), 6u);
}

TEST_F(InputManagerTest, AnyKeyCoversKeysMouseButtonsAndButtons) {
  struct Row {
    const char* what;
    std::function<void(InputManager&, bool)> press;
  };
  // Each row reaches the state by a different way in: a key, a mouse button stored as a key, and a
  // written button that has no key behind it.
  const std::vector<Row> rows = {
      {"key", [](InputManager& m, bool h) { m.SetKey(KeyCode::Space, h); }},
      {"mouse", [](InputManager& m, bool h) { m.SetMouseButton(2, h); }},
      {"button", [](InputManager& m, bool h) { m.SetButton(m.FindButton("Jump"), h); }},
  };
  for (const Row& r : rows) {
    // An empty frame before each press shows that the row before left nothing held.
    FrameWriting([](InputManager&) {});
    EXPECT_FALSE(Input::anyKey()) << r.what;
    FrameWriting([&](InputManager& m) { r.press(m, true); });
    EXPECT_TRUE(Input::anyKey()) << r.what;
    EXPECT_TRUE(Input::anyKeyDown()) << r.what;
    // Nothing is written, so the press carries over as held, but BeginFrame has made it the
    // previous state too and the went-down is over.
    FrameWriting([](InputManager&) {});
    EXPECT_TRUE(Input::anyKey()) << r.what;
    EXPECT_FALSE(Input::anyKeyDown()) << r.what;
    FrameWriting([&](InputManager& m) { r.press(m, false); });
    EXPECT_FALSE(Input::anyKey()) << r.what;
  }
  // Moving an axis is not a key.
  FrameWriting([](InputManager& m) { m.SetAxis(m.FindAxis("Horizontal"), 1.0f); });
  EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputManagerTest, FaultySettingsAreLoggedWithTheirFieldAndMended) {
  struct Row {
    const char* text;
    const char* logged;
    std::vector<std::string> buttons, axes;
  };
  // The expected text carries the source, the list position and the field. The expected names show
  // the rule for what survives: a missing or repeated name drops the entry, while a bad field
  // keeps it with a mended or default value.
  const std::vector<Row> rows = {
      {"buttons: [{name: A}, {name: A}]", "bad.yaml: buttons[1].name: \"A\" is named twice", {"A"}, {}},
      {"buttons: [{keys: [a]}, {name: B}]", "bad.yaml: buttons[0]: no name", {"B"}, {}},
      {"buttons: [{name: A, keys: [a, warp]}]", "bad.yaml: buttons[0].keys[1]: unknown key \"warp\"", {"A"}, {}},
      {"axes: [{name: X, dead: 2}]", "bad.yaml: axes[0].dead: 2 is outside 0 to 0.99", {}, {"X"}},
      {"axes: [{name: X, sensitivity: .nan}]", "bad.yaml: axes[0].sensitivity: not a finite number", {}, {"X"}},
      {"axes: [{name: X, kind: wheel}]", "bad.yaml: axes[0].kind: not 'stick' or 'delta'", {}, {"X"}},
      {"axes: [{name: X, positive: up, negative: nowhere}]", "bad.yaml: axes[0].negative: unknown key", {}, {"X"}},
      {"buttons: {name: A}", "bad.yaml: buttons: not a list", {}, {}},
      {"[1, 2]", "bad.yaml: the input settings need a map", {}, {}},
      {"buttons: [", "bad.yaml: malformed input settings", {}, {}},
  };
  for (const Row& r : rows) {
    // Without this, a message from an earlier row could satisfy the check for this one.
    log.Clear();
    // The result is not checked because the rows differ: the last two texts make the load return
    // false, the others return true.
    manager().LoadSettings(r.text, "bad.yaml");
    EXPECT_TRUE(LoggedError(r.logged)) << r.text;
    std::vector<std::string> buttons, axes;
    for (const auto& b : manager().buttons()) buttons.push_back(b.name);
    for (const auto& a : manager().axes()) axes.push_back(a.name);
    EXPECT_EQ(buttons, r.buttons) << r.text;
    EXPECT_EQ(axes, r.axes) << r.text;
  }
  // The mended values.
  manager().LoadSettings("axes: [{name: X, dead: -1, positive: up, negative: nowhere}]", "bad.yaml");
  EXPECT_EQ(manager().axes()[0].dead, 0.0f);
  EXPECT_EQ(manager().axes()[0].positive, KeyCode::UpArrow);
  // The unknown key leaves the default None and does not disturb the valid positive key beside it.
  EXPECT_EQ(manager().axes()[0].negative, KeyCode::None);
}

TEST_F(InputManagerTest, AFreshWorldHoldsNothing) {
  manager().SetKey(KeyCode::Space, true);
  manager().SetButton(manager().FindButton("Jump"), true);
  engine::World::Reset();
  // The reset dropped the manager, so this call builds a new one. Loading the same settings again
  // makes Jump a known name, so that false below means "not held" and not "unknown".
  manager().LoadSettings(kSettings, "test.yaml");
  EXPECT_FALSE(Input::anyKey());
  EXPECT_FALSE(Input::GetButton("Jump"));
}

// The names the game's handlers, tools and player controllers ask for are all set up.
TEST(InputSettingsContent, NamesEveryButtonAndAxisTheGameReads) {
  // The reset makes instance() build a manager and read the file instead of returning one from an
  // earlier test. The log capture has to start before that call to catch errors from loading.
  engine::World::Reset();
  engine::LogCapture log;
  InputManager& m = InputManager::instance();  // reads content/input_settings.yaml
  EXPECT_EQ(log.Count(LogType::Error), 0u);
  const std::vector<const char*> buttons = {
      "Fire1",           "LeftPrimary",     "RightPrimary",       "LeftSecondary", "RightSecondary", "LeftStickClick",
      "RightStickClick", "ToggleInventory", "ToggleWhip",         "MenuTabNext",   "MenuTabPrev",    "SnapRight",
      "SnapLeft",        "WorldInteract",   "ConversationSelect", "MenuSelect",    "BirdInteract",   "MenuUp",
      "MenuDown",        "MenuLeft",        "MenuRight",          "ToggleMap",     "StowItem",       "NextTool",
      "PrevTool",        "ToggleMouseLock"};
  // LeftPrimary and RightPrimary also stand in the button list; the two kinds have separate name
  // maps.
  const std::vector<const char*> axes = {"Horizontal",     "Vertical",     "HorizontalTurn", "VerticalTurn",
                                         "DpadHorizontal", "DpadVertical", "LeftPrimary",    "RightPrimary",
                                         "Mouse X",        "Mouse Y"};
  // FindButton and FindAxis log nothing, so -1 is the only sign of a missing name. EXPECT rather
  // than ASSERT lets one run list all of them.
  for (const char* b : buttons) EXPECT_GE(m.FindButton(b), 0) << b;
  for (const char* a : axes) EXPECT_GE(m.FindAxis(a), 0) << a;
  // As a stick axis, Mouse X would be clamped to [-1, 1] and lose fast motion.
  EXPECT_EQ(m.axes()[m.FindAxis("Mouse X")].kind, InputManager::AxisKind::Delta);
}

}  // namespace
