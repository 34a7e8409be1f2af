// The asset store and the enumeration protocol: stored assets round trip, device checks decide
// what to re-read, a batched run removes only what it should, and icons survive the cache.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/Components/ObjectModels/MediaLibrary/LibraryTestSupport.h"

namespace LibraryModel {
namespace {

using StoreTest = LibraryTest;

// Stores assets through the library's own calls and checks them against what the library reads
// back and what the database rows hold. The enumeration tests play one run by hand: a device count
// notes what changed, BeginEnumeration turns that into a mask of sources, the test looks items up
// or adds them, and EndEnumeration removes what was not seen and stores the counts. The fixture's
// fake supplies the counts, records the masks and says whether a run was complete. WriteBehind
// changes rows without the library knowing, which separates a cached answer from one that is read
// again.
TEST_F(StoreTest, AssetsRoundTripWithQuotesAndPercentSigns) {
  // A quote would end an SQL string early and a percent sign would be read as a directive by a
  // printf-style builder, so these values come back intact only if they are never treated as
  // either.
  std::shared_ptr<IAsset> asset = NewAsset(DocumentURL("Trip's 100% 'best'.mov"), atVideo, "Trip's 100% 'best'", 1.5e9);
  asset->SetAssetSource(asUserFile);
  asset->SetDuration(12.25);
  asset->SetProtected(true);
  asset->SetSignature("sig'%");
  asset->SetEnumerateFlag(0x08);
  asset->SetMarks(600, 1200, false);
  asset->SetRotation(90);
  // Only input 1 is set, and the asset then reports two: slot 0 exists as a gap and is stored too.
  asset->SetInput(1, true, "ref'1", DocumentURL("in put's.jpg"), 0.25, 0.5);
  asset->SetValueForKey("Album", "Dad's 50%", false);
  asset->SetValueForKey("Folder", "'; DROP TABLE Assets; --", false);
  ASSERT_TRUE(library->AddAsset(asset));
  EXPECT_GT(asset->GetAssetID(), 0);
  EXPECT_TRUE(library->CheckAndClearChanged());
  // Asking clears the flag, so a second caller learns nothing; the first one has to act on the
  // answer.
  EXPECT_FALSE(library->CheckAndClearChanged());

  std::shared_ptr<IAsset> read = library->GetAssetForURL(asset->GetURL());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->GetAssetID(), asset->GetAssetID());
  EXPECT_EQ(read->GetURL(), asset->GetURL());
  EXPECT_EQ(read->GetTitle(), "Trip's 100% 'best'");
  EXPECT_EQ(read->GetAssetType(), atVideo);
  EXPECT_EQ(read->GetAssetSource(), asUserFile);
  EXPECT_EQ(read->GetDuration(), 12.25);
  EXPECT_TRUE(read->IsProtected());
  EXPECT_EQ(read->GetSignature(), "sig'%");
  EXPECT_EQ(read->GetEnumerateFlag(), 0x08);
  EXPECT_EQ(read->GetMarkIn(), 600);
  EXPECT_EQ(read->GetMarkOut(), 1200);
  EXPECT_EQ(read->GetCreationDate(), 1.5e9);
  EXPECT_EQ(read->GetRotation(), 0) << "rotation is not stored";
  ASSERT_EQ(read->GetInputCount(), 2);
  double start = 0, duration = 0;
  bool placeholder = false;
  EXPECT_EQ(read->GetInput(1, start, duration, placeholder), DocumentURL("in put's.jpg"));
  EXPECT_EQ(read->GetInputSourceRefID(1), "ref'1");
  EXPECT_EQ(start, 0.25);
  EXPECT_EQ(duration, 0.5);
  EXPECT_TRUE(placeholder);
  EXPECT_EQ(read->GetValueForKey("Album"), "Dad's 50%");
  EXPECT_EQ(read->GetValueForKey("Folder"), "'; DROP TABLE Assets; --");

