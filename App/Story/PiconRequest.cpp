// The request key.
#include "App/Story/PiconRequest.h"

#include "Host/Foundation/Format.h"

namespace Story {

std::string PiconRequest::KeyFor(const std::string& url, PiconRequestType type, const AV::Time& time) {
  return Foundation::Format("%@ %d %lld/%d", url, int(type), static_cast<long long>(time.value), time.timescale);
}

}  // namespace Story
