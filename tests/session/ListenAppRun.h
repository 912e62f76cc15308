#pragma once
// The headless app over a recording of a position played (tools/listen-
// recordings) as its microphone: the lesson of a manifest entry opened on
// its position, `first` run there, butListen tapped and the recording heard
// from then on, with the state dumped when listening starts and at the end.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace listentest {

// A line of a ListenAppRun's body that dumps the state into `snapshots`.
inline constexpr const char* kSnapshot = "snapshot\n";

// The script up to the tap on butListen, that tap included. The recordings
// that mix in the app's own sound were recorded after the same lines
// (tools/listen-recordings/app_playback.py), so that the app plays those
// very samples while it hears the file.
std::string listenPrefix(const nlohmann::json& entry, const std::string& first);

// A wait that runs the whole recording through and a little past its end.
std::string waitForAllOf(const nlohmann::json& entry);

// The file as JSON; a discarded value when it is missing or damaged.
nlohmann::json readJsonFile(const std::filesystem::path& file);

struct ListenAppRun {
  testsupport::TempDir dir;
  int status = -1;
  std::string errors;
  nlohmann::json started;                 // dumped right after `listen`
  std::vector<nlohmann::json> snapshots;  // one for each kSnapshot line of the body, in order
  nlohmann::json ended;

  // Runs the app over the recording of `entry` (in recordingsFolder()) with
  // `body` after the first dump.
  ListenAppRun(const nlohmann::json& entry, const std::string& body, const std::string& first = "");

 private:
  std::size_t snapshotCount_ = 0;

  std::filesystem::path snapshotFile(std::size_t k) const;
  std::string withSnapshots(const std::string& body);
};

}  // namespace listentest