  EXPECT_TRUE(library->HasAssetForTitle("Trip's 100% 'best'"));
  EXPECT_FALSE(library->HasAssetForTitle("Trip's 100%")) << "titles match exactly";
  EXPECT_EQ(library->GetAssetForTitle("Trip's 100% 'best'")->GetAssetID(), asset->GetAssetID());
  EXPECT_EQ(library->GetAssetForSignature("sig'%")->GetAssetID(), asset->GetAssetID());
  EXPECT_EQ(library->GetAssetForSignature(""), nullptr);
  // URLs are compared with case, so .MOV does not find .mov.
  EXPECT_FALSE(library->HasAssetForURL(DocumentURL("Trip's 100% 'best'.MOV")));
  // The row begins with the token ?{doc} in place of the documents folder's path, and the
  // apostrophe is kept as %27. SQL that compares this column with a full file URL will not match.
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets WHERE substr(url, 1, 6) = '?{doc}' AND instr(url, '%27');"), 1)
      << "stored in token form";
}

TEST_F(StoreTest, AStoredURLCannotBeAddedTwice) {
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("a.mov"), atVideo, "first")));
  std::shared_ptr<IAsset> again = NewAsset(DocumentURL("a.mov"), atVideo, "second");
  // The refused asset carries an input and a key/value so that the counts below can show that
  // these side rows were not left behind either.
  again->SetInput(0, false, "r", "", 0, 1);
  again->SetValueForKey("Album", "Trip", false);
  EXPECT_FALSE(library->AddAsset(again));
  // The id stays -1, the mark of an asset that has no row.
  EXPECT_EQ(again->GetAssetID(), -1);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets;"), 1);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetInputs;"), 0);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetKeyValues;"), 0);
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetTitle(), "first");
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("b.mov"), atVideo))) << "no transaction was left open";
}

TEST_F(StoreTest, QueriesListByCreationDate) {
  const struct {
    const char* name;
    AssetType type;
    double date;
  } rows[] = {{"c.jpg", atPhoto, 30}, {"a.mov", atVideo, 10}, {"b.jpg", atPhoto, 20}, {"d.mov", atVideo, 40}};
  for (const auto& row : rows) ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL(row.name), row.type, row.name, row.date)));
  EXPECT_EQ(library->GetAssetCount(atUndefined), 4);
  EXPECT_EQ(library->GetAssetCount(atPhoto), 2);
  EXPECT_EQ(library->GetAssetCount(atAudio), 0);
  EXPECT_EQ(library->GetAssetAtIndex(atUndefined, 0)->GetTitle(), "a.mov");
  EXPECT_EQ(library->GetAssetAtIndex(atPhoto, 1)->GetTitle(), "c.jpg");
  // Photos have indexes 0 and 1 only; an index past the end gives null.
  EXPECT_EQ(library->GetAssetAtIndex(atPhoto, 2), nullptr);

  std::vector<std::string> walk;
  // GetNextAsset is given no position, so the library itself keeps the place between the calls.
  for (auto asset = library->GetFirstAsset(atPhoto); asset; asset = library->GetNextAsset(atPhoto)) {
    walk.push_back(asset->GetTitle());
  }
  EXPECT_EQ(walk, (std::vector<std::string>{"b.jpg", "c.jpg"}));

  // The page starts at index 1 and holds 2 of the four assets: b.jpg and c.jpg. d.mov lies beyond
  // it, so the walk ends although the library has more.
  std::shared_ptr<IAsset> first = library->GetFirstAssetInRange(atUndefined, 1, 2, kReadWithoutKeyValues);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTitle(), "b.jpg");
  EXPECT_EQ(library->GetNextAssetInRange(atUndefined, 0)->GetTitle(), "c.jpg");
  EXPECT_EQ(library->GetNextAssetInRange(atUndefined, 0), nullptr) << "the page holds two";
}

TEST_F(StoreTest, ReadFlagsCanLeaveTheKeyValuesOut) {
  std::shared_ptr<IAsset> asset = NewAsset(DocumentURL("a.jpg"), atPhoto);
  asset->SetValueForKey("Album", "Trip", false);
  ASSERT_TRUE(library->AddAsset(asset));
  // The flag affects only what is loaded into the object: the second read, without it, finds the
  // album in the same row. An asset read this way must not be taken to have no tags.
  EXPECT_EQ(library->GetFirstAssetInRange(atPhoto, 0, 1, kReadWithoutKeyValues)->GetKeyValueCount(), 0);
  EXPECT_EQ(library->GetFirstAssetInRange(atPhoto, 0, 1, 0)->GetValueForKey("Album"), "Trip");
}

