// The local file provider.
#include "Components/WebEngine/WebEngine/WEProviderFile.h"

#include <filesystem>
#include <system_error>

#include "Components/WebEngine/WebEngine/WEProvider.h"
#include "Components/WebEngine/WebEngine/WEUpload.h"
#include "Host/Dispatch/RunLoop.h"
#include "Host/Foundation/Locale.h"
#include "Host/Photos/PhotoLibrary.h"
#include "Platform/Paths/PI_Paths.h"

namespace fs = std::filesystem;

namespace WebEngine {
namespace {

std::function<std::string()>& RootResolver() {
  static std::function<std::string()> resolver;
  return resolver;
}

WEErrorRef FileError(const std::error_code& code, const std::string& path) {
  auto error = std::make_shared<Net::Error>();
  error->domain = "NSPOSIXErrorDomain";
  error->code = code.value();
  error->userInfo[Net::kLocalizedDescriptionKey] = code.message();
  error->userInfo["NSFilePath"] = path;
  return error;
}

// The movie's type as its content type tells it: the file may still be under its partial name.
std::string MovieExtension(const WEUpload& upload) {
  const std::string type = WEMetadataString(upload.metaData, WEMetadataContentType);
  if (type == "video/mp4") return ".mp4";
  if (type == "video/quicktime") return ".mov";
  return fs::path(upload.fileName).extension().string();
}

void FillFromAttributes(WEFileObject& object, const fs::path& path) {
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  bool directory = !error && fs::is_directory(status);
  uint64_t size = 0;
  if (!error && fs::is_regular_file(status)) {
    auto length = fs::file_size(path, error);
    if (!error) size = length;
  }
  object.size = size;
  object.sizeString = Foundation::ByteCountString(static_cast<int64_t>(size));
  object.type = directory ? WEFileObjectTypeFolder : WEFileObjectTypeFile;
}

}  // namespace

WEProviderFile::WEProviderFile(const std::shared_ptr<WEProvider>& parent) : parentProvider_(parent) {}

void WEProviderFile::SetRootFolderForTesting(std::function<std::string()> root) { RootResolver() = std::move(root); }

std::string WEProviderFile::rootFolder() { return RootResolver() ? RootResolver()() : PI_Paths_GetDocumentsPath(); }

std::optional<std::string> WEProviderFile::insideRoot(const std::string& id) {
  std::error_code error;
  fs::path root = fs::weakly_canonical(rootFolder(), error);
  if (error) return std::nullopt;
  fs::path path = fs::weakly_canonical(id, error);
  if (error) return std::nullopt;
  auto [rootEnd, pathAt] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  if (rootEnd != root.end()) return std::nullopt;
  return path.string();
}

void WEProviderFile::fillUser(const std::shared_ptr<WEUser>& user, Completion completion) {
  user->userLogin.clear();
  user->userName.clear();
  user->maxUploadSize = user->spaceAllowed = user->spaceUsed = 0;
  completion(nullptr);
}

void WEProviderFile::queueUpload(const std::shared_ptr<WEUpload>& upload) {
  std::weak_ptr<WEUpload> weak = upload;
  // Held until the save ran, as the library's own request would be.
  Dispatch::RunLoop::Main().PerformAfterDelay(kSaveDelay, [upload] {
    std::optional<std::string> identifier =
        Photos::PhotoLibrary::Shared().SaveVideoFileOfType(upload->filePath, MovieExtension(*upload));
    upload->uploadUrl = kLatestAssetURL;
    WEErrorRef error;
    if (!identifier) error = WEError::errorWithCode(WEErrorGeneral, "The movie could not be saved to the photo library", upload->filePath);
    upload->complete(std::nullopt, error);
  });
}

void WEProviderFile::loadFileObject(const std::shared_ptr<WEFileObject>& object, Completion completion) {
  bool isRoot = object->objectId.empty();
  if (isRoot) {
    object->objectId = fs::path(rootFolder()).lexically_normal().string();
    while (object->objectId.size() > 1 && object->objectId.back() == '/') object->objectId.pop_back();
    object->parentId.clear();
  }
  std::optional<std::string> inside = insideRoot(object->objectId);
  if (!inside) {
    completion(WEError::errorWithCode(WEErrorInvalidParameter, "The item lies outside the Documents folder", object->objectId));
    return;
  }
  fs::path path(object->objectId);
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) {
    completion(FileError(error ? error : std::make_error_code(std::errc::no_such_file_or_directory), object->objectId));
    return;
  }
  object->name = path.filename().string();
  FillFromAttributes(*object, path);
  if (!isRoot) object->parentId = path.parent_path().string();
  object->isBasicInfoLoaded = true;
  object->desc.clear();
  object->subTitle.clear();
  fs::directory_iterator entries(path, error);
  if (error) {
    completion(FileError(error, object->objectId));
    return;
  }
  std::vector<std::shared_ptr<WEFileObject>> children;
  for (const auto& entry : entries) {
    auto child = std::make_shared<WEFileObject>();
    child->parentId = object->objectId;
    child->objectId = (path / entry.path().filename()).string();
    child->name = entry.path().filename().string();
    FillFromAttributes(*child, entry.path());
    child->isBasicInfoLoaded = true;
    children.push_back(std::move(child));
  }
  object->children = std::move(children);
  object->isFullInfoLoaded = true;
  completion(nullptr);
}

void WEProviderFile::createFolder(const std::shared_ptr<WEFileObject>& folder, Completion completion) {
  folder->objectId = (fs::path(folder->parentId) / folder->name).string();
  if (folder->name.empty() || folder->name.find('/') != std::string::npos || folder->name == "." || folder->name == ".." ||
      !insideRoot(folder->objectId)) {
    completion(WEError::errorWithCode(WEErrorInvalidParameter, "The folder lies outside the Documents folder", folder->objectId));
    return;
  }
  std::error_code error;
  fs::create_directories(folder->objectId, error);
  if (error) {
    completion(FileError(error, folder->objectId));
    return;
  }
  loadFileObject(folder, std::move(completion));
}

void WEProviderFile::queueDownload(const std::shared_ptr<WEDownload>& download) {
  const std::string& source = download->fileObject ? download->fileObject->objectId : std::string();
  std::optional<std::string> inside = insideRoot(source);
  if (!inside) {
    download->complete(WEError::errorWithCode(WEErrorInvalidParameter, "The item lies outside the Documents folder", source));
    return;
  }
  std::error_code error;
  fs::path target(download->localFilePath);
  if (fs::exists(target, error) && fs::equivalent(source, target, error)) {
    download->complete(nullptr);  // the file is already where it is wanted: nothing to copy
    return;
  }
  // Copied under a temporary name first, so a failed copy never costs the file already there.
  fs::path temporary = target;
  temporary += ".download-partial";
  fs::remove(temporary, error);
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, error);
  if (!error) fs::rename(temporary, target, error);
  if (error) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    download->complete(FileError(error, source));
    return;
  }
  download->complete(nullptr);
}

}  // namespace WebEngine
