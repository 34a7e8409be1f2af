// The tile that stands for one clip wherever the story area shows clips: a storyboard tile, a
// timeline tile, the floating view of a drag. It holds its clip, works out its look (selection,
// colour set, missing media, labels and icons), asks the thumbnail and waveform service for its
// picture and waveform, lays out its thumbnail and draws itself in strips: 400 points wide in the
// timeline look (tiles there can be thousands of points wide), one strip for the whole view
// otherwise. Everything runs on the main thread, drawing included, so drawing never sees a
// half-done layout or update.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "App/Shell/DragTile.h"
#include "App/Shell/IPiconWaveformManager.h"
#include "Components/ObjectModels/TimelineModel/IClip.h"
#include "Components/ObjectModels/TimelineModel/Time.h"
#include "Host/Graphics/Font.h"
#include "Host/UI/UIImageView.h"
#include "Host/UI/UITiledView.h"

namespace UI {
class UIGestureRecognizer;
}

namespace Story {

enum ClipRepresentation : int32_t {
  ClipRepresentationDragView = 0,    // the floating view of a drag
  ClipRepresentationStoryboard = 1,  // a storyboard tile; the transition that travels with a drag
  ClipRepresentationTimeline = 2,    // a timeline tile
  ClipRepresentationDragGhost = 3,   // a storyboard or timeline clip dragged out of the story views
};

class ClipView : public UI::UITiledView, public Shell::DragTile {
  struct Passkey {};

 public:
  using ClipPtr = std::shared_ptr<TimelineModel::IClip>;

  static constexpr double kTimelineStripWidth = 400;

  // Index -1: the tile finds the clip's index on its track (it stays -1 without a track).
  static std::shared_ptr<ClipView> initWithClip(const ClipPtr& clip, int32_t representation, int32_t dragSource,
                                                int32_t index, const UI::Rect& frame);
  ClipView(Passkey, const UI::Rect& frame);
  ~ClipView() override;

  // --- Refreshing.
  // The clip changed in the model: its thumbnail is asked for again.
  void updateClip();
  // Shows another clip in this tile.
  void changeClip(const ClipPtr& clip);
  // Selection, look, missing state, colour set and labels.
  void updateClipInfo();
  void requestPicon();
  void requestWaveform();
  // The waveform and volume envelope's drawing parameters, from the bounds and the clip.
  void calcWaveform();
  // The fonts and pictures every tile shares, made with the first tile.
  static void initGlobals();

  // --- Gestures. The host owns the recognisers and calls these for the tile under the touch.
  void handleSingleTap(UI::UIGestureRecognizer& gesture);
  void handleDoubleTap(UI::UIGestureRecognizer& gesture);
  void handleLongPress(UI::UIGestureRecognizer& gesture);
  void handleTripleTap(UI::UIGestureRecognizer& gesture);
  // The frame a storyboard tap lands the playhead on for a scene clip.
  TimelineModel::Time iconFrameTime() const;
  bool showsIconFrame() const;

  // --- Fields.
  ClipPtr clip() const { return clip_; }
  int32_t index() const { return index_; }
  void setIndex(int32_t index) { index_ = index; }
  bool shifted() const { return shifted_; }
  void setShifted(bool shifted) { shifted_ = shifted; }
  bool shiftRight() const { return shiftRight_; }
  void setShiftRight(bool shiftRight) { shiftRight_ = shiftRight; }
  int32_t representation() const { return representation_; }
  void setRepresentation(int32_t representation);
  int32_t dragSource() const { return dragSource_; }
  void setDragSource(int32_t dragSource) { dragSource_ = dragSource; }
  bool isVideoOnAudioTrack() const override { return isVideoOnAudioTrack_; }
  void setIsVideoOnAudioTrack(bool onAudioTrack);
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected) { isSelected_ = selected; }
  // A long-press drag of this tile is running (the tile's gestures set it).
  bool isDragging() const { return isDragging_; }
  void setIsDragging(bool dragging) { isDragging_ = dragging; }
  bool isTimeline() const { return isTimeline_; }
  bool isMissing() const { return isMissing_; }
  bool needsIcon() const { return needsIcon_; }
  int32_t piconRequestID() const { return piconRequestID_; }
  TimelineModel::Time lastRequestTime() const { return lastRequestTime_; }
  int32_t colorSet() const { return colorSet_; }

  // --- Layout, as of the last layout or update.
  const std::shared_ptr<UI::UIView>& piconBackgroundView() const { return piconBackgroundView_; }
  const std::shared_ptr<UI::UIImageView>& piconImageView() const { return piconImageView_; }
  UI::Rect backgroundRect() const { return backgroundRect_; }
  double cornerRadius() const { return cornerRadius_; }
  UI::Rect piconBackgroundRect() const { return piconBackgroundRect_; }
  UI::Rect piconRect() const { return piconRect_; }
  UI::Rect timecodeRect() const { return timecodeRect_; }
  const std::string& timecodeText() const { return timecodeText_; }
  UI::Rect renderIconRect() const { return renderIconRect_; }
  UI::Rect titleIconRect() const { return titleIconRect_; }
  UI::Rect speedIconRect() const { return speedIconRect_; }
  UI::Rect speedLabelRect() const { return speedLabelRect_; }
  const std::string& speedText() const { return speedText_; }
  UI::Rect songLabelRect() const { return songLabelRect_; }
  const std::string& songText() const { return songText_; }

