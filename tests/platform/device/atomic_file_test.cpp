/*
 * Exercises atomic file replacement against the real file system, checking both the returned
 * status and what is left on disk. A write must either replace the target completely or leave the
 * old contents, and no temporary file may remain in either case. Reads are checked for limits by
 * file kind, and the helpers for setting files aside and removing stale temporaries are covered
 * too. Errors are compared by text, because they must name the path and the system's reason. Two
 * tests fork a child to change privileges or resource limits, which would otherwise stick to the
 * test process; the child reports through its exit code.
 */
#include "platform/device/atomic_file.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

using testsupport::TempFolder;

// Counts files and folders directly inside the folder, without descending. The tests use it to
// notice leftover temporaries without knowing their names.
int CountEntries(const std::filesystem::path& folder) {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(AtomicFile, WritesReplacesAndReadsBinaryBytes) {
  TempFolder folder;
  const auto path = folder / "data.bin";
  // The length is given explicitly because the text contains a zero byte; without it the string
  // would end after "a".
  const std::string first("a\0b\xff\n", 5);
  ASSERT_TRUE(WriteFileAtomically(path, first)) << WriteFileAtomically(path, first).Error();
  EXPECT_EQ(ReadFile(path).Value(), first);

  ASSERT_TRUE(WriteFileAtomically(path, "second"));
  EXPECT_EQ(ReadFile(path).Value(), "second");
  // Empty contents are a valid write: the file must exist and read back as empty, which differs
  // from a missing file.
  ASSERT_TRUE(WriteFileAtomically(path, ""));
  EXPECT_EQ(ReadFile(path).Value(), "");
  EXPECT_EQ(CountEntries(folder.path()), 1) << "no temporary file may stay behind";
}

TEST(AtomicFile, ReadingAMissingFileNamesItAndKeepsTheReason) {
  TempFolder folder;
  auto result = ReadFile(folder / "absent.json");
  ASSERT_FALSE(result);
  // The error code is checked beside the text so that callers can tell a missing file from other
  // failures without parsing the message.
  EXPECT_EQ(result.Code(), std::errc::no_such_file_or_directory);
  EXPECT_NE(result.Error().find("absent.json"), std::string::npos) << result.Error();
  EXPECT_NE(result.Error().find("No such file"), std::string::npos) << result.Error();
}

// What is not a regular file, or is over its kind's limit, is refused at once, naming the file.
TEST(AtomicFile, ReadingRefusesWhatIsNotARegularFileOrTooLarge) {
  TempFolder folder;
  ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0644), 0);  // a read would wait for a writer forever
  std::filesystem::create_directory(folder / "folder");
  // The stream is a temporary that closes at the end of the statement, so the byte is on file
  // before the next line stretches it.
  std::ofstream(folder / "sparse") << "x";
  std::filesystem::resize_file(folder / "sparse", 64ull * 1024 * 1024 * 1024);  // no room on disk, 64 GiB long
  // One byte over the limit is the smallest size that must be refused, which pins the comparison
  // at the boundary.
  std::ofstream(folder / "prefs") << std::string(MaxFileSize(FileKind::Preferences) + 1, ' ');
  // The kind picks the size limit and its name in the message, so the same sparse file appears
  // twice with different wording expected.
  struct Case {
    const char* what;
    std::filesystem::path file;
    FileKind kind;
    std::errc code;
    const char* problem;
  } cases[] = {
      {"a FIFO", folder / "fifo", FileKind::Save, std::errc::invalid_argument, "it is not a regular file"},
      {"a device", "/dev/zero", FileKind::Content, std::errc::invalid_argument, "it is not a regular file"},
      {"a folder", folder / "folder", FileKind::Content, std::errc::is_a_directory, "it is a folder"},
      {"a huge sparse save", folder / "sparse", FileKind::Save, std::errc::file_too_large,
       "it holds 64.0 GiB, more than a save file may (1.0 MiB)"},
      {"the same as a sound", folder / "sparse", FileKind::Sound, std::errc::file_too_large, "more than a sound file may"},
      {"preferences one byte over", folder / "prefs", FileKind::Preferences, std::errc::file_too_large,
       "more than a preference file may (256.0 KiB)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto read = ReadFile(c.file, c.kind);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Code(), c.code);
    EXPECT_NE(read.Error().find("cannot read \"" + c.file.string() + "\""), std::string::npos) << read.Error();
    EXPECT_NE(read.Error().find(c.problem), std::string::npos) << read.Error();
  }
  // The refusal depended on the kind passed in, not on the file.
  EXPECT_TRUE(ReadFile(folder / "prefs", FileKind::Content)) << "the same file is fine as content";
}

TEST(AtomicFile, SettingAsideNumbersTheCopiesAndNeverOverwritesOne) {
  TempFolder folder;
  const auto file = folder / "product.sav";
  // Setting the file aside moves it away, so each round writes a new one under the same name. The
  // first copy gets no number and the next ones count from 2; the different contents show which
  // copy went where.
  for (const char* bytes : {"first", "second", "third"}) {
    std::ofstream(file) << bytes;
    ASSERT_TRUE(SetFileAside(file));
    EXPECT_FALSE(std::filesystem::exists(file));
  }
  EXPECT_EQ(ReadFile(folder / "product.sav.corrupt").Value(), "first");
  EXPECT_EQ(ReadFile(folder / "product.sav.corrupt.2").Value(), "second");
  EXPECT_EQ(ReadFile(folder / "product.sav.corrupt.3").Value(), "third");
}

