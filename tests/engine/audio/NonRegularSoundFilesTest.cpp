// Each way the mixer reads a sound file, over each thing that is not a
// regular file put in its place: the file is refused at once, as a missing
// one is. Opening a FIFO that nobody writes would wait for ever, so each case
// runs in a child that an alarm ends, and a block is a failure.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <tuple>

#include "MixHarness.h"
#include "engine/audio/MetronomeBeats.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testsupport::oddfiles::OddFile;

enum class Reader { Stream, Sample, MetronomeClick, MetronomeAccent, Listen, Recording };

const char* nameOf(Reader reader) {
  switch (reader) {
    case Reader::Stream: return "Stream";
    case Reader::Sample: return "Sample";
    case Reader::MetronomeClick: return "MetronomeClick";
    case Reader::MetronomeAccent: return "MetronomeAccent";
    case Reader::Listen: return "Listen";
    case Reader::Recording: return "Recording";
  }
  return "?";
}

// What went wrong in the child, or 0: 1 when the file was taken, 2 when
// the reason given is not the one for a file that cannot be opened.
int readThrough(Reader reader, const fs::path& odd) {
  MixHarness mix;
  const fs::path good = mix.ogg("good.ogg", testfiles::sine(440, 44100, 1, 0.1, 0.5));
  switch (reader) {
    case Reader::Stream: return mix.audio().loadStream(odd) ? 1 : 0;
    case Reader::Sample: return mix.audio().playSample(odd) ? 1 : 0;
    case Reader::MetronomeClick:
    case Reader::MetronomeAccent: {
      MetronomeBeats beats;
      beats.click = reader == Reader::MetronomeClick ? odd : good;
      beats.accent = reader == Reader::MetronomeAccent ? odd : good;
      return mix.audio().startMetronome(beats) ? 1 : 0;
    }
    case Reader::Listen: {
      const std::optional<std::string> refused = mix.audio().listenToFile(odd);
      if (!refused) return 1;
      return refused->find(odd.string() + ": cannot open the file") == 0 ? 0 : 2;
    }
    case Reader::Recording: return mix.audio().startRecording(odd) ? 1 : 0;
  }
  return 3;
}

class NonRegularSoundFile : public ::testing::TestWithParam<std::tuple<Reader, OddFile>> {};

TEST_P(NonRegularSoundFile, IsRefusedAtOnceAndLeftAsItWas) {
  const Reader reader = std::get<0>(GetParam());
  const OddFile odd = std::get<1>(GetParam());
  testsupport::TempDir dir;
  const fs::path file = dir / (reader == Reader::Listen || reader == Reader::Recording ? "sound.wav" : "sound.ogg");
  ASSERT_NO_FATAL_FAILURE(odd.make(file));
  const fs::file_type before = fs::symlink_status(file).type();

  const std::optional<int> status = testsupport::exitStatusInChild([&] { return readThrough(reader, file); }, 20);

  ASSERT_TRUE(status.has_value()) << "blocked on the " << odd.label << " (or crashed)";
  // A recording made through a link that leads nowhere makes the file the
  // link names, as any write does; everything else is refused.
  const bool makesTheFile = reader == Reader::Recording && std::string(odd.label) == "DanglingLink";
  EXPECT_EQ(*status, makesTheFile ? 1 : 0) << "1: taken, 2: not refused as a file that cannot be opened";
  EXPECT_EQ(fs::symlink_status(file).type(), before) << "what stood there was replaced";
}

INSTANTIATE_TEST_SUITE_P(Readers, NonRegularSoundFile,
                         ::testing::Combine(::testing::Values(Reader::Stream, Reader::Sample, Reader::MetronomeClick,
                                                              Reader::MetronomeAccent, Reader::Listen,
                                                              Reader::Recording),
                                            ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile)),
                         [](const auto& info) {
                           return std::string(nameOf(std::get<0>(info.param))) + "_" + std::get<1>(info.param).label;
                         });

}  // namespace
}  // namespace engine
