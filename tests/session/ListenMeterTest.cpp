// The listening meter of the practice screen's top bar: what it draws for a
// reading, and where it stands beside the title line, the countdown and the
// home button while listen mode listens.
#include <gtest/gtest.h>

#include <algorithm>

#include "PracticeFixture.h"
#include "engine/script/StateDump.h"
#include "session/ListenMeter.h"
#include "support/FixedMetrics.h"
#include "support/WorldBox.h"

namespace nimbrel {
namespace {

// Looks through the group's direct children by name. A missing part is a non-fatal failure and
// yields an empty rectangle, so the calling test runs on; a part of that name that is no rectangle
// makes the reference cast throw.
const engine::Rectangle& partOf(const engine::Group& meter, const std::string& name) {
  for (std::size_t i = 0; i < meter.size(); ++i) {
    if (meter.at(i)->name() == name) return dynamic_cast<const engine::Rectangle&>(*meter.at(i));
  }
  ADD_FAILURE() << "no " << name;
  static const engine::Rectangle none({0, 0});
  return none;
}

using testsupport::worldBox;

// Everything the meter draws, as one box.
engine::Bounds meterBox(const engine::Group& meter) {
  // Starts from the first child, not from a default box that could stretch the union, so the group
  // needs at least one child. Hidden children are joined in too, since the loop does not ask
  // whether a part shows.
  engine::Bounds all = worldBox(*meter.at(0));
  for (std::size_t i = 1; i < meter.size(); ++i) all = all.united(worldBox(*meter.at(i)));
  return all;
}

// Boxes that merely touch do not overlap: with one ending at x 10 and the other starting at x 10,
// the strict comparison says no.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The meter alone, with no screen or audio around it: the tests hand it readings and the times
// they were taken, so holding and falling are checked without waiting.
class ListenMeterReading : public ::testing::Test {
 protected:
  ListenMeterReading() { meter.show(0); }
  const engine::Rectangle& part(const std::string& name) { return partOf(meter.group(), name); }
  double centreX(const std::string& name) {
    const engine::Bounds box = worldBox(part(name));
    return (box.left + box.right) / 2;
  }

