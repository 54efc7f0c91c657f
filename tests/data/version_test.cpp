/*
 * Fixes how version text turns into numbers, how versions are ordered, and what the build
 * information prints. The parser splits at the dots and gives one integer for each piece, with -1
 * for a piece it cannot read. VersionHandler compares these lists from the left, so its results
 * rest on the parser's rules. The last test puts the running build's own version through the same
 * comparison.
 */
#include "data/version_handler.h"

#include "build_version.h"
#include "config/build_infos.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace Tolvek {
namespace {

TEST(VersionParser, PiecesThatAreNotIntegersBecomeMinusOne) {
  struct Case {
    const char* text;
    std::vector<std::int32_t> parsed;
  };
  // Spaces around a piece and a leading sign are accepted, while trailing letters, a hex prefix, a
  // lone sign or a number past 32 bits give -1. Empty text counts as one empty piece, so the
  // result is {-1} and not an empty list.
  const Case cases[] = {
      {"1.4.2", {1, 4, 2}},
      {"1.4.beta", {1, 4, -1}},
      {"", {-1}},
      {"1..2", {1, -1, 2}},
      {"1.", {1, -1}},
      {" 3 .+4.-5", {3, 4, -5}},
      {"2147483647.2147483648", {2147483647, -1}},
      {"1.2a.0x3", {1, -1, -1}},
      {"+.-", {-1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(VersionParser::GetParsedVersion(c.text), c.parsed);
  }
  EXPECT_EQ(VersionHandler().components(), std::vector<std::int32_t>{-1}) << "absent string";
}

TEST(VersionHandler, ComparesComponentByComponent) {
  enum Op { Eq, Ne, Lt, Le, Gt, Ge };
  struct Case {
    const char* a;
    Op op;
    const char* b;
    bool expected;
  };
  const Case cases[] = {
      {"1.2", Lt, "1.10", true},  // numeric, not textual
      {"1.10", Gt, "1.2", true},
      {"1.2", Lt, "1.2.0", true},  // a strict prefix is smaller
      {"1.2.0", Gt, "1.2", true},
      {"1.2.0", Lt, "1.2", false},
      {"2", Gt, "1.9.9", true},
      {"1.0", Eq, "1.0", true},
      {"1.0", Ne, "1", true},
      {"1.0", Eq, "1", false},
      {"1.0", Lt, "1.0", false},
      {"1.0", Le, "1.0", true},
      {"1.0", Ge, "1.0", true},
      {"1.0", Gt, "1.0", false},
      {"1.3", Le, "1.2.9", false},
      {"1.2.9", Le, "1.3", true},
      {"0.9", Ge, "1.0", false},
      {"1.beta", Lt, "1.0", true},  // -1 below 0
      {"", Lt, "0", true},
      {"3.1", Ne, "3.1", false},
  };
  for (const Case& c : cases) {
    // The operator is printed as its position in Op, so "op2" stands for Lt.
    SCOPED_TRACE(::testing::Message() << c.a << " op" << c.op << " " << c.b);
    const VersionHandler a(c.a);
    const VersionHandler b(c.b);
    // Generic, so one switch tests both sets of operators: against another handler and against
    // plain text.
    auto apply = [&](const auto& right) {
      switch (c.op) {
        case Eq: return a == right;
        case Ne: return a != right;
        case Lt: return a < right;
        case Le: return a <= right;
        case Gt: return a > right;
        case Ge: return a >= right;
      }
      return false;
    };
    EXPECT_EQ(apply(b), c.expected) << "handler on the right";
    EXPECT_EQ(apply(std::string_view(c.b)), c.expected) << "string on the right";
  }
}

TEST(VersionHandler, TextEqualityAndHash) {
  EXPECT_EQ(VersionHandler("1.beta.3").ToString(), "1.-1.3");
  EXPECT_EQ(VersionHandler("01.2").ToString(), "1.2");
  EXPECT_TRUE(VersionHandler("1.2").Equals(VersionHandler("1.2")));
  // Equals wants another VersionHandler: text that operator== would accept as the same version is
  // refused here.
  EXPECT_FALSE(VersionHandler("1.2").Equals(std::string("1.2"))) << "another kind of object";
  EXPECT_FALSE(VersionHandler("1.2").Equals(12));
  std::unordered_set<VersionHandler> versions{VersionHandler("1.2"), VersionHandler("1.2"), VersionHandler("1.2.0")};
  // The two equal versions fall together, while 1.2.0 stays apart from 1.2, just as in the
  // comparisons.
  EXPECT_EQ(versions.size(), 2u);
}

TEST(BuildInfos, PrintableTextHasTheRunningVersionAndTheBuildNumber) {
  BuildInfos infos;
  infos.SetBuildVersionNumber("57");
  EXPECT_EQ(infos.PrintableBuildInfos(), std::string("v") + TD_APP_VERSION + " #57");
  EXPECT_EQ(BuildInfos::GetApplicationVersion(), TD_APP_VERSION);
  EXPECT_GE(VersionHandler(TD_APP_VERSION), "0.0.1") << "the build's version parses as a version";
}

}  // namespace
}  // namespace Tolvek
