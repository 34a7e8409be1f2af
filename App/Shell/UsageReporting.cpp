// The usage clients: ids from the deployment configuration, never from the source; only logs.
#include "App/Shell/UsageReporting.h"

#include "Host/Foundation/Deployment.h"
#include "Platform/Log/PI_Log.h"

namespace Shell {

void UsageReporting::start() {
  const auto& deployment = Foundation::DeploymentConfiguration::Standard();
  trackingId_ = deployment.Value("analytics", "trackingId");
  crashReportKey_ = deployment.Value("analytics", "crashReportKey");
  // The ids themselves are never logged.
  PI_Log(AREA_UIAPP, LOG_INFO, "usage analytics %@, crash reports %@", analyticsStarted() ? "on" : "off",
         crashReportsStarted() ? "on" : "off");
}

void UsageReporting::trackPage(const std::string& page, const std::string& channel) {
  tracked_.push_back(channel.empty() ? page : page + "/" + channel);
  if (analyticsStarted()) PI_Log(AREA_UIAPP, LOG_DETAIL, "analytics: %@ %@", page, channel);
}

}  // namespace Shell
