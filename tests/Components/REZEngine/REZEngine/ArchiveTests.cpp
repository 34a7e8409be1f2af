// XML archives: the document layout, the value encoding, the reading rules and the refusal of
// malformed or hostile documents.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "Components/REZEngine/REZEngine/Archive.h"
#include "Components/REZEngine/REZEngine/HexText.h"
#include "tests/Support/TestHome.h"

namespace REZEngine {
namespace {

// Wraps body in the prolog and root element that the writer also produces. The body goes in
// unescaped, so a test can pass broken markup or entity text exactly as it should reach the
// reader.
std::string Document(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rezDocument Name=\"\" Type=\"Scene\" Version=\"1.2\">" + body +
         "</rezDocument>";
}

// Writes `item` below a fresh root and reads the document back into another archive.
ArchiveItem RoundTrip(const ArchiveItem& item, std::string* text = nullptr) {
  Archive writer("", "Scene", "1.2", adWrite, "");
  writer.GetRootItem().AddChild(item);
  std::string written = writer.WriteArchiveToString();
  // The fatal ASSERT macros need a function returning void, so a failed write or read is recorded
  // here and the helper carries on. The caller then gets whatever GetChild(0) yields for the root
  // as it stands.
  EXPECT_FALSE(written.empty()) << writer.GetLastError();
  if (text) *text = written;
  Archive reader("", "Scene", "1.2", adRead, "");
  EXPECT_TRUE(reader.ReadArchiveFromString(written)) << reader.GetLastError();
  return reader.GetRootItem().GetChild(0);
}

// Each byte is written with its low nibble first: 0x1F becomes "F1", 0xA0 becomes "0A" and 0x05
// becomes "50". Decoding has to swap them back the same way and takes lower-case digits too.
TEST(HexTextTest, LowNibbleFirst) {
  const uint8_t bytes[] = {0x1F, 0xA0, 0x05};
  EXPECT_EQ(BytesToHex(bytes, 3), "F10A50");
  uint8_t decoded[3] = {};
  int32_t count = 0;
  EXPECT_TRUE(HexToBytes("f10a50", decoded, 3, &count));
  EXPECT_EQ(count, 3);
  EXPECT_EQ(decoded[0], 0x1F);
  EXPECT_EQ(decoded[1], 0xA0);
  EXPECT_EQ(decoded[2], 0x05);
  // A character that is no hex digit fails the whole call. The count argument is optional and is
  // left out here.
  EXPECT_FALSE(HexToBytes("zz", decoded, 1));
}

// The count is half the text's length, provided that length is even and the text holds just hex
// digits and spaces; otherwise it is 0. Spaces count as characters: "12 34" has five and gives 0,
// while "12 345" has six and gives 3. The number can therefore exceed the bytes that really
// decode.
TEST(HexTextTest, CountHexPairs) {
  EXPECT_EQ(CountHexPairs(""), 0);
  EXPECT_EQ(CountHexPairs("1234"), 2);
  EXPECT_EQ(CountHexPairs("0123456789"), 5);
  EXPECT_EQ(CountHexPairs("01234"), 0);
  EXPECT_EQ(CountHexPairs("12 34"), 0);
  EXPECT_EQ(CountHexPairs("12 345"), 3);
  EXPECT_EQ(CountHexPairs("12g4"), 0);
}

TEST(ArchiveTest, DocumentLayoutAndAttributeOrder) {
  Archive archive("", "Scene", "1.2", adWrite, "");
  ArchiveItem item("rezParm");
  // The attributes are set out of order on purpose: they are written sorted by name, so Alpha
  // comes first and Zeta last. The expected text also pins that true is written as "1", that
  // 12.3456789 is cut to six significant digits, that an item with neither content nor children
  // closes itself, and that a newline ends the document.
  item.SetAttribute("Zeta", Value(int32_t{1}));
  item.SetAttribute("Alpha", Value(true));
  item.SetAttribute("Mid", Value(0.1));
  item.SetContent(Value(12.3456789));
  archive.GetRootItem().AddChild(item);
  archive.GetRootItem().AddChild(ArchiveItem("empty"));
  EXPECT_EQ(archive.WriteArchiveToString(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<rezDocument Name=\"\" Type=\"Scene\" Version=\"1.2\">"
            "<rezParm Alpha=\"1\" Mid=\"0.1\" Zeta=\"1\">12.3457</rezParm><empty/></rezDocument>\n");
}

TEST(ArchiveTest, ValuesRoundTrip) {
  ArchiveItem item("rezParm");
  item.SetAttribute("b", Value(0.1));
  // An XML parser turns a raw newline or tab inside an attribute into a space, so this value
  // survives only if the writer emits those characters as references.
  item.SetAttribute("a", Value("x & y < z \"q\" 'r'\n\ttab"));
  ArchiveItem text("text");
  // The carriage return needs the same care in element text, because a parser folds a raw "\r\n"
  // into "\n".
  text.SetContent(Value("Tom & Jerry <live>\r\n"));
  item.AddChild(text);
  ArchiveItem digits("digits");
  // Four digits make two hex pairs, under the five from which plain text is decoded as data, so
  // this has to come back as a string.
  digits.SetContent(Value("2024"));
  item.AddChild(digits);
  const uint8_t bytes[] = {0x00, 0xFF};
  ArchiveItem data("data");
  // Two bytes are also below that threshold. They still come back as data because the writer puts
  // them in a CDATA section, which the reader decodes whatever its length.
  data.SetContent(bytes, 2);
  item.AddChild(data);
  item.AddChild(ArchiveItem("nothing"));

  std::string written;
  ArchiveItem back = RoundTrip(item, &written);
  EXPECT_NE(written.find("<![CDATA[00FF]]>"), std::string::npos);
  ASSERT_EQ(back.GetAttributeCount(), 2);
  EXPECT_EQ(back.GetAttributeName(0), "a");
  // Types are not stored for attributes: the double 0.1 returns as the string "0.1" and is
  // converted on request. It sits at index 1 because "a" sorts before "b", although "b" was set
  // first.
  EXPECT_EQ(back.GetAttributeValue(1).GetType(), vtString);
  EXPECT_EQ(back.GetAttribute("b").AsString(), "0.1");
  EXPECT_DOUBLE_EQ(back.GetAttributeAsDouble("b"), 0.1);
  EXPECT_EQ(back.GetAttribute("a").AsString(), "x & y < z \"q\" 'r'\n\ttab");
  // A missing attribute is no error: it reads as an undefined value and converts to 0.
  EXPECT_EQ(back.GetAttributeAsLong("missing"), 0);
  EXPECT_EQ(back.GetAttribute("missing").GetType(), vtUndefined);

  ASSERT_EQ(back.GetChildCount(), 4);
  EXPECT_EQ(back.GetChild(0).GetContent().AsString(), "Tom & Jerry <live>\r\n");
  EXPECT_EQ(back.FindChild("digits").GetContent().GetType(), vtString);
  EXPECT_EQ(back.FindChild("digits").GetContent().AsString(), "2024");
  ArchiveItem dataBack = back.FindChild("data");
  ASSERT_EQ(dataBack.GetContent().GetType(), vtData);
  ASSERT_EQ(dataBack.GetContentDataLength(), 2);
  // Filled with ones so that a copy which writes nothing cannot pass for the expected 0x00.
  uint8_t copy[2] = {1, 1};
  dataBack.GetContentData(copy, 2);
  EXPECT_EQ(copy[0], 0x00);
  EXPECT_EQ(copy[1], 0xFF);
  EXPECT_EQ(back.FindChild("nothing").GetContent().GetType(), vtUndefined);
  // The four children have indexes 0 to 3, so 4 is one past the end. Both this and a failed name
  // search give an item with an empty name.
  EXPECT_EQ(back.GetChild(4).GetName(), "");
  EXPECT_EQ(back.FindChild("absent").GetName(), "");
}

TEST(ArchiveTest, HexLookingTextKeepsItsText) {
  // Stored documents decode text of five or more hex pairs as data; the text is kept beside it.
  ArchiveItem title("rezParm");
  // Ten digits are exactly five hex pairs, the shortest plain text that turns into data. Callers
  // that want the title must therefore use GetContentText rather than rely on the content type.
  title.SetContent(Value("2024061512"));
  ArchiveItem back = RoundTrip(title);
  EXPECT_EQ(back.GetContent().GetType(), vtData);
  EXPECT_EQ(back.GetContentText(), "2024061512");

  Archive reader("", "", "", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(Document("<a><![CDATA[F10A50]]></a><b>F10A50A0B0</b><c><![CDATA[xyz]]></c>"
                                                    "<d>AB CD EF 01 23</d>")));
  ArchiveItem a = reader.GetRootItem().GetChild(0);
  // Three pairs would stay text in a plain element; the CDATA section is what makes them data.
  ASSERT_EQ(a.GetContentDataLength(), 3);
  EXPECT_EQ(a.GetContent().AsData()[0], 0x1F);
  EXPECT_EQ(reader.GetRootItem().GetChild(1).GetContentDataLength(), 5);
  // CDATA that is not hex gives no bytes at all, instead of failing the read.
  EXPECT_EQ(reader.GetRootItem().GetChild(2).GetContentDataLength(), 0);
  // White space counts as pairs but decodes nothing: the data is cut to what was decoded.
  ArchiveItem d = reader.GetRootItem().GetChild(3);
  // The text has 14 characters, which count as 7 pairs, but only 5 bytes decode.
  EXPECT_EQ(d.GetContentDataLength(), 5);
  EXPECT_EQ(d.GetContentText(), "AB CD EF 01 23");
}

TEST(ArchiveTest, ContentComesFromTheFirstChildNodeOnly) {
  Archive reader("", "", "", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromString(Document("<a><!-- note -->text</a><b><c/>text</b><d>one<e/>two</d>")));
  const ArchiveItem& root = reader.GetRootItem();
  // The comment node comes first, so the text after it is not taken as content. In the second
  // element the child <c/> takes that place, and in the third "one" is used while "two" after <e/>
  // is dropped.
  EXPECT_EQ(root.GetChild(0).GetContent().GetType(), vtUndefined);
  EXPECT_EQ(root.GetChild(1).GetContent().GetType(), vtUndefined);
  EXPECT_EQ(root.GetChild(1).GetChildCount(), 1);
  EXPECT_EQ(root.GetChild(2).GetContent().AsString(), "one");
  // The reader was built with an empty Type, so this value shows that the root's attributes are
  // taken from the document.
  EXPECT_EQ(root.GetAttribute("Type").AsString(), "Scene");
}

TEST(ArchiveTest, FileRoundTripReplacesTheFileWhole) {
  std::string folder = TestSupport::MakeTempFolder("archives");
  std::string path = folder + "/scene.ixl";
  Archive writer(path, "Scene", "1.2", adWrite, "");
  ArchiveItem item("rezParm");
  item.SetContent(Value("hello"));
  writer.GetRootItem().AddChild(item);
  ASSERT_TRUE(writer.WriteArchiveToFile(path)) << writer.GetLastError();

  Archive reader("", "Scene", "1.2", adRead, "");
  ASSERT_TRUE(reader.ReadArchiveFromFile(path)) << reader.GetLastError();
  EXPECT_EQ(reader.GetRootItem().GetChild(0).GetContent().AsString(), "hello");
  // The writer was given the path as its name, and that travels in the root's Name attribute to a
  // reader that started without one.
  EXPECT_EQ(reader.GetRootItem().GetAttribute("Name").AsString(), path);

  // A write that cannot complete leaves the old file as it was.
  ArchiveItem bad("rezParm");
  // XML 1.0 does not allow the bell character, not even as a reference, so the document cannot be
  // written while this child is in the tree.
  bad.SetContent(Value(std::string("bell\x07")));
  writer.GetRootItem().AddChild(bad);
  EXPECT_FALSE(writer.WriteArchiveToFile(path));
  // The message names the element at fault, which helps to find it in a large tree.
  EXPECT_NE(writer.GetLastError().find("rezParm"), std::string::npos);
  ASSERT_TRUE(reader.ReadArchiveFromFile(path));
  // The writer now holds two children. Reading one back proves that the file still has its earlier
  // content.
  EXPECT_EQ(reader.GetRootItem().GetChildCount(), 1);
  EXPECT_FALSE(writer.WriteArchiveToFile(folder + "/missing/x.ixl"));
  EXPECT_FALSE(reader.ReadArchiveFromFile(folder + "/missing/x.ixl"));
  EXPECT_FALSE(reader.ReadArchiveFromFile(folder));
}

TEST(ArchiveTest, WriterRefusesWhatXmlCannotHold) {
  struct Case {
    const char* label;
    ArchiveItem item;
  } cases[] = {
      {"empty name", ArchiveItem("")},
      {"bad name", ArchiveItem("two words")},
      {"invalid UTF-8", ArchiveItem("ok")},
  };
  // The bytes 0xFF and 0xFE never occur in valid UTF-8. The item's name is fine, so the attribute
  // value alone must cause the refusal.
  cases[2].item.SetAttribute("a", Value(std::string("\xff\xfe")));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh writer for each case keeps an error message from an earlier case from satisfying the
    // check below.
    Archive writer("", "Scene", "1.2", adWrite, "");
    writer.GetRootItem().AddChild(c.item);
    EXPECT_EQ(writer.WriteArchiveToString(), "");
    EXPECT_FALSE(writer.GetLastError().empty());
  }
}

TEST(ArchiveTest, WhatTheWriterWritesTheReaderReads) {
  // The deepest tree the writer accepts reads back; one level more is refused when writing.
  for (int32_t levels : {Archive::kMaxDepth, Archive::kMaxDepth + 1}) {
    SCOPED_TRACE(levels);
    ArchiveItem chain("a");
    // The chain is built from the inside out, each pass wrapping it in one more parent. It starts
    // with one item and the document root adds another level, hence the start at 2: for levels = 5
    // the loop runs three times, giving four items below the root and a depth of five.
    for (int32_t i = 2; i < levels; ++i) {
      ArchiveItem parent("a");
      parent.AddChild(std::move(chain));
      chain = std::move(parent);
    }
    Archive writer("", "Scene", "1.2", adWrite, "");
    writer.GetRootItem().AddChild(chain);
    std::string text = writer.WriteArchiveToString();
    if (levels > Archive::kMaxDepth) {
      EXPECT_EQ(text, "");
      continue;
    }
    Archive reader("", "Scene", "1.2", adRead, "");
    EXPECT_TRUE(reader.ReadArchiveFromString(text)) << reader.GetLastError();
  }
}

TEST(ArchiveTest, MalformedDocumentsGiveAClearErrorAndKeepTheRoot) {
  std::string deep;
  for (int i = 0; i < 300; ++i) deep += "<a>";
  for (int i = 0; i < 300; ++i) deep += "</a>";
  std::string hugeAttribute = Document("<a v=\"" + std::string(10000001, 'x') + "\"/>");
  // Each text fails for its own reason, and the label shows which one in a failure. The truncated
  // case keeps the first 60 characters, which ends inside the root's start tag.
  struct Case {
    const char* label;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"not XML", "hello"},
      {"truncated", Document("<a>").substr(0, 60)},
      {"wrong root", "<?xml version=\"1.0\"?><rezTransaction/>"},
      {"deep nesting", Document(deep)},
      {"huge attribute", hugeAttribute},
      {"entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE rezDocument [<!ENTITY a \"aaaaaaaaaa\">"
                           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><rezDocument v=\"&b;\"/>"},
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE rezDocument [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<rezDocument>&x;</rezDocument>"},
      {"undeclared entity", "<rezDocument>&x;</rezDocument>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The name "kept" is the marker: a failed read must leave the root as the constructor made it,
    // with no children from the part already parsed.
    Archive reader("kept", "Scene", "1.2", adRead, "");
    EXPECT_FALSE(reader.ReadArchiveFromString(c.text));
    EXPECT_FALSE(reader.GetLastError().empty());
    EXPECT_EQ(reader.GetRootItem().GetAttribute("Name").AsString(), "kept");
    EXPECT_EQ(reader.GetRootItem().GetChildCount(), 0);
  }
  Archive reader("", "", "", adRead, "");
  // Index 7 is the external entity case, so inserting an entry above it shifts this number. The
  // message has to blame the document type declaration itself.
  EXPECT_FALSE(reader.ReadArchiveFromString(cases[7].text));
  EXPECT_NE(reader.GetLastError().find("document type"), std::string::npos);
}

TEST(ArchiveTest, ParsesWhileOtherThreadsUseTheXmlLibrary) {
  // Reading and writing never releases libxml2's global state under another thread's feet.
  std::atomic<bool> stop{false};
  // Counts successful parses only, so it stops growing if the library stops working for this
  // thread.
  std::atomic<int> otherParses{0};
  const std::string other = "<?xml version=\"1.0\"?><list><x a=\"1\"/></list>";
  // The lambda holds references to locals of this test, so the thread must be joined before they
  // go out of scope.
  std::thread parser([&] {
    while (!stop) {
      xmlDocPtr document = xmlReadMemory(other.data(), static_cast<int>(other.size()), nullptr, nullptr, XML_PARSE_NONET);
      if (document) {
        ++otherParses;
        xmlFreeDoc(document);
      }
    }
  });
  // Each pass creates and destroys a writer and a reader, giving any teardown of global state 300
  // chances to disturb the other thread.
  for (int i = 0; i < 300; ++i) {
    ArchiveItem item("rezParm");
    item.SetContent(Value(int32_t{i}));
    EXPECT_EQ(RoundTrip(item).GetContent().AsLong(), i);
  }
  while (otherParses < 10) std::this_thread::yield();
  // Set only after ten parses have succeeded, which rules out a pass where the other thread hardly
  // ran. The loop ends on this flag, so it has to come before the join.
  stop = true;
  parser.join();
}

}  // namespace
}  // namespace REZEngine
