// The timing files beside the shipped backing tracks, read as the app reads
// them, and what the reader makes of files that are missing or damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "session/TrackTiming.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

// Tests the path from a track's file name, through engine::Files and trackTimingFor, to a
// TrackTiming or nothing. The shipped timing files are held against the length of the audio they
// describe, which is read straight from the Ogg bytes and not taken from the timing itself.
// Written JSON samples then probe what is accepted, and timingFitsLength is tried a frame either
// side of its tolerance.
const std::filesystem::path kResources = NIMBREL_RESOURCE_DIR;

// The granule position of the last Ogg page, which for Vorbis is the number
// of frames in the stream; nothing when the file holds no Ogg page.
std::optional<std::int64_t> oggFrames(const std::filesystem::path& path) {
  // A file that cannot be opened yields an empty string here, so it ends as nullopt just like one
  // without a page.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto page = bytes.rfind("OggS");
  // The granule position fills bytes 6 to 13 of a page header, so 14 bytes must follow the match
  // before they may be read.
  if (page == std::string::npos || page + 14 > bytes.size()) return std::nullopt;
  std::int64_t granule = 0;
  // The number is stored lowest byte first, so the loop starts from the highest. 470400 is stored
  // as 80 2D 07 and then zeros in hex; without the unsigned cast, the 80 could sign-extend and
  // spoil the bytes above it.
  for (int i = 7; i >= 0; --i) {
    granule = (granule << 8) | static_cast<unsigned char>(bytes[page + 6 + static_cast<std::size_t>(i)]);
  }
  return granule;
}

// Names are built, not listed from the folder, so a missing track fails the test instead of
// dropping out of it. The 12 keys in 4 styles give 48 names, such as backing_cs_minor.ogg.
std::vector<std::string> shippedTracks() {
  std::vector<std::string> names;
  for (const char* style : {"major", "minor", "blues", "modal"}) {
    for (const char* key : {"c", "cs", "d", "ds", "e", "f", "fs", "g", "gs", "a", "as", "b"}) {
      names.push_back(std::string("backing_") + key + "_" + style + ".ogg");
    }
  }
  return names;
}

TEST(ShippedTrackTiming, EveryTrackHasTimingThatSpansItsAudio) {
  const engine::Files files(kResources, kResources);
  constexpr double kRate = 22050;
  for (const std::string& track : shippedTracks()) {
    const auto timing = trackTimingFor(files, track);
    // ASSERT, because the lines below dereference the optional; the first track without timing
    // ends the whole test.
    ASSERT_TRUE(timing.has_value()) << track;
    EXPECT_EQ(timing->beatsPerBar, 4) << track;
    EXPECT_DOUBLE_EQ(timing->firstDownbeatSeconds, 256 / kRate) << track;
    const auto frames = oggFrames(kResources / "audio" / track);
    ASSERT_TRUE(frames.has_value()) << track;
    const double fromTiming = timing->bars * timing->beatsPerBar * 60.0 / timing->bpm;
    // One frame of slack, about 0.045 ms, leaves room for a loop length that is not a whole number
    // of frames.
    EXPECT_NEAR(fromTiming, static_cast<double>(*frames) / kRate, 1.0 / kRate) << track;
    EXPECT_DOUBLE_EQ(timing->loopSeconds(), fromTiming) << track;
  }
}

TEST(ShippedTrackTiming, BeatAndBarLengthsFollowTheTempo) {
  const engine::Files files(kResources, kResources);
  const auto timing = trackTimingFor(files, "backing_c_major.ogg");
  ASSERT_TRUE(timing.has_value());
  // The extra parentheses keep the macro from taking the commas inside the braces as separators
  // between its arguments.
  EXPECT_EQ(*timing, (TrackTiming{.bpm = 90, .beatsPerBar = 4, .bars = 8, .firstDownbeatSeconds = 256 / 22050.0}));
  EXPECT_DOUBLE_EQ(timing->beatSeconds(), 60.0 / 90);
  EXPECT_DOUBLE_EQ(timing->barSeconds(), 4 * 60.0 / 90);
  const auto blues = trackTimingFor(files, "backing_e_blues.ogg");
  ASSERT_TRUE(blues.has_value());
  EXPECT_EQ(blues->bars, 12);
}

struct TimingCase {
  const char* name;
  const char* content;  // nullptr: no file
  // Whether trackTimingFor must return a value for this content.
  bool readable;
};

// GoogleTest finds this by argument-dependent lookup and shows the name for a failing case, where
// it would otherwise dump the struct's bytes.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class TimingFile : public ::testing::TestWithParam<TimingCase> {};

