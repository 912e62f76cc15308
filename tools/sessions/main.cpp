// make_sessions FOLDER: writes the session file of every lesson in the
// catalogue's seed list into FOLDER, as <identifier>.xml.
#include <iostream>
#include <vector>

#include "catalogue/SeedList.h"
#include "tools/sessions/Lesson.h"
#include "tools/sessions/SessionFolder.h"
#include "tools/sessions/SessionXml.h"

int main(int argc, char** argv) {
  using namespace nimbrel::sessions;
  if (argc != 2) {
    std::cerr << "usage: make_sessions FOLDER\n";
    return 2;
  }
  std::vector<SessionFileText> files;
  bool failed = false;
  for (const nimbrel::SeedEntry& entry : nimbrel::seedList()) {
    const auto lesson = lessonFor(entry);
    if (!lesson.ok()) {
      std::cerr << "make_sessions: " << entry.InstrumentType << " " << lesson.error() << "\n";
      failed = true;
      continue;
    }
    files.push_back({std::string(entry.Appid) + ".xml", sessionXml(lesson.value())});
  }
  // Nothing is written unless every lesson could be made, so a broken
  // generator cannot leave a half-updated folder behind.
  if (failed) return 1;
  const auto written = writeSessionFolder(argv[1], files);
  if (!written.ok()) {
    std::cerr << "make_sessions: " << written.error() << "\n";
    return 1;
  }
  std::cout << "make_sessions: " << files.size() << " session files, " << written.value() << " rewritten\n";
  return 0;
}
