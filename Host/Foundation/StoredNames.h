// Names in JSON stores. A file name is any bytes, and JSON holds only UTF-8: a name that is not
// UTF-8 is stored as its UTF-8 reading (for readers that know no other) beside its bytes,
// percent-escaped, under the key's "Escaped" form, which reads back first as the same name.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Host/Foundation/FileURL.h"
#include "Host/Foundation/UTF8.h"

namespace Foundation {

inline constexpr std::string_view kEscapedNameSuffix = "Escaped";

inline void PutStoredName(nlohmann::json& object, const std::string& key, std::string_view name) {
  if (IsUTF8(name)) {
    object[key] = std::string(name);
    return;
  }
  object[key] = ValidUTF8(name);
  object[key + std::string(kEscapedNameSuffix)] = PercentEscape(name, "-._~/");
}

// "" when the object holds the name under neither key.
inline std::string GetStoredName(const nlohmann::json& object, const std::string& key) {
  const std::string escaped = key + std::string(kEscapedNameSuffix);
  if (object.contains(escaped) && object[escaped].is_string()) return DecodePercentEscapes(object[escaped].get<std::string>());
  if (object.contains(key) && object[key].is_string()) return object[key].get<std::string>();
  return std::string();
}

}  // namespace Foundation
