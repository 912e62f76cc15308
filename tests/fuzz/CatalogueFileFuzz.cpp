// A catalogue file's bytes through the check that opens, seeds or rebuilds it,
// and the lesson lists read from what is left.
#include <sstream>

#include "catalogue/SqliteInterface.h"
#include "fuzz/FuzzInput.h"
#include "support/TempDir.h"

namespace {

// The folder of the whole run.
const testsupport::TempDir scratch;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = (scratch / "NimbrelApp.db").string();
  std::filesystem::remove(path + "-journal");
  fuzzsupport::putFile(path, fuzzsupport::bytesOf(data, size));

  std::ostringstream console;
  nimbrel::SqliteInterface::Settings settings;
  settings.databasePath = [path] { return path; };
  settings.debugMode = true;
  settings.console = &console;
  settings.today = [] { return engine::LocalDate{2014, 1, 1}; };
  settings.seeds = nimbrel::seedList();
  const nimbrel::SqliteInterface catalogue(settings);

  // What the lists hold is checked by the catalogue's tests; here only that
  // reading whatever the file holds is safe.
  (void)catalogue.getLessonsByInstrument(nimbrel::Instrument::Main);
  if (catalogue.validateDatabase(path)) {
    for (const auto& facts : nimbrel::instrumentTable()) (void)catalogue.getLessonsByInstrument(facts.instrument);
  }
  return 0;
}
