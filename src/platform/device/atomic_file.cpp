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

constexpr std::string_view kTemporaryMarker = ".tmp.";

std::string SystemText(int error) { return std::strerror(error); }

std::error_code Code(int error) { return std::error_code(error, std::generic_category()); }

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  std::filesystem::path folder = path.parent_path();
  return folder.empty() ? std::filesystem::path(".") : folder;
}

// Writes everything, riding out short writes and signals.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  if (path.filename().empty()) {
    return Status::Failure(fmt::format("cannot write \"{}\": not a file path", path.string()),
                           Code(EINVAL));
  }
  const std::filesystem::path folder = FolderOf(path);
  std::string pattern = (folder / path.filename()).string();
  pattern += kTemporaryMarker;
  pattern += "XXXXXX";
  std::vector<char> temporary(pattern.begin(), pattern.end());
  temporary.push_back('\0');

  int fd = ::mkstemp(temporary.data());
  if (fd < 0) {
    int error = errno;
    return Status::Failure(fmt::format("cannot write \"{}\": cannot create a temporary file in \"{}\": {}",
                                       path.string(), folder.string(), SystemText(error)),
                           Code(error));
  }
  auto fail = [&](std::string_view step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.data());
    return Status::Failure(
        fmt::format("cannot write \"{}\": {}: {}", path.string(), step, SystemText(error)), Code(error));
  };
  if (!WriteAll(fd, bytes)) return fail("writing the temporary file failed", errno);
  if (::fsync(fd) != 0) return fail("flushing the temporary file failed", errno);
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("closing the temporary file failed", errno);
  if (::rename(temporary.data(), path.c_str()) != 0) return fail("replacing the file failed", errno);

  // The new contents are in place; flushing the folder makes the rename itself durable.
  int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

Result<std::string> ReadFile(const std::filesystem::path& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    int error = errno;
    return Result<std::string>::Failure(
        fmt::format("cannot read \"{}\": {}", path.string(), SystemText(error)), Code(error));
  }
  std::string bytes;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    return Result<std::string>::Failure(fmt::format("cannot read \"{}\": it is a folder", path.string()),
                                        Code(EISDIR));
  }
  if (info.st_size > 0) bytes.reserve(static_cast<size_t>(info.st_size));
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
    if (count == 0) break;
    bytes.append(buffer, static_cast<size_t>(count));
  }
  ::close(fd);
  return Result<std::string>::Success(std::move(bytes));
}

int RemoveStaleTemporaries(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + std::string(kTemporaryMarker);
  std::error_code error;
  int removed = 0;
  for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), error)) {
    const std::string name = entry.path().filename().string();
    // mkstemp adds exactly six characters.
    if (name.size() == prefix.size() + 6 && name.compare(0, prefix.size(), prefix) == 0) {
      std::error_code ignored;
      if (std::filesystem::remove(entry.path(), ignored)) ++removed;
    }
  }
  return removed;
}

}  // namespace engine
