// What the web-service providers share about their hosts and answers: a service's hosts come
// from its app dictionary ("host..." entries of the deployment), only https addresses (or plain
// http to 127.0.0.1, for tests) are used, and addresses taken from answers are checked against
// them before anything signed goes there.
#pragma once

#include <string>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Components/WebEngine/WebEngine/WEError.h"

namespace WebEngine {

// The configured origin under `key` ("https://name[:port]", no trailing "/"); empty when the
// entry is absent, no address, or neither https nor http to 127.0.0.1.
std::string WEServiceHost(const WEAppDictionary& dictionary, const std::string& key);
// The configured origin under `key` followed by `path`; empty when the host is not usable.
std::string WEServiceURL(const WEAppDictionary& dictionary, const std::string& key, const std::string& path);
// Error 2 naming the missing host entry.
WEErrorRef WEMissingHostError(const std::string& key);
// True when `url` has the scheme, host and port of one of the dictionary's usable hosts.
bool WEIsOnConfiguredHost(const std::string& url, const WEAppDictionary& dictionary);

// How a provider ends a finished fetch: the fetch's own failure as the usual WebEngine error, or,
// when the service answered a status other than `expected`, an error with that status as its
// code (5 when there is none) and `reason` (or a text naming the status). None when all is well.
WEErrorRef WEErrorForAnswer(const WEErrorRef& fetchError, long status, long expected, const std::string& reason, const std::string& url);

// The text at "outer"."inner" of a JSON answer body; empty when there is none.
std::string WEJSONReason(const std::string& body, const char* outer, const char* inner);

// The address escaped once: characters that may not stand in a URL (spaces, quotes, angle
// brackets, braces, a "%" that starts no escape, every byte above 127) become "%XX"; reserved
// characters and escapes already present stay as they are.
std::string WEEscapeURLOnce(const std::string& url);

}  // namespace WebEngine
