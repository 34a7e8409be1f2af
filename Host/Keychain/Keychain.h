// Generic-password items of sign-in data: in the desktop's secret service when one runs, else in
// a file only the user can read ("Keychain.json" in the settings folder, mode 0600, written
// whole under a temporary name and renamed). Status codes follow the platform's keychain.
// Secrets are never logged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Keychain {

inline constexpr int32_t errSecSuccess = 0;
inline constexpr int32_t errSecParam = -50;
inline constexpr int32_t errSecIO = -36;
inline constexpr int32_t errSecDuplicateItem = -25299;
inline constexpr int32_t errSecItemNotFound = -25300;
inline constexpr int32_t errSecInteractionNotAllowed = -25308;

// Readable after the first unlock, on this device only: the only accessibility the file keeps.
inline constexpr const char* kAccessibleAfterFirstUnlockThisDeviceOnly = "ck";

struct GenericPassword {
  std::string service;
  std::string account;
  std::string generic;        // the item's generic attribute
  std::string accessibility;  // empty: the store's default
  std::string data;           // the secret's bytes
};

enum class Store { SecretService, File };

// Adds an item; errSecDuplicateItem when one with that service and account exists.
int32_t Add(const GenericPassword& item);
// The data of the item with that service and account (and generic attribute when not empty).
int32_t Copy(const std::string& service, const std::string& account, const std::string& generic, std::string* data);
int32_t Delete(const std::string& service, const std::string& account, const std::string& generic);

// Which store serves: the secret service when the session has one, else the file.
Store CurrentStore();
// Tests: always the file, at `path` (empty: the default file); none goes back to choosing.
void UseFileStoreForTesting(std::optional<std::string> path);
// The file store's path.
std::string FileStorePath();

}  // namespace Keychain
