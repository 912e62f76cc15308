// Files that are not sound are refused, whatever is wrong with them.
#include <gtest/gtest.h>

#include <fstream>

#include "MixHarness.h"

namespace engine {
namespace {

// One way to spoil a sound file, with its label and the file name to load.
struct BrokenCase {
  const char* what;
  const char* name;
  // Makes the file from a good Ogg and a good WAV of the same tone.
  std::function<void(const std::filesystem::path& file, const std::string& ogg, const std::string& wav)> make;
};

// Reads the file as raw bytes; binary mode keeps line endings untouched on platforms that
// translate them.
std::string bytesOf(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

class BrokenSoundFiles : public ::testing::TestWithParam<BrokenCase> {};

// Writes the two good files first, as raw material for the case, then asks for the spoiled one as
// a stream and as a sample. A refusal must leave no voice behind and must not stop the mix.
TEST_P(BrokenSoundFiles, AreRefusedAsStreamsAndAsSamples) {
  const BrokenCase& c = GetParam();
  MixHarness mix;
  const auto tone = testfiles::sine(440, 22050, 2, 0.2, 0.5);
  const std::string ogg = bytesOf(mix.ogg("good.ogg", tone));
  const std::string wav = bytesOf(mix.wav("good.wav", tone));
  const auto file = mix.file(c.name);
  // The missing case has no function, so nothing is written and the name leads nowhere.
  if (c.make) c.make(file, ogg, wav);
  mix.record();
  EXPECT_FALSE(mix.audio().loadStream(file)) << c.what;
  EXPECT_FALSE(mix.audio().playSample(file)) << c.what;
  // Asking again shows that the first failure did not leave something playable behind.
  EXPECT_FALSE(mix.audio().playSample(file, -6, 0.5)) << c.what << ", asked a second time";
  mix.advanceToMs(100);
  EXPECT_TRUE(mix.audio().voices().empty()) << c.what;
  const auto heard = mix.recording();
  // 100 ms at 44100 frames a second make 4410 frames, so the length shows that the mix ran the
  // whole time.
  EXPECT_EQ(heard.left.size(), 4410u) << c.what << ": the mix went on, silent";
}

// The cuts are chosen by the file layout: a plain WAV header takes 44 bytes, so 30 end inside it
// and 44 leave a header with no sound after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSoundFiles,
    ::testing::Values(BrokenCase{"missing", "missing.ogg", nullptr},
                      BrokenCase{"empty", "empty.ogg", [](const auto& f, const auto&, const auto&) { write(f, ""); }},
                      BrokenCase{"a folder", "folder.ogg",
                                 [](const auto& f, const auto&, const auto&) { std::filesystem::create_directory(f); }},
                      BrokenCase{"text", "notes.ogg",
                                 [](const auto& f, const auto&, const auto&) { write(f, "not a sound\n"); }},
                      BrokenCase{"an Ogg cut in its headers", "cut.ogg",
                                 [](const auto& f, const auto& ogg, const auto&) { write(f, ogg.substr(0, 120)); }},
                      BrokenCase{"a WAV cut in its header", "cut.wav",
                                 [](const auto& f, const auto&, const auto& wav) { write(f, wav.substr(0, 30)); }},
                      BrokenCase{"a WAV with no samples", "hollow.wav",
                                 [](const auto& f, const auto&, const auto& wav) { write(f, wav.substr(0, 44)); }},
                      BrokenCase{"an Ogg named WAV, garbled", "garbled.wav",
                                 [](const auto& f, const auto& ogg, const auto&) {
                                   std::string bytes = ogg;
                                   // Inverts bytes 0, 7, 14 and so on. Byte 0 is the 'O' of the
                                   // "OggS" mark, so the start is no longer recognizable as Ogg,
                                   // and the name promises a WAV.
                                   for (std::size_t i = 0; i < bytes.size(); i += 7)
                                     bytes[i] = static_cast<char>(~bytes[i]);
                                   write(f, bytes);
                                 }}),
    [](const auto& c) {
      // GoogleTest allows letters, digits and underscores in these names, so "a folder" becomes
      // "a_folder".
      std::string name = c.param.what;
      for (char& ch : name) {
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

}  // namespace
}  // namespace engine
