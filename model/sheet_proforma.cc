// The ProFormaResults sheet: the participant's cash flows year by year (year 0 in column C,
// years 1 to 31 in D to AH), their present values, and the results the program reads: IRR,
// MIRR, the six cost-effectiveness tests of the California Standard Practice Manual, LCOE,
// capacity factor and payback. Every result is a formula of the Inputs sheet and of the four
// rows the program writes (energy 35, avoided costs 40, bills 46 and 47). docs/model-proforma.md
// describes every row and cell.
#include <stdexcept>
#include <string>
#include <vector>

#include "model/sheets.h"

namespace corvatel::model {
namespace {

constexpr char kSheet[] = "ProFormaResults";
constexpr int kYear0Column = 3;          // C
constexpr int kLastYearColumn = 34;      // AH, year 31
constexpr double kIncomeTaxRate = 0.30;  // combined federal and state, assumed

// The one-value cells, one row each from row 3, value in column C and label in column B. Their
// names stand for their addresses in the formulas below ({life} is $C$3).
struct Scalar {
  const char* name;
  const char* label;
  const char* formula;  // nullptr: the value is kIncomeTaxRate, typed in
};

const std::vector<Scalar>& Scalars() {
  static const std::vector<Scalar> scalars = {
      {"life", "Useful life N (years, 1 to 31)", "=MAX(1;MIN(31;INT(N($Inputs.$C$25))))"},
      {"size", "Generator size (kW DC)", "=N($Inputs.$C$23)"},
      {"gen_capital", "Generator capital ($)", "={size}*N($Inputs.$C$24)"},
      {"storage_on", "Storage counted (1 = technology names Storage)",
       "=IF(ISNUMBER(SEARCH(\"Storage\";$Inputs.$C$22));1;0)"},
      {"storage_capital", "Storage capital ($)", "={storage_on}*N($Inputs.$C$34)*N($Inputs.$C$37)"},
      {"capital", "Total capital ($)", "={gen_capital}+{storage_capital}"},
      {"sgip_on", "SGIP incentive applies (1 = yes)",
       "=IF(LEFT(UPPER(TRIM($Inputs.$O$22));1)=\"Y\";1;0)"},
      {"incentive", "SGIP incentive, total ($)",
       "={sgip_on}*({storage_on}*N($Inputs.$C$34)*1000*N($Inputs.$O$23)"
       "+{size}*1000*N($Inputs.$O$24))"},
      {"pbi_on", "Incentive paid as PBI (1 = yes, else upfront)",
       "=IF(UPPER(TRIM($Inputs.$O$25))=\"PBI\";1;0)"},
      {"pbi_years", "PBI years", "=MIN(5;{life})"},
      {"upfront_incentive", "Incentive paid in year 0 ($)", "=IF({pbi_on}=1;0;{incentive})"},
      {"equity_share", "Equity share of net capital", "=MAX(0;MIN(1;N($Inputs.$K$30)))"},
      {"principal", "Loan principal ($)",
       "=(1-{equity_share})*MAX(0;{capital}-{upfront_incentive})"},
      {"debt_rate", "Cost of debt", "=N($Inputs.$K$33)"},
      {"debt_service", "Annual debt service ($/yr)",
       "=IF({debt_rate}=0;{principal}/{life};"
       "{principal}*{debt_rate}/(1-1/(1+{debt_rate})^{life}))"},
      {"reserve", "Debt-service reserve ($)", "=MAX(0;N($Inputs.$K$32))*{debt_service}"},
      {"equity", "Participant outlay in year 0: equity + reserve ($)",
       "={capital}-{upfront_incentive}-{principal}+{reserve}"},
      {"tax_rate", "Income tax rate (assumed)", nullptr},
      {"rate_p", "Participant discount rate (WACC)", "=N($Inputs.$O$33)"},
      {"rate_u", "Utility discount rate", "=N($Inputs.$O$34)"},
      {"rate_s", "Societal discount rate", "=N($Inputs.$O$35)"},
      {"crf_p", "Capital recovery factor, participant",
       "=IF({rate_p}=0;1/{life};{rate_p}/(1-1/(1+{rate_p})^{life}))"},
      {"crf_u", "Capital recovery factor, utility",
       "=IF({rate_u}=0;1/{life};{rate_u}/(1-1/(1+{rate_u})^{life}))"},
      {"crf_s", "Capital recovery factor, societal",
       "=IF({rate_s}=0;1/{life};{rate_s}/(1-1/(1+{rate_s})^{life}))"},
      {"replacement_year", "Partial replacement year", "=INT(N($Inputs.$C$27))"},
      {"replacement_cost", "Partial replacement cost ($)", "=N($Inputs.$C$26)*{gen_capital}"},
      {"rec_on", "RECs sold (1 = yes)", "=IF(LEFT(UPPER(TRIM($Inputs.$O$28));1)=\"Y\";1;0)"},
      {"om_year1", "O&M, year 1 ($)", "={size}*N($Inputs.$C$29)"},
      {"insurance_year1", "Insurance, year 1 ($)", "=N($Inputs.$K$35)*{capital}"},
      {"nem_one_time", "One-time NEM program costs ($)", "=N($Inputs.$H$5)*{size}+N($Inputs.$H$6)"},
  };
  return scalars;
}

constexpr int kFirstScalarRow = 3;

std::string ScalarAddress(const std::string& name) {
  const std::vector<Scalar>& scalars = Scalars();
  for (size_t i = 0; i < scalars.size(); ++i)
    if (name == scalars[i].name) return "$C$" + std::to_string(kFirstScalarRow + i);
  throw std::logic_error("ProFormaResults: no one-value cell named " + name);
}

// The formula with {name} replaced by that one-value cell's address, '#' by the letters of
// `column` and '@' by those of the column before it.
std::string Expand(const std::string& formula, int column) {
  std::string out;
  for (size_t i = 0; i < formula.size(); ++i) {
    char c = formula[i];
    if (c == '{') {
      size_t close = formula.find('}', i);
      out += ScalarAddress(formula.substr(i + 1, close - i - 1));
      i = close;
    } else if (c == '#') {
      out += cells::ColumnLetters(column);
    } else if (c == '@') {
      out += cells::ColumnLetters(column - 1);
    } else {
      out += c;
    }
  }
  return out;
}

// Rows of the year table. The program writes 35, 40, 46 and 47.
enum Row : int {
  kYearRow = 33,
  kInService = 34,
  kEnergy = 35,
  kDiscountParticipant = 36,
  kDiscountUtility = 37,
  kDiscountSocietal = 38,
  kRecRevenue = 39,
  kAvoidedCosts = 40,
  kIncentives = 41,
  kNemCosts = 42,
  kTotalAvoided = 43,
  kCapital = 44,
  kOandM = 45,
  kBillPre = 46,
  kBillPost = 47,
  kBillSavings = 48,
  kInsurance = 49,
  kReplacement = 50,
  kParticipantCost = 51,
  kNetBeforeFinancing = 52,
  kTaxSavings = 53,
  kTotalBillSavings = 54,
  kLoan = 55,
  kReserve = 56,
  kNetCashFlow = 57,
  kCumulative = 58,
};

// Negated amounts are written 0-x, not -x, so that an amount of 0 shows 0 and not -0.
struct YearRow {
  int row;
  const char* label;
  const char* year0;  // column C; nullptr leaves it empty
  const char* years;  // columns D to AH; nullptr leaves them to the program
};

const std::vector<YearRow>& YearRows() {
  static const std::vector<YearRow> rows = {
      {kInService, "In service (1 = year within the life)", "=IF(#$33<={life};1;0)",
       "=IF(#$33<={life};1;0)"},
      {kEnergy, "Energy production (kWh)", nullptr, nullptr},
      {kDiscountParticipant, "Discount factor at the WACC (0 after the life)",
       "=#$34/(1+{rate_p})^#$33", "=#$34/(1+{rate_p})^#$33"},
      {kDiscountUtility, "Discount factor at the utility rate (0 after the life)",
       "=#$34/(1+{rate_u})^#$33", "=#$34/(1+{rate_u})^#$33"},
      {kDiscountSocietal, "Discount factor at the societal rate (0 after the life)",
       "=#$34/(1+{rate_s})^#$33", "=#$34/(1+{rate_s})^#$33"},
      {kRecRevenue, "REC revenue ($)", nullptr,
       "={rec_on}*#35*N($Inputs.$O$29)*(1+N($Inputs.$O$30))^(#$33-1)*#$34"},
      {kAvoidedCosts, "Avoided costs ($)", nullptr, nullptr},
      {kIncentives, "SGIP incentive paid to the participant ($)", "={upfront_incentive}",
       "=IF(AND({pbi_on}=1;#$33<={pbi_years});{incentive}/{pbi_years};0)*#$34"},
      {kNemCosts, "NEM program costs ($)", "={nem_one_time}",
       "=N($Inputs.$H$7)*(1+N($Inputs.$H$8))^(#$33-1)*#$34"},
      {kTotalAvoided, "Total avoided costs ($)", nullptr, "=#40*#$34"},
      {kCapital, "Capital cost ($)", "={capital}", nullptr},
      {kOandM, "O&M ($)", nullptr, "={om_year1}*(1+N($Inputs.$C$30))^(#$33-1)*#$34"},
      {kBillPre, "Electric bill without the generator, Pre ($)", nullptr, nullptr},
      {kBillPost, "Electric bill with the generator, Post ($)", nullptr, nullptr},
      {kBillSavings, "Electric bill savings ($)", nullptr, "=(#46-#47)*#$34"},
      {kInsurance, "Insurance ($)", nullptr,
       "={insurance_year1}*(1+N($Inputs.$K$36))^(#$33-1)*#$34"},
      {kReplacement, "Partial equipment replacement ($)", nullptr,
       "=IF(#$33={replacement_year};{replacement_cost};0)*#$34"},
      {kParticipantCost, "Participant cost: capital + O&M + insurance + replacement ($)",
       "=#44+#45+#49+#50", "=#44+#45+#49+#50"},
      {kNetBeforeFinancing, "Net cash flow before financing and tax ($)", "=#54+#41-#51",
       "=#54+#41-#51"},
      {kTaxSavings, "Tax savings on O&M and insurance ($)", nullptr, "={tax_rate}*(#45+#49)"},
      {kTotalBillSavings, "Total bill savings: electric bill savings + REC revenue ($)", nullptr,
       "=#48+#39"},
      {kLoan, "Loan principal (+) and debt service (-) ($)", "={principal}",
       "=0-{debt_service}*#$34"},
      {kReserve, "Debt-service reserve funded (-) and released (+) ($)", "=0-{reserve}",
       "=IF(#$33={life};{reserve};0)"},
      {kNetCashFlow, "Participant net cash flow, equity after tax ($)", "=#52+#53+#55+#56",
       "=#52+#53+#55+#56"},
      {kCumulative, "Cumulative net cash flow ($)", "=#57", "=@58+#57"},
  };
  return rows;
}

// Columns beside the year table holding each row's present value at the WACC (AJ), the utility
// rate (AK) and the societal rate (AL).
constexpr int kPvParticipantColumn = 36;
constexpr int kPvRows[] = {kEnergy,       kRecRevenue,       kIncentives,      kNemCosts,
                           kTotalAvoided, kCapital,          kOandM,           kBillSavings,
                           kInsurance,    kReplacement,      kParticipantCost, kNetBeforeFinancing,
                           kTaxSavings,   kTotalBillSavings, kNetCashFlow};

struct ResultCell {
  const char* label_cell;
  const char* label;
  const char* cell;
  const char* formula;
};

// BH:BS pairs: benefit and cost of PCT, PA, TRC, sTRC, RIM and UDT. $AJ is at the WACC, $AK at
// the utility rate, $AL at the societal rate.
const std::vector<ResultCell>& Results() {
  static const std::vector<ResultCell> results = {
      {"L21", "IRR", "M21", "=IFERROR(IRR(OFFSET($C$57;0;0;1;{life}+1));\"No IRR\")"},
      {"L22", "MIRR", "M22",
       "=IFERROR(MIRR(OFFSET($C$57;0;0;1;{life}+1);{rate_p};{rate_p});\"No MIRR\")"},
      {"L23", "PCT ratio", "M23", "=IF($BI$34=0;\"n/a\";$BH$34/$BI$34)"},
      {"L24", "PA ratio", "M24", "=IF($BK$34=0;\"n/a\";$BJ$34/$BK$34)"},
      {"L25", "TRC ratio", "M25", "=IF($BM$34=0;\"n/a\";$BL$34/$BM$34)"},
      {"L26", "sTRC ratio", "M26", "=IF($BO$34=0;\"n/a\";$BN$34/$BO$34)"},
      {"L27", "RIM ratio", "M27", "=IF($BQ$34=0;\"n/a\";$BP$34/$BQ$34)"},
      {"L28", "UDT ratio", "M28", "=IF($BS$34=0;\"n/a\";$BR$34/$BS$34)"},
      {"L29", "LCOE after tax ($/kWh)", "M29",
       "=IF($AJ$35=0;\"n/a\";($AJ$51-$AJ$41-$AJ$53)/$AJ$35)"},
      {"L30", "LCOE pre-tax ($/kWh)", "M30", "=IF($AJ$35=0;\"n/a\";($AJ$51-$AJ$41)/$AJ$35)"},
      {"L31", "Capacity factor", "M31", "=IF({size}=0;0;$D$35/({size}*8760))"},
      {"L32", "Payback (years)", "M32",
       "=IF(SUM($D$52:$AH$53)<=0;\"No payback\";MAX(0;$C$51-$C$41)/(SUM($D$52:$AH$53)/{life}))"},
      {"BG34", "Present value ($)", "BH34", "=$AJ$54+$AJ$41"},
      {nullptr, nullptr, "BI34", "=$AJ$51"},
      {nullptr, nullptr, "BJ34", "=$AK$43"},
      {nullptr, nullptr, "BK34", "=$AK$41+$AK$42"},
      {nullptr, nullptr, "BL34", "=$AK$43"},
      {nullptr, nullptr, "BM34", "=$AK$51+$AK$42"},
      {nullptr, nullptr, "BN34", "=$AL$43"},
      {nullptr, nullptr, "BO34", "=$AL$51+$AL$42"},
      {nullptr, nullptr, "BP34", "=$AK$43"},
      {nullptr, nullptr, "BQ34", "=$AK$48+$AK$41+$AK$42"},
      {nullptr, nullptr, "BR34", "=$AK$43+$AK$39"},
      {nullptr, nullptr, "BS34", "=$AK$51+$AK$42"},
      {"BG37", "Annualised over the life ($/yr)", "BH37", "=BH34*{crf_p}"},
      {nullptr, nullptr, "BI37", "=BI34*{crf_p}"},
      {nullptr, nullptr, "BJ37", "=BJ34*{crf_u}"},
      {nullptr, nullptr, "BK37", "=BK34*{crf_u}"},
      {nullptr, nullptr, "BL37", "=BL34*{crf_u}"},
      {nullptr, nullptr, "BM37", "=BM34*{crf_u}"},
      {nullptr, nullptr, "BN37", "=BN34*{crf_s}"},
      {nullptr, nullptr, "BO37", "=BO34*{crf_s}"},
      {nullptr, nullptr, "BP37", "=BP34*{crf_u}"},
      {nullptr, nullptr, "BQ37", "=BQ34*{crf_u}"},
      {nullptr, nullptr, "BR37", "=BR34*{crf_u}"},
      {nullptr, nullptr, "BS37", "=BS34*{crf_u}"},
      {"BG38", "Annualised energy (kWh/yr)", "BH38", "=$AJ$35*{crf_p}"},
      {nullptr, nullptr, "BJ38", "=$AK$35*{crf_u}"},
      {nullptr, nullptr, "BL38", "=$AK$35*{crf_u}"},
      {nullptr, nullptr, "BN38", "=$AL$35*{crf_s}"},
      {nullptr, nullptr, "BP38", "=$AK$35*{crf_u}"},
      {nullptr, nullptr, "BR38", "=$AK$35*{crf_u}"},
      {"BG39", "Bill savings per kWh generated ($/kWh)", "BH39",
       "=IF($AJ$35=0;\"n/a\";$AJ$48/$AJ$35)"},
      {"BG40", "Avoided costs per kWh generated ($/kWh)", "BH40",
       "=IF($AK$35=0;\"n/a\";$AK$43/$AK$35)"},
      {"B153", "COE", "C153", "=IF($AK$35=0;\"n/a\";$BM$34/$AK$35)"},
  };
  return results;
}

constexpr const char* kTests[] = {"PCT", "PA", "TRC", "sTRC", "RIM", "UDT"};

void WriteScalars(ModelBuilder& model) {
  const std::vector<Scalar>& scalars = Scalars();
  if (kFirstScalarRow + static_cast<int>(scalars.size()) > kYearRow)
    throw std::logic_error("ProFormaResults: the one-value cells run into the year table");
  host::Block labels;
  for (const Scalar& scalar : scalars) labels.push_back({scalar.label});
  model.SetBlock(kSheet, Cell(kFirstScalarRow, 2), labels);
  for (size_t i = 0; i < scalars.size(); ++i) {
    std::string cell = Cell(kFirstScalarRow + static_cast<int>(i), 3);
    if (scalars[i].formula)
      model.Formula(kSheet, cell, Expand(scalars[i].formula, 3));
    else
      model.Set(kSheet, cell, kIncomeTaxRate);
  }
}

void WriteYearTable(ModelBuilder& model) {
  host::Block years(1, std::vector<cells::Value>(kLastYearColumn - kYear0Column + 2));
  years[0][0] = "Year";
  for (int year = 0; year <= kLastYearColumn - kYear0Column; ++year) years[0][year + 1] = year;
  model.SetBlock(kSheet, Cell(kYearRow, 2), years);

  for (const YearRow& row : YearRows()) {
    model.Set(kSheet, Cell(row.row, 2), row.label);
    if (row.year0)
      model.Formula(kSheet, Cell(row.row, kYear0Column), Expand(row.year0, kYear0Column));
    if (row.years)
      for (int column = kYear0Column + 1; column <= kLastYearColumn; ++column)
        model.Formula(kSheet, Cell(row.row, column), Expand(row.years, column));
  }

  const int discount_rows[] = {kDiscountParticipant, kDiscountUtility, kDiscountSocietal};
  const char* headers[] = {"PV at the WACC", "PV at the utility rate", "PV at the societal rate"};
  for (int i = 0; i < 3; ++i) {
    int column = kPvParticipantColumn + i;
    model.Set(kSheet, Cell(kYearRow, column), headers[i]);
    std::string factors =
        "$C$" + std::to_string(discount_rows[i]) + ":$AH$" + std::to_string(discount_rows[i]);
    for (int row : kPvRows)
      model.Formula(kSheet, Cell(row, column),
                    "=SUMPRODUCT($C$" + std::to_string(row) + ":$AH$" + std::to_string(row) + ";" +
                        factors + ")");
  }
}

void WriteResults(ModelBuilder& model) {
  host::Block names(1), sides(1);
  for (const char* test : kTests) {
    names[0].insert(names[0].end(), {test, test});
    sides[0].insert(sides[0].end(), {"Benefits", "Costs"});
  }
  model.SetBlock(kSheet, "BH33", names);
  model.SetBlock(kSheet, "BH36", sides);
  for (const ResultCell& result : Results()) {
    if (result.label_cell) model.Set(kSheet, result.label_cell, result.label);
    model.Formula(kSheet, result.cell, Expand(result.formula, 3));
  }
}

}  // namespace

void BuildProForma(ModelBuilder& model) {
  model.Set(kSheet, "B1", "Pro forma results");
  model.Set(kSheet, "B2",
            "Year 0 in column C, years 1 to 31 in D to AH; rows 35, 40, 46 and 47 "
            "are written by the program");
  model.Set(kSheet, "L20", "Results");
  WriteScalars(model);
  WriteYearTable(model);
  WriteResults(model);
}

}  // namespace corvatel::model
