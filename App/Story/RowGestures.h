// The taps and long press of a row of clip tiles (the storyboard and the timeline): a triple
// tap, a double tap that waits for it to fail, a single tap that waits for the double, and a
// long press of 0.22 s, each sent to the row's handler of the same name.
#pragma once

#include <memory>

#include "Host/UI/UILongPressGestureRecognizer.h"
#include "Host/UI/UITapGestureRecognizer.h"
#include "Host/UI/UIView.h"

namespace Story {

template <class Row>
void AddRowGestures(UI::UIView& view, const std::shared_ptr<Row>& row) {
  auto triple = std::make_shared<UI::UITapGestureRecognizer>();
  triple->setNumberOfTapsRequired(3);
  triple->addTarget(row, &Row::handleTripleTap);
  auto twice = std::make_shared<UI::UITapGestureRecognizer>();
  twice->setNumberOfTapsRequired(2);
  twice->requireGestureRecognizerToFail(triple);
  twice->addTarget(row, &Row::handleDoubleTap);
  auto once = std::make_shared<UI::UITapGestureRecognizer>();
  once->requireGestureRecognizerToFail(twice);
  once->addTarget(row, &Row::handleSingleTap);
  auto press = std::make_shared<UI::UILongPressGestureRecognizer>();
  press->setMinimumPressDuration(0.22);
  press->addTarget(row, &Row::handleLongPress);
  view.addGestureRecognizer(triple);
  view.addGestureRecognizer(twice);
  view.addGestureRecognizer(once);
  view.addGestureRecognizer(press);
}

}  // namespace Story
