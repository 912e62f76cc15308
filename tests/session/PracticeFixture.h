/*
 * Builds a temporary folder of resources and documents, starts the app in it with recorded audio
 * and reads back what the practice screen shows. A test calls open, which writes the lesson as XML
 * and starts the app if that has not been done, then taps, waits and looks at notes, labels and
 * texts. Call start first to choose a platform or to change the state before the lesson opens.
 * Timers run only when the scheduler is advanced, so nothing happens between calls.
 */
#pragma once
// The practice screen on a headless engine, with the selection set as the
// lessons window sets it, on lesson files written by the test.
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Startup.h"
#include "engine/audio/RecordingAudio.h"
#include "screens/Scenes.h"
#include "session/JamSessionScene.h"
#include "support/TempDir.h"

namespace testsupport {

// Serves as the id in the XML, the name of the lesson file and the selected lesson, which keeps
// the three in agreement.
inline const std::string kLessonId = "00000000-0000-4000-8000-00000000abcd";

// One row of seven cells: code and label pairs.
struct Cell {
  std::string code, label;
};
using Row = std::vector<Cell>;
// The values are kept as text, so a test can also write a necklocation that is not a number.
struct Position {
  std::string necklocation, title, musicfile;
  std::vector<Row> rows;
};

// Values go into the XML unescaped, so they must not hold quotes, ampersands or angle brackets.
inline std::string sessionXml(const std::vector<Position>& positions) {
  std::ostringstream xml;
  xml << "<session title=\"Test Lesson\" AppID=\"" << kLessonId << "\">\n";
  for (const auto& p : positions) {
    xml << "  <position necklocation=\"" << p.necklocation << "\" title=\"" << p.title << "\" musicfile=\""
        << p.musicfile << "\">\n";
    for (const auto& row : p.rows) {
      xml << "    <string";
      for (std::size_t k = 0; k < row.size(); ++k) {
        // Attribute numbers start at 1: a first cell of "R" and "1" becomes col1="R" g1="1". Empty
        // cells are written too, with empty values.
        xml << " col" << k + 1 << "=\"" << row[k].code << "\" g" << k + 1 << "=\"" << row[k].label << "\"";
      }
      xml << "/>\n";
    }
    xml << "  </position>\n";
  }
  xml << "</session>\n";
  return xml.str();
}

// The practice screen, noting every position it is asked to draw.
class RecordingPractice : public nimbrel::JamSessionScene {
 public:
  RecordingPractice(nimbrel::AppState& app, std::vector<int>& drawn) : JamSessionScene(app), drawn_(drawn) {}
  void drawPosition(int position) override {
    // Noted before the drawing itself, so a position counts as asked for even if the base class
    // does not get through it.
    drawn_.push_back(position);
    JamSessionScene::drawPosition(position);
  }

 private:
  std::vector<int>& drawn_;
};

class PracticeFixture {
 public:
  PracticeFixture() {
    namespace fs = std::filesystem;
    const fs::path shipped = NIMBREL_RESOURCE_DIR;
    // The audio folder is a real one that holds just the test track, while the other folders are
    // links to the shipped resources. This must come first, as the links are made inside "res".
    fs::create_directories(dir / "res" / "audio");
    for (const char* folder : {"images", "fonts", "sessions", "themes", "samples"}) {
      fs::create_directory_symlink(shipped / folder, dir / "res" / folder);
    }
    fs::copy_file(fs::path(NIMBREL_TEST_DATA_DIR) / "backing_test.ogg", dir / "res" / "audio" / "backing_test.ogg");
  }

  void start(const std::string& platform = "Linux", const std::string& model = "Desktop") {
    engine::EngineOptions o;
    o.resourceDir = dir / "res";
    o.documentsDir = dir / "docs";
    o.platformName = platform;
    o.deviceModel = model;
    auto audio = std::make_unique<engine::RecordingAudio>();
    // Taken before the engine becomes the owner. The pointer is valid only as long as that engine
    // lives.
    recording = audio.get();
    engine = std::make_unique<engine::Engine>(o, std::move(audio));
    nimbrel::StartupOptions options;
    options.console = &console;
    options.registerScenes = [this](nimbrel::AppState& app) {
      nimbrel::registerAppScenes(app);
      // Registered after the app's own scenes and under the same name, so that opening
      // "jamsession" gives the recording screen.
      app.engine.scenes().registerScene(
          "jamsession", [this, &app] { return std::make_unique<RecordingPractice>(app, positionsDrawn); });
    };
    state = nimbrel::startApp(*engine, options);
    // Gives start-up timers 300 ms of virtual time to run before the test goes on.
    engine->scheduler().advanceBy(300);
  }

