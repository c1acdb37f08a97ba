/*
 * Holds the scene-wide light, reflection and fog values in one process-wide struct, which static
 * getters and setters read and write directly. Most setters store what they are given. Those
 * taking a float refuse NaN, and the custom reflection must be a cube texture; a refusal logs an
 * error and keeps the previous value. A world reset puts the whole struct back to its defaults
 * through a registered hook.
 */
#include "engine/render/render_settings.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/object/world.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// The initializers here are the defaults, and Reset relies on them: a field added with its own
// initializer is reset without further code.
struct Settings {
  Ref<Light> sun;
  Ref<Material> skybox;
  AmbientMode ambientMode = AmbientMode::Skybox;
  float ambientIntensity = 1.0f;
  Color ambientSky{0.212f, 0.227f, 0.259f, 1.0f};
  Color ambientEquator{0.114f, 0.125f, 0.133f, 1.0f};
  Color ambientGround{0.047f, 0.043f, 0.035f, 1.0f};
  SphericalHarmonicsL2 ambientProbe;
  DefaultReflectionMode reflectionMode = DefaultReflectionMode::Skybox;
  Ref<Texture> customReflection;
  int reflectionResolution = 128;
  float reflectionIntensity = 1.0f;
  bool fog = false;
  Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  FogMode fogMode = FogMode::ExponentialSquared;
  float fogDensity = 0.01f;
  float fogStart = 0.0f;
  float fogEnd = 300.0f;
};

// Built on first use, so code running during static initialization can already call the setters.
Settings& S() {
  static Settings s;
  return s;
}

// Runs the registration before the settings are needed; the variable's value has no other use.
const bool kResetRegistered = (World::AddResetHook([] { RenderSettings::Reset(); }), true);

// False, with an error, for a value that is not a number.
bool IsNumber(float value, const char* what) {
  // Refuses NaN alone; infinities and negative numbers pass. The second argument names the setting
  // in the message, as in "Render settings: fog density must be a number".
  if (!std::isnan(value)) return true;
  Debug::LogError(fmt::format("Render settings: {} must be a number", what));
  return false;
}

}  // namespace

// Assigning a fresh struct replaces the values in place, so the object behind S() stays the same
// and the references to sun, skybox and custom reflection become empty.
void RenderSettings::Reset() { S() = Settings(); }

Light* RenderSettings::sun() { return S().sun.Get(); }
void RenderSettings::SetSun(Light* light) { S().sun = light; }
Material* RenderSettings::skybox() { return S().skybox.Get(); }
void RenderSettings::SetSkybox(Material* material) { S().skybox = material; }

AmbientMode RenderSettings::ambientMode() { return S().ambientMode; }
// Changes the mode alone. The sky, equator and ground colours keep their values, so switching back
// finds them as they were.
void RenderSettings::SetAmbientMode(AmbientMode mode) { S().ambientMode = mode; }
float RenderSettings::ambientIntensity() { return S().ambientIntensity; }
void RenderSettings::SetAmbientIntensity(float value) {
  // After a refused NaN the getter still returns the earlier value, 1.0 if none was set.
  if (IsNumber(value, "ambient intensity")) S().ambientIntensity = value;
}
Color RenderSettings::ambientSkyColor() { return S().ambientSky; }
void RenderSettings::SetAmbientSkyColor(const Color& c) { S().ambientSky = c; }
Color RenderSettings::ambientEquatorColor() { return S().ambientEquator; }
void RenderSettings::SetAmbientEquatorColor(const Color& c) { S().ambientEquator = c; }
Color RenderSettings::ambientGroundColor() { return S().ambientGround; }
void RenderSettings::SetAmbientGroundColor(const Color& c) { S().ambientGround = c; }
// Returns a reference into the shared struct, so what it shows changes with SetAmbientProbe and
// Reset; copy it to keep a snapshot.
const SphericalHarmonicsL2& RenderSettings::ambientProbe() { return S().ambientProbe; }
void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe) { S().ambientProbe = probe; }

DefaultReflectionMode RenderSettings::defaultReflectionMode() { return S().reflectionMode; }
void RenderSettings::SetDefaultReflectionMode(DefaultReflectionMode mode) { S().reflectionMode = mode; }
Texture* RenderSettings::customReflection() { return S().customReflection.Get(); }
void RenderSettings::SetCustomReflection(Texture* cube) {
  // Null is tested first, both to avoid dereferencing it and to let a caller clear the reflection.
  // A 2D texture is refused, and the previous cube stays.
  if (cube != nullptr && cube->dimension() != TextureDimension::Cube) {
    Debug::LogError(fmt::format("Render settings: the custom reflection '{}' is not a cube map", cube->name()), cube);
    return;
  }
  S().customReflection = cube;
}
int RenderSettings::defaultReflectionResolution() { return S().reflectionResolution; }
void RenderSettings::SetDefaultReflectionResolution(int size) { S().reflectionResolution = size; }
float RenderSettings::reflectionIntensity() { return S().reflectionIntensity; }
void RenderSettings::SetReflectionIntensity(float value) {
  if (IsNumber(value, "reflection intensity")) S().reflectionIntensity = value;
}

bool RenderSettings::fog() { return S().fog; }
// Turning fog off leaves its colour, mode, density and distances stored for when it is turned on
// again.
void RenderSettings::SetFog(bool on) { S().fog = on; }
Color RenderSettings::fogColor() { return S().fogColor; }
void RenderSettings::SetFogColor(const Color& c) { S().fogColor = c; }
FogMode RenderSettings::fogMode() { return S().fogMode; }
void RenderSettings::SetFogMode(FogMode mode) { S().fogMode = mode; }
float RenderSettings::fogDensity() { return S().fogDensity; }
void RenderSettings::SetFogDensity(float value) {
  if (IsNumber(value, "fog density")) S().fogDensity = value;
}
float RenderSettings::fogStartDistance() { return S().fogStart; }
// Start and end are not compared with each other, so a caller may set them in either order. Moving
// from 0 and 300 to 400 and 500 passes through a start of 400 with an end of 300, which is
// accepted.
void RenderSettings::SetFogStartDistance(float value) {
  if (IsNumber(value, "fog start distance")) S().fogStart = value;
}
float RenderSettings::fogEndDistance() { return S().fogEnd; }
void RenderSettings::SetFogEndDistance(float value) {
  if (IsNumber(value, "fog end distance")) S().fogEnd = value;
}

}  // namespace engine
