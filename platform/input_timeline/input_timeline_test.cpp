/*
 * Feeds YAML texts to InputTimeline::Parse and Load, then checks the tracks that come back
 * together with the errors logged on the way. The fixture loads a short list of buttons and axes
 * first, because names under input are checked against it while a text is parsed. The fault tables
 * clear the log for each row, parse one bad entry beside one good track, and expect a single error
 * and the good track kept. Later tests cover clamped values, a missing duration, texts refused as
 * a whole, and loading by name.
 */
#include "platform/input_timeline/input_timeline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/input/input_manager.h"
#include "engine/scene/content_library.h"
#include "platform/xr/headset_runtime.h"
#include "tests/support/world_fixture.h"

namespace {

using platform::input_timeline::Drive;
using platform::input_timeline::InputTimeline;
using platform::input_timeline::InputTrack;
using platform::input_timeline::TrackKind;

// The tests lean on what is absent here as much as on what is present: Jumpp and Vertical are
// faults only because this list lacks them. Mouse X is the delta axis, and its key of 30 is
// accepted without an error, while a 2 on Horizontal is brought down to 1.
constexpr const char* kSettings = R"(
buttons: [{name: Jump}, {name: Fire1}]
axes: [{name: Horizontal}, {name: Mouse X, kind: delta}]
)";

class InputTimelineTest : public aerie::testing::WorldTest {
 protected:
  // Has to run before the first Parse of a test, or Jump and Horizontal would have no list to be
  // found in.
  void SetUp() override { engine::InputManager::instance().LoadSettings(kSettings, "settings.yaml"); }

  // Keeps the order of the tracks in the timeline. Callers that do not want to depend on that
  // order sort the result.
  static std::vector<std::string> Fields(const InputTimeline& t) {
    std::vector<std::string> out;
    for (const InputTrack& track : t.tracks) out.push_back(track.field);
    return out;
  }
  // The pointer leads into t.tracks, so it holds only while that timeline lives and its tracks are
  // unchanged. A missing field gives null, which the table test checks before it reads the track.
  static const InputTrack* Track(const InputTimeline& t, const std::string& field) {
    for (const InputTrack& track : t.tracks) {
      if (track.field == field) return &track;
    }
    return nullptr;
  }
};

