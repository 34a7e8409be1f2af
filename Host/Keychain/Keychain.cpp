// The keychain over libsecret, with the user-only file when no secret service runs.
#include "Host/Keychain/Keychain.h"

#include <fcntl.h>
#include <libsecret/secret.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "Host/Foundation/Digest.h"
#include "Host/Foundation/Folders.h"

namespace Keychain {
namespace {

// Add, Copy and Delete ask CurrentStore first, then work either through libsecret or on the JSON
// file. The file branch loads the whole list with ReadFile and picks items with Matches; Add and
// Delete then hand the changed list to WriteFile, which replaces the file. Outcomes of both
// branches come back as errSec codes. The mutex guards the two settings below it and isn't
// recursive, so code holding it must not call FileStorePath or CurrentStore.
std::mutex gMutex;
bool gForceFile = false;
std::string gFilePath;

// Static, because libsecret gets a pointer to it on each call. The entry with a null name ends the
// attribute list. With SECRET_SCHEMA_NONE the schema's name takes part in lookups too, so items
// stored under one name are not found under another.
const SecretSchema* Schema() {
  static const SecretSchema schema = {"org.tarnwick.GenericPassword",
                                      SECRET_SCHEMA_NONE,
                                      {{"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {"generic", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  return &schema;
}

// The bus address is checked on each call, but the service is probed once and the answer kept for
// the life of the process. Threads that arrive during the probe wait in call_once for its result.
bool SecretServiceRuns() {
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) return false;
  static std::once_flag once;
  static bool available = false;
  std::call_once(once, [] {
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    available = service != nullptr;
    if (error) g_error_free(error);
    if (service) g_object_unref(service);
  });
  return available;
}

// --- The file store: {"items": [{"service", "account", "generic", "accessibility", "data" (hex)}]}

std::string Hex(const std::string& data) { return Foundation::HexString(Foundation::Bytes(data.begin(), data.end())); }

std::string Unhex(const std::string& hex) {
  std::string result;
  // Takes two digits a byte: "4a6f" gives 0x4a and 0x6f, the text "Jo". The bound i + 1 < size
  // keeps substr on whole pairs, and an empty string gives an empty result.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) result += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return result;
}

bool ReadFile(std::vector<GenericPassword>& items) {
  items.clear();
  std::ifstream in(FileStorePath(), std::ios::binary);
  if (!in) return true;  // no file: no items
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, a syntax error gives a discarded value, which the next test
  // catches along with a wrong shape.
  nlohmann::json json = nlohmann::json::parse(text.str(), nullptr, false);
  if (json.is_discarded() || !json.is_object() || !json.contains("items") || !json["items"].is_array()) {
    std::fprintf(stderr, "Keychain: %s is damaged and reads as empty\n", FileStorePath().c_str());
    return true;
  }
  for (const auto& entry : json["items"]) {
    // value() throws on anything but an object, so other entries are passed over. In an object, a
    // missing key reads as an empty string.
    if (!entry.is_object()) continue;
    GenericPassword item;
    item.service = entry.value("service", "");
    item.account = entry.value("account", "");
    item.generic = entry.value("generic", "");
    item.accessibility = entry.value("accessibility", "");
    item.data = Unhex(entry.value("data", ""));
    items.push_back(std::move(item));
  }
  return true;
}

int32_t WriteFile(const std::vector<GenericPassword>& items) {
  nlohmann::json list = nlohmann::json::array();
  for (const auto& item : items) {
    // A secret can hold any bytes while JSON strings must be UTF-8, hence the hex form for the
    // data.
    list.push_back({{"service", item.service}, {"account", item.account}, {"generic", item.generic},
                    {"accessibility", item.accessibility}, {"data", Hex(item.data)}});
  }
  std::string text = nlohmann::json{{"items", list}}.dump(1);
  std::string path = FileStorePath();
  // "/a/b/Keychain.json" gives "/a/b". Only this last level is created; if the folder can't be
  // made, mkstemp fails below and errSecIO is returned.
  std::string folder = path.substr(0, path.rfind('/'));
  ::mkdir(folder.c_str(), 0700);
  std::string temporary = path + ".XXXXXX";
  // mkstemp writes the chosen name over the X's, so it needs a writable buffer with a closing
  // zero. From then on the buffer holds the real name, which rename and unlink use. The temporary
  // file sits beside the target because rename can't cross file systems.
  std::vector<char> name(temporary.begin(), temporary.end());
  name.push_back(0);
  int fd = ::mkstemp(name.data());  // made 0600
  if (fd < 0) return errSecIO;
  ::fchmod(fd, 0600);
  // A short write counts as a failure. The fsync comes before the rename, so that the new name
  // never stands for contents that have not been flushed.
  bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  // close stands first in the expression so that the descriptor is released even when the write
  // has failed.
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(name.data(), path.c_str()) != 0) {
    ::unlink(name.data());
    return errSecIO;
  }
  return errSecSuccess;
}

// An empty generic matches items with any generic; service and account are compared exactly, even
// when empty.
bool Matches(const GenericPassword& item, const std::string& service, const std::string& account, const std::string& generic) {
  return item.service == service && item.account == account && (generic.empty() || item.generic == generic);
}

}  // namespace

std::string FileStorePath() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gFilePath.empty() ? Foundation::ConfigFolder() + "/Keychain.json" : gFilePath;
}

// No value clears both settings, while an empty path still forces the file but at its default
// place. Both change under one lock, so no reader sees half of the switch.
void UseFileStoreForTesting(std::optional<std::string> path) {
  std::lock_guard<std::mutex> lock(gMutex);
  gForceFile = path.has_value();
  gFilePath = path.value_or("");
}

Store CurrentStore() {
  {
    // The inner scope ends the lock before the probe, which may wait on the session bus.
    std::lock_guard<std::mutex> lock(gMutex);
    if (gForceFile) return Store::File;
  }
  return SecretServiceRuns() ? Store::SecretService : Store::File;
}

int32_t Add(const GenericPassword& item) {
  if (item.service.empty() && item.account.empty()) return errSecParam;
  if (CurrentStore() == Store::SecretService) {
    std::string existing;
    // Storing in libsecret replaces an item with equal attributes instead of failing, so a
    // duplicate has to be looked for first.
    if (Copy(item.service, item.account, item.generic, &existing) == errSecSuccess) return errSecDuplicateItem;
    GError* error = nullptr;
    std::string label = item.service + " (" + item.account + ")";
    // The explicit length keeps zero bytes inside the secret. The value is a reference of our own,
    // released once the store call is over.
    SecretValue* value = secret_value_new(item.data.data(), static_cast<gssize>(item.data.size()), "application/octet-stream");
    gboolean stored = secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value, nullptr, &error,
                                                        "service", item.service.c_str(), "account", item.account.c_str(),
                                                        "generic", item.generic.c_str(), nullptr);
    secret_value_unref(value);
    if (error) g_error_free(error);
    return stored ? errSecSuccess : errSecInteractionNotAllowed;
  }
  std::vector<GenericPassword> items;
  ReadFile(items);
  for (const auto& existing : items) {
    if (Matches(existing, item.service, item.account, "")) return errSecDuplicateItem;
  }
  GenericPassword stored = item;
  if (stored.accessibility.empty()) stored.accessibility = kAccessibleAfterFirstUnlockThisDeviceOnly;
  items.push_back(std::move(stored));
  return WriteFile(items);
}

