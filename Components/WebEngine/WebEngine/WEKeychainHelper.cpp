// The keychain helper over the host keychain.
#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"

#include "Host/Keychain/Keychain.h"

namespace WebEngine {
namespace {

// Stores, reads and deletes one generic password per service and account, with the same generic
// attribute in each keychain call. Reading, removing and storing check their names first, then
// call the keychain and pass a failed status to Fail, which makes the error. Storing replaces an
// item by deleting it and adding a new one.
constexpr const char* kGeneric = "OAuth";

// The result is false in every case, so callers can return "status is success, or Fail". The slot
// stays untouched when it is null or the status is 0.
bool Fail(int32_t status, WEErrorRef* error) {
  if (error && status != 0) *error = Net::MakeError(WEKeychainHelperDomain, status);
  return false;
}

}  // namespace

std::map<std::string, std::string> WEKeychainHelper::keychainQueryForService(const std::string& service, const std::string& account) {
  return {{"class", "genp"}, {"gena", kGeneric}, {"acct", account}, {"svce", service}};
}

std::optional<std::string> WEKeychainHelper::passwordForService(const std::string& service, const std::string& account, WEErrorRef* error) {
  if (service.empty() || account.empty()) {
    Fail(WEKeychainErrorEmptyValue, error);
    return std::nullopt;
  }
  std::string data;
  int32_t status = Keychain::Copy(service, account, kGeneric, &data);
  if (status != Keychain::errSecSuccess) {
    Fail(status, error);
    return std::nullopt;
  }
  // An item with empty data counts as no password, and the error slot is not set for it.
  if (data.empty()) return std::nullopt;
  return data;
}

bool WEKeychainHelper::removePasswordForService(const std::string& service, const std::string& account, WEErrorRef* error) {
  if (service.empty() || account.empty()) return Fail(WEKeychainErrorEmptyValue, error);
  int32_t status = Keychain::Delete(service, account, kGeneric);
  return status == Keychain::errSecSuccess || Fail(status, error);
}

bool WEKeychainHelper::setPassword(const std::string& password, const std::string& service, const std::optional<std::string>& accessibility,
                                   const std::string& account, WEErrorRef* error) {
  if (service.empty() || account.empty()) return Fail(WEKeychainErrorEmptyValue, error);
  // The status is ignored because there may be no earlier item to delete.
  Keychain::Delete(service, account, kGeneric);
  if (password.empty()) return Fail(WEKeychainErrorEmptyValue, error);
  Keychain::GenericPassword item{service, account, kGeneric, accessibility.value_or(""), password};
  int32_t status = Keychain::Add(item);
  return status == Keychain::errSecSuccess || Fail(status, error);
}

}  // namespace WebEngine
