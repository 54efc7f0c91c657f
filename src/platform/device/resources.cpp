/*
 * Turns a resource name into a file path under the content folder and reads the text stored there.
 * A name is checked before a path is built from it, so a refused name never reaches the file
 * system. The folder is worked out again on each lookup, so a changed override applies from the
 * next call.
 */
#include "platform/device/resources.h"

#include "platform/device/atomic_file.h"

#include <fmt/format.h>

#include <cstdlib>

#ifndef TD_CONTENT_DIR
#define TD_CONTENT_DIR "content"
#endif

namespace engine {
namespace {

// A function-local static exists from its first use, so it is ready even during static
// initialisation. An empty path means no override.
std::filesystem::path& Override() {
  static std::filesystem::path folder;
  return folder;
}

// Empty when the name is acceptable, else what is wrong with it.
std::string NameProblem(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.front() == '/') return "the name must be relative";
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) {
    return "the name holds a backslash or a NUL";
  }
  // Checks each part between slashes: "ads/intro" yields "ads" and "intro", while "ads/" ends in
  // an empty part and is refused.
  for (size_t start = 0;;) {
    size_t end = name.find('/', start);
    std::string_view part = name.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == "..") return "the name holds an empty, \".\" or \"..\" part";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Looks at the last part only, so "v1.2/intro" passes and "intro.txt" does not.
  if (std::filesystem::path(name).has_extension()) return "the name must not carry an extension";
  return {};
}

}  // namespace

std::filesystem::path Resources::ContentFolder() {
  if (!Override().empty()) return Override();
  // A variable that is set but empty counts as unset.
  if (const char* environment = std::getenv("TUMBLEDOWN_CONTENT_DIR"); environment && *environment) {
    return environment;
  }
  return TD_CONTENT_DIR;
}

void Resources::SetContentFolder(const std::filesystem::path& folder) { Override() = folder; }

Result<std::filesystem::path> Resources::TextPath(std::string_view name) {
  if (std::string problem = NameProblem(name); !problem.empty()) {
    return Result<std::filesystem::path>::Failure(fmt::format("bad text resource name {:?}: {}", name, problem),
                                                  std::make_error_code(std::errc::invalid_argument));
  }
  std::filesystem::path path = ContentFolder() / "text" / std::filesystem::path(name);
  // Appends to the last part; operator/ would make ".txt" a separate path element.
  path += ".txt";
  return Result<std::filesystem::path>::Success(std::move(path));
}

Result<std::string> Resources::LoadText(std::string_view name) {
  auto path = TextPath(name);
  if (!path) return Result<std::string>::Failure(path.Error(), path.Code());
  auto text = ReadFile(path.Value());
  if (!text) {
    return Result<std::string>::Failure(fmt::format("text resource \"{}\": {}", name, text.Error()), text.Code());
  }
  return text;
}

}  // namespace engine
