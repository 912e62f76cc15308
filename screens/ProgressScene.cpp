/*
 * Builds the practice progress screen: a chart, the most practised lessons, the weakest positions
 * and a CSV export. create loads the catalogue first, because lesson names, the rows that can be
 * opened and the export all draw on it. The chart and lists live in a group of their own, which a
 * timer rebuilds while the record refuses to be read; the export button and its message sit
 * outside that group and survive the rebuild. Tapping a weak position puts the choice into the
 * shared state and changes scene.
 */
#include "screens/ProgressScene.h"

#include <nlohmann/json.hpp>

#include "app/AppScene.h"
#include "app/DeferredAction.h"
#include "engine/input/Tappable.h"
#include "engine/widgets/TextFit.h"
#include "screens/InfoScenes.h"
#include "screens/LessonPracticeMarks.h"
#include "screens/ProgressDays.h"
#include "screens/RecordStatusBanner.h"
#include "session/LessonName.h"

namespace nimbrel {

namespace {

constexpr engine::Color kPanelFill{255, 255, 255, 238};
constexpr engine::Color kHeadingText{40, 44, 52, 255};
constexpr engine::Color kRowText{52, 56, 64, 255};
constexpr engine::Color kMutedText{107, 113, 124, 255};
constexpr engine::Color kRowFill{236, 240, 246, 255};
constexpr engine::Color kRowPressed{205, 218, 238, 255};
constexpr const char* kFont = engine::fonts::RoundedBold;
constexpr double kHeadingSize = 26;
constexpr double kRowSize = 21;
constexpr double kDetailSize = 17;
constexpr int kMostPractisedRows = 5;
constexpr int kWeakestRows = 4;
// How soon a record another program holds is read again.
constexpr double kRecordRetryMs = 1000;

std::shared_ptr<engine::Rectangle> panel(const engine::DisplayFactory& d, engine::Group& view, double left, double top,
                                         double width, double height) {
  auto box = d.newRect(&view, width, height);
  box->anchorX = box->anchorY = 0;
  box->x = left;
  box->y = top;
  box->fill = kPanelFill;
  box->cornerRadius = 14;
  return box;
}

std::shared_ptr<engine::Text> text(const engine::DisplayFactory& d, engine::Group& parent, const std::string& line,
                                   double size, engine::Color colour, double x, double y, double anchorX = 0) {
  auto t = d.newText(&parent, line, kFont, size);
  t->color = colour;
  t->anchorX = anchorX;
  t->x = x;
  t->y = y;
  return t;
}

std::string fitted(const engine::DisplayFactory& d, const std::string& line, double size, double width) {
  return engine::fitText(*d.metrics(), kFont, size, line, width);
}

}  // namespace

void ProgressScene::create(engine::Group& view) {
  const std::string previous = state_.engine.scenes().previousName();
  if (!previous.empty()) state_.engine.scenes().purgeScene(previous);
  if (state_.oSQL) {
    if (const auto rows = state_.oSQL->getLessonsByInstrument(Instrument::Main)) {
      // Keyed by Appid, so a later row with the same one replaces the earlier. Without any rows
      // the map stays empty: lessons then go by their identifiers, and no weak position is listed.
      for (const auto& row : *rows) catalogue_[row.Appid] = row;
    }
  }
  keys_ = buildInfoScreen(state_, view, "Practice Progress", "newTimer_home");
  // Has to be set before buildContent, which does nothing while it is null.
  view_ = &view;
  buildContent();
  buildExport(view);
  // The function reads the members when it is called, so it reports the latest rebuild. It holds
  // this, which is why destroy puts an empty one in its place.
  state_.engine.setDumpSection("progress", [this] { return chartToJson(chart_, streak_, unitsPerMinute_); });
}

// The chart and the lists, as the record now reads; built again once a
// record that another program held can be read.
void ProgressScene::buildContent() {
  if (!view_) return;
  // Removing the old group takes the earlier chart, lists and banner with it; otherwise each
  // rebuild would draw over the last.
  if (content_) content_->removeSelf();
  content_ = state_.engine.display().newGroup(view_);
  content_->setName("progressContent");
  buildChart(*content_);
  buildMostPractised(*content_);
  buildWeakest(*content_);
  showRecordStatus();
  // The home button stays above the content.
  if (auto home = view_->findByName("butHome")) home->toFront();
}

void ProgressScene::showRecordStatus() {
  const PracticeLog* log = state_.practiceLog.get();
  const bool refused = log && log->readRefused();
  std::optional<std::string> line = recordStatusLine(log);
  // A write problem is put away by a tap until another takes its place.
  if (line && log->writeProblem() && *line == state_.recordProblemSeen) line.reset();
  if (line) {
    // A copy for the tap's function, which runs after line has gone out of scope.
    const std::string shown = *line;
    const bool problem = log->writeProblem().has_value();
    makeRecordStatusBanner(state_.engine.display(), *content_, shown, [this, shown, problem] {
      // Kept in the shared state rather than in the scene, so a problem put away stays away when
      // the screen is opened again.
      if (problem) state_.recordProblemSeen = shown;
      if (content_) {
        // Looked up by name at the tap, so no pointer to the banner has to be kept.
        if (auto banner = content_->findByName("recordStatus")) banner->removeSelf();
      }
    });
  }
  // The old timer goes first, and a new one is set only while the record is refused. Each failed
  // reading thus asks for one more try, and the first that succeeds ends the cycle.
  recordRetry_.reset();
  if (!refused) return;
  recordRetry_ = state_.engine.scheduler().after(kRecordRetryMs, [this] { buildContent(); });
}

void ProgressScene::destroy(engine::Group& view) {
  (void)view;
  export_.reset();  // an export under way stops, its temporary file removed
  recordRetry_.reset();
  content_.reset();
  // From here on buildContent returns at once.
  view_ = nullptr;
  keys_.reset();
  state_.cancelAllForSceneExit();
  state_.engine.setDumpSection("progress", [] { return nlohmann::json(); });
}

std::string ProgressScene::lessonName(const std::string& id, Instrument instrument) const {
  const auto row = catalogue_.find(id);
  // A lesson the catalogue no longer holds is shown by its identifier.
  const LessonNameParts parts = lessonNameOf(row != catalogue_.end() ? row->second.Description : id, instrument);
  return parts.instrument.empty() ? parts.description : parts.description + " \u00b7 " + parts.instrument;
}

void ProgressScene::buildChart(engine::Group& view) {
  const auto& d = state_.engine.display();
  const engine::LocalDate today = state_.engine.device().today();
  const auto days = daysEndingWith(today, kProgressDays);
  const auto* log = state_.practiceLog.get();
  // front() and back() need at least one day, so kProgressDays must stay above zero. Without a
  // record the chart still gets its days, all empty.
  chart_ = chartOf(days, log ? log->minutesPerDay(days.front(), days.back()) : std::vector<DayMinutes>{});
  streak_ = log ? log->streak(isoDay(today)) : 0;

  panel(d, view, 24, 64, 976, 346)->setName("chartPanel");
  text(d, view, "Minutes a day, last 30 days", 26, kHeadingText, 46, 92);
  text(d, view, streak_ == 1 ? "Streak: 1 day" : "Streak: " + std::to_string(streak_) + " days", kHeadingSize,
       kHeadingText, 978, 92, 1)
      ->setName("streakText");

  // The legend names the instruments the chart shows, or the four of the
  // menu when it shows none.
  std::vector<Instrument> shown;
  // Goes by the stacking order, so the legend reads from the bottom segment up. The break adds an
  // instrument once, however many days it appears on.
  for (const Instrument instrument : chartInstruments()) {
    for (const auto& day : chart_.days) {
      if (day.minutes.count(instrument)) {
        shown.push_back(instrument);
        break;
      }
    }
  }
  if (shown.empty()) shown = {Instrument::Guitar, Instrument::Bass4, Instrument::Ukulele, Instrument::BariUke};
  double x = 110;
  for (const Instrument instrument : shown) {
    auto swatch = d.newRect(&view, 18, 18);
    swatch->anchorX = 0;
    swatch->cornerRadius = 3;
    swatch->fill = instrumentColour(instrument);
    swatch->x = x;
    swatch->y = 128;
    const auto& facts = factsOf(instrument);
    auto label =
        text(d, view, std::string(facts.caption.empty() ? facts.code : facts.caption), 20, kRowText, x + 26, 128);
    // The next swatch starts after this one's 26 units, the label's measured width and a gap of
    // 30: a label 60 wide moves it on by 116.
    x += 26 + label->contentSize().width + 30;
  }
  // The bars span y from 168 to 360, which leaves room for the day labels before the panel ends at
  // 410.
  unitsPerMinute_ = drawChart(d, view, chart_, {90, 168, 880, 192});
}

// What an empty list says: nothing there, or nothing read yet.
std::string ProgressScene::emptyLine(const char* nothing) const {
  const bool refused = state_.practiceLog && state_.practiceLog->readRefused();
  // A missing record is not a refused one, so it gets the "nothing" text.
  return refused ? "Waiting for the practice record" : nothing;
}

void ProgressScene::buildMostPractised(engine::Group& view) {
  const auto& d = state_.engine.display();
  panel(d, view, 24, 420, 480, 278);
  text(d, view, "Practised most", kHeadingSize, kHeadingText, 46, 448);
  const auto lessons =
      state_.practiceLog ? state_.practiceLog->mostPractised(kMostPractisedRows) : std::vector<LessonPractice>{};
  if (lessons.empty()) text(d, view, emptyLine("Nothing practised yet"), kRowSize, kMutedText, 46, 490);
  // Five rows, 40 apart, put the last at 652, above the panel's lower edge at 698. More rows or a
  // wider spacing need a taller panel.
  double y = 492;
  int row = 0;
  for (const auto& lesson : lessons) {
    const std::string minutes = practisedMinutesText(lesson.seconds);
    // Made before the name, because its measured width decides how much room the name has: minutes
    // 70 wide leave 482 - 46 - 70 - 14 = 352.
    auto right = text(d, view, minutes, kRowSize, kMutedText, 482, y, 1);
    const double room = 482 - 46 - right->contentSize().width - 14;
    text(d, view, fitted(d, lessonName(lesson.lesson, lesson.instrument), kRowSize, room), kRowSize, kRowText, 46, y)
        ->setName("mostPractised" + std::to_string(++row));
    y += 40;
  }
}

void ProgressScene::buildWeakest(engine::Group& view) {
  const auto& d = state_.engine.display();
  panel(d, view, 520, 420, 480, 278);
  text(d, view, "Weakest positions", kHeadingSize, kHeadingText, 542, 448);
  // Asks for twice the rows shown, eight for four, because the loop below passes over some. If
  // more than four are passed over, the list is shorter.
  const auto positions =
      state_.practiceLog ? state_.practiceLog->weakest(kWeakestRows * 2) : std::vector<WeakPosition>{};
  // Four rows, 58 apart and 52 high, end at 694, just inside the panel's edge at 698.
  double top = 468;
  int row = 0;
  for (const auto& weak : positions) {
    // A position without a wrong note is no weak one, and only a lesson
    // the catalogue still holds can be opened.
    const auto lesson = catalogue_.find(weak.lesson);
    // The negated comparison drops NaN too. A skipped position leaves row and top alone, so the
    // rows shown have no gaps and their names count up from 1.
    if (!(weak.wrongPerRun > 0) || lesson == catalogue_.end() || row == kWeakestRows) continue;
    auto group = d.newGroup(&view);
    group->setName("weakPosition" + std::to_string(++row));
    auto face = d.newRect(group.get(), 436, 52);
    face->anchorX = face->anchorY = 0;
    face->x = 542;
    face->y = top;
    face->cornerRadius = 8;
    face->fill = kRowFill;
    text(d, *group, fitted(d, lessonName(weak.lesson, weak.instrument), kRowSize, 410), kRowSize, kRowText, 554,
         top + 16);
    char detail[96];
    // snprintf cuts the line to fit the buffer, closing zero included. Adding 0.5 before the cast
    // rounds a share that is not negative: 0.876 becomes 88.1 and shows as 88.
    std::snprintf(detail, sizeof detail, "Position %d: %.1f wrong a run, %d %% right", weak.position, weak.wrongPerRun,
                  static_cast<int>(weak.rightShare * 100 + 0.5));
    text(d, *group, detail, kDetailSize, kMutedText, 554, top + 37);
    // Copied, because the tap comes after the loop's own variables, weak among them, are gone.
    const LessonRecord record = lesson->second;
    const Instrument instrument = weak.instrument;
    const int position = weak.position;
    // A weak pointer, so that the press function does not keep the rectangle alive and does
    // nothing once it is gone.
    std::weak_ptr<engine::Rectangle> weakFace = face;
    engine::makeTappable(*face, {[this, record, instrument, position] {
                                   deferAction(state_, "newTimer_weakest", [this, record, instrument, position] {
                                     openAt(record, instrument, position);
                                   });
                                 },
                                 [weakFace](bool on) {
                                   if (auto f = weakFace.lock()) f->fill = on ? kRowPressed : kRowFill;
                                 }});
    top += 58;
  }
  // Counts the rows shown, not the positions found, so the line also appears when all of them were
  // skipped.
  if (row == 0) text(d, view, emptyLine("No listen-mode runs yet"), kRowSize, kMutedText, 542, 490);
}

void ProgressScene::openAt(const LessonRecord& lesson, Instrument instrument, int position) {
  // The choice travels to the next scene through the shared state, so these fields are set before
  // the change of scene. The free edition goes by way of the advert, which leads on to the
  // session.
  state_.AppIDCode = lesson.Appid;
  state_.LessonType = lesson.LessonType;
  state_.SelectedInstrument = instrument;
  state_.StartPosition = position;
  gotoScene(state_.engine.scenes(), state_.isFreeEdition ? AppScene::InteractiveAds : AppScene::JamSession,
            engine::Transition::slideFromRight(200));
}

void ProgressScene::buildExport(engine::Group& view) {
  const auto& d = state_.engine.display();
  auto button = d.newGroup(&view);
  exportButton_ = button;
  button->setName("exportCsv");
  auto face = d.newRect(button.get(), 190, 48);
  face->x = 119;
  face->y = 731;
  face->cornerRadius = 12;
  face->fill = {48, 53, 61, 255};
  face->stroke = {255, 255, 255, 60};
  face->strokeWidth = 1.5;
  text(d, *button, "Export CSV", 22, engine::Color::white(), 119, 731, 0.5);
  std::weak_ptr<engine::Rectangle> weakFace = face;
  engine::makeTappable(*face, {[this] { deferAction(state_, "newTimer_exportCsv", [this] { exportRecord(); }); },
                               [weakFace](bool on) {
                                 if (auto f = weakFace.lock()) f->alpha = on ? 0.6 : 1;
                               }});
  // Empty until exportRecord has something to report. From x 236 its 760 units end at 996, within
  // the right edge of the panels at 1000.
  exportMessage_ = d.newTextBlock(&view, "", kFont, 18, 760, 0);
  exportMessage_->setName("exportMessage");
  exportMessage_->color = engine::Color::white();
  exportMessage_->anchorX = 0;
  exportMessage_->x = 236;
  exportMessage_->y = 731;
}

void ProgressScene::exportRecord() {
  // A tap during an export is ignored, so one run cannot replace another halfway; a finished
  // export is replaced by the new one.
  if (export_ && export_->running()) return;
  const auto file = state_.engine.files().documentsPath(kPracticeCsvFileName);
  if (!state_.practiceLog || !file) {
    export_.reset();
    // With both the record and the folder missing, the missing record is the one reported.
    exportMessage_->setText(!state_.practiceLog ? "No practice record is kept on this device: nothing to export"
                                                : "The record could not be exported into the documents folder");
    return;
  }
  LessonDescriptions lessons;
  for (const auto& [id, row] : catalogue_) lessons.emplace(id, row.Description);
  // The report function uses this scene's message and button, so the export must not outlive them;
  // destroy resets it for that reason.
  export_ = std::make_unique<PracticeExport>(
      state_.engine.scheduler(), *state_.practiceLog, *file, lessons, [this](const ExportProgress& progress) {
        exportMessage_->setText(progress.message);
        const bool running = progress.stage == ExportStage::Writing || progress.stage == ExportStage::Busy;
        // Dims the whole group, while the press effect sets the alpha of the face alone, so
        // neither undoes the other. Busy counts as running, and any other stage brings back the
        // full button.
        exportButton_->alpha = running ? 0.5 : 1;
      });
  export_->start();
}

}  // namespace nimbrel
