// The signed-in account as the service reports it.
#pragma once

#include <cstdint>
#include <string>

namespace WebEngine {

struct WEUser {
  std::string userLogin;
  std::string userName;
  // The account's stable id where the service gives one (the portal's UID keys the user's folder);
  // empty otherwise.
  std::string userId;
  uint64_t maxUploadSize = 0;
  uint64_t spaceAllowed = 0;
  uint64_t spaceUsed = 0;
  float maxDurationSeconds = 0;
};

}  // namespace WebEngine
