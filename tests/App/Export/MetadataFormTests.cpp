// The metadata form: its rows by process type and provider, the remembered choices, the text and
// picker rows, what Done hands the process page, Cancel and Sign-out, and the size checks run as
// the form appears and as presets are picked.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "App/Export/ExportMetadataViewController.h"
#include "App/Shell/KivStyle.h"
#include "App/Shell/UIDoneAccessoryView.h"
#include "Components/ObjectModels/TimelineModel/ITimelineManager.h"
#include "Components/ObjectModels/TimelineModel/ITrack.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "ExportFixture.h"
#include "Host/Foundation/UserDefaults.h"
#include "Platform/Paths/PI_Paths.h"

namespace ExportTest {
namespace {

using Export::ExportMetadataViewController;
using Export::ExportPickerCell;
using Export::ExportTextFieldCell;
using Foundation::UserDefaults;
using namespace WebEngine;
using Rows = std::vector<std::string>;

class FormTest : public ExportFixture {
 protected:
  // The screen is chosen at construction, so a derived fixture can run the same helpers on another
  // one.
  explicit FormTest(const UI::ScreenProfile& profile = Tablet()) : ExportFixture(profile) {}

  // A video service of the usual keys and choices.
  std::shared_ptr<FakeService> videoService(const std::string& name = "Youtube") {
    auto s = service(name, WEProviderTypeUploadOnly);
    s->keys = {WEMetadataTitle, WEMetadataFileName, WEMetadataDescription, WEMetadataTags, WEMetadataCategory,
               WEMetadataPrivacy};
    // values and displayNames run in parallel: the entry at an index of one belongs to the same
    // index of the other, so "22" is shown as "People".
    s->values[WEMetadataCategory] = {"1", "22"};
    s->displayNames[WEMetadataCategory] = {"Film", "People"};
    s->defaults[WEMetadataCategory] = "22";
    s->values[WEMetadataPrivacy] = {"public", "private"};
    s->displayNames[WEMetadataPrivacy] = {"Public", "Private"};
    s->defaults[WEMetadataPrivacy] = "private";
    s->user.userLogin = "lena@example.org";
    return s;
  }
  std::shared_ptr<FakeService> storageService(const std::string& name = "Box") {
    auto s = service(name, WEProviderTypeStorage);
    s->keys = {WEMetadataFileName, WEMetadataFolderID, WEMetadataTitle, WEMetadataDescription};
    // The root has both a folder and a file, and the maps below give the folder its name and its
    // way back to the root.
    s->folders["root"] = {{WEFileObjectTypeFolder, "f1", "Trips", 0}, {WEFileObjectTypeFile, "x", "clip.mp4", 100}};
    s->folderNames["f1"] = "Trips";
    s->parents["f1"] = "root";
    return s;
  }

