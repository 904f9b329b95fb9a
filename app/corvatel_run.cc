// corvatel-run: does on Linux what the model's macro does in Excel. Runs corvatel on the model
// workbook, computed by the program's own formula engine where its check agrees with the
// results Excel saved, otherwise in a headless LibreOffice of its own with the model open in it,
// and returns corvatel's exit status. Every office it started is gone when it returns, on
// success, failure and Ctrl-C alike, with its profile and model copy.
//
//   corvatel-run MODEL.xlsm                  a single case; a batch with the default workers
//   corvatel-run --workers K MODEL.xlsm      a batch in K parts at once, then merged
//   corvatel-run --shard I/N MODEL.xlsm      part I of N of a batch only (another machine, a
//                                            cluster task); --merge puts the parts together
//   corvatel-run --resume ...                keeps the runs the parts' checkpoints hold
//   corvatel-run --merge MODEL.xlsm          the batch workbook from the parts' files
//   corvatel-run --serial MODEL.xlsm         a batch as the model's macro runs it: one office,
//                                            no parts, no checkpoint
//   corvatel-run --check-model MODEL.xlsm    whether the model computes in this office (or
//                                            the program's own engine, or both) as it did in
//                                            Excel (check/model_check.h)
//   corvatel-run --check N MODEL.xlsm        the checks a batch makes before its first run,
//                                            and its split into N parts; no run
//   corvatel-run --compare A.xlsx B.xlsx     two batch workbooks compared run by run
//                                            (batch/batch_compare.h)
//   corvatel-run --study STUDY.csv MODEL.xlsm  the runs of a study file as batches of copies
//                                            of the model, their results combined
//
// What it does with them is launch/launch.h; this file reads the arguments and turns what came
// of them into the exit status.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/run_program.h"
#include "app/version.h"
#include "host/libreoffice/office_installation.h"
#include "launch/corvatel_process.h"
#include "launch/launch.h"

namespace {

namespace fs = std::filesystem;

constexpr char kUsage[] =
    "usage: corvatel-run [--workers K | --shard I/N] [--resume]\n"
    "                    [--engine auto|office|native] [--audit K] MODEL.xlsm\n"
    "       corvatel-run --merge MODEL.xlsm\n"
    "       corvatel-run --serial [--engine auto|office|native] [--audit K] MODEL.xlsm\n"
    "       corvatel-run --check N [--engine auto|office|native] MODEL.xlsm\n"
    "       corvatel-run --check-model [--engine office|native|both] MODEL.xlsm\n"
    "       corvatel-run --compare A.xlsx B.xlsx\n"
    "       corvatel-run --study STUDY.csv [--workers K] [--resume]\n"
    "                    [--engine auto|office|native] [--audit K] MODEL.xlsm\n"
    "       corvatel-run --help | --version\n"
    "Runs corvatel on the model workbook: a single case, or a batch in K parts at once (by\n"
    "default one per core, as memory allows), merged into _Output_Batch/Batch_output_<date>.xlsx;\n"
    "--shard runs one part only, --merge merges the parts, --resume keeps the runs the parts\n"
    "already finished; --serial runs a batch without parts, as the model's macro does; --check\n"
    "makes the checks a batch makes before its first run and shows its split into N parts.\n"
    "The model's formulas are computed by the program's own formula engine where it agrees\n"
    "with the results Excel saved in the file in every cell the program depends on, and\n"
    "otherwise in a headless LibreOffice, an office of its own per part (--engine auto, the\n"
    "default; a line on standard error says which and why); --engine native or office forces\n"
    "one. --audit K computes the first run and every K-th after it in an office too, beside\n"
    "the engine, compares every value the run reads, and names where they differ (exit 1).\n"
    "--check-model compares every formula's result in the office (with --engine native\n"
    "the program's own engine's, with --engine both the two side by side) with the result Excel\n"
    "saved in the file, writes _Output_Check/Model_check_<date>.xlsx and exits 1 when a cell\n"
    "the program depends on disagrees.\n"
    "--compare compares two batch workbooks (_Output_Batch/Batch_output_<date>.xlsx) run by run,\n"
    "the runs matched by RunID, writes Compare_<A>_<B>.xlsx beside A with each result of A and\n"
    "of B, the difference and the relative difference, and names the results that changed most.\n"
    "--study runs the runs STUDY.csv lists (batchInputs columns; or a grid, every combination\n"
    "of the values it lists) as batches of copies of the model, 1999 runs each at most, in\n"
    "_Output_Study/<study>/, and combines their results into Study_output_<date>.csv and .xlsx;\n"
    "--resume continues a study that stopped.\n";

}  // namespace

int main(int argc, char** argv) {
  corvatel::host::UseOfficeLibraries(argv);
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help") {
      std::cout << kUsage
                << "Settings: CORVATEL_HOST_TIMEOUT (seconds a call of an office may take, and a "
                   "part of a batch\non the program's own engine may go without finishing a run; "
                   "600 by default),\nCORVATEL_RECALC=full (a hard recalculation at every refresh). "
                   "See README.md.\n";
      return 0;
    }
    if (std::string(argv[i]) == "--version") {
      std::cout << "corvatel-run " << corvatel::VersionText() << std::endl;
      std::cout << "engines: auto (the default: the program's own formula engine where it agrees "
                   "with the results Excel saved in the model, the office otherwise), office "
                   "(LibreOffice), native (the program's own formula engine, which needs no office)"
                << std::endl;
      try {
        // Found before anything of the line is written: a missing office ends the line below.
        std::string office = corvatel::host::Describe(corvatel::host::TheOffice());
        std::cout << "office: " << office << std::endl;
      } catch (const std::exception& e) {
        std::cout << "office: none: " << e.what() << std::endl;
      }
      return 0;
    }
  }
  corvatel::LaunchOptions options;
  try {
    options = corvatel::ParseLaunchOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n" << kUsage;
    return 2;
  }
  std::error_code error;
  for (const fs::path& batch : options.compare)
    if (!fs::is_regular_file(batch, error)) {
      std::cerr << "corvatel-run: the batch workbook " << batch << " does not exist\n";
      return 2;
    }
  if (options.mode != corvatel::LaunchMode::kCompare && !fs::is_regular_file(options.model, error)) {
    std::cerr << "corvatel-run: the model workbook " << options.model << " does not exist\n";
    return 2;
  }
  options.program = "corvatel-run " + corvatel::VersionText();
  // A value at fault is left for the corvatel processes to refuse, as they do whatever the
  // launcher makes of it; they start no run.
  try {
    options.host_timeout = corvatel::HostTimeoutSetting(std::getenv("CORVATEL_HOST_TIMEOUT"));
  } catch (const std::invalid_argument&) {
  }
  options.date_stamp = corvatel::LocalDateStamp();
  fs::path program = fs::canonical("/proc/self/exe").parent_path() / "corvatel";
  corvatel::ForwardSignalsToCorvatel();

  try {
    return corvatel::Launch(options, program);
  } catch (const std::exception& e) {
    std::cerr << "corvatel-run: " << e.what() << "\n";
    return options.mode == corvatel::LaunchMode::kMerge ? 1 : 2;
  }
}
