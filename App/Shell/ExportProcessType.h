// What one run of the export process page does. The page, the metadata form and its openers (the
// editor, the media album, the project browser) tell the runs apart by it, so it lives with the
// shell beside the delegate through which a run ends.
#pragma once

namespace Shell {

enum ExportProcessType : int {
  ExportProcessRender = 1,         // render the project's title, montage and preset clips, nothing else
  ExportProcessShareMovie = 2,     // write the project as a movie and hand it to the provider
  ExportProcessShareProject = 3,   // write the project as an archive and hand it to the provider
  ExportProcessImportProject = 4,  // download a project archive (or take a received one) and import it
  ExportProcessImportMedia = 5,    // download media files and add them to the media library
  ExportProcessLogin = 6,          // sign in to a provider and end
};

}  // namespace Shell
