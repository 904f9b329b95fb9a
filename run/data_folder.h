// The names the program gives in the data folder, the folder that holds the model workbook:
// the model itself, the output folders a run makes directly below it, and the fixed names of
// files in them. Every part of the program that builds a path into the data folder takes its
// names from here.
#ifndef CORVATEL_RUN_DATA_FOLDER_H_
#define CORVATEL_RUN_DATA_FOLDER_H_

namespace corvatel {

// The file name of the model workbook the program attaches to.
inline constexpr char kModelWorkbookName[] = "Corvatel_Model.xlsm";

// A single case's model copy.
inline constexpr char kModelOutputFolder[] = "_Output_Model";
// A single case's bill report, charts and record.
inline constexpr char kBillOutputFolder[] = "_Output_Brevant";
// A single case's cost-of-service report.
inline constexpr char kCosOutputFolder[] = "_Output_COS";
// A batch's workbook, charts and record, its parts' files and its lock.
inline constexpr char kBatchOutputFolder[] = "_Output_Batch";

// The model check's report (corvatel-run --check-model), made only by the check.
inline constexpr char kCheckOutputFolder[] = "_Output_Check";

// The output folders a run makes, in the order they are made.
inline constexpr const char* kOutputFolders[] = {kModelOutputFolder, kBillOutputFolder,
                                                 kCosOutputFolder, kBatchOutputFolder};

// The batch lock in the batch's output folder (batch/batch_lock.h).
inline constexpr char kBatchLockFile[] = "Batch.lock";

}  // namespace corvatel

#endif  // CORVATEL_RUN_DATA_FOLDER_H_
