// The keychain helper's -1301 rules, replacement of items, and services kept apart.
#include <gtest/gtest.h>

#include "Components/WebEngine/WebEngine/WEKeychainHelper.h"
#include "tests/Components/WebEngine/WebEngine/WebEngineTestSupport.h"

using WebEngine::WEKeychainHelper;

TEST(WEKeychainHelper, EmptyServicesAccountsAndPasswordsAreRefusedWithMinus1301) {
  // Stored first so that the last case, an empty password, has something to remove; the check
  // after the loop depends on it.
  ASSERT_TRUE(WEKeychainHelper::setPassword("old", "Tarnwick: Brannoway", std::nullopt, "anna"));
  // Brings the different helpers to one shape. The reads give an optional, and has_value() turns
  // it into the success flag that the other calls return directly.
  struct Case {
    std::function<bool(WebEngine::WEErrorRef*)> call;
    const char* what;
  } cases[] = {
      {[](auto* e) { return WEKeychainHelper::passwordForService("", "anna", e).has_value(); }, "read, no service"},
      {[](auto* e) { return WEKeychainHelper::passwordForService("Tarnwick: Brannoway", "", e).has_value(); }, "read, no account"},
      {[](auto* e) { return WEKeychainHelper::removePasswordForService("", "anna", e); }, "remove, no service"},
      {[](auto* e) { return WEKeychainHelper::setPassword("pw", "Tarnwick: Brannoway", std::nullopt, "", e); }, "store, no account"},
      {[](auto* e) { return WEKeychainHelper::setPassword("", "Tarnwick: Brannoway", std::nullopt, "anna", e); }, "store, no password"},
  };
  for (const auto& test : cases) {
    // A fresh error for each case, so that one left by an earlier case can't satisfy the checks.
    WebEngine::WEErrorRef error;
    EXPECT_FALSE(test.call(&error)) << test.what;
    ASSERT_NE(error, nullptr) << test.what;
    EXPECT_EQ(error->domain, "WEKeychainHelper");
    EXPECT_EQ(error->code, -1301) << test.what;
  }
  // Storing the empty password removed the old one.
  WebEngine::WEErrorRef error;
  EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Brannoway", "anna", &error));
  // With service and account both given, a missing item reports the Keychain's own status. The
  // -1301 is kept for empty arguments.
  EXPECT_EQ(error->code, Keychain::errSecItemNotFound);
}

TEST(WEKeychainHelper, ItemsAreReplacedAndTheTwoPortalServicesStayApart) {
  // The first store sets an accessibility and the second gives none. The second must still find
  // and replace the same item, which shows in the later read of "two".
  ASSERT_TRUE(WEKeychainHelper::setPassword("one", "Tarnwick: Brannoway", Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly, "anna"));
  ASSERT_TRUE(WEKeychainHelper::setPassword("two", "Tarnwick: Brannoway", std::nullopt, "anna"));
  ASSERT_TRUE(WEKeychainHelper::setPassword("three", "Tarnwick: Tovelund", std::nullopt, "anna"));
  ASSERT_TRUE(WEKeychainHelper::setPassword("token", "Tarnwick: Box", std::nullopt, "OAuth"));
  EXPECT_EQ(WEKeychainHelper::passwordForService("Tarnwick: Brannoway", "anna"), "two");
  EXPECT_EQ(WEKeychainHelper::passwordForService("Tarnwick: Tovelund", "anna"), "three");
  EXPECT_TRUE(WEKeychainHelper::removePasswordForService("Tarnwick: Box", "OAuth"));
  EXPECT_FALSE(WEKeychainHelper::passwordForService("Tarnwick: Box", "OAuth"));
  EXPECT_EQ(WEKeychainHelper::passwordForService("Tarnwick: Tovelund", "anna"), "three");
  auto query = WEKeychainHelper::keychainQueryForService("S", "A");
  // The generic attribute is "OAuth" whatever the account is, here "A". The service and the
  // account are what keep items apart.
  EXPECT_EQ(query.at("gena"), "OAuth");
  EXPECT_EQ(query.at("svce"), "S");
  EXPECT_EQ(query.at("acct"), "A");
}
