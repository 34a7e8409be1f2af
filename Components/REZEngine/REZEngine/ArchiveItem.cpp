#include "Components/REZEngine/REZEngine/ArchiveItem.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <iterator>

namespace REZEngine {

void ArchiveItem::Swap(ArchiveItem& other) noexcept {
  _name.swap(other._name);
  swap(_content, other._content);
  _contentText.swap(other._contentText);
  _attributes.swap(other._attributes);
  _children.swap(other._children);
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
  _content = content;
  _contentText.reset();
}

void ArchiveItem::SetContent(const uint8_t* bytes, int32_t count) { SetContent(Value(bytes, count)); }

std::string ArchiveItem::GetContentText() const { return _contentText ? *_contentText : _content.AsString(); }

int32_t ArchiveItem::GetContentDataLength() const {
  assert(_content.GetType() == vtData);
  return _content.GetType() == vtData ? _content.GetDataLength() : 0;
}

void ArchiveItem::GetContentData(uint8_t* buffer, int32_t count) const {
  if (_content.GetType() != vtData || count <= 0) return;
  assert(count <= _content.GetDataLength());
  std::memcpy(buffer, _content.AsData(), static_cast<size_t>(std::min(count, _content.GetDataLength())));
}

void ArchiveItem::SetAttribute(const std::string& name, const Value& value) {
  auto found = _attributes.find(name);
  if (found == _attributes.end()) {
    _attributes.emplace(name, value);
  } else {
    found->second = value;
  }
}

std::string ArchiveItem::GetAttributeName(int32_t index) const {
  assert(index >= 0 && index < GetAttributeCount());
  if (index < 0 || index >= GetAttributeCount()) return std::string();
  return std::next(_attributes.begin(), index)->first;
}

Value ArchiveItem::GetAttributeValue(int32_t index) const {
  assert(index >= 0 && index < GetAttributeCount());
  if (index < 0 || index >= GetAttributeCount()) return Value();
  return std::next(_attributes.begin(), index)->second;
}

Value ArchiveItem::GetAttribute(const std::string& name) const {
  auto found = _attributes.find(name);
  return found == _attributes.end() ? Value() : found->second;
}

double ArchiveItem::GetAttributeAsDouble(const std::string& name) const { return GetAttribute(name).AsDouble(); }

int32_t ArchiveItem::GetAttributeAsLong(const std::string& name) const { return GetAttribute(name).AsLong(); }

ArchiveItem ArchiveItem::GetChild(int32_t index) const {
  assert(index >= 0);
  if (index < 0 || index >= GetChildCount()) return ArchiveItem();
  return _children[static_cast<size_t>(index)];
}

ArchiveItem ArchiveItem::FindChild(const std::string& name) const {
  for (const ArchiveItem& child : _children) {
    if (child._name == name) return child;
  }
  return ArchiveItem();
}

}  // namespace REZEngine
