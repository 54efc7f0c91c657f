// Whole-file reads and crash-safe whole-file writes.
// WriteFileAtomically never leaves the target half-written: the bytes go to a temporary file in
// the same folder ("<name>.tmp.XXXXXX"), which is flushed to disk and then renamed over the
// target; the folder is flushed too so the rename survives a power cut. After a crash at any
// point the target holds either its old or its new contents. Bytes travel in std::string
// (binary-safe). Blocking; call from the main thread or a worker, not from a signal handler.
#pragma once

#include "platform/device/result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Replaces `path` with `bytes`. The folder must exist. On failure the target is untouched, the
// temporary file is removed and the error names the path and the system's reason.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The whole file. A missing file fails with Code() == std::errc::no_such_file_or_directory.
Result<std::string> ReadFile(const std::filesystem::path& path);

// Deletes temporaries of `path` left behind by a writer that was killed mid-write. Only call it
// when no other writer of the same target can be running (e.g. when a store first loads).
// Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

}  // namespace engine
