// What the process page hears from the metadata form, always after the form has gone.
#pragma once

namespace Export {

class ExportMetadataViewController;

class ExportMetadataProtocol {
 public:
  virtual ~ExportMetadataProtocol() = default;
  // Done: the page copies the form's dictionary and output settings now.
  virtual void metaPressedDone(ExportMetadataViewController& form) = 0;
  virtual void metaPressedCancel() = 0;
  // The provider has been signed out.
  virtual void metaPressedSignOut() = 0;
};

}  // namespace Export