// Each row is a target that cannot be written; the error must name it and say why.
TEST(AtomicFile, FailuresNameThePathAndTheReason) {
  TempFolder folder;
  // A plain file stands in for a parent folder, and a non-empty folder stands where the target
  // file should go.
  std::ofstream(folder / "plain") << "x";
  std::filesystem::create_directory(folder / "occupied");
  std::ofstream(folder / "occupied" / "inside") << "keep";
  struct Case {
    const char* what;
    std::filesystem::path target;
    const char* reason;
  };
  const Case cases[] = {
      {"folder missing", folder / "missing" / "prefs.json", "No such file or directory"},
      {"parent is a file", folder / "plain" / "prefs.json", "Not a directory"},
      {"target is a folder", folder / "occupied", "Is a directory"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    Status status = WriteFileAtomically(row.target, "payload");
    ASSERT_FALSE(status);
    EXPECT_NE(status.Error().find(row.target.string()), std::string::npos) << status.Error();
    EXPECT_NE(status.Error().find(row.reason), std::string::npos) << status.Error();
  }
  EXPECT_EQ(ReadFile(folder / "occupied" / "inside").Value(), "keep");
  // The two entries are "plain" and "occupied". The count would also rise if the write had created
  // the missing parent folder.
  EXPECT_EQ(CountEntries(folder.path()), 2) << "temporaries must be removed after a failure";
}

// Runs in a child so that, when the tests run as root, the child can drop to "nobody": root
// ignores folder permissions.
TEST(AtomicFile, ReadOnlyFolderIsReported) {
  TempFolder folder;
  using std::filesystem::perms;
  // Group and others get execute permission so that the child can still pass through to the inner
  // folder after dropping root; the refusal then comes from the folder under test.
  std::filesystem::permissions(folder.path(), perms::owner_all | perms::group_exec | perms::others_exec);
  const auto locked = folder / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, perms::owner_read | perms::owner_exec | perms::group_read |
                                           perms::group_exec | perms::others_read | perms::others_exec);
  const auto target = locked / "prefs.json";

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves through _exit, so its copy of the TempFolder is not destroyed and cannot
  // clean up the folder while the parent still needs it.
  if (child == 0) {
    // The group goes first: once the user id is no longer root, setgid would be refused. Exit code
    // 2 keeps a failed drop apart from a failed check.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    Status status = WriteFileAtomically(target, "x");
    bool named = status.Error().find(target.string()) != std::string::npos &&
                 status.Error().find("Permission denied") != std::string::npos;
    ::_exit(!status && named ? 0 : 1);
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  // The exit code is meaningful only if the child ended normally, so this comes before
  // WEXITSTATUS.
  ASSERT_TRUE(WIFEXITED(wstatus));
  ASSERT_NE(WEXITSTATUS(wstatus), 2) << "could not drop root privileges";
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the write should fail naming the path and \"Permission denied\"";
  EXPECT_FALSE(std::filesystem::exists(target));
}

// A disk that fills up mid-write (here: a file-size limit in a child) must leave the old file intact.
TEST(AtomicFile, FailedWriteLeavesTheOldContents) {
  TempFolder folder;
  const auto path = folder / "save.bin";
  ASSERT_TRUE(WriteFileAtomically(path, "old contents"));

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // By default this signal kills a process that exceeds its file-size limit. Ignored, it lets
    // the write return EFBIG, which is the path to be tested.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The payload is 1 MiB against a limit of 4096 bytes, so the failure comes after part of the
    // data could be written.
    Status status = WriteFileAtomically(path, std::string(1 << 20, 'n'));
    bool namesReason = status.Error().find("File too large") != std::string::npos;
    ::_exit(!status && namesReason ? 0 : 1);
  }
  int wstatus = 0;
  ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
  ASSERT_TRUE(WIFEXITED(wstatus));
  EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the child's write should have failed with EFBIG";
  EXPECT_EQ(ReadFile(path).Value(), "old contents");
  // Only save.bin is left: the partly written temporary was removed as well.
  EXPECT_EQ(CountEntries(folder.path()), 1);
}

TEST(AtomicFile, StaleTemporariesOfOneTargetAreRemoved) {
  TempFolder folder;
  // A temporary is named after its target, then ".tmp." and a suffix. The half-written text is
  // like what an interrupted write leaves behind.
  std::ofstream(folder / "prefs.json.tmp.AbC123") << "{\"half";
  std::ofstream(folder / "prefs.json") << "{}";
  std::ofstream(folder / "other.json.tmp.AbC123") << "not ours";
  // The result is the number removed. The finished file and the other target's temporary must both
  // survive, so matching on ".tmp." alone would be too broad.
  EXPECT_EQ(RemoveStaleTemporaries(folder / "prefs.json"), 1);
  EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
  EXPECT_TRUE(std::filesystem::exists(folder / "other.json.tmp.AbC123"));
}

}  // namespace
}  // namespace engine
