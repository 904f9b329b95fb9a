#include "cells/value.h"

#include <array>
#include <charconv>

namespace corvatel::cells {

namespace {

constexpr std::array<std::string_view, 7> kErrorTexts = {"#NULL!", "#DIV/0!", "#VALUE!", "#REF!",
                                                         "#NAME?", "#NUM!",   "#N/A"};

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

std::string_view ErrorText(Error error) { return kErrorTexts[static_cast<std::size_t>(error) - 1]; }

std::optional<Error> ErrorFromText(std::string_view text) {
  for (std::size_t i = 0; i < kErrorTexts.size(); ++i)
    if (SameIgnoringAsciiCase(text, kErrorTexts[i])) return static_cast<Error>(i + 1);
  return std::nullopt;
}

std::string Describe(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::kEmpty:
      return "empty";
    case Value::Kind::kNumber:
      return "the number " + NumberText(value.number());
    case Value::Kind::kText:
      return "the text \"" + value.text() + "\"";
    case Value::Kind::kBoolean:
      return value.boolean() ? "TRUE" : "FALSE";
    case Value::Kind::kError:
      return std::string(ErrorText(value.error()));
  }
  return "";
}

std::string NumberText(double number) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace corvatel::cells
