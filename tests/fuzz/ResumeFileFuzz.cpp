// The resume file's bytes, read back by the table reader and by the app when
// it comes back from the background, from the menu and from a lesson.
#include "app/TableFiles.h"
#include "fuzz/FuzzApp.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

// The documents folder of the whole run.
const testsupport::TempDir scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto& documents = scratch.path();
  const auto bytes = fuzzsupport::bytesOf(data, size);
  const auto resumeFile = documents / nimbrel::kResumeFileName;
  fuzzsupport::putFile(resumeFile, bytes);
  (void)nimbrel::loadTable(engine::Files(NIMBREL_RESOURCE_DIR, documents), nimbrel::kResumeFileName);

  fuzzsupport::FuzzApp app(documents, size % 2 == 0);
  auto& engine = *app.engine;
  if (size % 3 == 0) {
    if (auto lessons = app.state->oSQL->getLessonsByInstrument(nimbrel::Instrument::Main);
        lessons && !lessons->empty()) {
      const auto& lesson = (*lessons)[size % lessons->size()];
      app.state->AppIDCode = lesson.Appid;
      app.state->LessonType = lesson.LessonType;
      engine.scenes().gotoScene("jamsession", engine::Transition::none());
      app.settle();
    }
  }
  // Suspending writes the resume file; the fuzz input takes its place before
  // the app comes back.
  engine.deliver(engine::AppEvent::Suspend);
  fuzzsupport::putFile(resumeFile, bytes);
  engine.deliver(engine::AppEvent::Resume);
  app.settle(1000);
  return 0;
}
