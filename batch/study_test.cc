// The study file read into runs, a grid expanded, the runs fitted to a model's batchInputs and
// cut into copies, without a workbook.
#include "batch/study.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_test_rows.h"

namespace corvatel {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::filesystem::path kFile = "/data/study.csv";

// The file's lines, each split at its commas (no quoting in these cases), numbered from 1.
std::vector<StudyRecord> Records(const std::vector<std::string>& lines) {
  std::vector<StudyRecord> records;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t comma; (comma = lines[i].find(',', start)) != std::string::npos; start = comma + 1)
      fields.push_back(lines[i].substr(start, comma - start));
    fields.push_back(lines[i].substr(start));
    records.emplace_back(i + 1, fields);
  }
  return records;
}

std::vector<std::string> Joined(const StudyTable& study) {
  std::vector<std::string> runs;
  for (const auto& run : study.runs) {
    std::string text;
    for (const std::string& field : run) text += (text.empty() ? "" : "|") + field;
    runs.push_back(text);
  }
  return runs;
}

TEST(StudyTest, TableAndGridGiveTheirRunsInOrder) {
  struct Case {
    std::vector<std::string> lines;
    std::vector<std::string> headers, runs;
  } cases[] = {
      {{"Load Shape ID,NEM Generator Size (kWDC)", "RES_01,5", "SMB_01,10"},
       {"Load Shape ID", "NEM Generator Size (kWDC)"},
       {"RES_01|5", "SMB_01|10"}},
      {{"grid", "Load Shape ID,RES_01,SMB_01", "Technology Type,Solar PV,Wind",
        "NEM Generator Size (kWDC),5,10"},
       {"Load Shape ID", "Technology Type", "NEM Generator Size (kWDC)"},
       {"RES_01|Solar PV|5", "RES_01|Solar PV|10", "RES_01|Wind|5", "RES_01|Wind|10",
        "SMB_01|Solar PV|5", "SMB_01|Solar PV|10", "SMB_01|Wind|5", "SMB_01|Wind|10"}},
      {{"grid", "Sector,Residential"}, {"Sector"}, {"Residential"}},
  };
  for (const Case& c : cases) {
    StudyTable study = ParseStudy(kFile, Records(c.lines));
    EXPECT_EQ(study.headers, c.headers) << c.lines[0];
    EXPECT_EQ(Joined(study), c.runs) << c.lines[0];
    EXPECT_EQ(study.origins.size(), c.runs.size());
  }
  StudyTable grid = ParseStudy(kFile, Records({"grid", "Sector,A,B", "Utility,X"}));
  EXPECT_EQ(grid.origins[1], "the grid's combination 2 (lines 2 to 3)");
  EXPECT_EQ(ParseStudy(kFile, Records({"Sector", "A", "B"})).origins[1], "line 3");
}