// One text holds step, pose, press, scalar, two-number and three-number tracks, so a reader that
// confuses two of them fails on a named row.
TEST_F(InputTimelineTest, ReadsEveryKindOfTrack) {
  auto t = InputTimeline::Parse(R"(
duration: 4
headset:
  userPresent: [[0, true], [2, false]]
  controllerKind: [[0, 3], [1, LTouch]]
  pose: [[0, [0, 1.6, 0], [0, 0, 0]], [1, [0, 1.6, 0], [0, 90, 0]]]
left:
  buttons: {Two: [[1, 1.2], [2, 2.5]]}
  axes: {PrimaryIndexTrigger: [[0, 0], [1, 1]], PrimaryThumbstick: [[0, [0, 0]], [1, [1, 0]]]}
  velocity: [[0, [0, 0, 1]]]
actions:
  GrabPinch: {right: [[0.5, 0.6]]}
  Turn: {any: [[0, [0.5, 0]]]}
input:
  buttons: {Jump: [[0, 0.1]]}
  axes: {Mouse X: [[0, 0], [1, 30]]}
  keys: {space: [[3, 3.5]]}
  mouse: {"1": [[1, 2]]}
)",
                                "input/all.yaml", "all");
  // An assertion and not an expectation, since the lines below dereference the result.
  ASSERT_TRUE(t);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0u);
  EXPECT_EQ(t->name, "all");
  EXPECT_DOUBLE_EQ(t->duration, 4.0);
  struct Row {
    const char* field;
    TrackKind kind;
    Drive drive;
    // For a press track a key is one [down, up] pair: left.buttons.Two has two pairs and counts 2,
    // although it names four times.
    size_t keys;
  };
  const std::vector<Row> rows = {
      {"headset.userPresent", TrackKind::Step, Drive::HeadsetUserPresent, 2},
      {"headset.controllerKind", TrackKind::Step, Drive::HeadsetControllerKind, 2},
      {"headset.pose", TrackKind::Pose, Drive::HeadsetPose, 2},
      {"left.buttons.Two", TrackKind::Press, Drive::ControllerButton, 2},
      {"left.axes.PrimaryIndexTrigger", TrackKind::Scalar, Drive::ControllerAxis1D, 2},
      {"left.axes.PrimaryThumbstick", TrackKind::Vector2, Drive::ControllerAxis2D, 2},
      {"left.velocity", TrackKind::Vector3, Drive::ControllerVelocity, 1},
      {"actions.GrabPinch.right", TrackKind::Press, Drive::ActionBoolean, 1},
      {"actions.Turn.any", TrackKind::Vector2, Drive::ActionVector2, 1},
      {"input.buttons.Jump", TrackKind::Press, Drive::InputButton, 1},
      {"input.axes.Mouse X", TrackKind::Scalar, Drive::InputAxis, 2},
      {"input.keys.space", TrackKind::Press, Drive::InputKey, 1},
      {"input.mouse.1", TrackKind::Press, Drive::InputKey, 1},
  };
  // The equal count and the lookup of each distinct name together prove that no extra track was
  // made, without fixing the order.
  ASSERT_EQ(t->tracks.size(), rows.size());
  for (const Row& r : rows) {
    const InputTrack* track = Track(*t, r.field);
    ASSERT_NE(track, nullptr) << r.field;
    EXPECT_EQ(track->kind, r.kind) << r.field;
    EXPECT_EQ(track->drive, r.drive) << r.field;
    EXPECT_EQ(track->keyCount(), r.keys) << r.field;
    // Values lie flat, key after key. A pose takes seven floats, so the two pose keys give 14.
    EXPECT_EQ(track->values.size(), r.keys * InputTrack::Width(r.kind)) << r.field;
  }
  // Keyboard keys and mouse buttons share one drive and one range of codes: the text "1" under
  // mouse becomes KeyCode::Mouse1.
  EXPECT_EQ(Track(*t, "input.keys.space")->control, static_cast<int>(engine::KeyCode::Space));
  EXPECT_EQ(Track(*t, "input.mouse.1")->control, static_cast<int>(engine::KeyCode::Mouse1));
  EXPECT_EQ(Track(*t, "actions.GrabPinch.right")->device, 2);
  // True and false are stored as 1 and 0, so a step track needs no value type of its own.
  EXPECT_EQ(Track(*t, "headset.userPresent")->values, (std::vector<float>{1, 0}));
  // A controller kind can be written as a number or as a name: 3 stays 3, and LTouch is stored as
  // 1.
  EXPECT_EQ(Track(*t, "headset.controllerKind")->values, (std::vector<float>{3, 1}));
  EXPECT_EQ(Track(*t, "left.buttons.Two")->control, static_cast<int>(platform::xr::Button::Two));
  // A pose key is a position and a unit rotation.
  const auto& pose = Track(*t, "headset.pose")->values;
  // The second key starts at index 7, with three position numbers followed by x, y, z and w of the
  // rotation. A yaw of 90 degrees gives y = sin 45 = 0.7071 at index 11 and w = cos 45, the same
  // number, at index 13.
  EXPECT_NEAR(pose[7 + 4], 0.7071068f, 1e-5f);  // y of 90 degrees about up
  EXPECT_NEAR(pose[7 + 6], 0.7071068f, 1e-5f);

  const auto counts = t->PressCounts();
  // Counts has one entry for each press track, not for each press: Two, GrabPinch, Jump, space and
  // mouse 1 make five, and the two presses of Two show up in its own entry.
  ASSERT_EQ(counts.size(), 5u);
  EXPECT_EQ(counts[0].field, "left.buttons.Two");
  EXPECT_EQ(counts[0].presses, 2);
}

