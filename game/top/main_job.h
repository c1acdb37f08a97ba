#pragma once
// MainJob: the steps the game's top module adds to a headless session's play (the app's main
// job and the flow tests): BootSession calls PlayStep once a frame while it plays in the slot's
// world.
//
// Navigation: once the meadow's mesh is in, the walking cost from the meadow's centre (its
// root object) to the perch is asked of a FindPathCostHelper, and taken once its job has
// finished (a frame later while time is simulated); the lookout is mapped onto the mesh with
// GlobalNavQueries; what each loaded scene gives the meshes is recorded at that moment.
// Without a meadow, or without its objects, nothing is measured.
//
// Audio: every frame of play the job samples the middleware's groups (how many of each group's
// voices play at once), the shared pool of sources (how many are borrowed), the music (its
// configuration, state and the songs heard, in order) and the main mixer's snapshot.
//
// Presentation: every frame of the session (loading and the menu included) the job samples the
// post-processing override level (how many frames and separate spells it was OFF), the screen
// fade (the frames it covered at all, and fully) and the
// lighting's blends (the frames each ran, its length); every frame of play it keeps the scene's
// sun and whether the fog ramp is on, and follows the meadow's intro: the frames its director
// played, its timeline's clips and the gate's animator state.
//
// The rig: every frame the job notes the VR mode manager's active configuration and controller
// mode (each change with its frame), and at the end what the global input did.
//
// The hands: every frame of play the job follows each hand: its running tool, each change of
// its active trigger (the frame, the trigger's object, and whether the hand touched it or
// pointed at it), what its grab tool took and let go of (with the frames), its glove's pose and
// how far the glove's fist closed.
//
// World interactions: every frame of play the job notes the pumps' completed strokes and the save
// passes that began (each with its frame), where the pickups went when they left a hand (a shelf,
// the floor, or gone into a farm plot), and what each farm plot grows.
//
// The bird's flight: every frame of play the job samples the meadow's flight graph (its nodes
// and connections), the route test round the lookout (its searches by result and the longest
// route it found, in nodes) and the active bird (its flight state and the perch it landed on).
//
// Effects: every frame of the session the job notes the footstep surface under the main
// camera (each change, with its frame); every frame of play it follows the scarecrow's whip (the frames it was thrown,
// reached the post, began to pull back and was home again, hidden) and the lantern's light (its level at the last frame
// of play, its full level and the first frame it was there).
//
// The results belong to the engine world: its reset drops them.

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/nav/nav_types.h"
#include "engine/object/object.h"
#include "game/bird/flight/nav3d/find_path_cost_helper.h"

namespace game {

class MainJob {
 public:
  static constexpr const char* kWorldScene = "meadow";
  static constexpr const char* kCentre = "Meadow";
  static constexpr const char* kPerch = "Perch";
  static constexpr const char* kLookout = "Lookout";
  static constexpr const char* kIntro = "Intro";
  static constexpr const char* kGate = "Gate";

  struct SceneNavigation {
    std::string scene;
    int tiles = 0;
    int polygons = 0;
  };
  struct Navigation {
    bool costStarted = false;
    bool costTaken = false;
    float cost = FindPathCost::PATH_NOT_FOUND;  // centre to perch
    bool lookoutMapped = false;
    engine::NavMeshLocation lookout;
    bool lookoutValid = false;
    std::vector<SceneNavigation> scenes;  // loaded scenes that give the meshes tiles
  };

  struct GroupAudio {
    std::string group;
    int voices = 0;
    int mostPlaying = 0;  // the most voices of the group heard at once
  };
  struct Audio {
    bool sampled = false;
    std::vector<GroupAudio> groups;  // in registration order
    int poolSize = 0;
    int mostBorrowed = 0;     // the most pooled sources in use at once
    std::string musicConfig;  // the music's configuration at the last frame of play
    std::string musicState;
    std::vector<std::string> songs;  // the songs heard, each as it started
    std::string snapshot;            // the main mixer's snapshot at the last frame of play
  };

  struct Presentation {
    bool sampled = false;
    int overrideOffFrames = 0;  // frames whose override level was OFF
    int overrideOffSpells = 0;  // separate runs of such frames
    std::string overrideAtEnd = "NONE";
    int fadeFrames = 0;      // frames the screen fade covered at all
    int fadeFullFrames = 0;  // of them, fully
    int fadeSeenFrames = 0;  // of them, with no loading screen over the fade
    int fadeSeenFullFrames = 0;
    struct Blend {
      int startFrame = 0;
      int endFrame = -1;  // -1 while it runs
      float seconds = 0;  // its length as the manager took it
    };
    std::vector<Blend> blends;
    std::string sun = "none";  // the scene's sun light's object at the last frame of play
    bool fogRamp = false;      // the fog ramp at the last frame of play
    struct Clip {
      std::string track;
      std::string name;
      double start = 0;
      double end = 0;
    };
    std::string timeline;  // the intro's timeline ("" without an intro)
    std::vector<Clip> clips;
    int playedFrom = -1;  // the frames its director played
    int playedTo = -1;
    std::string gateState;  // the gate's state at the last frame of play
  };

