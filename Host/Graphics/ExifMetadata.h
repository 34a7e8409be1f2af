// The EXIF facts the app reads from photo files: orientation and the original date.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Graphics {

struct ExifMetadata {
  int orientation = 1;                     // EXIF "Orientation", 1 to 8; 1 when absent or invalid
  std::optional<std::string> originalDate;  // "DateTimeOriginal" as written, "%Y:%m:%d %H:%M:%S"
};

// Reads the EXIF block of a JPEG file (or of bare EXIF data); a file without one gives the
// defaults.
ExifMetadata ReadExifMetadata(std::span<const uint8_t> fileBytes);

// An EXIF date text taken as local time, in seconds since 1970 (daylight-saving time applied
// where the C library says it was in force); none for a malformed text.
std::optional<int64_t> ExifDateToSeconds(std::string_view text);

}  // namespace Graphics
