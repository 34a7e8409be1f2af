// The web engine's shared vocabularies: provider and authentication types, app-dictionary keys,
// metadata keys and upload-result keys, and the app dictionary and metadata types.
#pragma once

#include <any>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace WebEngine {

enum WEProviderType : int { WEProviderTypeNone = 0, WEProviderTypeUploadOnly = 1, WEProviderTypeStorage = 2, WEProviderTypePortal = 3 };
enum WEAuthType : int { WEAuthTypeNone = 0, WEAuthTypeOAuth1 = 1, WEAuthTypeOAuth2 = 2, WEAuthTypeLogin = 3 };

inline constexpr const char* WEKeyAppName = "appname";
inline constexpr const char* WEKeyOAuth2ClientID = "o2clientid";
inline constexpr const char* WEKeyOAuth2ClientSecret = "o2clientsecret";
inline constexpr const char* WEKeyOAuth2Scope = "o2scope";
inline constexpr const char* WEKeyOAuth2Redirect = "o2redir";
inline constexpr const char* WEKeyOAuth1ConsumerKey = "o1key";
inline constexpr const char* WEKeyOAuth1ConsumerSecret = "o1secret";
inline constexpr const char* WEKeyOAuth1Redirect = "o1redir";
inline constexpr const char* WEKeyOAuth1Scope = "o1scope";
inline constexpr const char* WEKeyDefaultRoot = "defaultRoot";
inline constexpr const char* WEKeyCustomPartner = "custPartner";
inline constexpr const char* WEKeyCustomSharedKey = "custSharedKey";
inline constexpr const char* WEKeyOtherAppRect = "otherapprect";
inline constexpr const char* WEKeyOtherAppView = "otherappview";

inline constexpr const char* WEMetadataTitle = "mdtitle";
inline constexpr const char* WEMetadataDescription = "mddesc";
inline constexpr const char* WEMetadataTags = "mdtags";
inline constexpr const char* WEMetadataCategory = "mdcat";
inline constexpr const char* WEMetadataPrivacy = "mdprivacy";
inline constexpr const char* WEMetadataChannel = "mdchannel";
inline constexpr const char* WEMetadataGroups = "mdgroups";
inline constexpr const char* WEMetadataCommons = "mdcommons";
inline constexpr const char* WEMetadataFileName = "mdfilename";
inline constexpr const char* WEMetadataFolderID = "mdfolderid";
inline constexpr const char* WEMetadataFolderRoot = "mdfolderroot";
inline constexpr const char* WEMetadataContentType = "mdcontenttype";
inline constexpr const char* WEMetadataOverwrite = "mdoverwrite";

inline constexpr const char* WEUploadResultObjectID = "uplobjectid";
inline constexpr const char* WEUploadResultFileTitle = "uplfiletitle";

// Texts, and the two objects of the Open In menu (a rectangle and a view, as the app gives them).
using WEAppDictionary = std::map<std::string, std::any>;
// A text, or a list for "mdgroups".
using WEMetadataValue = std::variant<std::string, std::vector<std::string>>;
using WEMetadata = std::map<std::string, WEMetadataValue>;
using WEResult = std::map<std::string, std::string>;

// The text under `key`, empty when absent or not a text.
std::string WEAppDictionaryString(const WEAppDictionary& dictionary, const std::string& key);
std::string WEMetadataString(const WEMetadata& metadata, const std::string& key);

}  // namespace WebEngine
