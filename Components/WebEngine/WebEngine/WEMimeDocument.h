// Multipart bodies as a list of pieces (byte blocks and local files) that an upload stream reads
// one after the other, so a large file is never read into memory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace WebEngine {

// One piece of a body: bytes, a file URL ("file:///..."), or anything else (skipped when read).
struct WEStreamPiece {
  enum class Kind { Bytes, URL, Other };
  Kind kind = Kind::Other;
  std::shared_ptr<const std::string> bytes;
  std::string url;

  static WEStreamPiece Bytes(std::string data) { return {Kind::Bytes, std::make_shared<const std::string>(std::move(data)), {}}; }
  static WEStreamPiece Shared(std::shared_ptr<const std::string> data) { return {Kind::Bytes, std::move(data), {}}; }
  static WEStreamPiece URL(std::string url) { return {Kind::URL, nullptr, std::move(url)}; }
};

using WEHeaderDictionary = std::map<std::string, std::string>;

class WEMimePart {
 public:
  WEMimePart(const WEHeaderDictionary& headers, std::string data);
  WEMimePart(const WEHeaderDictionary& headers, std::string fileURL, bool isURL);

  // "Name: value\r\n" per header, names in ascending order regardless of case, then "\r\n".
  // Line breaks inside names or values are dropped, so no value can add a header of its own.
  static std::string generateHeaderDataFromHeaders(const WEHeaderDictionary& headers);
  // A quoted header parameter (a file name typed by the user): quotes and backslashes escaped,
  // line breaks and other control characters dropped.
  static std::string quotedParameter(const std::string& value);

  const std::string& header() const { return *header_; }
  const WEStreamPiece& body() const { return body_; }
  std::shared_ptr<const std::string> headerPiece() const { return header_; }

 private:
  std::shared_ptr<const std::string> header_;
  WEStreamPiece body_;
};

class WEMimeDocument {
 public:
  static std::shared_ptr<WEMimeDocument> document();
  WEMimeDocument();

  void addPartWithHeaders(const WEHeaderDictionary& headers, std::string data);
  void addPartWithHeadersAndURL(const WEHeaderDictionary& headers, std::string fileURL);
  // "%08x_END_OF_MIME_PART_%08x" of two random numbers, chosen at creation.
  const std::string& getBoundary() const { return boundary_; }
  // Opening delimiter, header, body for every part, then the closing delimiter.
  std::vector<WEStreamPiece> generateMimeArray() const;
  size_t partCount() const { return parts_.size(); }

 private:
  std::vector<WEMimePart> parts_;
  std::string boundary_;
};

}  // namespace WebEngine
