// The drag bracket in use and its stand-in.
#include "App/Story/DragBracket.h"

#include "App/Editor/IEditorController.h"
#include "App/Shell/KivGlobals.h"

namespace Story {
namespace {

std::shared_ptr<DragBracket>& slot() {
  static std::shared_ptr<DragBracket> bracket;
  return bracket;
}

}  // namespace

void DragBracketStandIn::prepareToDrag() {
  auto editor = Editor::CurrentEditor();
  if (!editor) return;
  editor->dismissTextEditing(true);
  if (Shell::KivGlobals::sharedGlobals().isPrecisionEditor) editor->hidePrecisionTrimmer();
}

std::shared_ptr<TimelineModel::IClip> DragBracketStandIn::getDragTransition() const {
  return Shell::KivGlobals::sharedGlobals().dragTransition;
}

DragBracket& CurrentDragBracket() {
  static DragBracketStandIn standIn;
  if (auto& set = slot()) return *set;
  return standIn;
}

// Replacing the bracket drops the slot's share of the previous one.
void SetDragBracket(std::shared_ptr<DragBracket> bracket) { slot() = std::move(bracket); }

}  // namespace Story
