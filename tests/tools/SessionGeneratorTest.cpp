// The generator's pieces where a slip would not show as an obviously broken file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "support/TempDir.h"
#include "tools/sessions/Fingering.h"
#include "tools/sessions/Marking.h"
#include "tools/sessions/Pitch.h"
#include "tools/sessions/Scale.h"
#include "tools/sessions/SessionFolder.h"
#include "tools/sessions/SessionXml.h"

namespace nimbrel::sessions {
namespace {

// The sharp spelling must be known before it is dereferenced for the track name. Comparing the two
// spellings alone would also pass if both were unknown.
TEST(SessionPitch, EnharmonicKeysShareAPitchClassAndBackingTrack) {
  const std::vector<std::tuple<std::string, std::string, std::string>> pairs{
      {"C#", "Db", "cs"}, {"D#", "Eb", "ds"}, {"F#", "Gb", "fs"}, {"G#", "Ab", "gs"}, {"A#", "Bb", "as"}};
  for (const auto& [sharp, flat, name] : pairs) {
    ASSERT_TRUE(pitchClassOfKey(sharp)) << sharp;
    EXPECT_EQ(pitchClassOfKey(sharp), pitchClassOfKey(flat)) << sharp << " " << flat;
    EXPECT_EQ(backingTrackPitchName(*pitchClassOfKey(sharp)), name) << sharp;
  }
  // The accidental has to wrap around the octave: C is 0 and one down is 11, B is 11 and one up is
  // 0.
  EXPECT_EQ(pitchClassOfKey("Cb"), 11);
  EXPECT_EQ(pitchClassOfKey("B#"), 0);
  // At most one accidental, written as # or b, after a capital letter from A to G. The empty
  // string must give nothing as well.
  for (const char* bad : {"", "H", "C##", "Cx", "c"}) EXPECT_FALSE(pitchClassOfKey(bad)) << bad;
}

// Joins the labels in the order of the tones, so the comparison covers order, spelling and the
// blue flag at once.
std::string labelsOf(const Scale& scale) {
  std::string out;
  for (const Tone& t : scale.tones) out += (out.empty() ? "" : " ") + t.label + (t.blue ? "(blue)" : "");
  return out;
}

TEST(SessionScales, NameEveryDegreeAsItsScaleSpellsIt) {
  // Enharmonic degrees are told apart: Lydian has #4 where Locrian has b5, although both lie six
  // semitones above the root.
  const std::map<std::string, std::string> expected{
      {"Ionian", "1 2 3 4 5 6 7"},       {"Dorian", "1 2 b3 4 5 6 b7"},     {"Phrygian", "1 b2 b3 4 5 b6 b7"},
      {"Lydian", "1 2 3 #4 5 6 7"},      {"Mixolydian", "1 2 3 4 5 6 b7"},  {"Aeolian", "1 2 b3 4 5 b6 b7"},
      {"Locrian", "1 b2 b3 4 b5 b6 b7"}, {"Major Pentatonic", "1 2 3 5 6"}, {"Minor Pentatonic", "1 b3 4 5 b7"},
      {"Blues", "1 b3 4 b5(blue) 5 b7"}};
  std::vector<Scale> scales{majorPentatonic(), minorPentatonic(), bluesScale()};
  for (int mode = 0; mode < kMajorModeCount; ++mode) scales.push_back(majorMode(mode));
  // A scale whose name is not in the table makes at() throw, which fails the test instead of
  // passing the scale over.
  for (const Scale& s : scales) EXPECT_EQ(labelsOf(s), expected.at(s.name)) << s.name;
}

TEST(SessionFingering, TwoNotesPerStringFromTheOpenLowEIsTheOpenEMinorPentatonicBox) {
  const Instrument guitar = Instrument::Guitar;
  // The pitch classes of e, g, a, b and d, with c as 0.
  const PitchClassSet eMinorPentatonic{4, 7, 9, 11, 2};
  Shape box = notesPerStringShape(guitar, eMinorPentatonic, 0, 2);
  // The order in which the shape lists its cells is not under test here, so both sides are brought
  // into row and fret order.
  std::sort(box.begin(), box.end(),
            [](const Cell& a, const Cell& b) { return std::pair(a.row, a.fret) < std::pair(b.row, b.fret); });
  std::vector<std::pair<int, int>> cells;
  // Row 0 is the high e string. From row 5 upward the notes run e g, a b, d e, g a, b d, e g, each
  // string taking up the scale where the one below it stopped.
  for (const Cell& c : box) cells.push_back({c.row, c.fret});
  EXPECT_EQ(cells,
            (std::vector<std::pair<int, int>>{
                {0, 0}, {0, 3}, {1, 0}, {1, 3}, {2, 0}, {2, 2}, {3, 0}, {3, 2}, {4, 0}, {4, 2}, {5, 0}, {5, 3}}));
}

TEST(SessionFingering, TheUkuleleGStringIsFingeredBelowTheCString) {
  // C major pentatonic from the open g string: g(0) a(2), then c e on the c string.
  const Instrument ukulele = Instrument::Ukulele;
  // Starts at fret 0 with two notes a string. The open g sounds higher than the open c, so the
  // walk has to go by the order of the scale: after g and a comes c on the next string, not a note
  // above a.
  const Shape box = notesPerStringShape(ukulele, {0, 2, 4, 7, 9}, 0, 2);
  const auto onRow = [&](int row) {
    // The frets are kept in the order of the shape, so those of one string also have to come out
    // ascending.
    std::vector<int> frets;
    for (const Cell& c : box) {
      if (c.row == row) frets.push_back(c.fret);
    }
    return frets;
  };
  EXPECT_EQ(onRow(3), (std::vector<int>{0, 2}));  // g
  EXPECT_EQ(onRow(2), (std::vector<int>{0, 2}));  // c: c d
  EXPECT_EQ(onRow(1), (std::vector<int>{0, 3}));  // e: e g
  EXPECT_EQ(onRow(0), (std::vector<int>{0, 3}));  // a: a c
}

TEST(SessionMarking, ATiedLowestRootOnTheUkuleleIsMarkedOffTheReentrantString) {
  // The open A minor pentatonic box: the g string's second fret sounds a4, as the open a string does.
  const Instrument ukulele = Instrument::Ukulele;
  const Scale scale = minorPentatonic();
  // The last argument is the key a, pitch class 9. Roots lie at row 3 fret 2 and row 0 fret 0 and
  // sound the same, so pitch alone cannot decide which becomes R. The test wants row 0, leaving O
  // for the other.
  const auto cells = markCells({{3, 0}, {3, 2}, {2, 0}, {2, 2}, {1, 0}, {1, 3}, {0, 0}, {0, 3}}, ukulele, scale, 9);
  ASSERT_TRUE(cells.ok()) << cells.error();
  std::map<std::pair<int, int>, std::string> codes;
  // Code and label are joined into one string: R1 is the marked root, Nb7 a normal note named b7.
  for (const MarkedCell& c : cells.value()) codes[{c.row, c.fret}] = c.code + c.label;
  EXPECT_EQ(codes, (std::map<std::pair<int, int>, std::string>{{{3, 0}, "Nb7"},
                                                               {{3, 2}, "O1"},
                                                               {{2, 0}, "Nb3"},
                                                               {{2, 2}, "N4"},
                                                               {{1, 0}, "N5"},
                                                               {{1, 3}, "Nb7"},
                                                               {{0, 0}, "R1"},
                                                               {{0, 3}, "Nb3"}}));
}

// A sharp sign and parentheses occur in titles and must come through unchanged; the five
// characters with a predefined XML entity are replaced.
TEST(SessionXmlText, EscapesAttributeValues) {
  EXPECT_EQ(escapedAttribute("C # Major (High G)"), "C # Major (High G)");
  EXPECT_EQ(escapedAttribute("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&apos;");
}

// A file that cannot be opened gives an empty string, so a missing file fails against any expected
// text.
std::string contentOf(const std::filesystem::path& file) {
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(SessionFolderWriting, RemovesOnlyItsOwnFilesOfLessonsThatAreGone) {
  testsupport::TempDir dir;
  ASSERT_TRUE(writeSessionFolder(dir.path(), {{"a.xml", "A"}, {"b.xml", "B"}}).ok());
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // second run. Its name was never passed to writeSessionFolder, which is why it has to survive.
  std::ofstream(dir / "other.xml") << "someone else's";

  // The second run keeps a.xml, drops b.xml and adds c.xml. The result counts files written: a.xml
  // has the same content as before and does not count, so 1 is expected.
  const auto second = writeSessionFolder(dir.path(), {{"a.xml", "A"}, {"c.xml", "C"}});
  ASSERT_TRUE(second.ok()) << second.error();
  EXPECT_EQ(second.value(), 1) << "only the new file is written";
  EXPECT_EQ(contentOf(dir / "a.xml"), "A");
  EXPECT_EQ(contentOf(dir / "c.xml"), "C");
  EXPECT_FALSE(std::filesystem::exists(dir / "b.xml"));
  EXPECT_TRUE(std::filesystem::exists(dir / "other.xml"));
  // The index names the files of the latest run, one a line, without b.xml and without the foreign
  // file.
  EXPECT_EQ(contentOf(dir / kIndexFileName), "a.xml\nc.xml\n");
}

}  // namespace
}  // namespace nimbrel::sessions
