// The title text editor over the title adapter: the default text of every text layer is
// replaced, and a scene without one comes back as it was.
#include <gtest/gtest.h>

#include "App/Wiring/TitleTextEditor.h"
#include "Components/REZEngine/REZAdapter/IIMGInstance.h"

namespace {

// Makes the scene XML the editor is fed: one text layer per entry, then a plane, so an empty list
// still gives a scene with an object but no text layer.
std::string SceneWithTexts(const std::vector<std::string>& texts) {
  auto instance = REZAdapter::CreateREZInstance();
  instance->Initialize("instanceInternal", 0);
  auto edit = instance->GetSceneEdit();
  EXPECT_TRUE(edit->CreateNewScene());
  const int32_t scene = edit->GetSceneObjectID();
  for (const auto& text : texts) {
    const int32_t layer = edit->CreateObject("TextLayer", scene, -1, false);
    EXPECT_GE(layer, 0);
    instance->SetParmString(layer, "TextString", text.c_str());
  }
  edit->CreateObject("Plane", scene, -1, false);
  const char* xml = edit->WriteSceneToString("");
  // Building a std::string from a null pointer is undefined, so a null result becomes an empty
  // string.
  return xml ? xml : "";
}

TEST(TitleTextEditor, ReplacesTheDefaultTextInEveryTextLayer) {
  auto editor = Wiring::CreateTitleTextEditor();
  // Three cases: the text alone, the text inside a longer one, and a layer without it that must
  // stay unchanged.
  const std::string xml = SceneWithTexts({"Your Text Here", "Big: Your Text Here!", "Other"});
  ASSERT_TRUE(editor->CreateSceneFromString(xml));
  ASSERT_TRUE(editor->HasObjectOfClass("TextLayer"));
  editor->ReplaceStringInTitle("Your Text Here", "Ihr Text hier");
  // Taken before CreateNewScene empties the editor; the searches below run on this copy.
  const std::string written = editor->WriteSceneToString();
  editor->CreateNewScene();
  // Searches the whole XML, so one layer left unreplaced fails it.
  EXPECT_EQ(written.find("Your Text Here"), std::string::npos);
  EXPECT_NE(written.find("Big: Ihr Text hier!"), std::string::npos);
  EXPECT_NE(written.find("Other"), std::string::npos);
  EXPECT_FALSE(editor->HasObjectOfClass("TextLayer")) << "emptied again";

  // The same editor loads a second scene, holding just the plane.
  ASSERT_TRUE(editor->CreateSceneFromString(SceneWithTexts({})));
  EXPECT_FALSE(editor->HasObjectOfClass("TextLayer"));
}

}  // namespace
