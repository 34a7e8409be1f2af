// Loads the full picture behind a timeline media item, from the photo library ("photoid" URLs),
// the older assets library (URLs containing "library:") or a plain file, and hands it, or an
// empty image, to a completion exactly once.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Components/ObjectModels/TimelineModel/IMedia.h"
#include "Host/Graphics/Image.h"

// The picture is empty when nothing could be loaded. Runs on the media queue for photo-library
// URLs, on the main queue for files and assets-library URLs, and at once on the caller's thread
// for a URL that cannot be parsed: callers must not assume any of them.
using PI_LoadImageCompletion =
    std::function<void(const std::shared_ptr<TimelineModel::IMedia>& media, const Graphics::Image& picture)>;

// Starts the load and returns; the media item lives until the completion has run.
void PI_Media_LoadImage(const std::shared_ptr<TimelineModel::IMedia>& media, PI_LoadImageCompletion completion);

// The file branch: reads the picture at a file URL (turned upright by its EXIF orientation);
// the completion runs on the main queue.
void LoadImageFromFileURL(const std::string& url, const std::shared_ptr<TimelineModel::IMedia>& media,
                          PI_LoadImageCompletion completion);
// The assets-library branch; the completion runs on the main queue.
void LoadImageFromAssetURL(const std::string& url, const std::shared_ptr<TimelineModel::IMedia>& media,
                           PI_LoadImageCompletion completion);

// The photo library's image data for a local identifier (an empty image when it has none),
// fetched synchronously. Registered by the photo library; without one no photo is found.
using PI_PhotoLibraryImageSource = std::function<Graphics::Image(const std::string& localIdentifier)>;
void PI_Media_SetPhotoLibraryImageSource(PI_PhotoLibraryImageSource source);

// The file of a photo-library item for a local identifier ("" when it has none), registered by
// the photo library beside its pictures.
using PI_PhotoLibraryFileSource = std::function<std::string(const std::string& localIdentifier)>;
void PI_Media_SetPhotoLibraryFileSource(PI_PhotoLibraryFileSource source);

// A photo whose file is there but whose picture cannot be decoded (cut short or damaged): the
// file and the decoder's reason.
struct PI_DamagedPhoto {
  std::string path;
  std::string reason;
};
// Reads and decodes the photo's file, on the caller's thread. Nothing for a photo that decodes,
// whose file is gone (it is missing, not damaged) or that is no photo of a file.
std::optional<PI_DamagedPhoto> PI_Media_FindDamagedPhoto(const std::shared_ptr<TimelineModel::IMedia>& media);
