/*
 * Reads lesson XML from the test data folder and checks what the reader makes of it, then checks
 * how lesson names turn into file paths. The first tests share mixed.xml: readSessionFile turns it
 * into a session, and backingTrackOf picks the track out of its positions. The later ones need no
 * lesson on disk, since they compare only the verdict on an identifier or the path built from it.
 */
#include <gtest/gtest.h>

#include "session/SessionFile.h"
#include "support/TempDir.h"

namespace nimbrel {
namespace {

const std::filesystem::path data{NIMBREL_TEST_DATA_DIR};

TEST(SessionFile, PositionsAndRowsComeInDocumentOrderWhateverTheirNames) {
  const auto session = readSessionFile(data / "mixed.xml");
  ASSERT_TRUE(session);
  EXPECT_EQ(session->title, "Mixed & Matched");
  // An assertion rather than an expectation, because the loop and the index accesses below would
  // run past the end of a shorter list.
  ASSERT_EQ(session->positions.size(), 12u);
  const std::vector<std::string> titles{"One",   "Two",   "Three", "Four", "Five",   "Six",
                                        "Seven", "Eight", "Nine",  "Ten",  "Eleven", "Twelve"};
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(session->positions[i].title, titles[i]);

  const auto& first = session->positions[0];
  EXPECT_EQ(first.necklocation, "3");
  ASSERT_EQ(first.rows.size(), 2u);
  // codes and labels run side by side: the same index in both is the same column of the row.
  EXPECT_EQ(first.rows[0].codes[0], "R");
  EXPECT_EQ(first.rows[0].labels[0], "1");
  EXPECT_EQ(first.rows[0].codes[6], "O");
  // Codes are kept exactly as written; drawing treats anything else than N, B, O, R as no note.
  EXPECT_EQ(first.rows[1].codes[0], "n");
  EXPECT_EQ(first.rows[1].codes[1], " N");
  EXPECT_EQ(first.rows[1].codes[2], "NN");
  EXPECT_EQ(first.rows[1].codes[4], "") << "an absent column is an empty cell";
  EXPECT_EQ(first.rows[1].labels[6], "");

  EXPECT_TRUE(session->positions[1].rows.empty()) << "a self-closing position has no rows";
  EXPECT_EQ(session->positions[2].necklocation, "");
  ASSERT_EQ(session->positions[2].rows.size(), 1u) << "text content is ignored";
  EXPECT_EQ(session->positions[6].necklocation, "") << "an absent necklocation reads as empty";
  EXPECT_FALSE(session->positions[0].musicfile);
  // musicfile is optional, and an empty optional never equals a string, so this passes only when
  // the attribute is there with no text. The line above covers the absent attribute, which must
  // stay distinguishable.
  EXPECT_EQ(session->positions[3].musicfile, "");
}

TEST(SessionFile, TheLastNonEmptyMusicFileIsTheBackingTrack) {
  const auto session = readSessionFile(data / "mixed.xml");
  ASSERT_TRUE(session);
  EXPECT_EQ(backingTrackOf(session->positions), "backing_c_major.ogg");
  EXPECT_EQ(backingTrackOf({}), "");
}

// A file that cannot be read or parsed gives a false result, while a well-formed one without
// positions gives a session with an empty list. Callers can tell the two apart.
TEST(SessionFile, MissingAndBrokenFilesGiveNothing) {
  EXPECT_FALSE(readSessionFile(data / "no-such-file.xml"));
  EXPECT_FALSE(readSessionFile(data / "broken.xml"));
  const auto empty = readSessionFile(data / "empty.xml");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->positions.empty());
}

struct IdCase {
  const char* text;
  bool ok;
};

class LessonIdentifiers : public ::testing::TestWithParam<IdCase> {};

TEST_P(LessonIdentifiers, OnlyTheCatalogueFormIsAccepted) {
  EXPECT_EQ(isLessonIdentifier(GetParam().text), GetParam().ok) << GetParam().text;
}

// The accepted form is lower-case hex in groups of 8-4-4-4-12. The rejected ones each break one
// rule: upper case, one digit short, one digit long, a hyphen one place late (9-3 instead of 8-4,
// total still 36), a g among the digits. The entry ending in /7 also keeps the length of 36, so a
// length check alone would let its slash through.
INSTANTIATE_TEST_SUITE_P(Cases, LessonIdentifiers,
                         ::testing::Values(IdCase{"1ecf1afa-7e10-43bd-a614-bb280d3ed1c7", true},
                                           IdCase{"1ECF1AFA-7E10-43BD-A614-BB280D3ED1C7", false},
                                           IdCase{"1ecf1afa-7e10-43bd-a614-bb280d3ed1c", false},
                                           IdCase{"1ecf1afa-7e10-43bd-a614-bb280d3ed1c77", false},
                                           IdCase{"1ecf1afa7-e10-43bd-a614-bb280d3ed1c7", false},
                                           IdCase{"1ecf1afg-7e10-43bd-a614-bb280d3ed1c7", false},
                                           IdCase{"../../../../etc/passwd/aaaaaaaaaaaaaa", false},
                                           IdCase{"1ecf1afa-7e10-43bd-a614-bb280d3ed1/7", false}, IdCase{"", false}));

TEST(SessionLocation, SystemLessonsComeFromTheResourcesOthersFromTheDocuments) {
  testsupport::TempDir dir;
  engine::Files files(dir / "res", dir / "docs");
  const std::string name = "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml";
  EXPECT_EQ(sessionFilePath(files, name, "System"), dir / "res" / "sessions" / name);
  EXPECT_EQ(sessionFilePath(files, name, "User"), dir / "docs" / name);
  // An empty origin counts as not System, so it leads to the documents folder.
  EXPECT_EQ(sessionFilePath(files, name, ""), dir / "docs" / name);
  // Each name is tried against both folders, because the name check must hold whichever base
  // folder it is joined to.
  for (const char* bad : {"../1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml", "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7",
                          "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7.xml.bak", "/etc/passwd.xml", ".xml",
                          "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7/../../x.xml"}) {
    EXPECT_FALSE(sessionFilePath(files, bad, "System")) << bad;
    EXPECT_FALSE(sessionFilePath(files, bad, "User")) << bad;
  }
}

}  // namespace
}  // namespace nimbrel
