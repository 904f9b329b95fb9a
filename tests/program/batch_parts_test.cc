// A batch evaluated in parts against the recording fake host: parts merged give the serial
// workbook, the merge refuses what does not make one batch, and a resumed part evaluates only
// what its checkpoint lacks.
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "batch/batch_checkpoint.h"
#include "batch/batch_merge.h"
#include "batch/batch_summary.h"
#include "io/csv_reader.h"
#include "run/inputs_tab.h"
#include "tests/program/batch_run_fixture.h"
#include "tests/support/regex_matchers.h"
#include "tests/support/xlsx_fixture.h"

namespace corvatel {
namespace {

class BatchPartsTest : public BatchRunTest {
 protected:
  void SetUp() override {
    BatchRunTest::SetUp();
    Changes one_year = {{"NEM Generator Useful Life (Yrs)", 1}};
    Changes three_years = {{"NEM Generator Useful Life (Yrs)", 3}};
    Changes no_rate = {{"preRate_1", cells::Value()}};
    // Five runs in two cases, one of which cannot be evaluated; serial order 1, 2, 3, 5, 4.
    SetBatch({Row(1, "X", three_years), Row(2, "X", one_year), Row(3, "X", no_rate),
              Row(4, "Y", one_year), Row(5, "X")});
  }

  int RunPart(int index, int count, bool resume = false, Engine engine = Engine::kOffice) {
    BatchSelection batch;
    batch.shard = ShardSpec{index, count};
    batch.resume = resume;
    return Run(std::nullopt, nullptr, Recalc::kChanged, batch, engine);
  }
  fs::path Part(int index, int count) {
    return folder_ / "_Output_Batch" / ShardFileName({index, count});
  }
  // The serial batch's workbook rows, the workbook then removed.
  std::vector<std::vector<XlsxCell>> Serial() {
    EXPECT_EQ(Run(), 0) << err_.str();
    std::vector<std::vector<XlsxCell>> rows = ReadBack(Workbook());
    fs::remove(Workbook());
    out_.str("");
    return rows;
  }
  // The batch record's entries without what differs between two evaluations of a run: its
  // times and seconds.
  nlohmann::json RecordRuns() {
    nlohmann::json record =
        nlohmann::json::parse(std::ifstream(Workbook("Batch_record_20211231.json")));
    nlohmann::json runs = record.at("runs");
    for (auto& run : runs)
      for (const char* key : {"started", "ended", "host_seconds", "program_seconds"})
        run.erase(key);
    return runs;
  }
  // Every cell of every sheet of the charts workbook.
  std::map<std::string, std::vector<std::vector<XlsxCell>>> Charts() {
    XlsxWorkbook book(Workbook("Batch_charts_20211231.xlsx"));
    std::map<std::string, std::vector<std::vector<XlsxCell>>> sheets;
    for (const std::string& name : book.SheetNames())
      book.ReadSheet(
          name, [&](int, const std::vector<XlsxCell>& cells) { sheets[name].push_back(cells); });
    return sheets;
  }
  static std::string Text(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file, std::ios::binary).rdbuf();
    return text.str();
  }
  // Each line of `text` with its line break.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t begin = 0, end; begin < text.size(); begin = end + 1) {
      end = text.find('\n', begin);
      if (end == std::string::npos) end = text.size() - 1;
      lines.push_back(text.substr(begin, end + 1 - begin));
    }
    return lines;
  }
  static void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  std::string Merge() {
    std::ostringstream out;
    MergeBatch(folder_.string(), out, "the merging test");
    return out.str();
  }
};

TEST_F(BatchPartsTest, PartsMergedGiveTheSerialWorkbookRecordAndCharts) {
  std::vector<std::vector<XlsxCell>> serial = Serial();
  ASSERT_THAT(RunIDs(serial), ElementsAre("1", "2", "3", "5", "4"));
  nlohmann::json serial_record = RecordRuns();
  ASSERT_EQ(serial_record.size(), 5u);
  auto serial_charts = Charts();
  EXPECT_FALSE(serial_charts.empty());
  fs::remove(Workbook("Batch_record_20211231.json"));
  fs::remove(Workbook("Batch_charts_20211231.xlsx"));

  for (int i = 1; i <= 3; ++i) ASSERT_EQ(RunPart(i, 3), 0) << err_.str();
  EXPECT_FALSE(fs::exists(Workbook()));
  EXPECT_THAT(out_.str(), HasSubstr("Runs without results: 1 of "));
  EXPECT_EQ(Merge(), "Runs without results: 1 of 5 (batchInputs rows 4)\n");
  EXPECT_EQ(ReadBack(Workbook()), serial);
  EXPECT_EQ(RecordRuns(), serial_record);
  EXPECT_EQ(Charts(), serial_charts);
  // More parts than runs: the empty parts still say they are done.
  fs::remove(Workbook());
  for (const fs::path& file : ShardFiles(folder_ / "_Output_Batch")) fs::remove(file);
  for (int i = 1; i <= 7; ++i) ASSERT_EQ(RunPart(i, 7), 0) << err_.str();
  Merge();
  EXPECT_EQ(ReadBack(Workbook()), serial);
}

