/*
 * Derives the scales from the semitone steps of the major scale. A mode is a rotation of those
 * steps, the pentatonics keep chosen degrees of a mode, and the blues scale adds one tone to the
 * minor pentatonic. Labels are set when a tone is made and survive the filtering, and tones stay
 * in ascending order throughout.
 */
#include "tools/sessions/Scale.h"

#include <algorithm>
#include <array>

#include "tools/sessions/Pitch.h"

namespace nimbrel::sessions {

namespace {

constexpr std::array<int, 7> kMajorSemitones{0, 2, 4, 5, 7, 9, 11};
constexpr std::array<std::string_view, kMajorModeCount> kModeNames{"Ionian",     "Dorian",  "Phrygian", "Lydian",
                                                                   "Mixolydian", "Aeolian", "Locrian"};

// Every degree of a major mode lies within a semitone of its major form, so
// the placeholder never reaches a file.
Tone toneOf(int degree, int semitones) {
  return Tone{degree, semitones, intervalName(degree, semitones).value_or("?")};
}

Scale keepDegrees(Scale scale, std::string name, std::initializer_list<int> degrees) {
  std::erase_if(scale.tones,
                [&](const Tone& t) { return std::find(degrees.begin(), degrees.end(), t.degree) == degrees.end(); });
  scale.name = std::move(name);
  return scale;
}

}  // namespace

std::optional<std::string> intervalName(int degree, int semitones) {
  if (degree < 1 || degree > 7) return std::nullopt;
  const int offset = semitones - kMajorSemitones[static_cast<std::size_t>(degree - 1)];
  // The first degree is the root itself, so it has no flat or sharp form.
  if (degree == 1) return offset == 0 ? std::optional<std::string>("1") : std::nullopt;
  const std::string number = std::to_string(degree);
  switch (offset) {
    case -1: return "b" + number;
    case 0: return number;
    case 1: return "#" + number;
    default: return std::nullopt;
  }
}

// The mode must be 0 to 6, as it indexes both tables unchecked.
Scale majorMode(int mode) {
  Scale scale{std::string(kModeNames[static_cast<std::size_t>(mode)]), {}};
  const int base = kMajorSemitones[static_cast<std::size_t>(mode)];
  for (int step = 0; step < 7; ++step) {
    // For Dorian (mode 1, base 2) the third step is 5 - 2 = 3, labelled "b3"; the seventh wraps to
    // 0 - 2 = -2, which becomes 10, "b7".
    const int semitones = pitchClassOf(kMajorSemitones[static_cast<std::size_t>((mode + step) % 7)] - base);
    scale.tones.push_back(toneOf(step + 1, semitones));
  }
  return scale;
}

Scale majorScale() {
  Scale scale = majorMode(0);
  scale.name = "Major";
  return scale;
}

Scale majorPentatonic() { return keepDegrees(majorMode(0), "Major Pentatonic", {1, 2, 3, 5, 6}); }

// Aeolian without its second and sixth leaves 0, 3, 5, 7 and 10 semitones.
Scale minorPentatonic() { return keepDegrees(majorMode(5), "Minor Pentatonic", {1, 3, 4, 5, 7}); }

Scale bluesScale() {
  Scale scale = minorPentatonic();
  scale.name = "Blues";
  Tone flatFive = toneOf(5, 6);
  flatFive.blue = true;
  // Inserting before the first tone above 6 keeps the order: 0, 3, 5, 6, 7, 10. Degree 5 then
  // occurs twice, as "b5" and "5".
  const auto at = std::find_if(scale.tones.begin(), scale.tones.end(), [](const Tone& t) { return t.semitones > 6; });
  scale.tones.insert(at, flatFive);
  return scale;
}

std::vector<Tone> boxTones(const Scale& scale) {
  std::vector<Tone> tones;
  std::copy_if(scale.tones.begin(), scale.tones.end(), std::back_inserter(tones),
               [](const Tone& t) { return !t.blue; });
  return tones;
}

// Negative distances wrap, so -2 finds the tone at 10. The pointer refers into the scale's own
// vector and is valid only while that scale lives and its tones are unchanged.
const Tone* toneAt(const Scale& scale, int semitones) {
  const auto it = std::find_if(scale.tones.begin(), scale.tones.end(),
                               [&](const Tone& t) { return t.semitones == pitchClassOf(semitones); });
  return it == scale.tones.end() ? nullptr : &*it;
}

}  // namespace nimbrel::sessions
