// Opening a web link in the system's browser (privacy and terms links of the settings).
// Only http:// and https:// links are opened; anything else is refused and logged. The desktop
// opener starts `xdg-open <url>` with posix_spawnp, the link as one argv entry and no shell, so
// no character of the link is ever interpreted. Openers are replaceable so tests can see what
// would open. Main thread only.
#pragma once

#include "platform/device/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// True for an http:// or https:// link (scheme in any case) with something after the scheme and
// no control characters or spaces.
bool IsOpenableLink(std::string_view url);

class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  // Called with links that passed IsOpenableLink.
  virtual Status Open(const std::string& url) = 0;
};

// Starts `program url` without waiting for it (its exit is collected in the background).
class SystemLinkOpener final : public LinkOpener {
 public:
  explicit SystemLinkOpener(std::string program = "xdg-open") : m_program(std::move(program)) {}
  Status Open(const std::string& url) override;

 private:
  std::string m_program;
};

// Tests: records the links instead of opening them.
class RecordingLinkOpener final : public LinkOpener {
 public:
  Status Open(const std::string& url) override {
    opened.push_back(url);
    return Status::Success();
  }
  std::vector<std::string> opened;
};

class Browser {
 public:
  // Refuses and logs anything IsOpenableLink rejects; logs an opener failure. Never throws.
  static Status OpenLink(std::string_view url);
  // Not owned; nullptr restores the system opener. Returns the previous replacement.
  static LinkOpener* SetOpener(LinkOpener* opener);
};

}  // namespace engine
