#pragma once
// RenderSettings: the scene-wide lighting and fog settings: the sun, the sky material, the
// ambient light (mode, intensity, colours, probe), the reflection environment and the fog.
// Static, of the current World: every value returns to the engine's default with the World.
// A value that is not a number is refused with an error and the setting kept.

#include "engine/math/color.h"
#include "engine/object/object.h"
#include "engine/render/spherical_harmonics_l2.h"

namespace engine {

class Light;
class Material;
class Texture;

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
enum class DefaultReflectionMode { Skybox = 0, Custom = 1 };
enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

class RenderSettings {
 public:
  static Light* sun();
  static void SetSun(Light* light);
  static Material* skybox();
  static void SetSkybox(Material* material);

  static AmbientMode ambientMode();
  static void SetAmbientMode(AmbientMode mode);
  static float ambientIntensity();
  static void SetAmbientIntensity(float value);
  // The flat ambient colour is the sky colour.
  static Color ambientLight() { return ambientSkyColor(); }
  static void SetAmbientLight(const Color& c) { SetAmbientSkyColor(c); }
  static Color ambientSkyColor();
  static void SetAmbientSkyColor(const Color& c);
  static Color ambientEquatorColor();
  static void SetAmbientEquatorColor(const Color& c);
  static Color ambientGroundColor();
  static void SetAmbientGroundColor(const Color& c);
  static const SphericalHarmonicsL2& ambientProbe();
  static void SetAmbientProbe(const SphericalHarmonicsL2& probe);

  // The reflection environment: the sky, or `customReflection` (a cube map) in Custom mode.
  static DefaultReflectionMode defaultReflectionMode();
  static void SetDefaultReflectionMode(DefaultReflectionMode mode);
  static Texture* customReflection();
  // A texture that is not a cube is refused with an error.
  static void SetCustomReflection(Texture* cube);
  static int defaultReflectionResolution();
  static void SetDefaultReflectionResolution(int size);
  static float reflectionIntensity();
  static void SetReflectionIntensity(float value);

  static bool fog();
  static void SetFog(bool on);
  static Color fogColor();
  static void SetFogColor(const Color& c);
  static FogMode fogMode();
  static void SetFogMode(FogMode mode);
  static float fogDensity();
  static void SetFogDensity(float value);
  static float fogStartDistance();
  static void SetFogStartDistance(float value);
  static float fogEndDistance();
  static void SetFogEndDistance(float value);

  // The engine's defaults (the World's reset does this).
  static void Reset();
};

}  // namespace engine