// Every fault is logged with the file and the field; the faulty track is ignored or its value
// mended, and the good track beside it plays.
TEST_F(InputTimelineTest, FaultyTracksAreLoggedAndTheRestIsKept) {
  struct Row {
    const char* yaml;  // inside the input section, beside the good track
    const char* logged;
    std::vector<std::string> kept;  // besides input.buttons.Fire1
  };
  // The rows with an empty kept list lose their whole track, even if just one key is bad: the
  // third Horizontal key goes back from 1 to 0.5, and the two good keys before it go too. The
  // number in brackets counts keys from 0. For presses, a down time is also compared with the up
  // time before it, so [0.5, 2] after [0, 1] is a fault. The last three rows are out of range
  // only, so their tracks stay with a mended number.
  const std::vector<Row> rows = {
      {"buttons: {Jumpp: [[0, 1]]}", "t.yaml: input.buttons.Jumpp: no such button", {}},
      {"axes: {Vertical: [[0, 1]]}", "t.yaml: input.axes.Vertical: no such axis", {}},
      {"keys: {hyper: [[0, 1]]}", "t.yaml: input.keys.hyper: unknown key", {}},
      {"mouse: {\"9\": [[0, 1]]}", "t.yaml: input.mouse.9: not a mouse button", {}},
      {"pedals: {left: [[0, 1]]}", "t.yaml: input.pedals: unknown input-manager track", {}},
      {"axes: {Horizontal: [[0, 0], [1, 1], [0.5, 0]]}",
       "t.yaml: input.axes.Horizontal[2]: the times go back (0.5 after 1)",
       {}},
      {"buttons: {Jump: [[2, 1]]}", "t.yaml: input.buttons.Jump[0]: the times go back (1 after 2)", {}},
      {"buttons: {Jump: [[0, 1], [0.5, 2]]}", "t.yaml: input.buttons.Jump[1]: the times go back (0.5 after 1)", {}},
      {"buttons: {Jump: [[.nan, 1]]}", "t.yaml: input.buttons.Jump[0]: the time is not a finite number", {}},
      {"axes: {Horizontal: [[0, .inf]]}", "t.yaml: input.axes.Horizontal[0]: the value is not a finite number", {}},
      {"axes: {Horizontal: [[0, up]]}", "t.yaml: input.axes.Horizontal[0]: not a number", {}},
      {"axes: {Horizontal: [[0]]}", "t.yaml: input.axes.Horizontal[0]: a key is [time, value]", {}},
      {"axes: {Horizontal: []}", "t.yaml: input.axes.Horizontal: no keys", {}},
      {"buttons: {Jump: [0, 1]}", "t.yaml: input.buttons.Jump[0]: a press is [down, up]", {}},
      {"axes: {Horizontal: [[0, 2]]}",
       "t.yaml: input.axes.Horizontal[0]: 2 is outside -1 to 1; 1 is used",
       {"input.axes.Horizontal"}},
      {"buttons: {Jump: [[-1, 1]]}",
       "t.yaml: input.buttons.Jump[0]: the time -1 is before the start; 0 is used",
       {"input.buttons.Jump"}},
      {"buttons: {Jump: [[9, 12]]}",
       "t.yaml: input.buttons.Jump[0]: the time 12 is after the end (10 s)",
       {"input.buttons.Jump"}},
  };
  for (const Row& r : rows) {
    // Without this, errors of earlier rows would spoil the count of one and could satisfy the
    // check for the logged text.
    log.Clear();
    // The good track sits in another section, so that a section-level fault leaves it alone.
    const std::string text = std::string("duration: 10\ninput: {") + r.yaml + "}\nleft: {buttons: {Two: [[1, 2]]}}\n";
    auto t = InputTimeline::Parse(text, "t.yaml");
    ASSERT_TRUE(t) << r.yaml;
    EXPECT_TRUE(LoggedError(r.logged)) << r.yaml;
    // Exactly one error means that the fault is reported once and that the good track, pressed
    // from 1 to 2 within the 10 seconds, draws no complaint.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << r.yaml;
    std::vector<std::string> expected = r.kept;
    expected.push_back("left.buttons.Two");
    auto fields = Fields(*t);
    // Both lists are sorted so that the row checks which tracks survive and not where they stand.
    std::sort(fields.begin(), fields.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(fields, expected) << r.yaml;
  }
}

// Here the faults lie outside the input section or replace a section whole, so the good track is
// Jump under input.
TEST_F(InputTimelineTest, FaultyDevicesAndSectionsAreLoggedAndTheRestIsKept) {
  struct Row {
    const char* yaml;
    const char* logged;
  };
  // The logged path goes as deep as the fault does. An unknown name ends at that name, a bad key
  // adds its index, and a position with two numbers is reported at headset.pose[0].position, while
  // a pose key with no rotation is reported at the key itself. A controller kind of 1.5, 9 or All
  // is refused and not rounded or clamped, unlike an axis value out of range.
  const std::vector<Row> rows = {
      {"pedals: {x: 1}", "t.yaml: pedals: unknown section"},
      {"headset: {height: [[0, 1]]}", "t.yaml: headset.height: unknown headset track"},
      {"headset: [1, 2]", "t.yaml: headset: not a map"},
      {"headset: {controllerKind: [[0, 1.5]]}", "t.yaml: headset.controllerKind[0]: not a controller kind"},
      {"headset: {controllerKind: [[0, 9]]}", "t.yaml: headset.controllerKind[0]: not a controller kind"},
      {"headset: {controllerKind: [[0, All]]}", "t.yaml: headset.controllerKind[0]: not a controller kind"},
      {"headset: {userPresent: [[0, maybe]]}", "t.yaml: headset.userPresent[0]: not true or false"},
      {"left: {buttons: {Any: [[0, 1]]}}", "t.yaml: left.buttons.Any: unknown controller button"},
      {"actions: {Haptic: {any: [[0, 1]]}}", "t.yaml: actions.Haptic: an output action"},
      {"headset: {pose: [[0, [0, 1], [0, 0, 0]]]}", "t.yaml: headset.pose[0].position: not a list of 3 numbers"},
      {"headset: {pose: [[0, [0, 1, 0]]]}",
       "t.yaml: headset.pose[0]: a pose key is [time, [x, y, z], [pitch, yaw, roll]]"},
      {"left: {buttons: {Three: [[0, 1]]}}", "t.yaml: left.buttons.Three: unknown controller button"},
      {"left: {axes: {Wheel: [[0, 1]]}}", "t.yaml: left.axes.Wheel: unknown controller axis"},
      {"left: {axes: {PrimaryThumbstick: [[0, 1]]}}",
       "t.yaml: left.axes.PrimaryThumbstick[0]: not a list of 2 numbers"},
      {"left: {wings: [[0, 1]]}", "t.yaml: left.wings: unknown controller track"},
      {"actions: {Fly: {any: [[0, 1]]}}", "t.yaml: actions.Fly: unknown action of the set \"default\""},
      {"actions: {GrabPinch: {both: [[0, 1]]}}", "t.yaml: actions.GrabPinch.both: unknown input source"},
  };
  for (const Row& r : rows) {
    log.Clear();
    // The row stands on a line of its own at the top level, so it can bring in a whole section,
    // even one that is not a map.
    const std::string text = std::string("duration: 10\n") + r.yaml + "\ninput: {buttons: {Jump: [[1, 2]]}}\n";
    auto t = InputTimeline::Parse(text, "t.yaml");
    ASSERT_TRUE(t) << r.yaml;
    EXPECT_TRUE(LoggedError(r.logged)) << r.yaml;
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << r.yaml;
    EXPECT_EQ(Fields(*t), std::vector<std::string>{"input.buttons.Jump"}) << r.yaml;
  }
}

// The trigger runs from 0 to 1, so -0.5 becomes 0 and 1.5 becomes 1. The thumbstick runs from -1
// to 1 and each component is clamped alone: -3 becomes -1 while 0.5 stays.
TEST_F(InputTimelineTest, MendedValuesAreTheNearestInRange) {
  auto t = InputTimeline::Parse(R"(
duration: 5
left: {axes: {PrimaryIndexTrigger: [[0, -0.5], [1, 1.5]], PrimaryThumbstick: [[0, [-3, 0.5]]]}}
input: {buttons: {Jump: [[-2, 1], [4, 8]]}}
)",
                                "t.yaml");
  ASSERT_TRUE(t);
  EXPECT_EQ(Track(*t, "left.axes.PrimaryIndexTrigger")->values, (std::vector<float>{0, 1}));
  EXPECT_EQ(Track(*t, "left.axes.PrimaryThumbstick")->values, (std::vector<float>{-1, 0.5f}));
  // Press times are stored flat as down, up, down, up. With a duration of 5, the -2 moves to 0 and
  // the 8 to 5.
  EXPECT_EQ(Track(*t, "input.buttons.Jump")->times, (std::vector<double>{0, 1, 4, 5}));
}

