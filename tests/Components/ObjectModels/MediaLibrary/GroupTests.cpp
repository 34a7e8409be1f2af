// Categories and groups: rows added once, item counts kept by the store (at once, or at batch
// commits during an enumeration), the album's caches and the order of its lists.
#include <gtest/gtest.h>

#include "tests/Components/ObjectModels/MediaLibrary/LibraryTestSupport.h"

namespace LibraryModel {
namespace {

class GroupTest : public LibraryTest {
 protected:
  // Membership is an ordinary key/value pair on the asset, with the category as key and the group
  // name as value. The type is fixed to atVideo, so the matching group must be a video group too.
  // The asset is only built here; the caller adds it to the library.
  std::shared_ptr<IAsset> Member(const std::string& url, const std::string& category, const std::string& group) {
    std::shared_ptr<IAsset> asset = NewAsset(url, atVideo);
    asset->SetValueForKey(category, group, false);
    return asset;
  }
  std::vector<std::string> GroupNames(AssetType type, const std::string& category) {
    std::vector<std::string> names;
    std::string name;
    // No count is asked for: the walk ends at the first index for which GetGroupData returns
    // false. Outputs that are not wanted are passed as null.
    for (int32_t i = 0; library->GetGroupData(type, category, i, &name, nullptr, nullptr, nullptr); ++i) {
      names.push_back(name);
    }
    return names;
  }
};

TEST_F(GroupTest, RowsAreAddedOnceAndTheFirstIconStays) {
  EXPECT_TRUE(library->AddCategory(atVideo, "Album"));
  EXPECT_FALSE(library->AddCategory(atVideo, "Album"));
  EXPECT_TRUE(library->AddCategory(atPhoto, "Album")) << "the same name under another type";
  // The apostrophes would end a quoted SQL literal early if the name were pasted into a statement
  // unescaped; the name is read back after the reload below.
  EXPECT_TRUE(library->AddCategory(atVideo, "Dad's 'best'"));

  EXPECT_TRUE(library->AddGroup(atVideo, "Album", "Trip", 3, "one"));
  EXPECT_FALSE(library->AddGroup(atVideo, "Album", "Trip", 3, "two"));
  std::string name;
  // Starting at -1 makes the later check for 0 prove that the item count was really written.
  int32_t iconSize = 0, itemCount = -1;
  std::vector<uint8_t> icon;
  ASSERT_TRUE(library->GetGroupData(atVideo, "Album", 0, &name, &iconSize, &icon, &itemCount));
  EXPECT_EQ(name, "Trip");
  EXPECT_EQ(std::string(icon.begin(), icon.end()), "one");
  EXPECT_EQ(iconSize, 3);
  EXPECT_EQ(itemCount, 0);
  library->FreeGroupData(&name, &iconSize, &icon);
  EXPECT_TRUE(name.empty() && icon.empty() && iconSize == 0);

  // The counts and names that follow are read after a reload, so they have to survive it. Two
  // video categories are expected, since the photo "Album" belongs to another type.
  library->ReloadCategoriesAndGroups();
  EXPECT_EQ(library->GetCategoryCount(atVideo), 2);
  EXPECT_EQ(library->GetCategoryName(atVideo, 1), "Dad's 'best'");
  EXPECT_EQ(library->GetCategoryName(atVideo, 2), "") << "index equal to the count";
  EXPECT_EQ(library->GetCategoryName(atVideo, -1), "");
  EXPECT_EQ(library->GetCategoryCount(atUndefined), 0) << "no categories outside types 0 to 12";
  EXPECT_EQ(library->GetGroupCount(atVideo, "Album"), 1);
  EXPECT_EQ(library->GetGroupCount(atVideo, "Faces"), 0);
}

TEST_F(GroupTest, CountsFollowTheMembersAndAnEmptyGroupGoes) {
  // Quotes and a percent sign together catch names that are pasted into SQL or used as a format
  // string.
  const std::string group = "Dad's 50% 'party'";
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", group, 0, nullptr));
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("a.mov"), "Album", group)));
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("b.mov"), "Album", group)));
  // Adding the asset succeeds even though its group has no row, and no row is created for it.
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("c.mov"), "Album", "no group row")));
  EXPECT_EQ(ItemCount(atVideo, "Album", group), 2);
  EXPECT_EQ(library->GetAssetForGroupCount(atVideo, "Album", group), 2);
  EXPECT_EQ(library->GetAssetForGroupCount(atPhoto, "Album", group), 0) << "membership needs the type too";
  EXPECT_EQ(library->GetAssetForGroup(atVideo, "Album", group, 1)->GetURL(), DocumentURL("b.mov"));
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Groups;"), 1) << "a count for a group without a row is lost";

  ASSERT_TRUE(library->RemoveAsset(library->GetAssetForURL(DocumentURL("a.mov"))));
  EXPECT_EQ(ItemCount(atVideo, "Album", group), 1);
  // The removals take the count from 2 to 1 to 0, and reaching 0 this way deletes the row. A newly
  // added group also has a count of 0 but keeps its row, so ItemCount gives 0 for an unused group
  // and -1 for an absent one.
  ASSERT_TRUE(library->RemoveAsset(library->GetAssetForURL(DocumentURL("b.mov"))));
  EXPECT_EQ(ItemCount(atVideo, "Album", group), -1) << "deleted at 0";
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Groups;"), 0);
}

