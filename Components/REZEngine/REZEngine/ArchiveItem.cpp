// The in-memory elements of a title-engine XML document and their typed attributes.
#include "Components/REZEngine/REZEngine/ArchiveItem.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace REZEngine {

void ArchiveItem::Swap(ArchiveItem& other) noexcept {
  name_.swap(other.name_);
  swap(content_, other.content_);
  contentText_.swap(other.contentText_);
  attributes_.swap(other.attributes_);
  children_.swap(other.children_);
}

ArchiveItem& ArchiveItem::operator=(const ArchiveItem& other) {
  if (this != &other) {
    ArchiveItem copy(other);
    Swap(copy);
  }
  return *this;
}

ArchiveItem& ArchiveItem::operator=(ArchiveItem&& other) noexcept {
  if (this != &other) {
    ArchiveItem taken(std::move(other));
    Swap(taken);
  }
  return *this;
}

void ArchiveItem::SetContent(const Value& content) {
  content_ = content;
  contentText_.reset();
}

void ArchiveItem::SetContent(const uint8_t* bytes, int32_t count) { SetContent(Value(bytes, count)); }

std::string ArchiveItem::GetContentText() const { return contentText_ ? *contentText_ : content_.AsString(); }

int32_t ArchiveItem::GetContentDataLength() const {
  assert(content_.GetType() == vtData);
  return content_.GetType() == vtData ? content_.GetDataLength() : 0;
}

void ArchiveItem::GetContentData(uint8_t* buffer, int32_t count) const {
  if (content_.GetType() != vtData || count <= 0) return;
  assert(count <= content_.GetDataLength());
  std::memcpy(buffer, content_.AsData(), static_cast<size_t>(std::min(count, content_.GetDataLength())));
}

void ArchiveItem::SetAttribute(const std::string& name, const Value& value) {
  auto found = attributes_.find(name);
  if (found == attributes_.end()) {
    attributes_.emplace(name, value);
  } else {
    found->second = value;
  }
}

std::string ArchiveItem::GetAttributeName(int32_t index) const {
  assert(index >= 0 && index < GetAttributeCount());
  if (index < 0 || index >= GetAttributeCount()) return std::string();
  return std::next(attributes_.begin(), index)->first;
}

Value ArchiveItem::GetAttributeValue(int32_t index) const {
  assert(index >= 0 && index < GetAttributeCount());
  if (index < 0 || index >= GetAttributeCount()) return Value();
  return std::next(attributes_.begin(), index)->second;
}

Value ArchiveItem::GetAttribute(const std::string& name) const {
  auto found = attributes_.find(name);
  return found == attributes_.end() ? Value() : found->second;
}

double ArchiveItem::GetAttributeAsDouble(const std::string& name) const { return GetAttribute(name).AsDouble(); }

int32_t ArchiveItem::GetAttributeAsLong(const std::string& name) const { return GetAttribute(name).AsLong(); }

ArchiveItem ArchiveItem::GetChild(int32_t index) const {
  assert(index >= 0);
  if (index < 0 || index >= GetChildCount()) return ArchiveItem();
  return children_[static_cast<size_t>(index)];
}

ArchiveItem ArchiveItem::FindChild(const std::string& name) const {
  for (const ArchiveItem& child : children_) {
    if (child.name_ == name) return child;
  }
  return ArchiveItem();
}

}  // namespace REZEngine
