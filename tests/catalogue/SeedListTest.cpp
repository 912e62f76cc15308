/*
 * Checks the built-in lesson list that a new catalogue is filled from. One pass tests the form,
 * uniqueness and number of the entries, another pins chosen identifiers to literal values, and the
 * last rebuilds each description from the entry's key and family. Identifiers must stay as they
 * are once catalogues hold them.
 */
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>

#include "catalogue/SeedList.h"

namespace nimbrel {
namespace {

TEST(SeedList, HoldsEveryLessonOnceWithPermanentVersionFourIdentifiers) {
  // The third group must start with 4, the version, and the fourth with 8, 9, a or b, the variant.
  // Capital hex digits do not match.
  const std::regex uuid4("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> ids;
  // Pairs with the instrument, because guitar and bass may both have a "C Major".
  std::set<std::pair<std::string, std::string>> descriptions;
  std::map<std::string, int> perInstrument;
  for (const auto& e : seedList()) {
    const std::string instrument(codeOf(e.InstrumentType));
    EXPECT_TRUE(std::regex_match(e.Appid, uuid4)) << e.Appid;
    EXPECT_TRUE(ids.insert(e.Appid).second) << "duplicate " << e.Appid;
    EXPECT_TRUE(descriptions.insert({instrument, e.Description}).second) << e.Description;
    EXPECT_STREQ(e.LessonType, "System");
    ++perInstrument[instrument];
    const std::string d = e.Description;
    // An apostrophe would end a single-quoted SQL text early.
    EXPECT_EQ(d.find('\''), std::string::npos);
    // "C Major" has exactly 7 characters and "Baritone Ukulele E Major Pentatonic" exactly 35, so
    // both bounds are reached.
    EXPECT_GE(d.size(), 7u);
    EXPECT_LE(d.size(), 35u);
  }
  // The counts add up to 221, the row total the catalogue tests expect. An instrument without
  // lessons has no entry, so a first Bass5 lesson would fail here too.
  EXPECT_EQ(perInstrument,
            (std::map<std::string, int>{{"Guitar", 85}, {"Bass4", 67}, {"Ukulele", 51}, {"BariUke", 18}}));
}

TEST(SeedList, KeepsTheIdentifiersTheCatalogueIsKnownBy) {
  const std::map<std::pair<std::string, std::string>, std::string> known{
      {{"Guitar", "C Major"}, "1ecf1afa-7e10-43bd-a614-bb280d3ed1c7"},
      {{"Guitar", "C Major Pentatonic"}, "3b9db834-12c2-45af-aaa6-3a1e66496efb"},
      {{"Guitar", "C Minor Pentatonic"}, "151a82ee-5631-4bbd-99fb-569967877783"},
      {{"Guitar", "C Blues"}, "ba987f13-5e8f-414e-a825-9af845f44e12"},
      {{"Guitar", "C Major Modes in Parallel"}, "81129e26-a866-4e0f-ad1b-055b9dca1f4e"},
      {{"Bass4", "C Major"}, "78326044-1256-4c8a-8106-94af23d6e42e"},
      {{"Bass4", "C Major Pentatonic"}, "01ad8dff-eb29-4079-b771-3b04c721e996"},
      {{"Bass4", "C Minor Pentatonic"}, "750b147e-99dd-48a1-8f19-80bd6e081408"},
      {{"Bass4", "C Minor Blues"}, "4fffec38-b8b2-440f-a8c1-70d663f977cb"},
      {{"Ukulele", "C Major Scale (High G)"}, "9acd4d8c-0a9b-4ba5-afb5-d03d8addb91c"},
      {{"Ukulele", "C Major Pentatonic Scale (High G)"}, "12448c09-2c60-44a6-ad6c-8321d0e31cb1"},
      {{"Ukulele", "C Minor Pentatonic Scale (High G)"}, "62d0552f-be67-42b5-840e-000472d65d19"},
      {{"BariUke", "Baritone Ukulele C Major Scale"}, "d3b41ab2-ff9f-482e-aa71-9174a6e4517f"},
      {{"BariUke", "Baritone Ukulele E Major Pentatonic"}, "bc1b2a80-4108-4a26-af53-517783533b73"}};
  int found = 0;
  for (const auto& e : seedList()) {
    if (auto it = known.find({std::string(codeOf(e.InstrumentType)), e.Description}); it != known.end()) {
      EXPECT_EQ(e.Appid, it->second) << e.Description;
      ++found;
    }
  }
  // Lessons absent from the map are skipped, so only this count reveals that a known one was
  // renamed or removed.
  EXPECT_EQ(found, 14);
}

TEST(SeedList, DescriptionsSpellTheirKeyAndFamily) {
  for (const auto& e : seedList()) {
    const std::string key = e.key;
    std::string spelled;
    if (e.InstrumentType == Instrument::BariUke) {
      spelled = "Baritone Ukulele " + key + " " + e.family;
    } else {
      // Puts a space between the key's two characters: "C#" would read "C # Major". Baritone
      // ukulele descriptions keep the key together instead.
      spelled = key.substr(0, 1) + (key.size() > 1 ? std::string(" ") + key[1] : std::string()) + " " + e.family;
    }
    EXPECT_EQ(spelled, e.Description);
  }
}

}  // namespace
}  // namespace nimbrel
