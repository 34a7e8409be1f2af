// One element of a title-engine XML document held in memory: a name, a content value,
// attributes ordered by name and child elements in order. Copies are deep.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Components/REZEngine/REZEngine/Value.h"

namespace REZEngine {

class ArchiveItem {
 public:
  ArchiveItem() = default;
  explicit ArchiveItem(const std::string& name) : name_(name) {}
  ArchiveItem(const ArchiveItem& other) = default;
  ArchiveItem(ArchiveItem&& other) noexcept = default;
  // Copies exactly: the content and the attributes keep the other item's types.
  ArchiveItem& operator=(const ArchiveItem& other);
  ArchiveItem& operator=(ArchiveItem&& other) noexcept;
  ~ArchiveItem() = default;

  void SetName(const std::string& name) { name_ = name; }
  const std::string& GetName() const { return name_; }

  // Assigned with the value rule: defined content keeps its type.
  void SetContent(const Value& content);
  void SetContent(const uint8_t* bytes, int32_t count);
  // The text an element held when its content was read from it. Hex-looking text is read as
  // data, and this keeps the text, so string readers get back what was written.
  void SetContentText(const std::string& text) { contentText_ = text; }

  const Value& GetContent() const { return content_; }
  // The element's text as read, else the content's text form.
  std::string GetContentText() const;
  double GetContentAsDouble() const { return content_.AsDouble(); }
  int32_t GetContentAsLong() const { return content_.AsLong(); }
  // For data content only (callers check the type).
  int32_t GetContentDataLength() const;
  void GetContentData(uint8_t* buffer, int32_t count) const;

  // A new attribute takes the value's type, an existing one keeps its own.
  void SetAttribute(const std::string& name, const Value& value);
  int32_t GetAttributeCount() const { return static_cast<int32_t>(attributes_.size()); }
  std::string GetAttributeName(int32_t index) const;
  Value GetAttributeValue(int32_t index) const;
  Value GetAttribute(const std::string& name) const;
  bool HasAttribute(const std::string& name) const { return attributes_.count(name) != 0; }
  double GetAttributeAsDouble(const std::string& name) const;
  int32_t GetAttributeAsLong(const std::string& name) const;
  const std::map<std::string, Value>& GetAttributes() const { return attributes_; }

  void AddChild(const ArchiveItem& child) { children_.push_back(child); }
  void AddChild(ArchiveItem&& child) { children_.push_back(std::move(child)); }
  int32_t GetChildCount() const { return static_cast<int32_t>(children_.size()); }
  // A copy of the child, or an unnamed item past the end.
  ArchiveItem GetChild(int32_t index) const;
  // A copy of the first child of that name, or an unnamed item.
  ArchiveItem FindChild(const std::string& name) const;
  const std::vector<ArchiveItem>& GetChildren() const { return children_; }

 private:
  void Swap(ArchiveItem& other) noexcept;

  std::string name_;
  Value content_;
  std::optional<std::string> contentText_;
  std::map<std::string, Value> attributes_;
  std::vector<ArchiveItem> children_;
};

}  // namespace REZEngine
