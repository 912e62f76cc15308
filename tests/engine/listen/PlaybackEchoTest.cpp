// The app's own sound as the microphone hears it: found, measured and taken
// away from the microphone's spectrum, under a player who plays louder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <span>
#include <string>
#include <vector>

#include "EchoRoom.h"
#include "PluckedTone.h"
#include "engine/listen/PlaybackEcho.h"

namespace listentest {

std::string nameOf(const EchoCase& c) {
  char text[160];
  std::snprintf(text, sizeof text, "%s, %.0f ms late, player %.0f dB over it%s%s", c.reference.c_str(), c.delayMs,
                c.playerOverEchoDb, c.reverb ? ", with reverb" : "", c.window == 4096 ? "" : ", a window of 2048");
  return text;
}

void PrintTo(const EchoCase& c, std::ostream* out) { *out << nameOf(c); }

}  // namespace listentest

namespace engine::listen {
namespace {

using listentest::nameOf;

using listentest::EchoCase;
using listentest::EchoMeasures;

constexpr double kSeconds = 10;

// Each reference made once for every case that plays it.
const std::vector<float>& referenceFor(const std::string& name) {
  static std::map<std::string, std::vector<float>> made;
  std::vector<float>& reference = made[name];
  if (reference.empty()) {
    reference = name == "rendered" ? listentest::renderedBacking(kSeconds)
                                   : listentest::decodedBacking(
                                         std::filesystem::path(NIMBREL_RESOURCE_DIR) / "audio" / name, kSeconds);
  }
  return reference;
}

class EchoInARoom : public ::testing::TestWithParam<EchoCase> {};

TEST_P(EchoInARoom, IsFoundMeasuredAndTakenAwayLeavingThePlayer) {
  const EchoCase& room = GetParam();
  const std::vector<float>& reference = referenceFor(room.reference);
  ASSERT_GT(listentest::rmsOf(reference), 0.01) << "the backing track decodes";
  const EchoMeasures m = listentest::runRoom(reference, room, kSeconds);
  std::printf(
      "[ echo ] %s: found at %.0f ms, delay %.2f ms, gain %.2f dB (true %.2f), worst band %+.2f dB, "
      "tail %.0f ms, echo left %.1f dB, player kept %.2f dB\n",
      nameOf(room).c_str(), m.foundAtMs, m.delayMs, m.gainDb, m.trueGainDb, m.worstBandErrorDb, m.tailMs, m.echoLeftDb,
      m.playerKeptDb);
  ASSERT_TRUE(m.found);
  EXPECT_GE(m.foundAtMs, 0);
  EXPECT_LE(m.foundAtMs, 4000) << "found within a few seconds";
  EXPECT_NEAR(m.delayMs, room.delayMs, 256.0 * 1000 / 44100) << "within one hop";
  EXPECT_NEAR(m.gainDb, m.trueGainDb, 2.0);
  // In a dry room each band's level is the echo's gain; in a reverberant
  // one it varies from bin to bin by a few dB within a band, and the bins
  // the player leaves free to measure are not those the echo alone offers.
  EXPECT_LE(std::abs(m.worstBandErrorDb), room.reverb ? 4.0 : 2.0) << "the band from " << m.worstBandHz << " Hz";
  EXPECT_LE(m.echoLeftDb, -15.0);
  EXPECT_GE(m.playerKeptDb, -3.0);
}

std::vector<EchoCase> rooms() {
  std::vector<EchoCase> cases;
  for (const char* reference : {"rendered", "backing_c_major.ogg"}) {
    for (const double delay : {20.0, 60.0, 120.0}) {
      for (const double over : {6.0, 12.0}) {
        for (const bool reverb : {false, true}) cases.push_back({reference, delay, over, reverb});
      }
    }
  }
  // The detector's shorter window.
  cases.push_back({"rendered", 60, 6, false, 2048});
  cases.push_back({"backing_c_major.ogg", 60, 6, true, 2048});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rooms, EchoInARoom, ::testing::ValuesIn(rooms()),
                         [](const ::testing::TestParamInfo<EchoCase>& info) {
                           std::string id;
                           for (const char c : nameOf(info.param)) {
                             if (std::isalnum(static_cast<unsigned char>(c))) {
                               id += c;
                             } else if (!id.empty() && id.back() != '_') {
                               id += '_';
                             }
                           }
                           return id;
                         });

// Headphones: the app plays, the microphone hears only the player. And the
// app playing nothing while the player plays. Neither is an echo.
TEST(PlaybackEcho, HearsNoEchoThroughHeadphonesNorWhenTheAppPlaysNothing) {
  struct Case {
    const char* what;
    std::vector<float> reference;
  };
  const std::vector<Case> cases{{"headphones, the backing track playing", referenceFor("backing_c_major.ogg")},
                                {"headphones, tones and clicks playing", referenceFor("rendered")},
                                {"nothing played", std::vector<float>(referenceFor("rendered").size(), 0.0f)}};
  for (const Case& c : cases) {
    for (const double over : {6.0, 12.0}) {
      SCOPED_TRACE(std::string(c.what) + ", player " + std::to_string(over) + " dB");
      const EchoMeasures m = listentest::runRoom(c.reference, {"", 60, over, false}, kSeconds, false);
      EXPECT_FALSE(m.found);
      EXPECT_LT(m.falseFoundMs, 0) << "an echo was reported at " << m.falseFoundMs << " ms";
      EXPECT_EQ(m.mostAskedWithoutEcho, 0.0f) << "nothing to take away";
    }
  }
}

// What was played stands in for the echo from the first moment of playback
// until the echo is found, or until it has played long enough for an echo
// to be found and none was (headphones).
TEST(PlaybackEcho, GivesWhatWasPlayedUntilTheEchoIsFoundOrKnownAbsent) {
  constexpr double kPlayedSeconds = 6;
  const std::vector<float> played = listentest::renderedBacking(kPlayedSeconds);
  std::vector<float> player = listentest::playerPlucks(kPlayedSeconds);
  listentest::scaleTo(player, listentest::rmsOf(played) * 0.6);
  for (const bool speakers : {true, false}) {
    SCOPED_TRACE(speakers ? "speakers" : "headphones");
    std::vector<float> mic = speakers ? listentest::delayed(played, 60, 0.3) : std::vector<float>(played.size());
    for (std::size_t i = 0; i < mic.size(); ++i) mic[i] += player[i];
    PlaybackEcho echo;
    std::vector<float> out(2049);
    const auto sum = [&](double ms) {
      echo.playedMagnitudes(ms, out);
      return std::accumulate(out.begin(), out.end(), 0.0);
    };
    EXPECT_EQ(sum(0), 0.0) << "nothing played yet";
    double foundMs = -1;
    double givenLastMs = -1;
    constexpr std::size_t kBlock = 1024;
    for (std::size_t at = 0; at + kBlock <= mic.size(); at += kBlock) {
      const double ms = 1000.0 * static_cast<double>(at + kBlock) / listentest::kRate;
      echo.hearPlayback(std::span<const float>(played).subspan(at, kBlock), ms - 1000.0 * kBlock / listentest::kRate);
      echo.hearMicrophone(std::span<const float>(mic).subspan(at, kBlock), ms - 1000.0 * kBlock / listentest::kRate);
      if (foundMs < 0 && echo.estimate().heard) foundMs = ms;
      if (sum(ms) > 0) givenLastMs = ms;
    }
    EXPECT_GT(givenLastMs, 1000) << "given from the start";
    if (speakers) {
      ASSERT_GT(foundMs, 0);
      EXPECT_LT(givenLastMs, foundMs) << "none once the echo is found";
    } else {
      EXPECT_LT(foundMs, 0);
      EXPECT_NEAR(givenLastMs, 4000, 50) << "none once no echo was found in 4 s";
    }
  }
}

// The path changes (another output device): the new delay is followed
// within a few seconds.
TEST(PlaybackEcho, FollowsTheDelayWhenThePathChanges) {
  constexpr double kHalf = 8;
  const std::vector<float> played = listentest::renderedBacking(2 * kHalf);
  std::vector<float> mic = listentest::delayed(played, 40, 0.3);
  const std::vector<float> later = listentest::delayed(played, 100, 0.3);
  const auto change = static_cast<std::size_t>(kHalf * listentest::kRate);
  std::copy(later.begin() + static_cast<std::ptrdiff_t>(change), later.end(),
            mic.begin() + static_cast<std::ptrdiff_t>(change));
  std::vector<float> player = listentest::playerPlucks(2 * kHalf);
  listentest::scaleTo(player, listentest::rmsOf(mic) * 2);
  for (std::size_t i = 0; i < mic.size(); ++i) mic[i] += player[i];

  PlaybackEcho echo;
  const std::span<const float> playedSpan(played);
  const std::span<const float> micSpan(mic);
  double atChange = -1;
  double foundAgainMs = -1;
  constexpr std::size_t kBlock = 1024;
  for (std::size_t at = 0; at + kBlock <= mic.size(); at += kBlock) {
    const double ms = 1000.0 * static_cast<double>(at) / listentest::kRate;
    echo.hearPlayback(playedSpan.subspan(at, kBlock), ms);
    echo.hearMicrophone(micSpan.subspan(at, kBlock), ms);
    if (at < change && at + kBlock >= change) atChange = echo.estimate().heard ? echo.estimate().delayMs : -1;
    if (at > change && foundAgainMs < 0 && echo.estimate().heard && std::abs(echo.estimate().delayMs - 100) <= 6) {
      foundAgainMs = ms - 1000 * kHalf;
    }
  }
  EXPECT_NEAR(atChange, 40, 6);
  ASSERT_GE(foundAgainMs, 0) << "the new delay is found";
  EXPECT_LE(foundAgainMs, 5000);
  EXPECT_NEAR(echo.estimate().delayMs, 100, 6);
  std::printf("[ echo ] the path from 40 to 100 ms: the new delay found %.0f ms after the change\n", foundAgainMs);
}

}  // namespace
}  // namespace engine::listen
