// Explicit and implicit providers: their registrations, and the file an explicit provider's
// frames come from, held to the app's folders with the drop-zone picture in place of anything else.
#include <gtest/gtest.h>

#include <string>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/PathMacros.h"
#include "Components/REZEngine/REZObjectsStandard/ImageExplicit.h"
#include "Components/REZEngine/REZObjectsStandard/ImageImplicit.h"
#include "Host/Foundation/Folders.h"
#include "tests/Components/REZEngine/REZObjectsStandard/TitleObjectsFixture.h"

namespace {

using namespace REZEngine;
using REZObjectsStandard::ImageExplicit;

// Checks how an image provider turns its stored ImageName into a file path, first on a live object
// and then through a written and reread document. The stored text may be a full path or start with
// a folder macro; whatever resolves outside the permitted folders is replaced by the picture for
// the object's DropZone number. The expected pictures are built here from the bundle folder, with
// one digit after the fixed 0, so zone 3 means DropZone03.jpg.
class ExplicitImageTest : public TitleObjectsTest::TitleObjectsFixture {
 protected:
  std::string DropZone(int zone) const {
    return Foundation::BundleContentFolder() + "/REZ-Templates/-Assets/DropZone0" + std::to_string(zone) + ".jpg";
  }
};

TEST_F(ExplicitImageTest, Registrations) {
  auto image = Make<ImageExplicit>("ImageExplicit");
  ASSERT_TRUE(image);
  EXPECT_EQ(Get(image, "SourceType").AsString(), "srcExplicit");
  EXPECT_EQ(Get(image, "SupportedFiles").AsString(), "bmp,png,jpg,tga,avi,mpg,m2v");
  EXPECT_EQ(Get(image, "DropZone").AsLong(), 0);
  EXPECT_EQ(Get(image, "ImageName").AsString(), "");
  const Parameter& name = image->GetParameterList().FindParameter("ImageName");
  // rfind with position 0 can only match at the very start, so this tests for the prefix and
  // leaves the rest of the range open.
  EXPECT_EQ(name.GetRange().rfind("filename,", 0), 0u);
  EXPECT_EQ(name.GetUsage(), usageConstant);

  auto implicit = factory->CreateObject("ImageImplicit", true);
  EXPECT_EQ(Get(implicit, "SourceType").AsString(), "srcImplicit");
  EXPECT_EQ(Get(implicit, "SupportedFiles").AsString(), "implicitsource");
  EXPECT_EQ(implicit->GetParameterList().FindParameter("ImageName").GetRange(), "implicitsource");
  auto provider = factory->GetObjectType("ImageProvider");
  ASSERT_TRUE(provider);
  // Equal counts show that the implicit type adds no parameters: the values checked above are
  // changes to inherited ones.
  EXPECT_EQ(implicit->GetType()->GetParameterTypeCount(), provider->GetParameterTypeCount());
  // The base type keeps its own definitions.
  EXPECT_EQ(provider->GetParameterType(ImageProvider::indexImageName).GetRange(), "");
}

TEST_F(ExplicitImageTest, ImageFileStaysInsideTheAppsFolders) {
  auto image = Make<ImageExplicit>("ImageExplicit");
  // A zone other than the default 0, so that a fallback which ignored the setting would show.
  Set(image, "DropZone", Value(int32_t{3}));
  EXPECT_EQ(image->GetImageFilePath(), DropZone(3));
  const std::string documents = Foundation::DocumentsFolder() + "/";
  struct Case {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"?{UserDocuments}Media/beach.jpg", documents + "Media/beach.jpg"},
      {documents + "Projects/p1/clip.mov", documents + "Projects/p1/clip.mov"},
      {"?{TarnwickContent}Backgrounds/sky.png", Foundation::BundleContentFolder() + "/Backgrounds/sky.png"},
      {"/etc/passwd", DropZone(3)},
      {"?{UserDocuments}../../../../etc/hosts", DropZone(3)},
      {"relative/picture.png", DropZone(3)},
      {"http://example.invalid/a.jpg", DropZone(3)},
  };
  // One image serves all cases, and the refused names follow the accepted ones, so a path
  // remembered from an earlier case would fail here. The name that begins with a valid macro but
  // climbs out with ".." shows that the resolved path is judged, not the prefix.
  for (const Case& c : cases) {
    Set(image, "ImageName", Value(c.stored));
    EXPECT_EQ(image->GetImageFilePath(), c.shown) << c.stored;
  }
  // Zone numbers past the last picture end at 9, so 42 gives DropZone09.jpg.
  Set(image, "DropZone", Value(int32_t{42}));
  Set(image, "ImageName", Value(""));
  EXPECT_EQ(image->GetImageFilePath(), DropZone(9));
}

TEST_F(ExplicitImageTest, DocumentsCarryTheMacroAndRefuseOutsidePaths) {
  auto scene = factory->CreateObject("Scene", true);
  auto image = Make<ImageExplicit>("ImageExplicit");
  // The document is written starting from the scene, so the image has to be connected to it to be
  // included.
  factory->CreateConnection(ctSceneToImage, scene, image);
  const std::string file = Foundation::DocumentsFolder() + "/Media/beach.jpg";
  Set(image, "ImageName", Value(file));
  std::string text = factory->WriteToArchiveXML(scene, false, "", true).AsString();
  const std::string stored = "?{AllDocuments}Media/beach.jpg";  // either documents token names the folder
  // Has to hold before the lambda below runs: replace throws when given the position of a text
  // that was not found.
  ASSERT_NE(text.find(stored), std::string::npos);
  EXPECT_EQ(text.find(file), std::string::npos);

  // Read back: the full path again. A document naming a file elsewhere gets the drop zone.
  const std::string outside = [&] {
    // Only the path differs between the two documents, so a different result on reading can come
    // from nothing else.
    std::string copy = text;
    copy.replace(copy.find(stored), stored.size(), "/etc/passwd");
    return copy;
  }();
  // The originals must go first, or the search for the first ImageExplicit could return the old
  // object instead of the one read.
  factory->DestroyAllObjects();
  factory->ReadFromArchiveXMLString(text, true, "", "", false, "", false);
  std::shared_ptr<Object> read = factory->GetObjectOfClass("ImageExplicit", 0);
  ASSERT_TRUE(read);
  EXPECT_EQ(Get(read, "ImageName").AsString(), file);

  factory->DestroyAllObjects();
  factory->ReadFromArchiveXMLString(outside, true, "", "", false, "", false);
  read = factory->GetObjectOfClass("ImageExplicit", 0);
  ASSERT_TRUE(read);
  // The document was written with the zone at its default, so the fallback is picture 0.
  EXPECT_EQ(std::dynamic_pointer_cast<ImageExplicit>(read)->GetImageFilePath(), DropZone(0));
}

}  // namespace
