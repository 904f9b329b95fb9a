// BAHTTEXT: a number as Thai text, the amount in baht (บาท) and satang (สตางค์, hundredths,
// the number rounded to two decimals), "ถ้วน" (exactly) where there are no satang, "ลบ" before
// a negative amount. Digits are read in groups of six below each ล้าน (million): a one in the
// tens is สิบ, a two ยี่สิบ, and a one in the units after a tens digit เอ็ด.
#ifndef CORVATEL_ENGINE_RULES_BAHT_TEXT_H_
#define CORVATEL_ENGINE_RULES_BAHT_TEXT_H_

#include <optional>
#include <string>

namespace corvatel::engine {

// BAHTTEXT(1234) is "หนึ่งพันสองร้อยสามสิบสี่บาทถ้วน". nullopt where the page leaves the text
// open: a one in the units after a zero tens digit and higher digits (101 or 1,000,001: หนึ่ง or
// เอ็ด), and amounts of 10^15 baht or more, beyond 15 digits.
// https://support.microsoft.com/en-us/excel/bahttext-function
std::optional<std::string> BahtText(double number);

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_BAHT_TEXT_H_