TEST_F(BatchPartsTest, TheCsvHoldsEachRunsInputsAndTheWorkbookCellForCellAndTheMergeWritesItAlike) {
  std::vector<std::vector<XlsxCell>> serial = Serial();
  fs::path csv = Workbook("Batch_output_20211231.csv");
  std::vector<std::vector<std::string>> lines;
  ReadCsv(csv, [&](size_t, const std::vector<std::string>& fields) { lines.push_back(fields); });
  ASSERT_EQ(lines.size(), serial.size());
  // RunID, the four case keys, the 42 Inputs columns, the weather file, the Pre and Post rates
  // of the 31 years the table has, then the workbook's 55.
  const size_t inputs = 1 + 4 + 42 + 1 + 31 + 31;
  ASSERT_EQ(lines[0].size(), inputs + kBatchFieldCount);
  EXPECT_EQ(lines[0][1], "Load Shape ID");
  EXPECT_EQ(lines[0][5], kInputsTab[0].header);
  EXPECT_EQ(lines[0][48], "preRate_1");
  EXPECT_EQ(lines[0][inputs - 1], "postRate_31");
  for (size_t r = 0; r < serial.size(); ++r)
    for (size_t f = 0; f < kBatchFieldCount; ++f) {
      SCOPED_TRACE("row " + std::to_string(r + 1) + ", field " + std::to_string(f + 1));
      XlsxCell cell = f < serial[r].size() ? serial[r][f] : XlsxCell();
      const std::string& field = lines[r][inputs + f];
      if (cell.kind == XlsxCell::Kind::kNumber)
        EXPECT_EQ(std::strtod(field.c_str(), nullptr), cell.number) << field;
      else
        EXPECT_EQ(field, cell.text);
    }
  // The inputs as batchInputs holds them: the second run is RunID 2, one year long.
  EXPECT_EQ(lines[2][0], "2");
  EXPECT_EQ(lines[2][1], "X");
  EXPECT_EQ(lines[2][5 + 11], "1");  // NEM Generator Useful Life (Yrs)
  // The run that cannot be evaluated keeps its inputs, its empty rate an empty field.
  EXPECT_EQ(lines[3][0], "3");
  EXPECT_EQ(lines[3][48], "");
  EXPECT_NE(lines[2][48], "");
  std::stringstream bytes;
  bytes << std::ifstream(csv, std::ios::binary).rdbuf();
  fs::remove(csv);

  for (int i = 1; i <= 2; ++i) ASSERT_EQ(RunPart(i, 2), 0) << err_.str();
  fs::remove(Workbook());
  BatchSummary summary;
  std::ostringstream out;
  MergeBatch(folder_.string(), out, "the merging test", &summary);
  std::stringstream merged;
  merged << std::ifstream(csv, std::ios::binary).rdbuf();
  EXPECT_EQ(merged.str(), bytes.str());
  EXPECT_EQ(summary.runs, 5u);
  EXPECT_THAT(summary.not_evaluated, ElementsAre(4));
  EXPECT_THAT(summary.files, ElementsAre(Workbook(), Workbook("Batch_record_20211231.json"),
                                         Workbook("Batch_charts_20211231.xlsx"), csv));
}

TEST_F(BatchPartsTest, ALaterPartFindsAvoidCostsAsTheSerialBatchLeftThem) {
  // Run 1 writes three years into AvoidCosts, run 2 only one: the serial batch evaluates run 2
  // with run 1's later years still in C and D, and so must a part that begins at run 2.
  Serial();
  host::FakeSheet& prices = model_->sheet("AvoidCosts");
  Block serial = prices.Read("B1:D8761");
  prices.SetBlock("B1", Block(8761, std::vector<cells::Value>(3)));
  ASSERT_EQ(
      ShardOf(SerialCosts(PlanBatch(BatchTable(model_->sheet("batchInputs").Read("A1:DF2000")))),
              {2, 3})
          .begin,
      1u);
  ASSERT_EQ(RunPart(2, 3), 0) << err_.str();
  EXPECT_EQ(prices.Read("B1:D8761"), serial);
}

