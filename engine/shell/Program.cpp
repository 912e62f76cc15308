/*
 * Turns the command line into settings and hands them to one of the two shells. Each check that
 * fails writes to standard error and returns 2 before a shell is entered; otherwise the shell's
 * own status is returned.
 */
#include <iostream>

#include "engine/files/DocumentsDir.h"
#include "engine/shell/ScriptFile.h"
#include "engine/shell/Shell.h"

namespace engine {

int runProgram(int argc, char** argv, const ProgramIdentity& identity, const AppStarter& starter,
               const DocumentsLookup& lookup) {
  const std::string& program = identity.name;
  // Needs argc to be at least 1, since the range begins after the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  const auto parsed = parseCommandLine(args);
  if (!parsed.options) {
    std::cerr << program << ": " << parsed.error << "\n";
    return 2;
  }
  const CommandLine& cl = *parsed.options;
  // Help and version are answered before any folder is looked up, so they work without a documents
  // folder or a resource tree.
  if (cl.help) {
    std::cout << usageText(program, identity.documentsFolder);
    return 0;
  }
  if (cl.version) {
    std::cout << program << " " << identity.version << "\n";
    return 0;
  }
  // Without a documents folder the files would land in the current folder.
  const auto documentsDir = cl.dataDir ? cl.dataDir : defaultDocumentsDir(identity.documentsFolder, lookup);
  if (!documentsDir) {
    std::cerr << program << ": no documents folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n";
    return 2;
  }
  const auto candidates = resourceDirCandidates(binaryDir(), identity.installedResources);
  const auto resourceDir = findResourceDir(candidates);
  if (!resourceDir) {
    std::cerr << program << ": no resource tree: looked in";
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      std::cerr << (i == 0 ? " " : " and ") << candidates[i].string();
    }
    std::cerr << "\n";
    return 2;
  }
  ShellSettings settings{identity, cl, *resourceDir, *documentsDir, std::nullopt};
  if (cl.script) {
    // Read here, so an unreadable file ends the run before a window opens; parsing waits until the
    // app has registered its commands.
    settings.script = readScriptFile(*cl.script, program, std::cerr);
    if (!settings.script) return 2;
  }
  return cl.headless ? runHeadless(settings, starter, std::cerr) : runDesktop(settings, starter, std::cerr);
}

}  // namespace engine
