// The note detector that listen mode hears through, on the same recordings:
// every note played is heard at its onset and pitch, and nothing else. A
// failure here lies under the app, a failure only in ListenModeTest in it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "ListenRecordings.h"
#include "engine/listen/NoteDetector.h"

namespace nimbrel {
namespace {

using listentest::recordingEntry;
using nlohmann::json;

constexpr double kOnsetToleranceMs = 120;
constexpr double kCentsTolerance = 40;
constexpr std::size_t kBlock = 441;  // 10 ms, as a microphone hands them over

// The detector takes 44100 Hz; other rates are brought to it by linear
// interpolation, which keeps every pitch.
std::vector<float> atDetectorRate(const listentest::MonoSound& sound) {
  if (sound.rate == listen::NoteDetector::kSampleRate) return sound.samples;
  const double step = static_cast<double>(sound.rate) / listen::NoteDetector::kSampleRate;
  std::vector<float> out;
  for (double at = 0; at + 1 < static_cast<double>(sound.samples.size()); at += step) {
    const auto i = static_cast<std::size_t>(at);
    const auto f = static_cast<float>(at - static_cast<double>(i));
    out.push_back(sound.samples[i] * (1 - f) + sound.samples[i + 1] * f);
  }
  return out;
}

std::vector<listen::HeardNote> detect(const std::vector<float>& audio) {
  listen::NoteDetector detector;
  constexpr double kMsPerFrame = 1000.0 / listen::NoteDetector::kSampleRate;
  for (std::size_t at = 0; at < audio.size(); at += kBlock) {
    const std::size_t count = std::min(kBlock, audio.size() - at);
    detector.feed(std::span(audio).subspan(at, count), kMsPerFrame * static_cast<double>(at));
  }
  // A second of silence after the file, as the microphone goes on.
  const std::vector<float> silence(listen::NoteDetector::kSampleRate, 0.0f);
  detector.feed(silence, kMsPerFrame * static_cast<double>(audio.size()));
  return detector.take();
}

class ListenDetector : public ::testing::TestWithParam<std::string> {};

TEST_P(ListenDetector, HearsEveryNotePlayedAtItsOnsetAndPitchAndNothingElse) {
  const json& entry = recordingEntry(GetParam());
  const auto sound = listentest::readMonoWav(listentest::recordingsFolder() / entry["file"].get<std::string>());
  ASSERT_GT(sound.rate, 0);
  const auto heard = detect(atDetectorRate(sound));

  std::vector<bool> matched(heard.size(), false);
  std::vector<std::string> faults;
  for (std::size_t i = 0; i < entry["played"].size(); ++i) {
    const auto& note = entry["played"][i];
    const double onsetMs = 1000 * note["onset"].get<double>();
    const int midi = note["midi"].get<int>();
    const auto found = std::find_if(heard.begin(), heard.end(), [&](const listen::HeardNote& h) {
      return !matched[static_cast<std::size_t>(&h - heard.data())] &&
             std::fabs(h.onsetMs - onsetMs) < kOnsetToleranceMs;
    });
    std::ostringstream fault;
    if (found == heard.end()) {
      fault << "note " << i << " (" << midi << " at " << note["onset"] << " s) not heard";
    } else {
      matched[static_cast<std::size_t>(found - heard.begin())] = true;
      if (std::fabs(found->midi - midi) * 100 > kCentsTolerance) {
        fault << "note " << i << " (" << midi << " at " << note["onset"] << " s) heard as " << found->midi;
      }
    }
    if (!fault.str().empty()) faults.push_back(fault.str());
  }
  for (std::size_t k = 0; k < heard.size(); ++k) {
    if (matched[k]) continue;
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
