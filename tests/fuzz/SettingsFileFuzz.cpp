// The settings file's bytes, read back by the table reader and by a start-up
// of the whole app, which then opens the practice screen that obeys them.
#include "app/TableFiles.h"
#include "fuzz/FuzzApp.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

// The documents folder of the whole run.
const testsupport::TempDir scratch;

// Start-up keeps every settings file it cannot read under a new name; the
// copies of earlier inputs would pile up over a run.
void removeSetAsideCopies(const std::filesystem::path& documents) {
  const std::string prefix = std::string(nimbrel::kSettingsFileName) + ".broken-";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(documents, ec)) {
    if (entry.path().filename().string().starts_with(prefix)) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& documents = scratch.path();
  removeSetAsideCopies(documents);
  fuzzsupport::putFile(documents / nimbrel::kSettingsFileName, fuzzsupport::bytesOf(data, size));
  (void)nimbrel::loadTable(engine::Files(NIMBREL_RESOURCE_DIR, documents), nimbrel::kSettingsFileName);

  fuzzsupport::FuzzApp app(documents, size % 2 == 0);
  auto& engine = *app.engine;
  if (auto lessons = app.state->oSQL->getLessonsByInstrument(nimbrel::Instrument::Main); lessons && !lessons->empty()) {
    const auto& lesson = (*lessons)[size % lessons->size()];
    const auto instrument = nimbrel::storedInstrumentFromCode(lesson.InstrumentType);
    if (!instrument) return 0;  // a row the lessons window would leave out
    app.state->AppIDCode = lesson.Appid;
    app.state->LessonType = lesson.LessonType;
    app.state->SelectedInstrument = *instrument;
    engine.scenes().gotoScene("jamsession", engine::Transition::none());
    app.settle(2500);
  }
  return 0;
}