TEST_F(StoreTest, RemoveAndReplace) {
  std::vector<uint8_t> jpeg = {0xFF, 0xD8, 1, 2, 3};
  std::shared_ptr<IAsset> asset = NewAsset(DocumentURL("a.mov"), atVideo, "a");
  asset->SetIcon(static_cast<int32_t>(jpeg.size()), jpeg.data());
  asset->SetInput(0, true, "r", "", 0, 1);
  asset->SetValueForKey("Album", "Trip", false);
  ASSERT_TRUE(library->AddAsset(asset));
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("z.mov"), atVideo, "z")));

  // The replacement starts from an asset read back from the library and not from the original
  // object, so the new row's icon has to be carried over from the old row.
  std::shared_ptr<IAsset> stored = library->GetAssetForURL(asset->GetURL());
  int32_t oldID = stored->GetAssetID();
  stored->SetTitle("a, renamed");
  ASSERT_TRUE(library->ReplaceAsset(stored));
  // The object passed in is given its new id. An id remembered from before the call no longer
  // names this asset.
  EXPECT_NE(stored->GetAssetID(), oldID) << "a replaced asset gets a new row";
  std::shared_ptr<IAsset> replaced = library->GetAssetForURL(asset->GetURL());
  EXPECT_EQ(replaced->GetTitle(), "a, renamed");
  ASSERT_NE(replaced->GetIcon(), nullptr) << "the icon stored with the row moves to the new row";
  EXPECT_EQ(*replaced->GetIcon(), jpeg);
  EXPECT_EQ(replaced->GetInputCount(), 1);

  ASSERT_TRUE(library->RemoveAsset(replaced));
  EXPECT_FALSE(library->HasAssetForURL(asset->GetURL()));
  // One row is left, z.mov, while the inputs and key/values of a.mov went with it.
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets;"), 1);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetInputs;"), 0);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetKeyValues;"), 0);
}

TEST_F(StoreTest, WriteThroughOfMarksAndTags) {
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("a.mov"), atVideo)));
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", "Dad's", 0, nullptr));
  ASSERT_TRUE(library->AddGroup(atVideo, "Album", "Mum's", 0, nullptr));
  std::shared_ptr<IAsset> asset = library->GetAssetForURL(DocumentURL("a.mov"));

  asset->SetMarks(100, 200, true);
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetMarkOut(), 200);
  // The 7 acts as a marker: if the next call wrote to the row, markIn would go back to 100.
  WriteBehind("UPDATE Assets SET markIn = 7;");
  asset->SetMarks(100, 200, true);  // the held marks: nothing is written
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetMarkIn(), 7);
  // The last argument decides whether the row is written. With false only this object changes, so
  // it and the database now disagree.
  asset->SetMarks(100, 300, false);
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetMarkOut(), 200) << "without save the row stays";

  // A saved tag does two things: it stores the value and raises the item count of the group with
  // that name.
  asset->SetValueForKey("Album", "Dad's", true);
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetValueForKey("Album"), "Dad's");
  EXPECT_EQ(ItemCount(atVideo, "Album", "Dad's"), 1);
  asset->SetValueForKey("Album", "Mum's", true);  // moves the asset to the other group
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetValueForKey("Album"), "Mum's");
  EXPECT_EQ(ItemCount(atVideo, "Album", "Mum's"), 1);
  // -1 means that there is no such group. Moving an asset away lowers the old group's count, and a
  // group that reaches zero is removed.
  EXPECT_EQ(ItemCount(atVideo, "Album", "Dad's"), -1) << "its last asset left, so the group went";
  asset->SetValueForKey("Album", "Mum's", true);
  EXPECT_EQ(ItemCount(atVideo, "Album", "Mum's"), 1) << "the same value counts once";

  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("b.mov"), atVideo, "b's")));
  // This tags by title without needing the asset object, and the group's count must follow in the
  // same way: one from a.mov and one from b.mov make 2.
  library->AddKeyValueForAssetTitle("b's", atVideo, "Album", "Mum's");
  EXPECT_EQ(ItemCount(atVideo, "Album", "Mum's"), 2);
  EXPECT_EQ(library->GetAssetForTitle("b's")->GetValueForKey("Album"), "Mum's");
  library->ClearAllMarks();
  EXPECT_EQ(library->GetAssetForURL(DocumentURL("a.mov"))->GetMarkIn(), 0);
}

