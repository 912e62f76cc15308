#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/files/DocumentsDir.h"
#include "engine/runtime/Engine.h"
#include "engine/script/Script.h"
#include "engine/shell/CommandLine.h"
#include "engine/shell/ProgramIdentity.h"
#include "engine/shell/ScriptFile.h"

namespace engine {

// Builds the app on a fresh engine. The shell delivers the start event after it.
using AppStarter = std::function<void(Engine&)>;

struct ShellSettings {
  ProgramIdentity identity;
  CommandLine commandLine;
  std::filesystem::path resourceDir;
  std::filesystem::path documentsDir;
  // The script of --script, when one was given; parsed once the app has
  // registered its own commands.
  std::optional<ScriptSource> script;
};

// The engine options both shells share.
EngineOptions engineOptionsFor(const ShellSettings& settings, bool headless);

// Where the shipped asset tree may be, in the order looked at: beside the
// binary of a build (<binary folder>/../resources), then where an installed
// binary has it (<binary folder>/<installedResources>). Both are relative to
// the binary, so an installed tree moves with its prefix.
std::vector<std::filesystem::path> resourceDirCandidates(const std::filesystem::path& binaryDir,
                                                         const std::string& installedResources);

// The first candidate that is a folder.
std::optional<std::filesystem::path> findResourceDir(const std::vector<std::filesystem::path>& candidates);

// The folder the running binary is in (empty where it cannot be told).
std::filesystem::path binaryDir();

// Runs the app without a window: virtual time, silent audio. Without a script
// it only starts the app. Returns the process exit status.
int runHeadless(const ShellSettings& settings, const AppStarter& starter, std::ostream& errors);

// The status of a desktop start on a documents folder that another running
// instance already works on.
inline constexpr int kExitAlreadyRunning = 3;

// The status of a desktop start whose documents folder has a lock file that
// cannot be locked (a folder, a link, a FIFO, a file it may not open).
inline constexpr int kExitCannotLock = 4;

// Runs the app in a window at real time; a script, when given, drives it.
// It holds the documents folder's instance lock for its whole run; a second
// start on the same folder writes "NAME: already running on FOLDER" and
// returns kExitAlreadyRunning, and a start whose lock file cannot be locked
// writes "NAME: cannot lock FOLDER/NAME.lock: REASON" and returns
// kExitCannotLock. A read-only folder runs without a lock. The headless
// shell takes no lock.
int runDesktop(const ShellSettings& settings, const AppStarter& starter, std::ostream& errors);

// The whole program: parses the arguments and runs the chosen shell. With
// no --data-dir and no documents folder to be found through `lookup`, or
// with no resource tree where resourceDirCandidates looks, it says so and
// exits 2.
int runProgram(int argc, char** argv, const ProgramIdentity& identity, const AppStarter& starter,
               const DocumentsLookup& lookup = systemDocumentsLookup());

}  // namespace engine
