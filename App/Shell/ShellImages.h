// The app's own small pictures, drawn in code: "picker-arrow" (a button background with a
// down-pointing arrow at its right end, stretched between its caps), "back-arrow" (a chevron
// pointing left), "sliderThumb" (a round thumb), "background-text" (a text field's rounded
// frame), "video-play" (a play triangle in a ring), "audioicon" (audio clips and assets),
// "missingMedia" (a pattern drawn tiled where a media file is missing), and the clip tile's
// "editorStoryboardRenderIcon", "editorStoryboardTitleIcon" and "speedClipIcon", the timeline's
// trim grips ("editorTrimHandle", "editorTrimHandleLeftMeat", "editorTrimHandleRightMeat",
// "precisionTrimmerTrimHandle"), the storyboard's "editorDropHere", the story area's
// "editorPlayhead" and "editorStoryboardPlaybackHighlight", the "tab-video" and "tab-music"
// icons, and the pictures of assets without an icon of their own that the album and the
// drop-zone chooser show ("videoicon", "photoicon", "libraryDefaultAudioIcon", 64 x 64 points
// on a dark ground). The tinted ones are drawn in white for use as templates.
#pragma once

#include <functional>
#include <string>

#include "Host/UI/UIImageView.h"

namespace Shell {

// The picture of that name at `scale` pixels a point; empty for a name not drawn here.
UI::UIImage DrawShellImage(const std::string& name, double scale);

// The screens' own drawn pictures, asked in the order added when the shell draws no picture of
// that name (registered at start).
using ImageDrawer = std::function<UI::UIImage(const std::string& name, double scale)>;
void AddImageDrawer(ImageDrawer drawer);

}  // namespace Shell
