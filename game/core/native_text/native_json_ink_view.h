#pragma once
// Hands a document read by the native JSON reader to the ink runtime: the runtime walks any
// JsonView, and this one walks the native record table. Nodes are record indexes.
//
// The view owns the data and releases it when it goes away, so a story loader builds the
// story from the view and then drops it, and the table and string text go with it.

#include <string>
#include <string_view>

#include "game/core/native_text/native_json.h"
#include "platform/ink/json_view.h"

namespace game {

class NativeJsonInkView final : public platform::ink::JsonView {
 public:
  explicit NativeJsonInkView(NativeJson::JsonData data) : data_(std::move(data)) {}

  const NativeJson::JsonData& data() const { return data_; }

  Node Root() const override { return static_cast<Node>(data_.RootID); }
  platform::ink::JsonKind Kind(Node node) const override;
  bool Bool(Node node) const override { return At(node).GetBool(); }
  // The whole number as read: the record's value, not its 32-bit integer field.
  int64_t Int(Node node) const override;
  double Number(Node node) const override { return At(node).GetDouble(); }
  // Strings are UTF-16 in the record table: converted into `scratch`.
  std::string_view String(Node node, std::string& scratch) const override;
  size_t Count(Node node) const override;
  // Throw std::out_of_range for an index past the container's children.
  Node Element(Node array, size_t index) const override;
  std::string_view Key(Node object, size_t index, std::string& scratch) const override;
  Node Member(Node object, size_t index) const override;

 private:
  const NativeJson::JsonObject& At(Node node) const { return data_.At(static_cast<int32_t>(node)); }
  const NativeJson::JsonObject& Child(Node container, size_t index, bool value) const;

  NativeJson::JsonData data_;
};

}  // namespace game
