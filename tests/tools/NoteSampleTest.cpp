// The note samples in the resource tree: one for every pitch a shipped
// lesson marks, and, decoded, each one at its pitch as the pitch meter hears
// it, at one loudness under the peak ceiling, starting without a step and
// ending in silence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/NoteSample.h"
#include "catalogue/SeedList.h"
#include "session/PositionNotes.h"
#include "session/SessionFile.h"
#include "support/PitchMeter.h"
#include "support/TempDir.h"
#include "support/VorbisHeader.h"
#include "tools/samples/Level.h"
#include "tools/samples/NoteRender.h"
#include "tools/tracks/Pcm.h"

namespace nimbrel {
namespace {

using tracks::Pcm;

const std::filesystem::path kResources = NIMBREL_RESOURCE_DIR;

struct Sample {
  Instrument instrument;
  int midi;
  std::filesystem::path path;
  std::string name() const { return noteSampleFile(instrument, midi); }
};

// What the shipped lessons mark, per instrument, read as the app reads it.
std::map<Instrument, std::set<int>> markedByLessons() {
  std::map<Instrument, std::set<int>> marked;
  for (const SeedEntry& entry : seedList()) {
    // An unreadable session is skipped here; the first test below asserts that each one can be
    // read.
    const auto session = readSessionFile(kResources / "sessions" / (std::string(entry.Appid) + ".xml"));
    // Lessons for the same instrument share one set, so a pitch marked by several of them is
    // listed once.
    if (session) marked[entry.InstrumentType].merge(markedPitches(entry.InstrumentType, *session));
  }
  return marked;
}

// Samples with no file are left out, so the audio tests judge only what is there; the first test
// below reports the missing ones.
std::vector<Sample> presentSamples() {
  std::vector<Sample> samples;
  for (const auto& [instrument, pitches] : markedByLessons()) {
    for (int midi : pitches) {
      const auto path = kResources / noteSampleFile(instrument, midi);
      if (std::filesystem::exists(path)) samples.push_back({instrument, midi, path});
    }
  }
  return samples;
}

struct Decoded {
  Sample sample;
  Pcm pcm;
};

// Every present sample decoded with oggdec, once for the test program.
const std::vector<Decoded>& decodedSamples() {
  // The lambda runs on the first call only, and later tests share its result, which spares them
  // running oggdec again for every sample.
  static const std::vector<Decoded> decoded = [] {
    std::vector<Decoded> all;
    // The folder goes when the lambda returns; by then the audio is held in memory.
    const testsupport::TempDir dir;
    for (const Sample& sample : presentSamples()) {
      // Each sample is decoded to this same path, so it has to be read back before the next turn
      // of the loop.
      const auto wav = dir / "note.wav";
      const std::string command =
          std::string(NIMBREL_OGGDEC) + " -Q -o '" + wav.string() + "' '" + sample.path.string() + "'";
      if (std::system(command.c_str()) != 0) continue;
      auto pcm = tracks::readWav(wav.string());
      if (pcm.ok()) all.push_back({sample, std::move(pcm.value())});
    }
    return all;
  }();
  return decoded;
}

// The floor turns an amplitude of zero into -240 dB instead of minus infinity.
double dbfs(double amplitude) { return 20 * std::log10(std::max(amplitude, 1e-12)); }

// Checks both directions: first from the lessons to the files, then from the files in each
// instrument's folder back to the marked pitches.
TEST(NoteSampleFiles, EveryPitchThatAShippedLessonMarksHasItsSampleAndNoOtherIsShipped) {
  std::vector<std::string> missing;
  for (const SeedEntry& entry : seedList()) {
    const auto session = readSessionFile(kResources / "sessions" / (std::string(entry.Appid) + ".xml"));
    ASSERT_TRUE(session.has_value()) << entry.Description << " (" << entry.Appid << ") has no readable session file";
    for (int midi : markedPitches(entry.InstrumentType, *session)) {
      const std::string file = noteSampleFile(entry.InstrumentType, midi);
      if (!std::filesystem::exists(kResources / file)) missing.push_back(file + " for " + entry.Description);
    }
  }
  // The message is built only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(missing.empty()) << missing.size() << " missing, first " << missing.front();

  const auto marked = markedByLessons();
  for (const InstrumentFacts& facts : instrumentTable()) {
    const auto folder = kResources / "samples" / std::string(facts.code);
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() != ".ogg") continue;
      // The file's stem is its MIDI number, so 60.ogg is looked up as pitch 60; stoi throws on a
      // stem that does not start with a number.
      const int midi = std::stoi(entry.path().stem().string());
      // contains has to come first, as at throws for an instrument that no lesson covers.
      EXPECT_TRUE(marked.contains(facts.instrument) && marked.at(facts.instrument).contains(midi))
          << entry.path() << " is of a pitch no lesson marks";
    }
  }
}

