#include "engine/rules/text_functions.h"

#include <cmath>

#include "engine/rules/wildcard.h"

namespace corvatel::engine {

namespace {

// A count or position as a unit count: truncated, and held below any text's length so the
// conversion cannot overflow.
std::size_t Units(double value) {
  const double whole = std::trunc(value);
  return whole >= 1e15 ? static_cast<std::size_t>(1e15) : static_cast<std::size_t>(whole);
}

}  // namespace

// https://support.microsoft.com/en-us/excel/left-function
TextCut Left(std::string_view text, double count) {
  if (!(count >= 0)) return Error::kValue;
  const std::optional<std::size_t> end = ByteOffsetOfUnit(text, Units(count));
  if (!end) return TextCut::SplitPair();
  return text.substr(0, *end);
}

// https://support.microsoft.com/en-us/excel/right-function
TextCut Right(std::string_view text, double count) {
  if (!(count >= 0)) return Error::kValue;
  const std::size_t length = Utf16Length(text);
  const std::size_t keep = Units(count);
  if (keep >= length) return text;
  const std::optional<std::size_t> begin = ByteOffsetOfUnit(text, length - keep);
  if (!begin) return TextCut::SplitPair();
  return text.substr(*begin);
}

// https://support.microsoft.com/en-us/excel/mid-function
TextCut Mid(std::string_view text, double start, double count) {
  if (!(start >= 1) || !(count >= 0)) return Error::kValue;
  const std::size_t first = Units(start) - 1;
  const std::optional<std::size_t> begin = ByteOffsetOfUnit(text, first);
  if (!begin) return TextCut::SplitPair();
  const std::string_view rest = text.substr(*begin);
  const std::optional<std::size_t> end = ByteOffsetOfUnit(rest, Units(count));
  if (!end) return TextCut::SplitPair();
  return rest.substr(0, *end);
}

// https://support.microsoft.com/en-us/excel/proper-function
std::string Proper(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool after_letter = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const char32_t c = DecodeUtf8(text, &pos);
    const bool letter = IsLetter(c);
    AppendUtf8(&out, !letter ? c : after_letter ? ToLower(c) : ToUpper(c));
    after_letter = letter;
  }
  return out;
}

// https://support.microsoft.com/en-us/excel/trim-function
std::string Trim(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool pending_space = false;
  for (char c : text) {
    if (c == ' ') {
      pending_space = !out.empty();
      continue;
    }
    if (pending_space) out.push_back(' ');
    pending_space = false;
    out.push_back(c);
  }
  return out;
}

// https://support.microsoft.com/en-us/excel/substitute-function
std::string Substitute(std::string_view text, std::string_view old_text,
                       std::string_view new_text) {
  if (old_text.empty()) return std::string(text);
  std::string out;
  std::size_t from = 0;
  for (std::size_t at; (at = text.find(old_text, from)) != std::string_view::npos;
       from = at + old_text.size()) {
    out.append(text, from, at - from);
    out.append(new_text);
  }
  out.append(text, from);
  return out;
}

std::optional<std::string> SubstituteInstance(std::string_view text, std::string_view old_text,
                                              std::string_view new_text, double instance) {
  if (!(instance >= 1)) return std::nullopt;
  const std::size_t wanted = Units(instance);
  std::string out(text);
  if (old_text.empty()) return out;
  std::size_t at = 0;
  for (std::size_t seen = 0;; at += old_text.size()) {
    at = text.find(old_text, at);
    if (at == std::string_view::npos) return out;
    if (++seen == wanted) break;
  }
  out.replace(at, old_text.size(), new_text);
  return out;
}

// https://support.microsoft.com/en-us/excel/replace-function
TextOutcome<std::string> Replace(std::string_view text, double start, double count,
                                 std::string_view new_text) {
  if (!(start >= 1) || !(count >= 0)) return Error::kValue;
  const std::optional<std::size_t> begin = ByteOffsetOfUnit(text, Units(start) - 1);
  if (!begin) return TextOutcome<std::string>::SplitPair();
  const std::optional<std::size_t> length = ByteOffsetOfUnit(text.substr(*begin), Units(count));
  if (!length) return TextOutcome<std::string>::SplitPair();
  std::string out(text.substr(0, *begin));
  out.append(new_text);
  out.append(text.substr(*begin + *length));
  return out;
}

// https://support.microsoft.com/en-us/excel/find-function
NumberOrError Find(std::string_view find_text, std::string_view within_text, double start) {
  const std::size_t length = Utf16Length(within_text);
  if (!(start >= 1) || Units(start) > length) return Error::kValue;
  const std::optional<std::size_t> begin = ByteOffsetOfUnit(within_text, Units(start) - 1);
  if (!begin) return Error::kValue;
  if (find_text.empty()) return std::trunc(start);
  const std::size_t at = within_text.find(find_text, *begin);
  if (at == std::string_view::npos) return Error::kValue;
  return static_cast<double>(Utf16Length(within_text.substr(0, at)) + 1);
}

// https://support.microsoft.com/en-us/excel/search-function
NumberOrError Search(std::string_view find_text, std::string_view within_text, double start) {
  const std::size_t length = Utf16Length(within_text);
  if (!(start >= 1) || Units(start) > length) return Error::kValue;
  // A "~" at the end, escaping nothing, stands for nothing: SEARCH("~","Hello") is 1, as
  // SEARCH("","Hello") is; "~~" is one literal "~".
  for (std::size_t i = 0; i < find_text.size(); ++i) {
    if (find_text[i] != '~') continue;
    if (i + 1 == find_text.size()) find_text.remove_suffix(1);
    ++i;  // what the "~" escapes
  }
  const std::optional<std::size_t> unit =
      WildcardPattern(find_text).Find(within_text, Units(start) - 1);
  if (!unit) return Error::kValue;
  return static_cast<double>(*unit + 1);
}

}  // namespace corvatel::engine
