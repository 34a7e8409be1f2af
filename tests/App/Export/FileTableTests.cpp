// The folder and file table of the metadata form: browsing, the rows' looks, which files may be
// picked, the free-space check of a pick, making a folder, and listings and thumbnails that
// answer late.
#include <algorithm>

#include "App/Projects/NamingController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/RootViewController.h"
#include "ExportFixture.h"
#include "Host/Foundation/TextSplit.h"

namespace ExportTest {
namespace {

using Export::ExportFileCell;
using Export::ExportMetadataViewController;
using namespace WebEngine;
using Names = std::vector<std::string>;
using Entry = FakeService::Entry;

// Drives the form's file table against a scripted folder tree and checks the form, the fake
// service's records and the calls the page received. storage() has to come before open(), since it
// registers the provider that open() signs in, and the first listing is asked for while the form
// opens; cases that need other files or held answers therefore change the service between the two.
// The helpers find a row by its name in the form's filtered objects, whose index is also the table
// row. The last test needs no form and lays out a single cell.
class FileTableTest : public ExportFixture {
 protected:
  std::shared_ptr<FakeService> storage(const std::string& name = "Box") {
    auto s = service(name, name == "Brannoway" ? WEProviderTypePortal : WEProviderTypeStorage);
    s->keys = {WEMetadataFileName, WEMetadataFolderID};
    // The names cover the ways an extension can look: a plain .rado, one in capitals, one with
    // .rado in the middle, and another kind. The sizes matter too: the 300 bytes of TRIP2.RADO are
    // used to test the free space.
    s->folders["root"] = {{WEFileObjectTypeFolder, "f1", "Trips", 0},
                          {WEFileObjectTypeFile, "a", "trip.rado", 100},
                          {WEFileObjectTypeFile, "b", "holiday.rado.txt", 100},
                          {WEFileObjectTypeFile, "c", "clip.mov", 200},
                          {WEFileObjectTypeFile, "d", "TRIP2.RADO", 300}};
    s->folders["f1"] = {{WEFileObjectTypeFile, "e", "beach.jpg", 50}, {WEFileObjectTypeFile, "g", "waves.mp4", 70}};
    // The fake copies a folder's name and parent into the object it answers, so f1 needs both
    // besides its listing; the name becomes the back button's title.
    s->folderNames["f1"] = "Trips";
    s->parents["f1"] = "root";
    return s;
  }
  Names shownNames(const ExportMetadataViewController& form) {
    Names names;
    for (const auto& object : form.filteredFileObjects()) names.push_back(object->name);
    return names;
  }
  std::shared_ptr<UI::UITableView> files(const ExportMetadataViewController& form) {
    auto cell = form.fileTableCell();
    return cell ? std::shared_ptr<UI::UITableView>(cell->fileTable()) : nullptr;
  }
  int rowNamed(const ExportMetadataViewController& form, const std::string& name) {
    const auto& objects = form.filteredFileObjects();
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->name == name) return int(i);
    return -1;
  }
  std::shared_ptr<UI::UITableViewCell> rowCell(const ExportMetadataViewController& form, const std::string& name) {
    auto table = files(form);
    // The row is looked up again on each call, because opening a folder replaces the rows and an
    // index kept from before would point at another object.
    return table ? table->cellForRowAtIndexPath(UI::NSIndexPath::forRow(rowNamed(form, name), 0)) : nullptr;
  }
  // A finger on the row.
  void tapFile(const ExportMetadataViewController& form, const std::string& name) {
    auto cell = rowCell(form, name);
    // A failed ASSERT leaves just this helper, so the calling test goes on after a missing row.
    ASSERT_TRUE(cell) << name;
    harness->tap(harness->centerOf(*cell));
    harness->runUntilIdle();
  }
  bool checked(const ExportMetadataViewController& form, const std::string& name) {
    auto cell = rowCell(form, name);
    // A row that is not there also counts as unchecked, so a false result does not show that the
    // row exists.
    return cell && cell->accessoryType() == UI::UITableViewCellAccessoryType::Checkmark;
  }
  std::shared_ptr<Projects::NamingController> naming() {
    for (const auto& child : globals().rootViewController()->childViewControllers())
      if (auto found = std::dynamic_pointer_cast<Projects::NamingController>(child)) return found;
    return nullptr;
  }
};

TEST_F(FileTableTest, AFolderIsOpenedAndLeftAndTheBackButtonIsHiddenAtTheRoot) {
  auto s = storage();
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  auto cell = form->fileTableCell();
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->descLabel()->text(), "Choose the folder to save to");
  EXPECT_FALSE(cell->addFolderButton()->isHidden());
  EXPECT_TRUE(cell->backFolderButton()->isHidden()) << "no back button at the root";
  // The form asked for "" and has taken over the id that came back with the answer.
  EXPECT_EQ(form->selectedFolderId(), "root");
  EXPECT_EQ(shownNames(*form), (Names{"Trips", "trip.rado", "holiday.rado.txt", "clip.mov", "TRIP2.RADO"}));
  EXPECT_TRUE(form->uploadButton()->isEnabled());
  EXPECT_FALSE(cell->activityIndicator()->isAnimating());