  // The index of the row in the form's list, or -1 if the form does not have it.
  int rowOf(const ExportMetadataViewController& form, const std::string& row) {
    const auto& rows = form.cellArray();
    auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : int(found - rows.begin());
  }
  template <class Cell>
  std::shared_ptr<Cell> cell(const ExportMetadataViewController& form, const std::string& row) {
    // Gives null also when the row is there but its cell is of another class, so callers test the
    // pointer before they use it.
    return std::dynamic_pointer_cast<Cell>(form.cellForRow(rowOf(form, row)));
  }
  // Opens the row's picker and picks the value, as a turn of the wheel would.
  void pick(ExportMetadataViewController& form, const std::string& row, const std::string& value) {
    auto picker = cell<ExportPickerCell>(form, row);
    ASSERT_TRUE(picker) << row;
    picker->pickerButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
    harness->runUntilIdle();
    ASSERT_TRUE(form.pickerView()) << row;
    // The wheel is addressed by index, so the value is looked up among the stored values such as
    // "48000", not among the titles shown such as "48 KHz".
    auto at = std::find(picker->valueStrings.begin(), picker->valueStrings.end(), value);
    ASSERT_NE(at, picker->valueStrings.end()) << value;
    form.didSelectRow(*form.pickerView(), int(at - picker->valueStrings.begin()), 0);
    harness->advance(0.5);
  }
  std::string buttonTitle(const ExportMetadataViewController& form, const std::string& row) {
    auto picker = cell<ExportPickerCell>(form, row);
    return picker ? picker->pickerButton()->currentTitle() : std::string("(no row)");
  }
  // Done hands over its result a turn of the main queue later; settle runs that turn, so the
  // page's record is complete when this returns.
  void done(ExportMetadataViewController& form) {
    form.pressedDone();
    settle();
  }
  std::string stored(const std::string& key) {
    auto value = UserDefaults::Standard().Get(key);
    // A missing key and a value of another type get texts of their own, so neither is mistaken for
    // a stored empty string, which is a valid choice here.
    if (!value) return "(none)";
    const auto* text = std::get_if<std::string>(&*value);
    return text ? *text : "(not a text)";
  }
};

TEST_F(FormTest, RowsHeaderAndFileKindsFollowTheProcessAndTheProvider) {
  struct Case {
    const char* what;
    std::string provider;
    WEProviderType type;
    std::vector<std::string> keys;
    std::vector<std::string> groups;
    // The process type as its number: 2 shares a movie, 3 shares a project archive, 4 imports a
    // project and 5 imports media.
    int process;
    Rows rows;
    std::string header, extensions, contentType;
  };
  const std::vector<std::string> video = {WEMetadataTitle, WEMetadataFileName, WEMetadataDescription, WEMetadataTags,
                                          WEMetadataCategory, WEMetadataPrivacy};
  // Asks for every key the form knows, to show which ones still make no row: the groups when the
  // service has none, and the texts and pickers of a video service when an archive goes to
  // storage.
  const std::vector<std::string> every = {WEMetadataTitle, WEMetadataDescription, WEMetadataTags, WEMetadataCategory,
                                          WEMetadataChannel, WEMetadataGroups, WEMetadataCommons, WEMetadataPrivacy,
                                          WEMetadataFileName, WEMetadataFolderID};
  const Rows settings = {"resolution", "compression", "framerate", "audiorate"};
  // The head is taken by value, so the shared settings list can be appended to one case after
  // another without being changed.
  auto with = [](Rows head, const Rows& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
  };
  const Case cases[] = {
      {"a title and a file name asked: one title row", "Youtube", WEProviderTypeUploadOnly, video, {}, 2,
       with(with({"title", "description", "tags", "category", "privacy"}, settings), {"logout"}),
       "Sharing Movie (YouTube)", "mp4", "video/mp4"},
      {"a file name alone", "Vimeo", WEProviderTypeUploadOnly, {WEMetadataFileName, WEMetadataDescription}, {}, 2,
       with(with({"filename", "description"}, settings), {"logout"}), "Sharing Movie (Vimeo)", "mp4", "video/mp4"},
      {"the portal without groups", "Brannoway", WEProviderTypePortal, every, {}, 2,
       with(with({"title", "description", "tags", "category", "channel", "commons", "privacy"}, settings), {"logout"}),
       "Sharing Movie (Brannoway)", "mp4", "video/mp4"},
      {"the portal with groups", "Brannoway", WEProviderTypePortal, every, {"Class 4a"}, 2,
       with(with({"title", "description", "tags", "category", "channel", "groups", "commons", "privacy"}, settings),
            {"logout"}),
       "Sharing Movie (Brannoway)", "mp4", "video/mp4"},
      {"a movie to a storage service: its folders last", "Box", WEProviderTypeStorage, {WEMetadataFileName}, {}, 2,
       with(with({"filename"}, settings), {"filetable-folderselect", "logout"}), "Sharing Movie (Box)", "mp4",
       "video/mp4"},
      {"an archive to a storage service, whatever its keys", "Dropbox", WEProviderTypeStorage, every, {"g"}, 3,
       {"filename", "format", "filetable-folderselect", "logout"}, "Sharing Project (Dropbox)", "rado",
       "application/octet-stream"},
      {"an archive to a video service", "Vimeo", WEProviderTypeUploadOnly, video, {}, 3,
       {"title", "format", "description", "tags", "category", "privacy", "logout"}, "Sharing Project (Vimeo)", "rado",
       "application/octet-stream"},
      {"a project import", "GoogleDrive", WEProviderTypeStorage, every, {}, 4, {"filetable-selectsingle", "logout"},
       "Importing Project - Google Drive", "rado", "application/octet-stream"},
      {"a media import", "OneDrive", WEProviderTypeStorage, every, {}, 5, {"filetable-selectmulti", "logout"},
       "Importing Media - OneDrive", ExportMetadataViewController::kMediaExtensions, ""},
      // Another app takes the file as it is handed on: no sign-in, so nothing to sign out of.
      {"a movie to another app", "Other App", WEProviderTypeUploadOnly, {WEMetadataFileName}, {}, 2,
       with({"filename"}, settings), "Sharing Movie (Other App)", "mp4", "video/mp4"},
      {"an archive to another app", "Other App", WEProviderTypeUploadOnly, {WEMetadataFileName}, {}, 3,
       {"filename", "format"}, "Sharing Project (Other App)", "rado", "application/octet-stream"},
  };
  for (const Case& c : cases) {
    auto s = service(c.provider, c.type);
    s->keys = c.keys;
    // The groups row depends on these lists, not on the key alone: with the key asked for and no
    // groups, the row is left out.
    s->displayNames[WEMetadataGroups] = c.groups;
    s->values[WEMetadataGroups] = c.groups;
    auto form = open(c.provider, c.process);
    ASSERT_TRUE(form) << c.what;
    EXPECT_EQ(form->cellArray(), c.rows) << c.what;
    EXPECT_EQ(form->headerLabel()->text(), c.header) << c.what;
    EXPECT_EQ(form->extensions(), c.extensions) << c.what;
    EXPECT_EQ(form->contentType(), c.contentType) << c.what;
    // Derived from the expected rows: find() at 0 means the row's name starts with "filetable",
    // whichever of the three kinds of table it is.
    const bool files = std::any_of(c.rows.begin(), c.rows.end(), [](const std::string& r) { return r.find("filetable") == 0; });
    EXPECT_EQ(form->hasFileTable(), files) << c.what;
    EXPECT_EQ(form->selectDownload(), c.process >= 4) << c.what;
    EXPECT_EQ(form->uploadButton()->isHidden(), c.process == 4) << c.what << ": a project import closes by its pick";
    EXPECT_EQ(form->cellHeights().size(), c.rows.size()) << c.what;
    // The form is closed before the next case opens another, and is checked to be gone.
    form->pressedCancel();
    settle();
    EXPECT_FALSE(shownForm()) << c.what;
  }
}

TEST_F(FormTest, TheLocalFileProviderShowsNoFileNameSignOutOrFileTable) {
  // The name matters below: the form shows no file name row for this provider, so the name sent is
  // the project's with the extension added, Holiday.mp4.
  makeProject("Holiday", 2);
  auto form = open("file", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->cellArray(), (Rows{"resolution", "compression", "framerate", "audiorate"}));
  EXPECT_FALSE(form->hasFileTable());
  // Without a file table the panel shrinks to its rows: four of 36 and the 56 of the header.
  EXPECT_EQ(form->viewHeightConstraint(), 4 * 36 + 56);
  EXPECT_EQ(form->viewWidthConstraint(), 600);
  done(*form);
  ASSERT_EQ(page->calls, Rows{"done"});
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataFileName), "Holiday.mp4");
  EXPECT_FALSE(page->dictionary.contains(WEMetadataFolderID));
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataContentType), "video/mp4");
}