TEST_F(StoreTest, DeletingAProjectsImportedMediaRemovesTheirAssets) {
  const std::string folder = Foundation::DocumentsFolder() + "/UserVideos/Imported/Trip";
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/clip's.mov") << "x";
  // The group carries the project's name, the same as its folder on disk and the clip's Folder
  // tag.
  ASSERT_TRUE(library->AddGroup(atVideo, "Folder", "Trip", 0, nullptr));
  std::shared_ptr<IAsset> clip = NewAsset(PI_Paths_FileURLForPath(folder + "/clip's.mov"), atVideo);
  clip->SetValueForKey("Folder", "Trip", false);
  ASSERT_TRUE(library->AddAsset(clip));
  ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("other.mov"), atVideo)));
  // Rereads the groups from the database, so the count of 1 below is a known start for the 0 after
  // deletion.
  library->ReloadCategoriesAndGroups();
  ASSERT_EQ(library->GetGroupCount(atVideo, "Folder"), 1);

  // The test calls no library method here. Deleting the project's files has to reach the library
  // by itself and remove the assets under that folder.
  ASSERT_TRUE(PI_Paths_DeleteProjectFiles("Trip", true));
  EXPECT_FALSE(library->HasAssetForURL(clip->GetURL()));
  EXPECT_TRUE(library->HasAssetForURL(DocumentURL("other.mov")));
  EXPECT_EQ(library->GetGroupCount(atVideo, "Folder"), 0) << "the caches were reloaded";
}

// Stored counts, new counts, and what the check and the next run make of them.
TEST_F(StoreTest, DeviceCountDecisions) {
  using Counts = AssetLibrary::DeviceCounts;
  // The counts stand for photo library, music, camera roll, user files and content, with mask bits
  // 0x01, 0x02, 0x04, 0x08 and 0x10 in that order. Camera roll photos are also part of the first
  // number: from 100 to 110 with the roll from 20 to 30 is explained by the roll and gives 0x04
  // alone, while 100 to 112 leaves two over and adds 0x01. A major change goes with mask 0.
  struct Case {
    const char* name;
    Counts stored, now;
    // Growth up to one and a half times is ordinary, so 100 to 150 passes and 151 is major. A fall
    // from 100 to 70 is major as well, and so is a first item after zero, where no ratio exists.
    bool changed, major;
    int32_t mask;
  } cases[] = {
      {"camera roll grew", {100, 10, 20, 5, 3}, {110, 10, 30, 5, 3}, true, false, 0x04},
      {"photo library shrank a lot", {100, 10, 20, 5, 3}, {70, 10, 20, 5, 3}, true, true, 0},
      {"no music before or after", {100, 0, 20, 5, 3}, {105, 0, 20, 5, 3}, true, false, 0x01},
      {"first music", {100, 0, 20, 5, 3}, {100, 5, 20, 5, 3}, true, true, 0},
      {"music, files and content", {100, 10, 20, 5, 3}, {100, 11, 20, 6, 4}, true, false, 0x02 | 0x08 | 0x10},
      {"photos and camera roll apart", {100, 10, 20, 5, 3}, {112, 10, 30, 5, 3}, true, false, 0x01 | 0x04},
      {"upper bound of the ratio", {100, 10, 20, 5, 3}, {150, 15, 20, 5, 3}, true, false, 0x01 | 0x02},
      {"just above it", {100, 10, 20, 5, 3}, {151, 10, 20, 5, 3}, true, true, 0},
      {"nothing changed", {100, 10, 20, 5, 3}, {100, 10, 20, 5, 3}, false, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    library->ClearLibrary();
    // With an empty library the run would be a first build and its mask would say nothing about
    // the counts. The asset also shows afterwards whether the library was rebuilt.
    ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("keep.mov"), atVideo)));
    // Store the reference counts the way the album's "ignore" does.
    fake.counts = c.stored;
    ASSERT_TRUE(library->StartDeviceCount());
    library->SaveDeviceCounts();

    fake.counts = c.now;
    ASSERT_TRUE(library->StartDeviceCount());
    // The fake answers during the call, so the count is already over here and the flags can be
    // read at once.
    EXPECT_FALSE(library->IsEnumerating());
    EXPECT_EQ(library->IsDeviceChanged(), c.changed);
    EXPECT_EQ(library->IsMajorDeviceChange(), c.major);
    // Without a change no run is started, so the -1 in the last case is never compared.
    if (!c.changed) continue;
    fake.startedMasks.clear();
    ASSERT_TRUE(library->BeginEnumeration());
    ASSERT_EQ(fake.startedMasks.size(), 1u);
    EXPECT_EQ(fake.startedMasks[0], c.mask);
    EXPECT_EQ(library->GetAssetCount(atUndefined), c.major ? 0 : 1) << "a major change rebuilds from nothing";
    // Starting the run uses up the change flag, even before the run has ended.
    EXPECT_FALSE(library->IsDeviceChanged());
    library->EndEnumeration();
    EXPECT_FALSE(library->IsEnumerating());
  }
}