  tapFile(*form, "Trips");
  EXPECT_EQ(form->selectedFolderId(), "f1");
  EXPECT_EQ(shownNames(*form), (Names{"beach.jpg", "waves.mp4"}));
  EXPECT_FALSE(cell->backFolderButton()->isHidden());
  EXPECT_EQ(cell->backFolderButton()->currentTitle(), "Trips");

  tapFile(*form, "beach.jpg");
  EXPECT_EQ(form->selectedFolderId(), "f1") << "a file picks nothing while exporting";
  cell->backFolderButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->runUntilIdle();
  EXPECT_EQ(form->selectedFolderId(), "root");
  EXPECT_TRUE(cell->backFolderButton()->isHidden());
  // Opening asks for "", the tap for f1, and the back button for the root by its real id. The tap
  // on beach.jpg adds no listing.
  EXPECT_EQ(s->listed, (Names{"", "f1", "root"}));
}

TEST_F(FileTableTest, RowsOfFoldersAndFilesAndHowAnExportShowsFiles) {
  auto s = storage();
  auto form = open("Box", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto folder = rowCell(*form, "Trips");
  auto file = rowCell(*form, "clip.mov");
  ASSERT_TRUE(folder && file);
  EXPECT_EQ(folder->accessoryType(), UI::UITableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(folder->selectionStyle(), UI::UITableViewCellSelectionStyle::Blue);
  EXPECT_TRUE(folder->imageView()->image());
  EXPECT_EQ(file->accessoryType(), UI::UITableViewCellAccessoryType::None);
  EXPECT_EQ(file->selectionStyle(), UI::UITableViewCellSelectionStyle::None);
  EXPECT_EQ(file->detailTextLabel()->text(), "200 bytes");
  // While exporting every file is greyed, the movie's own kind too.
  const UI::Color grey = Shell::KivStyle::getKivColor(43).value();
  for (const char* name : {"clip.mov", "trip.rado"}) {
    auto row = rowCell(*form, name);
    ASSERT_TRUE(row) << name;
    EXPECT_EQ(row->textLabel()->textColor(), grey) << name;
    EXPECT_EQ(row->imageView()->alpha(), 0.25) << name;
  }
  // Folders keep their normal colour while files are greyed, since an export still needs them to
  // choose where to save.
  EXPECT_EQ(folder->textLabel()->textColor(), Shell::KivStyle::getKivColor(45).value());
}

TEST_F(FileTableTest, ExtensionsMatchAsSuffixesAndTheEmptyEntryMatchesNothing) {
  auto s = storage("GoogleDrive");
  auto form = open("GoogleDrive", Export::ExportProcessImportProject);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->fileTableCell()->descLabel()->text(), "Choose the Tarnwick project archive to import");
  struct Case {
    std::string name;
    bool disabled;
  };
  // holiday.rado.txt contains .rado but does not end in it, so it is disabled; TRIP2.RADO is
  // accepted because case is ignored.
  const Case cases[] = {{"trip.rado", false}, {"holiday.rado.txt", true}, {"clip.mov", true}, {"TRIP2.RADO", false}};
  for (const Case& c : cases) {
    const int row = rowNamed(*form, c.name);
    ASSERT_GE(row, 0) << c.name;
    EXPECT_EQ(form->filteredFileObjects()[size_t(row)]->showDisabled, c.disabled) << c.name;
  }
  tapFile(*form, "holiday.rado.txt");
  EXPECT_TRUE(form->downloadFileObjects().empty()) << "a greyed file cannot be picked";
  // Picking a usable archive closes the form, so a form still on screen shows that the tap was not
  // taken as a pick.
  EXPECT_TRUE(shownForm());

  const std::vector<std::string> list = Foundation::SplitText(ExportMetadataViewController::kMediaExtensions, ",");
  ASSERT_EQ(std::count(list.begin(), list.end(), std::string()), 1) << "the list keeps its empty entry";
  struct Named {
    const char* name;
    bool matches;
  };
  // With an empty extension the suffix would be the dot alone, so "notes." and "." show that the
  // empty entry matches nothing. "m4v" shows that the dot is required, and "a.mp3.part" that the
  // extension must come last.
  const Named names[] = {{"sea.M4V", true},  {"sea.avi", true},  {"notes.", false}, {"README", false},
                         {"m4v", false},      {".", false},       {"a.mp3.part", false}, {"song.aiff", true}};
  for (const Named& n : names)
    EXPECT_EQ(ExportMetadataViewController::fileNameHasExtension(n.name, list), n.matches) << n.name;
}

TEST_F(FileTableTest, APickedArchiveClosesTheFormUnlessItDoesNotFit) {
  storage("Dropbox");
  auto form = open("Dropbox", Export::ExportProcessImportProject);
  ASSERT_TRUE(form);
  // One byte less than the 300 of TRIP2.RADO. The second try below sets exactly 300 and succeeds,
  // so a file may fill the free space completely.
  form->setDeviceFreeSpace(299);
  tapFile(*form, "TRIP2.RADO");  // 300 bytes
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Not Enough Space");
  EXPECT_EQ(alert->message(), "The chosen files need 300 bytes but only 299 bytes are free on this Tablet.");
  answerAlert();
  // The refused file must not stay in the selection, or it would count towards the next pick.
  EXPECT_TRUE(form->downloadFileObjects().empty());
  EXPECT_TRUE(shownForm());

  form->setDeviceFreeSpace(300);
  tapFile(*form, "TRIP2.RADO");
  settle();
  // Done was never pressed: for a project import the pick itself finishes the form.
  ASSERT_EQ(page->calls, Names{"done"});
  ASSERT_TRUE(page->dictionary.fileObjects());
  ASSERT_EQ(page->dictionary.fileObjects()->size(), 1u);
  EXPECT_EQ(page->dictionary.fileObjects()->front()->objectId, "d");
  EXPECT_FALSE(shownForm());
}

TEST_F(FileTableTest, MediaArePickedInOrderWithinTheFreeSpace) {
  auto s = storage("OneDrive");
  // Replaces the root listing before the form opens. The three media files add up to exactly 1000
  // bytes, the free space set below, and notes.txt is there as a file that is not media.
  s->folders["root"] = {{WEFileObjectTypeFile, "p", "beach.jpg", 400},
                        {WEFileObjectTypeFile, "q", "waves.mp4", 500},
                        {WEFileObjectTypeFile, "r", "song.m4a", 100},
                        {WEFileObjectTypeFile, "s", "notes.txt", 1}};
  auto form = open("OneDrive", Export::ExportProcessImportMedia);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->fileTableCell()->descLabel()->text(), "Choose the media files to import");
  EXPECT_TRUE(form->fileTableCell()->addFolderButton()->isHidden());
  EXPECT_EQ(form->fileTableCell()->addFolderButtonWidth(), 1);
  form->setDeviceFreeSpace(1000);

  form->pressedDone();
  settle();
  EXPECT_EQ(page->calls, Names{}) << "nothing picked: the form stays open";
  EXPECT_TRUE(shownForm());

  // Picked against the table's order, where beach.jpg comes first, so that the last check can tell
  // the order of picking from the order of rows.
  tapFile(*form, "waves.mp4");
  tapFile(*form, "beach.jpg");  // 900 of 1000
  EXPECT_TRUE(checked(*form, "waves.mp4") && checked(*form, "beach.jpg"));
  tapFile(*form, "song.m4a");  // 1000: exactly what is free
  EXPECT_TRUE(checked(*form, "song.m4a"));
  tapFile(*form, "song.m4a");  // unticked
  EXPECT_FALSE(checked(*form, "song.m4a"));
  // 900 bytes are still picked, so adding the 100 of song.m4a needs 1000 of 999. The message
  // rounds to "1 KB" because sizes are counted in thousands.
  form->setDeviceFreeSpace(999);
  tapFile(*form, "song.m4a");  // one byte over
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "The chosen files need 1 KB but only 999 bytes are free on this Tablet.")
      << "the device named by its model";
  answerAlert();
  EXPECT_FALSE(checked(*form, "song.m4a")) << "the selection is not changed";
  tapFile(*form, "notes.txt");
  EXPECT_FALSE(checked(*form, "notes.txt")) << "not a media file";

  form->uploadButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  settle();
  ASSERT_EQ(page->calls, Names{"done"});
  ASSERT_TRUE(page->dictionary.fileObjects());
  Names picked;
  for (const auto& object : *page->dictionary.fileObjects()) picked.push_back(object->name);
  EXPECT_EQ(picked, (Names{"waves.mp4", "beach.jpg"})) << "in the order picked";
}

