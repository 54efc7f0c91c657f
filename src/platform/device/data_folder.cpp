/*
 * Chooses the folder for the game's data, creates it when it is first needed and runs named file
 * operations inside it. The choice, the usable path and the last outcome live in one process-wide
 * State. The operations reach the folder through Path(), which runs Prepare(); an empty path means
 * failure, and the stored status then holds the reason. Configure() and SetPath() discard that
 * State and start over, and without either the environment decides on first use. The lock is held
 * apart from the State, so a reset does not release it.
 */
#include "platform/device/data_folder.h"

#include "platform/device/atomic_file.h"
#include "platform/log/log.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <optional>

namespace engine {
namespace {

// `chosen` may name a folder that does not exist yet; `ready` stays empty until Prepare() has
// confirmed it, and that emptiness is what callers test.
struct State {
  std::optional<std::filesystem::path> chosen;  // set once resolved or given
  std::filesystem::path ready;                  // chosen and known to exist
  // Outcome of the latest attempt; also tells Prepare() whether a failure has already been logged.
  Status status;
};

State& Current() {
  static State state;
  return state;
}

// Unset and empty variables both come back as an empty string, so ResolveDataFolder passes over
// either.
std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Fixes a relative folder against the current working directory now, so a later change of
// directory does not move the data. With "/games" current, "a/../data" becomes "/games/data"; the
// ".." is removed as text, without following symlinks. If the absolute path cannot be had, the
// given one is used.
std::filesystem::path Absolute(const std::filesystem::path& folder) {
  std::error_code ignored;
  std::filesystem::path absolute = std::filesystem::absolute(folder, ignored);
  return (absolute.empty() ? folder : absolute).lexically_normal();
}

// Makes sure the chosen folder exists; remembers a failure so every helper can report it.
void Prepare() {
  State& state = Current();
  // Once ready, the folder is not checked again until a reset, which keeps the repeated calls from
  // every helper cheap.
  if (!state.ready.empty()) return;
  if (!state.chosen) {
    auto resolved = ResolveDataFolder(DataFolderSourcesFromEnvironment());
    if (!resolved) {
      // Logs only when the previous status was a success: each access tries again while the folder
      // is unavailable, and a lasting failure would otherwise repeat in the log.
      if (state.status) log::Error("{}", resolved.Error());
      state.status = Status::Failure(resolved.Error(), resolved.Code());
      return;
    }
    state.chosen = resolved.Value();
  }
  std::error_code error;
  // An already existing folder is not an error here, and missing parents are made too.
  std::filesystem::create_directories(*state.chosen, error);
  if (error || !std::filesystem::is_directory(*state.chosen)) {
    std::string message = fmt::format("cannot create the data folder \"{}\": {}", state.chosen->string(),
                                      error ? error.message() : "a file of that name is in the way");
    if (state.status) log::Error("{}", message);
    state.status = Status::Failure(message, error);
    return;
  }
  state.ready = *state.chosen;
  // Clears an earlier failure, so a folder that becomes available later recovers without a reset.
  state.status = Status::Success();
}

// Meant for use after Path() or PathOf() came back empty, when Prepare() has just stored the
// reason. Keeps the original code so callers can still test it.
Status Unavailable() {
  const Status& status = Current().status;
  return Status::Failure(fmt::format("the data folder is unavailable: {}", status.Error()), status.Code());
}

}  // namespace

// First match wins: command line, game variable, XDG_DATA_HOME, then HOME. The first two name the
// folder itself, while the others are bases: "/x" gives "/x/tumbledown" and a HOME of "/home/u"
// gives "/home/u/.local/share/tumbledown". Touches no disk content; creating the folder is left to
// Prepare().
Result<std::filesystem::path> ResolveDataFolder(const DataFolderSources& sources) {
  using Path = std::filesystem::path;
  if (!sources.commandLine.empty()) return Result<Path>::Success(Absolute(sources.commandLine));
  if (!sources.environment.empty()) return Result<Path>::Success(Absolute(sources.environment));
  // A relative XDG_DATA_HOME is invalid and must be ignored.
  if (!sources.xdgDataHome.empty() && Path(sources.xdgDataHome).is_absolute()) {
    return Result<Path>::Success((Path(sources.xdgDataHome) / "tumbledown").lexically_normal());
  }
  if (!sources.home.empty()) {
    return Result<Path>::Success((Path(sources.home) / ".local" / "share" / "tumbledown").lexically_normal());
  }
  return Result<Path>::Failure(
      "cannot choose a data folder: pass --data-dir or set TUMBLEDOWN_DATA_DIR, XDG_DATA_HOME or HOME",
      std::make_error_code(std::errc::no_such_file_or_directory));
}

DataFolderSources DataFolderSourcesFromEnvironment(std::string commandLine) {
  return DataFolderSources{.commandLine = std::move(commandLine),
                           .environment = Environment("TUMBLEDOWN_DATA_DIR"),
                           .xdgDataHome = Environment("XDG_DATA_HOME"),
                           .home = Environment("HOME")};
}

// Resolves and creates the folder at once, so a bad choice shows at startup and not at the first
// read or write.
Status DataFolder::Configure(const std::string& commandLineOption) {
  Reset();
  auto resolved = ResolveDataFolder(DataFolderSourcesFromEnvironment(commandLineOption));
  if (!resolved) {
    log::Error("{}", resolved.Error());
    // Storing the failure also keeps Prepare() from logging it again on the next access.
    Current().status = Status::Failure(resolved.Error(), resolved.Code());
    return Current().status;
  }
  Current().chosen = resolved.Value();
  Prepare();
  return Current().status;
}

// Creates nothing yet; the folder is made by the first call that needs it.
void DataFolder::SetPath(const std::filesystem::path& folder) {
  Reset();
  Current().chosen = Absolute(folder);
}

void DataFolder::Reset() { Current() = State{}; }

// The reference points into the shared State, so its value changes with the next reset; copy it to
// keep it. Empty when the folder is unavailable.
const std::filesystem::path& DataFolder::Path() {
  Prepare();
  return Current().ready;
}

Status DataFolder::Check() {
  Prepare();
  return Current().status;
}

// Passes the empty path on instead of joining, since joining would turn "prefs.json" into a path
// relative to the working directory.
std::filesystem::path DataFolder::PathOf(std::string_view name) {
  const std::filesystem::path& folder = Path();
  return folder.empty() ? std::filesystem::path() : folder / std::filesystem::path(name);
}

// An unavailable folder and a failed lookup both answer false.
bool DataFolder::Exists(std::string_view name) {
  std::filesystem::path path = PathOf(name);
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(path, ignored);
}

Result<std::string> DataFolder::Read(std::string_view name) {
  std::filesystem::path path = PathOf(name);
  if (path.empty()) return Result<std::string>::Failure(Unavailable());
  // Uses ReadFile's default kind, so the 16 MiB content limit applies whatever the name.
  return ReadFile(path);
}

Status DataFolder::Write(std::string_view name, std::string_view bytes) {
  std::filesystem::path path = PathOf(name);
  if (path.empty()) return Unavailable();
  std::error_code error;
  // Lets `name` contain subfolders, as in "a/b.json". The error is not examined because a folder
  // that is still missing makes the write below fail with its own message.
  std::filesystem::create_directories(path.parent_path(), error);
  return WriteFileAtomically(path, bytes);
}

Status DataFolder::Delete(std::string_view name) {
  std::filesystem::path path = PathOf(name);
  if (path.empty()) return Unavailable();
  std::error_code error;
  // Removing a file that does not exist sets no error, so deleting it twice succeeds both times.
  std::filesystem::remove(path, error);
  if (error) {
    return Status::Failure(fmt::format("cannot delete \"{}\": {}", path.string(), error.message()), error);
  }
  return Status::Success();
}

Status DataFolder::Lock() {
  // Kept open for the life of the process: closing it would release the lock.
  static int lockFd = -1;
  static std::filesystem::path lockedFolder;
  const std::filesystem::path& folder = Path();
  if (folder.empty()) return Unavailable();
  // A repeated call must stop here: flock belongs to each open of the file, so a second open would
  // conflict with this process's own lock and be reported as another instance.
  if (lockFd >= 0 && lockedFolder == folder) return Status::Success();
  const std::filesystem::path file = folder / "tumbledown.lock";
  // O_CLOEXEC keeps a program started by the game from inheriting the descriptor and holding the
  // lock after the game has quit.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    int error = errno;
    return Status::Failure(fmt::format("cannot open the lock file \"{}\": {}", file.string(), std::strerror(error)),
                           std::error_code(error, std::generic_category()));
  }
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the other
  // process to quit.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) {
      return Status::Failure(fmt::format("another instance of the game is using the data folder \"{}\"", folder.string()),
                             std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    return Status::Failure(fmt::format("cannot lock \"{}\": {}", file.string(), std::strerror(error)),
                           std::error_code(error, std::generic_category()));
  }
  if (lockFd >= 0) ::close(lockFd);  // a different folder than before: its lock is not needed any more
  // Replaced only after the new lock is held, so a failed attempt on another folder leaves the
  // earlier lock in place.
  lockFd = fd;
  lockedFolder = folder;
  return Status::Success();
}

Status DataFolder::Rename(std::string_view from, std::string_view to) {
  std::filesystem::path source = PathOf(from);
  if (source.empty()) return Unavailable();
  // Needs no check of its own: the first PathOf() succeeded, and a ready folder stays ready until
  // a reset.
  std::filesystem::path target = PathOf(to);
  std::error_code error;
  // An existing target file is replaced, while a missing source is an error, unlike in Delete().
  std::filesystem::rename(source, target, error);
  if (error) {
    return Status::Failure(fmt::format("cannot rename \"{}\" to \"{}\": {}", source.string(),
                                       target.string(), error.message()),
                           error);
  }
  return Status::Success();
}

}  // namespace engine