TEST_F(FormTest, ChoicesAreRememberedPerProviderOnFirstLoadAndEachPickButNeverTheFrameRate) {
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  // The form writes these as it loads, before anything is picked. A key is the provider's name,
  // the row's name and a 2, with audiorate as the exception that has no 2. Channel and commons are
  // stored as empty texts although this service does not ask for them.
  const std::pair<const char*, const char*> firstLoad[] = {
      {"Youtube-category2", "22"},           {"Youtube-channel2", ""},        {"Youtube-commons2", ""},
      {"Youtube-privacy2", "private"},       {"Youtube-resolution2", "HIGH"}, {"Youtube-compression2", "COMPMEDIUM"},
      {"Youtube-format2", "aefTWiOS"},       {"Youtube-audiorate", "44100"},
  };
  for (const auto& [key, value] : firstLoad) EXPECT_EQ(stored(key), value) << key;
  EXPECT_EQ(buttonTitle(*form, "category"), "People") << "the display name of the remembered value";
  EXPECT_EQ(buttonTitle(*form, "resolution"), "High");

  pick(*form, "audiorate", "48000");
  pick(*form, "privacy", "public");
  // The value of a frame rate is a code and not the rate: "5" is shown as "60 fps", and the
  // project's own 30 is "3".
  pick(*form, "framerate", "5");
  pick(*form, "resolution", "LOW");
  EXPECT_EQ(stored("Youtube-audiorate"), "48000");
  EXPECT_EQ(stored("Youtube-privacy2"), "public");
  EXPECT_EQ(stored("Youtube-resolution2"), "LOW");
  EXPECT_EQ(buttonTitle(*form, "framerate"), "60 fps");
  EXPECT_EQ(buttonTitle(*form, "audiorate"), "48 KHz");
  // Every pick is saved at once: the settings file tells what is remembered.
  std::ifstream file(UserDefaults::Standard().Path());
  // The extra parentheses around the first iterator are needed: without them the line would
  // declare a function instead of a string.
  const std::string saved((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_NE(saved.find("Youtube-audiorate"), std::string::npos);
  EXPECT_EQ(saved.find("framerate"), std::string::npos) << "the frame rate is never remembered";
  EXPECT_FALSE(form->pickerCell()) << "the picker is closed";
  // The form is cancelled, not completed. The picks still count for the next form, because they
  // were stored as they were made.
  form->pressedCancel();
  settle();

  // The next form for this provider starts from the remembered choices; another provider not.
  form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaAudioRate), "48000");
  EXPECT_EQ(form->metaDictionary().stringForKey(WEMetadataPrivacy), "public");
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaFramerate), "3") << "the project's own rate";
  form->pressedCancel();
  settle();
  videoService("Vimeo");
  form = open("Vimeo", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaAudioRate), "44100");
}

