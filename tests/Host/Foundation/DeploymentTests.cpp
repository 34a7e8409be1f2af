// The deployment file: providers' and sections' texts, empty when missing or damaged, and no
// value ever in the log.
#include "Host/Foundation/Deployment.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "Host/Foundation/Folders.h"
#include "tests/Support/TestHome.h"

using Foundation::DeploymentConfiguration;

namespace {

std::string WriteDeployment(const std::string& name, const std::string& text) {
  const std::string path = TestSupport::MakeTempFolder("deployment") + "/" + name;
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), 0600);
  return path;
}

TEST(Deployment, ProvidersAndSectionsOfTexts) {
  const std::string path = WriteDeployment("Deployment.json", R"({
    "version": 1,
    "providers": {
      "Youtube": {"appname": "Tarnwick", "o2clientid": "client-1", "o2clientsecret": "s3cr3t-one"},
      "Tovelund": {"custPartner": "42", "custSharedKey": "shared-key-two", "port": 8080},
      "Broken": "broken-value-9"
    },
    "analytics": {"trackingId": "UA-0", "crashReportKey": "abcdef"}
  })");
  testing::internal::CaptureStderr();
  DeploymentConfiguration configuration(path);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(configuration.Provider("Youtube").at("o2clientsecret"), "s3cr3t-one");
  EXPECT_EQ(configuration.Provider("Youtube").size(), 3u);
  EXPECT_EQ(configuration.Provider("Tovelund"),
            (DeploymentConfiguration::Entries{{"custPartner", "42"}, {"custSharedKey", "shared-key-two"}}));
  EXPECT_TRUE(configuration.Provider("Broken").empty());
  EXPECT_TRUE(configuration.Provider("AirDrop").empty());
  EXPECT_EQ(configuration.Value("analytics", "trackingId"), "UA-0");
  EXPECT_EQ(configuration.Value("analytics", "missing"), "");
  EXPECT_EQ(configuration.Value("nosection", "trackingId"), "");
  EXPECT_EQ(configuration.Section("analytics").size(), 2u);
  EXPECT_NE(log.find("\"port\""), std::string::npos) << log;
  for (const char* secret : {"s3cr3t-one", "shared-key-two", "8080", "broken-value-9", "client-1"}) {
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " leaked into: " << log;
  }
}

TEST(Deployment, MissingOrDamagedFilesAreEmptyAndLogNoValue) {
  testing::internal::CaptureStderr();
  DeploymentConfiguration missing(TestSupport::MakeTempFolder("none") + "/Deployment.json");
  EXPECT_TRUE(missing.Provider("Youtube").empty());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing file is the normal empty case";

  for (const char* text : {R"({"providers": {"Youtube": {"o2clientsecret": "leaky-secret")",
                           R"({"providers": {"Youtube": {"o2clientsecret": "leaky-secret"}}} trailing)",
                           R"(["leaky-secret"])", "leaky-secret"}) {
    const std::string path = WriteDeployment("Damaged.json", text);
    testing::internal::CaptureStderr();
    DeploymentConfiguration damaged(path);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(damaged.Provider("Youtube").empty()) << text;
    EXPECT_NE(log.find("every deployment value is empty"), std::string::npos) << log;
    EXPECT_EQ(log.find("leaky"), std::string::npos) << log;
  }

  const std::string open = WriteDeployment("Open.json", R"({"analytics": {"trackingId": "UA-1"}})");
  chmod(open.c_str(), 0644);
  testing::internal::CaptureStderr();
  DeploymentConfiguration readable(open);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_EQ(readable.Value("analytics", "trackingId"), "UA-1");
  EXPECT_NE(log.find("can be read by other users"), std::string::npos) << log;
}

TEST(Deployment, TheStandardFileIsInTheSettingsFolder) {
  EXPECT_EQ(DeploymentConfiguration::Standard().Path(), Foundation::ConfigFolder() + "/Deployment.json");
}

}  // namespace
