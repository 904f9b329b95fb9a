/*
 * Checks the reading and writing of complex numbers held as text, and the spreadsheet functions
 * that take such texts, against tables of expected results. Parsing is tested on its own first,
 * because the tolerance checks further down read both the result and the expected value back
 * through ParseComplex. Arithmetic and formatting are compared as exact Values, suffix and digits
 * included. The transcendental functions go through ExpectNear, which allows for the last bits of
 * the math library. The tests share no state and can run in any order.
 */
#include "engine/rules/complex_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace corvatel::engine {
namespace {

// The result's parts within `relative` of the expected text's, relative to its magnitude.
void ExpectNear(const Value& result, std::string_view expected, double relative,
                const std::string& formula) {
  // An error result has no complex text to compare, so the check stops here. A fatal assertion in
  // a helper returns from the helper only: the caller's loop goes on with its next row.
  ASSERT_TRUE(result.is_text()) << formula << ": " << Describe(result);
  // Only the number is kept and the suffix is dropped, so a result ending in j agrees with an
  // expected text ending in i. A text that does not parse makes value() throw, which fails the
  // whole test instead of one row, so the expected texts must be well formed.
  const std::complex<double> want = ParseComplex(expected).value().number;
  const std::complex<double> got = ParseComplex(result.text()).value().number;
  // Both parts share one tolerance, taken from the larger expected part. For an expected
  // 6.12323399573677E-17+i and a relative 1e-14 it is 1e-14, so a real part of exactly 0 passes
  // too. When both expected parts are 0 the tolerance is 0, and the result must be exactly zero.
  const double tolerance = relative * std::max(std::fabs(want.real()), std::fabs(want.imag()));
  EXPECT_NEAR(got.real(), want.real(), tolerance) << formula << " = " << result.text();
  EXPECT_NEAR(got.imag(), want.imag(), tolerance) << formula << " = " << result.text();
}

// Either part may be missing, and a bare letter or a sign before it stands for a coefficient of 1
// or -1. Refused are an uppercase suffix, spaces, anything after the suffix, a second part without
// a letter, a lone sign, "inf", and a number beyond the range of a double such as 1E+400.
TEST(ComplexNumberTest, ParsesExcelsForms) {
  struct Case {
    const char* text;
    // When false, the remaining fields are never read; the zeros in those rows only fill the
    // columns.
    bool ok;
    double real, imaginary;
    // 0 means that the text had no imaginary part. That keeps a real number distinct from one
    // written with i, which matters when operands are combined: 1 may be added to 2j, but i may
    // not.
    char suffix;
  };
  // A sign right after an exponent's E belongs to the exponent and does not split the parts:
  // "1.2E-45-3i" divides at its second minus, into 1.2e-45 and -3. In the same way "2.5e3+1E2j" is
  // 2500 and 100.
  const Case cases[] = {
      {"3+4i", true, 3, 4, 'i'},
      {"1-2j", true, 1, -2, 'j'},
      {"1+i", true, 1, 1, 'i'},
      {"0-j", true, 0, -1, 'j'},
      {"5i", true, 0, 5, 'i'},
      {"-3.4i", true, 0, -3.4, 'i'},
      {"j", true, 0, 1, 'j'},
      {"-i", true, 0, -1, 'i'},
      {"5", true, 5, 0, 0},
      {"-12", true, -12, 0, 0},
      {"+7", true, 7, 0, 0},
      {"1.2E-45-3i", true, 1.2e-45, -3, 'i'},
      {"2.5e3+1E2j", true, 2500, 100, 'j'},
      {".5+.25i", true, 0.5, 0.25, 'i'},
      {"", true, 0, 0, 0},  // an empty cell
      {"=COMPLEX(A20,B20,C20)", false, 0, 0, 0},
      {"1+2", false, 0, 0, 0},
      {"1+2k", false, 0, 0, 0},
      {"3+4I", false, 0, 0, 0},
      {"3 + 4i", false, 0, 0, 0},
      {"i5", false, 0, 0, 0},
      {"1+2i+3", false, 0, 0, 0},
      {"1+2ij", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
      {"inf", false, 0, 0, 0},
      {"1E+400", false, 0, 0, 0},
      {"-", false, 0, 0, 0},
      {"+i+i", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<ComplexText> z = ParseComplex(c.text);
    // Fatal, because the lines below dereference z, which must not happen to an empty optional.
    // The first row with the wrong outcome therefore ends the test, and later rows are not tried.
    ASSERT_EQ(z.has_value(), c.ok) << c.text;
    if (!c.ok) continue;
    // Exact equality is intended: the parsed text must give the same double as the compiler's
    // literal, so "-3.4i" must round just as -3.4 does. The sign of a zero is not checked, since 0
    // and -0 compare equal.
    EXPECT_EQ(z->number.real(), c.real) << c.text;
    EXPECT_EQ(z->number.imag(), c.imaginary) << c.text;
    EXPECT_EQ(z->suffix, c.suffix) << c.text;
  }
}

// COMPLEX's results: Microsoft's examples, then what Excel saved.
TEST(ComplexNumberTest, ComplexWritesAsExcelDoes) {
  struct Case {
    double real, imaginary;
    // An empty suffix means i. Other than that only lowercase "i" and "j" are accepted; "I", "k"
    // and "ij" give kValue, whereas a complex text that cannot be read gives kNum in the tests
    // below.
    const char* suffix;
    Value expected;
  };
  // A zero part is left out unless both are zero, and a coefficient of 1 or -1 leaves just the
  // letter and its sign. Numbers keep 15 significant digits, so 0.1 + 0.2, which is
  // 0.30000000000000004 as a double, is written 0.3. Small values are written out as decimals down
  // to at least 1e-18, while 1e-20 takes an exponent.
  const Case cases[] = {
      {3, 4, "i", Value::Text("3+4i")},
      {3, 4, "j", Value::Text("3+4j")},
      {0, 1, "i", Value::Text("i")},
      {1, 0, "i", Value::Text("1")},
      {12, 6, "i", Value::Text("12+6i")},
      {1, -2, "j", Value::Text("1-2j")},
      {1, 1, "i", Value::Text("1+i")},
      {0, 5, "i", Value::Text("5i")},
      {5, 0, "i", Value::Text("5")},
      {1.23, 9.5121, "", Value::Text("1.23+9.5121i")},
      {0.00012, 1.23456789, "i", Value::Text("0.00012+1.23456789i")},
      {1, 2, "", Value::Text("1+2i")},
      {0, 3.4, "i", Value::Text("3.4i")},
      {-12, 0, "i", Value::Text("-12")},
      {1.2e-45, -3, "i", Value::Text("1.2E-45-3i")},
      {-5, 6, "i", Value::Text("-5+6i")},
      {1e-16, 0, "i", Value::Text("0.0000000000000001")},
      {1e-17, 0, "i", Value::Text("0.00000000000000001")},
      {1e-18, 0, "i", Value::Text("0.000000000000000001")},
      {1e-20, 0, "i", Value::Text("1E-20")},
      {0, 0, "i", Value::Text("0")},
      {-23.1234, -45.899, "i", Value::Text("-23.1234-45.899i")},
      {0, 1, "j", Value::Text("j")},
      {0, -1, "i", Value::Text("-i")},
      {0.1 + 0.2, 1.0 / 3, "i", Value::Text("0.3+0.333333333333333i")},
      {1, 2, "I", Value::Err(Error::kValue)},
      {1, 2, "k", Value::Err(Error::kValue)},
      {1, 2, "ij", Value::Err(Error::kValue)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Complex(c.real, c.imaginary, c.suffix), c.expected)
        << c.real << ", " << c.imaginary << ", " << c.suffix;
}

// Each text goes through all five functions. One that does not parse gives kNum from each of them,
// and an empty text counts as 0. Zero has an absolute value but no direction, so only its argument
// is an error, kDiv0.
TEST(ComplexNumberTest, PartsAbsoluteValueArgumentAndConjugate) {
  struct Case {
    const char* text;
    // Each column can hold a number or an error, so failing inputs sit in the same table as the
    // others. The argument is an angle in radians with the sign of the imaginary part: 1-2j gives
    // about -1.107, and the negative real number -12 gives pi.
    NumberOrError real, imaginary, abs, argument;
    // The conjugate keeps the suffix letter it was given, so "1-2j" becomes "1+2j". A real number
    // comes back unchanged, without a letter.
    Value conjugate;
  };
  // std::atan2 takes the imaginary part first: for 6-9i it is atan2(-9, 6), about -0.983. Swapping
  // the two would measure the angle from the other axis.
  const Case cases[] = {
      {"6-9i", 6, -9, std::hypot(6, 9), std::atan2(-9, 6), Value::Text("6+9i")},
      {"5+12i", 5, 12, 13, std::atan2(12, 5), Value::Text("5-12i")},
      {"12+6i", 12, 6, 13.416407864998739, 0.46364760900080615, Value::Text("12-6i")},
      {"1-2j", 1, -2, 2.2360679774997898, -1.1071487177940906, Value::Text("1+2j")},
      {"1+i", 1, 1, 1.4142135623730951, 0.78539816339744828, Value::Text("1-i")},
      {"5i", 0, 5, 5, 1.5707963267948966, Value::Text("-5i")},
      {"-12", -12, 0, 12, 3.1415926535897931, Value::Text("-12")},
      {"j", 0, 1, 1, 1.5707963267948966, Value::Text("-j")},
      {"0.0000000000000001", 1e-16, 0, 1e-16, 0, Value::Text("0.0000000000000001")},
      {"0", 0, 0, 0, Error::kDiv0, Value::Text("0")},
      {"", 0, 0, 0, Error::kDiv0, Value::Text("0")},
      {"1+2", Error::kNum, Error::kNum, Error::kNum, Error::kNum, Value::Err(Error::kNum)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ImReal(c.text), c.real) << c.text;
    EXPECT_EQ(Imaginary(c.text), c.imaginary) << c.text;
    EXPECT_EQ(ImAbs(c.text), c.abs) << c.text;
    // Excel's arctangent can differ from the C library's in the last bit.
    const NumberOrError argument = ImArgument(c.text);
    // The tolerance is absolute. Near pi, neighbouring doubles lie about 4.4e-16 apart, so 1e-15
    // allows two steps there, and more steps for smaller angles.
    if (c.argument.ok()) {
      EXPECT_NEAR(argument.number(), c.argument.number(), 1e-15) << c.text;
    } else {
      // An expected error must match by its code: kDiv0 for zero is not interchangeable with kNum
      // for an unreadable text.
      EXPECT_EQ(argument, c.argument) << c.text;
    }
    EXPECT_EQ(ImConjugate(c.text), c.conjugate) << c.text;
  }
}

// Operands with different letters give kValue, an unreadable operand gives kNum, and a real
// operand goes with either letter, so 1, 2j and 3 add up to 4+2j. An empty text is the number 0,
// not a skipped argument: IMPRODUCT of 7 and "" is 0.
TEST(ComplexNumberTest, Arithmetic) {
  using Texts = std::vector<std::string_view>;
  struct Case {
    // Only a label for failure messages. It is not evaluated, so it has to be kept in step by hand
    // with the call beside it.
    const char* formula;
    // Computed while the table is being built, so every call has run before the first row is
    // compared.
    Value result;
    // The IMPOWER rows pin down rounding noise that comes from working with magnitude and angle.
    // For i squared the angle is pi, whose sine in doubles is about 1.22E-16, hence
    // "-1+1.22464679914735E-16i", while IMPRODUCT(i,i) is exactly "-1". Computing whole powers by
    // repeated multiplication would be more exact and would fail these rows.
    Value expected;
  };
  // Worked by hand, IMPRODUCT(3+4i,5-3i) is 15+12 = 27 and 20-9 = 11. IMDIV(-238+240i,10+24i)
  // multiplies by the conjugate 10-24i and divides by 676: 3380/676 = 5 and 8112/676 = 12.
  const Case cases[] = {
      {"IMSUM(3+4i,5-3i)", ImSum(Texts{"3+4i", "5-3i"}), Value::Text("8+i")},
      {"IMSUM(3+4i,-4+5i)", ImSum(Texts{"3+4i", "-4+5i"}), Value::Text("-1+9i")},
      {"IMSUM(3,3i)", ImSum(Texts{"3", "3i"}), Value::Text("3+3i")},
      {"IMSUM(i,i)", ImSum(Texts{"i", "i"}), Value::Text("2i")},
      {"IMSUM(,)", ImSum(Texts{"", ""}), Value::Text("0")},
      {"IMSUM(1,2j,3)", ImSum(Texts{"1", "2j", "3"}), Value::Text("4+2j")},
      {"IMSUM(i,j)", ImSum(Texts{"i", "j"}), Value::Err(Error::kValue)},
      {"IMSUM(i,x)", ImSum(Texts{"i", "x"}), Value::Err(Error::kNum)},
      {"IMSUB(13+4i,5+3i)", ImSub("13+4i", "5+3i"), Value::Text("8+i")},
      {"IMSUB(3+4i,-4+5i)", ImSub("3+4i", "-4+5i"), Value::Text("7-i")},
      {"IMSUB(0,2-8i)", ImSub("0", "2-8i"), Value::Text("-2+8i")},
      {"IMSUB(i,i)", ImSub("i", "i"), Value::Text("0")},
      {"IMSUB(7,)", ImSub("7", ""), Value::Text("7")},
      {"IMSUB(2j,i)", ImSub("2j", "i"), Value::Err(Error::kValue)},
      {"IMPRODUCT(3+4i,5-3i)", ImProduct(Texts{"3+4i", "5-3i"}), Value::Text("27+11i")},
      {"IMPRODUCT(1+2i,30)", ImProduct(Texts{"1+2i", "30"}), Value::Text("30+60i")},
      {"IMPRODUCT(3+4i,-4+5i)", ImProduct(Texts{"3+4i", "-4+5i"}), Value::Text("-32-i")},
      {"IMPRODUCT(3,3i)", ImProduct(Texts{"3", "3i"}), Value::Text("9i")},
      {"IMPRODUCT(0,2-8i)", ImProduct(Texts{"0", "2-8i"}), Value::Text("0")},
      {"IMPRODUCT(i,i)", ImProduct(Texts{"i", "i"}), Value::Text("-1")},
      {"IMPRODUCT(7,)", ImProduct(Texts{"7", ""}), Value::Text("0")},
      {"IMDIV(-238+240i,10+24i)", ImDiv("-238+240i", "10+24i"), Value::Text("5+12i")},
      {"IMDIV(3+4i,-4+5i)", ImDiv("3+4i", "-4+5i"),
       Value::Text("0.195121951219512-0.75609756097561i")},
      {"IMDIV(3,3i)", ImDiv("3", "3i"), Value::Text("-i")},
      {"IMDIV(i,i)", ImDiv("i", "i"), Value::Text("1")},
      {"IMDIV(-12,1)", ImDiv("-12", "1"), Value::Text("-12")},
      {"IMDIV(1,0)", ImDiv("1", "0"), Value::Err(Error::kNum)},
      {"IMPOWER(2+3i,3)", ImPower("2+3i", 3), Value::Text("-46+9.00000000000001i")},
      {"IMPOWER(i,2)", ImPower("i", 2), Value::Text("-1+1.22464679914735E-16i")},
      {"IMPOWER(4,0.5)", ImPower("4", 0.5), Value::Text("2")},
      {"IMPOWER(0,2)", ImPower("0", 2), Value::Text("0")},
      {"IMPOWER(0,0)", ImPower("0", 0), Value::Err(Error::kNum)},
      {"IMPOWER(x,2)", ImPower("x", 2), Value::Err(Error::kNum)},
  };
  // No tolerance applies, so the rounding to 15 digits is tested as well. IMDIV(3+4i,-4+5i) is
  // (8-31i)/41; its imaginary part rounds to 0.756097560975610 and is written without the final
  // zero.
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.formula << ": " << Describe(c.result);
}

// Microsoft's examples, to the last of their 15 digits or one unit of it (the last digit's
// rounding follows from the last bits of the sines and exponentials).
TEST(ComplexNumberTest, FunctionExamples) {
  struct Case {
    const char* formula;
    Value result;
    // Parsed by ExpectNear, so its layout does not matter, but it must be a complex text: an
    // expected error cannot be put in this table.
    const char* expected;
  };
  // The logarithms to base 10 and 2 divide both parts of the natural logarithm by ln 10 or ln 2:
  // for 3+4i the magnitude is 5, so the real part of IMLOG2 is log2(5), about 2.3219. IMSQRT(-1)
  // has a tiny real part because half the angle pi has a cosine of about 6.12E-17 in doubles.
  const Case cases[] = {
      {"IMSQRT(1+i)", ImSqrt("1+i"), "1.09868411346781+0.455089860562227i"},
      {"IMEXP(1+i)", ImExp("1+i"), "1.46869393991589+2.28735528717884i"},
      {"IMLN(3+4i)", ImLn("3+4i"), "1.6094379124341+0.927295218001612i"},
      {"IMLOG10(3+4i)", ImLog10("3+4i"), "0.698970004336019+0.402719196273373i"},
      {"IMLOG2(3+4i)", ImLog2("3+4i"), "2.32192809488736+1.33780421245098i"},
      {"IMSIN(4+3i)", ImSin("4+3i"), "-7.61923172032141-6.548120040911i"},
      {"IMCOS(1+i)", ImCos("1+i"), "0.833730025131149-0.988897705762865i"},
      {"IMTAN(4+3i)", ImTan("4+3i"), "0.00490825806749606+1.00070953606723i"},
      {"IMSINH(4+3i)", ImSinh("4+3i"), "-27.0168132580039+3.85373803791938i"},
      {"IMCOSH(4+3i)", ImCosh("4+3i"), "-27.0349456030742+3.85115333481178i"},
      {"IMSEC(4+3i)", ImSec("4+3i"), "-0.0652940278579471-0.0752249603027732i"},
      {"IMSECH(4+3i)", ImSech("4+3i"), "-0.0362534969158689-0.00516434460775318i"},
      {"IMCSC(4+3i)", ImCsc("4+3i"), "-0.0754898329158637+0.0648774713706355i"},
      {"IMCSCH(4+3i)", ImCsch("4+3i"), "-0.036275889628626-0.0051744731840194i"},
      {"IMCOT(4+3i)", ImCot("4+3i"), "0.0049011823943045-0.999266927805902i"},
      {"IMSQRT(-1)", ImSqrt("-1"), "6.12323399573677E-17+i"},
      {"IMSQRT(j)", ImSqrt("j"), "0.707106781186548+0.707106781186547j"},
  };
  // For a number that begins with 1, 1e-14 is about one unit of the fifteenth digit. For
  // IMSQRT(1+i) the tolerance is 1.0987e-14, which admits a difference of one unit in
  // 1.09868411346781 but not of two.
  for (const Case& c : cases) ExpectNear(c.result, c.expected, 1e-14, c.formula);
}

// What Excel saved for IMREAL and IMAGINARY of each function's result, read back from its
// 15-digit text; the results agree within 1e-12 of the result's magnitude.
TEST(ComplexNumberTest, FunctionsAgreeWithExcel) {
  using Function = Value (*)(std::string_view);
  // Holds the functions that take a single complex text, which lets them share one pointer type.
  // Those that take a list, two texts or a power do not fit. The keys view string literals, which
  // live as long as the program.
  const std::map<std::string_view, Function> functions = {
      {"IMSQRT", ImSqrt}, {"IMEXP", ImExp},   {"IMLN", ImLn},       {"IMLOG10", ImLog10},
      {"IMLOG2", ImLog2}, {"IMSIN", ImSin},   {"IMCOS", ImCos},     {"IMTAN", ImTan},
      {"IMSEC", ImSec},   {"IMCSC", ImCsc},   {"IMCOT", ImCot},     {"IMSINH", ImSinh},
      {"IMCOSH", ImCosh}, {"IMSECH", ImSech}, {"IMCSCH", ImCsch},
  };
  struct Case {
    // Must be a key of the map above; any other name makes the lookup throw.
    const char* function;
    const char* argument;
    // The default belongs to the imaginary part alone. It lets a row that expects an error give
    // just that error in place of the real part.
    NumberOrError real, imaginary = 0.0;
  };
  // Zero separates the functions that have a value there from those that do not: cotangent,
  // cosecant, hyperbolic cosecant and the logarithms give kNum, while secant and hyperbolic secant
  // give 1. The suffix j appears in two arguments, and -12 puts the angle at pi, so its IMLOG10
  // has the imaginary part pi/ln 10, about 1.364.
  const Case cases[] = {
      {"IMCOS", "12+6i", 170.218538080177, 108.233817449252},
      {"IMSIN", "12+6i", -108.23514748054, 170.21644637534},
      {"IMTAN", "12+6i", -1.11280735120837e-05, 0.999994787459874},
      {"IMSINH", "12+6i", 78136.157362303, -22738.10556516},
      {"IMCOSH", "12+6i", 78136.1573682025, -22738.1055634432},
      {"IMCOT", "12+6i", -1.11281895226721e-05, -1.00000521244346},
      {"IMCSC", "12+6i", -0.00266009278646834, -0.00418340577604633},
      {"IMCSCH", "12+6i", 1.17989802733781e-05, 3.43357631183878e-06},
      {"IMSEC", "12+6i", 0.00418341357158393, -0.00266003236738094},
      {"IMSECH", "12+6i", 1.17989802727654e-05, 3.43357631114201e-06},
      {"IMLN", "12+6i", 2.59647842544511, 0.463647609000806},
      {"IMLOG10", "12+6i", 1.12763625255165, 0.201359598136687},
      {"IMLOG2", "12+6i", 3.74592654816484, 0.668902106225488},
      {"IMEXP", "12+6i", 156272.314730506, -45476.2111286032},
      {"IMSQRT", "12+6i", 3.56485678990045, 0.841548532468193},
      {"IMCOS", "1-2j", 2.03272300701967, 3.0518977991518},
      {"IMSIN", "1-2j", 3.16577851321617, -1.95960104142161},
      {"IMTAN", "1-2j", 0.0338128260798967, -1.01479361614663},
      {"IMSINH", "1-2j", -0.489056259041294, -1.40311925062204},
      {"IMCOSH", "1-2j", -0.64214812471552, -1.06860742138278},
      {"IMCOT", "1-2j", 0.0327977555337526, 0.984329226458191},
      {"IMCSC", "1-2j", 0.228375065599687, 0.141363021612408},
      {"IMCSCH", "1-2j", -0.221500930850509, 0.6354937992539},
      {"IMSEC", "1-2j", 0.151176298265577, -0.226973675393722},
      {"IMSECH", "1-2j", -0.41314934426694, 0.687527438655479},
      {"IMLN", "1-2j", 0.80471895621705, -1.10714871779409},
      {"IMLOG10", "1-2j", 0.349485002168009, -0.480828578784234},
      {"IMLOG2", "1-2j", 1.16096404744368, -1.59727796468811},
      {"IMEXP", "1-2j", -1.13120438375681, -2.47172667200482},
      {"IMSQRT", "1-2j", 1.27201964951407, -0.786151377757423},
      {"IMCOS", "0.00012+1.23456789i", 1.86392675960714, -0.0001887559568543},
      {"IMSIN", "0.00012+1.23456789i", 0.000223671212226479, 1.57296629956893},
      {"IMTAN", "0.00012+1.23456789i", 3.45400968274283e-05, 0.843899202573879},
      {"IMSINH", "0.00012+1.23456789i", 3.95914884818528e-05, 0.944005731801376},
      {"IMCOSH", "0.00012+1.23456789i", 0.329929072265766, 0.000113280687272418},
      {"IMCOT", "0.00012+1.23456789i", 4.85000735228762e-05, -1.18497564078129},
      {"IMCSC", "0.00012+1.23456789i", 9.0400586183971e-05, -0.635741515920615},
      {"IMCSCH", "0.00012+1.23456789i", 4.44275706867787e-05, -1.05931560005766},
      {"IMSEC", "0.00012+1.23456789i", 0.536501761450961, 5.43304090757503e-05},
      {"IMSECH", "0.00012+1.23456789i", 3.03095412369791, -0.00104067387534461},
      {"IMLN", "0.00012+1.23456789i", 0.210721026939573, 1.57069912679432},
      {"IMLOG10", "0.00012+1.23456789i", 0.0915149792208428, 0.682145963497028},
      {"IMLOG2", "0.00012+1.23456789i", 0.304006180576751, 2.26603984095479},
      {"IMEXP", "0.00012+1.23456789i", 0.329968663754248, 0.944119012488648},
      {"IMSQRT", "0.00012+1.23456789i", 0.785712382437747, 0.785636014905121},
      {"IMCOS", "-12", 0.843853958732492, 0},
      {"IMSIN", "-12", 0.536572918000435, 0},
      {"IMTAN", "-12", 0.635859928661581, 0},
      {"IMSINH", "-12", -81377.3957064298, 0},
      {"IMCOSH", "-12", 81377.3957125741, 0},
      {"IMCOT", "-12", 1.57267340639769, 0},
      {"IMCSC", "-12", 1.86367959778244, 0},
      {"IMCSCH", "-12", -1.22884247071203e-05, 0},
      {"IMSEC", "-12", 1.18503917609398, 0},
      {"IMSECH", "-12", 1.22884247061925e-05, 0},
      {"IMLN", "-12", 2.484906649788, 3.14159265358979},
      {"IMLOG10", "-12", 1.07918124604762, 1.36437635384184},
      {"IMLOG2", "-12", 3.58496250072116, 4.53236014182719},
      {"IMEXP", "-12", 6.14421235332821e-06, 0},
      {"IMSQRT", "-12", 2.12115047744981e-16, 3.46410161513775},
      {"IMCOS", "1.2E-45-3i", 10.0676619957778, 1.20214499128919e-44},
      {"IMSIN", "1.2E-45-3i", 1.20811943949333e-44, -10.0178749274099},
      {"IMTAN", "1.2E-45-3i", 1.18392445985282e-47, -0.99505475368673},
      {"IMSINH", "1.2E-45-3i", -1.18799099592053e-45, -0.141120008059867},
      {"IMCOSH", "1.2E-45-3i", -0.989992496600445, -1.69344009671841e-46},
      {"IMCOT", "1.2E-45-3i", 1.19572149253772e-47, 1.00496982331369},
      {"IMCSC", "1.2E-45-3i", 1.20381198279566e-46, 0.0998215696688227},
      {"IMCSCH", "1.2E-45-3i", -5.9653504683405e-44, 7.08616739573719},
      {"IMSEC", "1.2E-45-3i", 0.0993279274194332, -1.18604071623069e-46},
      {"IMSECH", "1.2E-45-3i", -1.01010866590799, 1.72784998145466e-46},
      {"IMLN", "1.2E-45-3i", 1.09861228866811, -1.5707963267949},
      {"IMLOG10", "1.2E-45-3i", 0.477121254719662, -0.682188176920921},
      {"IMLOG2", "1.2E-45-3i", 1.58496250072116, -2.2661800709136},
      {"IMEXP", "1.2E-45-3i", -0.989992496600445, -0.141120008059867},
      {"IMSQRT", "1.2E-45-3i", 1.22474487139159, -1.22474487139159},
      {"IMCOS", "-5+6i", 57.2190981846007, -193.427643121306},
      {"IMSIN", "-5+6i", 193.43002005694, 57.2183950563411},
      {"IMTAN", "-5+6i", 6.68523139027702e-06, 1.00001031089812},
      {"IMSINH", "-5+6i", -71.2477179708529, -20.7354097383702},
      {"IMCOSH", "-5+6i", 71.2541875473544, 20.7335270515526},
      {"IMCOT", "-5+6i", 6.68509353063089e-06, -0.999989689163503},
      {"IMCSC", "-5+6i", 0.00475385145844243, -0.00140623337943227},
      {"IMCSCH", "-5+6i", -0.0129395569922043, 0.00376583312010237},
      {"IMSEC", "-5+6i", 0.00140627965955837, 0.00475389107392496},
      {"IMSECH", "-5+6i", 0.0129387490225521, -0.00376491420513424},
      {"IMLN", "-5+6i", 2.05543693208666, 2.2655346029916},
      {"IMLOG10", "-5+6i", 0.892664917505384, 0.983909176640126},
      {"IMLOG2", "-5+6i", 2.96536866878144, 3.26847553669833},
      {"IMEXP", "-5+6i", 0.00646957650154687, -0.00188268681758742},
      {"IMSQRT", "-5+6i", 1.1853796176556, 2.53083481048316},
      {"IMCOS", "7-12.6i", 111788.085462837, 97417.5015669874},
      {"IMSIN", "7-12.6i", 97417.5015692028, -111788.085460295},
      {"IMTAN", "7-12.6i", 2.25273756034272e-11, -0.99999999999689},
      {"IMSINH", "7-12.6i", 548.006097387115, -18.4360895651774},
      {"IMCOSH", "7-12.6i", 548.007008753489, -18.436058904927},
      {"IMCOT", "7-12.6i", 2.25273756035673e-11, 1.00000000000311},
      {"IMCSC", "7-12.6i", 4.43073763907424e-06, 5.08433977335299e-06},
      {"IMCSCH", "7-12.6i", 0.00182273425734166, 6.13206535147907e-05},
      {"IMSEC", "7-12.6i", 5.084339773437e-06, -4.43073763894593e-06},
      {"IMSECH", "7-12.6i", 0.0018227312397401, 6.13203480374011e-05},
      {"IMLN", "7-12.6i", 2.66819178367725, -1.06369782240256},
      {"IMLOG10", "7-12.6i", 1.15878096831062, -0.461958094681937},
      {"IMLOG2", "7-12.6i", 3.84938705445184, -1.53459157338456},
      {"IMEXP", "7-12.6i", 1096.0131061406, -36.8721484701043},
      {"IMSQRT", "7-12.6i", 3.27214625264381, -1.92534181346869},
      {"IMCOS", "0", 1, 0},
      {"IMSIN", "0", 0, 0},
      {"IMTAN", "0", 0, 0},
      {"IMSINH", "0", 0, 0},
      {"IMCOSH", "0", 1, 0},
      {"IMCOT", "0", Error::kNum},
      {"IMCSC", "0", Error::kNum},
      {"IMCSCH", "0", Error::kNum},
      {"IMSEC", "0", 1, 0},
      {"IMSECH", "0", 1, 0},
      {"IMLN", "0", Error::kNum},
      {"IMLOG10", "0", Error::kNum},
      {"IMLOG2", "0", Error::kNum},
      {"IMEXP", "0", 1, 0},
      {"IMSQRT", "0", 0, 0},
      {"IMCOS", "-23.1234-45.899i", -1.82244925560649e+19, 3.88578496449467e+19},
      {"IMSIN", "-23.1234-45.899i", 3.88578496449467e+19, 1.82244925560649e+19},
      {"IMTAN", "-23.1234-45.899i", -2.0870098138858e-40, -1},
      {"IMSINH", "-23.1234-45.899i", 1868952745.04069, -5185824159.61938},
      {"IMCOSH", "-23.1234-45.899i", -1868952745.04069, 5185824159.61938},
      {"IMCOT", "-23.1234-45.899i", -2.0870098138858e-40, 1},
      {"IMCSC", "-23.1234-45.899i", 2.10947267957545e-20, -9.89351430854192e-21},
      {"IMCSCH", "-23.1234-45.899i", 6.15075270632916e-11, 1.70666283933421e-10},
      {"IMSEC", "-23.1234-45.899i", -9.89351430854192e-21, -2.10947267957545e-20},
      {"IMSECH", "-23.1234-45.899i", -6.15075270632916e-11, -1.70666283933421e-10},
      {"IMLN", "-23.1234-45.899i", 3.93953403978447, -2.03747034287175},
      {"IMLOG10", "-23.1234-45.899i", 1.71091789474842, -0.884862126950729},
      {"IMLOG2", "-23.1234-45.899i", 5.68354622261032, -2.93944835961942},
      {"IMEXP", "-23.1234-45.899i", -3.07537635316458e-11, -8.53331419667106e-11},
      {"IMSQRT", "-23.1234-45.899i", 3.75973721549069, -6.10401703221294},
      {"IMCOS", "j", 1.54308063481524, 0},
      {"IMSIN", "j", 0, 1.1752011936438},
      {"IMTAN", "j", 0, 0.761594155955765},
      {"IMSINH", "j", 0, 0.841470984807897},
      {"IMCOSH", "j", 0.54030230586814, 0},
      {"IMCOT", "j", 0, -1.31303528549933},
      {"IMCSC", "j", 0, -0.850918128239322},
      {"IMCSCH", "j", 0, -1.18839510577812},
      {"IMSEC", "j", 0.648054273663885, 0},
      {"IMSECH", "j", 1.85081571768093, 0},
      {"IMLN", "j", 0, 1.5707963267949},
      {"IMLOG10", "j", 0, 0.682188176920921},
      {"IMLOG2", "j", 0, 2.2661800709136},
      {"IMEXP", "j", 0.54030230586814, 0.841470984807897},
      {"IMSQRT", "j", 0.707106781186548, 0.707106781186547},
  };
  for (const Case& c : cases) {
    // at() is needed because the map is const, and it throws on an unknown name instead of
    // yielding a null pointer to call.
    const Value result = functions.at(c.function)(c.argument);
    const std::string formula = std::string(c.function) + "(\"" + c.argument + "\")";
    // Error rows are settled here, since the comparison below needs both parts as numbers.
    if (!c.real.ok()) {
      EXPECT_EQ(result, Value::Err(c.real.error())) << formula;
      continue;
    }
    // ExpectNear takes text, so the expected pair is first written as one. No suffix is passed and
    // none is compared, so the letter of the results for "1-2j" and "j" is not checked here. The
    // tolerance follows the larger part: for IMEXP("12+6i"), with a real part of about 156272, it
    // is about 1.6e-7 for both parts.
    ExpectNear(result, FormatComplex({c.real.number(), c.imaginary.number()}), 1e-12, formula);
  }
}

}  // namespace
}  // namespace corvatel::engine
