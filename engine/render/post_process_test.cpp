// Post-processing volumes, profiles and layers: own profile copies, weights, overrides.
#include "engine/render/post_process_volume.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/post_process_layer.h"
#include "engine/render/post_process_profile.h"
#include "tests/support/world_fixture.h"

namespace engine {
namespace {

class PostProcessTest : public aerie::testing::WorldTest {};

TEST_F(PostProcessTest, AVolumesOwnProfileIsACopyThatGoesWithIt) {
  auto* shared = new PostProcessProfile();
  shared->SetName("Grove");
  shared->SetFloat("Bloom.intensity", 2.5f);
  // Two volumes share one profile so that the test can tell a change to one volume's copy from a
  // change to the asset.
  auto* a = MakeComponent<PostProcessVolume>("a");
  auto* b = MakeComponent<PostProcessVolume>("b");
  a->SetSharedProfile(shared);
  b->SetSharedProfile(shared);
  EXPECT_FALSE(a->HasInstantiatedProfile());

  // The first call to profile() makes the copy; until then HasInstantiatedProfile is false, and
  // reading sharedProfile() does not make one.
  PostProcessProfile* own = a->profile();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->name(), "Grove (Instance)");
  EXPECT_EQ(a->profile(), own) << "made once";
  own->SetFloat("Bloom.intensity", 0.0f);
  own->SetBool("Vignette.enabled", true);
  EXPECT_FLOAT_EQ(shared->GetFloat("Bloom.intensity"), 2.5f);
  EXPECT_FALSE(shared->HasOverride("Vignette.enabled"));
  EXPECT_EQ(b->sharedProfile(), shared);

  EXPECT_NE(MakeComponent<PostProcessVolume>("bare")->profile(), nullptr) << "no shared profile: an empty one";

  // The Ref is taken before the destruction because it reads as null once its object is gone,
  // whereas the raw pointer `own` could not be checked.
  Ref<PostProcessProfile> kept = own;
  Object::Destroy(a->gameObject());
  // The volume's OnDestroy requests the copy's destruction in its turn, so frames have to pass
  // before the copy is expected to be gone.
  StepFrames(2);
  EXPECT_EQ(kept.Get(), nullptr);
  EXPECT_TRUE(Object::IsAlive(shared)) << "the shared profile stays";
}

TEST_F(PostProcessTest, ProfileOverridesByName) {
  auto* p = new PostProcessProfile();
  EXPECT_FLOAT_EQ(p->GetFloat("ColorGrading.saturation", -1.0f), -1.0f) << "not overridden: the fallback";
  p->SetFloat("ColorGrading.saturation", -20.0f);
  p->SetBool("Vignette.enabled", false);
  EXPECT_FLOAT_EQ(p->GetFloat("ColorGrading.saturation", -1.0f), -20.0f);
  // The fallback is true here, so a false result can only come from the stored flag.
  EXPECT_FALSE(p->GetBool("Vignette.enabled", true)) << "an override of false is still an override";
  EXPECT_EQ(p->overrideCount(), 2);
  p->SetFloat("Bloom.intensity", NAN);
  EXPECT_TRUE(LoggedError("Bloom.intensity must be a number"));
  EXPECT_FALSE(p->HasOverride("Bloom.intensity"));
  EXPECT_TRUE(p->RemoveOverride("Vignette.enabled"));
  EXPECT_FALSE(p->RemoveOverride("Vignette.enabled"));
  // Two overrides were stored, the NaN never was, and one has been removed, which leaves the
  // saturation.
  EXPECT_EQ(p->overrideCount(), 1);
}

TEST_F(PostProcessTest, VolumeWeightsAndLayerTrigger) {
  auto* v = MakeComponent<PostProcessVolume>();
  // One value inside the range, one above and one below: 2 is cut to 1 and -1 is raised to 0.
  const struct { float set, weight; } cases[] = {{0.3f, 0.3f}, {2.0f, 1.0f}, {-1.0f, 0.0f}};
  for (const auto& c : cases) {
    v->SetWeight(c.set);
    EXPECT_FLOAT_EQ(v->weight(), c.weight) << c.set;
  }
  v->SetWeight(NAN);
  // Zero is the weight left by the last case, which shows that the refused value changed nothing.
  EXPECT_FLOAT_EQ(v->weight(), 0.0f);
  EXPECT_TRUE(LoggedError("weight must be a number"));

  auto* layer = MakeComponent<PostProcessLayer>("rig");
  EXPECT_EQ(layer->volumeTrigger(), layer->transform()) << "its own transform when none is set";
  Transform* head = MakeObject("head")->transform();
  layer->SetVolumeTrigger(head);
  EXPECT_EQ(layer->volumeTrigger(), head);
  // Immediate destruction needs no frame step, so the fallback can be checked on the next line.
  Object::DestroyImmediate(head->gameObject());
  EXPECT_EQ(layer->volumeTrigger(), layer->transform()) << "a destroyed trigger falls back";
}

}  // namespace
}  // namespace engine
