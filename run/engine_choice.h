// Which engine computes the model's formulas: the spreadsheet office the model is open in (the
// default), or the program's own formula engine, which opens the model file itself and needs no
// office. A batch records the engine with its parts, so that parts computed by the two are never
// merged or resumed into one batch.
#ifndef CORVATEL_RUN_ENGINE_CHOICE_H_
#define CORVATEL_RUN_ENGINE_CHOICE_H_

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace corvatel {

enum class Engine { kOffice, kNative };

// "office", "native": the value of --engine.
inline std::string_view EngineName(Engine engine) {
  return engine == Engine::kNative ? "native" : "office";
}

// The engine of an --engine value; nullopt for any other text.
inline std::optional<Engine> ParseEngine(std::string_view text) {
  if (text == "office") return Engine::kOffice;
  if (text == "native") return Engine::kNative;
  return std::nullopt;
}

// The engine of an --engine value. Throws std::invalid_argument saying what --engine takes.
inline Engine EngineArgument(std::string_view text) {
  if (std::optional<Engine> engine = ParseEngine(text)) return *engine;
  throw std::invalid_argument("--engine takes \"office\" or \"native\", not \"" +
                              std::string(text) + "\"");
}

// Why the run's engine computes it, as the launcher that started the run says ("chosen by the
// check: ...", "given: --engine native"), for the run's record.
inline constexpr const char* kEngineChoiceVariable = "CORVATEL_ENGINE_CHOICE";

// For messages: "the office (--engine office)", "the program's own engine (--engine native)".
inline std::string_view EngineDescription(Engine engine) {
  return engine == Engine::kNative ? "the program's own engine (--engine native)"
                                   : "the office (--engine office)";
}

}  // namespace corvatel

#endif  // CORVATEL_RUN_ENGINE_CHOICE_H_
