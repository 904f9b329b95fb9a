// The Excel host's conversions. On Linux they run against the OLE Automation stand-in, on
// Windows against oleaut32 itself, so the stand-in's behaviour is checked there too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "host/excel/com_failure.h"
#include "host/excel/com_paths.h"
#include "host/excel/com_text.h"
#include "host/excel/com_variant.h"
#include "host/model_workbook.h"

namespace corvatel::host {
namespace {

using ::testing::HasSubstr;

std::u16string Units(std::initializer_list<char16_t> units) { return std::u16string(units); }

// The UTF-16 code units of a BSTR.
std::u16string UnitsOf(BSTR text) { return std::u16string(text, text + SysStringLen(text)); }

// A VARIANT holding the given UTF-16 code units as they are, without any conversion.
Variant TextVariant(const std::u16string& units) {
  Variant value;
  std::basic_string<OLECHAR> ole(units.begin(), units.end());
  V_BSTR(value.get()) = SysAllocStringLen(ole.data(), static_cast<UINT>(ole.size()));
  V_VT(value.get()) = VT_BSTR;
  return value;
}

Variant NumberVariant(double number) {
  Variant value;
  V_VT(value.get()) = VT_R8;
  V_R8(value.get()) = number;
  return value;
}

Variant ErrorVariant(std::uint32_t code) {
  Variant value;
  V_VT(value.get()) = VT_ERROR;
  V_ERROR(value.get()) = static_cast<SCODE>(code);
  return value;
}

// A rows x columns array as Excel hands one over, dimension 1 the rows, starting at the given
// lower bounds; `cell` makes the value of each (row, column), both counted from 0.
Variant ArrayVariant(int rows, int columns, LONG first_row, LONG first_column,
                     const std::function<Variant(int, int)>& cell) {
  SAFEARRAYBOUND bounds[2] = {{static_cast<ULONG>(rows), first_row},
                              {static_cast<ULONG>(columns), first_column}};
  SAFEARRAY* array = SafeArrayCreate(VT_VARIANT, 2, bounds);
  EXPECT_NE(array, nullptr);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      LONG index[2] = {first_row + r, first_column + c};
      Variant element = cell(r, c);
      EXPECT_EQ(SafeArrayPutElement(array, index, element.get()), S_OK);
    }
  }
  Variant value;
  V_ARRAY(value.get()) = array;
  V_VT(value.get()) = VT_ARRAY | VT_VARIANT;
  return value;
}

// ---- texts ----

TEST(ComTextTest, CarriesEveryLengthOfSequenceBothWays) {
  struct Case {
    std::string utf8;
    std::u16string utf16;
  };
  const Case cases[] = {
      {"", u""},
      {"Solar PV", u"Solar PV"},
      {"Caf\xC3\xA9", u"Caf\u00E9"},                         // 2 bytes
      {"\xE2\x82\xAC 5", u"\u20AC 5"},                       // 3 bytes
      {"\xEF\xBF\xBF", u"\uFFFF"},                           // last of the basic plane
      {"a\xF0\x9D\x84\x9E", Units({u'a', 0xD834, 0xDD1E})},  // U+1D11E as a surrogate pair
      {"\xF4\x8F\xBF\xBF", Units({0xDBFF, 0xDFFF})},         // U+10FFFF, the last code point
      {std::string("a\0b", 3), Units({u'a', 0, u'b'})},      // a null inside the text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf16FromUtf8(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Utf8FromUtf16(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(ComTextTest, RefusesBytesThatAreNotUtf8) {
  struct Case {
    std::string bytes;
    std::string why;
  };
  const Case cases[] = {
      {"\xC3", "a sequence cut short at byte 1"},
      {"x\xE2\x82", "a sequence cut short at byte 2"},
      {"\xE2\x28\xA1", "a sequence cut short at byte 1"},
      {"ab\x80", "a continuation byte without a lead byte at byte 3"},
      {"\xC0\xAF", "an overlong sequence at byte 1"},
      {"\xE0\x80\xAF", "an overlong sequence at byte 1"},
      {"\xF0\x82\x82\xAC", "an overlong sequence at byte 1"},
      {"ok\xED\xA0\x80", "an encoded surrogate at byte 3"},
      {"\xF4\x90\x80\x80", "a code point past U+10FFFF at byte 1"},
      {"\xFF", "a byte that never occurs in UTF-8 at byte 1"},
  };
  for (const Case& c : cases) {
    try {
      Utf16FromUtf8(c.bytes);
      ADD_FAILURE() << "accepted " << c.why;
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why));
    }
  }
}

