// The keychain's file store: add, copy and delete by service and account, duplicates, and a
// file only the user can read that is replaced whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Host/Keychain/Keychain.h"
#include "tests/Support/TestHome.h"

namespace {

// Points the keychain at a JSON file in a new temporary folder before each test and withdraws that
// choice afterwards, so tests neither see each other's items nor leave the override in place.
class KeychainFile : public ::testing::Test {
 protected:
  void SetUp() override {
    path_ = TestSupport::MakeTempFolder("keychain") + "/Keychain.json";
    Keychain::UseFileStoreForTesting(path_);
  }
  void TearDown() override { Keychain::UseFileStoreForTesting(std::nullopt); }
  std::string path_;
};

Keychain::GenericPassword Item(std::string service, std::string account, std::string data) {
  return {std::move(service), std::move(account), "OAuth", Keychain::kAccessibleAfterFirstUnlockThisDeviceOnly, std::move(data)};
}

}  // namespace

TEST_F(KeychainFile, ItemsAreFoundByServiceAndAccountAndDeletedOneByOne) {
  EXPECT_EQ(Keychain::CurrentStore(), Keychain::Store::File);
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Brannoway", "anna", "pw-1")), Keychain::errSecSuccess);
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Tovelund", "anna", "pw-2")), Keychain::errSecSuccess);
  // The length is given because the data holds a zero byte, where a plain C string would end. The
  // 0xff byte is not valid UTF-8, so the file store has to carry arbitrary bytes.
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Box", "OAuth", std::string("a\0b\xff", 4))), Keychain::errSecSuccess);
  // A second add is refused without touching the first item; the table below still expects the
  // original four bytes.
  EXPECT_EQ(Keychain::Add(Item("Tarnwick: Box", "OAuth", "again")), Keychain::errSecDuplicateItem);

  struct Case {
    const char* service;
    const char* account;
    int32_t status;
    std::string data;
  } cases[] = {{"Tarnwick: Brannoway", "anna", Keychain::errSecSuccess, "pw-1"},
               {"Tarnwick: Tovelund", "anna", Keychain::errSecSuccess, "pw-2"},
               {"Tarnwick: Box", "OAuth", Keychain::errSecSuccess, std::string("a\0b\xff", 4)},
               {"Tarnwick: Box", "anna", Keychain::errSecItemNotFound, ""},
               {"Tarnwick: Dropbox", "OAuth", Keychain::errSecItemNotFound, ""}};
  for (const auto& test : cases) {
    // A new string for each case, so a failed copy is seen to leave it empty rather than holding
    // the previous answer.
    std::string data;
    EXPECT_EQ(Keychain::Copy(test.service, test.account, "OAuth", &data), test.status) << test.service;
    EXPECT_EQ(data, test.data) << test.service;
  }
  EXPECT_EQ(Keychain::Delete("Tarnwick: Brannoway", "anna", "OAuth"), Keychain::errSecSuccess);
  EXPECT_EQ(Keychain::Delete("Tarnwick: Brannoway", "anna", "OAuth"), Keychain::errSecItemNotFound);
  std::string data;
  EXPECT_EQ(Keychain::Copy("Tarnwick: Tovelund", "anna", "OAuth", &data), Keychain::errSecSuccess);
  EXPECT_EQ(data, "pw-2");
}

TEST_F(KeychainFile, TheFileIsTheUsersAloneAndReplacedWhole) {
  // Add, delete and add again make several writes, which gives a leftover temporary the chance to
  // show up in the count below.
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Box", "OAuth", "very-secret-token")), Keychain::errSecSuccess);
  ASSERT_EQ(Keychain::Delete("Tarnwick: Box", "OAuth", ""), Keychain::errSecSuccess);
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Box", "OAuth", "very-secret-token")), Keychain::errSecSuccess);
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  // The mask drops the file type bits and keeps the permissions: read and write for the owner,
  // nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the file itself: no temporary left beside it.
  size_t entries = 0;
  // SetUp made this folder for the test alone, so the store's file is the one entry expected.
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(path_).parent_path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
}

TEST_F(KeychainFile, ADamagedFileReadsAsEmptyAndIsReplacedOnTheNextWrite) {
  // The unnamed stream closes at the end of the statement, so the broken text is on disk before
  // Copy reads it.
  std::ofstream(path_) << "{not json";
  std::string data;
  // Damage is reported as a missing item, not as an error of its own.
  EXPECT_EQ(Keychain::Copy("Tarnwick: Box", "OAuth", "", &data), Keychain::errSecItemNotFound);
  ASSERT_EQ(Keychain::Add(Item("Tarnwick: Box", "OAuth", "t")), Keychain::errSecSuccess);
  EXPECT_EQ(Keychain::Copy("Tarnwick: Box", "OAuth", "", &data), Keychain::errSecSuccess);
  EXPECT_EQ(data, "t");
}