TEST_F(BatchPartsTest, TheMergeRefusesWhatIsNotOneWholeBatch) {
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(RunPart(i, 3), 0) << err_.str();
  fs::path out = folder_ / "_Output_Batch";
  auto refusal = [&] {
    try {
      Merge();
    } catch (const std::runtime_error& e) {
      return std::string(e.what());
    }
    return std::string("merged");
  };

  fs::rename(Part(2, 3), folder_ / "part2");
  EXPECT_THAT(refusal(), HasSubstr("of its 3 parts, part 2 are missing"));
  fs::rename(folder_ / "part2", Part(2, 3));

  ShardFile first = ReadShardFile(Part(1, 3));
  ShardFile shorter = first;
  shorter.rows.pop_back();
  WriteShardFile(Part(1, 3), shorter);
  EXPECT_THAT(refusal(),
              HasSubstr("incomplete: part 1 (" + std::to_string(shorter.rows.size()) + " of " +
                        std::to_string(first.range.size()) + " runs finished)"));
  WriteShardFile(Part(1, 3), first);

  fs::copy_file(Part(3, 3), out / "Batch_shard_3_of_3_copy.json");
  EXPECT_THAT(refusal(), HasSubstr("part 3 of 3 is present twice"));
  fs::remove(out / "Batch_shard_3_of_3_copy.json");

  ShardFile third = ReadShardFile(Part(3, 3));
  ShardFile other = third;
  other.fingerprint.parts[1].sha256 = "another table";
  other.fingerprint = MakeFingerprint(other.fingerprint.parts);
  WriteShardFile(out / "Batch_shard_3_of_3.json", other);
  EXPECT_THAT(refusal(), HasSubstr("are parts of different batches (the batch table "
                                   "batchInputs!A1:DF2000 changed)"));
  WriteShardFile(Part(3, 3), third);

  // A part computed by the program's own engine is not merged with the office's, nor resumed
  // from their checkpoint.
  ASSERT_EQ(RunPart(3, 3, false, Engine::kNative), 0) << err_.str();
  const std::string engines =
      "the one was computed by the office (--engine office), the other by the program's own "
      "engine (--engine native)";
  EXPECT_THAT(refusal(), HasSubstr("are parts of different batches (" + engines + ")"));
  EXPECT_EQ(RunPart(2, 3, true, Engine::kNative), 1);
  EXPECT_THAT(err_.str(), HasSubstr("cannot be resumed: " + engines));
  WriteShardFile(Part(3, 3), third);
  EXPECT_EQ(refusal(), "merged");
  fs::remove(Workbook());

  std::ofstream(out / "Batch_shard_1_of_2.json") << "{}";
  EXPECT_THAT(refusal(), HasSubstr("Batch_shard_1_of_2.json is damaged"));
  fs::remove(out / "Batch_shard_1_of_2.json");

  std::ofstream(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv", std::ios::app) << "\n";
  EXPECT_THAT(refusal(), HasSubstr("the avoided-cost file _Input_AC/PG&E_CZ_04_20200625.csv "
                                   "changed"));
}

TEST_F(BatchPartsTest, AResumedPartEvaluatesOnlyWhatItsCheckpointLacks) {
  std::vector<std::vector<XlsxCell>> serial = Serial();
  nlohmann::json serial_record = RecordRuns();
  ASSERT_EQ(RunPart(1, 1), 0) << err_.str();
  // As if the part had ended after its second run.
  ShardFile whole = ReadShardFile(Part(1, 1));
  ShardFile two = whole;
  two.rows.resize(2);
  WriteShardFile(Part(1, 1), two);
  const std::string kept = Text(Part(1, 1));
  out_.str("");
  ASSERT_EQ(RunPart(1, 1, true), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("Resuming part 1 of 1: 2 of 5 runs kept from "));
  // The checkpoint grew by a line a run: what it held stays as it was, and each line is one
  // JSON document, the header's then a run's.
  const std::string text = Text(Part(1, 1));
  EXPECT_EQ(text.substr(0, kept.size()), kept);
  std::vector<std::string> lines = Lines(text);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(nlohmann::ordered_json::parse(lines[0]).at("part"), 1);
  for (size_t i = 1; i < lines.size(); ++i)
    EXPECT_EQ(nlohmann::ordered_json::parse(lines[i]).dump() + "\n", lines[i]);
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("1. PreLoad")));
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("2. PreLoad")));
  EXPECT_THAT(out_.str(), HasSubstr("5. PreLoad"));
  Merge();
  EXPECT_EQ(ReadBack(Workbook()), serial);
  EXPECT_EQ(RecordRuns(), serial_record);  // the two runs kept keep their entries

  // Without --resume the part starts afresh, saying so.
  out_.str("");
  ASSERT_EQ(RunPart(1, 1), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("Starting part 1 of 1 afresh: the earlier checkpoint "));
  EXPECT_THAT(out_.str(), HasSubstr("(5 of 5 runs finished) is replaced"));

  // A batch whose input changed cannot be resumed.
  WriteShardFile(Part(1, 1), two);
  std::ofstream(folder_ / "_Input_AC" / "PG&E_CZ_04_20200625.csv", std::ios::app) << "\n";
  EXPECT_EQ(RunPart(1, 1, true), 1);
  EXPECT_THAT(err_.str(), HasSubstr("cannot be resumed: the avoided-cost file "
                                    "_Input_AC/PG&E_CZ_04_20200625.csv changed since it was "
                                    "written; run without --resume"));
  EXPECT_EQ(ReadShardFile(Part(1, 1)).rows.size(), 2u);
}

