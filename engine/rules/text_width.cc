#include "engine/rules/text_width.h"

#include "engine/rules/utf8_text.h"

namespace corvatel::engine {

namespace {

// The full-width forms of the half-width katakana and signs U+FF61 to U+FF9F, in order.
constexpr char16_t kFullKana[] = {
    u'。', u'「', u'」', u'、', u'・', u'ヲ', u'ァ', u'ィ', u'ゥ', u'ェ', u'ォ', u'ャ', u'ュ',
    u'ョ', u'ッ', u'ー', u'ア', u'イ', u'ウ', u'エ', u'オ', u'カ', u'キ', u'ク', u'ケ', u'コ',
    u'サ', u'シ', u'ス', u'セ', u'ソ', u'タ', u'チ', u'ツ', u'テ', u'ト', u'ナ', u'ニ', u'ヌ',
    u'ネ', u'ノ', u'ハ', u'ヒ', u'フ', u'ヘ', u'ホ', u'マ', u'ミ', u'ム', u'メ', u'モ', u'ヤ',
    u'ユ', u'ヨ', u'ラ', u'リ', u'ル', u'レ', u'ロ', u'ワ', u'ン', u'゛', u'゜'};
constexpr char32_t kFirstHalfKana = 0xFF61;
constexpr char32_t kVoicedMark = 0xFF9E, kSemiVoicedMark = 0xFF9F;
constexpr char32_t kIdeographicSpace = 0x3000;

// Also unknown: the signs ¢ £ ¥ ¦ ¬ ¯ ₩, the quotes ‘ ’ “ ”, and Hangul, whose other widths
// belong to other languages' settings.
// ASCII signs whose full-width form the pages do not give: \ (the yen sign in Japanese
// fonts), ~, ' and ".
bool WidthUnknown(char32_t ascii) {
  return ascii == U'\\' || ascii == U'~' || ascii == U'\'' || ascii == U'"';
}

// The kana a voiced (゛) or semi-voiced (゜) sound mark makes of `kana`; 0 where it makes none.
// The voiced forms follow their kana in the code chart (カ ガ, ハ バ パ); ウ's is ヴ.
char32_t Voiced(char32_t kana, bool semi) {
  auto in = [&](char32_t first, char32_t last) { return kana >= first && kana <= last; };
  bool ha_row = (kana - U'ハ') % 3 == 0 && in(U'ハ', U'ホ');
  if (semi) return ha_row ? kana + 2 : 0;
  if (kana == U'ウ') return U'ヴ';
  if (ha_row) return kana + 1;
  // カ to ヂ step by 2; ツ, テ, ト after the small ッ.
  if (in(U'カ', U'チ') && (kana - U'カ') % 2 == 0) return kana + 1;
  if (in(U'ツ', U'ト') && (kana - U'ツ') % 2 == 0) return kana + 1;
  return 0;
}

}  // namespace

std::optional<std::string> HalfWidth(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = DecodeUtf8(text, &pos);
    if (c == kIdeographicSpace) {
      out += ' ';
      continue;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
      char32_t ascii = c - 0xFF01 + U'!';
      if (WidthUnknown(ascii)) return std::nullopt;
      out += static_cast<char>(ascii);
      continue;
    }
    if ((c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x3131 && c <= 0x318E) || c == U'‘' || c == U'’' ||
        c == U'“' || c == U'”' || c == U'ヷ' || c == U'ヺ')
      return std::nullopt;
    bool converted = false;
    for (char32_t half = kFirstHalfKana; half <= kSemiVoicedMark && !converted; ++half) {
      char32_t kana = kFullKana[half - kFirstHalfKana];
      if (c == kana) {
        AppendUtf8(&out, half), converted = true;
      } else if (Voiced(kana, false) == c || Voiced(kana, true) == c) {
        AppendUtf8(&out, half);
        AppendUtf8(&out, Voiced(kana, false) == c ? kVoicedMark : kSemiVoicedMark);
        converted = true;
      }
    }
    if (!converted) AppendUtf8(&out, c);
  }
  return out;
}

std::optional<std::string> FullWidth(std::string_view text) {
  std::string out;
  for (std::size_t pos = 0; pos < text.size();) {
    char32_t c = DecodeUtf8(text, &pos);
    if (c == U' ') {
      AppendUtf8(&out, kIdeographicSpace);
      continue;
    }
    if (c >= U'!' && c <= U'~') {
      if (WidthUnknown(c)) return std::nullopt;
      AppendUtf8(&out, c - U'!' + 0xFF01);
      continue;
    }
    if (c == 0xA2 || c == 0xA3 || c == 0xA5 || c == 0xA6 || c == 0xAC || c == 0xAF || c == 0x20A9 ||
        (c >= 0xFFA0 && c <= 0xFFDC) || (c >= 0xFFE8 && c <= 0xFFEE))
      return std::nullopt;
    if (c < kFirstHalfKana || c > kSemiVoicedMark) {
      AppendUtf8(&out, c);
      continue;
    }
    char32_t kana = kFullKana[c - kFirstHalfKana];
    if (pos < text.size()) {
      std::size_t next = pos;
      char32_t mark = DecodeUtf8(text, &next);
      if (mark == kVoicedMark || mark == kSemiVoicedMark) {
        if ((kana == U'ワ' || kana == U'ヲ') && mark == kVoicedMark) return std::nullopt;
        if (char32_t voiced = Voiced(kana, mark == kSemiVoicedMark)) {
          AppendUtf8(&out, voiced);
          pos = next;
          continue;
        }
      }
    }
    AppendUtf8(&out, kana);
  }
  return out;
}

}  // namespace corvatel::engine