TEST_F(FormTest, SteppedDownPresetsAreShownButNotRemembered) {
  makeProject("Holiday", 120);
  auto s = videoService();
  // COMPHIGH at 248.8 MB is over the limit of 200 MB and COMPMEDIUM at 149.3 MB is under it, so
  // one step down in compression is enough and the resolution stays at HD1080.
  s->user.maxUploadSize = 200000000;  // 120 s at HD1080: 248.8 MB with COMPHIGH, 149.3 MB with COMPMEDIUM
  // The project's 120 s are twice this, so a second warning has to follow the first.
  s->user.maxDurationSeconds = 60;
  // Stored before the form opens, because the form reads the remembered choices as it loads.
  UserDefaults::Standard().SetString("Youtube-resolution2", "HD1080");
  UserDefaults::Standard().SetString("Youtube-compression2", "COMPHIGH");
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Settings Adjusted");
  EXPECT_EQ(alert->message(), "The movie settings were lowered so that the movie fits on YouTube.");
  // The tags tell the warnings apart: 1 for lowered settings, 2 for a file over the limit, 3 for a
  // movie that is too long.
  EXPECT_EQ(alert->tag(), 1);
  EXPECT_EQ(buttonTitle(*form, "compression"), "Medium File") << "the rows show the new preset";
  EXPECT_EQ(buttonTitle(*form, "resolution"), "HD 1080p");
  EXPECT_EQ(stored("Youtube-compression2"), "COMPHIGH") << "the user's choice stays remembered";

  answerAlert();  // the settings warning leads on to the length check
  alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "Movie Too Long");
  EXPECT_EQ(alert->tag(), 3);
  // The limit of 60 seconds is shown in minutes: 60 / 60 = 1.
  EXPECT_EQ(alert->message(), "YouTube takes movies of up to 1 minutes unless your account is verified.");
  answerAlert();
  EXPECT_FALSE(shownAlert()) << "nothing follows the length warning";

  done(*form);
  // Done sends the lowered preset, not the remembered one: 6 is the multiplier of COMPMEDIUM,
  // while the width of 1920 shows that HD1080 was kept.
  EXPECT_EQ(page->settings.compressionSettings.bitRateMultiplier, 6);
  EXPECT_EQ(page->settings.resolutionSettings.pixelWidth, 1920);
}

