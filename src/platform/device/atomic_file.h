// Whole-file reads and crash-safe whole-file writes.
// ReadFile reads only regular files and at most the size limit of the file's kind, so that a
// FIFO, a device or a huge (or sparse) file in place of a game file fails with a clear error
// instead of hanging the game or exhausting its memory.
// WriteFileAtomically never leaves the target half-written: the bytes go to a temporary file in
// the same folder ("<name>.tmp.XXXXXX"), which is flushed to disk and then renamed over the
// target; the folder is flushed too so the rename survives a power cut. After a crash at any
// point the target holds either its old or its new contents. Bytes travel in std::string
// (binary-safe). Blocking; call from the main thread or a worker, not from a signal handler.
#pragma once

#include "platform/device/result.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `bytes`. The folder must exist. On failure the target is untouched, the
// temporary file is removed and the error names the path and the system's reason.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// What a file is, for its size limit.
enum class FileKind {
  Save,         // the save file and its backup
  Preferences,  // prefs.json, sound.settings
  Content,      // authored JSON and text below content/
  Sound,        // audio clips
};

// The largest file ReadFile accepts for `kind`, in bytes.
std::uint64_t MaxFileSize(FileKind kind);

// The whole file. A missing file fails with Code() == std::errc::no_such_file_or_directory; a
// file that is not a regular file with std::errc::invalid_argument; one over MaxFileSize(kind)
// with std::errc::file_too_large. Never blocks on a FIFO.
Result<std::string> ReadFile(const std::filesystem::path& path, FileKind kind = FileKind::Content);

// Moves a file that failed to read out of the way, keeping its bytes: "<name>.corrupt", or
// ".corrupt.2", ".corrupt.3", ... when taken (an earlier one is never overwritten). Returns the
// new path.
Result<std::filesystem::path> SetFileAside(const std::filesystem::path& path);

// Deletes temporaries of `path` left behind by a writer that was killed mid-write. Only call it
// when no other writer of the same target can be running (e.g. when a store first loads).
// Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace engine
