#pragma once
#include <array>
#include <cstddef>

#include "catalogue/Instrument.h"

namespace nimbrel {

// One lesson of the catalogue as it is seeded. `key` and `family` name the
// scale the lesson teaches (the description spells them for the lesson list).
struct SeedEntry {
  const char* Appid;
  Instrument InstrumentType;  // never Main
  const char* LessonType;
  const char* Description;
  const char* key;     // "C", "C#", "Db", ... "B"
  const char* family;  // as in the description: "Major", "Minor Blues", "Major Scale (High G)", ...
};

inline constexpr std::size_t kSeedEntryCount = 221;

const std::array<SeedEntry, kSeedEntryCount>& seedList();

}  // namespace nimbrel
