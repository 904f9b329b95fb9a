// Builds the ProFormaResults sheet in a real headless LibreOffice, started once for the suite
// on a pipe of its own, and checks its results against the same rules (docs/model-proforma.md)
// computed here in C++.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/libreoffice/office_process.h"
#include "host/libreoffice/uno_host.h"
#include "model/sheets.h"

namespace corvatel::model {
namespace {

using host::Block;

constexpr char kSheet[] = "ProFormaResults";
constexpr int kYears = 31;

// Every cell the program reads.
const char* const kResultCells[] = {
    "M21",  "M22",  "M23",  "M24",  "M25",  "M26",  "M27",  "M28",  "M29",  "M30",  "M31",  "M32",
    "BH34", "BI34", "BJ34", "BK34", "BL34", "BM34", "BN34", "BO34", "BP34", "BQ34", "BR34", "BS34",
    "BH37", "BI37", "BJ37", "BK37", "BL37", "BM37", "BN37", "BO37", "BP37", "BQ37", "BR37", "BS37",
    "BH38", "BJ38", "BL38", "BN38", "BP38", "BR38", "BH39", "BH40", "D43",  "D48",  "D54",  "C153"};

// The texts a result may show instead of a number.
const std::set<std::string> kResultTexts = {"No IRR", "No MIRR", "n/a", "No payback"};

// One case: the Inputs cells (any other is empty) and the four rows the program writes, for
// years 1 to `life` (0 afterwards).
struct Case {
  const char* name;
  std::map<std::string, cells::Value> inputs;
  int life = 20;
  double energy_kwh = 8000, degradation = 0.005;
  double avoided = 400, avoided_escalator = 0.02;
  double pre_bill = 2400, post_bill = 900, bill_escalator = 0.03;