TEST_F(FileTableTest, ThePortalListsItsUserMediaFirstAndTheRestByNameWithoutCaseOrAccents) {
  auto s = storage("Brannoway");
  s->folders["root"] = {{WEFileObjectTypeFolder, "z", "Zebra", 0},   {WEFileObjectTypeFolder, "e2", "\xC3\xA9mile", 0},
                        {WEFileObjectTypeFolder, "usermedia", "User Media", 0}, {WEFileObjectTypeFile, "a", "apple.rado", 1},
                        {WEFileObjectTypeFolder, "e1", "Eagle", 0}};
  auto form = open("Brannoway", Export::ExportProcessImportProject);
  ASSERT_TRUE(form);
  EXPECT_EQ(shownNames(*form), (Names{"User Media", "apple.rado", "Eagle", "\xC3\xA9mile", "Zebra"}));
  auto first = files(*form)->cellForRowAtIndexPath(UI::NSIndexPath::forRow(0, 0));
  ASSERT_TRUE(first);
  // The object keeps the name "User Media", as the check above shows; the localised name appears
  // in the cell alone.
  EXPECT_EQ(first->textLabel()->text(), "My Media") << "the portal's own folder by its localised name";
  EXPECT_TRUE(form->fileTableCell()->backFolderButton()->isHidden());
}

