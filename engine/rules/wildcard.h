// The wildcards of MATCH, SEARCH, COUNTIF and the other criteria functions: "?" stands for
// any one character, "*" for any run of characters (none included), and "~" before "?", "*"
// or "~" makes that character literal. Matching ignores case, as TextsEqual does.
//
// A "~" before any other character, or at the end, is taken as a literal "~": Microsoft
// documents the tilde only before the three wildcard characters. (SEARCH drops a "~" at the
// end of its pattern first, as Excel does.)
//
// A pattern is compiled once and then matched against many texts without allocating.
#ifndef CORVATEL_ENGINE_RULES_WILDCARD_H_
#define CORVATEL_ENGINE_RULES_WILDCARD_H_

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace corvatel::engine {

// Whether a text has an unescaped "?" or "*".
bool HasWildcards(std::string_view pattern);

class WildcardPattern {
 public:
  explicit WildcardPattern(std::string_view pattern);

  // Whether the whole text matches.
  bool Matches(std::string_view text) const;

  // SEARCH's rule: the first UTF-16 position (0-based), at or after `start_unit`, where some
  // prefix of the rest of the text matches; nullopt when none does.
  std::optional<std::size_t> Find(std::string_view text, std::size_t start_unit) const;

 private:
  enum class Kind : unsigned char { kCharacter, kAnyOne, kAnyRun };
  struct Token {
    Kind kind;
    char32_t character;  // lower case; for kCharacter
  };

  bool MatchFrom(std::string_view text, std::size_t pos, bool prefix) const;

  std::vector<Token> tokens_;
};

}  // namespace corvatel::engine

#endif  // CORVATEL_ENGINE_RULES_WILDCARD_H_
