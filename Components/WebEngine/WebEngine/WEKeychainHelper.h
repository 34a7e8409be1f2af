// The facade's keychain access: generic-password items with the generic attribute "OAuth",
// readable after the first unlock on this device only. Empty services, accounts or (when
// storing) passwords are refused with -1301 before the keychain is touched.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "Components/WebEngine/WebEngine/WEError.h"

namespace WebEngine {

inline constexpr const char* WEKeychainHelperDomain = "WEKeychainHelper";
inline constexpr int WEKeychainErrorEmptyValue = -1301;

class WEKeychainHelper {
 public:
  static std::map<std::string, std::string> keychainQueryForService(const std::string& service, const std::string& account);
  static std::optional<std::string> passwordForService(const std::string& service, const std::string& account, WEErrorRef* error = nullptr);
  static bool removePasswordForService(const std::string& service, const std::string& account, WEErrorRef* error = nullptr);
  static bool setPassword(const std::string& password, const std::string& service, const std::optional<std::string>& accessibility,
                          const std::string& account, WEErrorRef* error = nullptr);
};

}  // namespace WebEngine