TEST_F(FileTableTest, ANewFolderIsMadeThroughTheNamingOverlayAndOpened) {
  auto s = storage();
  auto form = open("Box", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  form->fileTableCell()->addFolderButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->advance(0.5);
  auto overlay = naming();
  ASSERT_TRUE(overlay);
  EXPECT_EQ(overlay->identifier(), "meta-add");
  EXPECT_EQ(overlay->title(), "Add Folder");
  EXPECT_EQ(overlay->nameTextField()->text(), "New Folder");
  overlay->nameTextField()->setText("Summer");
  overlay->pressedOk();
  harness->advance(1);
  // The fake builds the id from the parent and the name, so this also shows that the folder was
  // made inside the one that was open.
  EXPECT_EQ(s->createdFolders, Names{"root/Summer"});
  EXPECT_EQ(form->selectedFolderId(), "root/Summer") << "inside the new folder";
  EXPECT_FALSE(form->fileTableCell()->activityIndicator()->isAnimating());
  EXPECT_EQ(form->fileTableCell()->backFolderButton()->currentTitle(), "Summer");

  // Cancelled: nothing is made.
  form->pressedAddFolder();
  harness->advance(0.5);
  ASSERT_TRUE(naming());
  naming()->pressedCancel();
  harness->advance(1);
  EXPECT_EQ(s->createdFolders, Names{"root/Summer"});

  form->pressedDone();
  settle();
  // For an export, Done hands over the open folder's id under the folder key, here the folder just
  // made.
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataFolderID), "root/Summer");
}

TEST_F(FileTableTest, AFailedNewFolderStopsTheSpinnerAndSaysSo) {
  auto s = storage();
  // With an error set, the fake answers with it before touching its tree, so no folder exists for
  // the form to move into.
  s->createFolderError = WEError::errorWithCode(WEErrorGeneral, "The name is taken.");
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  // Calls the form's naming callback directly, without the overlay, passing the identifier that
  // the overlay carries in the test above.
  form->namingControllerDidCompleteWithName("Summer", "meta-add");
  harness->runUntilIdle();
  EXPECT_FALSE(form->fileTableCell()->activityIndicator()->isAnimating());
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Add Folder");
  EXPECT_EQ(alert->message(), "The folder Summer could not be made. The name is taken.");
  EXPECT_EQ(form->selectedFolderId(), "root") << "still where it was";
}

TEST_F(FileTableTest, ReloadingTheRowsReturnsToTheRoot) {
  storage();
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  tapFile(*form, "Trips");
  ASSERT_EQ(form->selectedFolderId(), "f1");
  auto format = std::dynamic_pointer_cast<Export::ExportPickerCell>(form->cellForRow(1));
  ASSERT_TRUE(format);
  format->pickerButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  harness->runUntilIdle();
  ASSERT_TRUE(form->pickerView());
  // Row 1 of the picker is chosen while f1 is open. The choice reloads the form's rows, and the
  // file table starts again from the root instead of staying in f1.
  form->didSelectRow(*form->pickerView(), 1, 0);
  harness->advance(0.5);
  EXPECT_EQ(form->selectedFolderId(), "root");
  EXPECT_EQ(form->currentFolder()->objectId, "root");
  EXPECT_EQ(shownNames(*form).front(), "Trips");
}

