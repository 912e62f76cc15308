// `record-audio` in a headless run: the practice screen's backing track,
// recorded as a user would hear it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <span>

#include "engine/audio/SoundFiles.h"
#include "support/SoundRecording.h"
#include "support/TempDir.h"
#include "support/ToneMeasure.h"

namespace {

const std::filesystem::path resources{NIMBREL_RESOURCE_DIR};

// Runs the app on `script` through the shell and returns its exit code, or -1 if it did not exit
// by itself, as when a signal ends it. Its output is thrown away, so a test learns the rest from
// the files the script writes.
int runScript(const testsupport::TempDir& dir, const std::string& script) {
  // The unnamed stream is closed at the end of this statement, so the script is fully on disk
  // before the app starts.
  std::ofstream(dir / "script.txt") << script;
  const std::string cmd = "'" NIMBREL_APP_BINARY "' --headless --data-dir '" + (dir / "data").string() +
                          "' --script '" + (dir / "script.txt").string() + "' > /dev/null 2>&1";
  const int raw = std::system(cmd.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// With exceptions turned off, a missing or broken file gives a discarded value instead of throwing
// from the parser.
nlohmann::json readJson(const std::filesystem::path& p) {
  std::ifstream in(p);
  return nlohmann::json::parse(in, nullptr, false);
}

// The left side of the file from `fromSeconds`, for `seconds`.
std::vector<float> decodeLeft(const std::filesystem::path& file, double fromSeconds, double seconds) {
  OggVorbis_File vorbis;
  // A file that cannot be opened gives an empty result, which the caller has to check for.
  if (ov_fopen(file.c_str(), &vorbis) != 0) return {};
  const long rate = ov_info(&vorbis, -1)->rate;
  std::vector<float> left;
  // The position counts frames, not single samples, at the file's own rate, which need not be that
  // of the mix.
  if (ov_pcm_seek(&vorbis, static_cast<ogg_int64_t>(fromSeconds * rate)) == 0) {
    const auto wanted = static_cast<std::size_t>(seconds * rate);
    // Whole reads are appended, so the result may run up to 1023 frames past `wanted`; it is
    // shorter if the file ends or a read fails.
    while (left.size() < wanted) {
      float** pcm = nullptr;
      int section = 0;
      const long got = ov_read_float(&vorbis, &pcm, 1024, &section);
      if (got <= 0) break;
      left.insert(left.end(), pcm[0], pcm[0] + got);
    }
  }
  // Closes the file as well, since ov_fopen handed it over to the decoder.
  ov_clear(&vorbis);
  return left;
}

// The script dumps its state right before record-audio and again right before record-audio-stop,
// with no wait in between, so the two dumped times bound the recording.
TEST(RecordAudioScript, RecordsThePracticeScreensTrackForAsLongAsTimePasses) {
  testsupport::TempDir dir;
  const auto wav = dir / "practice.wav";
  ASSERT_EQ(
      // The backing track is off until the settings window turns it on.
      runScript(dir,
                "wait 300\nopen-lesson 1ecf1afa-7e10-43bd-a614-bb280d3ed1c7\nwait 250\ntap butSet\nwait 50\n"
                "tap AudioSet\ntap buttonSave\nwait 250\ndump " +
                    (dir / "before.json").string() + "\nrecord-audio " + wav.string() + "\nwait 3000\ndump " +
                    (dir / "after.json").string() + "\nrecord-audio-stop\nwait 500\n" + "quit\n"),
      0);
  const auto before = readJson(dir / "before.json");
  const auto after = readJson(dir / "after.json");
  ASSERT_EQ(after["scene"], "jamsession");
  ASSERT_EQ(after["audio"]["state"], "playing");
  const auto& voices = after["audio"]["voices"];
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0]["file"], after["audio"]["file"]);
  EXPECT_EQ(voices[0]["state"], "playing");
  const double startMs = voices[0]["start"];
  EXPECT_GT(startMs, 300);
  EXPECT_LT(startMs, before["time"].get<double>());

  // Rounds to whole microseconds first and then down to a frame; 3000 ms become 3000000 us and so
  // 132300 frames.
  const auto frameAt = [](double ms) { return static_cast<std::int64_t>(std::llround(ms * 1000)) * 44100 / 1'000'000; };
  const auto heard = testsupport::readSoundRecording(wav);
  EXPECT_EQ(heard.rate, 44100);
  EXPECT_EQ(static_cast<std::int64_t>(heard.left.size()), frameAt(after["time"]) - frameAt(before["time"]))
      << "the recording lasts the 3000 ms that passed, to the frame";

  // The track as the file holds it, over the same stretch, is 6 dB louder:
  // the mixer's headroom, and nothing else.
  const double recordedDb = testsupport::rmsDb(heard.left);
  // How far into the track the recording begins: a voice started at 600 ms and a dump at 1100 ms
  // would give 0.5 s. Without it, a different passage, with a level of its own, would be compared.
  const double offset = (before["time"].get<double>() - startMs) / 1000;
  const auto track = decodeLeft(resources / "audio" / after["audio"]["file"].get<std::string>(), offset, 3.0);
  ASSERT_FALSE(track.empty());
  // 6.02 dB is a factor of two in amplitude. The levels are compared, not the samples, so the two
  // need not line up to the frame.
  EXPECT_NEAR(recordedDb, testsupport::rmsDb(track) - 6.02, 0.3);
  EXPECT_NEAR(recordedDb, -26.0, 3.0) << "a track made at -20 dBFS, less the headroom";
}

}  // namespace