TEST_F(GroupTest, DuringAnEnumerationCountsChangeOnlyAtBatchCommits) {
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", "Trip", 0, nullptr));
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", "Trip-Day", 0, nullptr));
  ASSERT_TRUE(library->AddGroup(atVideo, "Album-Trip", "Day", 0, nullptr));  // same "%d-%s-%s" text as above
  // Added before the enumeration begins, so it counts at once and gives the starting value of 1.
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("old.mov"), "Album", "Trip")));
  ASSERT_TRUE(library->BeginEnumeration());
  for (const char* name : {"1.mov", "2.mov", "3.mov"}) {
    ASSERT_TRUE(library->AddAsset(Member(DocumentURL(name), "Album", "Trip")));
  }
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("day.mov"), "Album", "Trip-Day")));
  // The removal is netted against the pending additions: +3 and -1 make +2, which turns the stored
  // 1 into 3 at the commit.
  ASSERT_TRUE(library->RemoveAsset(library->GetAssetForURL(DocumentURL("1.mov"))));
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip"), 1) << "stable between batches";
  library->CommitEnumerationBatch();
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip"), 3) << "+2 at the commit";
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip-Day"), 1);
  EXPECT_EQ(ItemCount(atVideo, "Album-Trip", "Day"), 0) << "look-alike keys do not share a count";
  EXPECT_EQ(CommittedCount("SELECT itemCount FROM Groups WHERE groupname = 'Trip';"), 3) << "committed";

  // This -1 is pending after the batch commit, so it is the end of the enumeration that takes
  // "Trip-Day" from 1 to 0 and deletes its row. Only "Trip" is then left under "Album".
  ASSERT_TRUE(library->RemoveAsset(library->GetAssetForURL(DocumentURL("day.mov"))));
  library->EndEnumeration();  // flushes the rest
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip-Day"), -1);
  EXPECT_EQ(library->GetGroupCount(atVideo, "Album"), 1) << "the caches were rebuilt at the end";
}

