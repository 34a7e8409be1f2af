// What the storage services' providers share: addresses built from the configured hosts, the
// fetch that logs its end, JSON fields read without surprises, path escapes and thumbnails.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "Components/WebEngine/WebEngine/WEError.h"
#include "Host/Graphics/Image.h"
#include "Host/Net/Fetcher.h"

namespace WebEngine {

class WEProvider;

namespace StorageRequests {

// The configured address of `hostKey` (an app-dictionary "host..." entry) followed by `path`.
// An unconfigured host gives an address the HTTP client refuses.
std::string HostURL(const WEProvider& facade, const char* hostKey, const std::string& path);

// The body as JSON; a discarded value when it is none.
nlohmann::json ParseJSON(const std::string& body);
// The member `key` of an object; null when absent or when `value` is no object.
const nlohmann::json* Member(const nlohmann::json& value, const char* key);
// A text member, or the empty text.
std::string Text(const nlohmann::json& value, const char* key);
// A number member, or a text of decimal digits; 0 otherwise.
int64_t Int64(const nlohmann::json& value, const char* key);
uint64_t UInt64(const nlohmann::json& value, const char* key);

// Every byte escaped but the unreserved ones and "/", so a name cannot end the path or start a
// query of its own.
std::string EscapePath(std::string_view path);
// The same with "/" escaped too: one path component.
std::string EscapeComponent(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

using Done = std::function<void(const std::string& body, Net::ErrorRef error, const Net::Fetcher& fetcher)>;
// Starts `request` from the facade's fetcher service; at its end logs it under `label` (none
// when empty) and calls `done`, unless the facade is gone by then.
std::shared_ptr<Net::Fetcher> Fetch(const std::shared_ptr<WEProvider>& facade, Net::URLRequest request, const std::string& label,
                                    Done done);

// A failed fetch as the providers report it: its code, the service's reason, the address.
WEErrorRef FetchError(const Net::ErrorRef& error, const std::string& reason, const std::string& url);

// The picture of a thumbnail answer; empty when the body is no readable image.
Graphics::Image ImageFromData(const std::string& body);

}  // namespace StorageRequests
}  // namespace WebEngine
