// The backing-track arrangements, read back from the MIDI bytes the generator
// writes, against harmony worked out here: every pitched note in the style's
// pitch set, the progression in the bass, and a pass that loops cleanly.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "tests/tools/SmfReader.h"
#include "tools/tracks/Arrangement.h"
#include "tools/tracks/Smf.h"
#include "tools/tracks/Style.h"

namespace {

using nimbrel::tracks::Style;
using trackcheck::MidiEvent;
using trackcheck::MidiFile;

// What one style must sound like, independent of the key. The number of barRoots is also the
// expected number of bars.
struct StyleFacts {
  Style style;
  const char* name;
  std::set<int> pitchSet;     // semitones above the key
  std::vector<int> barRoots;  // lowest note on each downbeat, semitones above the key
};

// blues: the blues scale 1 b3 4 b5 5 b7 plus the tones of I7 (1 3 5 b7),
// IV7 (4 6 1 b3) and V7 (5 7 2 4); only b2 and b6 are outside.
const std::vector<StyleFacts> kFacts{
    {Style::Major, "major", {0, 2, 4, 5, 7, 9, 11}, {0, 7, 9, 5, 0, 7, 9, 5}},
    {Style::Minor, "minor", {0, 2, 3, 5, 7, 8, 10}, {0, 10, 8, 10, 0, 10, 8, 10}},
    {Style::Blues, "blues", {0, 2, 3, 4, 5, 6, 7, 9, 10, 11}, {0, 0, 0, 0, 5, 5, 0, 0, 7, 5, 0, 7}},
    {Style::Modal, "modal", {0, 7}, {0, 0, 0, 0, 0, 0, 0, 0}},
};

// GoogleTest picks this up for its messages and prints the style's name instead of the raw bytes
// of the struct.
void PrintTo(const StyleFacts& facts, std::ostream* out) { *out << facts.name; }

// Indexed by pitch class with c as 0; sharps are spelled with a trailing s, as in the track file
// names.
constexpr const char* kKeys[12] = {"c", "cs", "d", "ds", "e", "f", "fs", "g", "gs", "a", "as", "b"};

// Writes and reads back in one step. If reading fails, the default MidiFile is returned, whose
// format of -1 stops the arrangement test at its first assertion.
MidiFile parsed(const nimbrel::tracks::Arrangement& arrangement, int passes, int trailingTicks) {
  std::string error;
  const auto file = trackcheck::readSmf(nimbrel::tracks::writeSmf(arrangement, passes, trailingTicks), error);
  EXPECT_TRUE(file.has_value()) << error;
  return file.value_or(MidiFile{});
}

// Relies on readSmf having turned note-ons of velocity 0 into note-offs.
bool isNoteOn(const MidiEvent& e) { return e.status == 0x9; }
bool isNoteOff(const MidiEvent& e) { return e.status == 0x8; }
// Semitones above the key within one octave, kept from going negative: pitch 38 in key 9 gives 29
// and then 5.
int above(int pitch, int key) { return ((pitch - key) % 12 + 12) % 12; }

class TrackArrangement : public ::testing::TestWithParam<std::pair<StyleFacts, int>> {};

TEST_P(TrackArrangement, ReadsBackAsALoopableGrooveInTheKey) {
  const auto& [facts, key] = GetParam();
  const auto arrangement = nimbrel::tracks::arrange(facts.style, key);
  const MidiFile file = parsed(arrangement, 1, 0);
  ASSERT_EQ(file.format, 0);
  ASSERT_GT(file.ticksPerBeat, 0);
  ASSERT_TRUE(file.tempoMicroseconds.has_value());
  // The file stores whole microseconds per beat, so 90 bpm cannot be met exactly: 666667 gives
  // slightly less, hence the tolerance.
  const double bpm = 60e6 / static_cast<double>(*file.tempoMicroseconds);
  EXPECT_NEAR(bpm, 90.0, 0.01);
  EXPECT_EQ(arrangement.beatsPerBar, 4);
  ASSERT_EQ(arrangement.bars, static_cast<int>(facts.barRoots.size()));
  const long barTicks = 4L * file.ticksPerBeat;
  const long passTicks = barTicks * arrangement.bars;
  // The track must end on the last bar line exactly, or a loop would add a gap or cut the bar
  // short.
  EXPECT_EQ(file.endTick, passTicks);

  std::set<int> programmed;
  // Holds the notes that are on at the current event. Start and end are matched by channel and
  // pitch, so two instruments may hold the same pitch.
  std::map<std::pair<int, int>, long> sounding;  // (channel, pitch) -> since
  std::map<long, int> lowestAtDownbeat;
  int drumHits = 0;
  int pitchedNotes = 0;
  for (const MidiEvent& e : file.events) {
    if (e.status == 0xC) programmed.insert(e.channel);
    if (isNoteOn(e)) {
      // A second start of a sounding pitch would leave it unclear which note the next note-off
      // ends. On a shared tick the note-off has to come first in the file.
      EXPECT_FALSE(sounding.contains({e.channel, e.data1})) << "retriggered " << e.data1 << " at " << e.tick;
      sounding[{e.channel, e.data1}] = e.tick;
      // Channels count from 0, so 9 is the General MIDI percussion channel, where the number
      // selects a drum from 35 to 81. Such notes have no pitch to check against the key.
      if (e.channel == 9) {
        ++drumHits;
        EXPECT_GE(e.data1, 35);
        EXPECT_LE(e.data1, 81);
        continue;
      }
      ++pitchedNotes;
      // Events arrive in tick order, with file order kept within a tick, so the program change may
      // share the first note's tick but must be written before it.
      EXPECT_TRUE(programmed.contains(e.channel)) << "channel " << e.channel << " plays before its program change";
      EXPECT_TRUE(facts.pitchSet.contains(above(e.data1, key)))
          << facts.name << " in " << kKeys[key] << ": pitch " << e.data1 << " at tick " << e.tick;
      if (e.tick % barTicks == 0) {
        // The first note on a downbeat is stored and any lower one replaces it, so the order of
        // the notes in a chord does not matter.
        auto [it, fresh] = lowestAtDownbeat.try_emplace(e.tick, e.data1);
        if (!fresh) it->second = std::min(it->second, e.data1);
      }
    }
    if (isNoteOff(e)) {
      const auto it = sounding.find({e.channel, e.data1});
      // An assertion, because the iterator is used right after it.
      ASSERT_NE(it, sounding.end()) << "note-off without note-on at " << e.tick;
      EXPECT_GT(e.tick, it->second);
      // A note held past the bar line would be cut by the loop.
      EXPECT_LE(e.tick, passTicks);
      sounding.erase(it);
    }
  }
  EXPECT_TRUE(sounding.empty()) << sounding.size() << " notes never end";
  // Lower bounds over the whole pass, so that a nearly empty arrangement cannot pass: an eight-bar
  // style needs more than 64 drum hits and more than 16 pitched notes.
  EXPECT_GT(drumHits, 8 * arrangement.bars);
  EXPECT_GT(pitchedNotes, 2 * arrangement.bars);
  for (int bar = 0; bar < arrangement.bars; ++bar) {
    const auto it = lowestAtDownbeat.find(bar * barTicks);
    ASSERT_NE(it, lowestAtDownbeat.end()) << "nothing pitched on the downbeat of bar " << bar + 1;
    // Bar 5 of the blues expects 5, so in key 9 its lowest downbeat note must be a d, pitch class
    // 2, in any octave.
    EXPECT_EQ(above(it->second, key), facts.barRoots[static_cast<std::size_t>(bar)]) << "bar " << bar + 1;
  }
}

// Four styles in twelve keys give 48 cases, each with its own copy of the facts.
std::vector<std::pair<StyleFacts, int>> everyTrack() {
  std::vector<std::pair<StyleFacts, int>> all;
  for (const StyleFacts& facts : kFacts) {
    for (int key = 0; key < 12; ++key) all.emplace_back(facts, key);
  }
  return all;
}

// Names the cases like blues_cs. GoogleTest wants these names unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(AllTracks, TrackArrangement, ::testing::ValuesIn(everyTrack()), [](const auto& test) {
  return std::string(test.param.first.name) + "_" + kKeys[test.param.second];
});