TEST(ComTextTest, RefusesUnpairedSurrogates) {
  struct Case {
    std::u16string units;
    std::string why;
  };
  const Case cases[] = {
      {Units({0xD834}), "a high surrogate without a low one at code unit 1"},
      {Units({u'a', 0xD834, u'b'}), "a high surrogate without a low one at code unit 2"},
      {Units({0xDD1E}), "a low surrogate without a high one at code unit 1"},
      {Units({0xDD1E, 0xD834}), "a low surrogate without a high one at code unit 1"},
  };
  for (const Case& c : cases) {
    try {
      Utf8FromUtf16(c.units);
      ADD_FAILURE() << "accepted " << c.why;
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.why));
    }
  }
}

TEST(ComTextTest, BstrHoldsUtf16CodeUnitsAndNullIsEmpty) {
  Bstr text("a\xF0\x9D\x84\x9E");
  EXPECT_EQ(SysStringLen(text.get()), 3u);
  EXPECT_EQ(UnitsOf(text.get()), Units({u'a', 0xD834, 0xDD1E}));
  EXPECT_EQ(Utf8FromBstr(text.get()), "a\xF0\x9D\x84\x9E");
  EXPECT_EQ(Utf8FromBstr(nullptr), "");

  BSTR owned = text.release();
  EXPECT_EQ(text.get(), nullptr);
  SysFreeString(owned);
  EXPECT_THROW(Bstr("\xC3"), HostError);
}

// ---- reading values ----

