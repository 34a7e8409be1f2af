// An XML stream writer with the layout the desktop editor reads: each start tag on its own line
// indented by tabs, " />" for empty elements, text kept inline; the document handed out as
// UTF-16 little-endian with a byte-order mark.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Archive {

class XMLStreamWriter {
 public:
  void StartDocument(const std::string& encoding, const std::string& version);
  void StartElement(const std::string& name);
  void WriteAttribute(const std::string& name, const std::string& value);  // UTF-8 value
  void WriteText(const std::string& text);                                  // UTF-8 text
  void EndElement();
  void EndDocument();  // closes every open element

  const std::u16string& Text() const { return text_; }
  // The finished document: FF FE, then the text in UTF-16LE.
  std::vector<uint8_t> Bytes() const;

  // Escapes and drops what the document must not carry (controls, surrogate halves, FFFE, FFFF).
  static std::u16string Escape(const std::string& utf8);

 private:
  struct Open {
    std::string name;
    bool hasContent = false;
    bool lastWasChild = false;
  };
  void CloseStartTag();
  void Append(const std::string& ascii);

  std::u16string text_;
  std::vector<Open> open_;
  bool startTagOpen_ = false;
};

}  // namespace Archive
