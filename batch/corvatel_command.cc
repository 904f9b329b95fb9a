#include "batch/corvatel_command.h"

#include <stdexcept>

#include "batch/batch_shards.h"

namespace corvatel {
namespace {

int CheckParts(const std::string& parts) {
  if (parts.empty() || parts.size() > 4 ||
      parts.find_first_not_of("0123456789") != std::string::npos || std::stoi(parts) < 1)
    throw std::invalid_argument("--check takes the number of parts, 1 to 9999; \"" + parts +
                                "\" is not such a number");
  return std::stoi(parts);
}

int AuditEvery(const std::string& every) {
  if (every.empty() || every.size() > 6 ||
      every.find_first_not_of("0123456789") != std::string::npos || std::stoi(every) < 1)
    throw std::invalid_argument("--audit takes how often runs are audited, 1 (every run) to "
                                "999999; \"" + every + "\" is not such a number");
  return std::stoi(every);
}

}  // namespace

CommandReading ReadCorvatelCommand(const std::vector<std::string>& args,
                                   CommandArguments accepted) {
  CommandReading reading;
  CorvatelCommand& command = reading.command;
  const bool all = accepted == CommandArguments::kAll;
  bool engine_given = false;
  try {
    for (size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      auto value = [&]() -> std::string {
        if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
        return args[++i];
      };
      if (arg == "--help") {
        reading.asks = CommandReading::Asks::kHelp;
        return reading;
      } else if (arg == "--version") {
        reading.asks = CommandReading::Asks::kVersion;
        return reading;
      } else if (arg == "--engine") {
        std::string name = value();
        engine_given = name != "auto";
        if (engine_given) command.engine = EngineArgument(name);
      }
      else if (arg == "--model")
        command.model = std::filesystem::absolute(value());
      else if (all && arg == "--pipe")
        command.pipe = value();
      else if (all && arg == "--data-folder")
        command.data_folder = value();
      else if (all && arg == "--shard")
        command.batch.shard = ParseShard(value());
      else if (all && arg == "--resume")
        command.batch.resume = true;
      else if (all && arg == "--check")
        command.check_parts = CheckParts(value());
      else if (all && arg == "--audit")
        command.audit = AuditEvery(value());
      else if (all && arg == "--worker")
        command.worker = true;
      else if (all && arg == "--no-pause")
        command.pause = false;
      else
        throw std::invalid_argument("unknown argument \"" + arg +
                                    "\"; corvatel takes none when the model's macro starts it");
    }
    if (command.check_parts && (command.batch.shard || command.batch.resume))
      throw std::invalid_argument("--check runs no part of the batch");
    // A model file is computed by the program's own engine: left to choose (--engine auto), its
    // check decides whether it may.
    if (command.model && !engine_given) {
      command.engine = Engine::kNative;
      command.engine_chosen = true;
    }
    if ((command.engine == Engine::kNative) != command.model.has_value())
      throw std::invalid_argument("--engine native and --model FILE go together");
    if (command.audit && (!command.model || !command.pipe))
      throw std::invalid_argument(
          "--audit K takes --engine native --model FILE and the audit's office (--pipe NAME)");
  } catch (const std::invalid_argument& e) {
    reading.error = e.what();
    return reading;
  }
  if (command.batch.resume && !command.batch.shard) command.batch.shard = ShardSpec{1, 1};
  command.batch.quiet_summary = command.worker;
  return reading;
}

std::vector<std::string> CorvatelArguments(const CorvatelCommand& command) {
  std::vector<std::string> args;
  if (command.engine == Engine::kNative)
    args.insert(args.end(), {"--engine", std::string(EngineName(command.engine))});
  if (command.model) args.insert(args.end(), {"--model", command.model->string()});
  if (command.pipe) args.insert(args.end(), {"--pipe", *command.pipe});
  if (command.data_folder) args.insert(args.end(), {"--data-folder", *command.data_folder});
  if (command.batch.shard)
    args.insert(args.end(), {"--shard", std::to_string(command.batch.shard->index) + "/" +
                                            std::to_string(command.batch.shard->count)});
  if (command.batch.resume) args.push_back("--resume");
  if (command.check_parts)
    args.insert(args.end(), {"--check", std::to_string(*command.check_parts)});
  if (command.audit) args.insert(args.end(), {"--audit", std::to_string(*command.audit)});
  if (command.worker) args.push_back("--worker");
  if (!command.pause) args.push_back("--no-pause");
  return args;
}

}  // namespace corvatel
