// Authored resources read from the content folder by name.
// Lookup rule: LoadText("nicknames") reads <content>/text/nicknames.txt; a name may hold
// sub-folders ("ads/EditorRewardedVideo" -> <content>/text/ads/EditorRewardedVideo.txt) but no
// extension, no "." or ".." part and no leading "/". The content folder is, first match wins:
// SetContentFolder(), the environment variable TUMBLEDOWN_CONTENT_DIR, the build's TD_CONTENT_DIR.
// Nothing is cached: callers that keep a text keep their copy.
#pragma once

#include "platform/device/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class Resources {
 public:
  // The whole text, bytes as stored. Fails for a bad name or a missing/unreadable file, naming both.
  static Result<std::string> LoadText(std::string_view name);
  // The file LoadText would read, or an error for a bad name.
  static Result<std::filesystem::path> TextPath(std::string_view name);

  static std::filesystem::path ContentFolder();
  // Empty path: back to the environment / build default.
  static void SetContentFolder(const std::filesystem::path& folder);
};

}  // namespace engine