  // Writes the lesson into the documents folder and opens it as the menu would.
  void open(const std::vector<Position>& positions, nimbrel::Instrument instrument = nimbrel::Instrument::Guitar) {
    if (!engine) start();
    // The app must have started by now: a file stream does not create the documents folder, and
    // neither does this fixture. The temporary stream closes at the end of the statement, so the
    // lesson is complete on disk before the scene opens.
    std::ofstream(dir / "docs" / (kLessonId + ".xml")) << sessionXml(positions);
    state->AppIDCode = kLessonId;
    state->LessonType = "Downloaded";
    state->SelectedInstrument = instrument;
    engine->scenes().gotoScene("jamsession", engine::Transition::none());
    engine->scheduler().advanceBy(0);
  }

  nimbrel::JamSessionScene& scene() {
    // The cast is unchecked and the result is dereferenced, so this may be called only once the
    // practice screen exists, as after open.
    return *static_cast<nimbrel::JamSessionScene*>(engine->scenes().scene("jamsession"));
  }
  std::shared_ptr<engine::DisplayObject> named(const std::string& name) { return engine->stage().findVisible(name); }
  // Looks among the widgets first and among the visible stage objects second, so a widget wins if
  // both have the name. If neither has it, the assertion leaves this helper without touching
  // anything, and the test goes on.
  void tap(const std::string& name) {
    std::optional<engine::Point> p;
    if (engine->widgetHost()) p = engine->widgetHost()->centreOf(name);
    if (!p) {
      auto object = named(name);
      ASSERT_TRUE(object) << name;
      p = object->worldCentre();
    }
    engine->touchBegan(*p);
    engine->touchEnded(*p);
  }
  void wait(double ms) { engine->scheduler().advanceBy(ms); }

  // Note images of the note sheet, as (file, x, y).
  struct Note {
    std::string file;
    double x, y;
    bool operator==(const Note&) const = default;
  };
  // Keeps the order of the sheet and skips its texts, which labels collects. Places are centres in
  // world coordinates, the same kind of point that tap uses for a stage object.
  std::vector<Note> notes() {
    std::vector<Note> out;
    const auto& sheet = *scene().fretboard().noteSheetGroup;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      if (auto* image = dynamic_cast<const engine::Image*>(sheet.at(i).get())) {
        const auto c = image->worldCentre();
        out.push_back({image->file(), c.x, c.y});
      }
    }
    return out;
  }
  std::vector<std::shared_ptr<const engine::Text>> labels() {
    std::vector<std::shared_ptr<const engine::Text>> out;
    const auto& sheet = *scene().fretboard().noteSheetGroup;
    for (std::size_t i = 0; i < sheet.size(); ++i) {
      if (auto text = std::dynamic_pointer_cast<const engine::Text>(sheet.at(i))) out.push_back(text);
    }
    return out;
  }
  std::string title() { return scene().sessionTitle->text(); }
  std::string countdown() { return scene().countDownText->text(); }

  // Members are destroyed from the last to the first. The state and the engine therefore go before
  // the list of drawn positions and the console stream they refer to, and the folder goes last;
  // keep this order.
  TempDir dir;
  std::ostringstream console;
  std::vector<int> positionsDrawn;  // what the practice screen was asked to draw, in order
  std::unique_ptr<engine::Engine> engine;
  engine::RecordingAudio* recording = nullptr;
  std::shared_ptr<nimbrel::AppState> state;
};

// A row with one note of `code` in column `column` (1-based).
inline Row rowWith(int column, const std::string& code, const std::string& label = "") {
  // Seven cells, so the column must be 1 to 7; column 3 fills index 2 and the others stay empty.
  Row row(7);
  row[static_cast<std::size_t>(column - 1)] = {code, label};
  return row;
}

}  // namespace testsupport
