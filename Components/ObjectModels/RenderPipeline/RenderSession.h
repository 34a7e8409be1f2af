// The render session: the one movie writer of the offline renderer, opened for the frames of one
// clip, fed a frame at a time and closed, the finished movie becoming the clip's rendered movie.
#pragma once

#include <cstdint>
#include <string>

namespace TimelineModel {
class IClip;
}

namespace RenderModel {

using RenderSessionCompletion = void (*)(void* context);

// Opens an MPEG-4 movie at the path for frames of width x height (H.264 High, automatic level,
// width x height x 10 bits per second, a key frame at least every 10 frames, no audio). False
// when a session is already open (that one is left alone) or the writer cannot be made or
// started; a session that failed to start is still ended with RenderSessionEnd. The track counts
// time in ticks of the timescale the frames will come with.
bool RenderSessionStart(const std::string& path, int32_t width, int32_t height, int32_t timescale = 600);

// One frame of width x height premultiplied BGRA pixels, rows width x 4 bytes apart, at the time
// (value, timescale); the first frame comes at value 0. False once anything failed, a lost frame
// included: the caller stops adding frames.
bool RenderSessionAddBuffer(const uint8_t* pixels, int64_t value, int32_t timeStep, int32_t timescale);

// Closes the movie. Kept and without failure, it becomes the rendered movie of the clip's media 0
// (filled from the file and saved); otherwise the file is removed. The completion, when given,
// runs at the end on the calling thread.
void RenderSessionEnd(TimelineModel::IClip* clip, bool keep, RenderSessionCompletion completion, void* context);

// True while a session is open (between a start that made a writer and its end).
bool RenderSessionIsOpen();
// True when the last session failed, its end included (the movie could not be finished); the
// completion of RenderSessionEnd reads it to tell a kept movie from a lost one.
bool RenderSessionHasFailed();

}  // namespace RenderModel