TEST(NoteSampleFiles, EachIsMonoVorbisAt44100HzOneAndAHalfSecondsLong) {
  // Without this, an empty list would let the loop pass with nothing checked.
  ASSERT_FALSE(decodedSamples().empty());
  for (const Decoded& d : decodedSamples()) {
    // Channels and rate come from the Ogg file itself, while the length comes from the decoded
    // audio.
    const auto header = testsupport::vorbisHeader(d.sample.path);
    ASSERT_TRUE(header.has_value()) << d.sample.name() << " is not Ogg Vorbis";
    EXPECT_EQ(header->channels, 1) << d.sample.name();
    EXPECT_EQ(header->rate, 44100) << d.sample.name();
    EXPECT_NEAR(static_cast<double>(d.pcm.frames()) / d.pcm.sampleRate, samples::kNoteSeconds, 0.01) << d.sample.name();
  }
}

TEST(NoteSampleAudio, EverySampleSoundsWithin25CentsOfItsPitch) {
  ASSERT_FALSE(decodedSamples().empty());
  // The deviation furthest from zero per instrument, with its sign kept; it is printed at the end
  // even when the test passes.
  std::map<Instrument, std::pair<double, std::string>> worst;
  std::vector<std::pair<double, std::string>> off;
  for (const Decoded& d : decodedSamples()) {
    const auto pitch = testsupport::measurePitch(d.pcm.samples, d.pcm.sampleRate);
    const std::string name = d.sample.name();
    if (!pitch) {
      // The huge value sorts samples with no pitch ahead of the measured ones, so they come first
      // among the eight listed.
      off.push_back({1e9, name + " (no pitch)"});
      continue;
    }
    const double cents = pitch->centsFrom(d.sample.midi);
    std::ostringstream what;
    what << name << " " << (cents > 0 ? "+" : "") << cents << " cents";
    // operator[] creates an entry of 0 cents and no text, so the empty text lets an instrument's
    // first sample in even if it is exactly on pitch.
    if (std::fabs(cents) > std::fabs(worst[d.sample.instrument].first) || worst[d.sample.instrument].second.empty()) {
      worst[d.sample.instrument] = {cents, what.str()};
    }
    if (std::fabs(cents) > 25) off.push_back({std::fabs(cents), what.str()});
  }
  // Sorting through reverse iterators puts the largest deviation first.
  std::sort(off.rbegin(), off.rend());
  std::ostringstream message;
  for (std::size_t i = 0; i < off.size() && i < 8; ++i) message << "\n  " << off[i].second;
  EXPECT_TRUE(off.empty()) << off.size() << " samples off their pitch; the worst:" << message.str();
  for (const auto& [instrument, entry] : worst) std::cout << "worst " << instrument << ": " << entry.second << "\n";
}

