// The HTTP trace (switched on by the facade's most detailed log level): request and answer lines
// with every credential hidden. Bodies are never traced.
#pragma once

#include <functional>
#include <string>

namespace Net {

// Where trace lines go; standard error when none is set.
void SetTraceSink(std::function<void(const std::string& line)> sink);
void Trace(const std::string& line);

// The address with the values of credential-like query parameters hidden.
std::string RedactedURL(const std::string& url);
// The header's value, or "<hidden>" for credential headers.
std::string RedactedHeaderValue(const std::string& name, const std::string& value);
// True for parameter or field names that carry secrets (token, secret, password, code, key, signature...).
bool IsSecretName(const std::string& name);

}  // namespace Net
