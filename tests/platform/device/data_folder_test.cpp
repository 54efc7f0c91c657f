/*
 * Checks how the data folder is chosen and how files inside it are handled. The choice is tried on
 * a table of sources first, then through Configure with a real environment variable. DataFolder
 * holds its path in process-wide state, so the tests that set it also reset it, by hand or through
 * the fixture. The file helpers run once on a usable folder and once on a path that cannot become
 * one.
 */
#include "platform/device/data_folder.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

using testsupport::TempFolder;

TEST(DataFolderResolution, FirstGivenSourceWins) {
  const std::filesystem::path cwd = std::filesystem::current_path();
  struct Case {
    const char* what;
    DataFolderSources sources;
    std::filesystem::path expected;
  };
  // The four strings of a row are the option, the environment value, the XDG folder and the home
  // folder, in order of precedence. Option and environment folders are used as given, while the
  // XDG and home folders get a subfolder appended. A relative XDG value is skipped and HOME is
  // used instead, but a relative option is resolved: "saves/../data" becomes "data" below the
  // working folder.
  const Case cases[] = {
      {"option beats everything", {"/opt/a", "/env/b", "/xdg", "/home/p"}, "/opt/a"},
      {"environment beats XDG", {"", "/env/b", "/xdg", "/home/p"}, "/env/b"},
      {"XDG beats HOME", {"", "", "/xdg", "/home/p"}, "/xdg/tumbledown"},
      {"HOME last", {"", "", "", "/home/p"}, "/home/p/.local/share/tumbledown"},
      {"relative XDG is ignored", {"", "", "xdg", "/home/p"}, "/home/p/.local/share/tumbledown"},
      {"relative option is from the working folder", {"saves/../data", "/env/b", "", ""}, cwd / "data"},
      {"relative environment is from the working folder", {"", "here", "", ""}, cwd / "here"},
      {"trailing slash and dots are normalised", {"", "", "/xdg/./", "/home/p"}, "/xdg/tumbledown"},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.what);
    auto folder = ResolveDataFolder(row.sources);
    ASSERT_TRUE(folder) << folder.Error();
    EXPECT_EQ(folder.Value(), row.expected);
  }
}

TEST(DataFolderResolution, NoSourceIsAnErrorThatSaysWhatToSet) {
  auto folder = ResolveDataFolder({});
  ASSERT_FALSE(folder);
  EXPECT_NE(folder.Error().find("--data-dir"), std::string::npos) << folder.Error();
  EXPECT_NE(folder.Error().find("TUMBLEDOWN_DATA_DIR"), std::string::npos) << folder.Error();
}

TEST(DataFolderResolution, EnvironmentIsReadWhenConfiguring) {
  TempFolder temp;
  ::setenv("TUMBLEDOWN_DATA_DIR", (temp / "from-env").c_str(), 1);
  ASSERT_TRUE(DataFolder::Configure());
  EXPECT_EQ(DataFolder::Path(), temp / "from-env");
  EXPECT_TRUE(std::filesystem::is_directory(temp / "from-env")) << "created on first use";

  // The variable is still set at this point, so the argument has to win over it.
  ASSERT_TRUE(DataFolder::Configure((temp / "from-option").string()));
  EXPECT_EQ(DataFolder::Path(), temp / "from-option");
  ::unsetenv("TUMBLEDOWN_DATA_DIR");
  // Clears the shared path so that later tests do not inherit this one's folder.
  DataFolder::Reset();
}

// Points the shared path at a subfolder that the fixture does not create itself, so DataFolder has
// to make it before a write can land.
class DataFolderFiles : public ::testing::Test {
 protected:
  void SetUp() override { DataFolder::SetPath(m_temp / "data"); }
  void TearDown() override { DataFolder::Reset(); }
  TempFolder m_temp;
};

TEST_F(DataFolderFiles, CreateReadRenameDelete) {
  EXPECT_FALSE(DataFolder::Exists("product.sav"));
  // The steps build on each other: the file written here is the one renamed and then deleted. A
  // failed ASSERT stops the test before the later steps lose their meaning.
  ASSERT_TRUE(DataFolder::Write("product.sav", "bytes"));
  EXPECT_TRUE(std::filesystem::exists(m_temp / "data" / "product.sav"));
  EXPECT_EQ(DataFolder::Read("product.sav").Value(), "bytes");

  ASSERT_TRUE(DataFolder::Rename("product.sav", "product.bak"));
  EXPECT_FALSE(DataFolder::Exists("product.sav"));
  EXPECT_EQ(DataFolder::Read("product.bak").Value(), "bytes");

  ASSERT_TRUE(DataFolder::Delete("product.bak"));
  EXPECT_FALSE(DataFolder::Exists("product.bak"));
  EXPECT_TRUE(DataFolder::Delete("product.bak")) << "deleting a missing file is not an error";
  EXPECT_FALSE(DataFolder::Rename("product.bak", "x")) << "renaming a missing file is";
}

TEST_F(DataFolderFiles, AFolderThatCannotBeCreatedIsReportedByEveryHelper) {
  // A regular file at this path keeps a directory from being created there. The unnamed stream
  // closes at the end of the statement, so the file is complete before SetPath.
  std::ofstream(m_temp / "blocker") << "a file where the folder should be";
  DataFolder::SetPath(m_temp / "blocker");
  // An unusable folder shows up as an empty path. The reason comes from Check, and Write carries
  // an error of its own.
  EXPECT_TRUE(DataFolder::Path().empty());
  Status check = DataFolder::Check();
  ASSERT_FALSE(check);
  EXPECT_NE(check.Error().find((m_temp / "blocker").string()), std::string::npos) << check.Error();
  Status write = DataFolder::Write("prefs.json", "{}");
  ASSERT_FALSE(write);
  EXPECT_NE(write.Error().find("data folder is unavailable"), std::string::npos) << write.Error();
  EXPECT_FALSE(DataFolder::Read("prefs.json"));
  EXPECT_FALSE(DataFolder::Exists("prefs.json"));
}

}  // namespace
}  // namespace engine
