// The text of the CSV export: text a spreadsheet would run as a formula is
// made inert and quoted as CSV needs, numbers are exact.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/PracticeCsv.h"
#include "support/PracticeCsvFile.h"

namespace nimbrel {
namespace {

// Each helper gives one append function an empty string and returns what was appended, so the
// tables compare complete fields. Two parameterised suites run inputs through the text writer and
// the seconds writer. The last test joins both in one row and reads it back, to hold its columns
// against the header's.
std::string text(std::string_view field) {
  std::string out;
  appendCsvText(out, field);
  return out;
}

std::string seconds(double value) {
  std::string out;
  appendCsvSeconds(out, value);
  return out;
}

struct TextCase {
  const char* name;
  std::string field;
  std::string written;
};

class CsvText : public testing::TestWithParam<TextCase> {};

TEST_P(CsvText, IsNeutralisedAndQuotedAsNeeded) { EXPECT_EQ(text(GetParam().field), GetParam().written); }

// The apostrophe goes in before the quoting and so lands inside the quotes: =1,2 becomes '=1,2 and
// then, for its comma, "'=1,2". A leading tab calls for the apostrophe alone, a leading carriage
// return for both.
INSTANTIATE_TEST_SUITE_P(
    Fields, CsvText,
    testing::Values(TextCase{"Equals", "=HYPERLINK(\"http://example.com/x\",\"Open\")",
                             "\"'=HYPERLINK(\"\"http://example.com/x\"\",\"\"Open\"\")\""},
                    TextCase{"Plus", "+1+2", "'+1+2"}, TextCase{"Minus", "-2+3", "'-2+3"},
                    TextCase{"At", "@SUM(A1:A9)", "'@SUM(A1:A9)"}, TextCase{"Tab", "\t=1", "'\t=1"},
                    TextCase{"CarriageReturn", "\r=1", "\"'\r=1\""}, TextCase{"EqualsWithAComma", "=1,2", "\"'=1,2\""},
                    // A leading quote is no formula, and what follows it stays text.
                    TextCase{"Apostrophe", "'=1", "'=1"}, TextCase{"EqualsInside", "a=1+2", "a=1+2"},
                    TextCase{"Identifier", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7",
                             "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"},
                    TextCase{"Time", "2026-12-24T08:00:00", "2026-12-24T08:00:00"},
                    TextCase{"Comma", "C Major, High", "\"C Major, High\""},
                    TextCase{"Quote", "The \"C\" scale", "\"The \"\"C\"\" scale\""},
                    TextCase{"LineBreak", "one\ntwo", "\"one\ntwo\""}, TextCase{"Empty", "", ""},
                    TextCase{"MiddleDot", "C Major \u00b7 Guitar", "C Major \u00b7 Guitar"}),
    [](const testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

struct SecondsCase {
  double value;
  const char* written;
};

class CsvSeconds : public testing::TestWithParam<SecondsCase> {};

TEST_P(CsvSeconds, AreExactToTheMillisecondWithoutAnExponent) {
  EXPECT_EQ(seconds(GetParam().value), GetParam().written);
}

// Three decimals are written even for whole numbers, and the third is rounded: 0.0016 gives 0.002,
// while 999999.9994 stays below the million. NaN and infinity leave the field empty. The minus
// sign of -3.25 gets no apostrophe, unlike the one in the text cases.
INSTANTIATE_TEST_SUITE_P(Values, CsvSeconds,
                         testing::Values(SecondsCase{86402.0167, "86402.017"}, SecondsCase{1234567.891, "1234567.891"},
                                         SecondsCase{61.5, "61.500"}, SecondsCase{5, "5.000"}, SecondsCase{0, "0.000"},
                                         SecondsCase{0.0016, "0.002"}, SecondsCase{999999.9994, "999999.999"},
                                         SecondsCase{123456789012.25, "123456789012.250"},
                                         SecondsCase{1e20, "100000000000000000000.000"}, SecondsCase{-3.25, "-3.250"},
                                         SecondsCase{std::numeric_limits<double>::quiet_NaN(), ""},
                                         SecondsCase{std::numeric_limits<double>::infinity(), ""}));

TEST(CsvRow, KeepsTheRecordsColumnsThenTheNamesAndCountsIn64Bits) {
  // plays is above 2,147,483,647 and right above 4,294,967,295, so a count cut to 32 bits would
  // show in the row.
  ExportedVisit visit{.id = 7,
                      .lesson = "=HYPERLINK(\"http://example.com\")",
                      .instrument = "Guitar",
                      .position = 3,
                      .seconds = 86402.0167,
                      .started = "-2026-12-24T08:00:00",
                      .plays = 4'000'000'000,
                      .listens = 2,
                      .right = 6'000'000'000,
                      .wrong = 5};
  std::string out;
  appendCsvRow(out, visit, {.lesson = "C Major, High", .instrument = "Guitar"});
  // The id is not among the columns. The started text opens with a minus sign and gets an
  // apostrophe, but needs no quotes.
  EXPECT_EQ(out,
            "\"'=HYPERLINK(\"\"http://example.com\"\")\",Guitar,3,86402.017,'-2026-12-24T08:00:00,4000000000,2,"
            "6000000000,5,\"C Major, High\",Guitar\n");
  // Header and row go through the same reader, so the comma inside the quoted lesson name must not
  // count as a column break.
  const auto header = testsupport::csvRecords(std::string(kPracticeCsvHeader));
  const auto row = testsupport::csvRecords(out);
  ASSERT_EQ(header.size(), 1u);
  ASSERT_EQ(row.size(), 1u);
  EXPECT_EQ(row[0].size(), header[0].size()) << "a field a column";
  EXPECT_EQ(row[0][9], "C Major, High");
}

}  // namespace
}  // namespace nimbrel
