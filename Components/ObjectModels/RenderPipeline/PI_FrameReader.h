// Fills one render-engine input buffer with the picture of a timeline media item at a time: a
// decoded video frame or a photo, placed with the media's placement transform.
#pragma once

#include <cstddef>
#include <memory>

#include "Components/ObjectModels/RenderPipeline/ProviderRequest.h"

// An open reader on one video from a start time on; ended by PI_EndReaderSession.
struct PI_ReaderSessionState;
using PI_ReaderSession = std::shared_ptr<PI_ReaderSessionState>;

// Frames come at the given size (the aspect is restored by the placement). Empty when the media
// has no readable video track.
PI_ReaderSession PI_OpenReaderSession(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Time start,
                                      TimelineModel::Time duration, int width, int height);
void PI_EndReaderSession(const PI_ReaderSession& session);

// Draws the first frame at or after the time (the last frame for a time at or past the end) and
// calls the callback once, on the calling thread. Without a session the frame comes from one of
// the decoders kept from earlier such reads when one stands at or shortly before the time, else
// from a new decoder, which is then kept.
// Only buffers with CPU memory are drawn into: a buffer that takes decoded frames as textures
// would need a GL call on the reading thread, and answers pjError.
void PI_RenderAndScaleMediaSampleToOrsaBuffer(const PI_ReaderSession& session,
                                              const std::shared_ptr<TimelineModel::IMedia>& media,
                                              TimelineModel::Time time, const std::shared_ptr<Orsa::IBuffer>& buffer,
                                              RenderModel::ProviderCallback callback, void* context,
                                              TimelineModel::Timecode timecode);

// How many decoders of single-frame reads stay open (4; 0 keeps none), and ending them all (after
// any read ahead in progress).
void PI_SetKeptDecoderLimit(size_t limit);
void PI_EndKeptDecoders();

// Reads the next frame ahead, decoded and converted, on every kept decoder whose last read was of
// the frame right after the one before, so that stepping or playing on finds it ready; on the
// calling thread, once the answers are out. A read of that video waits meanwhile.
void PI_ReadAheadKeptDecoders();

// Starts loading the photo and returns; the callback runs once where the image loader delivers
// (the media queue or the main queue): callers must never wait for it on the main thread.
void PI_RenderAndScalePhotoToOrsaBuffer(const std::shared_ptr<TimelineModel::IMedia>& media, TimelineModel::Time time,
                                        const std::shared_ptr<Orsa::IBuffer>& buffer,
                                        RenderModel::ProviderCallback callback, void* context);