TEST_F(InputTimelineTest, ADurationThatIsNoneIsTheLastKeysTime) {
  // An absent duration counts as a fault just like a negative one, one that is not finite and one
  // that is not a number; the four share one message.
  for (const char* duration : {"", "duration: -1\n", "duration: .nan\n", "duration: soon\n"}) {
    log.Clear();
    auto t = InputTimeline::Parse(
        std::string(duration) + "input: {buttons: {Jump: [[1, 2.5]]}, axes: {Horizontal: [[0, 0], [1.5, 1]]}}",
        "t.yaml");
    ASSERT_TRUE(t) << duration;
    EXPECT_TRUE(LoggedError("t.yaml: duration: needs a number of seconds above 0")) << duration;
    // The end is the latest time over all tracks, and a release counts: Jump goes up at 2.5, after
    // the last Horizontal key at 1.5.
    EXPECT_DOUBLE_EQ(t->duration, 2.5) << duration;
    EXPECT_EQ(t->tracks.size(), 2u) << duration;
  }
  // Without a duration, times are kept within a day.
  log.Clear();
  // The release at 1e9 is cut to 24 * 60 * 60 = 86400 seconds and, as the last time left, then
  // becomes the duration.
  auto t = InputTimeline::Parse("input: {buttons: {Jump: [[1, 1e9]]}}", "t.yaml");
  ASSERT_TRUE(t);
  EXPECT_TRUE(
      LoggedError("t.yaml: input.buttons.Jump[0]: the time 1000000000 is after the longest timeline (86400 s)"));
  EXPECT_DOUBLE_EQ(t->duration, 86400.0);
}