// A part that ended while it appended a run's line leaves the line cut off: the reader drops
// it, the merge finds the part incomplete, and a resume evaluates the run again.
TEST_F(BatchPartsTest, ALastLineCutOffAsItWasWrittenIsDroppedAndItsRunEvaluatedAgain) {
  std::vector<std::vector<XlsxCell>> serial = Serial();
  nlohmann::json serial_record = RecordRuns();
  ASSERT_EQ(RunPart(1, 1), 0) << err_.str();
  std::vector<std::string> lines = Lines(Text(Part(1, 1)));
  ASSERT_EQ(lines.size(), 6u);
  const std::string three = lines[0] + lines[1] + lines[2] + lines[3];
  const std::string fourth = lines[4];
  const std::vector<std::string> cut_offs = {
      fourth.substr(0, fourth.size() / 2),      // half the line
      fourth.substr(0, fourth.size() - 1),      // all of it but its line break
      std::string(fourth.size() - 1, '\0') + "\n",  // what a file system may leave after a crash
  };
  for (const std::string& cut_off : cut_offs) {
    WriteText(Part(1, 1), three + cut_off);
    EXPECT_EQ(ReadShardFile(Part(1, 1)).rows.size(), 3u) << cut_off;
  }
  try {
    Merge();
    ADD_FAILURE() << "merged";
  } catch (const std::runtime_error& e) {
    EXPECT_THAT(e.what(), HasSubstr("incomplete: part 1 (3 of 5 runs finished)"));
  }

  WriteText(Part(1, 1), three + cut_offs[0]);
  out_.str("");
  ASSERT_EQ(RunPart(1, 1, true), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("Resuming part 1 of 1: 3 of 5 runs kept from "));
  EXPECT_THAT(out_.str(), HasSubstr("The last line of " + Part(1, 1).string() +
                                    " was cut off as it was written (the part ended while "
                                    "writing it): the run it held is evaluated again\n"));
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("1. PreLoad")));
  EXPECT_THAT(out_.str(), HasSubstr("5. PreLoad"));
  // The journal goes on from its last whole line.
  const std::string resumed = Text(Part(1, 1));
  EXPECT_EQ(resumed.substr(0, three.size()), three);
  EXPECT_EQ(Lines(resumed).size(), 6u);
  Merge();
  EXPECT_EQ(ReadBack(Workbook()), serial);
  EXPECT_EQ(RecordRuns(), serial_record);
}

