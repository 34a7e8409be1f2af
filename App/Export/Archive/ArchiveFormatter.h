// What each archive format's formatter offers the engine.
#pragma once

namespace Archive {

class ArchiveEngine;

class ArchiveFormatterProtocol {
 public:
  virtual ~ArchiveFormatterProtocol() = default;
  virtual bool doesFormatRequireRenderedREZ() const = 0;
  // Each runs on the archive queue and ends the run with exactly one completeArchiveProcess.
  virtual void writeArchive() = 0;
  virtual void readArchive() = 0;
};

}  // namespace Archive
