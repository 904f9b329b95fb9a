// The command line of a corvatel process. The launcher (launch/) writes what it asks of each
// corvatel it starts with CorvatelArguments, and the program's mains (app/) read their own
// arguments back with ReadCorvatelCommand, so that the two sides never disagree on an
// argument's spelling, order or meaning:
//
//   corvatel [--pipe NAME | --engine native --model FILE] [--data-folder DIR]
//            [--shard I/N [--resume] | --check N] [--worker] [--no-pause]
//
// The Windows program takes only --engine native --model FILE (CommandArguments::kModelOnly).
#ifndef CORVATEL_BATCH_CORVATEL_COMMAND_H_
#define CORVATEL_BATCH_CORVATEL_COMMAND_H_

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "run/engine_choice.h"

namespace corvatel {

// What a corvatel is asked to do by its arguments.
struct CorvatelCommand {
  // --pipe: the office to attach to; none: the fixed pipe of the model's macro.
  std::optional<std::string> pipe;
  // --engine native --model FILE: no office, the model file computed by the program's own
  // engine (engine/native_host.h). The model's path is absolute once read.
  Engine engine = Engine::kOffice;
  std::optional<std::filesystem::path> model;
  // --model FILE without --engine (or with --engine auto): the engine's check, which every run
  // of a model file makes, chose the engine.
  bool engine_chosen = false;
  // --audit K (with --engine native --model FILE and --pipe NAME, the office of the audit): the
  // first run and every K-th after it computed in that office too, and compared.
  std::optional<int> audit;
  // --data-folder: the data folder when the open model is a copy kept elsewhere (a worker's).
  std::optional<std::string> data_folder;
  // --shard I/N and --resume (batch/batch_run.h); --resume alone is part 1 of 1. Read back,
  // `batch.quiet_summary` is `worker`.
  BatchSelection batch;
  // --check N: the batch's checks and its split into N parts, no run (PreviewBatch).
  std::optional<int> check_parts;
  // --worker: no opening or closing line and no pause (the launcher shows them once for all
  // its workers).
  bool worker = false;
  // false with --no-pause: no 3-second pause at the end, which keeps the macro's console
  // window open on Windows and only delays a launcher.
  bool pause = true;
};

// Which arguments a program reads: the Linux corvatel every one above; the Windows corvatel,
// which only the model's macro or an analyst starts, --engine and --model alone.
enum class CommandArguments { kAll, kModelOnly };

// What reading the arguments came to.
struct CommandReading {
  enum class Asks { kRun, kHelp, kVersion };
  // --help or --version ask for nothing else; read up to the first of them.
  Asks asks = Asks::kRun;
  // What the arguments ask; after an error, what was read before it.
  CorvatelCommand command;
  // The first argument at fault, said for "Error: ..."; none: the arguments are sound.
  std::optional<std::string> error;
};

// Reads a corvatel's arguments (without the program's name).
CommandReading ReadCorvatelCommand(const std::vector<std::string>& args,
                                   CommandArguments accepted = CommandArguments::kAll);

// The arguments that ask `command` of a corvatel, in the order of the usage above.
// REQUIRES: `command` is one ReadCorvatelCommand reads without error.
std::vector<std::string> CorvatelArguments(const CorvatelCommand& command);

}  // namespace corvatel

#endif  // CORVATEL_BATCH_CORVATEL_COMMAND_H_
