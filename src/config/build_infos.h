// Build information shown by the settings screen: the authored build number and the running
// application's version. Reached through the application settings of the configuration.
#pragma once

#include <string>

namespace Tolvek {

struct BuildInfos {
  std::string m_appVersion{};          // captured by SetApplicationVersion
  std::string m_buildVersionNumber{};  // authored, or set by SetBuildVersionNumber

  const std::string& GetBuildVersionNumber() const { return m_buildVersionNumber; }
  // The running application's version (from the build), not the stored field.
  static std::string GetApplicationVersion();
  void SetBuildVersionNumber(std::string version) { m_buildVersionNumber = std::move(version); }
  void SetApplicationVersion() { m_appVersion = GetApplicationVersion(); }
  // "v" + application version + " #" + build number, e.g. "v1.4.2 #57".
  std::string PrintableBuildInfos() const;
};

}  // namespace Tolvek