  double Number(const std::string& cell) const {
    auto it = inputs.find(cell);
    return it != inputs.end() && it->second.is_number() ? it->second.number() : 0.0;
  }
  std::string Text(const std::string& cell) const {
    auto it = inputs.find(cell);
    return it != inputs.end() && it->second.is_text() ? it->second.text() : "";
  }
  double Energy(int year) const {
    return year <= life ? energy_kwh * std::pow(1 - degradation, year - 1) : 0.0;
  }
  double Avoided(int year) const {
    return year <= life ? avoided * std::pow(1 + avoided_escalator, year - 1) : 0.0;
  }
  double Pre(int year) const {
    return year <= life ? pre_bill * std::pow(1 + bill_escalator, year - 1) : 0.0;
  }
  double Post(int year) const {
    return year <= life ? post_bill * std::pow(1 + bill_escalator, year - 1) : 0.0;
  }
};

// A typical residential 5 kW DC rooftop PV: half financed with a loan, one year of debt
// service in reserve, the generation incentive paid upfront, RECs sold.
Case ResidentialPv() {
  return {"residential PV",
          {{"C22", "Solar PV"}, {"C23", 5.0},   {"C24", 3000.0}, {"C25", 20},   {"C26", 0.1},
           {"C27", 10},         {"C28", 0.005}, {"C29", 20.0},   {"C30", 0.02}, {"C34", 13.5},
           {"C35", 5.0},        {"C37", 800.0}, {"H5", 25.0},    {"H6", 150.0}, {"H7", 20.0},
           {"H8", 0.02},        {"K30", 0.5},   {"K32", 1},      {"K33", 0.05}, {"K35", 0.003},
           {"K36", 0.02},       {"O22", "Y"},   {"O23", 0.25},   {"O24", 0.1},  {"O25", "Upfront"},
           {"O28", "Y"},        {"O29", 0.005}, {"O30", 0.01},   {"O33", 0.06}, {"O34", 0.075},
           {"O35", 0.03}}};
}

// PV with storage over 15 years, all equity, the incentive paid as PBI, no RECs.
Case PvStoragePbi() {
  Case c = ResidentialPv();
  c.name = "PV + storage, PBI, all equity";
  c.life = 15;
  c.inputs["C22"] = "Solar PV + Storage";
  c.inputs["C25"] = 15.7;  // the life is the integer part
  c.inputs["C27"] = 12;
  c.inputs["K30"] = 1.0;
  c.inputs["K32"] = 0;
  c.inputs["O25"] = "PBI";
  c.inputs["O28"] = "N";
  return c;
}

Case EmptyInputs() { return {"empty inputs", {{"C23", 5.0}, {"C25", 20}}}; }

// The sheet's rules, computed here: each stream holds years 0 to N.
struct Expected {
  int life;
  std::vector<double> equity_cash_flow;
  std::map<std::string, cells::Value> cells;
};

double PresentValue(const std::vector<double>& stream, double rate) {
  double pv = 0;
  for (size_t year = 0; year < stream.size(); ++year) pv += stream[year] / std::pow(1 + rate, year);
  return pv;
}

double Npv(const std::vector<double>& flows, double rate) { return PresentValue(flows, rate); }

// The IRR by bisection; NaN when the flows do not change sign over the bracket.
double Irr(const std::vector<double>& flows) {
  double low = -0.99, high = 10.0;
  if (Npv(flows, low) * Npv(flows, high) > 0) return std::nan("");
  for (int i = 0; i < 200; ++i) {
    double mid = (low + high) / 2;
    (Npv(flows, low) * Npv(flows, mid) <= 0 ? high : low) = mid;
  }
  return (low + high) / 2;
}

double Mirr(const std::vector<double>& flows, double rate) {
  double negative = 0, positive = 0;
  int n = static_cast<int>(flows.size()) - 1;
  for (int year = 0; year <= n; ++year)
    if (flows[year] < 0)
      negative += flows[year] / std::pow(1 + rate, year);
    else
      positive += flows[year] * std::pow(1 + rate, n - year);
  if (negative == 0 || positive == 0) return std::nan("");
  return std::pow(positive / -negative, 1.0 / n) - 1;
}

cells::Value Ratio(double benefit, double cost) {
  return cost == 0 ? cells::Value("n/a") : cells::Value(benefit / cost);
}

Expected Compute(const Case& c) {
  const int n = std::clamp(static_cast<int>(std::floor(c.Number("C25"))), 1, 31);
  const double size = c.Number("C23");
  const double gen_capital = size * c.Number("C24");
  const bool storage = c.Text("C22").find("Storage") != std::string::npos;
  const double capital = gen_capital + (storage ? c.Number("C34") * c.Number("C37") : 0);
  const double incentive =
      c.Text("O22") == "Y"
          ? (storage ? c.Number("C34") * 1000 * c.Number("O23") : 0) + size * 1000 * c.Number("O24")
          : 0;
  const bool pbi = c.Text("O25") == "PBI";
  const int pbi_years = std::min(5, n);
  const double upfront = pbi ? 0 : incentive;
  const double equity_share = std::clamp(c.Number("K30"), 0.0, 1.0);
  const double principal = (1 - equity_share) * std::max(0.0, capital - upfront);
  const double debt_rate = c.Number("K33");
  const double debt_service =
      debt_rate == 0 ? principal / n : principal * debt_rate / (1 - std::pow(1 + debt_rate, -n));
  const double reserve = std::max(0.0, c.Number("K32")) * debt_service;
  const double tax_rate = 0.30;

  std::vector<double> energy(n + 1), rec(n + 1), incentives(n + 1), nem(n + 1), avoided(n + 1),
      savings(n + 1), cost(n + 1), tax(n + 1), before_financing(n + 1), equity(n + 1);
  incentives[0] = upfront;
  nem[0] = c.Number("H5") * size + c.Number("H6");
  cost[0] = capital;
  for (int y = 1; y <= n; ++y) {
    energy[y] = c.Energy(y);
    rec[y] = c.Text("O28") == "Y"
                 ? energy[y] * c.Number("O29") * std::pow(1 + c.Number("O30"), y - 1)
                 : 0;
    incentives[y] = pbi && y <= pbi_years ? incentive / pbi_years : 0;
    nem[y] = c.Number("H7") * std::pow(1 + c.Number("H8"), y - 1);
    avoided[y] = c.Avoided(y);
    savings[y] = c.Pre(y) - c.Post(y);
    double om = size * c.Number("C29") * std::pow(1 + c.Number("C30"), y - 1);
    double insurance = c.Number("K35") * capital * std::pow(1 + c.Number("K36"), y - 1);
    double replacement = y == static_cast<int>(c.Number("C27")) ? c.Number("C26") * gen_capital : 0;
    cost[y] = om + insurance + replacement;
    tax[y] = tax_rate * (om + insurance);
  }
  for (int y = 0; y <= n; ++y) {
    before_financing[y] = savings[y] + rec[y] + incentives[y] - cost[y];
    equity[y] = before_financing[y] + tax[y] +
                (y == 0 ? principal - reserve : -debt_service + (y == n ? reserve : 0));
  }

  const double rp = c.Number("O33"), ru = c.Number("O34"), rs = c.Number("O35");
  auto crf = [n](double r) { return r == 0 ? 1.0 / n : r / (1 - std::pow(1 + r, -n)); };
  auto pv = [](const std::vector<double>& s, double r) { return PresentValue(s, r); };
  // Benefit and cost of PCT, PA, TRC, sTRC, RIM, UDT, and each test's rate.
  const double pv_list[12] = {pv(savings, rp) + pv(rec, rp) + pv(incentives, rp),
                              pv(cost, rp),
                              pv(avoided, ru),
                              pv(incentives, ru) + pv(nem, ru),
                              pv(avoided, ru),
                              pv(cost, ru) + pv(nem, ru),
                              pv(avoided, rs),
                              pv(cost, rs) + pv(nem, rs),
                              pv(avoided, ru),
                              pv(savings, ru) + pv(incentives, ru) + pv(nem, ru),
                              pv(avoided, ru) + pv(rec, ru),
                              pv(cost, ru) + pv(nem, ru)};
  const double test_rate[6] = {rp, ru, ru, rs, ru, ru};

  Expected e{n, equity, {}};
  auto& cells = e.cells;
  const char* columns[12] = {"BH", "BI", "BJ", "BK", "BL", "BM",
                             "BN", "BO", "BP", "BQ", "BR", "BS"};
  for (int i = 0; i < 12; ++i) {
    cells[std::string(columns[i]) + "34"] = pv_list[i];
    cells[std::string(columns[i]) + "37"] = pv_list[i] * crf(test_rate[i / 2]);
    if (i % 2 == 0)
      cells[std::string(columns[i]) + "38"] = pv(energy, test_rate[i / 2]) * crf(test_rate[i / 2]);
  }
  for (int t = 0; t < 6; ++t)
    cells["M" + std::to_string(23 + t)] = Ratio(pv_list[2 * t], pv_list[2 * t + 1]);

  double irr = Irr(equity), mirr = Mirr(equity, rp);
  cells["M21"] = std::isnan(irr) ? cells::Value("No IRR") : cells::Value(irr);
  cells["M22"] = std::isnan(mirr) ? cells::Value("No MIRR") : cells::Value(mirr);
  const double pv_energy_p = pv(energy, rp), pv_energy_u = pv(energy, ru);
  auto per_kwh = [](double amount, double kwh) {
    return kwh == 0 ? cells::Value("n/a") : cells::Value(amount / kwh);
  };
  cells["M29"] = per_kwh(pv(cost, rp) - pv(incentives, rp) - pv(tax, rp), pv_energy_p);
  cells["M30"] = per_kwh(pv(cost, rp) - pv(incentives, rp), pv_energy_p);
  cells["M31"] = size == 0 ? 0.0 : energy[1] / (size * 8760);
  double yearly = 0;
  for (int y = 1; y <= n; ++y) yearly += (before_financing[y] + tax[y]) / n;
  cells["M32"] = yearly <= 0 ? cells::Value("No payback")
                             : cells::Value(std::max(0.0, -before_financing[0]) / yearly);
  cells["BH39"] = per_kwh(pv(savings, rp), pv_energy_p);
  cells["BH40"] = per_kwh(pv(avoided, ru), pv_energy_u);
  cells["D43"] = avoided[1];
  cells["D48"] = savings[1];
  cells["D54"] = savings[1] + rec[1];
  cells["C153"] = per_kwh(pv_list[5], pv_energy_u);
  return e;
}

class ProFormaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    office_ = new host::OfficeProcess(host::OfficeProcess::Start(Pipe()));
    host_ = host::LibreOfficeHost::Attach(Pipe()).release();
    workbook_ = host_->NewWorkbook({"Inputs", kSheet}).release();
    ModelBuilder builder(*workbook_);
    BuildProForma(builder);
  }
  static void TearDownTestSuite() {
    workbook_->Close();
    delete workbook_;
    delete host_;
    delete office_;
  }
  static std::string Pipe() { return "corvatel_proforma_test_" + std::to_string(getpid()); }

