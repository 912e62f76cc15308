/*
 * Builds MP4 files byte by byte and checks the duration read from their movie header, or that none
 * is reported when the structure is broken. Small helpers nest into one another: an mvhd goes into
 * a moov, which is joined with ftyp, mdat and trak boxes into a whole file. The table of cases
 * runs through both the reader of bytes in memory and the reader of files, which must agree.
 * Further tests cut a file at each length and try real, linked and non-regular files.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/video/Mp4Duration.h"
#include "support/BoundedChild.h"
#include "support/OddFiles.h"
#include "support/TempDir.h"

namespace engine {
namespace {

const std::filesystem::path dataDir = NIMBREL_TEST_DATA_DIR;

// Writes the lowest `bytes` bytes of the value, highest first: bigEndian(0x200, 4) gives 00 00 02
// 00. Higher bytes are dropped, and more than 8 would shift too far.
std::string bigEndian(std::uint64_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xff);
  return out;
}

// A box with a 32-bit size, one with size 1 and a 64-bit size, one with size
// 0 (to the end of whatever holds it), and one whose size field says `size`.
std::string box(const std::string& type, const std::string& content) {
  // The size counts its own header of 8 bytes, so an empty box says 8. The type has to be four
  // characters long, which nothing checks.
  return bigEndian(8 + content.size(), 4) + type + content;
}
std::string largeBox(const std::string& type, const std::string& content) {
  // The header is 16 bytes here: the marker 1, the type and the 64-bit size.
  return bigEndian(1, 4) + type + bigEndian(16 + content.size(), 8) + content;
}
std::string openBox(const std::string& type, const std::string& content) { return bigEndian(0, 4) + type + content; }
std::string sizedBox(std::uint64_t size, const std::string& type, const std::string& content) {
  return bigEndian(size, 4) + type + content;
}

// Movie headers of version 0 and 1, with the fields after the duration
// (rate, volume, matrix, next track) as a real one has them.
const std::string kRest(80, '\0');
// The content is 100 bytes, with the timescale at offset 12 and the duration at 16.
std::string mvhd0(std::uint32_t timescale, std::uint32_t duration) {
  return box("mvhd", std::string(4, '\0') + bigEndian(0, 4) + bigEndian(0, 4) + bigEndian(timescale, 4) +
                         bigEndian(duration, 4) + kRest);
}
// Times and duration are 8 bytes wide here, which moves the timescale to offset 20 and the
// duration to 24. The explicit length 4 keeps the zero bytes, at which the string would otherwise
// end.
std::string mvhd1(std::uint32_t timescale, std::uint64_t duration) {
  return box("mvhd", std::string("\x01\0\0\0", 4) + bigEndian(0, 8) + bigEndian(0, 8) + bigEndian(timescale, 4) +
                         bigEndian(duration, 8) + kRest);
}

const std::string ftyp = box("ftyp", "isom" + bigEndian(0x200, 4) + "isomavc1");
const std::string mdat = box("mdat", std::string(3000, '\x5a'));
const std::string trak = box("trak", box("tkhd", std::string(84, '\0')));

struct Case {
  const char* name;
  std::string bytes;
  // Empty when the reader must report no duration.
  std::optional<double> seconds;
};

// Some rows sit right on a limit. The cut at 60 bytes falls just behind the duration (24 of ftyp,
// 8 + 8 of headers, 20 of content), yet gives nothing because the box is incomplete. The mvhd that
// claims 200 bytes would fit in the file thanks to the mdat behind it, but not in its moov. The
// version 1 header of 24 bytes holds the timescale and ends where the duration would start.
const std::vector<Case>& cases() {
  static const std::vector<Case> table = {
      {"version 0", ftyp + box("moov", mvhd0(1000, 2500) + trak) + mdat, 2.5},
      {"version 1 with a duration past 32 bits", ftyp + box("moov", mvhd1(90000, 90000ull * 50000)), 50000},
      {"moov after mdat", ftyp + mdat + box("moov", mvhd0(600, 1200)), 2},
      {"mvhd after other boxes in moov", ftyp + box("moov", trak + box("udta", "") + mvhd0(44100, 44100)), 1},
      {"64-bit sizes on mdat, moov and mvhd",
       ftyp + largeBox("mdat", std::string(100, '\0')) + largeBox("moov", largeBox("mvhd", mvhd0(10, 35).substr(8))),
       3.5},
      {"moov of size 0 runs to the end", ftyp + mdat + openBox("moov", mvhd0(1000, 750)), 0.75},
      {"mdat of size 0 after moov", ftyp + box("moov", mvhd0(1000, 750)) + openBox("mdat", "frames"), 0.75},
      {"mdat of size 0 hides a moov after it", ftyp + openBox("mdat", box("moov", mvhd0(1000, 750))), std::nullopt},
      {"moov followed by a cut-off mdat", ftyp + box("moov", mvhd0(1000, 400)) + mdat.substr(0, 100), 0.4},
      {"truncated in the middle of mvhd", (ftyp + box("moov", mvhd0(1000, 2500))).substr(0, 60), std::nullopt},
      {"truncated in a box header", ftyp + mdat + box("moov", mvhd0(1000, 2500)).substr(0, 5), std::nullopt},
      {"a box bigger than the file", ftyp + sizedBox(1'000'000, "free", "") + box("moov", mvhd0(1000, 1)),
       std::nullopt},
      {"a 64-bit size bigger than the file",
       ftyp + bigEndian(1, 4) + "mdat" + bigEndian(~0ull, 8) + box("moov", mvhd0(1000, 1)), std::nullopt},
      {"a size smaller than its header", ftyp + sizedBox(4, "free", "") + box("moov", mvhd0(1000, 1)), std::nullopt},
      {"a 64-bit size smaller than its header",
       ftyp + bigEndian(1, 4) + "free" + bigEndian(8, 8) + box("moov", mvhd0(1000, 1)), std::nullopt},
      {"mvhd bigger than its moov", ftyp + box("moov", sizedBox(200, "mvhd", mvhd0(1000, 1).substr(8))) + mdat,
       std::nullopt},
      {"mvhd too short for its version", ftyp + box("moov", box("mvhd", std::string("\x01\0\0\0", 4) + kRest.substr(0, 20))),
       std::nullopt},
      {"zero timescale", ftyp + box("moov", mvhd0(0, 2500)), std::nullopt},
      {"unknown duration, version 0", ftyp + box("moov", mvhd0(1000, 0xffffffff)), std::nullopt},
      {"unknown duration, version 1", ftyp + box("moov", mvhd1(1000, ~0ull)), std::nullopt},
      {"unknown version", ftyp + box("moov", box("mvhd", std::string("\x02\0\0\0", 4) + kRest)), std::nullopt},
      {"no moov", ftyp + mdat, std::nullopt},
      {"moov without mvhd", ftyp + box("moov", trak), std::nullopt},
      {"empty", "", std::nullopt},
      {"more boxes before moov than the walk visits",
       [] {
         std::string many;
         // These boxes are valid and take 800,000 bytes; only their number keeps the reader from
         // the intact moov behind them.
         for (int i = 0; i < 100'000; ++i) many += box("free", "");
         return many + box("moov", mvhd0(1000, 1000));
       }(),
       std::nullopt},
  };
  return table;
}

TEST(Mp4Duration, ReadsTheMovieHeaderOrNothingFromEveryShapeOfFile) {
  testsupport::TempDir dir;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // Exactly the case's bytes, so that a read past them is seen by the sanitizer.
    const std::vector<char> bytes(c.bytes.begin(), c.bytes.end());
    // The comparison is exact, so the division must not lose precision: 400 / 1000 has to be the
    // very double written as 0.4.
    EXPECT_EQ(mp4DurationOfBytes({bytes.data(), bytes.size()}), c.seconds);
    // The same from a file, read where it lies rather than whole.
    const auto file = dir / "case.mp4";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // the next line reads them. Truncating matters as the name is reused: a shorter case would
    // otherwise keep the tail of a longer one.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(mp4DurationOf(file), c.seconds);
  }
}

TEST(Mp4Duration, NoPartOfAFileWhoseMovieHeaderComesLastHasADuration) {
  const std::string whole = ftyp + mdat + box("moov", trak + mvhd1(1000, 1234));
  // The whole file must have a duration first, or the empty results below would prove nothing.
  ASSERT_EQ(mp4DurationOfBytes(whole), 1.234);
  // Runs from the empty file to one that lacks only its last byte. That byte lies behind the
  // duration, so even a header whose needed fields are all there must be refused while it is
  // incomplete.
  for (std::size_t length = 0; length < whole.size(); ++length) {
    const std::vector<char> part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(mp4DurationOfBytes({part.data(), part.size()}), std::nullopt) << length;
  }
}

TEST(Mp4Duration, FilesOnDisk) {
  EXPECT_EQ(mp4DurationOf(dataDir / "tiny.mp4"), 0.2);
  // The empty name leaves the path of the data directory itself, so a directory is tried as well.
  for (const char* name : {"broken.mp4", "missing.mp4", ""}) {
    EXPECT_EQ(mp4DurationOf(dataDir / name), std::nullopt) << name;
  }
}

class NonRegularVideoFile : public ::testing::TestWithParam<testsupport::oddfiles::OddFile> {};

// In a child that an alarm ends, so that waiting on a FIFO is a failure.
TEST_P(NonRegularVideoFile, HasNoDurationAndIsReadAtOnce) {
  testsupport::TempDir dir;
  ASSERT_NO_FATAL_FAILURE(GetParam().make(dir / "video.mp4"));
  // The child exits with 1 if a duration was found; a child that did not exit by itself gives no
  // status at all.
  const std::optional<int> status =
      testsupport::exitStatusInChild([&dir] { return mp4DurationOf(dir / "video.mp4") ? 1 : 0; }, 20);
  ASSERT_TRUE(status.has_value()) << "blocked on the " << GetParam().label << " (or crashed)";
  EXPECT_EQ(*status, 0);
}

// The labels become part of the test names, so they have to be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Kinds, NonRegularVideoFile, ::testing::ValuesIn(testsupport::oddfiles::kInPlaceOfAFile),
                         [](const auto& test) { return std::string(test.param.label); });

TEST(Mp4Duration, ALinkToAVideoIsFollowed) {
  testsupport::TempDir dir;
  // The link stores the path as it is given, so dataDir has to be absolute: a relative one would
  // be looked up from the temporary directory. A check for regular files has to look at the link's
  // target, not at the link.
  std::filesystem::create_symlink(dataDir / "tiny.mp4", dir / "linked.mp4");
  EXPECT_EQ(mp4DurationOf(dir / "linked.mp4"), 0.2);
}

}  // namespace
}  // namespace engine
