// The practice file's bytes, read by a start-up of the whole app: whatever
// they hold, the record it keeps is inside its ranges, and the settings
// window opens on it and saves it back.
#include <cstdlib>

#include "app/PracticeRecord.h"
#include "app/Startup.h"
#include "app/TableFiles.h"
#include "fuzz/FuzzApp.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

const testsupport::TempDir scratch;

bool inRange(const nimbrel::PracticeRecord& p) {
  return p.Tempo >= nimbrel::kTempoMin && p.Tempo <= nimbrel::kTempoMax && p.Tempo % nimbrel::kTempoStep == 0 &&
         p.BarsPerStep >= nimbrel::kBarsPerStepMin && p.BarsPerStep <= nimbrel::kBarsPerStepMax;
}

// A touch on the named widget or display object; false when there is none.
bool tap(engine::Engine& engine, const std::string& name) {
  std::optional<engine::Point> p;
  if (engine.widgetHost()) p = engine.widgetHost()->centreOf(name);
  if (!p) {
    auto object = engine.stage().findVisible(name);
    if (!object) return false;
    p = object->worldCentre();
  }
  engine.touchBegan(*p);
  engine.touchEnded(*p);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& documents = scratch.path();
  fuzzsupport::putFile(documents / nimbrel::kPracticeFileName, fuzzsupport::bytesOf(data, size));
  fuzzsupport::FuzzApp app(documents, size % 2 == 0);
  if (!inRange(app.state->practice)) std::abort();
  auto& engine = *app.engine;
  if (engine.runScriptCommand("open-lesson", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7").status != 0) return 0;
  app.settle(600);
  // Opens the settings window and saves what it shows.
  if (!tap(engine, "butSet")) std::abort();
  app.settle(100);
  if (!tap(engine, "buttonSave")) std::abort();
  app.settle(100);
  if (!inRange(app.state->practice)) std::abort();
  // Save rewrote the file with exactly what the app keeps.
  const auto saved = nimbrel::loadTable(engine.files(), nimbrel::kPracticeFileName);
  if (!saved || nimbrel::practiceFromJson(*saved) != app.state->practice) std::abort();
  return 0;
}
