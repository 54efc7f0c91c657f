/*
 * Points the logger at a fresh temporary folder, writes lines and reads the file back to see what
 * arrived. The logger's setup is shared by the process, so each test configures it anew and the
 * fixture undoes that afterwards.
 */
#include "platform/log/log.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::log {
namespace {

class LogFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer.
    std::string pattern = (std::filesystem::temp_directory_path() / "td-log-XXXXXX").string();
    m_folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    // Comes before the removal, so that the logger is no longer set to this folder when it is
    // deleted.
    ConfigureLogging({});
    std::filesystem::remove_all(m_folder);
  }
  std::string Contents(const std::filesystem::path& file) const {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::filesystem::path m_folder;
};

TEST_F(LogFileTest, LinesOfEveryLevelReachTheFileInTheFolder) {
  ASSERT_TRUE(ConfigureLogging(m_folder.string(), false));
  Info("level {} built", 3);
  Warning("slow frame");
  Error("Trying to play null SoundInfo.");
  Flush();
  const std::string text = Contents(m_folder / "tumbledown.log");
  EXPECT_NE(text.find("[info] level 3 built"), std::string::npos) << text;
  EXPECT_NE(text.find("[warning] slow frame"), std::string::npos) << text;
  EXPECT_NE(text.find("[error] Trying to play null SoundInfo."), std::string::npos) << text;
}

TEST_F(LogFileTest, ErrorsAreOnDiskWithoutAnExplicitFlush) {
  ASSERT_TRUE(ConfigureLogging(m_folder.string(), false));
  Error("save failed");
  EXPECT_NE(Contents(m_folder / "tumbledown.log").find("save failed"), std::string::npos);
}

TEST_F(LogFileTest, AFileThatCannotBeOpenedIsReportedAndLoggingGoesOn) {
  // A plain file stands where the folder should be, so no log can be created inside it. The
  // temporary stream closes at the end of this statement.
  std::ofstream(m_folder / "blocker") << "not a folder";
  EXPECT_FALSE(ConfigureLogging((m_folder / "blocker").string(), false));
  Info("still fine");  // must not crash with no sink at all
  EXPECT_TRUE(ConfigureLogging({}, false)) << "no folder asked for, nothing failed";
}

}  // namespace
}  // namespace engine::log
