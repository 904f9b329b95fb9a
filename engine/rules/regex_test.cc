#include "engine/rules/regex.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(RegexTest, MatchesExtractsAndReplacesAsPcre2Does) {
  std::optional<Regex> word = Regex::Compile("[A-Z][a-z]+", false);
  ASSERT_TRUE(word);
  EXPECT_TRUE(word->Test("LonelyPlanet"));
  EXPECT_FALSE(word->Test("lonely planet"));
  EXPECT_TRUE(Regex::Compile("[A-Z][a-z]+", true)->Test("lonely planet"));
  std::vector<Regex::Match> all = word->Matches("LonelyPlanet", true);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1][0], "Planet");
  EXPECT_EQ(word->Matches("LonelyPlanet", false).size(), 1u);

  std::optional<Regex> names = Regex::Compile("([A-Z][a-z]+)([A-Z][a-z]+)", false);
  EXPECT_EQ(names->Replace("JamesBond", "$2, $1 $2", 0), "Bond, James Bond");
  std::optional<Regex> digit = Regex::Compile("[0-9]", false);
  EXPECT_EQ(digit->Replace("a1b2c3", "#", 0), "a#b#c#");
  EXPECT_EQ(digit->Replace("a1b2c3", "#", 2), "a1b#c3");
  EXPECT_EQ(digit->Replace("a1b2c3", "#", -1), "a1b2c#");
  EXPECT_EQ(digit->Replace("a1b2c3", "#", 4), "a1b2c3");
  std::optional<Regex> optional_group = Regex::Compile("(x)?y", false);
  EXPECT_EQ(optional_group->Matches("y", false)[0][1], std::nullopt);
  EXPECT_EQ(Regex::Compile("a*", false)->Matches("baa", true).size(), 3u);  // "", "aa", ""
  EXPECT_FALSE(Regex::Compile("([a-z]", false));
}

}  // namespace
}  // namespace corvatel::engine
