/*
 * Writes, reads, sets aside and cleans up whole files through POSIX calls, turning errno into a
 * Status or Result whose text names the path. A write runs temporary file, fsync, close, rename,
 * folder fsync; an error up to the rename removes the temporary, while after it the target already
 * holds the new bytes. A read checks type and size on the open descriptor before it reserves
 * memory, then checks the size again as bytes arrive. The writer and the cleanup share one name
 * marker, which is how leftovers of a killed writer are recognised. No state is kept between
 * calls.
 */
#include "platform/device/atomic_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

// WriteFileAtomically builds names with this and RemoveStaleTemporaries matches on it, so both
// must keep using the same text.
constexpr std::string_view kTemporaryMarker = ".tmp.";

std::string SystemText(int error) { return std::strerror(error); }

// The generic category lets callers compare with std::errc: ENOENT equals
// std::errc::no_such_file_or_directory.
std::error_code Code(int error) { return std::error_code(error, std::generic_category()); }

// A bare name such as "save.json" has an empty parent, which can be neither opened nor listed; "."
// stands for the same folder.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes everything, riding out short writes and signals.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      // A signal arrived before any byte was written, so the same bytes are tried again. Other
      // errors leave errno set for the caller to report.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than offered: if 4 of 10 go out, the next turn offers the
    // remaining 6.
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  // Catches an empty path and one ending in a slash, such as "saves/", before anything is created.
  if (path.filename().empty()) {
    return Status::Failure(fmt::format("cannot write \"{}\": not a file path", path.string()),
                           Code(EINVAL));
  }
  const std::filesystem::path folder = FolderOf(path);
  // The temporary shares the target's folder because rename cannot move a file across file
  // systems.
  std::string pattern = (folder / path.filename()).string();
  pattern += kTemporaryMarker;
  pattern += "XXXXXX";
  // mkstemp replaces the six X's in place, so it needs a writable, null-terminated buffer; the
  // buffer then holds the real name for unlink and rename.
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');

  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    int error = errno;
    return Status::Failure(fmt::format("cannot write \"{}\": cannot create a temporary file in \"{}\": {}",
                                       path.string(), folder.string(), SystemText(error)),
                           Code(error));
  }
  // `error` is a parameter so that errno is read before close and unlink can overwrite it. Serves
  // the steps up to the rename, while the temporary still exists under its own name.
  auto fail = [&](std::string_view step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.data());
    return Status::Failure(
        fmt::format("cannot write \"{}\": {}: {}", path.string(), step, SystemText(error)), Code(error));
  };
  if (!WriteAll(fd, bytes)) return fail("writing the temporary file failed", errno);
  // Must come before the rename: otherwise a power cut could keep the new name but lose the bytes
  // behind it.
  if (::fsync(fd) != 0) return fail("flushing the temporary file failed", errno);
  int closed = ::close(fd);
  // Marks the descriptor as gone so that `fail` does not close it a second time, when the number
  // might already belong to another file.
  fd = -1;
  if (closed != 0) return fail("closing the temporary file failed", errno);
  if (::rename(temporary.data(), path.c_str()) != 0) return fail("replacing the file failed", errno);

  // The new contents are in place; flushing the folder makes the rename itself durable.
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is reported although the target already has the new contents, hence the
  // different wording; there is no temporary left to remove.
  if (folderFd < 0 || ::fsync(folderFd) != 0) {
    int error = errno;
    if (folderFd >= 0) ::close(folderFd);
    return Status::Failure(fmt::format("wrote \"{}\" but could not flush its folder \"{}\": {}",
                                       path.string(), folder.string(), SystemText(error)),
                           Code(error));
  }
  ::close(folderFd);
  return Status::Success();
}

// The limit is inclusive: a save of exactly 1,048,576 bytes is read, one byte more is refused. The
// switch has no default, so compilers can warn when a new kind lacks a case.
std::uint64_t MaxFileSize(FileKind kind) {
  constexpr std::uint64_t kMiB = 1024 * 1024;
  switch (kind) {
    case FileKind::Save: return 1 * kMiB;         // a real save is a few KiB
    case FileKind::Preferences: return 256 * 1024;  // a few dozen values
    case FileKind::Content: return 16 * kMiB;
    case FileKind::Sound: return 64 * kMiB;
  }
  return 16 * kMiB;
}