TEST_F(GroupTest, WhileTheDeviceIsCountedAdditionsCountAtOnce) {
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", "Trip", 0, nullptr));
  fake.counts = {100, 10, 20, 5, 3};
  ASSERT_TRUE(library->StartDeviceCount());
  // Saving the first answer gives the next device count something equal to compare with, so an
  // unchanged device needs no run.
  library->SaveDeviceCounts();
  // Holding the answer back keeps the library in the state under test: IsEnumerating() is already
  // true although BeginEnumeration() has not been called.
  fake.answerLater = true;
  ASSERT_TRUE(library->StartDeviceCount());
  ASSERT_TRUE(library->IsEnumerating());
  ASSERT_TRUE(library->AddAsset(Member(DocumentURL("captured.mov"), "Album", "Trip")));
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip"), 1) << "no run would ever apply a pending count";
  fake.Answer(*library);
  EXPECT_FALSE(library->IsEnumerating());
  fake.counts.pvcount = 101;  // the device changed: a run starts, and its begin drops pending counts
  // The count must be answered within StartDeviceCount() again, because BeginEnumeration() follows
  // directly.
  fake.answerLater = false;
  ASSERT_TRUE(library->StartDeviceCount());
  ASSERT_TRUE(library->BeginEnumeration());
  library->EndEnumeration();
  // Had the addition only been pending, the begin would have dropped it and the count would be 0.
  EXPECT_EQ(ItemCount(atVideo, "Album", "Trip"), 1);
}

TEST_F(GroupTest, EventsKeepTheirStoredOrderAndOthersSortByName) {
  // The names are added in an order that is not alphabetical, and identically to both categories,
  // so any difference between the two lists comes from the category.
  for (const char* name : {"Zeta", "Alpha", "Mid"}) {
    ASSERT_TRUE(library->AddGroup(atPhoto, "Event", name, 0, nullptr));
    ASSERT_TRUE(library->AddGroup(atPhoto, "Album", name, 0, nullptr));
  }
  EXPECT_EQ(GroupNames(atPhoto, "Event"), (std::vector<std::string>{"Zeta", "Alpha", "Mid"}));
  EXPECT_EQ(GroupNames(atPhoto, "Album"), (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));
}

TEST_F(GroupTest, AGroupIsPagedByCreationDate) {
  ASSERT_TRUE(library->AddGroup(atVideo, "Folder", "Clips", 0, nullptr));
  // Insertion order 3, 1, 2 differs from the creation dates, so the expected 2.mov and 3.mov can
  // only follow from sorting by date.
  for (int i : {3, 1, 2}) {
    std::shared_ptr<IAsset> asset = Member(DocumentURL(std::to_string(i) + ".mov"), "Folder", "Clips");
    asset->SetCreationDate(i);
    asset->SetValueForKey("Other", "x", false);
    ASSERT_TRUE(library->AddAsset(asset));
  }
  // Reading starts at index 1, which skips 1.mov. This call also sets the position that
  // GetNextAssetForGroupCached continues from, so it has to come first.
  std::shared_ptr<IAsset> first = library->GetAssetForGroupCached(atVideo, "Folder", "Clips", 1, 2, kReadWithoutKeyValues);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetURL(), DocumentURL("2.mov"));
  EXPECT_EQ(first->GetKeyValueCount(), 0);
  // The read flags apply per call: passing 0 here brings the key values back, although the first
  // read left them out.
  std::shared_ptr<IAsset> second = library->GetNextAssetForGroupCached(0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetURL(), DocumentURL("3.mov"));
  EXPECT_EQ(second->GetValueForKey("Other"), "x");
  EXPECT_EQ(library->GetNextAssetForGroupCached(0), nullptr);
}

TEST_F(GroupTest, CollectionCountOfAllTypesAddsTypesOneToTwelve) {
  // The last column is the asset type. For "Set", the total over all types takes b (1), c (12) and
  // e (9), which makes 3; a (0) and d (13) fall outside the range, and f belongs to another
  // collection.
  WriteBehind("INSERT INTO CollectionAssets VALUES ('Set', 'a', 0), ('Set', 'b', 1), ('Set', 'c', 12), "
              "('Set', 'd', 13), ('Set', 'e', 9), ('Other', 'f', 9);");
  EXPECT_EQ(library->GetAssetForCollectionCount(atUndefined, "Set"), 3);
  EXPECT_EQ(library->GetAssetForCollectionCount(atMontage, "Set"), 1);
  // Asked for by itself, atUnknown still finds its row, even though the total over all types
  // leaves type 0 out.
  EXPECT_EQ(library->GetAssetForCollectionCount(atUnknown, "Set"), 1);
}

}  // namespace
}  // namespace LibraryModel
