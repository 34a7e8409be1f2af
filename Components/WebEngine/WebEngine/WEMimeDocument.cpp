// Multipart documents.
#include "Components/WebEngine/WebEngine/WEMimeDocument.h"

#include <openssl/rand.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace WebEngine {
namespace {

// Builds multipart bodies as lists of pieces for a stream to read later. A part renders its header
// block once, when it is constructed, and the document hands out that shared block followed by the
// body, in the order in which parts were added. The boundary is fixed when the document is
// created, so every delimiter matches what getBoundary returns.
std::string WithoutLineBreaks(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c != '\r' && c != '\n' && c != '\0') result += c;
  }
  return result;
}

}  // namespace

WEMimePart::WEMimePart(const WEHeaderDictionary& headers, std::string data)
    : header_(std::make_shared<const std::string>(generateHeaderDataFromHeaders(headers))), body_(WEStreamPiece::Bytes(std::move(data))) {}

// The unnamed bool only selects this overload; its value is not read.
WEMimePart::WEMimePart(const WEHeaderDictionary& headers, std::string fileURL, bool)
    : header_(std::make_shared<const std::string>(generateHeaderDataFromHeaders(headers))), body_(WEStreamPiece::URL(std::move(fileURL))) {}

std::string WEMimePart::generateHeaderDataFromHeaders(const WEHeaderDictionary& headers) {
  std::vector<std::pair<std::string, std::string>> sorted(headers.begin(), headers.end());
  // The map orders names by byte, which puts "Content-Type" before "content-id"; this sort
  // reverses the two. Being stable, it keeps names that differ only in case in map order.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return strcasecmp(a.first.c_str(), b.first.c_str()) < 0; });
  std::string block;
  for (const auto& [name, value] : sorted) block += WithoutLineBreaks(name) + ": " + WithoutLineBreaks(value) + "\r\n";
  return block + "\r\n";
}

std::string WEMimePart::quotedParameter(const std::string& value) {
  std::string result = "\"";
  // The bytes must be unsigned: as signed chars, the bytes of UTF-8 letters would be negative and
  // fall under the control character test.
  for (unsigned char c : value) {
    if (c < 0x20 || c == 0x7f) continue;
    if (c == '"' || c == '\\') result += '\\';
    result += static_cast<char>(c);
  }
  return result + "\"";
}

std::shared_ptr<WEMimeDocument> WEMimeDocument::document() { return std::make_shared<WEMimeDocument>(); }

WEMimeDocument::WEMimeDocument() {
  uint32_t random[2] = {0, 0};
  RAND_bytes(reinterpret_cast<unsigned char*>(random), sizeof random);
  char text[64];
  // The text has 8 + 18 + 8 = 34 characters, which fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%08x_END_OF_MIME_PART_%08x", random[0], random[1]);
  boundary_ = text;
}

void WEMimeDocument::addPartWithHeaders(const WEHeaderDictionary& headers, std::string data) { parts_.emplace_back(headers, std::move(data)); }

void WEMimeDocument::addPartWithHeadersAndURL(const WEHeaderDictionary& headers, std::string fileURL) {
  parts_.emplace_back(headers, std::move(fileURL), true);
}

std::vector<WEStreamPiece> WEMimeDocument::generateMimeArray() const {
  // The leading line break ends the body before it, so bodies need none of their own.
  auto delimiter = std::make_shared<const std::string>("\r\n--" + boundary_ + "\r\n");
  std::vector<WEStreamPiece> pieces;
  for (const auto& part : parts_) {
    pieces.push_back(WEStreamPiece::Shared(delimiter));
    pieces.push_back(WEStreamPiece::Shared(part.headerPiece()));
    pieces.push_back(part.body());
  }
  // A document without parts yields this closing delimiter alone.
  pieces.push_back(WEStreamPiece::Bytes("\r\n--" + boundary_ + "--\r\n"));
  return pieces;
}

}  // namespace WebEngine