TEST_F(StoreTest, StartsAreRefusedWhileEnumerating) {
  ASSERT_TRUE(library->BeginEnumeration());
  EXPECT_TRUE(library->IsEnumerating());
  EXPECT_FALSE(library->BeginEnumeration());
  EXPECT_FALSE(library->ForceEnumeration(false));
  // A device count is refused too, not just a second run.
  EXPECT_FALSE(library->StartDeviceCount());
  library->EndEnumeration();
  EXPECT_EQ(library->GetEnumerationCounter(), 0);

  // Empty hooks leave nobody to answer. The refusal must not leave the library marked as busy, or
  // every later start would be refused as well.
  library->SetEnumerationHooks({});
  EXPECT_FALSE(library->StartDeviceCount()) << "nothing can count the device";
  EXPECT_FALSE(library->IsEnumerating());
}

// The steps of one run as the enumeration makes them: look each item up, add what is new.
class EnumerationTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // A library from an earlier run, with reference counts stored.
    for (const auto& [name, flag] : std::vector<std::pair<std::string, int32_t>>{
             {"photoid:///library-1", 0x01}, {"photoid:///roll-1", 0x04}, {"photoid:///roll-2", 0x04}}) {
      // The URL serves as the title too. The flag set below records which source the asset came
      // from, and it is later matched against the run's mask.
      std::shared_ptr<IAsset> asset = NewAsset(name, atPhoto, name);
      asset->SetEnumerateFlag(flag);
      ASSERT_TRUE(library->AddAsset(asset));
    }
    ASSERT_TRUE(library->AddAsset(NewAsset(DocumentURL("user.mov"), atVideo)));  // added outside any step
    // These are the reference counts for the tests in this class; each one then calls CheckDevice
    // with numbers that differ from them.
    fake.counts = {100, 10, 20, 5, 3};
    ASSERT_TRUE(library->StartDeviceCount());
    library->SaveDeviceCounts();
  }
  // During a run the lookup is more than a question: an asset that is found this way counts as
  // seen and survives the end of the run.
  void See(const std::string& url) { EXPECT_TRUE(library->HasAssetForURL(url)) << url; }
  // Run this before BeginEnumeration, since the mask is worked out from the difference between
  // these counts and the stored ones.
  void CheckDevice(AssetLibrary::DeviceCounts counts) {
    fake.counts = counts;
    ASSERT_TRUE(library->StartDeviceCount());
    ASSERT_TRUE(library->IsDeviceChanged());
  }
};

TEST_F(EnumerationTest, UnseenAssetsGoOnlyWhenTheirSourceWasRead) {
  // The photo library goes from 100 to 105 and the roll from 20 to 25; the same five photos
  // explain both, so only the roll's bit 0x04 is set.
  CheckDevice({105, 10, 25, 5, 3});  // the camera roll changed
  ASSERT_TRUE(library->BeginEnumeration());
  ASSERT_EQ(fake.startedMasks.back(), 0x04);
  See("photoid:///roll-2");
  std::shared_ptr<IAsset> added = NewAsset("photoid:///roll-3", atPhoto);
  // Without this flag the new asset would have 0, match no mask, and never be removed by a later
  // run.
  added->SetEnumerateFlag(0x04);
  ASSERT_TRUE(library->AddAsset(added));
  library->EndEnumeration();

  EXPECT_TRUE(library->HasAssetForURL("photoid:///library-1")) << "its source was not read";
  EXPECT_FALSE(library->HasAssetForURL("photoid:///roll-1")) << "read again and not seen";
  EXPECT_TRUE(library->HasAssetForURL("photoid:///roll-2"));
  EXPECT_TRUE(library->HasAssetForURL("photoid:///roll-3"));
  EXPECT_TRUE(library->HasAssetForURL(DocumentURL("user.mov"))) << "flag 0 meets no mask";
  EXPECT_EQ(CommittedCount("SELECT crcount FROM DeviceCount;"), 25) << "a complete run stores the counts";

  // Compared with the 105 just stored, 150 is about 1.43 times as many, still below the limit for
  // a major change. The roll is unchanged, so the mask is 0x01.
  CheckDevice({150, 10, 25, 5, 3});
  ASSERT_TRUE(library->BeginEnumeration());
  ASSERT_EQ(fake.startedMasks.back(), 0x01);
  // Nothing was looked up in this run, so every asset from the source that was read goes, while
  // those of the roll stay.
  library->EndEnumeration();
  EXPECT_FALSE(library->HasAssetForURL("photoid:///library-1"));
  EXPECT_TRUE(library->HasAssetForURL("photoid:///roll-2"));
}

