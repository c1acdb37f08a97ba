#pragma once
// TextAsset: a text file of content, referenced by name. Authored as an asset file of type
// TextAsset with a `text` field.

#include <string>

#include "engine/object/object.h"

namespace engine {

class TextAsset final : public Object {
  AERIE_OBJECT(TextAsset, Object)
 public:
  static void Describe(TypeBuilder<TextAsset>& t) { t.Field("text", &TextAsset::text_); }

  TextAsset() = default;
  explicit TextAsset(std::string text) : text_(std::move(text)) {}
  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

 private:
  std::string text_;
};

}  // namespace engine
