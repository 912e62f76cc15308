// The play button and a touch on a note, on the practice screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "PracticeFixture.h"
#include "engine/runtime/AppEvents.h"

namespace nimbrel {
namespace {

using testsupport::Position;
using testsupport::Row;

// Fret 0 on the guitar: E2 and F#2 on the low e string, A2 on the a string.
Row lowE() {
  Row row(7);
  row[0] = {"N", ""};
  row[2] = {"N", ""};
  return row;
}
Row aString() {
  Row row(7);
  row[0] = {"R", ""};
  return row;
}
// Six rows, with the low e string last and the a string above it, sounding 40, 42 and 45. The
// position is given twice so that next and previous have another one to step to.
std::vector<Position> twoPositions() {
  const Position p{"0", "P", "", {Row(7), Row(7), Row(7), Row(7), aString(), lowE()}};
  return {p, p};
}

class PlayButton : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  // The samples asked for since the last call, as their file names.
  std::vector<std::string> newSamples() {
    // Walks the call log on from seen_, which outlives the call, so each sample is reported once.
    // Tests also call this and drop the result to forget earlier sounds.
    std::vector<std::string> out;
    const auto& calls = recording->calls();
    for (; seen_ < calls.size(); ++seen_) {
      // The prefix "sample " is 7 characters long and the file name runs to the next space: in
      // "sample 40.ogg 1" the space is at 12, so 12 - 7 = 5 characters give "40.ogg".
      if (calls[seen_].rfind("sample ", 0) == 0) out.push_back(calls[seen_].substr(7, calls[seen_].find(' ', 7) - 7));
    }
    return out;
  }
  // Searches the log from a given index and leaves seen_ alone, so it can be mixed freely with
  // newSamples.
  bool stopsAVoiceSince(std::size_t from) {
    const auto& calls = recording->calls();
    return std::any_of(calls.begin() + static_cast<std::ptrdiff_t>(from), calls.end(),
                       [](const std::string& c) { return c.rfind("stop voice", 0) == 0; });
  }
  // The pitches whose halos are lit.
  std::vector<std::string> lit() {
    std::vector<std::string> out;
    const auto& halos = *scene().fretboard().litGroup;
    for (std::size_t i = 0; i < halos.size(); ++i) out.push_back(halos.at(i)->name());
    return out;
  }
  bool showsStop() { return named("butStopGlyph") != nullptr; }
  void press(const std::string& name) {
    tap(name);
    // A zero wait runs the timer pass on which a tapped button acts; without it the checks would
    // see the state before the press.
    wait(0);
  }

  std::size_t seen_ = 0;
};

TEST_F(PlayButton, PlaysEachPitchOnceUpAndBackDownLightingEachWhileItSounds) {
  open(twoPositions());
  newSamples();
  press("butPlay");
  EXPECT_TRUE(scene().playingPosition());
  EXPECT_TRUE(showsStop());
  std::vector<std::string> heard, lights;
  // Samples the playing at 0, 600, 1200, 1800 and 2400 ms, one look per note. The top pitch 45 is
  // played once, so three pitches make five steps.
  for (int step = 0; step < 5; ++step) {
    for (const auto& s : newSamples()) heard.push_back(s);
    const auto now = lit();
    // Any number of lit halos other than one is recorded as "?", so a halo left on from the
    // previous note fails the comparison.
    lights.push_back(now.size() == 1 ? now[0] : "?");
    wait(600);
  }
  EXPECT_EQ(heard, (std::vector<std::string>{"40.ogg", "42.ogg", "45.ogg", "42.ogg", "40.ogg"}));
  EXPECT_EQ(lights, (std::vector<std::string>{"noteLit40", "noteLit42", "noteLit45", "noteLit42", "noteLit40"}));
  wait(3000);
  EXPECT_TRUE(newSamples().empty());
  EXPECT_FALSE(scene().playingPosition());
  EXPECT_TRUE(lit().empty());
  EXPECT_FALSE(showsStop()) << "the play glyph is back";
}

struct StopCase {
  const char* what;
  const char* press;  // "" for a suspend
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.what; }

class PlayStops : public PlayButton, public ::testing::WithParamInterface<StopCase> {};

TEST_P(PlayStops, ThePlayedPositionStopsAndItsSoundIsCut) {
  const StopCase& c = GetParam();
  open(twoPositions());
  press("butPlay");
  wait(700);  // the second note sounds
  // Taken after the second note has begun, so that a voice stopped on the way from the first note
  // to the second does not count as the cut.
  const std::size_t before = recording->calls().size();
  newSamples();
  // An empty name means that no button is pressed and the app is suspended instead.
  if (*c.press) {
    press(c.press);
  } else {
    engine->deliver(engine::AppEvent::Suspend);
  }
  EXPECT_TRUE(stopsAVoiceSince(before)) << "the sounding note is cut";
  wait(3000);
  EXPECT_TRUE(newSamples().empty()) << "no note after the stop";
  // Home leaves the practice screen, and after the wait its scene is gone, so only the other cases
  // can ask it for its state.
  if (std::string(c.press) != "butHome") {
    EXPECT_FALSE(scene().playingPosition());
    EXPECT_TRUE(lit().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayStops,
                         ::testing::Values(StopCase{"SecondPress", "butPlay"}, StopCase{"Next", "butNext"},
                                           StopCase{"Previous", "butPrev"}, StopCase{"Restart", "butRestart"},
                                           StopCase{"Loop", "butLoop"}, StopCase{"Settings", "butSet"},
                                           StopCase{"Home", "butHome"}, StopCase{"Suspend", ""}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(PlayButton, ATouchOnANotePlaysItsPitchAndPulsesItsMarker) {
  open(twoPositions());
  newSamples();
  // The a string's root in column 1.
  engine->touchBegan({155, 502});
  engine->touchEnded({155, 502});
  EXPECT_EQ(newSamples(), std::vector<std::string>{"45.ogg"});
  wait(100);
  const auto& sheet = *scene().fretboard().noteSheetGroup;
  double largest = 0;
  // The largest scale on the whole sheet is taken, so the test need not know which object is the
  // touched marker.
  for (std::size_t i = 0; i < sheet.size(); ++i) largest = std::max(largest, sheet.at(i)->xScale);
  EXPECT_GT(largest, 1.1) << "the marker swells";
  wait(400);
  // By now 500 ms have passed since the touch, and each object must be back at exactly its own
  // size, not merely close to it.
  for (std::size_t i = 0; i < sheet.size(); ++i) EXPECT_DOUBLE_EQ(sheet.at(i)->xScale, 1.0);
  EXPECT_FALSE(scene().playingPosition()) << "a touched note is no played position";
}

TEST_F(PlayButton, APositionWithNoFretSoundsNothing) {
  // The fret "x" is no number, so the notes drawn in this row have no pitch to play, neither by
  // the button nor by a touch.
  Position p{"x", "P", "", {lowE()}};
  open({p});
  newSamples();
  press("butPlay");
  EXPECT_FALSE(scene().playingPosition());
  engine->touchBegan({155, 227});
  engine->touchEnded({155, 227});
  wait(1000);
  EXPECT_TRUE(newSamples().empty());
}

}  // namespace
}  // namespace nimbrel