TEST_P(TimingFile, IsReadOnlyWhenWholeAndPlausible) {
  testsupport::TempDir dir;
  std::filesystem::create_directories(dir.path() / "audio");
  // The temporary stream is closed at the end of this statement, so the content is on disk before
  // it is read. An empty string still creates a file, which sets "empty" apart from "missing".
  if (GetParam().content) std::ofstream(dir.path() / "audio" / "backing_x.json") << GetParam().content;
  const engine::Files files(dir.path(), dir.path());
  // No backing_x.ogg is ever made: the timing is found from the track's name alone.
  EXPECT_EQ(trackTimingFor(files, "backing_x.ogg").has_value(), GetParam().readable);
}

// Bounds are tried from both sides where it matters: 300 bpm and 16 beats pass, 301 and 17 do not.
// At 90 bpm a bar of 4 lasts 2.67 s, so a first downbeat at 3 s lies beyond it.
INSTANTIATE_TEST_SUITE_P(
    Cases, TimingFile,
    ::testing::Values(
        TimingCase{"whole", R"({"bpm": 90, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0.0116})", true},
        TimingCase{"fractional tempo", R"({"bpm": 92.5, "beatsPerBar": 3, "bars": 1, "firstDownbeatSeconds": 0})",
                   true},
        TimingCase{"limits", R"({"bpm": 300, "beatsPerBar": 16, "bars": 1, "firstDownbeatSeconds": 0})", true},
        TimingCase{"missing", nullptr, false}, TimingCase{"empty", "", false},
        TimingCase{"cut short", R"({"bpm": 90, "beatsPerBar": 4, "ba)", false},
        TimingCase{"not an object", "[90, 4, 8, 0.01]", false},
        TimingCase{"no bpm", R"({"beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0.01})", false},
        TimingCase{"no first downbeat", R"({"bpm": 90, "beatsPerBar": 4, "bars": 8})", false},
        TimingCase{"bpm as text", R"({"bpm": "90", "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"bpm too slow", R"({"bpm": 19.9, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"bpm too fast", R"({"bpm": 301, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"no beats", R"({"bpm": 90, "beatsPerBar": 0, "bars": 8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"too many beats", R"({"bpm": 90, "beatsPerBar": 17, "bars": 8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"fractional beats", R"({"bpm": 90, "beatsPerBar": 4.5, "bars": 8, "firstDownbeatSeconds": 0})",
                   false},
        TimingCase{"no bars", R"({"bpm": 90, "beatsPerBar": 4, "bars": 0, "firstDownbeatSeconds": 0})", false},
        TimingCase{"negative bars", R"({"bpm": 90, "beatsPerBar": 4, "bars": -8, "firstDownbeatSeconds": 0})", false},
        TimingCase{"downbeat before the start",
                   R"({"bpm": 90, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": -0.5})", false},
        TimingCase{"downbeat past the first bar",
                   R"({"bpm": 90, "beatsPerBar": 4, "bars": 8, "firstDownbeatSeconds": 3})", false}));

// A track's decoded length against its timing: the shipped tracks' 8 bars
// of 4 at 90 a minute are 470400 frames at 22050 Hz, their lead-in within.
struct LengthCase {
  // Also becomes part of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  double frames;  // at 22050 Hz
  bool fits;
};

void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }

class TrackLength : public ::testing::TestWithParam<LengthCase> {};

// The 256-frame lead-in lasts 11.6 ms, more than twice the tolerance, so counting it twice or
// leaving it out is caught. Whole multiples and fractions of the loop are refused too.
TEST_P(TrackLength, FitsTheTimingOnlyWithinTheTolerance) {
  const TrackTiming timing{.bpm = 90, .beatsPerBar = 4, .bars = 8, .firstDownbeatSeconds = 256 / 22050.0};
  EXPECT_EQ(timingFitsLength(timing, GetParam().frames / 22050), GetParam().fits);
}

// 5 ms is 110.25 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackLength,
    ::testing::Values(LengthCase{"Exact", 470400, true}, LengthCase{"AFrameShort", 470399, true},
                      LengthCase{"AFrameLong", 470401, true}, LengthCase{"110FramesShort", 470290, true},
                      LengthCase{"110FramesLong", 470510, true}, LengthCase{"111FramesShort", 470289, false},
                      LengthCase{"111FramesLong", 470511, false}, LengthCase{"WithTheLeadInAgain", 470400 + 256, false},
                      LengthCase{"WithoutTheLeadIn", 470400 - 256, false}, LengthCase{"AThird", 156800, false},
                      LengthCase{"ABarShort", 470400 - 58800, false}, LengthCase{"TwoPasses", 2 * 470400, false},
                      LengthCase{"Nothing", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A plain TEST can share the name TimingFile with the fixture because the parameterised suite is
// registered with its prefix, as Cases/TimingFile.
TEST(TimingFile, EmptyOrUnknownTrackNamesReadNothing) {
  const engine::Files files(kResources, kResources);
  EXPECT_FALSE(trackTimingFor(files, "").has_value());
  EXPECT_FALSE(trackTimingFor(files, "backing_none.ogg").has_value());
}

}  // namespace
}  // namespace nimbrel
