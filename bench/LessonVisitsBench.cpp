// Resident memory over many lesson visits: the whole app, headless, opens a
// catalogue lesson, steps through it, goes home, and does it again. A visit
// should leave nothing behind, so the memory after the last visit should be
// close to the memory once the first few have warmed the caches.
//
// Frames are drawn as the desktop loop draws them, one for every frame the
// clock runs, into a small software surface: the renderer's caches expire by
// frames drawn, so drawing fewer frames than the app would keeps more.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/RgbaSurface.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/StageRenderer.h"
#include "session/JamSessionScene.h"
#include "support/HeadlessApp.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWarmVisits = 10;
constexpr int kVisits = 1000;
constexpr int kVisitsPerBatch = 100;  // a row of the plateau table each
constexpr int kStepsPerVisit = 3;
constexpr int kSurfaceWidth = 256;
constexpr int kSurfaceHeight = 192;
constexpr double kFrameMs = 1000.0 / engine::kFramesPerSecond;

// A field of /proc/self/status, in kB; 0 when it cannot be read.
long statusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) != 0) continue;
    std::istringstream value(line.substr(field.size() + 1));
    long kb = 0;
    value >> kb;
    return kb;
  }
  return 0;
}

// What malloc has handed out and not had back: RSS minus this is what the
// allocator keeps for later, plus code and mapped files.
long heapInUseKb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<long>((m.uordblks + m.hblkhd) / 1024);
}

struct Sample {
  long rssKb = 0;
  long heapKb = 0;
  std::size_t objects = 0;
  std::size_t timers = 0;
  std::size_t frameListeners = 0;
};

struct Catalogue {
  std::vector<nimbrel::LessonRecord> lessons;  // the instrument changes at every visit
  std::size_t instruments = 0;
};

Catalogue interleavedByInstrument(const std::vector<nimbrel::LessonRecord>& lessons) {
  std::map<std::string, std::vector<nimbrel::LessonRecord>> byInstrument;
  for (const auto& lesson : lessons) byInstrument[lesson.InstrumentType].push_back(lesson);
  Catalogue out{{}, byInstrument.size()};
  for (std::size_t i = 0; out.lessons.size() < lessons.size(); ++i) {
    for (const auto& [instrument, list] : byInstrument) {
      if (i < list.size()) out.lessons.push_back(list[i]);
    }
  }
  return out;
}

class Visits {
 public:
  explicit Visits(const fs::path& documents) {
    app_.start(documents);
    engine_ = app_.engine.get();
    state_ = app_.state;
    surface_ = engine::makeRgbaSurface(kSurfaceWidth, kSurfaceHeight);
    if (surface_) renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (renderer_) {
      stage_ = std::make_unique<engine::StageRenderer>(renderer_.get(), NIMBREL_RESOURCE_DIR, engine_->fonts());
    }
    engine_->scheduler().setDrawHook([this] { needsDraw_ = true; });
    wait(300);
  }
  ~Visits() {
    engine_->scheduler().setDrawHook(nullptr);
    stage_.reset();
    app_.engine.reset();
  }
  Visits(const Visits&) = delete;
  Visits& operator=(const Visits&) = delete;

  Catalogue catalogue() const {
    const auto lessons = state_->oSQL ? state_->oSQL->getLessonsByInstrument(nimbrel::Instrument::Main) : std::nullopt;
    return lessons ? interleavedByInstrument(*lessons) : Catalogue{};
  }

  // One visit as the user makes it; false when the app did not follow.
  bool visit(const nimbrel::LessonRecord& lesson) {
    if (engine_->runScriptCommand("open-lesson", lesson.Appid).status != 0) return false;
    wait(kFrameMs);
    auto* practice = dynamic_cast<nimbrel::JamSessionScene*>(engine_->scenes().scene("jamsession"));
    if (engine_->scenes().currentName() != "jamsession" || !practice) return false;
    if (practice->session().positionCount == 0) return false;
    for (int i = 0; i < kStepsPerVisit; ++i) {
      if (!tap("butNext")) return false;
      wait(kFrameMs);
    }
    if (!tap("butHome")) return false;
    wait(400);  // the slide back to the menu
    return engine_->scenes().currentName() == "mainmenu";
  }

  Sample sample() const {
    return {statusKb("VmRSS"), heapInUseKb(), engine_->stage().objectCount(), engine_->scheduler().pendingTimerCount(),
            engine_->scheduler().frameListenerCount()};
  }

