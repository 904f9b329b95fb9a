// corvatel-run --study STUDY.csv MODEL.xlsm: the study's runs (batch/study.h) written into copies
// of the model of at most 1,999 runs each, under _Output_Study/<study>/part_NNN/, each copy run
// as a batch of its own (launch.h: its own data folder, lock, parts, checkpoints and resume; the
// data folder's _Input* files linked beside it), then the copies' results put together in
// _Output_Study/<study>/Study_output_<date>.csv and .xlsx with a record naming every copy.
//
// Callers may rely on: a study the model cannot take is refused before any copy is written;
// --resume keeps the copies that finished and resumes the one that stopped; the combined files
// are written whole or not at all, once every copy has finished.
#ifndef CORVATEL_LAUNCH_RUN_STUDY_H_
#define CORVATEL_LAUNCH_RUN_STUDY_H_

#include <cstddef>
#include <filesystem>
#include <optional>

#include "launch/launch_plan.h"

namespace corvatel {

// The study folders beside the model.
inline constexpr char kStudyOutputFolder[] = "_Output_Study";
// CORVATEL_STUDY_PART_RUNS: the most runs a copy takes, below 1,999 (for tests).
inline constexpr char kStudyPartRunsVariable[] = "CORVATEL_STUDY_PART_RUNS";

// The most runs a copy takes from the setting's text (none: unset): 1,999 by default. Throws
// std::invalid_argument for a text that is not a whole number from 1 to 1,999.
size_t StudyPartRuns(const char* setting);

// Runs the study of `options` (mode kStudy) with the corvatel program `program`. The exit status
// as Launch gives it: 0 every copy done and the results combined, 1 a copy failed, 2 nothing run
// (the study refused), 128 + n after signal n; on 1 and 128 + n the command that continues the
// study is said.
// REQUIRES: ForwardSignalsToCorvatel() was called.
int RunStudy(const LaunchOptions& options, const std::filesystem::path& program);

}  // namespace corvatel

#endif  // CORVATEL_LAUNCH_RUN_STUDY_H_
