// Why a write into a folder cannot happen, in the words the user is told.
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Host/Foundation/Format.h"
#include "Host/Foundation/Localization.h"
#include "Platform/Paths/PI_Paths.h"

// Quota and file-size limits count as a full disk. Zero falls under Other as well, so callers must
// rule out success first.
PI_WriteCause PI_Paths_WriteCauseOf(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return PI_WriteCause::Full;
    case EACCES:
    case EPERM:
    case EROFS:
      return PI_WriteCause::ReadOnly;
    default:
      return PI_WriteCause::Other;
  }
}

// Full and ReadOnly return inside the switch; Other leaves it, because the raw error is still
// needed to tell a name that is too long from the rest.
std::string PI_Paths_WriteFailureCause(int error, const std::string& folder) {
  switch (PI_Paths_WriteCauseOf(error)) {
    case PI_WriteCause::Full:
      return Foundation::FormatLocalised(Foundation::LocalizedString("WRITE_CAUSE_FULL"), folder);
    case PI_WriteCause::ReadOnly:
      return Foundation::FormatLocalised(Foundation::LocalizedString("WRITE_CAUSE_READ_ONLY"), folder);
    case PI_WriteCause::Other:
      break;
  }
  // A name longer than the folder takes is told with the longest it takes.
  if (error == ENAMETOOLONG)
    return Foundation::FormatLocalised(Foundation::LocalizedString("WRITE_CAUSE_NAME_TOO_LONG"), folder,
                                       PI_Paths_LongestFileName(folder));
  return Foundation::FormatLocalised(Foundation::LocalizedString("WRITE_CAUSE_OTHER"), folder, std::strerror(error));
}

// The result is an errno value that PI_Paths_WriteFailureCause can word, or 0 when no obstacle is
// found. Creating an entry in a folder takes search permission as well as write permission, hence
// X_OK.
int PI_Paths_FolderWriteError(const std::string& folder) {
  if (access(folder.c_str(), W_OK | X_OK) != 0) return errno;
  struct statvfs disk {};
  if (statvfs(folder.c_str(), &disk) != 0) return errno;
  if (disk.f_flag & ST_RDONLY) return EROFS;
  // f_bavail leaves out blocks reserved for privileged processes. Only zero counts as full, so a
  // large write can still fail later.
  return disk.f_bavail == 0 ? ENOSPC : 0;
}
