// The web-provider table: fixed entries here, every secret and host from the deployment configuration.
#include "App/Shell/WebProviderTable.h"

#include "App/Shell/KivGlobals.h"
#include "Components/WebEngine/WebEngine/WEDeployment.h"

namespace Shell {
namespace {

using namespace WebEngine;

// The entries a provider takes from the deployment configuration, when it names them.
void TakeConfigured(WebProviderRow& row, const Foundation::DeploymentConfiguration::Entries& entries,
                    std::initializer_list<const char*> keys) {
  for (const char* key : keys) {
    auto it = entries.find(key);
    row[key] = it == entries.end() ? std::string() : it->second;
  }
}

}  // namespace

WebProviderTable MakeWebProviderTable(const Foundation::DeploymentConfiguration& deployment) {
  const std::string withAmpersand = std::string(kLoopbackCallback) + "&";
  const std::string plain = kLoopbackCallback;
  const char* o2[] = {WEKeyOAuth2ClientID, WEKeyOAuth2ClientSecret};
  WebProviderTable table;
  auto add = [&](const std::string& name, WebProviderRow row, bool oauth2, bool oauth1, bool portal,
                 const std::string& credentialsOf) {
    row[WEKeyAppName] = kWebAppName;
    const auto entries = deployment.Provider(credentialsOf);
    if (oauth2) TakeConfigured(row, entries, {o2[0], o2[1]});
    if (oauth1) TakeConfigured(row, entries, {WEKeyOAuth1ConsumerKey, WEKeyOAuth1ConsumerSecret});
    if (portal) TakeConfigured(row, entries, {WEKeyCustomSharedKey});
    // A provider's addresses are its own, also when it shares another's registration.
    for (const auto& [key, value] : WEDeploymentHosts(deployment, name)) row[key] = value;
    table.order.push_back(name);
    table.rows[name] = std::move(row);
  };
  // The video service's and the drive's scopes name the service's own addresses: they come with
  // its hosts from the deployment, as the web engine takes every service address.
  const std::string videoScopes = deployment.Provider("Youtube")[WEKeyOAuth2Scope];
  const std::string driveScopes = deployment.Provider("GoogleDrive")[WEKeyOAuth2Scope];
  add("Facebook", {{WEKeyOAuth2Scope, "publish_actions publish_stream"}, {WEKeyOAuth2Redirect, withAmpersand}}, true,
      false, false, "Facebook");
  add("Youtube", {{WEKeyOAuth2Scope, videoScopes}, {WEKeyOAuth2Redirect, withAmpersand}}, true, false, false,
      "Youtube");
  add("Box", {{WEKeyOAuth2Scope, ""}, {WEKeyOAuth2Redirect, plain}}, true, false, false, "Box");
  add("Vimeo", {{WEKeyOAuth1Redirect, plain}, {WEKeyOAuth1Scope, "write"}}, false, true, false, "Vimeo");
  add("Dropbox", {{WEKeyOAuth2Redirect, plain}}, true, false, false, "Dropbox");
  // The drive shares the video service's registration.
  add("GoogleDrive", {{WEKeyOAuth2Scope, driveScopes}, {WEKeyOAuth2Redirect, withAmpersand}}, true, false, false,
      "Youtube");
  add("OneDrive", {{WEKeyOAuth2Scope, "wl.basic wl.skydrive_update wl.offline_access"}, {WEKeyOAuth2Redirect, withAmpersand}},
      true, false, false, "OneDrive");
  add("Brannoway", {{WEKeyCustomPartner, "tarnwick"}}, false, false, true, "Brannoway");
  // The sister service signs with the portal's key.
  add("Tovelund", {{WEKeyCustomPartner, "tarnwick"}}, false, false, true, "Brannoway");
  add("file", {}, false, false, false, "file");
  add("Other App", {}, false, false, false, "Other App");
  return table;
}

const WebProviderTable& SharedWebProviderTable() {
  static const WebProviderTable table = MakeWebProviderTable(Foundation::DeploymentConfiguration::Standard());
  return table;
}

namespace {

// What a service signs in with: the OAuth 2.0 client id, the OAuth 1.0a consumer key, the
// portal's shared key.
constexpr const char* kSignInKeys[] = {WEKeyOAuth2ClientID, WEKeyOAuth1ConsumerKey, WEKeyCustomSharedKey};

}  // namespace

bool WebProviderSignsIn(const WebProviderTable& table, const std::string& provider) {
  auto it = table.rows.find(provider);
  if (it == table.rows.end()) return false;
  for (const char* key : kSignInKeys)
    if (it->second.count(key)) return true;
  return false;
}

bool IsWebProviderConfigured(const WebProviderTable& table, const std::string& provider) {
  auto it = table.rows.find(provider);
  if (it == table.rows.end()) return false;
  const WebProviderRow& row = it->second;
  bool signsIn = false, credentials = false;
  for (const char* key : kSignInKeys) {
    if (auto found = row.find(key); found != row.end()) {
      signsIn = true;
      credentials = credentials || !found->second.empty();
    }
  }
  if (!signsIn) return true;
  bool host = false;
  for (const auto& [key, value] : row)
    if (key.rfind("host", 0) == 0 && !value.empty()) host = true;
  return credentials && host;
}

WebProviderDictionary AppDictionaryForWebProvider(const WebProviderTable& table, const std::string& provider,
                                                  const UI::Rect& popupRect, const std::shared_ptr<UI::UIView>& popupView) {
  WebProviderDictionary dictionary;
  if (auto it = table.rows.find(provider); it != table.rows.end())
    for (const auto& [key, value] : it->second) dictionary[key] = value;
  dictionary[WEKeyOtherAppRect] = popupRect;
  dictionary[WEKeyOtherAppView] = popupView;
  return dictionary;
}

namespace {

AppDictionarySource& DictionarySource() {
  static auto* source = new AppDictionarySource();
  return *source;
}

}  // namespace

void SetAppDictionarySource(AppDictionarySource source) { DictionarySource() = std::move(source); }

WebProviderDictionary AppDictionaryForProvider(const std::string& providerName, const UI::Rect& popupRect,
                                               const std::shared_ptr<UI::UIView>& popupView) {
  auto dictionary = KivGlobals::sharedGlobals().getAppDictionaryForWebProvider(providerName, popupRect, popupView);
  if (DictionarySource()) {
    for (auto& [key, value] : DictionarySource()(providerName)) dictionary[key] = value;
  }
  return dictionary;
}

}  // namespace Shell