TEST_F(EnumerationTest, AnIncompleteRunRemovesAndStoresNothing) {
  CheckDevice({105, 10, 25, 5, 3});
  ASSERT_TRUE(library->BeginEnumeration());
  // Set before the end because EndEnumeration is where completeness matters: items not seen in a
  // partial run may simply not have been reached.
  fake.incomplete = true;
  library->EndEnumeration();
  EXPECT_TRUE(library->HasAssetForURL("photoid:///roll-1"));
  // The old reference of 20 stays, so the next check still finds the difference and the roll can
  // be read again.
  EXPECT_EQ(CommittedCount("SELECT crcount FROM DeviceCount;"), 20);
}

TEST_F(EnumerationTest, AFailedAdditionInABatchLeavesNothingBehind) {
  // A trigger makes the second key/value of one asset fail after its row and its inputs went in.
  WriteBehind("CREATE TRIGGER poison BEFORE INSERT ON AssetKeyValues WHEN NEW.key = 'poison' "
              "BEGIN SELECT RAISE(ABORT, 'poisoned'); END;");
  ASSERT_TRUE(library->AddGroup(atPhoto, "Album", "Trip", 0, nullptr));
  CheckDevice({105, 10, 25, 5, 3});
  ASSERT_TRUE(library->BeginEnumeration());
  std::shared_ptr<IAsset> bad = NewAsset("photoid:///roll-bad", atPhoto);
  bad->SetEnumerateFlag(0x04);
  bad->SetInput(0, true, "a", "", 0, 1);
  bad->SetValueForKey("Album", "Trip", false);
  // Album comes first so that the group's count may already have been raised when this value
  // fails; the check at the end sees whether that was undone as well.
  bad->SetValueForKey("poison", "x", false);
  EXPECT_FALSE(library->AddAsset(bad));
  EXPECT_EQ(bad->GetAssetID(), -1);
  EXPECT_FALSE(library->HasAssetForURL("photoid:///roll-bad")) << "neither stored nor cached as seen";
  std::shared_ptr<IAsset> good = NewAsset("photoid:///roll-good", atPhoto);
  good->SetEnumerateFlag(0x04);
  good->SetValueForKey("Album", "Trip", false);
  EXPECT_TRUE(library->AddAsset(good)) << "the batch goes on";
  // Both old photos are looked up so that the end of the run keeps them and the failed addition is
  // the only thing under test.
  See("photoid:///roll-1");
  See("photoid:///roll-2");
  library->EndEnumeration();

  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets WHERE url = 'photoid:///roll-bad';"), 0);
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetInputs;"), 0);
  // Looks for tags whose asset is gone. The failing asset's Album row went in before the error and
  // would show up here if only the asset row had been taken back.
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM AssetKeyValues WHERE assetid NOT IN (SELECT assetid FROM Assets);"), 0);
  EXPECT_EQ(ItemCount(atPhoto, "Album", "Trip"), 1) << "only the good asset counts";
}