TEST(TrackStyle, GeneratorUsesThePitchSetsCheckedHere) {
  for (const StyleFacts& facts : kFacts) {
    const auto intervals = nimbrel::tracks::styleIntervals(facts.style);
    // Compared as sets, so neither the order nor a repeated interval in the generator's list
    // matters.
    EXPECT_EQ(std::set<int>(intervals.begin(), intervals.end()), facts.pitchSet) << facts.name;
  }
}

TEST(TrackStyle, FileNamesAndParsingMatchTheSessionFiles) {
  EXPECT_EQ(nimbrel::tracks::trackFileName(1, Style::Blues), "backing_cs_blues.ogg");
  EXPECT_EQ(nimbrel::tracks::trackFileName(10, Style::Modal), "backing_as_modal.ogg");
  EXPECT_EQ(nimbrel::tracks::keyNamed("gs"), 8);
  // Keys are known by their sharp names alone, so the flat spelling of cs is refused.
  EXPECT_EQ(nimbrel::tracks::keyNamed("db"), std::nullopt);
  EXPECT_EQ(nimbrel::tracks::styleNamed("minor"), Style::Minor);
  EXPECT_EQ(nimbrel::tracks::styleNamed("dorian"), std::nullopt);
}

TEST(TrackSmf, RepeatedPassesAndALongTailKeepTheirTiming) {
  const auto arrangement = nimbrel::tracks::arrange(Style::Major, 2);
  const MidiFile once = parsed(arrangement, 1, 0);
  // 300000 is above 16383, the most that two length bytes can hold, so the writer and the reader
  // both have to carry a third byte.
  const MidiFile twice = parsed(arrangement, 2, 300000);  // a delta needing three length bytes
  const long passTicks = arrangement.passTicks();
  // The tail is added once after the last pass, not after each pass.
  EXPECT_EQ(twice.endTick, 2 * passTicks + 300000);
  std::vector<MidiEvent> firstNotes;
  std::vector<MidiEvent> secondNotes;
  for (const MidiEvent& e : twice.events) {
    if (!isNoteOn(e)) continue;
    (e.tick < passTicks ? firstNotes : secondNotes).push_back(e);
  }
  // The loop below indexes both lists with the same counter, so the lengths must agree first.
  ASSERT_EQ(firstNotes.size(), secondNotes.size());
  const auto onceNotes = std::count_if(once.events.begin(), once.events.end(), isNoteOn);
  EXPECT_EQ(static_cast<long>(firstNotes.size()), onceNotes);
  for (std::size_t i = 0; i < firstNotes.size(); ++i) {
    // The notes are compared pairwise in list order, so the second pass has to repeat the first in
    // the same order, shifted by exactly one pass.
    EXPECT_EQ(secondNotes[i].tick - firstNotes[i].tick, passTicks);
    EXPECT_EQ(secondNotes[i].data1, firstNotes[i].data1);
  }
}

TEST(TrackSmf, PassLengthInSamplesAgreesWithTheWrittenTempo) {
  for (const StyleFacts& facts : kFacts) {
    const auto arrangement = nimbrel::tracks::arrange(facts.style, 0);
    const double beats = static_cast<double>(arrangement.bars) * arrangement.beatsPerBar;
    const double fromTempo = beats * arrangement.tempoMicroseconds() * 22050.0 / 1e6;
    // At 90 bpm a beat lasts two thirds of a second, which is 14700 samples at 22050 Hz. Eight
    // bars of four beats make 470400.
    EXPECT_EQ(arrangement.passFrames(22050), static_cast<long>(arrangement.bars) * 4 * 14700) << facts.name;
    // Rounding the tempo to whole microseconds shifts the length a little: 32 beats of 666667 come
    // to about 470400.24 samples, within the one sample allowed.
    EXPECT_NEAR(fromTempo, static_cast<double>(arrangement.passFrames(22050)), 1.0) << facts.name;
  }
}

}  // namespace