  // Built in this order and torn down in reverse: the display takes the scheduler, and the meter
  // takes the display and the root.
  engine::Scheduler scheduler;
  engine::DisplayFactory display{scheduler, std::make_shared<testsupport::FixedMetrics>(), nullptr};
  std::shared_ptr<engine::Group> root = display.newGroup();
  ListenMeter meter{display, *root};
};

constexpr engine::Color kGreen{150, 235, 150, 255};

struct NeedleCase {
  double midi;
  const char* note;
  double cents;
  bool inTune;  // the needle green
};

TEST_F(ListenMeterReading, NamesTheNearestNoteAndSetsTheNeedleByItsCents) {
  const NeedleCase cases[] = {{69, "A4", 0, true},      {69.3, "A4", 30, false},  {68.7, "A4", -30, false},
                              {69.1, "A4", 10, true},   {68.92, "A4", -8, true},  {61.45, "C#4", 45, false},
                              {40.6, "F2", -40, false}, {66.5, "G4", -50, false}, {46, "A#2", 0, true}};
  // How far the needle's centre can travel from the middle with its edge still on the scale. 50
  // cents uses all of it, so 30 cents sharp sits at 0.6 of the reach to the right.
  const double reach =
      part("listenMeterScale").contentSize().width / 2 - part("listenMeterNeedle").contentSize().width / 2;
  for (const auto& c : cases) {
    meter.update({.levelDb = -20, .midi = c.midi}, 100);
    EXPECT_EQ(meter.shown().note, c.note) << c.midi;
    ASSERT_TRUE(meter.shown().cents) << c.midi;
    EXPECT_NEAR(*meter.shown().cents, c.cents, 1e-6) << c.midi;
    EXPECT_TRUE(part("listenMeterNeedle").visible);
    // Sharp to the right of the centre mark, flat to the left.
    EXPECT_NEAR(centreX("listenMeterNeedle") - centreX("listenMeterCentre"), c.cents / 50 * reach, 1e-6) << c.midi;
    EXPECT_EQ(part("listenMeterNeedle").fill == kGreen, c.inTune) << c.midi;
  }
}

TEST_F(ListenMeterReading, IsEmptyWithoutAClearPitchOrUnderTheFloor) {
  const ListenMeter::Reading readings[] = {{.levelDb = -20, .midi = std::nullopt},
                                           {.levelDb = -120, .midi = 69},
                                           {.levelDb = -61, .midi = 69},
                                           {.levelDb = -20, .midi = 300},
                                           {.levelDb = -20, .midi = -4}};
  for (const auto& reading : readings) {
    // A good reading first, so the emptiness below comes from the reading under test and not from
    // a meter that never showed a note.
    meter.update({.levelDb = -20, .midi = 69}, 0);
    ASSERT_EQ(meter.shown().note, "A4");
    meter.update(reading, 10);
    EXPECT_EQ(meter.shown().note, "") << reading.levelDb;
    EXPECT_FALSE(meter.shown().cents) << reading.levelDb;
    EXPECT_FALSE(part("listenMeterNeedle").visible) << reading.levelDb;
    EXPECT_EQ(meter.toJson()["cents"], nullptr);
  }
}

// The bar spans 60 dB, from -60 to 0, so one dB is a sixtieth of its width. Green takes up to 57
// of them and amber the last 3: -1.5 dB gives 57/60 green and 1.5/60 amber. Levels past either end
// leave the bar empty or full.
TEST_F(ListenMeterReading, FillsTheBarFromTheFloorAndTurnsAmberNearClipping) {
  const double width = part("listenMeterBar").contentSize().width;
  const struct {
    double levelDb;
    double green, amber;  // the parts of the bar filled
  } cases[] = {{-120, 0, 0},
               {-60, 0, 0},
               {-30, width / 2, 0},
               {-3, width * 57 / 60, 0},
               {-1.5, width * 57 / 60, width * 1.5 / 60},
               {0, width * 57 / 60, width * 3 / 60},
               {6, width * 57 / 60, width * 3 / 60}};
  for (const auto& c : cases) {
    meter.update({.levelDb = c.levelDb, .midi = std::nullopt}, 0);
    const auto& green = part("listenMeterLevel");
    const auto& amber = part("listenMeterClipping");
    // A hidden part counts as width 0, whatever size it still has.
    EXPECT_NEAR(green.visible ? green.contentSize().width : 0, c.green, 1e-6) << c.levelDb;
    EXPECT_NEAR(amber.visible ? amber.contentSize().width : 0, c.amber, 1e-6) << c.levelDb;
    EXPECT_DOUBLE_EQ(meter.shown().levelDb, c.levelDb);
  }
}

// The peak of -10 set at 1000 ms holds until 2000 and then falls 20 dB a second: at 2500, half a
// second gives -20. It stops at the present level, -50 at 4000. The louder -40 at 4100 becomes the
// new peak and starts its own second, so 5200 is 0.1 s into the fall, at -42, and at 5600 the
// level of -45 holds it up.
TEST_F(ListenMeterReading, HoldsThePeakASecondThenLetsItFall) {
  meter.update({.levelDb = -10, .midi = std::nullopt}, 1000);
  const struct {
    double atMs, levelDb, peakDb;
  } steps[] = {{1200, -50, -10}, {2000, -50, -10}, {2500, -50, -20}, {3000, -50, -30}, {4000, -50, -50},
               {4100, -40, -40}, {5000, -45, -40}, {5200, -45, -42}, {5600, -45, -45}};
  for (const auto& s : steps) {
    meter.update({.levelDb = s.levelDb, .midi = std::nullopt}, s.atMs);
    EXPECT_NEAR(meter.shown().peakDb, s.peakDb, 1e-6) << "at " << s.atMs;
  }
  // A new run starts with no peak.
  meter.show(6000);
  EXPECT_EQ(meter.shown().peakDb, -120);
  EXPECT_FALSE(part("listenMeterPeak").visible);
}

TEST_F(ListenMeterReading, HidesAndReportsIt) {
  EXPECT_TRUE(meter.group().visible);
  EXPECT_EQ(meter.toJson()["visible"], true);
  meter.update({.levelDb = -10, .midi = 69.2}, 0);
  meter.hide();
  EXPECT_FALSE(meter.group().visible);
  // Compares the whole object, so hiding must also clear the reading: a note or peak left from
  // before would show up here, as would an extra key.
  EXPECT_EQ(
      meter.toJson(),
      (nlohmann::json{{"visible", false}, {"levelDb", -120}, {"peakDb", -120}, {"note", ""}, {"cents", nullptr}}));
  meter.update({.levelDb = -10, .midi = 69}, 0);
  EXPECT_FALSE(meter.group().visible) << "a reading shows no hidden meter";
}

using testsupport::Position;
using testsupport::Row;
using testsupport::rowWith;

// The practice screen while listening, with what it draws in the top bar.
class ListenMeterOnScreen : public ::testing::Test, public testsupport::PracticeFixture {
 protected:
  nlohmann::json dumped() { return engine::dumpState(*engine)["listenMeter"]; }
};

TEST_F(ListenMeterOnScreen, ShowsOnlyWhileListening) {
  open({{"0", "P", "", {rowWith(1, "R"), rowWith(2, "N")}}});
  wait(500);
  EXPECT_EQ(dumped()["visible"], false);
  EXPECT_FALSE(named("listenMeter"));
  tap("butListen");
  wait(500);
  ASSERT_TRUE(scene().listeningToPosition());
  const nlohmann::json listening = dumped();
  EXPECT_EQ(listening["visible"], true);
  EXPECT_EQ(listening["levelDb"], -120) << "the microphone hears silence";
  EXPECT_EQ(listening["note"], "");
  EXPECT_EQ(listening["cents"], nullptr);
  EXPECT_TRUE(named("listenMeter"));
  tap("butListen");
  wait(100);
  EXPECT_EQ(dumped()["visible"], false);
  EXPECT_FALSE(named("listenMeter"));
  tap("butListen");
  wait(100);
  EXPECT_EQ(dumped()["visible"], true) << "a second run shows it again";
  // Home is tapped while the second run still listens, so leaving the screen has to cope with a
  // run nobody stopped.
  tap("butHome");
  wait(1000);
  ASSERT_EQ(engine->scenes().currentName(), "mainmenu");
  // Asks for the key itself: on the main menu the dump has no meter entry at all, not one with
  // visible false.
  EXPECT_FALSE(engine::dumpState(*engine).contains("listenMeter")) << "the meter left with the screen";
}

struct TitleBarCase {
  const char* what;
  const char* lesson;
  int position;  // 1-based, with the longest title line of the lesson
  bool loop;
};

void PrintTo(const TitleBarCase& c, std::ostream* out) { *out << c.what; }

class ListenMeterTitleBar : public ::testing::TestWithParam<TitleBarCase>, public testsupport::PracticeFixture {
 protected:
  nlohmann::json dumped() { return engine::dumpState(*engine)["listenMeter"]; }
};

// The title line ("Heard 0 of 23", then the silent microphone's warning)
// ends left of the meter, whole and no smaller than the smallest title size,
// and the meter stays clear of the countdown and the home button. The
// practice screen is laid out on its 1024 x 768 canvas, which every window
// size shows whole at one scale, so this holds at each of them.
TEST_P(ListenMeterTitleBar, LeavesTheTitleLineWholeAndClearOfTheMeter) {
  const auto& c = GetParam();
  start();
  ASSERT_EQ(engine->runScriptCommand("open-lesson", c.lesson).status, 0);
  wait(100);
  // The lesson opens on position 1, so position 8 takes seven taps.
  for (int p = 1; p < c.position; ++p) {
    tap("butNext");
    wait(10);
  }
  if (c.loop) tap("butLoop");
  wait(1100);
  tap("butListen");
  wait(100);
  auto& s = scene();
  ASSERT_TRUE(s.listeningToPosition());
  const auto shown = std::dynamic_pointer_cast<const engine::Group>(named("listenMeter"));
  ASSERT_TRUE(shown) << c.what << ": no meter while listening";
  const engine::Bounds meter = meterBox(*shown);
  const engine::Bounds bar = worldBox(*s.topBar);
  EXPECT_GE(meter.top, bar.top);
  EXPECT_LE(meter.bottom, bar.bottom);
  EXPECT_LT(meter.right, worldBox(*s.butHome).left) << c.what;
  if (c.loop) {
    // An empty text has an x too, so without this the next check could pass with no countdown
    // shown.
    ASSERT_FALSE(s.countDownText->text().empty());
    EXPECT_LT(meter.right, s.countDownText->x) << c.what << ": the countdown's numbers start at its left edge";
  }
  EXPECT_FALSE(overlap(worldBox(*s.sessionTitle), meter)) << c.what;
  // The two lines come in this order within one run: the count first, then the warning once the
  // silence has lasted. Each is compared by its start, since the count goes on with the number of
  // notes expected.
  for (const char* line : {"Heard 0 of", "The microphone gives no sound: allow Nimbrel to use it"}) {
    if (line[0] == 'T') wait(3500);
    ASSERT_TRUE(s.heardText->isEffectivelyVisible()) << c.what;
    EXPECT_EQ(s.heardText->text().rfind(line, 0), 0u) << c.what << ": " << s.heardText->text();
    EXPECT_GE(s.heardText->fontSize(), kLessonNameSmallest) << c.what;
    const engine::Bounds text = worldBox(*s.heardText);
    EXPECT_LE(text.right, meter.left) << c.what << ": " << line;
    EXPECT_FALSE(overlap(text, worldBox(*s.sessionTitle))) << c.what << ": " << line;
    EXPECT_GE(text.top, bar.top) << c.what << ": " << line;
    EXPECT_LE(text.bottom, bar.bottom) << c.what << ": " << line;
  }
  EXPECT_EQ(dumped()["visible"], true) << "the warning leaves the meter in its place";
}

INSTANTIATE_TEST_SUITE_P(
    Lessons, ListenMeterTitleBar,
    ::testing::Values(TitleBarCase{"guitar", "1af35492-078a-4e8a-ae2f-323294fa34f7", 2, false},
                      TitleBarCase{"guitar with the loop", "1af35492-078a-4e8a-ae2f-323294fa34f7", 2, true},
                      TitleBarCase{"longest title", "05fe563e-53e8-4c5a-b691-8342a6297579", 8, false},
                      TitleBarCase{"longest title with the loop", "05fe563e-53e8-4c5a-b691-8342a6297579", 8, true}),
    [](const auto& info) {
      // googletest takes letters, digits and underscores in these names, so the spaces must go.
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

}  // namespace
}  // namespace nimbrel
