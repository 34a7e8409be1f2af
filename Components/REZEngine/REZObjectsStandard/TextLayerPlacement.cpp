// Where a text layer's segments go each frame: worked out from the layout, the anchor and the
// looks' details once, then rewritten only where a detail's values, a font's size or a segment
// changed since the frame before.
#include <vector>

#include "Components/REZEngine/REZEngine/GraphFactory.h"
#include "Components/REZEngine/REZEngine/TextLayerImpl2/TextLayerImpl2.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayer.h"
#include "Components/REZEngine/REZObjectsStandard/TextLayerParts.h"

namespace REZObjectsStandard {

using namespace REZEngine;
using namespace TextLayerParts;

namespace {

// Here x and y are the block's centre, not a corner: callers have already added half the width and
// height.
void WriteBlock(Segment& segment, double x, double y, double width, double height) {
  SetSegmentValue(segment, Segment::indexSegmentX, x);
  SetSegmentValue(segment, Segment::indexSegmentY, y);
  SetSegmentValue(segment, Segment::indexSegmentWidth, width);
  SetSegmentValue(segment, Segment::indexSegmentHeight, height);
}

// Values that differ, NaN included, count as changed.
bool Same(double a, double b) { return a == b; }

// The parameters the placement writes: a segment none of which changed still holds what was
// written to it.
uint64_t BlockBits() {
  return Segment::ChangeBit(Segment::indexSegmentX) | Segment::ChangeBit(Segment::indexSegmentY) |
         Segment::ChangeBit(Segment::indexSegmentWidth) | Segment::ChangeBit(Segment::indexSegmentHeight);
}
// A pass also receives four colours, so a change to one of them on the segment must bring on a
// rewrite too.
uint64_t PassBits() {
  return BlockBits() | Segment::ChangeBit(Segment::indexObjectColorRed) |
         Segment::ChangeBit(Segment::indexObjectColorGreen) | Segment::ChangeBit(Segment::indexObjectColorBlue) |
         Segment::ChangeBit(Segment::indexObjectColorAlpha);
}

}  // namespace

// The detail must not be null. Visible is folded into alpha: a hidden detail reads as 0 whatever
// its Opacity, so showing or hiding it is noticed by the same comparison as a change of opacity.
TextLayer::PlacedDetailValues TextLayer::ReadDetailValues(const std::shared_ptr<Object>& detail) {
  PlacedDetailValues values;
  values.detail = detail;
  values.offsetX = Calc(*detail, "OffsetX").AsDouble();
  values.offsetY = Calc(*detail, "OffsetY").AsDouble();
  values.red = Calc(*detail, "FillColorRed").AsDouble();
  values.green = Calc(*detail, "FillColorGreen").AsDouble();
  values.blue = Calc(*detail, "FillColorBlue").AsDouble();
  values.alpha = Calc(*detail, "Visible").AsBool() ? Calc(*detail, "Opacity").AsDouble() : 0.0;
  return values;
}

// Turns a font's PointsHeight into the factor for detail offsets: 72 gives 1.0, 36 gives 0.5. An
// ID of -1, a missing graph, or an ID that finds nothing or an object that is no font gives 1.0,
// which leaves the offsets unscaled.
double TextLayer::FontScale(int32_t fontID) const {
  const std::shared_ptr<GraphFactory>& factory = GetGraphFactory();
  if (fontID == -1 || !factory) return 1.0;
  std::shared_ptr<Object> font = factory->GetObjectByID(fontID);
  return font && font->GetType()->IsKindOf("Font") ? Calc(*font, "PointsHeight").AsDouble() / 72 : 1.0;
}

// Needs tsLayer_ to be set. Detail values and font sizes are not compared here, because
// RefreshPlacedValues can follow those without a rebuild. A text width or height of NaN never
// equals itself, so it forces a rebuild on every call.
bool TextLayer::PlacementHolds() {
  const Placement& p = placement_;
  if (!p.valid || p.layout != tsLayer_.get() || p.treeRevision != GetTreeRevision() ||
      p.layoutRevision != tsLayer_->GetPlacementRevision() || !Same(p.textWidth, tsLayer_->GetTextWidth()) ||
      !Same(p.textHeight, tsLayer_->GetTextHeight()) || p.horizontal != Calc(*this, "JustifyHorizontal").AsString() ||
      p.vertical != Calc(*this, "JustifyVertical").AsString()) {
    return false;
  }
  // The lists are compared element by element, so a detail added, removed, replaced or moved ends
  // the placement: pass number i of a letter is tied to detail number i.
  for (const PlacedLook& look : p.looks) {
    if (DetailPasses(look.lookID) != look.details) return false;
  }
  return true;
}

// Gathers everything in a local and stores it only at the end, so an exception part way leaves the
// earlier placement whole. No segment is written here; ApplyPlacement(true) has to follow.
void TextLayer::MakePlacement() {
  Placement p;
  p.valid = true;
  p.layout = tsLayer_.get();
  p.treeRevision = GetTreeRevision();
  p.layoutRevision = tsLayer_->GetPlacementRevision();
  p.textWidth = tsLayer_->GetTextWidth();
  p.textHeight = tsLayer_->GetTextHeight();
  p.horizontal = Calc(*this, "JustifyHorizontal").AsString();
  p.vertical = Calc(*this, "JustifyVertical").AsString();
  const double w = p.textWidth, h = p.textHeight;
  // The anchors shift the whole text about the layer's origin. With a width of 200 and tjhCenter,
  // anchorX is -100, so a line at x 0 that is 200 wide gets its centre at -100 + 0 + 100 = 0.
  const double anchorX = p.horizontal == "tjhCenter" ? -w / 2 : p.horizontal == "tjhRight" ? -w : 0.0;
  const double anchorY = p.vertical == "tjvCenter" ? h / 2 : p.vertical == "tjvBottom" ? h : 0.0;
  // The layout's y grows downwards and the segment's upwards, hence the subtraction. With a height
  // of 100 and tjvCenter, anchorY is 50, and a line at y 0 that is 40 high is centred at 50 - 0 -
  // 20 = 30.
  const auto block = [&](const std::shared_ptr<Segment>& segment, double x, double y, double width, double height) {
    p.blocks.push_back(PlacedBlock{segment, anchorX + x + width / 2, anchorY - y - height / 2, width, height});
  };
  for (int32_t i = 0; i < tsLayer_->GetLineCount(); ++i) {
    const TextLineInfo2& line = tsLayer_->GetLineInfo(i);
    if (std::shared_ptr<Segment> segment = GetSegment(kLines, i)) block(segment, line.x, line.y, line.width, line.height);
  }
  for (int32_t j = 0; j < tsLayer_->GetWordCount(); ++j) {
    const TextWordInfo2& word = tsLayer_->GetWordInfo(j);
    if (std::shared_ptr<Segment> segment = GetSegment(kWords, j)) block(segment, word.x, word.y, word.width, word.height);
  }
  // Gives each font ID one slot, so its size is read once per refresh however many letters use it.
  // Slots are indices because pointers into the vector would not survive its growth.
  const auto fontSlot = [&](int32_t fontID) {
    for (size_t f = 0; f < p.fonts.size(); ++f) {
      if (p.fonts[f].fontID == fontID) return static_cast<int32_t>(f);
    }
    p.fonts.push_back(PlacedFont{fontID, FontScale(fontID), false});
    return static_cast<int32_t>(p.fonts.size() - 1);
  };
  // The reference returned is good only until the next new look is added. The list kept here is
  // also what PlacementHolds later compares against.
  const auto look = [&](int32_t lookID) -> const PlacedLook& {
    for (const PlacedLook& known : p.looks) {
      if (known.lookID == lookID) return known;
    }
    p.looks.push_back(PlacedLook{lookID, DetailPasses(lookID)});
    return p.looks.back();
  };
  // A null detail gets -1: its pass is still placed on the letter, but without an offset and
  // without any colour being written.
  const auto valuesSlot = [&](const std::shared_ptr<Object>& detail) {
    if (!detail) return -1;
    for (size_t d = 0; d < p.detailValues.size(); ++d) {
      if (p.detailValues[d].detail == detail) return static_cast<int32_t>(d);
    }
    p.detailValues.push_back(ReadDetailValues(detail));
    return static_cast<int32_t>(p.detailValues.size() - 1);
  };
  for (int32_t k = 0; k < tsLayer_->GetLetterInfoCount(); ++k) {
    std::shared_ptr<Segment> segment = GetSegment(kLetters, k);
    if (!segment) continue;
    const TextLetterInfo2 letter = tsLayer_->GetLetterInfo(k);
    const double cx = anchorX + letter.x + letter.width / 2;
    const double cy = anchorY - letter.y - letter.height / 2;
    PlacedLetter placed;
    placed.block = PlacedBlock{segment, cx, -cy, letter.width, letter.height};
    placed.centreY = cy;
    placed.boxWidth = letter.boxWidth;
    placed.boxHeight = letter.boxHeight;
    // The passes of all letters lie in one vector, and each letter keeps its start and count. If
    // the first letter has 2 passes and the second 3, they hold 0 and 2, then 2 and 3. A letter
    // without details keeps a count of 0.
    placed.firstPass = p.passes.size();
    if (HasDetails(letter)) {
      placed.font = fontSlot(letter.letter.fontID);
      // A copy: the looks' list may grow while the passes are taken.
      const std::vector<std::shared_ptr<Object>> details = look(letter.letter.lookID).details;
      for (size_t pass = 0; pass < details.size(); ++pass) {
        std::shared_ptr<Segment> child = segment->GetChild(static_cast<int32_t>(pass));
        if (child) p.passes.push_back(PlacedPass{child, valuesSlot(details[pass])});
      }
    }
    placed.passCount = p.passes.size() - placed.firstPass;
    p.letters.push_back(placed);
  }
  placement_ = std::move(p);
}

// Run this before ApplyPlacement(false), which relies on the flags set here. Each flag is assigned
// afresh, so a change seen in one frame does not linger into the next.
void TextLayer::RefreshPlacedValues() {
  for (PlacedFont& font : placement_.fonts) {
    const double scale = FontScale(font.fontID);
    font.changed = !Same(scale, font.scale);
    font.scale = scale;
  }
  for (PlacedDetailValues& values : placement_.detailValues) {
    const PlacedDetailValues now = ReadDetailValues(values.detail);
    // The comparison must come before the old values are overwritten below. A NaN among them
    // counts as changed each time.
    values.changed = !Same(now.offsetX, values.offsetX) || !Same(now.offsetY, values.offsetY) ||
                     !Same(now.red, values.red) || !Same(now.green, values.green) || !Same(now.blue, values.blue) ||
                     !Same(now.alpha, values.alpha);
    values.offsetX = now.offsetX;
    values.offsetY = now.offsetY;
    values.red = now.red;
    values.green = now.green;
    values.blue = now.blue;
    values.alpha = now.alpha;
  }
}

// With all set, every block and pass is written and the changed flags do not matter, as a fresh
// placement needs. Otherwise a block is rewritten only if its own segment reports a change to a
// parameter written here.
void TextLayer::ApplyPlacement(bool all) {
  const uint64_t blockBits = BlockBits(), passBits = PassBits();
  const auto write = [all, blockBits](const PlacedBlock& block) {
    if (all || (block.segment->GetChanges() & blockBits) != 0) {
      WriteBlock(*block.segment, block.x, block.y, block.width, block.height);
    }
  };
  for (const PlacedBlock& block : placement_.blocks) write(block);
  for (const PlacedLetter& letter : placement_.letters) {
    write(letter.block);
    // A new font size moves passes even when their details stayed the same, since it scales the
    // offsets.
    const bool fontChanged = letter.font >= 0 && placement_.fonts[static_cast<size_t>(letter.font)].changed;
    const double scale = letter.font >= 0 ? placement_.fonts[static_cast<size_t>(letter.font)].scale : 1.0;
    for (size_t i = letter.firstPass; i < letter.firstPass + letter.passCount; ++i) {
      const PlacedPass& pass = placement_.passes[i];
      const PlacedDetailValues* values =
          pass.values >= 0 ? &placement_.detailValues[static_cast<size_t>(pass.values)] : nullptr;
      if (!all && !fontChanged && !(values && values->changed) && (pass.segment->GetChanges() & passBits) == 0) {
        continue;
      }
      Segment& segment = *pass.segment;
      // Offsets grow with the font: an OffsetX of 10 at a PointsHeight of 36 moves the pass by 5.
      const double dx = values ? scale * values->offsetX : 0.0;
      const double dy = values ? scale * values->offsetY : 0.0;
      WriteBlock(segment, letter.block.x + dx, letter.centreY + dy, letter.boxWidth, letter.boxHeight);
      if (values) {
        SetSegmentCalc(segment, Segment::indexObjectColorRed, Value(values->red));
        SetSegmentCalc(segment, Segment::indexObjectColorGreen, Value(values->green));
        SetSegmentCalc(segment, Segment::indexObjectColorBlue, Value(values->blue));
        SetSegmentCalc(segment, Segment::indexObjectColorAlpha, Value(values->alpha));
      }
    }
  }
}

// Does nothing until there is a layout. The lock is taken before tsLayer_ is looked at and is held
// until the segments are written. After a rebuild no refresh is needed, because MakePlacement has
// just read the current values.
void TextLayer::PositionSegments() {
  TextLayerLock::Scoped lock;
  if (!tsLayer_) return;
  if (!PlacementHolds()) {
    MakePlacement();
    ApplyPlacement(true);
    return;
  }
  RefreshPlacedValues();
  ApplyPlacement(false);
}

}  // namespace REZObjectsStandard