TEST_F(BatchPartsTest, ADamagedLineBeforeTheLastIsRefusedNamingTheFileAndTheLine) {
  ASSERT_EQ(RunPart(1, 1), 0) << err_.str();
  const std::vector<std::string> lines = Lines(Text(Part(1, 1)));
  ASSERT_EQ(lines.size(), 6u);
  auto without_fields = nlohmann::ordered_json::parse(lines[2]);
  without_fields.erase("fields");
  auto elsewhere = nlohmann::ordered_json::parse(lines[1]);
  elsewhere["position"] = 7;
  struct Case {
    size_t line;  // from 0, replaced by `text`
    std::string text;
    std::string refusal;
  };
  const std::vector<Case> cases = {
      {2, "not a row\n", "its line 3 is not a finished run's row ([json.exception.parse_error"},
      {2, lines[2].substr(0, lines[2].size() / 2) + "\n",
       "its line 3 is not a finished run's row ([json.exception.parse_error"},
      {2, without_fields.dump() + "\n",
       "its line 3 is not a finished run's row ([json.exception.out_of_range"},
      {3, lines[1], "its lines 2 and 4 hold the same run"},
      {1, elsewhere.dump() + "\n",
       "its line 2 holds run 8 of the batch's serial order, which is not among the part's"},
  };
  for (const Case& c : cases) {
    std::string text;
    for (size_t i = 0; i < lines.size(); ++i) text += i == c.line ? c.text : lines[i];
    WriteText(Part(1, 1), text);
    try {
      ReadShardFile(Part(1, 1));
      ADD_FAILURE() << "read: " << c.refusal;
    } catch (const std::runtime_error& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith("the batch part file " + Part(1, 1).string() +
                                                  " is damaged: " + c.refusal));
    }
  }
  // A resume refuses it too, leaving the file as it was.
  const std::string damaged = Text(Part(1, 1));
  EXPECT_EQ(RunPart(1, 1, true), 1);
  EXPECT_THAT(err_.str(), HasSubstr(Part(1, 1).string() + " is damaged: " + cases.back().refusal));
  EXPECT_EQ(Text(Part(1, 1)), damaged);
}

// A part file written before part files grew by appending is one JSON document: a merge reads
// it, and a resume writes it again once as a journal and goes on appending to it.
TEST_F(BatchPartsTest, AnEarlierPartFileIsReadAndResumedAsAJournal) {
  std::vector<std::vector<XlsxCell>> serial = Serial();
  ASSERT_EQ(RunPart(1, 1), 0) << err_.str();
  const std::vector<std::string> lines = Lines(Text(Part(1, 1)));
  ASSERT_EQ(lines.size(), 6u);
  auto earlier = [&](size_t rows) {
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(lines[0]);
    document["format"] = "corvatel batch part 1";
    document["rows"] = nlohmann::ordered_json::array();
    for (size_t i = 1; i <= rows; ++i)
      document["rows"].push_back(nlohmann::ordered_json::parse(lines[i]));
    return document.dump(1) + "\n";
  };
  WriteText(Part(1, 1), earlier(5));
  Merge();
  EXPECT_EQ(ReadBack(Workbook()), serial);
  fs::remove(Workbook());

  WriteText(Part(1, 1), earlier(2));
  out_.str("");
  ASSERT_EQ(RunPart(1, 1, true), 0) << err_.str();
  EXPECT_THAT(out_.str(), HasSubstr("Resuming part 1 of 1: 2 of 5 runs kept from "));
  EXPECT_THAT(out_.str(), ::testing::Not(HasSubstr("2. PreLoad")));
  const std::vector<std::string> resumed = Lines(Text(Part(1, 1)));
  ASSERT_EQ(resumed.size(), 6u);
  EXPECT_EQ(nlohmann::ordered_json::parse(resumed[0]).at("format"), "corvatel batch part 2");
  EXPECT_EQ(resumed[1], lines[1]);
  EXPECT_EQ(resumed[2], lines[2]);
  Merge();
  EXPECT_EQ(ReadBack(Workbook()), serial);
}

// What an interrupted batch saved is in the workbook of its resumed batch, which removes it;
// another day's stays.
TEST_F(BatchPartsTest, TheMergeRemovesTheIncompleteWorkbookOfItsBatch) {
  for (int i = 1; i <= 2; ++i) ASSERT_EQ(RunPart(i, 2), 0) << err_.str();
  ShardFile whole = ReadShardFile(Part(2, 2));
  ShardFile one = whole;
  one.rows.resize(1);
  WriteShardFile(Part(2, 2), one);
  EXPECT_THAT(
      SaveUnmergedRows(folder_.string()),
      HasSubstr(" finished are in " + Workbook("Batch_output_20211231_incomplete.xlsx").string()));
  std::ofstream(Workbook("Batch_output_20211230_incomplete.xlsx")) << "another day's";
  ASSERT_EQ(RunPart(2, 2, true), 0) << err_.str();
  EXPECT_THAT(Merge(),
              HasSubstr("Removed " + Workbook("Batch_output_20211231_incomplete.xlsx").string() +
                        ", the incomplete batch workbook Batch_output_20211231.xlsx "
                        "replaces\n"));
  EXPECT_TRUE(fs::exists(Workbook()));
  EXPECT_FALSE(fs::exists(Workbook("Batch_output_20211231_incomplete.xlsx")));
  EXPECT_TRUE(fs::exists(Workbook("Batch_output_20211230_incomplete.xlsx")));
}

