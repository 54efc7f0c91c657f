/*
 * Builds the printed version text from the compiled-in TD_APP_VERSION, so the stored m_appVersion
 * has no effect on it.
 */
#include "config/build_infos.h"

#include "build_version.h"

namespace Tolvek {

std::string BuildInfos::GetApplicationVersion() { return TD_APP_VERSION; }

std::string BuildInfos::PrintableBuildInfos() const {
  std::string text = "v";
  text += GetApplicationVersion();
  text += " #";
  text += m_buildVersionNumber;
  return text;
}

}  // namespace Tolvek
