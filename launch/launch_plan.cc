#include "launch/launch_plan.h"

#include <cstdlib>
#include <stdexcept>

#include "run/data_folder.h"

namespace corvatel {

namespace fs = std::filesystem;

LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions options;
  bool serial = false, merge = false, check_model = false;
  // Any option but --compare, which takes its two files alone.
  bool other_option = false;
  std::optional<int> check;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
      return args[++i];
    };
    // The value of `arg`, a whole number from 1 to `most` of `what`.
    auto count = [&](long most, const char* what) {
      std::string text = value();
      char* end = nullptr;
      long n = std::strtol(text.c_str(), &end, 10);
      if (text.empty() || *end != '\0' || n < 1 || n > most)
        throw std::invalid_argument(arg + " takes a number of " + what + " from 1 to " +
                                    std::to_string(most) + ", not \"" + text + "\"");
      return static_cast<int>(n);
    };
    if (arg == "--compare") {
      if (i + 2 >= args.size())
        throw std::invalid_argument("--compare needs two batch workbooks, A and B");
      if (!options.compare.empty()) throw std::invalid_argument("--compare compares two batches");
      options.compare = {fs::absolute(args[i + 1]), fs::absolute(args[i + 2])};
      i += 2;
      continue;
    }
    if (!arg.empty() && arg[0] == '-') other_option = true;
    if (arg == "--workers") {
      options.workers = count(64, "offices");
    } else if (arg == "--shard") {
      options.shard = ParseShard(value());
    } else if (arg == "--resume") {
      options.resume = true;
    } else if (arg == "--merge") {
      merge = true;
    } else if (arg == "--serial") {
      serial = true;
    } else if (arg == "--check") {
      check = count(9999, "parts");
    } else if (arg == "--audit") {
      options.audit = count(999999, "runs");
    } else if (arg == "--study") {
      options.study = fs::absolute(value());
    } else if (arg == "--check-model") {
      check_model = true;
    } else if (arg == "--engine") {
      std::string name = value();
      std::optional<Engine> engine = ParseEngine(name);
      if (name == "both") {
        options.both_engines = true;
        options.auto_engine = false;
      } else if (name == "auto") {
        options.engine = Engine::kOffice;
        options.auto_engine = true;
        options.both_engines = false;
      } else if (!engine) {
        throw std::invalid_argument("--engine takes \"auto\", \"office\" or \"native\" "
                                    "(\"both\" with --check-model), not \"" + name + "\"");
      } else {
        options.engine = *engine;
        options.auto_engine = false;
        options.both_engines = false;
      }
    } else if (!arg.empty() && arg[0] == '-') {
      throw std::invalid_argument("unknown option \"" + arg + "\"");
    } else if (options.model.empty()) {
      options.model = fs::absolute(arg);
    } else {
      throw std::invalid_argument("one model workbook only");
    }
  }
  if (!options.compare.empty()) {
    if (other_option || !options.model.empty())
      throw std::invalid_argument(
          "--compare takes the two batch workbooks alone (_Output_Batch/Batch_output_<date>.xlsx "
          "of each batch)");
    options.mode = LaunchMode::kCompare;
    return options;
  }
  if (options.model.empty()) throw std::invalid_argument("no model workbook given");
  bool batch_flags = options.workers || options.shard || options.resume;
  if (options.workers && options.shard)
    throw std::invalid_argument("--workers and --shard exclude each other");
  if (merge && batch_flags) throw std::invalid_argument("--merge takes the model workbook alone");
  if (serial && (batch_flags || merge))
    throw std::invalid_argument("--serial takes the model workbook alone");
  if (check && (batch_flags || merge || serial))
    throw std::invalid_argument("--check takes the number of parts and the model workbook alone");
  if (check_model && (batch_flags || merge || serial || check))
    throw std::invalid_argument("--check-model takes the model workbook alone");
  if (options.both_engines && !check_model)
    throw std::invalid_argument(
        "--engine both applies to --check-model, which shows the office's and the engine's "
        "results side by side; a run is computed by one engine");
  if (options.audit && (merge || check || check_model))
    throw std::invalid_argument("--audit audits the runs of a single case or a batch");
  if (options.audit && !options.auto_engine && options.engine == Engine::kOffice)
    throw std::invalid_argument(
        "--audit compares the program's own engine with the office; with --engine office "
        "the office computes every run and there is nothing to audit");
  if (!options.study.empty() && (options.shard || merge || serial || check || check_model))
    throw std::invalid_argument(
        "--study takes the study file, the model workbook and --workers, --resume, --engine "
        "and --audit alone");
  if (!options.study.empty()) options.mode = LaunchMode::kStudy;
  if (merge) options.mode = LaunchMode::kMerge;
  if (serial) options.mode = LaunchMode::kSerial;
  if (check) {
    options.mode = LaunchMode::kCheck;
    options.check_parts = *check;
  }
  if (check_model) options.mode = LaunchMode::kCheckModel;
  return options;
}

