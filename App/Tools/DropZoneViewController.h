// The montage drop-zone chooser: a titled row of buttons, one per drop zone, each showing what
// the zone holds. Touching one copies the dropped clip's first media into that zone in one undo
// unit and closes the popover; the storyboard reads `dropzoneFilled` when it has closed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "App/Editor/EditorOverlays.h"
#include "App/Shell/StyledWidgets.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Host/UI/UIButton.h"

namespace Tools {

class DropZoneViewController : public Editor::IDropZoneViewController {
 public:
  // The default drop-zone pictures and their buttons lie in this folder of the content.
  static constexpr const char* kDropZoneFolder = "REZ-Templates/-Assets";

  DropZoneViewController();
  ~DropZoneViewController() override;

  void setClipAndMontageClip(const std::shared_ptr<TimelineModel::IClip>& clip,
                             const std::shared_ptr<TimelineModel::IClip>& montageClip) override;
  bool dropzoneFilled() const override { return dropzoneFilled_; }
  void loadView() override;
  void viewWillLayoutSubviews() override;
  // The zone button's action, on touch-down.
  void fillDropZone(UI::UIControl& button);

  // The picture of a zone's default picture at that URL: its button picture of the same name
  // in the content's drop-zone folder; empty for any other place, which is not read.
  static UI::UIImage buttonImageForDropZoneURL(const std::string& url);

  UI::Rect preferredRect() const { return preferredRect_; }
  const std::vector<std::shared_ptr<UI::UIButton>>& buttons() const { return buttons_; }
  double iconSize() const { return iconSize_; }

 private:
  UI::UIImage imageForZone(const TimelineModel::IMedia& zone) const;

  std::shared_ptr<TimelineModel::IClip> clip_;
  std::shared_ptr<TimelineModel::IClip> montageClip_;
  UI::Rect preferredRect_;
  std::weak_ptr<Shell::UIKivPopBackground> background_;
  std::weak_ptr<Shell::UIKivPopHeader> header_;
  std::weak_ptr<Shell::UIKivPopTitle> titleLabel_;
  std::vector<std::shared_ptr<UI::UIButton>> buttons_;
  double headerHeight_ = 40;
  double borderHeight_ = 10;
  double borderWidth_ = 10;
  double spacing_ = 10;
  double iconSize_ = 80;
  bool dropzoneFilled_ = false;
};

}  // namespace Tools
