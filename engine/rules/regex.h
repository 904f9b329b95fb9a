// Excel's regular expressions (REGEXTEST, REGEXEXTRACT, REGEXREPLACE and XMATCH's match_mode 3),
// which are PCRE2's: a pattern compiled by the PCRE2 library (UTF-8), matched against texts, and
// a replacement's $1 and ${name} as PCRE2 substitutes them.
// https://support.microsoft.com/en-us/office/regextest-function-7d38200b-5e5c-4196-b4e6-9bff73afbd31
#ifndef CORVATEL_ENGINE_RULES_REGEX_H_
#define CORVATEL_ENGINE_RULES_REGEX_H_

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corvatel::engine {

class Regex {
 public:
  // The pattern compiled; nullopt for one PCRE2 does not take (Excel's #VALUE!).
  static std::optional<Regex> Compile(std::string_view pattern, bool ignore_case);

  // Whether the pattern matches anywhere in `text`.
  bool Test(std::string_view text) const;
  // The matches from the left, none overlapping (only the first unless `all`): each the whole
  // match and then its capturing groups (a group that took no part: nullopt).
  using Match = std::vector<std::optional<std::string>>;
  std::vector<Match> Matches(std::string_view text, bool all) const;
  // `text` with the matches replaced by `replacement`: every one (`occurrence` 0), the n-th from
  // the left (n > 0) or from the right (n < 0). nullopt for a replacement PCRE2 refuses.
  std::optional<std::string> Replace(std::string_view text, std::string_view replacement,
                                     long occurrence) const;

 private:
  struct Code;
  explicit Regex(std::shared_ptr<const Code> code) : code_(std::move(code)) {}
  std::shared_ptr<const Code> code_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_REGEX_H_