  // Writes the case as the program would (its four rows set to 0 first) and recalculates.
  static void Load(const Case& c) {
    host::Sheet& inputs = workbook_->GetSheet("Inputs");
    inputs.Fill("A1:Z60", cells::Value());
    for (const auto& [cell, value] : c.inputs) inputs.Fill(cell, value);
    host::Sheet& sheet = workbook_->GetSheet(kSheet);
    const std::vector<cells::Value> zeros(kYears, 0.0);
    Block energy(1, zeros), avoided(1, zeros), bills(2, zeros);
    for (int y = 1; y <= kYears; ++y) {
      energy[0][y - 1] = c.Energy(y);
      avoided[0][y - 1] = c.Avoided(y);
      bills[0][y - 1] = c.Pre(y);
      bills[1][y - 1] = c.Post(y);
    }
    for (const char* range : {"D35:AH35", "D40:AH40", "D46:AH47"}) sheet.Fill(range, 0.0);
    sheet.Write("D35:AH35", energy);
    sheet.Write("D40:AH40", avoided);
    sheet.Write("D46:AH47", bills);
    workbook_->RefreshAll();
  }

  static std::map<std::string, cells::Value> ReadResults() {
    host::Sheet& sheet = workbook_->GetSheet(kSheet);
    std::map<std::string, cells::Value> values;
    for (const char* cell : kResultCells) values[cell] = sheet.ReadCell(cell);
    return values;
  }