 private:
  // Runs the clock frame by frame, drawing after each frame as the desktop loop does.
  void wait(double ms) {
    auto& clock = engine_->scheduler();
    const engine::Micros target = clock.now() + engine::fromMillis(ms);
    while (engine::frameTime(clock.frameIndex()) <= target) {
      clock.advanceTo(engine::frameTime(clock.frameIndex()));
      draw();
    }
    clock.advanceTo(target);
    draw();
  }
  bool tap(const std::string& name) {
    const auto object = engine_->stage().findVisible(name);
    if (!object) return false;
    const auto p = object->worldCentre();
    engine_->touchBegan(p);
    engine_->touchEnded(p);
    return true;
  }
  void draw() {
    if (!needsDraw_ || !stage_) return;
    needsDraw_ = false;
    stage_->render(engine_->stage().root(), kSurfaceWidth / engine::kContentWidth,
                   kSurfaceHeight / engine::kContentHeight);
  }

  testsupport::HeadlessApp app_;
  engine::Engine* engine_ = nullptr;  // the app's
  nimbrel::AppState* state_ = nullptr;
  engine::SurfacePtr surface_;
  engine::RendererPtr renderer_;
  std::unique_ptr<engine::StageRenderer> stage_;
  bool needsDraw_ = false;
};

void printRow(const char* label, const Sample& s) {
  std::printf("%-20s %10ld %10ld %8zu %7zu %10zu\n", label, s.rssKb, s.heapKb, s.objects, s.timers, s.frameListeners);
}

}  // namespace

int main() {
  const testsupport::TempDir scratch;
  const fs::path documents = scratch / "docs";
  const auto started = std::chrono::steady_clock::now();
  Catalogue catalogue;
  Sample warm, last;
  std::vector<std::pair<int, Sample>> batches;
  int failedAt = 0;
  long peakKb = 0;
  {
    Visits app(documents);
    catalogue = app.catalogue();
    const auto& lessons = catalogue.lessons;
    for (int i = 0; i < kVisits && !lessons.empty() && failedAt == 0; ++i) {
      if (!app.visit(lessons[static_cast<std::size_t>(i) % lessons.size()])) failedAt = i + 1;
      if (i + 1 == kWarmVisits) warm = app.sample();
      if ((i + 1) % kVisitsPerBatch == 0) batches.emplace_back(i + 1, app.sample());
    }
    last = app.sample();
    // The kernel raises its high-water mark lazily; it can trail the last reading.
    peakKb = std::max(statusKb("VmHWM"), last.rssKb);
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

  if (catalogue.lessons.empty()) {
    std::printf("lesson visits: the catalogue is empty\n");
    return 1;
  }
  if (failedAt != 0) {
    std::printf("lesson visits: the app did not follow at visit %d\n", failedAt);
    return 1;
  }
  std::printf("%d visits over %zu lessons of %zu instruments, every frame drawn at %d x %d\n\n", kVisits,
              catalogue.lessons.size(), catalogue.instruments, kSurfaceWidth, kSurfaceHeight);
  std::printf("%-20s %10s %10s %8s %7s %10s\n", "", "RSS kB", "heap kB", "objects", "timers", "listeners");
  printRow("after 10 visits", warm);
  for (const auto& [visits, sample] : batches) {
    char label[32];
    std::snprintf(label, sizeof label, "after %d visits", visits);
    printRow(label, sample);
  }
  std::printf("%-20s %10ld\n\n", "peak RSS (VmHWM)", peakKb);
  const auto ratio = [](long after, long before) {
    return before > 0 ? static_cast<double>(after) / static_cast<double>(before) : 0.0;
  };
  // A plateau: after the first batch, the batches stay within a narrow band.
  long lowest = last.rssKb;
  long highest = last.rssKb;
  for (const auto& batch : batches) {
    lowest = std::min(lowest, batch.second.rssKb);
    highest = std::max(highest, batch.second.rssKb);
  }
  std::printf("RSS  from visit %d to %d: %ld to %ld kB (a band of %ld kB)\n", kVisitsPerBatch, kVisits, lowest, highest,
              highest - lowest);
  std::printf("RSS  after 1000 / after 10: %.3f\n", ratio(last.rssKb, warm.rssKb));
  std::printf("heap after 1000 / after 10: %.3f\n", ratio(last.heapKb, warm.heapKb));
  std::printf("wall time: %.1f s\n", seconds);
  return 0;
}
