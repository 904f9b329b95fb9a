#include "engine/rules/baht_text.h"

#include <gtest/gtest.h>

namespace corvatel::engine {
namespace {

TEST(BahtTextTest, ReadsBahtAndSatangInThai) {
  struct Case {
    double number;
    const char* text;
  } cases[] = {
      {1234, "หนึ่งพันสองร้อยสามสิบสี่บาทถ้วน"},  // BAHTTEXT's example
      {0, "ศูนย์บาทถ้วน"},
      {1, "หนึ่งบาทถ้วน"},
      {10, "สิบบาทถ้วน"},
      {11, "สิบเอ็ดบาทถ้วน"},
      {21, "ยี่สิบเอ็ดบาทถ้วน"},
      {100, "หนึ่งร้อยบาทถ้วน"},
      {250000, "สองแสนห้าหมื่นบาทถ้วน"},
      {1000000, "หนึ่งล้านบาทถ้วน"},
      {21000000, "ยี่สิบเอ็ดล้านบาทถ้วน"},
      {1.5, "หนึ่งบาทห้าสิบสตางค์"},
      {0.25, "ยี่สิบห้าสตางค์"},
      {1.01, "หนึ่งบาทหนึ่งสตางค์"},
      {2.005, "สองบาทหนึ่งสตางค์"},  // rounded to two decimals
      {-5, "ลบห้าบาทถ้วน"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(BahtText(c.number), c.text);
  }
}

TEST(BahtTextTest, LeavesOpenAOneInTheUnitsAfterAZeroTens) {
  for (double number : {101.0, 1001.0, 1000001.0, 1e15}) {
    SCOPED_TRACE(number);
    EXPECT_EQ(BahtText(number), std::nullopt);
  }
}

}  // namespace
}  // namespace corvatel::engine
