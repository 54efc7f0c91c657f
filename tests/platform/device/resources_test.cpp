/*
 * Checks that text resources are found by name below a content folder, that unsuitable names are
 * refused, and where the content folder comes from. The fixture builds a small content tree in a
 * temporary folder, points the process-wide setting at it and clears the setting after each test.
 */
#include "platform/device/resources.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

using testsupport::TempFolder;

class ResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come first, because an output stream does not create missing folders and would fail
    // without a word.
    std::filesystem::create_directories(m_content / "text" / "ads");
    std::ofstream(m_content / "text" / "nicknames.txt", std::ios::binary) << "Bob\nAlice\n";
    std::ofstream(m_content / "text" / "ads" / "EditorRewardedVideo.txt") << "video";
    Resources::SetContentFolder(m_content.path());
  }
  void TearDown() override { Resources::SetContentFolder({}); }
  TempFolder m_content;
};

TEST_F(ResourcesTest, NamesMapToTextFilesBelowTheContentFolder) {
  // LoadText adds both the "text" folder and the ending, so "nicknames" reads text/nicknames.txt.
  EXPECT_EQ(Resources::LoadText("nicknames").Value(), "Bob\nAlice\n");
  EXPECT_EQ(Resources::LoadText("ads/EditorRewardedVideo").Value(), "video");

  auto missing = Resources::LoadText("rivals");
  ASSERT_FALSE(missing);
  EXPECT_NE(missing.Error().find((m_content / "text" / "rivals.txt").string()), std::string::npos)
      << missing.Error();
}

TEST_F(ResourcesTest, NamesThatCouldLeaveTheFolderAreRefused) {
  // "nicknames.txt" would be refused even though that file exists, so the form of the name decides
  // and not a missing file.
  for (const char* name : {"", "/etc/passwd", "../secret", "ads/../../x", "nicknames.txt", "ads//x", "ads/", "./nicknames",
                           "a\\b"}) {
    SCOPED_TRACE(name);
    auto text = Resources::LoadText(name);
    ASSERT_FALSE(text);
    EXPECT_NE(text.Error().find("bad text resource name"), std::string::npos) << text.Error();
  }
}

TEST_F(ResourcesTest, ContentFolderComesFromOverrideThenEnvironmentThenBuild) {
  TempFolder other;
  ::setenv("TUMBLEDOWN_CONTENT_DIR", other.path().c_str(), 1);
  EXPECT_EQ(Resources::ContentFolder(), m_content.path());
  // Clearing the override from SetUp lets the environment variable show through. Both changes take
  // effect at once, without any reload in between.
  Resources::SetContentFolder({});
  EXPECT_EQ(Resources::ContentFolder(), other.path());
  ::unsetenv("TUMBLEDOWN_CONTENT_DIR");
  EXPECT_EQ(Resources::ContentFolder(), std::filesystem::path(TD_CONTENT_DIR));
}

}  // namespace
}  // namespace engine