TEST(NoteSampleAudio, EverySampleIsAtTheTargetLoudnessAndNoPeakPassesTheCeiling) {
  ASSERT_FALSE(decodedSamples().empty());
  // The generator levels each note to within 0.05 dB before encoding;
  // Vorbis moves the loudness by a tenth of a decibel or two at most.
  constexpr double kTolerance = 0.5;
  for (const Decoded& d : decodedSamples()) {
    const auto loudness = samples::loudestMomentaryLufs(d.pcm);
    ASSERT_TRUE(loudness.has_value()) << d.sample.name() << " is silent";
    EXPECT_NEAR(*loudness, samples::kTargetLufs, kTolerance) << d.sample.name();
    // The tolerance applies to loudness alone; the decoded peak has to meet the ceiling exactly.
    EXPECT_LE(tracks::peakDbfs(d.pcm), samples::kPeakCeilingDbfs) << d.sample.name();
  }
}

TEST(NoteSampleAudio, EverySampleStartsWithoutAStepAndEndsInSilence) {
  ASSERT_FALSE(decodedSamples().empty());
  for (const Decoded& d : decodedSamples()) {
    const auto& s = d.pcm.samples;
    // 4410 frames are 0.1 s at 44100 Hz; the check also guards front() and the subtraction of 88
    // frames below.
    ASSERT_GT(s.size(), 4410u);
    EXPECT_LT(dbfs(std::fabs(s.front())), -50) << d.sample.name() << " starts with a step";
    // 88 frames are about 2 ms at 44100 Hz.
    const Pcm last2ms = tracks::framesOf(d.pcm, d.pcm.frames() - 88, 88);
    EXPECT_LT(tracks::peakDbfs(last2ms), -60) << d.sample.name() << " does not end in silence";
  }
}

// A position with only the open strings of rows `rows` marked.
SessionPosition openStrings(std::size_t rowCount, std::set<std::size_t> rows) {
  SessionPosition position{.necklocation = "0", .title = "", .musicfile = std::nullopt, .rows = {}};
  position.rows.resize(rowCount);
  // Row indices count from 0, so {2, 3} marks the third and fourth rows; the rows not named keep
  // their default codes.
  for (std::size_t row : rows) position.rows[row].codes[0] = "N";
  return position;
}

// Empty both when no decoded sample matches and when the meter finds no pitch in the one that
// does.
std::optional<testsupport::Pitch> measuredSample(Instrument instrument, int midi) {
  for (const Decoded& d : decodedSamples()) {
    if (d.sample.instrument == instrument && d.sample.midi == midi) {
      return testsupport::measurePitch(d.pcm.samples, d.pcm.sampleRate);
    }
  }
  return std::nullopt;
}

// Follows the two strings from marked rows to MIDI numbers and on to the measured audio, so a g an
// octave too low would show in either the mapping or the sound.
TEST(NoteSampleAudio, TheUkulelesOpenGStringSoundsG4AboveItsOpenCString) {
  // Rows a, e, c, g: the c string is row 3, the re-entrant g string row 4.
  const SessionPosition open = openStrings(4, {2, 3});
  const auto notes = markedNotes(open, Instrument::Ukulele);
  ASSERT_EQ(notes.size(), 2u);
  const std::optional<int> c = notes[0].midi, g = notes[1].midi;
  // Comparing the optional with a number also fails when it is empty, so the dereferences below
  // are reached only with a value.
  ASSERT_EQ(c, 60);
  ASSERT_EQ(g, 67);
  const auto heardC = measuredSample(Instrument::Ukulele, *c);
  const auto heardG = measuredSample(Instrument::Ukulele, *g);
  ASSERT_TRUE(heardC.has_value()) << "no pitch heard in " << noteSampleFile(Instrument::Ukulele, *c);
  ASSERT_TRUE(heardG.has_value()) << "no pitch heard in " << noteSampleFile(Instrument::Ukulele, *g);
  EXPECT_NEAR(heardG->midi, 67, 0.25) << "the open g string sounds g4";
  // 67 - 60 gives +7 semitones; a g3 at 55 would give -5. The margin of 0.25 semitones is 25
  // cents.
  EXPECT_NEAR(heardG->midi - heardC->midi, 7, 0.25) << "g4 lies a fifth above c4, not a fourth below";
}

}  // namespace
}  // namespace nimbrel