  struct Rig {
    bool sampled = false;
    std::string configuration;  // the active configuration's runtime at the last frame
    struct Mode {
      int frame = 0;
      std::string mode;
    };
    std::vector<Mode> modes;  // the controller mode, and each change, with its frame
  };

  struct Hand {
    std::string tool = "none";  // the running tool's type at the last frame of play
    struct Choice {
      int frame = 0;
      std::string trigger;  // the trigger's object, "" for none
      bool byRay = false;   // pointed at, not touched
    };
    std::vector<Choice> choices;  // each change of the active trigger
    struct Held {
      int grabFrame = 0;
      int releaseFrame = -1;  // -1 while it is held
      std::string object;
    };
    std::vector<Held> held;  // what the grab tool held, in turn
    struct Pose {
      int frame = 0;
      std::string pose;
    };
    std::vector<Pose> poses;  // the glove's pose, and each change, with its frame
    float peakFist = 0;       // the glove's fist blend at its highest, and the frame
    int peakFistFrame = -1;
  };
  struct Hands {
    bool sampled = false;
    Hand left;
    Hand right;
  };
  struct Interactions {
    bool sampled = false;
    std::vector<int> strokes;       // frames of the pumps' completed strokes
    std::vector<int> savesStarted;  // frames on which a save pass began
    struct Placed {
      int frame = 0;
      std::string object;
      std::string where;  // the new parent's object, "the world" at the root, "gone" when destroyed
    };
    std::vector<Placed> placed;  // each time a pickup left a hand
    struct Plot {
      std::string plot;
      std::string plant;  // the template of its plant, "" for none
      int frame = -1;     // when the plant came
    };
    std::vector<Plot> plots;  // the farm plots at the last frame of play
  };
  struct BirdFlight {
    bool sampled = false;
    int nodes = 0;                  // the meadow's flight graph, at the last frame of play
    int connections = 0;            // its links, each way counted
    std::array<int, 6> searches{};  // the route test's finished searches, by result
    int longestRoute = 0;           // the most nodes of a complete route
    std::string state = "none";     // the active bird's flight state at the last frame of play
    std::string perch = "none";     // the object it is landed on ("none" while not landed)
    struct Change {
      int frame = 0;
      std::string state;
      std::string perch;  // the perch while landed, else "none"
    };
    std::vector<Change> changes;       // each change of the bird's flight state or perch in play
    std::vector<std::string> perches;  // each perch the bird landed on, in order
    int routeNodesFollowed = 0;        // route nodes the path follower reached, over the play
  };
  struct BirdBrain {
    bool sampled = false;
    int commands = 0;  // fly targets the brain announced: each command that sent the bird somewhere
    int stored = 0;    // commands stored while a command lock-out ran
    int replayed = 0;  // stored commands replayed when their lock-out ended
    struct Event {
      int frame = 0;
      std::string what;
    };
    std::vector<Event> targets;     // each announced fly target
    std::vector<Event> held;        // each change of what the bird carries ("none": let go)
    std::vector<Event> drops;       // each object dropped, with the target it fell on
    std::vector<Event> activities;  // each bored activity run, with where it sent the bird
  };
  struct Whistle {
    bool sampled = false;
    int unlockedFrame = -1;  // the frame the whistle and its pointer were unlocked
    int blows = 0;           // blows heard (calls and commands)
    int counted = 0;         // blows the whistle counted for quests, at the last frame of play
    struct Event {
      int frame = 0;
      std::string what;
    };
    std::vector<Event> calls;       // each call that sent the bird to the glove (or its pre-landing point)
    std::vector<Event> commands;    // each command, with where it sent the bird
    std::vector<Event> lockStates;  // each change of the perched bird's head lock
    std::vector<Event> tosses;      // each toss off the hand, with the launch speed
    float handSeconds = 0.0f;       // game time the bird sat on the glove
  };
  struct BirdCare {
    bool sampled = false;
    struct Event {
      int frame = 0;
      std::string what;
    };
    float strokeSeconds = 0.0f;    // game time the bird was stroked
    int strokes = 0;               // strokes begun
    std::vector<Event> trophies;   // each trophy awarded
    std::vector<Event> pecks;      // each peck begun, with what it pecked
    std::vector<Event> foods;      // each food eaten (swallowed and gone), with the buffs it gave
    std::vector<Event> topSpeeds;  // the bird's top speed, and each change of it
    std::vector<int> handshakes;   // the frame of each handshake begun
    std::vector<int> fistBumps;    // the frame of each fist bump begun
    std::vector<Event> meat;       // the player's meat as the bird's interest: in the hand, thrown
  };
  struct BirdGear {
    bool sampled = false;
    struct Event {
      int frame = 0;
      std::string what;
    };
    int plays = 0;               // visits of the slot's world sampled
    std::vector<Event> birds;    // the current bird, and each switch
    std::vector<Event> worn;     // the current bird's gear per socket, and each change
    std::vector<Event> digs;     // each dig finished, by its perch
    std::vector<Event> reveals;  // each buried thing the sonar revealed
    std::string revisit;         // what the second visit loaded: the bird and its gear
    int revisitFrame = -1;
  };
  struct Effects {
    bool sampled = false;
    struct Surface {
      int frame = 0;
      std::string type;
    };
    std::vector<Surface> surfaces;  // the surface under the rig, and each change, with its frame
    int whipThrown = -1;            // -1: not yet
    int whipAtPost = -1;
    int whipPulled = -1;
    int whipHome = -1;
    float lanternLevel = 0;  // the lantern light's intensity at the last frame of play
    float lanternFull = 0;   // its full intensity
    int lanternFullFrame = -1;
  };
  static constexpr const char* kScarecrow = "Scarecrow";
  static constexpr const char* kLantern = "Lantern";
  static constexpr const char* kLanternLight = "Lantern Light";
  static const char* SurfaceName(int soundType);
  static constexpr const char* kFlightGraph = "Flight Graph";
  static constexpr const char* kLookoutRoute = "Lookout Route";
  static const char* FlightStateName(int state);

