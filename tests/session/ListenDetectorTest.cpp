// The note detector that listen mode hears through, on the same recordings:
// every note played is heard at its onset and pitch, and nothing else. A
// failure here lies under the app, a failure only in ListenModeTest in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ListenRecordings.h"
#include "engine/listen/NoteDetector.h"
#include "session/ListenRun.h"

namespace nimbrel {
namespace {

using listentest::recordingEntry;
using nlohmann::json;

constexpr double kOnsetToleranceMs = 120;
// The detector decides a note early, where a string's attack may still run
// sharp: its pitch is the note's when it is nearest.
constexpr double kCentsTolerance = 50;
constexpr std::size_t kBlock = 441;  // 10 ms, as a microphone hands them over

// What the instrument can sound, as listen mode takes it.
engine::listen::NoteRange rangeOf(const std::string& instrument) {
  if (instrument == "Bass4") return {.lowestMidi = 28, .highestMidi = 65};
  if (instrument == "Ukulele") return {.lowestMidi = 60, .highestMidi = 91};
  return {.lowestMidi = 40, .highestMidi = 86};
}

// The detector takes 44100 Hz; other rates are brought to it by linear
// interpolation, which keeps every pitch.
std::vector<float> atDetectorRate(const listentest::MonoSound& sound) {
  if (sound.rate == engine::listen::NoteDetector::kSampleRate) return sound.samples;
  const double step = static_cast<double>(sound.rate) / engine::listen::NoteDetector::kSampleRate;
  std::vector<float> out;
  for (double at = 0; at + 1 < static_cast<double>(sound.samples.size()); at += step) {
    const auto i = static_cast<std::size_t>(at);
    const auto f = static_cast<float>(at - static_cast<double>(i));
    out.push_back(sound.samples[i] * (1 - f) + sound.samples[i + 1] * f);
  }
  return out;
}

// Heard as listen mode hears it: told at each note what the run expects
// next (it follows a skipped note), over the instrument's range.
std::vector<engine::listen::HeardNote> detect(const std::vector<float>& audio, const json& entry) {
  nimbrel::ListenRun run(entry["expect"].value("expected", std::vector<int>{}), 0);
  engine::listen::NoteDetector detector(rangeOf(entry["instrument"].get<std::string>()));
  detector.expect(run.upcoming(), run.lastHeard());
  std::vector<engine::listen::HeardNote> heard;
  detector.setListener([&](const engine::listen::HeardNote& note) {
    heard.push_back(note);
    run.hear(note.midi, note.onsetMs);
    detector.expect(run.upcoming(), run.lastHeard());
  });
  constexpr double kMsPerFrame = 1000.0 / engine::listen::NoteDetector::kSampleRate;
  for (std::size_t at = 0; at < audio.size(); at += kBlock) {
    const std::size_t count = std::min(kBlock, audio.size() - at);
    detector.feed(std::span(audio).subspan(at, count), kMsPerFrame * static_cast<double>(at));
  }
  // A second of silence after the file, as the microphone goes on.
  const std::vector<float> silence(engine::listen::NoteDetector::kSampleRate, 0.0f);
  detector.feed(silence, kMsPerFrame * static_cast<double>(audio.size()));
  return heard;
}

class ListenDetector : public ::testing::TestWithParam<std::string> {};

TEST_P(ListenDetector, HearsEveryNotePlayedAtItsOnsetAndPitchAndNothingElse) {
  const json& entry = recordingEntry(GetParam());
  const auto sound = listentest::readMonoWav(listentest::recordingsFolder() / entry["file"].get<std::string>());
  ASSERT_GT(sound.rate, 0);
  const auto heard = detect(atDetectorRate(sound), entry);

  // Each note played takes the note heard near its onset at its pitch, or
  // else any note heard near its onset; what is left over was never played
  // (a string ringing on, reported again).
  const auto& played = entry["played"];
  std::vector<bool> taken(heard.size(), false);
  std::vector<int> match(played.size(), -1);
  const auto near = [&](std::size_t i, std::size_t k) {
    return !taken[k] && std::fabs(heard[k].onsetMs - 1000 * played[i]["onset"].get<double>()) < kOnsetToleranceMs;
  };
  const auto inTune = [&](std::size_t i, std::size_t k) {
    return heard[k].midi == played[i]["midi"].get<int>() && std::fabs(heard[k].cents) <= kCentsTolerance;
  };
  for (bool anyPitch : {false, true}) {
    for (std::size_t i = 0; i < played.size(); ++i) {
      for (std::size_t k = 0; k < heard.size() && match[i] < 0; ++k) {
        if (near(i, k) && (anyPitch || inTune(i, k))) {
          match[i] = static_cast<int>(k);
          taken[k] = true;
        }
      }
    }
  }
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < played.size(); ++i) {
    std::ostringstream fault;
    fault << "note " << i << " (" << played[i]["midi"] << " at " << played[i]["onset"] << " s) ";
    if (match[i] < 0) {
      faults.push_back(fault.str() + "not heard");
    } else if (!inTune(i, static_cast<std::size_t>(match[i]))) {
      fault << "heard as " << heard[static_cast<std::size_t>(match[i])].midi;
      faults.push_back(fault.str());
    }
  }
  for (std::size_t k = 0; k < heard.size(); ++k) {
    if (taken[k]) continue;
    std::ostringstream fault;
    fault << "heard " << heard[k].midi << " at " << heard[k].onsetMs / 1000 << " s, where nothing was played";
    faults.push_back(fault.str());
  }
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

INSTANTIATE_TEST_SUITE_P(Recordings, ListenDetector,
                         ::testing::ValuesIn(listentest::recordingNames([](const json&) { return true; })),
                         [](const auto& info) { return listentest::caseName(info.param); });

}  // namespace
}  // namespace nimbrel