  // --- Waveform and volume envelope.
  bool hasWaveform() const { return hasWaveform_; }
  int32_t lastWaveformID() const { return lastWaveformID_; }
  const Shell::WaveformBytes& waveformData() const { return waveformData_; }
  double sampleRate() const { return sampleRate_; }
  uint32_t waveformSampleCount() const { return waveformSampleCount_; }
  uint32_t sampleStartOffset() const { return sampleStartOffset_; }
  uint32_t sampleIncrement() const { return sampleIncrement_; }
  double pixelIncrement() const { return pixelIncrement_; }
  double waveformHeight() const { return waveformHeight_; }
  double waveformCenter() const { return waveformCenter_; }
  double volumeHeight() const { return volumeHeight_; }
  double volumeFadeUpX() const { return volumeFadeUpX_; }
  double volumeFadeDownX() const { return volumeFadeDownX_; }

  // --- As the globals object's floating tile.
  std::shared_ptr<UI::UIView> tileView() override { return sharedView(); }
  // The floating tile of the drag in progress, when the globals object holds one of these.
  static std::shared_ptr<ClipView> dragView();
  // The globals object's maker of floating tiles (registered at start).
  static std::shared_ptr<Shell::DragTile> makeDragTile(const ClipPtr& clip, int representation, int dragSource,
                                                       int index, const UI::Rect& frame);

  // --- Drawing: one strip `rect` (in the tile's coordinates) of the tile.
  void layoutSubviews() override;
  void drawTile(Graphics::Context& context, const UI::Rect& rect) override;
  // The outline of one strip: a rounded rectangle for the whole tile, an open end otherwise.
  void createPathWithRect(const UI::Rect& rect, double inset, Graphics::Context& context) const;
  void drawWaveformInRect(const UI::Rect& rect, Graphics::Context& context) const;
  void drawVolumeInRect(const UI::Rect& rect, Graphics::Context& context) const;

 private:
  // The fonts and pictures every tile shares.
  struct SharedResources {
    bool smallScreen = false;
    double scale = 0;  // of the screen the pictures were drawn for
    Graphics::Font timecodeFont{"HelveticaNeue", 10};
    Graphics::Font songFont{"HelveticaNeue", 10};
    Graphics::Font speedFont{"HelveticaNeue", 10};
    UI::UIImage renderIcon, titleIcon, speedIcon, missingMedia;
  };
  static const SharedResources& sharedResources();

  int32_t clipID() const;
  // The clip's stored icon, shown while its thumbnail comes.
  void showStoredIcon();
  void layoutThumbnail(double w, double h);
  std::shared_ptr<TimelineModel::IMedia> waveformMedia() const;

  ClipPtr clip_;
  int32_t representation_ = ClipRepresentationStoryboard;
  int32_t dragSource_ = 0;
  int32_t index_ = -1;
  bool shifted_ = false;
  bool shiftRight_ = false;
  bool isSelected_ = false;
  bool isVideoOnAudioTrack_ = false;
  bool isTimeline_ = false;
  bool isMissing_ = false;
  bool isDragging_ = false;
  bool needsIcon_ = true;
  int32_t piconRequestID_ = 0;
  int32_t pictureGeneration_ = 0;  // one more at each change of the clip the tile shows
  TimelineModel::Time lastRequestTime_{-1, 600};
  std::shared_ptr<UI::UIView> piconBackgroundView_;
  std::shared_ptr<UI::UIImageView> piconImageView_;
  int32_t colorSet_ = 0;
  UI::Rect backgroundRect_;
  double cornerRadius_ = 0;
  UI::Rect piconBackgroundRect_, piconRect_;
  UI::Rect timecodeRect_;
  std::string timecodeText_;
  UI::Rect renderIconRect_, titleIconRect_, speedIconRect_;
  UI::Rect speedLabelRect_;
  std::string speedText_;
  UI::Rect songLabelRect_;
  std::string songText_;

  bool hasWaveform_ = false;
  int32_t lastWaveformID_ = -1;
  Shell::WaveformBytes waveformData_;
  double sampleRate_ = 0;
  uint32_t waveformSampleCount_ = 0;
  uint32_t sampleStartOffset_ = 0;
  uint32_t sampleIncrement_ = 0;
  double waveformHeight_ = 0;
  double waveformCenter_ = 0;
  double pixelIncrement_ = 0;
  double volumeHeight_ = 0;
  double volumeFadeUpX_ = 0;
  double volumeFadeDownX_ = 0;
};

}  // namespace Story