  static MainJob& instance();

  // The pooled sources borrowed now (0 without a pool).
  static int PooledSourcesInUse();

  // One frame of play.
  void PlayStep();
  // One frame of the session, whatever it is doing.
  void FrameStep();

  const Navigation& navigation() const { return navigation_; }
  const Audio& audio() const { return audio_; }
  const Presentation& presentation() const { return presentation_; }
  const Rig& rig() const { return rig_; }
  const Hands& hands() const { return hands_; }
  const Interactions& interactions() const { return interactions_; }
  const BirdFlight& birdFlight() const { return birdFlight_; }
  const BirdBrain& birdBrain() const { return birdBrain_; }
  const Whistle& whistle() const { return whistle_; }
  const BirdCare& birdCare() const { return care_; }
  const BirdGear& birdGear() const { return gear_; }
  const Effects& effects() const { return effects_; }
  // What the global input did (its steps' summary).
  static std::string GlobalInputSummary();

 private:
  void StartNavigation();
  void SampleAudio();
  void SamplePresentation();
  void SampleRig();
  void SampleHands();
  void SampleInteractions();
  void SampleBirdFlight();
  void SampleEffects();
  void SampleBirdBrain();
  void SampleWhistle();
  void SampleBirdCare();
  void SampleBirdGear();

  Navigation navigation_;
  Audio audio_;
  Presentation presentation_;
  Rig rig_;
  Hands hands_;
  Interactions interactions_;
  // Per pump: the end its handle reached last. Per pickup seen in a hand: its holder's object.
  std::vector<std::pair<engine::Ref<engine::Object>, int>> pumpStates_;
  struct WatchedPickup {
    engine::Ref<engine::Object> pickup;
    std::string name;
    bool held = true;
  };
  std::vector<WatchedPickup> heldPickups_;
  bool wasSaving_ = false;
  std::vector<Interactions::Plot> plotSeen_;  // each plot's plant as last seen, and since when
  BirdFlight birdFlight_;
  const void* followedRoute_ = nullptr;  // the route the follower was on, and its node
  int followedNode_ = -1;
  BirdBrain birdBrain_;
  // The brain whose events are watched, and what was seen of it at the last frame.
  engine::Ref<engine::Object> watchedBrain_;
  bool hadStoredCommand_ = false;
  float boredDue_ = 0.0f;
  std::string heldName_ = "none";
  Whistle whistle_;
  int blowFrame_ = -1;  // the frame of the last blow heard
  bool whistleWatched_ = false;
  int lastLockState_ = 0;
  int armedFrame_ = -1;  // the last frame a toss was armed with the bird on the glove
  float armedSpeed_ = 0.0f;
  BirdCare care_;
  bool wasStroking_ = false;
  bool wasPecking_ = false;
  size_t trophiesSeen_ = 0;
  struct EatenFood {
    engine::Ref<engine::Object> food;
    std::string what;
    bool reported = false;
  };
  std::vector<EatenFood> eaten_;
  float lastTopSpeed_ = 0.0f;
  int lastGreeting_ = 0;            // the right hand's greeting mode at the last frame
  const char* lastMeat_ = nullptr;  // the meat interest at the last frame, or none
  BirdGear gear_;
  int lastGearFrame_ = -2;
  int playStartFrame_ = 0;
  std::vector<engine::Ref<engine::Object>> digsSeen_;
  std::vector<engine::Ref<engine::Object>> revealsSeen_;
  Effects effects_;
  bool whipWasOut_ = false;
  bool wasOff_ = false;
  std::optional<FindPathCostHelper> cost_;
};

}  // namespace game
