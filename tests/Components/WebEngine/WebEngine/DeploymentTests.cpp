// A service's app dictionary comes from the installation's deployment file, never the source.
#include <gtest/gtest.h>

#include <fstream>

#include "Components/WebEngine/WebEngine/WEDeployment.h"
#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

using namespace WebEngine;

TEST(WEDeployment, TheProvidersSectionBecomesItsAppDictionary) {
  std::string path = TestSupport::MakeTempFolder("config") + "/Deployment.json";
  std::ofstream(path) << R"({"providers": {"Box": {"o2clientid": "throwaway-id", "o2clientsecret": "throwaway-secret",
                              "o2redir": "http://127.0.0.1:9/box", "hostAPI": "https://api.example.test",
                              "hostUpload": "https://upload.example.test"}}})";
  Foundation::DeploymentConfiguration deployment(path);
  WEAppDictionary box = WEAppDictionaryFromDeployment(deployment, "Box", "Tarnwick");
  EXPECT_EQ(WEAppDictionaryString(box, WEKeyAppName), "Tarnwick");
  EXPECT_EQ(WEAppDictionaryString(box, WEKeyOAuth2ClientID), "throwaway-id");
  EXPECT_EQ(WEAppDictionaryString(box, WEKeyOAuth2ClientSecret), "throwaway-secret");
  EXPECT_EQ(WEConfiguredHosts(box), (std::vector<std::string>{"https://api.example.test", "https://upload.example.test"}));
  // A service the file does not configure cannot be created for OAuth.
  WebEngineTests::RegisterFake("Dropbox", WEProviderTypeStorage, WEAuthTypeOAuth2, "https://api.example.test");
  WEErrorRef error;
  auto facade = WEProvider::initWithProviderName("Dropbox", WEAppDictionaryFromDeployment(deployment, "Dropbox", "Tarnwick"), &error);
  EXPECT_FALSE(facade->isInitialized());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->localizedDescription(), "missing WEKeyOAuth2 values");
}
