#include "engine/rules/regex.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace corvatel::engine {

struct Regex::Code {
  pcre2_code* code = nullptr;
  ~Code() { pcre2_code_free(code); }
};

namespace {

PCRE2_SPTR Units(std::string_view s) { return reinterpret_cast<PCRE2_SPTR>(s.data()); }

// Calls on_match(ovector, groups) for each match from the left, none overlapping; stops when
// it returns false. An empty match moves on by one character.
template <typename OnMatch>
void EachMatch(const pcre2_code* code, std::string_view text, OnMatch&& on_match) {
  std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> data(
      pcre2_match_data_create_from_pattern(code, nullptr), pcre2_match_data_free);
  PCRE2_SIZE at = 0;
  while (at <= text.size()) {
    int rc = pcre2_match(code, Units(text), text.size(), at, 0, data.get(), nullptr);
    if (rc < 0) return;
    PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
    if (!on_match(ovector, rc)) return;
    PCRE2_SIZE end = ovector[1];
    if (end == ovector[0]) {
      if (end >= text.size()) return;
      ++end;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    at = end;
  }
}

}  // namespace

std::optional<Regex> Regex::Compile(std::string_view pattern, bool ignore_case) {
  int error = 0;
  PCRE2_SIZE offset = 0;
  uint32_t options = PCRE2_UTF | (ignore_case ? PCRE2_CASELESS : 0);
  pcre2_code* code =
      pcre2_compile(Units(pattern), pattern.size(), options, &error, &offset, nullptr);
  if (!code) return std::nullopt;
  auto held = std::make_shared<Code>();
  held->code = code;
  return Regex(std::move(held));
}

bool Regex::Test(std::string_view text) const {
  bool found = false;
  EachMatch(code_->code, text, [&](PCRE2_SIZE*, int) { return !(found = true); });
  return found;
}

std::vector<Regex::Match> Regex::Matches(std::string_view text, bool all) const {
  std::vector<Match> out;
  uint32_t groups = 0;
  pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &groups);
  EachMatch(code_->code, text, [&](PCRE2_SIZE* ovector, int) {
    Match m;
    for (uint32_t g = 0; g <= groups; ++g) {
      if (ovector[2 * g] == PCRE2_UNSET)
        m.push_back(std::nullopt);
      else
        m.push_back(std::string(text.substr(ovector[2 * g], ovector[2 * g + 1] - ovector[2 * g])));
    }
    out.push_back(std::move(m));
    return all;
  });
  return out;
}

std::optional<std::string> Regex::Replace(std::string_view text, std::string_view replacement,
                                          long occurrence) const {
  // Where the chosen match starts: PCRE2 replaces the first match from there on.
  uint32_t options = PCRE2_SUBSTITUTE_OVERFLOW_LENGTH;
  PCRE2_SIZE start = 0;
  if (occurrence == 0) {
    options |= PCRE2_SUBSTITUTE_GLOBAL;
  } else {
    std::vector<PCRE2_SIZE> starts;
    EachMatch(code_->code, text, [&](PCRE2_SIZE* ovector, int) {
      starts.push_back(ovector[0]);
      return true;
    });
    long count = static_cast<long>(starts.size());
    long index = occurrence > 0 ? occurrence - 1 : count + occurrence;
    if (index < 0 || index >= count) return std::string(text);
    start = starts[index];
  }
  std::string out(text.size() + replacement.size() + 64, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    PCRE2_SIZE length = out.size();
    int rc = pcre2_substitute(code_->code, Units(text), text.size(), start, options, nullptr,
                              nullptr, Units(replacement), replacement.size(),
                              reinterpret_cast<PCRE2_UCHAR*>(out.data()), &length);
    if (rc >= 0) {
      out.resize(length);
      return out;
    }
    if (rc != PCRE2_ERROR_NOMEMORY) return std::nullopt;
    out.resize(length);
  }
  return std::nullopt;
}

}  // namespace corvatel::engine