TEST_F(FormTest, AProjectTooBigForTheFileLimitIsWarnedOnceAndPickingAPresetChecksAgain) {
  auto timeline = makeProject("Holiday", 5);  // one photo: 622,080 bytes in an archive
  ASSERT_TRUE(timeline);
  // The same photo once more: its file counts once.
  auto track = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0);
  // The new clip takes its asset from the clip already in the track, so two clips point to one
  // file.
  auto again = track->CreateClipWithDuration(track->GetClip(0)->GetMedia(0)->GetAsset(), TimelineModel::Time(1200, 600));
  ASSERT_TRUE(again && track->InsertClip(again, nullptr));
  auto s = videoService("Vimeo");
  // Below the 622,080 bytes of the one photo, so the archive is too big even with the file counted
  // once.
  s->user.maxUploadSize = 600000;
  auto form = open("Vimeo", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  // Were the photo counted for each clip, this would be 1,244,160.
  EXPECT_EQ(form->currentEstimate(), 622080);
  auto alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), 2);
  EXPECT_EQ(alert->message(), "Files larger than 600 KB cannot be uploaded to Vimeo.");
  answerAlert();
  EXPECT_FALSE(shownAlert()) << "only the settings warning leads on";
  form->pressedCancel();
  settle();

  // A movie: picking a compression runs the same check on the movie's estimate.
  s->user.maxUploadSize = 1000;
  form = open("Vimeo", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  while (shownAlert()) answerAlert();
  // The alerts shown on opening were all answered above, so the next one can come only from this
  // pick.
  pick(*form, "compression", "COMPHIGH");
  alert = shownAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->tag(), 2);
  // A check after a pick warns and leaves the choice alone; lowering the presets belongs to the
  // check made as the form appears.
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaCompressionPreset), "COMPHIGH") << "nothing is changed";
}

TEST_F(FormTest, UnknownFreeSpaceIsNoDeviceLimit) {
  makeProject("Holiday", 600);
  videoService();
  // The Documents folder cannot be made (its parent is a file), so its free space is unknown.
  const std::string blocked = PI_Paths_GetDocumentsPath() + "/../blocked";
  std::ofstream(blocked) << "x";
  setenv("TARNWICK_HOME", (blocked + "/home").c_str(), 1);
  // Makes the path functions take up the changed TARNWICK_HOME in place of the folders they
  // already know.
  PI_Paths_ResetForTesting();
  UserDefaults::Standard().SetString("Youtube-resolution2", "HD1080");
  UserDefaults::Standard().SetString("Youtube-compression2", "COMPHIGH");
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  // Unknown is an empty value and not zero. Taken as zero, every movie would be too big for the
  // device and the presets would be lowered or a warning shown.
  EXPECT_FALSE(form->deviceFreeSpace());
  EXPECT_FALSE(shownAlert()) << "not stepped down, not warned";
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaCompressionPreset), "COMPHIGH");
  EXPECT_EQ(form->metaDictionary().stringForKey(Export::ExportMetaResolutionPreset), "HD1080");
}

