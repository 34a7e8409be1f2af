// The usage-analytics and crash-report clients. Their ids are deployment settings (section
// "analytics", keys "trackingId" and "crashReportKey"), empty by default; without an id a client
// stays off. Until a real client is chosen, both only log what they would send.
#pragma once

#include <string>
#include <vector>

namespace Shell {

class UsageReporting {
 public:
  // Reads the ids from the deployment configuration and starts what has an id.
  void start();
  bool analyticsStarted() const { return !trackingId_.empty(); }
  bool crashReportsStarted() const { return !crashReportKey_.empty(); }
  // A screen view, or an event of a page on a channel.
  void trackPage(const std::string& page, const std::string& channel = {});
  // What was tracked, in order ("page" or "page/channel").
  const std::vector<std::string>& tracked() const { return tracked_; }

 private:
  std::string trackingId_;
  std::string crashReportKey_;
  std::vector<std::string> tracked_;
};

}  // namespace Shell