// A faulty track still leaves a timeline, but these texts give none. The last two are valid YAML,
// a list and a plain scalar, so they fail for not being a map and not as malformed.
TEST_F(InputTimelineTest, TextsThatAreNoTimelineAreRefused) {
  struct Row {
    const char* text;
    const char* logged;
  };
  for (const Row& r : std::vector<Row>{{"duration: [", "t.yaml: malformed input timeline"},
                                       {"- 1\n- 2", "t.yaml: an input timeline is a map"},
                                       {"just words", "t.yaml: an input timeline is a map"}}) {
    log.Clear();
    EXPECT_FALSE(InputTimeline::Parse(r.text, "t.yaml")) << r.text;
    EXPECT_TRUE(LoggedError(r.logged)) << r.text;
  }
}

TEST_F(InputTimelineTest, LoadsByNameFromTheContentFolder) {
  // Registers the text under the path that Load builds from the bare name "walk", the same path it
  // then reports as source.
  engine::ContentLibrary::SetSource("input/walk.yaml", "duration: 3\ninput: {buttons: {Jump: [[1, 2]]}}");
  auto walk = InputTimeline::Load("walk");
  ASSERT_TRUE(walk);
  EXPECT_EQ(walk->name, "walk");
  EXPECT_EQ(walk->source, "input/walk.yaml");
  EXPECT_EQ(walk->tracks.size(), 1u);
  EXPECT_TRUE(InputTimeline::Exists("walk"));

  // "none" is built in: nothing moves, the user is present, the paired controllers active.
  EXPECT_TRUE(InputTimeline::Exists("none"));
  auto none = InputTimeline::Load("none");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->PressCounts().empty());
  EXPECT_EQ(Fields(*none), (std::vector<std::string>{"headset.userPresent", "headset.controllerKind"}));

  // A name with no file, a path that climbs out of the folder, an empty name and a name with a
  // slash are handled alike. The count of one covers both calls, so asking Exists and then Load
  // does not log the fault twice.
  for (const char* bad : {"missing", "../scenes/startup", "", "a/b"}) {
    log.Clear();
    EXPECT_FALSE(InputTimeline::Exists(bad)) << bad;
    EXPECT_FALSE(InputTimeline::Load(bad)) << bad;
    EXPECT_EQ(log.Count(engine::LogType::Error), 1u) << bad;
  }
}

// The bundled timelines read without a fault.
TEST_F(InputTimelineTest, BundledTimelinesReadCleanly) {
  engine::World::Reset();
  // Created after the reset, so that the count below is about loading this timeline alone.
  engine::LogCapture clean;
  auto t = InputTimeline::Load("default");
  ASSERT_TRUE(t);
  EXPECT_EQ(clean.Count(engine::LogType::Error), 0u);
  EXPECT_GT(t->duration, 0.0);
  // The built-in "none" shows that a timeline without presses can load too, so the absence of
  // errors is not enough here.
  EXPECT_FALSE(t->PressCounts().empty());
}

}  // namespace
