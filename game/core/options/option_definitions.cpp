/*
 * Gives the option definitions their field names for content, bounds-checked access by index, and
 * a soundness check. Options runs the check when it installs the asset and logs the lines it
 * returns.
 */
#include "game/core/options/option_definitions.h"

#include <fmt/format.h>

namespace game {

void OptionDefinition::Describe(engine::TypeBuilder<OptionDefinition>& t) {
  t.Field("localizedOptionLabel", &OptionDefinition::localizedOptionLabel);
  t.Field("optionType", &OptionDefinition::optionType);
  t.Field("defaultValue", &OptionDefinition::defaultValue);
  t.Field("minValue", &OptionDefinition::minValue);
  t.Field("maxValue", &OptionDefinition::maxValue);
  t.Field("sliderType", &OptionDefinition::sliderType);
  t.Field("sliderMode", &OptionDefinition::sliderMode);
  t.Field("remapRange", &OptionDefinition::remapRange);
  t.Field("localizedOptionList", &OptionDefinition::localizedOptionList, engine::kAuthored | engine::kArray);
  t.Field("optionModes", &OptionDefinition::optionModes);
  t.Field("requiredOption", &OptionDefinition::requiredOption);
  t.Field("requiredOptionValue", &OptionDefinition::requiredOptionValue);
  t.Field("appendString", &OptionDefinition::appendString);
  t.Field("isCodeManagedOption", &OptionDefinition::isCodeManagedOption);
}

// The bounds are tested while the index is still signed, so -1 yields a default record and never
// reaches the cast to size_t.
OptionDefinition OptionDefinitions::operator[](int index) const {
  if (index < 0 || index >= Length()) return {};
  return definitions[static_cast<size_t>(index)];
}

std::vector<std::string> OptionDefinitions::Check() const {
  std::vector<std::string> faults;
  // Only a short list is a fault; definitions beyond the last key are accepted, and KeyName shows
  // those as plain numbers.
  if (Length() < Options::COUNT) {
    faults.push_back(fmt::format("Option definitions: {} definitions for {} keys; the keys without one read -1",
                                 Length(), static_cast<int>(Options::COUNT)));
  }
  // The loop goes on after a fault, so one run reports every bad definition.
  for (int i = 0; i < Length(); ++i) {
    const OptionDefinition& d = definitions[static_cast<size_t>(i)];
    // A fraction divides by the slider's span: a span of zero (or less) has no fractions.
    if (d.optionType == OptionType::SLIDER && d.minValue >= d.maxValue) {
      faults.push_back(
          fmt::format("Option definitions: slider {} needs minValue below maxValue (minValue {}, maxValue {})",
                      Options::KeyName(i), d.minValue, d.maxValue));
    }
    // INVALID means no requirement. Requirements that form a loop pass this test;
    // Options::GetEnabled detects those when it follows the chain.
    if (d.requiredOption != Options::INVALID && (d.requiredOption < 0 || d.requiredOption >= Length())) {
      faults.push_back(fmt::format("Option definitions: {} requires option {}, which has no definition",
                                   Options::KeyName(i), Options::KeyName(d.requiredOption)));
    }
  }
  return faults;
}

}  // namespace game