TEST(ComVariantTest, ReadsEachKindOfValue) {
  struct Case {
    const char* name;
    std::function<void(VARIANT*)> set;
    cells::Value expected;
  };
  const Case cases[] = {
      {"empty", [](VARIANT* v) { V_VT(v) = VT_EMPTY; }, cells::Value()},
      {"null", [](VARIANT* v) { V_VT(v) = VT_NULL; }, cells::Value()},
      {"double", [](VARIANT* v) { V_VT(v) = VT_R8, V_R8(v) = 2.5; }, 2.5},
      {"float", [](VARIANT* v) { V_VT(v) = VT_R4, V_R4(v) = 0.25f; }, 0.25},
      {"int8", [](VARIANT* v) { V_VT(v) = VT_I1, V_I1(v) = -5; }, -5},
      {"int16", [](VARIANT* v) { V_VT(v) = VT_I2, V_I2(v) = -3; }, -3},
      {"int32", [](VARIANT* v) { V_VT(v) = VT_I4, V_I4(v) = 123456; }, 123456},
      {"int64", [](VARIANT* v) { V_VT(v) = VT_I8, V_I8(v) = 1LL << 40; }, 1099511627776.0},
      {"int", [](VARIANT* v) { V_VT(v) = VT_INT, V_INT(v) = -7; }, -7},
      {"uint8", [](VARIANT* v) { V_VT(v) = VT_UI1, V_UI1(v) = 200; }, 200},
      {"uint16", [](VARIANT* v) { V_VT(v) = VT_UI2, V_UI2(v) = 60000; }, 60000},
      {"uint32", [](VARIANT* v) { V_VT(v) = VT_UI4, V_UI4(v) = 4000000000u; }, 4000000000.0},
      {"uint64", [](VARIANT* v) { V_VT(v) = VT_UI8, V_UI8(v) = 1ULL << 50; }, 1125899906842624.0},
      {"uint", [](VARIANT* v) { V_VT(v) = VT_UINT, V_UINT(v) = 9; }, 9},
      {"currency", [](VARIANT* v) { V_VT(v) = VT_CY, V_CY(v).int64 = 12345678; }, 1234.5678},
      {"negative decimal",
       [](VARIANT* v) {
         DECIMAL d{};  // written before the type: on Windows decVal overlaps vt
         d.scale = 2, d.sign = DECIMAL_NEG, d.Hi32 = 0, d.Lo64 = 12345;
         V_DECIMAL(v) = d;
         V_VT(v) = VT_DECIMAL;
       },
       -123.45},
      {"decimal past 64 bits",
       [](VARIANT* v) {
         DECIMAL d{};
         d.scale = 0, d.sign = 0, d.Hi32 = 1, d.Lo64 = 0;
         V_DECIMAL(v) = d;
         V_VT(v) = VT_DECIMAL;
       },
       18446744073709551616.0},
      {"true", [](VARIANT* v) { V_VT(v) = VT_BOOL, V_BOOL(v) = VARIANT_TRUE; }, 1},
      {"false", [](VARIANT* v) { V_VT(v) = VT_BOOL, V_BOOL(v) = VARIANT_FALSE; }, 0},
      {"date and time", [](VARIANT* v) { V_VT(v) = VT_DATE, V_DATE(v) = 45000.25; }, 45000.25},
      {"1 January 1900", [](VARIANT* v) { V_VT(v) = VT_DATE, V_DATE(v) = 2.0; }, 1},
      {"28 February 1900", [](VARIANT* v) { V_VT(v) = VT_DATE, V_DATE(v) = 60.0; }, 59},
      {"1 March 1900", [](VARIANT* v) { V_VT(v) = VT_DATE, V_DATE(v) = 61.0; }, 61},
      {"a time of day", [](VARIANT* v) { V_VT(v) = VT_DATE, V_DATE(v) = 0.5; }, 0.5},
  };
  for (const Case& c : cases) {
    Variant value;
    c.set(value.get());
    EXPECT_EQ(CellFromVariant(*value), c.expected) << c.name;
  }

  EXPECT_EQ(CellFromVariant(*TextVariant(u"Caf\u00E9")), cells::Value("Caf\xC3\xA9"));
  EXPECT_EQ(CellFromVariant(*TextVariant(u"")), cells::Value()) << "an empty text reads as empty";
  Variant null_text;
  V_VT(null_text.get()) = VT_BSTR;
  V_BSTR(null_text.get()) = nullptr;
  EXPECT_EQ(CellFromVariant(*null_text), cells::Value());
}