TEST_F(EnumerationTest, StopCommitsWhatWasAddedWithItsCounts) {
  ASSERT_TRUE(library->AddGroup(atPhoto, "Album", "Trip", 0, nullptr));
  CheckDevice({105, 10, 25, 5, 3});
  ASSERT_TRUE(library->BeginEnumeration());
  std::shared_ptr<IAsset> added = NewAsset("photoid:///roll-3", atPhoto);
  added->SetEnumerateFlag(0x04);
  added->SetValueForKey("Album", "Trip", false);
  ASSERT_TRUE(library->AddAsset(added));
  // Stopping commits the open batch, so the row and its group count become visible in the file
  // together.
  library->StopEnumeration();  // the fake's run does not complete within the wait
  EXPECT_EQ(fake.stopRequests, 1);
  EXPECT_FALSE(library->IsEnumerating());
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets WHERE url = 'photoid:///roll-3';"), 1);
  EXPECT_EQ(ItemCount(atPhoto, "Album", "Trip"), 1);
  EXPECT_TRUE(library->HasAssetForURL("photoid:///roll-1")) << "a stopped run removes nothing";
  EXPECT_EQ(CommittedCount("SELECT crcount FROM DeviceCount;"), 20) << "and stores no counts";

  // The run's last steps arrive late: they change nothing of the stopped run and open no transaction.
  library->CommitEnumerationBatch();
  // A late end must not be taken for a finished run, or it would remove every roll photo that the
  // stopped run never reached.
  library->EndEnumeration();
  // This has to commit by itself. If the late calls had opened a new batch, the row would wait in
  // it and the count from the file would be 0.
  ASSERT_TRUE(library->AddAsset(NewAsset("photoid:///late", atPhoto)));
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets WHERE url = 'photoid:///late';"), 1);
}

TEST_F(EnumerationTest, ForcedRunReadsTheCameraRollUnbatched) {
  // No device check came before this; the forced run sets the roll's mask by itself.
  ASSERT_TRUE(library->ForceEnumeration(true));
  EXPECT_EQ(fake.startedMasks.back(), 0x04);
  // The stored 100 becomes 101, a number that the unchanged device will not report.
  EXPECT_EQ(CommittedCount("SELECT pvcount FROM DeviceCount;"), 101) << "the next check sees a change";
  ASSERT_TRUE(library->AddAsset(NewAsset("photoid:///roll-3", atPhoto)));
  EXPECT_EQ(CommittedCount("SELECT COUNT(*) FROM Assets WHERE url = 'photoid:///roll-3';"), 1)
      << "each addition commits by itself";
  See("photoid:///roll-1");
  // Even without a batch the end removes what was not seen: roll-1 was looked up and stays, roll-2
  // goes, and library-1 has another source.
  library->EndEnumeration();
  EXPECT_FALSE(library->HasAssetForURL("photoid:///roll-2"));
  EXPECT_TRUE(library->HasAssetForURL("photoid:///library-1"));
}

TEST_F(EnumerationTest, FirstBuildStoresTheCountsOfTheNewLibrary) {
  // Clearing leaves no assets, and that alone makes the next run a first build; no device check is
  // needed before it.
  library->ClearLibrary();
  fake.counts = {300, 30, 40, 7, 9};
  ASSERT_TRUE(library->BeginEnumeration());
  EXPECT_EQ(fake.startedMasks.back(), 0) << "a first build reads every source";
  ASSERT_TRUE(library->AddAsset(NewAsset("photoid:///new", atPhoto)));
  library->EndEnumeration();  // counts the device, whose answer becomes the reference
  EXPECT_EQ(CommittedCount("SELECT pvcount FROM DeviceCount;"), 300);
  EXPECT_FALSE(library->IsDeviceChanged());
  // The same device is counted again and matches the new reference, so a fresh library does not
  // ask for another run straight away.
  ASSERT_TRUE(library->StartDeviceCount());
  EXPECT_FALSE(library->IsDeviceChanged());
}

// Assets are added in order to a fresh library, so icon number, URL and row id agree, and a test
// can address row 1 by its id.
class IconTest : public LibraryTest {
 protected:
  // Assets 1 to n, each with the icon "icon-<i>".
  void AddAssetsWithIcons(int n) {
    for (int i = 1; i <= n; ++i) {
      std::string icon = "icon-" + std::to_string(i);
      std::shared_ptr<IAsset> asset = NewAsset("photoid:///" + std::to_string(i), atPhoto);
      asset->SetIcon(static_cast<int32_t>(icon.size()), icon.data());
      ASSERT_TRUE(library->AddAsset(asset));
    }
  }
  // Fetches a new asset object for every call, so no icon held by an earlier object can hide what
  // the cache and the row say. No icon gives an empty string.
  std::string IconOf(int i) {
    IconBytes bytes = library->GetAssetForURL("photoid:///" + std::to_string(i))->GetIcon();
    return bytes ? std::string(bytes->begin(), bytes->end()) : "";
  }
};