namespace {

// The article is part of the text because the names are set into sentences such as "more than a
// save file may".
const char* KindName(FileKind kind) {
  switch (kind) {
    case FileKind::Save: return "a save file";
    case FileKind::Preferences: return "a preference file";
    case FileKind::Content: return "a content file";
    case FileKind::Sound: return "a sound file";
  }
  return "a file";
}

// Picks the largest unit that gives at least 1: 1023 stays "1023 bytes", 1536 becomes "1.5 KiB"
// and 262144 becomes "256.0 KiB".
std::string SizeText(std::uint64_t bytes) {
  if (bytes >= 1024ull * 1024 * 1024) {
    return fmt::format("{:.1f} GiB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
  }
  if (bytes >= 1024 * 1024) return fmt::format("{:.1f} MiB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  if (bytes >= 1024) return fmt::format("{:.1f} KiB", static_cast<double>(bytes) / 1024.0);
  return fmt::format("{} bytes", bytes);
}

}  // namespace

Result<std::string> ReadFile(const std::filesystem::path& path, FileKind kind) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    int error = errno;
    return Result<std::string>::Failure(
        fmt::format("cannot read \"{}\": {}", path.string(), SystemText(error)), Code(error));
  }
  auto fail = [&](std::string problem, std::errc code) {
    ::close(fd);
    return Result<std::string>::Failure(fmt::format("cannot read \"{}\": {}", path.string(), problem),
                                        std::make_error_code(code));
  };
  struct stat info {};
  // Asks about the open descriptor, not the path, so the checks hold for the very file that is
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &info) != 0) {
    int error = errno;
    ::close(fd);
    return Result<std::string>::Failure(
        fmt::format("cannot read \"{}\": {}", path.string(), SystemText(error)), Code(error));
  }
  if (S_ISDIR(info.st_mode)) return fail("it is a folder", std::errc::is_a_directory);
  if (!S_ISREG(info.st_mode)) return fail("it is not a regular file", std::errc::invalid_argument);
  const std::uint64_t limit = MaxFileSize(kind);
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit) {
    return fail(fmt::format("it holds {}, more than {} may ({})", SizeText(static_cast<std::uint64_t>(info.st_size)),
                            KindName(kind), SizeText(limit)),
                std::errc::file_too_large);
  }
  // Reads of a regular file do not block; the flag only mattered for the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::string bytes;
  // Comes after the limit check, so the reservation is bounded by the kind's limit.
  bytes.reserve(static_cast<size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0) {
      if (errno == EINTR) continue;
      int error = errno;
      ::close(fd);
      return Result<std::string>::Failure(
          fmt::format("cannot read \"{}\": {}", path.string(), SystemText(error)), Code(error));
    }
    // End of file ends the loop, not st_size, so a file that shrank yields what is left and an
    // empty file succeeds with an empty string.
    if (count == 0) break;
    bytes.append(buffer, static_cast<size_t>(count));
    // A file that grows while it is read is held to the same limit.
    if (bytes.size() > limit) {
      return fail(fmt::format("it grew past the {} that {} may hold", SizeText(limit), KindName(kind)),
                  std::errc::file_too_large);
    }
  }
  ::close(fd);
  return Result<std::string>::Success(std::move(bytes));
}

// Tries "<name>.corrupt", then ".corrupt.2" up to ".corrupt.999", and stops at the first name it
// can take. Errors other than a taken name end the search at once.
Result<std::filesystem::path> SetFileAside(const std::filesystem::path& path) {
  std::error_code error;
  for (int attempt = 1; attempt < 1000; ++attempt) {
    std::filesystem::path target = path;
    target += attempt == 1 ? std::string(".corrupt") : fmt::format(".corrupt.{}", attempt);
    // symlink_status does not follow links, so a dangling symlink also counts as a taken name.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, error))) continue;
    // link() fails when the target exists, so two writers never take the same name.
    if (::link(path.c_str(), target.c_str()) == 0) {
      // After link() both names refer to the same file; removing the old one completes the move.
      // If that fails, the bytes stay reachable under both.
      if (::unlink(path.c_str()) != 0) {
        int failure = errno;
        return Result<std::filesystem::path>::Failure(
            fmt::format("kept a copy of \"{}\" as \"{}\" but cannot remove it: {}", path.string(),
                        target.string(), SystemText(failure)),
            Code(failure));
      }
      return Result<std::filesystem::path>::Success(std::move(target));
    }
    // Another process took the name between the check and the link, so the next number is tried.
    if (errno == EEXIST) continue;
    // File systems without hard links: a plain rename after the existence check.
    if (::rename(path.c_str(), target.c_str()) == 0) return Result<std::filesystem::path>::Success(std::move(target));
    int failure = errno;
    return Result<std::filesystem::path>::Failure(
        fmt::format("cannot keep \"{}\" aside as \"{}\": {}", path.string(), target.string(), SystemText(failure)),
        Code(failure));
  }
  return Result<std::filesystem::path>::Failure(
      fmt::format("cannot keep \"{}\" aside: 999 earlier copies are in the way", path.string()),
      std::make_error_code(std::errc::file_exists));
}

// For "save.json" the prefix is "save.json.tmp." with 14 characters, so a match has exactly 20.
// The length test spares longer names that merely start the same way.
int RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + std::string(kTemporaryMarker);
  std::error_code error;
  int removed = 0;
  // With the error_code overload a folder that cannot be opened gives an empty range, and the
  // result is 0.
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
    const std::string name = entry.path().filename().string();
    // mkstemp adds exactly six characters.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      // A file that cannot be removed is left out of the count and does not stop the sweep.
      if (std::filesystem::remove(entry.path(), ignored)) ++removed;
    }
  }
  return removed;
}

}  // namespace engine
