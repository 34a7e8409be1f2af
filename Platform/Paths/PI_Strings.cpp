// Text conversions of the platform layer: UTF-8 to and from UTF-32 wide strings, and whole text
// files read as UTF-8 whatever their encoding.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "Host/Foundation/UTF8.h"
#include "Platform/Log/PI_Log.h"
#include "Platform/Paths/PI_Paths.h"

namespace {

using Foundation::AppendUTF8;
using Foundation::DecodeUTF8;
using Foundation::EncodeUTF8;

// Longer texts are refused by the wide-string conversions (the titler's limit).
constexpr size_t kWideStringLimit = 32000;

// The value is built from its most significant byte down, so for little-endian text the index runs
// backwards: bytes 41 00 at width 2 are read as 00, then 41, giving 0x41. Nothing is checked here;
// the caller must make sure that at + width stays within the bytes.
uint32_t ReadUnit(std::string_view bytes, size_t at, size_t width, bool bigEndian) {
  uint32_t value = 0;
  for (size_t k = 0; k < width; ++k) {
    // Without the cast through unsigned char, a byte from 0x80 up could be sign-extended and set
    // every higher bit of the value.
    uint32_t byte = static_cast<unsigned char>(bytes[at + (bigEndian ? k : width - 1 - k)]);
    value = (value << 8) | byte;
  }
  return value;
}

// An odd length or a surrogate without its partner refuses the whole text; nothing is replaced or
// skipped.
std::optional<std::string> DecodeUTF16(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < bytes.size(); i += 2) {
    char32_t unit = ReadUnit(bytes, i, 2, bigEndian);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 4 > bytes.size()) return std::nullopt;
      char32_t low = ReadUnit(bytes, i + 2, 2, bigEndian);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      return std::nullopt;
    }
    AppendUTF8(out, unit);
  }
  return out;
}

std::optional<std::string> DecodeUTF32(std::string_view bytes, bool bigEndian) {
  if (bytes.size() % 4 != 0) return std::nullopt;
  std::u32string wide;
  for (size_t i = 0; i < bytes.size(); i += 4) wide += static_cast<char32_t>(ReadUnit(bytes, i, 4, bigEndian));
  return EncodeUTF8(wide);
}

// A byte-order mark names the encoding; without one the text is UTF-8 when it is valid UTF-8,
// else Latin-1.
std::optional<std::string> DecodeTextFile(std::string_view bytes) {
  auto startsWith = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  // After a UTF-8 mark the rest is still checked below, so invalid bytes there end as Latin-1. The
  // four-byte FF FE 00 00 has to be tried before FF FE, its own beginning, or UTF-32 would be read
  // as UTF-16.
  if (startsWith("\xEF\xBB\xBF"sv)) bytes.remove_prefix(3);
  else if (startsWith("\xFF\xFE\x00\x00"sv)) return DecodeUTF32(bytes.substr(4), false);
  else if (startsWith("\x00\x00\xFE\xFF"sv)) return DecodeUTF32(bytes.substr(4), true);
  else if (startsWith("\xFF\xFE"sv)) return DecodeUTF16(bytes.substr(2), false);
  else if (startsWith("\xFE\xFF"sv)) return DecodeUTF16(bytes.substr(2), true);
  if (DecodeUTF8(bytes)) return std::string(bytes);
  // A Latin-1 byte is its own code point, so this cannot fail: E9 becomes C3 A9.
  std::string out;
  for (unsigned char c : bytes) AppendUTF8(out, c);
  return out;
}

}  // namespace

std::u32string PI_Strings_UTF8ToWString(const std::string& text) {
  // The limit counts bytes here but code points in the opposite conversion, and a length of
  // exactly 32000 is already refused. An empty result may mean empty, too long or invalid text.
  if (text.empty() || text.size() >= kWideStringLimit) return std::u32string();
  return DecodeUTF8(text).value_or(std::u32string());
}

std::string PI_Strings_WStringToUTF8(const std::u32string& text) {
  if (text.empty() || text.size() >= kWideStringLimit) return std::string();
  return EncodeUTF8(text).value_or(std::string());
}

bool PI_Paths_StringFromFileURL(const std::string& fileURL, std::string& text) {
  text.clear();
  std::string path = PI_Paths_PathForFileURL(fileURL);
  std::string error;
  std::string bytes;
  if (path.empty()) {
    error = "not a file URL: " + fileURL;
  } else if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.append(chunk, count);
    // fread returns 0 both at the end and on an error, so ferror tells them apart. The message is
    // made before fclose, which may change errno.
    if (std::ferror(file)) error = std::strerror(errno) + (": " + path);
    std::fclose(file);
  } else {
    error = std::strerror(errno) + (": " + path);
  }
  if (error.empty()) {
    std::optional<std::string> decoded = DecodeTextFile(bytes);
    if (decoded) {
      text = std::move(*decoded);
      return true;
    }
    error = "the text encoding cannot be read: " + path;
  }
  PI_Log(AREA_PI_LIBRARY, LOG_ERROR, "PI_Paths_StringFromFileURL, error = %@", error);
  return false;
}