TEST(StudyTest, AMalformedStudyIsRefusedNamingItsLine) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{}, "/data/study.csv: the study file is empty"},
      {{"Sector,Utility", "A,B", "A"}, "/data/study.csv, line 3: 1 fields where the header row "
                                       "(line 1) has 2"},
      {{"Sector,Utility"}, "the study lists no runs below its header row (line 1)"},
      {{"Sector,,Utility", "A,B,C"}, "line 1, column 2: the header is empty"},
      {{"Sector,Sector", "A,B"}, "line 1, column 2: the column \"Sector\" is given twice"},
      {{"RunID,Sector", "1,A"}, "line 1, column 1: the study numbers its runs itself"},
      {{"grid", "Sector,A", "Utility"}, "line 3: the grid's column \"Utility\" lists no values"},
      {{"grid"}, "line 1: the grid lists no columns"},
      {{"grid", "Sector,A", "Sector,B"}, "line 3, column 1: the column \"Sector\" is given twice "
                                         "(first at line 2, column 1)"},
  };
  for (const Case& c : cases) {
    try {
      ParseStudy(kFile, Records(c.lines));
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const StudyError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
  std::vector<std::string> huge = {"grid"};
  for (int i = 0; i < 8; ++i) huge.push_back("H" + std::to_string(i) + ",1,2,3,4,5,6,7,8,9,10");
  EXPECT_THROW(ParseStudy(kFile, Records(huge)), StudyError);
}

StudyModel Model() {
  std::vector<std::string> headers = testing::BatchHeaders();
  StudyModel model;
  for (const std::string& header : headers) model.headers.emplace_back(header);
  model.template_row = testing::BatchRow(headers, 1, "RES_01");
  model.load_ids = {"RES_01", "SMB_01"};
  return model;
}

size_t ColumnOf(const StudyModel& model, const std::string& header) {
  for (size_t c = 0; c < model.headers.size(); ++c)
    if (model.headers[c] == cells::Value(header)) return c;
  ADD_FAILURE() << "no column " << header;
  return 0;
}

TEST(StudyTest, RunsTakeTheTemplateRowWhereTheStudyIsSilent) {
  StudyModel model = Model();
  StudyTable study = ParseStudy(
      kFile, Records({"grid", "Load Shape ID,RES_01,SMB_01", "NEM Generator Size (kWDC),5,7.5"}));
  std::vector<std::vector<cells::Value>> rows = FitStudy(kFile, study, model);
  ASSERT_EQ(rows.size(), 4u);
  size_t run_id = ColumnOf(model, "RunID"), load = ColumnOf(model, "Load Shape ID"),
         size = ColumnOf(model, "NEM Generator Size (kWDC)"), sector = ColumnOf(model, "Sector");
  EXPECT_EQ(rows[3][run_id], cells::Value(4));
  EXPECT_EQ(rows[3][load], cells::Value("SMB_01"));
  EXPECT_EQ(rows[3][size], cells::Value(7.5));
  EXPECT_EQ(rows[2][size], cells::Value(5));
  EXPECT_EQ(rows[0][sector], model.template_row[sector]);
  EXPECT_EQ(rows[0].size(), model.template_row.size());
}

TEST(StudyTest, RunsTheModelCannotTakeAreRefusedNamingLineAndColumn) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  } cases[] = {
      {{"Load Shape ID,Colour", "RES_01,red"},
       "/data/study.csv, line 1: \"Colour\" is no header of the model's batchInputs"},
      {{"Load Shape ID", "RES_01", "RES_99"},
       "/data/study.csv, line 3, column \"Load Shape ID\": the load-shape workbook has no Load "
       "ID \"RES_99\""},
      {{"NEM Generator Size (kWDC)", "5", "five"},
       "line 3, column \"NEM Generator Size (kWDC)\": \"five\" is not a number"},
      {{"grid", "NEM Generator Size (kWDC),5", "NEM Generator Useful Life (Yrs),2,40"},
       "the grid's combination 2 (lines 2 to 3) (the study's run 2): batchInputs!"},
      {{"Load Shape ID,Utility", "RES_01,PG&E", "RES_01,SCE"},
       "the study's runs cannot form a batch"},
  };
  for (const Case& c : cases) {
    try {
      FitStudy(kFile, ParseStudy(kFile, Records(c.lines)), Model());
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const StudyError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(StudyTest, CopiesHoldAtMostTheirShareInOrder) {
  using Copies = std::vector<std::pair<size_t, size_t>>;
  EXPECT_EQ(SplitStudy(30, 12), (Copies{{0, 12}, {12, 24}, {24, 30}}));
  EXPECT_EQ(SplitStudy(24, 12), (Copies{{0, 12}, {12, 24}}));
  EXPECT_EQ(SplitStudy(1, kMostBatchRuns), (Copies{{0, 1}}));
}

TEST(StudyTest, FieldsBecomeCellsOfTheirKind) {
  EXPECT_EQ(StudyCell(""), cells::Value());
  EXPECT_EQ(StudyCell("12.5"), cells::Value(12.5));
  EXPECT_EQ(StudyCell("-1e+300"), cells::Value(-1e300));
  EXPECT_EQ(StudyCell("RES_01"), cells::Value("RES_01"));
  EXPECT_EQ(StudyCell("5 kW"), cells::Value("5 kW"));
  EXPECT_EQ(StudyCell("inf"), cells::Value("inf"));
}

}  // namespace
}  // namespace corvatel
