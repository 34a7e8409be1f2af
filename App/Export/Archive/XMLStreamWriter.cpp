// The XML stream writer of the desktop project documents.
#include "App/Export/Archive/XMLStreamWriter.h"

#include "Host/Foundation/UTF8.h"

namespace Archive {

namespace {

// UTF-8 to UTF-16 code units; a broken sequence is replaced by U+FFFD.
std::u16string ToUTF16(const std::string& utf8) {
  // Each pass takes at least one byte, so the loop ends on any input. Code and length start as the
  // answer for a broken byte: U+FFFD, one byte long.
  std::u16string out;
  size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    char32_t code = 0xFFFD;
    size_t length = 1;
    if (c < 0x80) {
      code = c;
    } else {
      // The lead byte gives the length of the sequence. A stray continuation byte (0x80 to 0xBF)
      // counts as 1 and stays U+FFFD, as does a sequence cut off by the end of the string.
      length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (length > 1 && i + length <= utf8.size()) {
        if (const auto decoded = Foundation::DecodeUTF8(std::string_view(utf8).substr(i, length));
            decoded && decoded->size() == 1) {
          code = (*decoded)[0];
        } else {
          // Only the lead byte is given up, so the bytes after it are tried afresh: C3 41 becomes
          // U+FFFD and then "A".
          length = 1;
        }
      } else {
        length = 1;
      }
    }
    i += length;
    if (code >= 0x10000) {
      // Above U+FFFF a character takes two units: U+1F600 less 0x10000 is 0xF600, giving D83D and
      // DE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
  }
  return out;
}

}  // namespace

// Apostrophes pass unchanged, since WriteAttribute puts its values in double quotes.
std::u16string XMLStreamWriter::Escape(const std::string& utf8) {
  std::u16string out;
  for (char16_t unit : ToUTF16(utf8)) {
    switch (unit) {
      case u'"': out += u"&quot;"; continue;
      case u'&': out += u"&amp;"; continue;
      case u'<': out += u"&lt;"; continue;
      case u'>': out += u"&gt;"; continue;
      default: break;
    }
    if (unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r') continue;
    // Pairs made by ToUTF16 are dropped here unit by unit, so a character above U+FFFF leaves
    // nothing in the output, while U+FFFD is kept.
    if ((unit >= 0xD800 && unit <= 0xDFFF) || unit == 0xFFFE || unit == 0xFFFF) continue;
    out += unit;
  }
  return out;
}

// Nothing is escaped here. Element and attribute names come this way, so they must be ASCII
// without markup characters.
void XMLStreamWriter::Append(const std::string& ascii) {
  for (char c : ascii) text_ += static_cast<char16_t>(static_cast<unsigned char>(c));
}

void XMLStreamWriter::StartDocument(const std::string& encoding, const std::string& version) {
  text_.clear();
  open_.clear();
  startTagOpen_ = false;
  Append("<?xml version=\"" + version + "\" encoding=\"" + encoding + "\" ?>");
}

// The ">" is held back until content arrives, so that attributes can still be added and EndElement
// can still choose " />".
void XMLStreamWriter::CloseStartTag() {
  if (!startTagOpen_) return;
  Append(">");
  startTagOpen_ = false;
}

void XMLStreamWriter::StartElement(const std::string& name) {
  CloseStartTag();
  if (!open_.empty()) {
    open_.back().hasContent = true;
    open_.back().lastWasChild = true;
  }
  // The depth is taken before the push: the root gets no tab, its child one.
  Append("\n" + std::string(open_.size(), '\t') + "<" + name);
  open_.push_back({name});
  startTagOpen_ = true;
}

void XMLStreamWriter::WriteAttribute(const std::string& name, const std::string& value) {
  // Once text or a child has closed the start tag, an attribute is silently ignored.
  if (!startTagOpen_) return;
  Append(" " + name + "=\"");
  text_ += Escape(value);
  Append("\"");
}

void XMLStreamWriter::WriteText(const std::string& text) {
  if (open_.empty()) return;
  CloseStartTag();
  // Even an empty text counts as content, so the element ends as "<a></a>" and not as "<a />".
  open_.back().hasContent = true;
  open_.back().lastWasChild = false;
  text_ += Escape(text);
}

void XMLStreamWriter::EndElement() {
  if (open_.empty()) return;
  // A copy, because the pop destroys the entry while its name is still needed.
  const Open element = open_.back();
  open_.pop_back();
  if (!element.hasContent) {
    Append(" />");
    startTagOpen_ = false;
    return;
  }
  CloseStartTag();
  // After the pop the size is this element's own depth, so the end tag lines up with its start
  // tag. After text it stays inline, as a line break would add to that text.
  if (element.lastWasChild) Append("\n" + std::string(open_.size(), '\t'));
  Append("</" + element.name + ">");
}

void XMLStreamWriter::EndDocument() {
  while (!open_.empty()) EndElement();
}

std::vector<uint8_t> XMLStreamWriter::Bytes() const {
  std::vector<uint8_t> bytes{0xFF, 0xFE};
  bytes.reserve(2 + text_.size() * 2);
  // The low byte goes first, to match the FF FE mark: "A" is written as 41 00.
  for (char16_t unit : text_) {
    bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
    bytes.push_back(static_cast<uint8_t>(unit >> 8));
  }
  return bytes;
}

}  // namespace Archive
