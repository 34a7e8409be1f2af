// Orientation and original date read from a photo's EXIF block with libexif.
#include "Host/Graphics/ExifMetadata.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cstdio>
#include <ctime>
#include <limits>

namespace Graphics {

// Pulls the orientation and original date out of EXIF bytes, and separately turns such a date text
// into seconds. The reader fills a struct that starts at its defaults, so an absent or ill-typed
// tag leaves its default standing. The date stays text until a caller passes it to the converter.
ExifMetadata ReadExifMetadata(std::span<const uint8_t> fileBytes) {
  ExifMetadata metadata;
  if (fileBytes.empty() || fileBytes.size() > std::numeric_limits<unsigned int>::max()) return metadata;
  ExifData* data = exif_data_new_from_data(fileBytes.data(), static_cast<unsigned int>(fileBytes.size()));
  if (!data) return metadata;
  ExifByteOrder order = exif_data_get_byte_order(data);
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_0], EXIF_TAG_ORIENTATION)) {
    // Type and length are checked first because exif_get_short reads two bytes from the entry's
    // data.
    if (entry->format == EXIF_FORMAT_SHORT && entry->components >= 1 && entry->size >= 2) {
      int value = exif_get_short(entry->data, order);
      if (value >= 1 && value <= 8) metadata.orientation = value;
    }
  }
  if (ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], EXIF_TAG_DATE_TIME_ORIGINAL)) {
    if (entry->format == EXIF_FORMAT_ASCII && entry->size > 0) {
      std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
      // The count may include the terminating NUL, so the text is cut at the first one.
      text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
      if (!text.empty()) metadata.originalDate = text;
    }
  }
  exif_data_unref(data);
  return metadata;
}

std::optional<int64_t> ExifDateToSeconds(std::string_view text) {
  int year, month, day, hour, minute, second;
  char rest;
  std::string copy(text);
  // The seventh conversion catches trailing text: "2020:01:02 03:04:05" converts six, an added "Z"
  // makes seven and is refused.
  if (std::sscanf(copy.c_str(), "%4d:%2d:%2d %2d:%2d:%2d%c", &year, &month, &day, &hour, &minute, &second,
                  &rest) != 6) {
    return std::nullopt;
  }
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 ||
      second > 60 || hour < 0 || minute < 0 || second < 0) {
    return std::nullopt;
  }
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;
  // mktime normalises days past a month's end, so 31 April becomes 1 May.
  std::time_t seconds = std::mktime(&local);
  if (seconds == std::time_t(-1)) return std::nullopt;
  return int64_t(seconds);
}

}  // namespace Graphics
