/*
 * Vets a web link and passes it to whichever opener is in force. Browser::OpenLink checks the
 * link, picks the replacement in g_opener or else a shared system opener, and logs a failure.
 * SystemLinkOpener checks again because it can be called directly, then opens a browser tab or
 * starts a child process, depending on the platform.
 */
#include "platform/device/link_opener.h"

#include "platform/log/log.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// POSIX leaves it to the program to declare this; the child is given the same environment through
// it.
extern char** environ;
#endif

namespace engine {
namespace {

LinkOpener* g_opener = nullptr;

// The prefix must be lower case, since letters of the text alone are folded.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsOpenableLink(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithNoCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithNoCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return false;
  }
  if (url.size() == schemeLength) return false;
  for (char c : url) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused
    // as control characters.
    auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

Status SystemLinkOpener::Open(const std::string& url) {
  if (!IsOpenableLink(url)) {
    return Status::Failure(fmt::format("refusing to open {:?}: not an http:// or https:// link", url),
                           std::make_error_code(std::errc::invalid_argument));
  }
#if defined(__EMSCRIPTEN__)
  // In the browser: a new tab, which the page cannot reach back through.
  EM_ASM({ window.open(UTF8ToString($0), '_blank', 'noopener'); }, url.c_str());
  return Status::Success();
#else
  // posix_spawnp takes non-const strings; these copies live until it returns.
  std::string program = m_program;
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error is the return value, not errno. Zero means that the program was started, not that
  // the link was shown; its exit status is collected and dropped.
  int error = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) {
    return Status::Failure(fmt::format("cannot open {:?}: cannot start \"{}\": {}", url, program, std::strerror(error)),
                           std::error_code(error, std::generic_category()));
  }
  // Collect the child's exit so it does not linger as a zombie; the browser itself is detached
  // from it by the opener.
  std::thread([pid] {
    // pid is captured by value because this function returns while the thread is still waiting.
    // The wait is repeated when a signal interrupts it.
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return Status::Success();
#endif
}

Status Browser::OpenLink(std::string_view url) {
  if (!IsOpenableLink(url)) {
    log::Warning("refusing to open the link {:?}: only http:// and https:// links are opened", url);
    return Status::Failure(fmt::format("refusing to open {:?}: not an http:// or https:// link", url),
                           std::make_error_code(std::errc::invalid_argument));
  }
  static SystemLinkOpener system;
  LinkOpener& opener = g_opener ? *g_opener : system;
  Status status = opener.Open(std::string(url));
  if (!status) log::Error("{}", status.Error());
  return status;
}

LinkOpener* Browser::SetOpener(LinkOpener* opener) {
  LinkOpener* previous = g_opener;
  g_opener = opener;
  return previous;
}

}  // namespace engine
