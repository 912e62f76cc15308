// The lesson's name in the practice screen's top bar, for lessons of the
// shipped catalogue opened as the lessons window opens them.
#include <gtest/gtest.h>

#include <algorithm>

#include "PracticeFixture.h"
#include "session/LessonName.h"
#include "support/WorldBox.h"

namespace nimbrel {
namespace {

using testsupport::worldBox;

// Strict comparisons, so boxes that only share an edge do not overlap: one ending at x 100 and one
// beginning at 100 give false. Top must be the smaller y in both boxes.
bool overlap(const engine::Bounds& a, const engine::Bounds& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// One lesson of the parameterised test below: `what` labels a failure, `lesson` is the id handed
// to open-lesson.
struct NameCase {
  const char* what;
  const char* lesson;
  const char* name;  // as shown; with an ellipsis when cut
};

// PracticeFixture is no gtest class itself, so it is mixed in beside TestWithParam. gtest builds a
// new object for each case, and no case sees the scene of another.
class LessonName : public ::testing::TestWithParam<NameCase>, public testsupport::PracticeFixture {};

// Opens the lesson by script command, then steps through its positions with butNext, checking the
// same name and its box afresh at each one.
TEST_P(LessonName, StandsBesideTheTitleAtEveryPositionAndCoversNothing) {
  const auto& c = GetParam();
  start();
  ASSERT_EQ(engine->runScriptCommand("open-lesson", c.lesson).status, 0);
  wait(100);
  auto& s = scene();
  const int positions = s.session().positionCount;
  // With a count of 0 the loop would not run and the case would pass without checking a thing.
  ASSERT_GT(positions, 0);
  // `p` only bounds the loop and labels failures; the tap at the loop's end is what moves the
  // screen. The first pass therefore sees the position the lesson opened on, and the tap of the
  // last pass is followed by no check.
  for (int p = 1; p <= positions; ++p) {
    EXPECT_EQ(s.lessonName->text(), c.name) << c.what << " at position " << p;
    EXPECT_TRUE(s.lessonName->isEffectivelyVisible());
    const auto name = worldBox(*s.lessonName);
    EXPECT_FALSE(overlap(name, worldBox(*s.sessionTitle))) << c.what << " covers the title at " << p;
    EXPECT_FALSE(overlap(name, worldBox(*s.butHome))) << c.what << " covers home at " << p;
    // The countdown's numbers start at its left edge.
    EXPECT_LT(name.right, s.countDownText->x) << c.what << " reaches the countdown at " << p;
    EXPECT_GE(name.top, 0);
    EXPECT_LE(name.bottom, worldBox(*s.topBar).bottom);
    tap("butNext");
    wait(10);
  }
}

// \xC2\xB7 is the middle dot in UTF-8. The baritone row has none, because its description already
// begins with the instrument's caption, which is then left out.
INSTANTIATE_TEST_SUITE_P(Cases, LessonName,
                         ::testing::Values(NameCase{"guitar", "ba987f13-5e8f-414e-a825-9af845f44e12",
                                                    "C Blues \xC2\xB7 Guitar"},
                                           NameCase{"longest guitar", "15b5c4e1-a962-4a43-bf08-9e28851a4a10",
                                                    "C # Major Modes in Parallel \xC2\xB7 Guitar"},
                                           NameCase{"longest bass", "55f11721-5d2b-4074-b76c-bc8594ea41c3",
                                                    "C # Major Pentatonic \xC2\xB7 Bass"},
                                           NameCase{"longest ukulele", "37807553-41bc-46cc-b49c-93d52ed34d51",
                                                    "C # Major Pentatonic Scale (High G) \xC2\xB7 Ukulele"},
                                           NameCase{"longest baritone", "bc1b2a80-4108-4a26-af53-517783533b73",
                                                    "Baritone Ukulele E Major Pentatonic"}));

// `room` is the width the name may take; `shrunk` and `cut` are the outcomes expected for it.
struct FitCase {
  const char* what;
  double room;
  bool shrunk, cut;
};

class LessonNameFit : public ::testing::TestWithParam<FitCase>, public testsupport::PracticeFixture {};

// Works on a text object of its own rather than the top bar's, so the room can be chosen freely
// for one long description.
TEST_P(LessonNameFit, ShrinksThenCutsTheDescriptionAndKeepsTheInstrument) {
  const auto& c = GetParam();
  start();
  auto name = engine->display().newText(nullptr, "", engine::fonts::SystemBold, kLessonNameSize);
  const LessonNameParts parts = lessonNameOf("C # Major Pentatonic Scale (High G)", Instrument::Ukulele);
  // The last two arguments are the left and right edges, not an x and a width: a room of 250 runs
  // from 100 to 350.
  fitLessonName(*name, parts, 100, 100 + c.room);
  EXPECT_EQ(name->x, 100) << c.what;
  EXPECT_LE(name->contentSize().width, c.room) << c.what;
  // Compared with the flag both ways, so a name made smaller with room to spare fails just as one
  // left at full size when it should shrink.
  EXPECT_EQ(name->fontSize() < kLessonNameSize, c.shrunk) << c.what;
  EXPECT_GE(name->fontSize(), kLessonNameSmallest) << c.what;
  const std::string full = "C # Major Pentatonic Scale (High G) \xC2\xB7 Ukulele";
  // The end of a cut name: an ellipsis, then the dot and the instrument whole. Sizes here are in
  // bytes, 14 for this tail, since the ellipsis takes three and the dot two.
  const std::string tail = "\xE2\x80\xA6 \xC2\xB7 Ukulele";
  if (c.cut) {
    // Something of the description must be left before the ellipsis. The check also guards the
    // subtraction below, which would wrap round for a text shorter than the tail and make substr
    // throw.
    ASSERT_GT(name->text().size(), tail.size()) << c.what;
    EXPECT_EQ(name->text().substr(name->text().size() - tail.size()), tail) << c.what;
  } else {
    EXPECT_EQ(name->text(), full) << c.what;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LessonNameFit,
                         ::testing::Values(FitCase{"room to spare", 900, false, false},
                                           FitCase{"room at a smaller size", 450, true, false},
                                           FitCase{"too little room", 250, true, true}));

// The same instrument is tried with and without its caption at the front of the description, so
// the empty result is tied to the wording and not to BariUke.
TEST(LessonNameOfCaption, IsLeftOutWhenTheDescriptionBeginsWithIt) {
  EXPECT_EQ(lessonNameOf("Baritone Ukulele E Major", Instrument::BariUke).instrument, "");
  EXPECT_EQ(lessonNameOf("E Major", Instrument::BariUke).instrument, "Baritone Ukulele");
  EXPECT_EQ(lessonNameOf("C Major", Instrument::Bass4).instrument, "Bass");
}

// The lesson comes from a row made up here instead of a catalogue id. A plain TEST has no fixture
// base, hence the local PracticeFixture.
TEST(LessonNameOfNoCatalogueRow, IsEmpty) {
  testsupport::PracticeFixture f;
  f.open({{"0", "One", "", {testsupport::rowWith(1, "N")}}});
  EXPECT_EQ(f.scene().lessonName->text(), "");
}

}  // namespace
}  // namespace nimbrel