TEST_F(IconTest, TheTwentyFirstIconEvictsTheFirst) {
  AddAssetsWithIcons(21);
  std::shared_ptr<IAsset> first = library->GetAssetForURL("photoid:///1");
  // "icon-1" has 6 bytes. Asking for the size already loads the icon and makes it the first cache
  // entry.
  EXPECT_EQ(first->GetIconSize(), 6) << "read back without an icon, loaded on demand";
  IconBytes held = first->GetIcon();
  // From here on the cache says "icon-1" and the row says "changed", so the text returned shows
  // where an answer came from.
  WriteBehind("UPDATE Assets SET icon = CAST('changed' AS BLOB) WHERE assetid = 1;");
  EXPECT_EQ(IconOf(1), "icon-1") << "answered from the cache";
  // These 19 icons join the first, and the cache is now full with 20.
  for (int i = 2; i <= 20; ++i) EXPECT_EQ(IconOf(i), "icon-" + std::to_string(i));
  EXPECT_EQ(IconOf(1), "icon-1") << "twenty entries: still cached";
  // The 21st icon pushes out number 1, although it was the one read most recently. Entries leave
  // in the order they came in, and reading one does not extend its stay.
  EXPECT_EQ(IconOf(21), "icon-21");
  EXPECT_EQ(IconOf(1), "changed") << "evicted: the row is read again";
  EXPECT_EQ(std::string(held->begin(), held->end()), "icon-1") << "bytes handed out outlive their entry";
  library->CloseLibrary();
  EXPECT_EQ(std::string(held->begin(), held->end()), "icon-1") << "and the library";
}

TEST_F(IconTest, ARemovedAssetsIconDoesNotPassToItsSuccessor) {
  AddAssetsWithIcons(2);
  std::shared_ptr<IAsset> second = library->GetAssetForURL("photoid:///2");
  // This read puts icon-2 into the cache under id 2; without it the test could not catch a stale
  // entry.
  ASSERT_EQ(IconOf(2), "icon-2");
  ASSERT_TRUE(library->RemoveAsset(second));
  std::shared_ptr<IAsset> next = NewAsset("photoid:///next", atPhoto);
  next->SetIcon(4, "next");
  ASSERT_TRUE(library->AddAsset(next));
  ASSERT_EQ(next->GetAssetID(), second->GetAssetID()) << "SQLite reuses the highest id";
  // The new asset has the removed one's id. If removal left the cache entry in place, this would
  // answer "icon-2".
  EXPECT_EQ(std::string(library->GetAssetIcon(*next)->begin(), library->GetAssetIcon(*next)->end()), "next");
}

TEST_F(IconTest, IconBytesStayValidAcrossThreads) {
  // Thirty icons do not fit into twenty places, so each round of the loader pushes out the entry
  // that the main thread is reading.
  AddAssetsWithIcons(30);
  std::atomic<bool> done{false};
  std::thread loader([&] {  // keeps evicting, as the library queue does with group icons
    for (int round = 0; round < 20; ++round) {
      for (int i = 1; i <= 30; ++i) library->GetAssetForURL("photoid:///" + std::to_string(i))->GetIcon();
    }
    done = true;
  });
  std::shared_ptr<IAsset> reader = library->GetAssetForURL("photoid:///7");
  int checks = 0;
  // The second condition guarantees at least one check, even if the loader finishes before this
  // loop begins.
  while (!done || checks == 0) {
    // The local copy shares ownership of the bytes, so they stay valid during the comparison even
    // if the loader evicts their entry in the meantime.
    IconBytes bytes = reader->GetIcon();
    ASSERT_NE(bytes, nullptr);
    ASSERT_EQ(std::string(bytes->begin(), bytes->end()), "icon-7");
    ++checks;
  }
  // The thread uses the library and the locals above, so it has to end before the test returns and
  // the fixture is taken down.
  loader.join();
}

}  // namespace
}  // namespace LibraryModel