TEST(ComVariantTest, ReadsEveryExcelErrorAsTheTextExcelShows) {
  struct Case {
    int code;
    const char* shown;
  };
  const Case cases[] = {
      {2000, "#NULL!"},  {2007, "#DIV/0!"},   {2015, "#VALUE!"},     {2023, "#REF!"},
      {2029, "#NAME?"},  {2036, "#NUM!"},     {2042, "#N/A"},        {2043, "#GETTING_DATA"},
      {2045, "#SPILL!"}, {2046, "#CONNECT!"}, {2047, "#BLOCKED!"},   {2048, "#UNKNOWN!"},
      {2049, "#FIELD!"}, {2050, "#CALC!"},    {2051, "#ERROR 2051"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CellFromVariant(*ErrorVariant(0x800A0000u + c.code)), cells::Value(c.shown)) << c.code;
  EXPECT_EQ(CellFromVariant(*ErrorVariant(0x80020004u)), cells::Value("#ERROR 0x80020004"));
}

TEST(ComVariantTest, RefusesWhatNoCellHolds) {
  Variant object;
  V_VT(object.get()) = VT_DISPATCH;
  V_DISPATCH(object.get()) = nullptr;
  EXPECT_THAT([&] { CellFromVariant(*object); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("VARIANT type 9")));
  EXPECT_THAT(
      [&] {
        CellFromVariant(*TextVariant(Units({u'x', 0xD800})));
      },
      ::testing::ThrowsMessage<HostError>(HasSubstr("not UTF-16")));
}

// ---- reading ranges ----

TEST(ComBlockTest, ReadsARangeRowByRowWhereverItsBoundsStart) {
  const cells::RangeAddress range = cells::RangeAddress::Parse("B16:D17");
  const Block expected = {{11.0, "PG&E", cells::Value()}, {21.0, "#N/A", 23.0}};
  auto cell = [](int r, int c) {
    if (r == 0 && c == 1) return TextVariant(u"PG&E");
    if (r == 0 && c == 2) return Variant();
    if (r == 1 && c == 1) return ErrorVariant(0x800A0000u + 2042);
    return NumberVariant(10 * (r + 1) + c + 1);
  };
  const std::pair<LONG, LONG> starts[] = {{1, 1}, {0, 0}, {5, -2}};
  for (auto [first_row, first_column] : starts) {
    Variant value = ArrayVariant(2, 3, first_row, first_column, cell);
    EXPECT_EQ(BlockFromVariant(*value, "Inputs", range), expected)
        << "bounds from " << first_row << ", " << first_column;
  }
}

TEST(ComBlockTest, ReadsASingleCellAsAScalarOrAnArrayOfOne) {
  const cells::RangeAddress cell = cells::RangeAddress::Parse("C5");
  EXPECT_EQ(BlockFromVariant(*NumberVariant(3), "Inputs", cell), Block{{3.0}});
  EXPECT_EQ(BlockFromVariant(*ArrayVariant(1, 1, 1, 1, [](int, int) { return TextVariant(u"L1"); }),
                             "Inputs", cell),
            Block{{"L1"}});
}

TEST(ComBlockTest, RefusesAValueOfAnotherShapeThanTheRange) {
  auto zero = [](int, int) { return NumberVariant(0); };
  Variant one_dimension;
  {
    SAFEARRAYBOUND bound = {3, 1};
    V_ARRAY(one_dimension.get()) = SafeArrayCreate(VT_VARIANT, 1, &bound);
    V_VT(one_dimension.get()) = VT_ARRAY | VT_VARIANT;
  }
  struct Case {
    const char* range;
    const Variant* value;
    std::string message;
  };
  Variant three_by_two = ArrayVariant(3, 2, 1, 1, zero);
  Variant scalar = NumberVariant(1);
  const Case cases[] = {
      {"A1:C2", &three_by_two,
       "Excel returned 3 rows of 2 cells for Inputs!A1:C2 (2 rows of 3 cells)"},
      {"A1:B2", &scalar, "Excel returned a single value for Inputs!A1:B2 (2 rows of 2 cells)"},
      {"A1:C1", &one_dimension,
       "Excel returned an array of 1 dimension for Inputs!A1:C1; expected rows and columns"},
  };
  for (const Case& c : cases) {
    try {
      BlockFromVariant(**c.value, "Inputs", cells::RangeAddress::Parse(c.range));
      ADD_FAILURE() << "accepted the value for " << c.range;
    } catch (const HostError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

TEST(ComBlockTest, NamesTheCellThatCannotBeRead) {
  Variant value = ArrayVariant(2, 2, 1, 1, [](int r, int c) {
    return r == 1 && c == 0 ? TextVariant(Units({0xDC00})) : NumberVariant(1);
  });
  EXPECT_THAT([&] { BlockFromVariant(*value, "Inputs", cells::RangeAddress::Parse("B16:C17")); },
              ::testing::ThrowsMessage<HostError>(HasSubstr("cannot read Inputs!B17: ")));
}

// ---- writing ----

TEST(ComWriteTest, GivesExcelEachValueInTheFormItKeeps) {
  struct Case {
    cells::Value value;
    VARTYPE type;
    std::u16string text;  // for VT_BSTR
  };
  const Case cases[] = {
      {cells::Value(), VT_EMPTY, u""},
      {cells::Value(""), VT_EMPTY, u""},
      {"Solar PV", VT_BSTR, u"'Solar PV"},
      {"0012", VT_BSTR, u"'0012"},  // not the number 12
      {"1/2", VT_BSTR, u"'1/2"},    // not a date
      {"=A1", VT_BSTR, u"'=A1"},    // not a formula
      {"'quoted", VT_BSTR, u"''quoted"},
      {"\xF0\x9D\x84\x9E", VT_BSTR, Units({u'\'', 0xD834, 0xDD1E})},
  };
  for (const Case& c : cases) {
    Variant value = VariantForExcel(c.value, "Inputs!C5");
    ASSERT_EQ(V_VT(value.get()), c.type) << Describe(c.value);
    if (c.type == VT_BSTR) {
      EXPECT_EQ(UnitsOf(V_BSTR(value.get())), c.text);
    }
  }
  Variant number = VariantForExcel(-0.125, "Inputs!C5");
  ASSERT_EQ(V_VT(number.get()), VT_R8);
  EXPECT_EQ(V_R8(number.get()), -0.125);
}

TEST(ComWriteTest, RefusesValuesExcelWouldNotKeep) {
  struct Case {
    cells::Value value;
    std::string message;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {std::nan(""), "cannot write into Inputs!C5:C9: the value nan is not a finite number"},
      {inf, "cannot write into Inputs!C5:C9: the value inf is not a finite number"},
      {-inf, "cannot write into Inputs!C5:C9: the value -inf is not a finite number"},
      {"ab\xC3", "cannot write into Inputs!C5:C9: the text is not UTF-8: a sequence cut short"},
  };
  for (const Case& c : cases) {
    try {
      VariantForExcel(c.value, "Inputs!C5:C9");
      ADD_FAILURE() << "accepted " << Describe(c.value);
    } catch (const HostError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(ComWriteTest, LaysABlockOutRowsFirstCountedFromOne) {
  const cells::RangeAddress range = cells::RangeAddress::Parse("D35:F36");
  const Block block = {{1.0, "a", cells::Value()}, {4.0, 5.0, 6.5}};
  Variant value = ArrayForExcel(block, "ProFormaResults", range);

  ASSERT_EQ(V_VT(value.get()), VT_ARRAY | VT_VARIANT);
  SAFEARRAY* array = V_ARRAY(value.get());
  ASSERT_EQ(SafeArrayGetDim(array), 2u);
  LONG bounds[4];
  SafeArrayGetLBound(array, 1, &bounds[0]);
  SafeArrayGetUBound(array, 1, &bounds[1]);
  SafeArrayGetLBound(array, 2, &bounds[2]);
  SafeArrayGetUBound(array, 2, &bounds[3]);
  EXPECT_THAT(bounds, ::testing::ElementsAre(1, 2, 1, 3));

  LONG index[2] = {2, 3};
  Variant element;
  ASSERT_EQ(SafeArrayGetElement(array, index, element.out()), S_OK);
  EXPECT_EQ(CellFromVariant(*element), cells::Value(6.5));
  index[0] = 1, index[1] = 2;
  ASSERT_EQ(SafeArrayGetElement(array, index, element.out()), S_OK);
  EXPECT_EQ(UnitsOf(V_BSTR(element.get())), u"'a");

  // Read back as Excel would return it, apart from the apostrophe Excel takes off.
  Block read = BlockFromVariant(*value, "ProFormaResults", range);
  EXPECT_EQ(read[0][1], cells::Value("'a"));
  read[0][1] = "a";
  EXPECT_EQ(read, block);
}

TEST(ComWriteTest, NamesTheCellOfAValueItRefuses) {
  const Block block = {{1.0, 2.0, 3.0}, {4.0, 5.0, std::nan("")}};
  EXPECT_THAT([&] { ArrayForExcel(block, "ProFormaResults", cells::RangeAddress::Parse("D35:F36")); },
              ::testing::ThrowsMessage<HostError>(
                  HasSubstr("cannot write into ProFormaResults!F36: the value nan")));
}

// ---- failures and file names ----

TEST(ComFailureTest, NamesTheHresultAndWhatExcelSaid) {
  struct Case {
    std::uint32_t hr;
    std::uint32_t raised;
    std::string description;
    std::string text;
  };
  const Case cases[] = {
      {0x80010001, 0, "",
       "HRESULT 0x80010001 (RPC_E_CALL_REJECTED: Excel is busy: a cell is being edited or a "
       "dialog box is open)"},
      {0x80020009, 0x800A03EC, "SaveCopyAs method of Workbook class failed",
       "HRESULT 0x80020009 (DISP_E_EXCEPTION: Excel raised an error), error 0x800A03EC (Excel "
       "error: Excel refused the call): SaveCopyAs method of Workbook class failed"},
      {0x80020009, 0, "Unable to get the Item property",
       "HRESULT 0x80020009 (DISP_E_EXCEPTION: Excel raised an error): Unable to get the Item "
       "property"},
      {0x80004005, 0x800A03EC, "", "HRESULT 0x80004005"},
      {0x800706BA, 0, "",
       "HRESULT 0x800706BA (RPC_S_SERVER_UNAVAILABLE: Excel has closed or "
       "was ended)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        ComFailureText(static_cast<HRESULT>(c.hr), static_cast<SCODE>(c.raised), c.description),
        c.text);
}

TEST(ComFailureTest, TellsAMissingItemFromOtherFailures) {
  struct Case {
    std::uint32_t hr;
    std::uint32_t raised;
    bool missing;
  };
  const Case cases[] = {
      {0x8002000B, 0, true},            // DISP_E_BADINDEX returned
      {0x80020009, 0x8002000B, true},   // ... or raised
      {0x80020009, 0x800A0009, true},   // subscript out of range
      {0x80020009, 0x800A03EC, false},  // another error Excel raised
      {0x800706BA, 0, false},           // Excel gone
      {0x80010001, 0, false},           // Excel busy
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNoSuchItem(static_cast<HRESULT>(c.hr), static_cast<SCODE>(c.raised)), c.missing)
        << HexCode(static_cast<HRESULT>(c.hr)) << " " << HexCode(static_cast<SCODE>(c.raised));
}

TEST(ComPathsTest, FormsWindowsPathsAndTemporaryNames) {
  EXPECT_EQ(WindowsPath("C:\\data/_Output_Model/A.xlsm"), "C:\\data\\_Output_Model\\A.xlsm");
  EXPECT_EQ(WindowsPath("\\\\server\\share\\x"), "\\\\server\\share\\x");

  struct Case {
    const char* path;
    unsigned long tag;
    const char* temporary;
  };
  const Case cases[] = {
      {"C:\\out\\A_Model_output_20240101.xlsm", 42,
       "C:\\out\\A_Model_output_20240101.saving-42.xlsm"},
      {"C:\\out.d\\A", 7, "C:\\out.d\\A.saving-7"},
      {"C:\\out\\A.b.xlsm", 1, "C:\\out\\A.b.saving-1.xlsm"},
      {"C:/out/.xlsm", 3, "C:/out/.xlsm.saving-3"},
  };
  for (const Case& c : cases) EXPECT_EQ(TemporarySibling(c.path, c.tag), c.temporary);
}

TEST(ComPathsTest, TellsWebAddressesFromFilePaths) {
  for (const char* web : {"https://contoso.sharepoint.com/sites/x/Corvatel_Model.xlsm",
                          "HTTPS://d.docs.live.net/1/Corvatel_Model.xlsm", "http://host/x.xlsm"})
    EXPECT_TRUE(IsWebAddress(web)) << web;
  for (const char* file : {"C:\\data\\Corvatel_Model.xlsm", "\\\\server\\share\\x.xlsm",
                           "https_models\\x.xlsm", "http", ""})
    EXPECT_FALSE(IsWebAddress(file)) << file;
}

}  // namespace
}  // namespace corvatel::host