TEST_F(FormTest, DoneHandsOverTheLatestTextsTheNameWithItsExtensionAndTheInitialValues) {
  makeProject("Holiday", 3, "Our week by the sea");
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->metaDictionary().stringForKey(WEMetadataDescription), "Our week by the sea");
  EXPECT_EQ(form->metaDictionary().stringForKey(WEMetadataTags), "Tarnwick");
  auto title = cell<ExportTextFieldCell>(*form, "title");
  ASSERT_TRUE(title);
  EXPECT_EQ(title->textField()->text(), "Holiday");
  // The field is put into editing and left there, so Done meets a text the user has not finished
  // with; the typed " 2024" still has to reach both the title and the file name.
  ASSERT_TRUE(title->textField()->becomeFirstResponder());
  title->textField()->insertText(" 2024");
  // Done while the field is still being edited.
  form->pressedDone();
  EXPECT_EQ(page->calls, Rows{}) << "the form waits one turn of the main queue";
  settle();
  ASSERT_EQ(page->calls, Rows{"done"});
  const auto& d = page->dictionary;
  EXPECT_EQ(d.stringForKey(WEMetadataTitle), "Holiday 2024");
  EXPECT_EQ(d.stringForKey(WEMetadataFileName), "Holiday 2024.mp4") << "the title is the file name";
  EXPECT_EQ(d.stringForKey(WEMetadataCategory), "22");
  EXPECT_EQ(d.stringForKey(WEMetadataPrivacy), "private");
  EXPECT_EQ(d.stringForKey(Export::ExportMetaResolutionPreset), "HIGH");
  EXPECT_EQ(d.stringForKey(Export::ExportMetaCompressionPreset), "COMPMEDIUM");
  EXPECT_EQ(d.stringForKey(Export::ExportMetaArchiveFormat), "aefTWiOS");
  EXPECT_EQ(d.stringForKey(Export::ExportMetaFramerate), "3");
  // Both rates are sent: the one chosen and the project's own. They are equal here because no
  // frame rate was picked.
  EXPECT_EQ(d.stringForKey(Export::ExportMetaOriginalFramerate), "3");
  EXPECT_EQ(d.stringForKey(Export::ExportMetaAudioRate), "44100");
  EXPECT_EQ(d.stringForKey(WEMetadataContentType), "video/mp4");
  // A video service shows no file table, so there is neither a folder nor a list of picked files
  // to send.
  EXPECT_FALSE(d.contains(WEMetadataFolderID));
  EXPECT_FALSE(d.fileObjects());
  // The settings are worked out from the presets: HIGH gives a width of 1280.
  EXPECT_EQ(page->settings.resolutionSettings.pixelWidth, 1280);
  EXPECT_EQ(page->settings.audioSettings.audioSampleRate, 44100);
  EXPECT_FALSE(shownForm());
}

TEST_F(FormTest, TheDescriptionShowsItsPlaceholderWhileEmpty) {
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto desc = cell<Export::ExportTextViewCell>(*form, "description");
  ASSERT_TRUE(desc);
  auto view = desc->textView();
  // The placeholder is put into the view as its real text, so what the view shows and what the
  // form stores have to be kept apart. The steps below follow that through one round of typing and
  // one of clearing.
  EXPECT_EQ(view->text(), "Description") << "no notes: the placeholder";
  ASSERT_TRUE(view->becomeFirstResponder());
  EXPECT_EQ(view->text(), "");
  view->insertText("Boats");
  // Leaving the field is what stores its text in the dictionary.
  view->resignFirstResponder();
  EXPECT_EQ(form->metaDictionary().stringForKey(WEMetadataDescription), "Boats");
  ASSERT_TRUE(view->becomeFirstResponder());
  view->selectAll();
  view->deleteBackward();
  view->resignFirstResponder();
  // The emptied field is stored as an empty text while the view goes back to showing
  // "Description"; the placeholder must not be sent as the movie's description.
  EXPECT_EQ(form->metaDictionary().stringForKey(WEMetadataDescription), "");
  EXPECT_EQ(view->text(), "Description");
}

TEST_F(FormTest, ChangingTheArchiveFormatChangesTheExtensionShownAndSent) {
  storageService();
  auto form = open("Box", Export::ExportProcessShareProject);
  ASSERT_TRUE(form);
  // The cell is looked up anew on each call, so the label read is the one the form has now, even
  // if the row was rebuilt after a pick. A missing row or label reads as "(none)".
  auto extension = [&] {
    auto name = cell<ExportTextFieldCell>(*form, "filename");
    auto label = name ? std::dynamic_pointer_cast<UI::UILabel>(name->leftView()) : nullptr;
    return label ? label->text() : std::string("(none)");
  };
  EXPECT_EQ(extension(), " (.rado) ");
  // The format decides the extension: aefTWiOS gives rado and aefTW16 gives axmp. The pick has to
  // reach the label beside the name, the name sent and the remembered choice.
  pick(*form, "format", "aefTW16");
  EXPECT_EQ(form->extensions(), "axmp");
  EXPECT_EQ(extension(), " (.axmp) ");
  EXPECT_EQ(stored("Box-format2"), "aefTW16");
  done(*form);
  ASSERT_EQ(page->calls, Rows{"done"});
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataFileName), "Holiday.axmp");
  EXPECT_EQ(page->dictionary.stringForKey(Export::ExportMetaArchiveFormat), "aefTW16");
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataContentType), "application/octet-stream");
  // No folder was picked, so the one on show is sent.
  EXPECT_EQ(page->dictionary.stringForKey(WEMetadataFolderID), "root") << "the root was shown";
}