  static double Number(const char* cell) {
    cells::Value value = workbook_->GetSheet(kSheet).ReadCell(cell);
    EXPECT_TRUE(value.is_number()) << cell << " holds " << host::Describe(value);
    return value.is_number() ? value.number() : std::nan("");
  }

  static host::OfficeProcess* office_;
  static host::LibreOfficeHost* host_;
  static host::Workbook* workbook_;
};

host::OfficeProcess* ProFormaTest::office_ = nullptr;
host::LibreOfficeHost* ProFormaTest::host_ = nullptr;
host::Workbook* ProFormaTest::workbook_ = nullptr;

TEST_F(ProFormaTest, ResultsFollowTheRulesAndShowNoErrorValues) {
  for (const Case& c : {ResidentialPv(), PvStoragePbi(), EmptyInputs()}) {
    SCOPED_TRACE(c.name);
    Load(c);
    Expected expected = Compute(c);
    std::map<std::string, cells::Value> actual = ReadResults();
    for (const char* cell : kResultCells) {
      const cells::Value& value = actual[cell];
      ASSERT_TRUE(value.is_number() || (value.is_text() && kResultTexts.count(value.text())))
          << cell << " shows " << host::Describe(value);
      const cells::Value& want = expected.cells.at(cell);
      if (want.is_number() && value.is_number()) {
        // LibreOffice's IRR is iterative; everything else is sums of the same terms.
        double tolerance =
            std::string(cell) == "M21" ? 1e-7 : 1e-9 * std::max(1.0, std::abs(want.number()));
        EXPECT_NEAR(value.number(), want.number(), tolerance) << cell;
      } else {
        EXPECT_EQ(value, want) << cell;
      }
    }
    EXPECT_DOUBLE_EQ(Number("D48"), Number("D46") - Number("D47"));
    EXPECT_DOUBLE_EQ(Number("M31"), c.Energy(1) / (c.Number("C23") * 8760));

    // The sheet's own equity cash flows are worth nothing at the sheet's IRR.
    if (actual["M21"].is_number()) {
      Block row = workbook_->GetSheet(kSheet).Read("C57:AH57");
      std::vector<double> flows;
      for (const cells::Value& v : row[0]) flows.push_back(v.number());
      EXPECT_NEAR(Npv(flows, actual["M21"].number()), 0.0, 1e-6 * std::abs(flows[0]));
      for (int y = 0; y <= expected.life; ++y)
        EXPECT_NEAR(flows[y], expected.equity_cash_flow[y], 1e-9 * std::abs(flows[0])) << y;
    }
  }
}

TEST_F(ProFormaTest, YearsAfterTheLifeContributeNothing) {
  Case c = ResidentialPv();
  Load(c);
  std::map<std::string, cells::Value> before = ReadResults();
  // Years 21 to 31 are columns X to AH: every row of the sheet's own is 0 or empty there.
  Block tail = workbook_->GetSheet(kSheet).Read("X34:AH57");
  for (int row = 34; row <= 57; ++row) {
    if (row == 35 || row == 40 || row == 46 || row == 47) continue;
    for (int column = 0; column < 11; ++column)
      EXPECT_TRUE(tail[row - 34][column].is_empty() || tail[row - 34][column] == cells::Value(0.0))
          << "row " << row << " year " << 21 + column;
  }
  // Numbers the program should not have left there change nothing either.
  host::Sheet& sheet = workbook_->GetSheet(kSheet);
  for (const char* range : {"X35:AH35", "X40:AH40", "X46:AH46"}) sheet.Fill(range, 5000.0);
  sheet.Fill("X47:AH47", 10.0);
  workbook_->RefreshAll();
  EXPECT_EQ(ReadResults(), before);
}

TEST_F(ProFormaTest, RatiosMoveWithBillSavingsAndAvoidedCosts) {
  struct Change {
    const char* what;
    double post_bill, avoided;
    const char* ratio;
    int direction;  // +1 up, -1 down
  };
  const Change changes[] = {
      {"higher bill savings", 600, 400, "M23", +1},   // PCT
      {"higher bill savings", 600, 400, "M27", -1},   // RIM
      {"higher avoided costs", 900, 600, "M25", +1},  // TRC
      {"higher avoided costs", 900, 600, "M24", +1},  // PA
  };
  Case base = ResidentialPv();
  Load(base);
  std::map<std::string, cells::Value> before = ReadResults();
  for (const Change& change : changes) {
    SCOPED_TRACE(std::string(change.what) + " " + change.ratio);
    Case changed = base;
    changed.post_bill = change.post_bill;
    changed.avoided = change.avoided;
    Load(changed);
    double was = before[change.ratio].number(), now = ReadResults()[change.ratio].number();
    EXPECT_GT((now - was) * change.direction, 0) << was << " -> " << now;
  }
}

}  // namespace
}  // namespace corvatel::model
