// The state of a reader or writer, as callers poll it.
#pragma once

namespace AV {

enum class ReaderStatus { Unknown = 0, Reading = 1, Completed = 2, Failed = 3, Cancelled = 4 };
enum class WriterStatus { Unknown = 0, Writing = 1, Completed = 2, Failed = 3, Cancelled = 4 };

}  // namespace AV
