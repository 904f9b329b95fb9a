#include "engine/rules/text_width.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(TextWidthTest, ConvertsAsciiAndKatakanaBothWays) {
  struct Case {
    const char* full;
    const char* half;
  } cases[] = {
      {"ＥＸＣＥＬ", "EXCEL"},
      {"ｅｘｃｅｌ　２０１０！", "excel 2010!"},
      {"カタカナ", "ｶﾀｶﾅ"},
      {"ガギグゲゴ", "ｶﾞｷﾞｸﾞｹﾞｺﾞ"},
      {"バパビピブプベペボポ", "ﾊﾞﾊﾟﾋﾞﾋﾟﾌﾞﾌﾟﾍﾞﾍﾟﾎﾞﾎﾟ"},
      {"ヂヅデドヴ", "ﾁﾞﾂﾞﾃﾞﾄﾞｳﾞ"},
      {"ァッャー。「」、・ヲン", "ｧｯｬｰ｡｢｣､･ｦﾝ"},
      {"ひらがな漢字", "ひらがな漢字"},  // no other width: unchanged
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.full);
    EXPECT_EQ(HalfWidth(c.full), c.half);
    EXPECT_EQ(FullWidth(c.half), c.full);
  }
  EXPECT_EQ(HalfWidth("EXCEL ｶﾞ"), "EXCEL ｶﾞ");  // half-width already
  EXPECT_EQ(FullWidth("ＥＸＣＥＬ"), "ＥＸＣＥＬ");
  EXPECT_EQ(FullWidth("ｱﾞ"), "ア゛");  // a sound mark that voices nothing stands alone
  EXPECT_EQ(FullWidth("ﾟ"), "゜");
}

TEST(TextWidthTest, LeavesOpenWhatThePagesDoNotGive) {
  for (const char* text : {"\\", "~", "'", "\"", "ﾜﾞ", "¥"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(FullWidth(text), std::nullopt);
  }
  for (const char* text : {"＼", "～", "＇", "＂", "￥", "’", "ヺ"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(HalfWidth(text), std::nullopt);
  }
}

}  // namespace
}  // namespace corvatel::engine