TEST_F(FormTest, TheFileNameLeavesTheFormAsOneSafeName) {
  struct Case {
    std::string typed, sent;
  };
  // Slashes, backslashes and control characters become underscores, and leading dots are dropped:
  // "../../etc/passwd" turns into ".._.._etc_passwd" and then "_.._etc_passwd". When the name is
  // blank or nothing is left of it, "Holiday" is used. The extension is added last.
  const Case cases[] = {
      {"Summer", "Summer.mp4"},
      {"a/b\\c", "a_b_c.mp4"},
      {"../../etc/passwd", "_.._etc_passwd.mp4"},
      {"..", "Holiday.mp4"},
      {".hidden", "hidden.mp4"},
      {"tab\there\nline\x01", "tab_here_line_.mp4"},
      {"", "Holiday.mp4"},
      {"  ", "Holiday.mp4"},
  };
  auto s = videoService("Vimeo");
  // With the file name as the only key, the form has a row for it; with a title as well, the title
  // row would stand for both.
  s->keys = {WEMetadataFileName};
  for (const Case& c : cases) {
    page->calls.clear();
    auto form = open("Vimeo", Export::ExportProcessShareMovie);
    ASSERT_TRUE(form);
    auto name = cell<ExportTextFieldCell>(*form, "filename");
    ASSERT_TRUE(name);
    ASSERT_TRUE(name->textField()->becomeFirstResponder());
    // setText replaces the name the form filled in, so the empty case really leaves the field
    // empty.
    name->textField()->setText(c.typed);
    done(*form);
    ASSERT_EQ(page->calls, Rows{"done"}) << c.typed;
    EXPECT_EQ(page->dictionary.stringForKey(WEMetadataFileName), c.sent) << c.typed;
  }
}

TEST_F(FormTest, TheFrameRateGoesIntoTheOutputSettingsOnlyAndLeavesTheProjectAsItWas) {
  auto timeline = makeProject("Holiday", 4);
  ASSERT_TRUE(timeline);
  auto clip = timeline->GetTrackOfType(TimelineModel::ttPrimaryVideo, 0)->GetClip(0);
  ASSERT_TRUE(clip);
  const auto start = clip->GetStartTime(), duration = clip->GetDuration();
  const int undo = timeline->GetUndoCount();
  // There has to be a step in the history to begin with, or an undo history that was wiped could
  // not be told from one that was kept.
  ASSERT_EQ(undo, 1);
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  pick(*form, "framerate", "8");
  pick(*form, "resolution", "MEDIUM");  // a size check fills the settings again
  done(*form);
  ASSERT_EQ(page->calls, Rows{"done"});
  // The rate is the scale divided by the step: 5994 / 100 = 59.94 frames a second, which is the
  // code "8". It has to survive the settings being filled again by the resolution pick.
  EXPECT_EQ(page->settings.timeStep, 100);
  EXPECT_EQ(page->settings.timeScale, 5994);
  EXPECT_EQ(page->dictionary.stringForKey(Export::ExportMetaFramerate), "8");
  EXPECT_EQ(page->dictionary.stringForKey(Export::ExportMetaOriginalFramerate), "3");
  // The open project and the app's current time code both stay at 30, while the chosen rate goes
  // to the page in the settings.
  EXPECT_EQ(timeline->GetTimecode(), TimelineModel::tc30);
  EXPECT_EQ(globals().timeCode(), TimelineModel::tc30);
  EXPECT_EQ(timeline->GetUndoCount(), undo) << "the undo history is kept";
  EXPECT_TRUE(clip->GetStartTime() == start);
  EXPECT_TRUE(clip->GetDuration() == duration);
  // Nor is the project's stored rate touched.
  auto manager = TimelineModel::GetTimelineManager();
  // The project is opened again by its name, so this reads what was stored and not the object held
  // above.
  auto reread = manager->OpenTimeline(manager->GetTimelineIndexForName("Holiday"), 0);
  ASSERT_TRUE(reread);
  EXPECT_EQ(reread->GetTimecode(), TimelineModel::tc30);
}