// Rows below the batch table, which no batch reads, are warned of before anything else by the
// batch, its check, and each way of running it in parts (once), and the record keeps it.
TEST_F(BatchPartsTest, ValuesBeyondTheBatchTableAreWarnedOfAndRecorded) {
  testing::WriteZip(folder_ / "Corvatel_Model.xlsm",
                    testing::MinimalParts("batchInputs",
                                          "<row r=\"2001\"><c r=\"A2001\"><v>6</v></c></row>"
                                          "<row r=\"2006\"><c r=\"A2006\"><v>11</v></c></row>"));
  const std::string warning =
      "Warning: batchInputs rows 2001 to 2006 hold values the batch does not read (it reads "
      "A1:DF2000); a batch holds at most 1999 runs: split the runs over several models, each "
      "with its own data folder\n";
  auto recorded = [&] {
    return nlohmann::json::parse(std::ifstream(Workbook("Batch_record_20211231.json")))
        .value("warnings", nlohmann::json());
  };
  const std::string first = "Processing starts...\n" + warning;
  ASSERT_EQ(Run(), 0) << err_.str();
  EXPECT_THAT(out_.str(), ::testing::StartsWith(first));
  EXPECT_EQ(recorded(), nlohmann::json::array({warning.substr(0, warning.size() - 1)}));

  testing::FakeProgramServices services(out_, err_, app_, "20211231");
  ProgramSettings check;
  check.worker = true;
  check.check_parts = 2;
  out_.str("");
  ASSERT_EQ(RunProgram(services, check), 0) << err_.str();
  EXPECT_THAT(out_.str(), ::testing::StartsWith(warning + "batchInputs row 4 (RunID 3) would not"));

  // Parts of a launcher's workers: the first says it for the batch; a part run alone says it.
  fs::remove(Workbook("Batch_record_20211231.json"));
  out_.str("");
  for (int i = 1; i <= 2; ++i) {
    BatchSelection part;
    part.shard = ShardSpec{i, 2};
    part.quiet_summary = true;
    ASSERT_EQ(Run(std::nullopt, nullptr, Recalc::kChanged, part), 0) << err_.str();
  }
  EXPECT_THAT(out_.str(), ::testing::StartsWith(first));
  EXPECT_EQ(out_.str().find(warning, first.size()), std::string::npos);
  Merge();
  EXPECT_EQ(recorded(), nlohmann::json::array({warning.substr(0, warning.size() - 1)}));
  out_.str("");
  ASSERT_EQ(RunPart(2, 2), 0) << err_.str();
  EXPECT_THAT(out_.str(), ::testing::StartsWith(first));
}

TEST_F(BatchPartsTest, TheCheckShowsWhatTheBatchWouldMeetAndWritesNothing) {
  testing::FakeProgramServices services(out_, err_, app_, "20211231");
  ProgramSettings settings;
  settings.worker = true;
  settings.check_parts = 2;
  ASSERT_EQ(RunProgram(services, settings), 0) << err_.str();
  using ::testing::AnyOf;
  using ::testing::Not;
  using ::testing::StartsWith;
  EXPECT_THAT(out_.str(), testing::MatchesPattern(
                              "batchInputs row 4 \\(RunID 3\\) would not be evaluated: [^\n]+\n"
                              "Batch: 5 runs in 2 cases, 4 to be evaluated\n"
                              "Part 1 of 2: [1-4] runs?, [0-9]+ recalculations\n"
                              "Part 2 of 2: [1-4] runs?, [0-9]+ recalculations\n"));
  for (const std::string& call : BatchCalls())
    EXPECT_THAT(call, Not(AnyOf(StartsWith("Write"), StartsWith("Fill"), StartsWith("Calculate"),
                                StartsWith("HoldCalculation"))));
  EXPECT_FALSE(fs::exists(folder_ / "_Output_Batch" / ShardFileName({1, 2})));
}

}  // namespace
}  // namespace corvatel
