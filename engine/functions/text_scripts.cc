// ASC, DBCS (JIS) and BAHTTEXT: texts of other scripts, full-width and half-width characters and
// Thai numbers, by engine/rules' text_width and baht_text. Where those leave the text open the
// formula is refused, naming why.
#include "engine/eval/argument_values.h"
#include "engine/functions/registry.h"
#include "engine/rules/baht_text.h"
#include "engine/rules/text_width.h"

namespace corvatel::engine {

namespace {

// https://support.microsoft.com/en-us/excel/asc-function
Result Asc(Arguments& args) {
  std::optional<std::string> text = HalfWidth(args.text(0));
  if (!text) Refuse(args, "a character whose half-width form its page does not give");
  return Value::Text(*std::move(text));
}

// DBCS, and JIS, its name in Japanese.
// https://support.microsoft.com/en-us/excel/dbcs-function
Result Dbcs(Arguments& args) {
  std::optional<std::string> text = FullWidth(args.text(0));
  if (!text) Refuse(args, "a character whose full-width form its page does not give");
  return Value::Text(*std::move(text));
}

// https://support.microsoft.com/en-us/excel/bahttext-function
Result BahtTextFunction(Arguments& args) {
  std::optional<std::string> text = BahtText(args.number(0));
  if (!text) Refuse(args, "a number whose Thai reading its page leaves open (101: หนึ่ง or เอ็ด)");
  return Value::Text(*std::move(text));
}

const FunctionEntry kFunctions[] = {
    {"ASC", 1, 1, {arg::Text()}, 0, false, Asc},
    {"BAHTTEXT", 1, 1, {arg::Number()}, 0, false, BahtTextFunction},
    {"DBCS", 1, 1, {arg::Text()}, 0, false, Dbcs},
    {"JIS", 1, 1, {arg::Text()}, 0, false, Dbcs},
};

}  // namespace

std::span<const FunctionEntry> TextScriptFunctions() { return kFunctions; }

}  // namespace corvatel::engine