TEST_F(FormTest, CancelAndSignOutReportAfterTheOverlayHasGone) {
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  form->pressedCancel();
  EXPECT_EQ(page->calls, Rows{}) << "not before the overlay has gone";
  settle();
  // One call and no "done": a cancelled form hands over no dictionary.
  EXPECT_EQ(page->calls, Rows{"cancel"});
  EXPECT_FALSE(Shell::KivStyle::isOverlayVisible());

  page->calls.clear();
  form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto logout = cell<Export::ExportLogoutCell>(*form, "logout");
  ASSERT_TRUE(logout);
  EXPECT_EQ(logout->userLabel()->text(), "lena@example.org");
  EXPECT_EQ(logout->logoutButton()->currentTitle(), "Log Out");
  ASSERT_TRUE(form->provider()->isAuthenticated());
  // The two effects come at different times: the provider is signed out within this call, and the
  // page hears "signout" once the overlay has gone.
  logout->logoutButton()->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_FALSE(form->provider()->isAuthenticated()) << "signed out at once";
  settle();
  EXPECT_EQ(page->calls, Rows{"signout"});
}

TEST_F(FormTest, TheOldestPhonesAreOfferedNoHD1080ButARememberedOneIsStillWritten) {
  globals().isBaseIPhone4 = true;
  videoService();
  UserDefaults::Standard().SetString("Youtube-resolution2", "HD1080");
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto resolution = cell<ExportPickerCell>(*form, "resolution");
  ASSERT_TRUE(resolution);
  // The remembered HD1080 is not on the wheel, so the title and the output below cannot come from
  // a picked entry; they come from the stored value.
  EXPECT_EQ(resolution->valueStrings, (Rows{"LOW", "MEDIUM", "HIGH"}));
  EXPECT_EQ(resolution->pickerButton()->currentTitle(), "HD 1080p") << "the value still reads";
  done(*form);
  EXPECT_EQ(page->settings.resolutionSettings.pixelWidth, 1920);
  EXPECT_EQ(page->settings.resolutionSettings.pixelHeight, 1080);
}

// The same fixture on the phone screen; the services and helpers are inherited.
class PhoneFormTest : public FormTest {
 protected:
  PhoneFormTest() : FormTest(Phone()) {}
};

TEST_F(PhoneFormTest, APhonePanelFillsTheScreenAndTheDescriptionHasItsDoneBar) {
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  // The screen's width of 320 less 12 makes 308, where the tablet's panel has a fixed 600.
  EXPECT_EQ(form->viewWidthConstraint(), 320 - 12);
  // Rows: nine of 36, the description's 66, and the header's 56.
  EXPECT_EQ(form->viewHeightConstraint(), 9 * 36 + 66 + 56);
  auto desc = cell<Export::ExportTextViewCell>(*form, "description");
  ASSERT_TRUE(desc);
  auto bar = desc->textView()->inputAccessoryView();
  ASSERT_TRUE(bar);
  auto accessory = std::dynamic_pointer_cast<Shell::UIDoneAccessoryView>(bar);
  ASSERT_TRUE(accessory);
  auto done = accessory->doneButton();
  ASSERT_TRUE(done);
  EXPECT_EQ(done->currentTitle(), "Done");
  ASSERT_TRUE(desc->textView()->becomeFirstResponder());
  // The bar's button ends the editing of the description. It is not the form's own Done, which
  // would hand the choices to the page.
  done->sendActionsForControlEvents(UI::UIControlEventTouchUpInside);
  EXPECT_FALSE(desc->textView()->isFirstResponder());
}

TEST_F(FormTest, ATabletDescriptionHasNoDoneBar) {
  videoService();
  auto form = open("Youtube", Export::ExportProcessShareMovie);
  ASSERT_TRUE(form);
  auto desc = cell<Export::ExportTextViewCell>(*form, "description");
  ASSERT_TRUE(desc);
  EXPECT_FALSE(desc->textView()->inputAccessoryView());
}

}  // namespace
}  // namespace ExportTest
