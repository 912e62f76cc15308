/*
 * Turns a listening scenario into a script for the headless app, runs it through the shell and
 * reads back what it left in a temporary directory. The constructor does all of it, blocking until
 * the app exits. Expanding the body numbers the snapshot files and counts them, so it must come
 * before the read-back, which relies on that count.
 */
#include "ListenAppRun.h"

#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "ListenRecordings.h"

namespace listentest {

namespace {

// A file that cannot be opened gives an empty string.
std::string readAll(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::string listenPrefix(const nlohmann::json& entry, const std::string& first) {
  std::ostringstream script;
  script << "wait 300\nopen-lesson " << entry["lesson"].get<std::string>() << "\nwait 1200\n"
         << "expect-scene jamsession\n";
  // `position` counts from 0 and equals the number of taps: 0 stays where the lesson opened, 2
  // taps butNext twice.
  for (int step = 0; step < entry["position"].get<int>(); ++step) script << "tap butNext\nwait 400\n";
  script << first << "tap butListen\n";
  return script.str();
}

std::string waitForAllOf(const nlohmann::json& entry) {
  // Rounded up to whole milliseconds before the margin: 12.3401 s becomes 12341, then "wait
  // 12641".
  return "wait " + std::to_string(static_cast<int>(std::ceil(entry["seconds"].get<double>() * 1000)) + 300) + "\n";
}

nlohmann::json readJsonFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

ListenAppRun::ListenAppRun(const nlohmann::json& entry, const std::string& body, const std::string& first) {
  std::ostringstream script;
  script << listenPrefix(entry, first) << "listen " << (recordingsFolder() / entry["file"].get<std::string>()).string()
         << "\ndump " << (dir / "started.json").string() << "\n"
         << withSnapshots(body) << "dump " << (dir / "ended.json").string() << "\nquit\n";
  // The temporary stream closes at the end of this statement, so the script is fully written
  // before the app starts.
  std::ofstream(dir / "script.txt") << script.str();
  const std::string command = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                              "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2> '" +
                              (dir / "errors.txt").string() + "'";
  const int raw = std::system(command.c_str());
  // Stays -1 when the shell did not exit normally, which keeps that apart from an exit code.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  errors = readAll(dir / "errors.txt");
  started = readJsonFile(dir / "started.json");
  // An unreadable snapshot still adds a discarded value, so the later ones keep their index.
  for (std::size_t k = 0; k < snapshotCount_; ++k) snapshots.push_back(readJsonFile(snapshotFile(k)));
  ended = readJsonFile(dir / "ended.json");
}

std::filesystem::path ListenAppRun::snapshotFile(std::size_t k) const {
  return dir / ("snapshot" + std::to_string(k) + ".json");
}

std::string ListenAppRun::withSnapshots(const std::string& body) {
  std::string out;
  std::istringstream lines(body);
  for (std::string line; std::getline(lines, line);) {
    // getline drops the newline that kSnapshot ends in, so it is put back for the comparison. The
    // body "wait 100\nsnapshot\n" becomes a wait followed by a dump to snapshot0.json.
    out += line + "\n" == kSnapshot ? "dump " + snapshotFile(snapshotCount_++).string() : line;
    out += "\n";
  }
  return out;
}

}  // namespace listentest
