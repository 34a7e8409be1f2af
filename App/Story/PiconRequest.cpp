// The request key.
#include "App/Story/PiconRequest.h"

#include "Host/Foundation/Format.h"

namespace Story {

// Joins the parts with spaces, so "a.mov", type 0 and time 300/600 give "a.mov 0 300/600"; an
// empty extra adds nothing.
std::string PiconRequest::KeyFor(const std::string& url, PiconRequestType type, const AV::Time& time,
                                 const std::string& extra) {
  std::string key =
      Foundation::Format("%@ %d %lld/%d", url, int(type), static_cast<long long>(time.value), time.timescale);
  if (!extra.empty()) key += " " + extra;
  return key;
}

}  // namespace Story
