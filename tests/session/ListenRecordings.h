#pragma once
// The recordings of played positions that the build makes for listen mode
// (tools/listen-recordings), with their manifest: per file the lesson and
// position, the notes played and what the app should report.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace listentest {

// The folder the build writes them into.
std::filesystem::path recordingsFolder();

// The manifest's `recordings` array; a null json when the manifest is
// missing or damaged.
const nlohmann::json& manifestRecordings();

// The name of every recording whose entry satisfies `wanted`, in manifest
// order (gtest parameters).
template <typename Wanted>
std::vector<std::string> recordingNames(Wanted wanted) {
  std::vector<std::string> names;
  const auto& all = manifestRecordings();
  if (!all.is_array()) return names;
  for (const auto& entry : all) {
    if (wanted(entry)) names.push_back(entry["name"].get<std::string>());
  }
  return names;
}

// The name of the recording the manifest keeps for a browser's microphone;
// empty when it names none.
std::string manifestBrowserName();

// The entry of one recording; a null json when there is none.
const nlohmann::json& recordingEntry(const std::string& name);

// A gtest-safe case name: "guitar-right-dry" becomes "guitar_right_dry".
std::string caseName(const std::string& name);

// A 16-bit PCM WAV read as mono (the mean of its sides, as the microphone
// takes a stereo file); rate 0 when it is no such file.
struct MonoSound {
  int rate = 0;
  std::vector<float> samples;
};
MonoSound readMonoWav(const std::filesystem::path& file);

}  // namespace listentest
