// Names of the media error kinds.
#include "Host/AV/Error.h"

namespace AV {

// Turns an error kind into its enumerator's spelling, which the stream operator prints before the
// description.
const char* ErrorCodeName(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "None";
    case ErrorCode::InvalidArgument: return "InvalidArgument";
    case ErrorCode::NotLocalFile: return "NotLocalFile";
    case ErrorCode::FileNotFound: return "FileNotFound";
    case ErrorCode::NotReadable: return "NotReadable";
    case ErrorCode::NoSuchTrack: return "NoSuchTrack";
    case ErrorCode::DecodeFailed: return "DecodeFailed";
    case ErrorCode::Damaged: return "Damaged";
    case ErrorCode::EncodeFailed: return "EncodeFailed";
    case ErrorCode::WriteFailed: return "WriteFailed";
    case ErrorCode::Cancelled: return "Cancelled";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "Unknown";
}

std::ostream& operator<<(std::ostream& os, const Error& error) {
  // The system error number and the path are not printed; callers needing them must read the
  // fields.
  return os << ErrorCodeName(error.code) << ": " << error.description;
}

}  // namespace AV