EngineDecision DecideEngine(const EngineVerdict& verdict, bool office_installed) {
  EngineDecision decision;
  // A damaged file is no file an office should guess at either.
  if (verdict.damaged) {
    decision.refusal = verdict.cannot_compute;
    return decision;
  }
  if (!verdict.refusal) {
    decision.engine = Engine::kNative;
    decision.reason = "chosen by the check: the program's own engine agrees with the results "
                      "saved in " + verdict.model_name + " in the " + CountText(verdict.depended) +
                      " formula cells the program depends on";
    decision.lines = EngineChosenLines(verdict);
    return decision;
  }
  if (!office_installed) {
    decision.refusal = "the program's own engine cannot compute " + verdict.cannot_compute +
                       "; no office is installed to compute the model instead: install "
                       "LibreOffice's Calc (apt install libreoffice-calc-nogui), or mend the "
                       "cells";
    return decision;
  }
  decision.engine = Engine::kOffice;
  decision.reason = "chosen by the check: the program's own engine cannot compute " +
                    verdict.cannot_compute;
  decision.lines = "Computing in LibreOffice: the program's own engine cannot compute " +
                   verdict.cannot_compute + "\n";
  return decision;
}

namespace {

// The engine and audit of a command as given, each with its space before: the program's own
// engine is named, as is the office when `office_too` (the office, the engine of every batch
// before the program had its own, goes unnamed in the lock: what a holder is shown as is
// unchanged for it).
std::string EngineAndAudit(const LaunchOptions& options, bool office_too) {
  std::string text;
  if (options.engine == Engine::kNative)
    text += " --engine native";
  else if (office_too && !options.auto_engine)
    text += " --engine office";
  if (options.audit) text += " --audit " + std::to_string(*options.audit);
  return text;
}

LaunchPlan Refuse(std::string why) { return {LaunchKind::kRefuse, std::move(why), ""}; }

std::string NotABatch(const LaunchOptions& options, const std::string& mode) {
  return "Lookups!Q2 of " + options.model.string() + " holds \"" + mode +
         "\", not a batch run (\"Y\"); ";
}

}  // namespace

LaunchPlan PlanLaunch(const LaunchOptions& options, const ModelPeek& peek,
                      const std::optional<BatchLockHolder>& lock_holder,
                      const std::optional<std::string>& environment_token, int default_workers) {
  switch (options.mode) {
    case LaunchMode::kCheckModel:
      return {LaunchKind::kCheckModel, "", ""};
    case LaunchMode::kCompare:
      return {LaunchKind::kCompare, "", ""};
    case LaunchMode::kStudy:
      return {LaunchKind::kStudy, "", ""};
    case LaunchMode::kMerge:
      return {LaunchKind::kMerge, "", "corvatel-run --merge"};
    case LaunchMode::kSerial:
      return {LaunchKind::kOneOffice, "", "corvatel-run --serial" + EngineAndAudit(options, false)};
    case LaunchMode::kCheck:
      if (peek.mode && *peek.mode != "Y")
        return Refuse(NotABatch(options, *peek.mode) + "--check checks batches only");
      // The check runs nothing, but says so now when another batch holds the folder.
      if (lock_holder && lock_holder->token != environment_token.value_or(""))
        return Refuse(BatchLock::Refusal(
            *lock_holder, options.model.parent_path() / kBatchOutputFolder / kBatchLockFile));
      return {LaunchKind::kCheckInOffice, "", ""};
    case LaunchMode::kRun:
      break;
  }
  bool batch_flags = options.workers || options.shard || options.resume;
  if (peek.mode && *peek.mode != "Y") {
    if (batch_flags)
      return Refuse(NotABatch(options, *peek.mode) +
                    "--workers, --shard and --resume apply to batches only");
    return {LaunchKind::kOneOffice, "", ""};
  }
  if (!peek.mode && !batch_flags) return {LaunchKind::kOneOffice, "", ""};
  // The command as given, for a second batch's refusal; a resume without --workers takes the
  // checkpoint's count, known once the lock is held.
  std::string what =
      options.shard ? "corvatel-run --shard " + std::to_string(options.shard->index) + "/" +
                          std::to_string(options.shard->count)
      : options.workers ? "corvatel-run --workers " + std::to_string(*options.workers)
      : options.resume  ? std::string("corvatel-run --resume")
                        : "corvatel-run --workers " + std::to_string(default_workers);
  if (options.resume && (options.shard || options.workers)) what += " --resume";
  return {LaunchKind::kParts, "", what + EngineAndAudit(options, false)};
}

PartsPlan PlanParts(const LaunchOptions& options, int default_workers,
                    const std::vector<CheckpointPart>& checkpoint, const fs::path& output_folder) {
  PartsPlan plan;
  plan.count = options.workers ? *options.workers : default_workers;
  if (!options.resume || checkpoint.empty()) return plan;
  if (!options.workers) plan.count = checkpoint.front().count;
  for (const CheckpointPart& part : checkpoint)
    if (part.count != plan.count) {
      plan.refusal = "the checkpoint in " + output_folder.string() + " splits the batch into " +
                     std::to_string(part.count) + " parts (" + part.file + ")";
      plan.refusal += options.workers ? "; resume it with --workers " + std::to_string(part.count)
                                      : " and into " + std::to_string(plan.count) + " parts (" +
                                            checkpoint.front().file +
                                            "); remove the part files of the batch you do not "
                                            "want to keep, then resume";
      return plan;
    }
  return plan;
}

std::string ResumeCommand(const LaunchOptions& options, int count) {
  // The engine is named as the batch was given or chosen it: a resume left to choose keeps the
  // checkpoint's engine, but the command must continue the batch whatever the default.
  return "corvatel-run --resume --workers " + std::to_string(count) +
         EngineAndAudit(options, true) + " " + options.model.string();
}

}  // namespace corvatel
