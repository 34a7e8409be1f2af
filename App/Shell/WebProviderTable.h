// The web-service registrations every sign-in is configured from: per provider the app's name,
// the fixed scopes and redirect addresses, and the client ids, secrets and portal key that the
// deployment configuration gives each installation (empty when it gives none), with the service's
// hosts (its "host..." entries, none when it gives none).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Components/WebEngine/WebEngine/WEConstants.h"
#include "Host/Foundation/Deployment.h"
#include "Host/UI/Geometry.h"

namespace UI {
class UIView;
}

namespace Shell {

using WebProviderRow = std::map<std::string, std::string>;
using WebProviderDictionary = WebEngine::WEAppDictionary;

struct WebProviderTable {
  std::vector<std::string> order;  // the providers in the table's order
  std::map<std::string, WebProviderRow> rows;
};

// The sign-in redirect of every service on the loopback host; each sign-in puts the port of its own
// listener in (the services' registrations allow loopback redirects on any port).
inline constexpr const char* kLoopbackCallback = "http://127.0.0.1/oauth2callback";
// The cloud box's former redirect in the app's own scheme: never taken as a file to open.
inline constexpr const char* kBoxRedirect = "tarnwick3box://auth_token_received";
inline constexpr const char* kWebAppName = "Tarnwick for iPad";
// The setting that keeps the provider the user last signed in to.
inline constexpr const char* kLoginProviderNameKey = "kivLoginProviderName";

// The table from a deployment configuration: secrets from its "providers" entries.
WebProviderTable MakeWebProviderTable(const Foundation::DeploymentConfiguration& deployment);
// The process's table, made on first use from the standard configuration and never changed.
const WebProviderTable& SharedWebProviderTable();

// True for a service that signs in (its row takes a client id, a consumer key or a portal key);
// the local destinations ("file", "Other App") and unknown names do not.
bool WebProviderSignsIn(const WebProviderTable& table, const std::string& provider);
// True when `provider` can be offered: a local destination, or a service whose row the
// deployment gave what it signs in with and at least one of its hosts.
bool IsWebProviderConfigured(const WebProviderTable& table, const std::string& provider);

// The row of `provider` (none for an unknown name) with "otherapprect" and "otherappview".
WebProviderDictionary AppDictionaryForWebProvider(const WebProviderTable& table, const std::string& provider,
                                                  const UI::Rect& popupRect, const std::shared_ptr<UI::UIView>& popupView);

// Values put over the app dictionary of every provider a sign-in makes (tests set them; an empty
// function puts none).
using AppDictionarySource = std::function<WebProviderDictionary(const std::string& providerName)>;
void SetAppDictionarySource(AppDictionarySource source);
// The app dictionary a provider of that name is made with: the globals object's row of the
// table, with the set source's values over it.
WebProviderDictionary AppDictionaryForProvider(const std::string& providerName, const UI::Rect& popupRect,
                                               const std::shared_ptr<UI::UIView>& popupView);

}  // namespace Shell
