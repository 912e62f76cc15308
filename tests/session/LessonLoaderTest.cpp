/*
 * Checks how a lesson file becomes a session and what the canvas is told about it, without drawing
 * a screen. Each loader test writes or copies a file into a temporary resource or documents
 * folder, calls loadSelectedLesson, and compares the session with the calls the canvas recorded.
 * The lesson type picks the folder: "System" reads the shipped sessions, "Downloaded" the
 * documents. A failed load must empty the session and show one title saying so. The stepping
 * functions are checked on plain numbers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/audio/RecordingAudio.h"
#include "engine/text/Utf8.h"
#include "session/LessonLoader.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

const std::filesystem::path data{NIMBREL_TEST_DATA_DIR};
const std::string kId = "00000000-0000-4000-8000-000000000001";

// Stands in for the screen and keeps the calls in order, so a test can tell one title from two and
// see that nothing was drawn.
class RecordingCanvas : public LessonCanvas {
 public:
  void setTitleText(const std::string& text, double left) override { titles.emplace_back(text, left); }
  void drawPosition(int position) override { drawn.push_back(position); }
  std::vector<std::pair<std::string, double>> titles;
  std::vector<int> drawn;
};

class LessonLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir / "res" / "sessions");
    std::filesystem::create_directories(dir / "docs");
    engine::EngineOptions o;
    o.resourceDir = dir / "res";
    o.documentsDir = dir / "docs";
    engine = std::make_unique<engine::Engine>(o, std::make_unique<engine::RecordingAudio>());
    app = std::make_unique<AppState>(*engine);
  }
  // Copies the fixture under the name the tests load. The folder must exist, and copy_file throws
  // when the target is already there, so install once per folder in a test.
  void install(const std::string& fixture, const std::filesystem::path& folder) {
    std::filesystem::copy_file(data / fixture, folder / (kId + ".xml"));
  }
  // Members are destroyed in reverse order: the app state goes before the engine it was built on,
  // and the temporary directory goes last.
  testsupport::TempDir dir;
  std::unique_ptr<engine::Engine> engine;
  std::unique_ptr<AppState> app;
  SessionState session;
  RecordingCanvas canvas;
};

TEST_F(LessonLoader, LoadsTheShippedLessonAndDrawsItsFirstPosition) {
  install("mixed.xml", dir / "res" / "sessions");
  // Starts away from 1 to show that loading resets the position.
  session.currentPosition = 7;
  loadSelectedLesson(*app, session, canvas, kId + ".xml", "System");
  EXPECT_EQ(session.positionCount, 12);
  EXPECT_EQ(session.sessionPositions.size(), 12u);
  EXPECT_EQ(session.currentPosition, 1);
  EXPECT_EQ(session.backingTrackFile, "backing_c_major.ogg");
  ASSERT_EQ(canvas.titles.size(), 1u);
  EXPECT_EQ(canvas.titles[0], (std::pair<std::string, double>{"Mixed & Matched", 100}));
  EXPECT_EQ(canvas.drawn, std::vector<int>{1});
}

// A text of `length` bytes with characters of one and of three bytes.
std::string longText(std::size_t length) {
  std::string text;
  while (text.size() < length) text += "Dorian \xE2\x99\xAF ";
  // The loop stops at or past the length, so this only shortens. The repeated piece is 11 bytes,
  // and the cut falls by bytes: 10 and 100,000 both end right after a whole three-byte character,
  // while a length of 8 would split one.
  text.resize(length);
  return text;
}

// A session file of one position whose texts are all `text`, padded to
// `fileSize` bytes when that is larger.
std::string sessionWithTexts(const std::string& text, std::size_t fileSize = 0) {
  // The text goes into the attributes unescaped, so it must not contain quotes, ampersands or
  // angle brackets.
  const std::string xml = "<session title=\"" + text + "\"><position necklocation=\"5\" title=\"" + text +
                          "\"><row col1=\"R\" g1=\"" + text + "\"/></position></session>";
  // The comparison keeps the unsigned subtraction from wrapping when the XML is already longer.
  // Line breaks after the root element leave the XML well formed.
  return xml + std::string(fileSize > xml.size() ? fileSize - xml.size() : 0, '\n');
}

TEST_F(LessonLoader, TextsAreCutToWhatCanBeShown) {
  const std::string text = longText(100'000);
  std::ofstream(dir / "docs" / (kId + ".xml"), std::ios::binary) << sessionWithTexts(text);
  loadSelectedLesson(*app, session, canvas, kId + ".xml", "Downloaded");
  ASSERT_EQ(session.positionCount, 1);
  ASSERT_EQ(canvas.titles.size(), 1u);
  const std::string cut(engine::utf8::firstCodePoints(text, kMaxSessionTextLength));
  // Shows that the text was long enough to be cut at all. The limit counts characters, not bytes.
  EXPECT_EQ(engine::utf8::countCodePoints(cut), kMaxSessionTextLength);
  EXPECT_EQ(canvas.titles[0].first, cut);
  EXPECT_EQ(session.sessionPositions[0].title, cut);
  EXPECT_EQ(session.sessionPositions[0].rows[0].labels[0], cut);
}

TEST_F(LessonLoader, ASessionFileLargerThanItsLimitIsNotRead) {
  // The limit itself is still accepted and one byte more is not. Both rounds share one session, so
  // the second also shows that the position loaded by the first is cleared.
  for (const std::size_t size : {kMaxSessionFileBytes, kMaxSessionFileBytes + 1}) {
    std::ofstream(dir / "docs" / (kId + ".xml"), std::ios::binary | std::ios::trunc)
        << sessionWithTexts(longText(10), size);
    ASSERT_EQ(std::filesystem::file_size(dir / "docs" / (kId + ".xml")), size);
    // The canvas keeps adding titles, so the first round's must go before the count below.
    canvas.titles.clear();
    loadSelectedLesson(*app, session, canvas, kId + ".xml", "Downloaded");
    ASSERT_EQ(canvas.titles.size(), 1u) << size;
    if (size <= kMaxSessionFileBytes) {
      EXPECT_EQ(session.positionCount, 1) << size;
    } else {
      EXPECT_EQ(session.positionCount, 0) << size;
      EXPECT_EQ(canvas.titles[0].first, kLessonNotLoadedTitle) << size;
    }
  }
}

// The same file is found as a download but not as a shipped lesson, so neither type falls back to
// the other's folder.
TEST_F(LessonLoader, OtherLessonTypesReadFromTheDocuments) {
  install("mixed.xml", dir / "docs");
  loadSelectedLesson(*app, session, canvas, kId + ".xml", "Downloaded");
  EXPECT_EQ(session.positionCount, 12);
  SessionState system;
  loadSelectedLesson(*app, system, canvas, kId + ".xml", "System");
  EXPECT_EQ(system.positionCount, 0) << "not among the resources";
}

struct Unloadable {
  const char* what;
  const char* fixture;  // nullptr: no file at all
  const char* fileName;
};

class LessonLoaderFailures : public LessonLoader, public ::testing::WithParamInterface<Unloadable> {};

TEST_P(LessonLoaderFailures, LeaveAnEmptySessionAndSaySo) {
  if (GetParam().fixture) install(GetParam().fixture, dir / "res" / "sessions");
  // Filled with leftovers first, since a fresh session could look empty without the loader having
  // cleared anything.
  session.positionCount = 5;
  session.backingTrackFile = "left over";
  loadSelectedLesson(*app, session, canvas, GetParam().fileName, "System");
  EXPECT_EQ(session.positionCount, 0) << GetParam().what;
  EXPECT_TRUE(session.sessionPositions.empty());
  EXPECT_EQ(session.backingTrackFile, "");
  EXPECT_EQ(session.currentPosition, 1);
  EXPECT_TRUE(canvas.drawn.empty()) << GetParam().what;
  ASSERT_EQ(canvas.titles.size(), 1u);
  EXPECT_EQ(canvas.titles[0].first, kLessonNotLoadedTitle);
}

// In the "not an identifier" case the path leads back to the installed file from the sessions
// folder, so it is the form of the name that must be refused, not a missing file.
INSTANTIATE_TEST_SUITE_P(
    Cases, LessonLoaderFailures,
    ::testing::Values(Unloadable{"missing", nullptr, "00000000-0000-4000-8000-000000000001.xml"},
                      Unloadable{"broken", "broken.xml", "00000000-0000-4000-8000-000000000001.xml"},
                      Unloadable{"no position", "empty.xml", "00000000-0000-4000-8000-000000000001.xml"},
                      Unloadable{"not an identifier", "mixed.xml",
                                 "../sessions/00000000-0000-4000-8000-000000000001.xml"},
                      Unloadable{"empty name", nullptr, ".xml"}));

// Arguments are the current position and the count, both from 1. After 5 of 5 comes 1, and before
// 1 comes 5. With a count of 0 both functions return 1.
TEST(Stepping, WrapsAroundAndSurvivesAnEmptySession) {
  EXPECT_EQ(nextPosition(5, 5), 1);
  EXPECT_EQ(nextPosition(2, 5), 3);
  EXPECT_EQ(previousPosition(1, 5), 5);
  EXPECT_EQ(previousPosition(3, 5), 2);
  EXPECT_EQ(nextPosition(1, 1), 1);
  EXPECT_EQ(previousPosition(1, 1), 1);
  EXPECT_EQ(nextPosition(1, 0), 1);
  EXPECT_EQ(previousPosition(1, 0), 1);
}

}  // namespace
}  // namespace nimbrel
