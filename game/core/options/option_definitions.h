#pragma once
// OptionDefinitions: the authored asset with one definition per option key, at the index
// equal to the key's value. Content writes it as an asset of type OptionDefinitions with a
// `definitions` list; labels and list entries are localisation terms, enumerations numbers.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/scriptable_object.h"
#include "game/core/options/options.h"

namespace game {

// The target range of a remapped slider value.
struct OptionRemapRange {
  AERIE_STRUCT(OptionRemapRange)
  static void Describe(engine::TypeBuilder<OptionRemapRange>& t) {
    t.Field("x", &OptionRemapRange::x);
    t.Field("y", &OptionRemapRange::y);
  }
  int32_t x = 0;
  int32_t y = 0;
};

struct OptionDefinition {
  AERIE_STRUCT(OptionDefinition)
  static void Describe(engine::TypeBuilder<OptionDefinition>& t);

  std::string localizedOptionLabel;
  option_kinds::OptionType optionType = option_kinds::OptionType::BOOL;
  int32_t defaultValue = 0;
  int32_t minValue = 0;
  int32_t maxValue = 0;
  option_kinds::SliderType sliderType = option_kinds::SliderType::PERCENTAGE;
  option_kinds::SliderMode sliderMode = option_kinds::SliderMode::IMMEDIATE;
  OptionRemapRange remapRange;
  std::vector<std::string> localizedOptionList;
  int32_t optionModes = 0;  // option_kinds::OptionModes bits
  Options::AllOptions requiredOption = Options::INVALID;
  int32_t requiredOptionValue = 0;
  std::string appendString;
  bool isCodeManagedOption = false;
};

class OptionDefinitions : public engine::ScriptableObject {
  AERIE_OBJECT(OptionDefinitions, engine::ScriptableObject)
 public:
  using OptionType = option_kinds::OptionType;
  using SliderType = option_kinds::SliderType;
  using SliderMode = option_kinds::SliderMode;
  using OptionModes = option_kinds::OptionModes;
  using enum option_kinds::OptionModes;  // OptionDefinitions::VR, ::NONVR, ...
  using OptionDefinition = game::OptionDefinition;

  static void Describe(engine::TypeBuilder<OptionDefinitions>& t) {
    t.Field("definitions", &OptionDefinitions::definitions, engine::kAuthored | engine::kArray);
  }

  int Length() const { return static_cast<int>(definitions.size()); }
  // The record at an index, by value; an index outside the list gives a default record.
  OptionDefinition operator[](int index) const;
  OptionDefinition operator[](Options::AllOptions key) const { return (*this)[static_cast<int>(key)]; }

  // The faults that make a definition unusable, one line each naming the key: a slider whose
  // minimum is not below its maximum, a required option that is no key. Empty when sound.
  std::vector<std::string> Check() const;

  std::vector<OptionDefinition> definitions;
};

}  // namespace game