TEST_F(FileTableTest, TheAnswerOfASupersededListingIsDropped) {
  auto s = storage();
  // Set before open(), because the first listing is asked for while the form appears.
  s->holdListings = true;
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  ASSERT_EQ(s->heldListings.size(), 1u);
  EXPECT_FALSE(form->uploadButton()->isEnabled()) << "Done waits for the folder";
  EXPECT_TRUE(form->fileTableCell()->activityIndicator()->isAnimating());
  s->heldListings[0]();
  harness->runUntilIdle();
  ASSERT_TRUE(form->uploadButton()->isEnabled());

  tapFile(*form, "Trips");  // listing 2: f1
  // Goes back while f1 is still unanswered, so two listings are waiting and the newer one counts.
  form->pressedFolderBack();  // listing 3: the root again
  ASSERT_EQ(s->heldListings.size(), 3u);
  // Held answers stay in the list after they run, so the indexes keep to the order of asking: 0 is
  // the first root listing, 1 is f1, 2 is the root again.
  s->heldListings[1]();  // f1 answers late
  harness->runUntilIdle();
  EXPECT_EQ(form->selectedFolderId(), "root") << "the late answer moved nothing";
  // A dropped answer must not end the wait either: if it enabled Done, the form could be sent
  // before its folder had loaded.
  EXPECT_FALSE(form->uploadButton()->isEnabled()) << "still waiting for the newer listing";
  s->heldListings[2]();
  harness->runUntilIdle();
  EXPECT_EQ(form->selectedFolderId(), "root");
  EXPECT_EQ(shownNames(*form).front(), "Trips");
  EXPECT_TRUE(form->uploadButton()->isEnabled());
}

TEST_F(FileTableTest, AThumbnailLandsOnlyInTheCellOfTheObjectThatAskedForIt) {
  auto s = storage("OneDrive");
  s->thumbnails = true;
  s->holdThumbnails = true;
  // Only the root is replaced; f1 keeps the two files from storage(). One of them is also called
  // beach.jpg but has the id "e" where the root's has "p", so matching pictures by name would fail
  // here.
  s->folders["root"] = {{WEFileObjectTypeFile, "p", "beach.jpg", 400}, {WEFileObjectTypeFolder, "f1", "Trips", 0}};
  auto form = open("OneDrive", Export::ExportProcessImportMedia);
  ASSERT_TRUE(form);
  ASSERT_EQ(s->heldThumbnails.size(), 1u) << "the file asked for its picture; the folder has its own";
  tapFile(*form, "Trips");
  ASSERT_EQ(shownNames(*form), (Names{"beach.jpg", "waves.mp4"}));
  // One request from the root and one for each of the two files in f1.
  ASSERT_EQ(s->heldThumbnails.size(), 3u);
  s->heldThumbnails[0]();  // the root's beach.jpg, whose cell now shows another row
  harness->runUntilIdle();
  for (const auto& cell : files(*form)->visibleCells()) EXPECT_FALSE(cell->imageView()->image()) << cell->textLabel()->text();
  // The answers for the rows now on screen do arrive in their cells, so the late one was dropped
  // because of its object and not because it was late.
  s->heldThumbnails[1]();
  s->heldThumbnails[2]();
  harness->runUntilIdle();
  for (const auto& cell : files(*form)->visibleCells()) EXPECT_TRUE(cell->imageView()->image()) << cell->textLabel()->text();
}

TEST(FileCell, ThePictureIsOnePointEightRowsWideAndBothLinesStartRightOfIt) {
  auto cell = std::make_shared<ExportFileCell>();
  cell->setFrame(UI::Rect(0, 0, 500, 52));
  cell->textLabel()->setText("beach.jpg");
  cell->detailTextLabel()->setText("400 bytes");
  // The frames are set during layout, so it has to run before they are read.
  cell->layoutIfNeeded();
  const UI::Rect image = cell->imageView()->frame();
  // For a row 52 high the picture is 1.8 * 52 = 93.6 wide and, with 2 points left above and below,
  // 48 high. Both lines of text then start at 8 + 93.6 + 20 = 121.6.
  EXPECT_EQ(image, UI::Rect(8, 2, 1.8 * 52, 48));
  EXPECT_DOUBLE_EQ(cell->textLabel()->frame().origin.x, image.origin.x + image.size.width + 20);
  EXPECT_DOUBLE_EQ(cell->detailTextLabel()->frame().origin.x, image.origin.x + image.size.width + 20);
  EXPECT_LT(cell->textLabel()->frame().origin.y, cell->detailTextLabel()->frame().origin.y) << "the detail under the text";
}

}  // namespace
}  // namespace ExportTest
