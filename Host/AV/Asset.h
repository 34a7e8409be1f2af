// A media file's facts, read once when it is opened: its tracks in file order and its duration.
// The file is closed again; readers and the image generator open it for themselves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Host/AV/AssetTrack.h"
#include "Host/AV/Error.h"
#include "Host/AV/Time.h"

namespace AV {

class Asset {
 public:
  // Opens an absolute path of a local regular file. Anything else, and any file that is not a
  // readable movie or sound file with at least one audio or video track, gives null and an error.
  static std::shared_ptr<const Asset> Open(const std::string& path, Error* error = nullptr);
  // Whether the file at `path` begins as a movie or sound file of a container Open takes, whole
  // or not: one that begins so and does not open is damaged; one that does not is no media.
  static bool BeginsAsMedia(const std::string& path);
  // The usual file-name extension of the container the file at `path` begins as ("mov", "mp4",
  // "m4a", "mp3", "wav", ...), by its bytes alone; "" when it begins as no media Open takes.
  static std::string ExtensionForContents(const std::string& path);

  const std::string& Path() const { return path_; }
  const std::string& FormatName() const { return formatName_; }  // the container, e.g. "mov,mp4,..."
  Time Duration() const { return duration_; }

  const std::vector<AssetTrack>& Tracks() const { return tracks_; }
  std::vector<const AssetTrack*> TracksWithMediaType(MediaType type) const;
  const AssetTrack* FirstTrack(MediaType type) const;  // null when there is none
  const AssetTrack* TrackWithID(int64_t trackID) const;

 private:
  Asset() = default;

  std::string path_;
  std::string formatName_;
  Time duration_;
  std::vector<AssetTrack> tracks_;
};

}  // namespace AV