int32_t Copy(const std::string& service, const std::string& account, const std::string& generic, std::string* data) {
  if (CurrentStore() == Store::SecretService) {
    GError* error = nullptr;
    // An empty generic is left out of the query: Add stores that attribute even when empty, so
    // passing "" would find only items whose generic is empty. The final null ends the argument
    // list.
    SecretValue* value = generic.empty()
                             ? secret_password_lookup_binary_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                                                  account.c_str(), nullptr)
                             : secret_password_lookup_binary_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                                                  account.c_str(), "generic", generic.c_str(), nullptr);
    // A null value alone is ambiguous. With an error the lookup failed; without one there is no
    // such item.
    if (error) {
      g_error_free(error);
      return errSecInteractionNotAllowed;
    }
    if (!value) return errSecItemNotFound;
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // `data` may be null, for callers that only ask whether the item exists.
    if (data) data->assign(bytes, length);
    secret_value_unref(value);
    return errSecSuccess;
  }
  std::vector<GenericPassword> items;
  ReadFile(items);
  for (const auto& item : items) {
    if (Matches(item, service, account, generic)) {
      if (data) *data = item.data;
      return errSecSuccess;
    }
  }
  return errSecItemNotFound;
}

int32_t Delete(const std::string& service, const std::string& account, const std::string& generic) {
  if (CurrentStore() == Store::SecretService) {
    GError* error = nullptr;
    gboolean removed = generic.empty()
                           ? secret_password_clear_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                                        account.c_str(), nullptr)
                           : secret_password_clear_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                                                        account.c_str(), "generic", generic.c_str(), nullptr);
    if (error) {
      g_error_free(error);
      return errSecInteractionNotAllowed;
    }
    return removed ? errSecSuccess : errSecItemNotFound;
  }
  std::vector<GenericPassword> items;
  ReadFile(items);
  size_t before = items.size();
  std::erase_if(items, [&](const GenericPassword& item) { return Matches(item, service, account, generic); });
  // An unchanged size means nothing matched, and the file is then left as it is. Otherwise every
  // match has gone, so an empty generic can remove several items at once.
  if (items.size() == before) return errSecItemNotFound;
  return WriteFile(items);
}

}  // namespace Keychain
