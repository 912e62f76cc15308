/*
 * Checks how a practice record gets from its struct to JSON and back, and from the practice file
 * into the running app. The first tests call practiceToJson and practiceFromJson directly, the
 * second of them on a table that pairs a JSON text with the record it must give. The later tests
 * put raw bytes in the practice file, launch the app through startApp and look at the practice
 * record in the state it returns. The bytes must be in place before the launch, because start-up
 * is what reads them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "AppFixture.h"
#include "app/PracticeRecord.h"

namespace nimbrel {
namespace {

TEST(PracticeRecord, WritesItsFourKeysAndReadsThemBack) {
  // Parsed values are compared, so key order and spacing do not matter, but an extra or missing
  // key fails.
  EXPECT_EQ(practiceToJson(PracticeRecord{}),
            nlohmann::json::parse(R"({"Tempo": 100, "Metronome": false, "LoopBars": false, "BarsPerStep": 2})"));
  // Between them the four records hold both ends of each range, 50 and 150 for the tempo and 1 and
  // 8 for the bars, and all four combinations of the switches, so mixing up the two switches on
  // one side only would show.
  for (const PracticeRecord& p :
       {PracticeRecord{}, PracticeRecord{.Tempo = 50, .Metronome = true, .LoopBars = false, .BarsPerStep = 1},
        PracticeRecord{.Tempo = 150, .Metronome = false, .LoopBars = true, .BarsPerStep = 8},
        PracticeRecord{.Tempo = 95, .Metronome = true, .LoopBars = true, .BarsPerStep = 5}}) {
    EXPECT_EQ(practiceFromJson(practiceToJson(p)), p);
  }
}

struct PracticeCase {
  const char* json;
  PracticeRecord expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PracticeCase; a failing case is then shown as its JSON text.
void PrintTo(const PracticeCase& c, std::ostream* out) { *out << c.json; }

class PracticeLoad : public ::testing::TestWithParam<PracticeCase> {};

// The parse here throws on malformed text, so the table can hold only valid JSON; damaged text is
// tried through the file further down.
TEST_P(PracticeLoad, KeysThatCannotBeUsedKeepTheirDefaults) {
  EXPECT_EQ(practiceFromJson(nlohmann::json::parse(GetParam().json)), GetParam().expected);
}

constexpr PracticeRecord kDefaults{};

// These helpers spell out the untouched fields as 100, false, false and 2 instead of taking them
// from PracticeRecord, so a changed default makes the cases fail.
PracticeRecord tempo(int t) { return {.Tempo = t, .Metronome = false, .LoopBars = false, .BarsPerStep = 2}; }
PracticeRecord bars(int b) { return {.Tempo = 100, .Metronome = false, .LoopBars = false, .BarsPerStep = b}; }
PracticeRecord flags(bool metronome, bool loopBars) {
  return {.Tempo = 100, .Metronome = metronome, .LoopBars = loopBars, .BarsPerStep = 2};
}

// A refused value falls back to the default and is not clamped: 155 gives 100, not 150. 87 is in
// range but off the grid, and 90.0 is refused because the parser stores it as a floating-point
// number. 18446744073709551615 is the largest unsigned 64-bit value, which would turn into -1 if
// narrowed to an int before the range check. In the last case "tempo" is ignored since keys are
// case-sensitive, and 6 is still taken.
INSTANTIATE_TEST_SUITE_P(
    Cases, PracticeLoad,
    ::testing::Values(
        PracticeCase{"{}", kDefaults}, PracticeCase{"[1, 2]", kDefaults}, PracticeCase{"null", kDefaults},
        PracticeCase{R"("Tempo")", kDefaults},
        PracticeCase{R"({"Tempo": 85, "Metronome": true, "LoopBars": true, "BarsPerStep": 4})",
                     PracticeRecord{.Tempo = 85, .Metronome = true, .LoopBars = true, .BarsPerStep = 4}},
        // Tempo: a whole number from 50 to 150 on the 5 % grid.
        PracticeCase{R"({"Tempo": 50})", tempo(50)}, PracticeCase{R"({"Tempo": 150})", tempo(150)},
        PracticeCase{R"({"Tempo": 45})", kDefaults}, PracticeCase{R"({"Tempo": 155})", kDefaults},
        PracticeCase{R"({"Tempo": 0})", kDefaults}, PracticeCase{R"({"Tempo": -100})", kDefaults},
        PracticeCase{R"({"Tempo": 87})", kDefaults}, PracticeCase{R"({"Tempo": 85.5})", kDefaults},
        PracticeCase{R"({"Tempo": 90.0})", kDefaults}, PracticeCase{R"({"Tempo": "90"})", kDefaults},
        PracticeCase{R"({"Tempo": true})", kDefaults}, PracticeCase{R"({"Tempo": null})", kDefaults},
        PracticeCase{R"({"Tempo": 1e300})", kDefaults}, PracticeCase{R"({"Tempo": 18446744073709551615})", kDefaults},
        // The switches: JSON true or false only.
        PracticeCase{R"({"Metronome": true})", flags(true, false)},
        PracticeCase{R"({"LoopBars": true})", flags(false, true)},
        PracticeCase{R"({"Metronome": 1, "LoopBars": "true"})", kDefaults},
        PracticeCase{R"({"Metronome": null, "LoopBars": [true]})", kDefaults},
        // BarsPerStep: a whole number from 1 to 8.
        PracticeCase{R"({"BarsPerStep": 1})", bars(1)}, PracticeCase{R"({"BarsPerStep": 8})", bars(8)},
        PracticeCase{R"({"BarsPerStep": 0})", kDefaults}, PracticeCase{R"({"BarsPerStep": 9})", kDefaults},
        PracticeCase{R"({"BarsPerStep": -3})", kDefaults}, PracticeCase{R"({"BarsPerStep": 2.5})", kDefaults},
        PracticeCase{R"({"BarsPerStep": "4"})", kDefaults},
        // One bad key spoils only itself.
        PracticeCase{R"({"Tempo": 33, "Metronome": true, "BarsPerStep": 99, "LoopBars": true})", flags(true, true)},
        PracticeCase{R"({"tempo": 60, "Extra": 1, "BarsPerStep": 6})", bars(6)}));

class PracticeAtStartup : public ::testing::Test, public testsupport::AppFixture {
 protected:
  std::filesystem::path practiceFile() const { return documents() / kPracticeFileName; }
  void writePractice(const std::string& bytes) {
    // An output stream does not create missing folders, and no launch may have made this one yet.
    std::filesystem::create_directories(documents());
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a launch reads them.
    std::ofstream(practiceFile(), std::ios::binary) << bytes;
  }
  PracticeRecord practiceAtLaunch() {
    auto engine = makeEngine();
    // The record is returned by value, so it outlives the state and the engine, which both go away
    // here.
    return startApp(*engine, options())->practice;
  }
};

TEST_F(PracticeAtStartup, AStoredFileIsLoadedIntoTheState) {
  writePractice(R"({"Tempo": 70, "Metronome": true, "LoopBars": true, "BarsPerStep": 7})");
  auto engine = makeEngine();
  const auto state = startApp(*engine, options());
  EXPECT_EQ(state->practice, (PracticeRecord{.Tempo = 70, .Metronome = true, .LoopBars = true, .BarsPerStep = 7}));
  EXPECT_EQ(state->PracticeFileName, "NimbrelPractice.json");
}

TEST_F(PracticeAtStartup, AnAbsentOrDamagedFileGivesTheDefaultsAndIsLeftAsItIs) {
  // In order: nothing at all, an object cut inside a key, text that is not JSON, valid JSON that
  // is not an object, and bytes that are not UTF-8. None holds a NUL, so comparing through a plain
  // char pointer below sees the whole content.
  for (const char* bytes : {"", "{\"Tempo\": 70, \"Metro", "not json", "[70, true]", "\xff\xfe"}) {
    writePractice(bytes);
    EXPECT_EQ(practiceAtLaunch(), PracticeRecord{}) << bytes;
    std::ifstream in(practiceFile(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(), bytes);
  }
  std::filesystem::remove(practiceFile());
  EXPECT_EQ(practiceAtLaunch(), PracticeRecord{});
  EXPECT_FALSE(std::filesystem::exists(practiceFile())) << "only a save writes it";
}

}  // namespace
}  // namespace nimbrel
