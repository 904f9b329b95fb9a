#include "engine/rules/baht_text.h"

#include <cmath>

#include "engine/rules/rounding.h"

namespace corvatel::engine {

namespace {

constexpr const char* kDigits[] = {"ศูนย์", "หนึ่ง", "สอง", "สาม", "สี่",
                                   "ห้า",  "หก",  "เจ็ด", "แปด", "เก้า"};
// The places of a group of six digits above the units.
constexpr const char* kPlaces[] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};
constexpr const char* kMillion = "ล้าน";

// A whole number below 10^15 in words (nothing for 0); false where the text is left open.
// `above`: digits stand above it (the lower group of 1,000,001).
bool AppendWhole(double whole, bool above, std::string& out) {
  if (whole >= 1e6) {
    if (!AppendWhole(std::floor(whole / 1e6), above, out)) return false;
    out += kMillion;
    return AppendWhole(std::fmod(whole, 1e6), true, out);
  }
  long group = static_cast<long>(whole);
  if (group == 0) return true;
  int digits[6];
  for (int i = 0; i < 6; ++i) digits[i] = static_cast<int>(group % 10), group /= 10;
  for (int place = 5; place >= 0; --place) {
    int d = digits[place];
    if (d == 0) continue;
    if (place == 1 && d == 1) {
      out += kPlaces[1];
    } else if (place == 1 && d == 2) {
      out += "ยี่";
      out += kPlaces[1];
    } else if (place == 0 && d == 1 && digits[1] != 0) {
      out += "เอ็ด";
    } else if (place == 0 && d == 1 && (above || whole > 1)) {
      return false;
    } else {
      out += kDigits[d];
      out += kPlaces[place];
    }
  }
  return true;
}

}  // namespace

std::optional<std::string> BahtText(double number) {
  double cents = Round(std::fabs(number), 2) * 100;
  cents = std::round(cents);
  double baht = std::floor(cents / 100), satang = cents - baht * 100;
  if (baht >= 1e15) return std::nullopt;
  std::string out;
  if (number < 0 && cents > 0) out += "ลบ";
  if (baht == 0 && satang == 0) return out + kDigits[0] + "บาทถ้วน";
  if (baht > 0) {
    if (!AppendWhole(baht, false, out)) return std::nullopt;
    out += "บาท";
  }
  if (satang == 0) return out + "ถ้วน";
  if (!AppendWhole(satang, false, out)) return std::nullopt;
  return out + "สตางค์";
}

}  // namespace corvatel::engine
