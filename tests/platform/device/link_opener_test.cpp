/*
 * Checks which links may be opened and how they are handed to another program. The rule is tried
 * on a table, then through Browser with a recording opener, and last through the real opener,
 * which starts a script written by the test. That script stores its arguments in a file, which the
 * test waits for and compares with the link. Browser holds its opener in process-wide state, so
 * the fixture sets and clears it.
 */
#include "platform/device/link_opener.h"

#include "platform/device/atomic_file.h"
#include "support/log_lines.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace engine {
namespace {

using testsupport::LogLines;
using testsupport::TempFolder;

TEST(LinkOpener, OnlyHttpAndHttpsLinksAreOpenable) {
  struct Case {
    const char* url;
    bool openable;
  };
  // The scheme has to match in full and begin at the first character, so "httpsx" and leading
  // spaces fail. A space or line break further on also refuses the link.
  const Case cases[] = {
      {"https://example.com/privacy", true},
      {"http://example.com", true},
      {"HTTPS://Example.com/Terms", true},  // schemes are case-insensitive
      {"https://", false},                  // nothing after the scheme
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.com", false},
      {"ftp://example.com", false},
      {"-https://example.com", false},  // would read as an option of the opener
      {"  https://example.com", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n--help", false},
      {"httpsx://example.com", false},
      {"", false},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.url);
    EXPECT_EQ(IsOpenableLink(row.url), row.openable);
  }
}

// Browser is given a pointer to a member, so TearDown must remove it before the fixture is
// destroyed.
class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override { Browser::SetOpener(&m_opener); }
  void TearDown() override { Browser::SetOpener(nullptr); }
  RecordingLinkOpener m_opener;
};

TEST_F(BrowserTest, RefusedLinksNeverReachTheOpenerAndAreLogged) {
  LogLines recorder;
  EXPECT_FALSE(Browser::OpenLink("file:///home/player/.ssh/id_rsa"));
  EXPECT_FALSE(Browser::OpenLink("javascript:alert(1)"));
  EXPECT_TRUE(Browser::OpenLink("https://example.com/terms?lang=en"));
  // Exactly one entry shows both that the refused links were held back and that the accepted one
  // arrived unchanged, query included.
  EXPECT_EQ(m_opener.opened, std::vector<std::string>{"https://example.com/terms?lang=en"});
  EXPECT_TRUE(recorder.Has(log::Level::Warning, {"refusing", "file:///home/player/.ssh/id_rsa"}));
  EXPECT_TRUE(recorder.Has(log::Level::Warning, {"refusing", "javascript:alert(1)"}));
}

// The real opener, started on a stand-in program that records its arguments: the link arrives as
// exactly one argument and no shell ever sees it.
TEST(SystemLinkOpener, PassesTheLinkAsOneArgumentWithoutAShell) {
  TempFolder folder;
  const auto script = folder / "fake-open";
  const auto record = folder / "argv.txt";
  {
    // The scope closes the script before it is started; a file still open for writing can fail to
    // start.
    std::ofstream out(script);
    // Writes the argument count and then one argument per line. The result goes to a .tmp name and
    // is moved at the end, so the final name appears only with complete contents and the test can
    // wait for its existence alone.
    out << "#!/bin/sh\n"
        << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << record.string() << ".tmp'\n"
        << "mv '" << record.string() << ".tmp' '" << record.string() << "'\n";
  }
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  // Filled with characters that a shell would act on: substitutions, separators and quotes. ${IFS}
  // takes the place of a space, which the link check would refuse. If a shell ran this text, the
  // file "pwned" would appear.
  const std::string url = "https://example.com/?q=$(touch${IFS}" + (folder / "pwned").string() +
                          ");a=`id`&b='1'|c\"2\"";

  SystemLinkOpener opener(script.string());
  ASSERT_TRUE(opener.Open(url));
  // The script may still be running after Open returns, so this polls for up to 500 * 10 ms = 5
  // seconds. If time runs out, the read below fails the test.
  for (int wait = 0; wait < 500 && !std::filesystem::exists(record); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  auto recorded = ReadFile(record);
  ASSERT_TRUE(recorded) << recorded.Error();
  // The leading 1 is the argument count.
  EXPECT_EQ(recorded.Value(), "1\n" + url + "\n");
  EXPECT_FALSE(std::filesystem::exists(folder / "pwned"));

  EXPECT_FALSE(opener.Open("file:///etc/passwd")) << "the opener checks links on its own too";
}

TEST(SystemLinkOpener, AMissingProgramIsReported) {
  // Open itself has to report that the program could not be started.
  SystemLinkOpener opener("td-no-such-opener");
  Status status = opener.Open("https://example.com");
  ASSERT_FALSE(status);
  EXPECT_NE(status.Error().find("td-no-such-opener"), std::string::npos) << status.Error();
  EXPECT_NE(status.Error().find("No such file"), std::string::npos) << status.Error();
}

}  // namespace
}  // namespace engine
