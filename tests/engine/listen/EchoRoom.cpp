/*
 * Simulates a room to test an echo estimator: a played track, its delayed and optionally
 * reverberated copy, and a guitar player are mixed into one microphone signal. Since the parts are
 * also kept apart, runRoom can hold what PlaybackEcho estimates against the truth. It feeds
 * playback and microphone block by block in step, and over the last four seconds measures how much
 * echo remains and how much of the player survives once the estimated magnitudes are subtracted.
 * Those powers gather in Sums and become decibels at the end. The other public functions make or
 * shape the signals that go in.
 */
#include "EchoRoom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <span>

#include "PluckedTone.h"
#include "engine/audio/FormatConverter.h"
#include "engine/audio/VorbisFileSource.h"
#include "engine/listen/EchoBands.h"
#include "engine/listen/PlaybackEcho.h"
#include "engine/listen/Spectrum.h"

namespace listentest {

namespace {

// The sizes fit together: each microphone block of 1024 frames spans two playback blocks and four
// hops.
constexpr int kHop = 256;
constexpr std::size_t kMicBlock = 1024;
constexpr std::size_t kPlayedBlock = 512;

std::size_t framesOf(double seconds) { return static_cast<std::size_t>(seconds * kRate); }

// The plucks laid into a track, each note made once by pluckedTrack and
// copied to its times: its first seconds hold all that is heard of it.
std::vector<float> pluckTrack(const std::vector<Pluck>& plucks, double seconds) {
  constexpr double kPluckMs = 2500;
  std::map<std::pair<double, double>, std::vector<float>> notes;
  std::vector<float> track(framesOf(seconds), 0.0f);
  for (const Pluck& pluck : plucks) {
    // The key leaves out the fundamental, so plucks of equal pitch and amplitude must agree on it;
    // both callers pass 1.0.
    std::vector<float>& note = notes[{pluck.hz, pluck.amplitude}];
    if (note.empty()) note = pluckedTrack({{pluck.hz, 0, pluck.amplitude, pluck.fundamental}}, kPluckMs, -INFINITY);
    const auto start = static_cast<std::size_t>(pluck.atMs * kRate / 1000);
    // Notes that overlap add up, and one that runs past the end of the track is cut there.
    for (std::size_t i = 0; i < note.size() && start + i < track.size(); ++i) track[start + i] += note[i];
  }
  return track;
}

// Both powers are floored, so silence gives a finite figure: 0.01 against 1 is -20 dB, and nothing
// against nothing is 0 dB.
double dbOf(double power, double against) { return 10 * std::log10(std::max(power, 1e-30) / std::max(against, 1e-30)); }

}  // namespace

std::vector<float> renderedBacking(double seconds) {
  // I, vi, IV, V in C, a chord of three plucks and a bass note each beat.
  const std::array<std::array<double, 4>, 4> chords{{{130.81, 261.63, 329.63, 392.00},
                                                     {110.00, 261.63, 329.63, 440.00},
                                                     {87.31, 261.63, 349.23, 440.00},
                                                     {98.00, 246.94, 293.66, 392.00}}};
  std::vector<Pluck> plucks;
  int beat = 0;
  for (double at = 0; at < seconds * 1000; at += 500, ++beat) {
    // Integer division holds each chord for two beats of 500 ms: beats 0 and 1 take the first row,
    // 2 and 3 the second, and beat 8 starts over. The first pitch of a row is the bass.
    for (const double hz : chords[static_cast<std::size_t>(beat / 2 % 4)]) plucks.push_back({hz, at, 0.12, 1.0});
  }
  std::vector<float> track = pluckTrack(plucks, seconds);
  // A metronome's click: a few milliseconds of a decaying noise burst.
  std::mt19937 random(11);
  std::normal_distribution<float> noise(0.0f, 0.2f);
  for (double at = 0; at < seconds * 1000; at += 500) {
    const auto start = static_cast<std::size_t>(at * kRate / 1000);
    // By the last of the 300 frames the envelope is down to about exp(-5), under 1 percent, so the
    // cut makes no click of its own. The noise runs on from beat to beat, so the clicks differ
    // from one another.
    for (std::size_t i = 0; i < 300 && start + i < track.size(); ++i) {
      track[start + i] += noise(random) * static_cast<float>(std::exp(-static_cast<double>(i) / 60));
    }
  }
  scaleTo(track, 0.1);
  return track;
}

// An empty result means that the file could not be opened. Otherwise the length is what was asked
// for, with silence after the end of a shorter file.
std::vector<float> decodedBacking(const std::filesystem::path& file, double seconds) {
  std::unique_ptr<engine::FrameSource> source = engine::FormatConverter::wrap(engine::VorbisFileSource::open(file, 1));
  if (!source) return {};
  std::vector<float> stereo(2 * framesOf(seconds));
  const std::size_t got = source->read(stereo.data(), framesOf(seconds));
  std::vector<float> mono(framesOf(seconds), 0.0f);
  for (std::size_t i = 0; i < got; ++i) mono[i] = 0.5f * (stereo[2 * i] + stereo[2 * i + 1]);
  return mono;
}

std::vector<float> playerPlucks(double seconds) {
  // A scale of A major, up and down, in a guitar's register, on a guitar
  // tuned by ear: 7 cents sharp of the track, as a real one is a little off.
  const double cents = std::pow(2.0, 7.0 / 1200);
  std::array<double, 8> notes{220.00, 246.94, 277.18, 293.66, 329.63, 369.99, 415.30, 440.00};
  for (double& hz : notes) hz *= cents;
  std::vector<Pluck> plucks;
  std::size_t step = 0;
  // The plucks fall 30 ms after a multiple of 50 ms, so none comes closer than 20 ms to the 500 ms
  // beats of renderedBacking.
  for (double at = 80; at < seconds * 1000; at += 350, ++step) {
    // Folds 14 steps into up and down without repeating the turning notes: steps 0 to 7 give notes
    // 0 to 7, step 8 gives 6, step 13 gives 1, and step 14 is back at 0.
    const std::size_t i = step % 14 < 8 ? step % 14 : 14 - step % 14;
    plucks.push_back({notes[i], at, 0.3, 1.0});
  }
  return pluckTrack(plucks, seconds);
}

// The length stays the same: the start is filled with silence and the end of the reference drops
// out. A delay longer than the track leaves only silence.
std::vector<float> delayed(const std::vector<float>& reference, double delayMs, double gain) {
  const auto shift = static_cast<std::size_t>(std::lround(delayMs * kRate / 1000));
  std::vector<float> out(reference.size(), 0.0f);
  for (std::size_t i = shift; i < out.size(); ++i) out[i] = static_cast<float>(gain * reference[i - shift]);
  return out;
}

// Four feedback combs side by side build the decaying tail, and two allpasses in series then
// thicken it without changing its spectrum. The differing delays keep the repeats from falling
// together.
void addReverb(std::vector<float>& signal, double t60Ms, double wetDb) {
  const std::array<std::size_t, 4> combs{1557, 1617, 1491, 1422};
  const std::array<std::size_t, 2> allpasses{556, 225};
  std::vector<float> wet(signal.size(), 0.0f);
  for (const std::size_t delay : combs) {
    // Chosen so that the loop loses 60 dB in t60Ms. With a delay of a tenth of that time the
    // factor is 10^-0.3, about 0.5, and ten rounds make 10^-3.
    const double feedback = std::pow(10.0, -3.0 * static_cast<double>(delay) / (t60Ms * kRate / 1000));
    std::vector<double> line(delay, 0.0);
    double damped = 0;
    for (std::size_t i = 0; i < signal.size(); ++i) {
      const double out = line[i % delay];
      // A one-pole low-pass inside the loop, so high frequencies die away sooner than low ones, as
      // in a furnished room.
      damped = 0.8 * out + 0.2 * damped;
      line[i % delay] = signal[i] + feedback * damped;
      wet[i] += static_cast<float>(out / combs.size());
    }
  }
  for (const std::size_t delay : allpasses) {
    std::vector<double> line(delay, 0.0);
    std::size_t at = 0;
    for (float& sample : wet) {
      const double held = line[at];
      line[at] = sample + 0.5 * held;
      sample = static_cast<float>(held - 0.5 * line[at]);
      at = (at + 1) % delay;
    }
  }
  // The level is relative to the dry signal, so it must be set before the wet part is added: -6 dB
  // gives a tail of about half the dry RMS.
  scaleTo(wet, rmsOf(signal) * std::pow(10.0, wetDb / 20));
  for (std::size_t i = 0; i < signal.size(); ++i) signal[i] += wet[i];
}

double rmsOf(const std::vector<float>& signal) {
  double sum = 0;
  for (const float s : signal) sum += static_cast<double>(s) * s;
  // The divisor is at least 1, so an empty signal has an RMS of 0 and scaleTo leaves it alone.
  return std::sqrt(sum / static_cast<double>(std::max<std::size_t>(1, signal.size())));
}

void scaleTo(std::vector<float>& signal, double rms) {
  const double now = rmsOf(signal);
  if (now <= 0) return;
  for (float& s : signal) s = static_cast<float>(s * rms / now);
}

namespace {

double binHzOf(std::size_t window) { return static_cast<double>(kRate) / static_cast<double>(window); }

struct Sums {
  double echo = 0, echoLeft = 0, player = 0, playerLeft = 0;
  std::vector<double> playedByBin;  // the reference's power in the windows measured

  // Returns one power per band in the order of bands, which lets runRoom use the same index for
  // both. The upper edge is excluded, so a bin on the border of two adjoining bands counts once.
  [[nodiscard]] std::vector<double> playedByBand(const std::vector<engine::listen::EchoBand>& bands,
                                                 double binHz) const {
    std::vector<double> powers;
    for (const engine::listen::EchoBand& band : bands) {
      double power = 0;
      for (std::size_t k = 1; k < playedByBin.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        if (hz >= band.lowHz && hz < band.highHz) power += playedByBin[k];
      }
      powers.push_back(power);
    }
    return powers;
  }
};

// The window covers the frames just before end, so end must be at least the window's size or the
// subtraction wraps around. The result is a copy, so several spectra can be held side by side.
std::vector<float> magnitudesOf(engine::listen::Spectrum& spectrum, const std::vector<float>& signal, std::size_t end) {
  const std::span<const float> whole(signal);
  const auto window = static_cast<std::size_t>(spectrum.size());
  const std::span<const float> magnitudes = spectrum.of(whole.subspan(end - window, window));
  return {magnitudes.begin(), magnitudes.end()};
}

// Compares one window of the mixture with its known parts. The reference is read delay frames
// earlier, where the sound now echoing was played, so end must be at least delay plus a window.
void measureWindow(engine::listen::PlaybackEcho& echo, const std::vector<float>& mic, const std::vector<float>& alone,
                   const std::vector<float>& player, const std::vector<float>& played, std::size_t delay,
                   std::size_t end, engine::listen::Spectrum& spectrum, Sums& sums) {
  std::vector<float> estimated(static_cast<std::size_t>(spectrum.bins()));
  echo.echoMagnitudes(1000.0 * static_cast<double>(end) / kRate, estimated);
  const auto m = magnitudesOf(spectrum, mic, end);
  const auto e = magnitudesOf(spectrum, alone, end);
  const auto p = magnitudesOf(spectrum, player, end);
  const auto r = magnitudesOf(spectrum, played, end - delay);
  const float loudestPlayer = *std::max_element(p.begin(), p.end());
  sums.playedByBin.resize(e.size());
  for (std::size_t k = 1; k + 1 < m.size(); ++k) {
    sums.playedByBin[k] += static_cast<double>(r[k]) * r[k];
    // What a detector would have left after subtracting the estimate, never below zero: 0.5 heard
    // and 0.4 estimated leave 0.1. If all of the 0.5 was echo, its power falls from 0.25 to 0.01,
    // or by 14 dB.
    const double left = std::max(0.0f, m[k] - estimated[k]);
    // Only bins where the echo is at least 20 dB above the player tell how well echo is removed;
    // elsewhere the remainder could be the player's.
    if (e[k] >= 10 * p[k] && e[k] > 1e-4f) {
      sums.echo += static_cast<double>(e[k]) * e[k];
      sums.echoLeft += left * left;
    }
    // A peak of the player within 40 dB of its loudest bin. Of two equal neighbours only the first
    // counts, and a silent player has no peaks. The loop leaves out the first and last bins
    // because a peak needs both neighbours.
    const bool harmonic = p[k] > p[k - 1] && p[k] >= p[k + 1] && p[k] >= 0.01f * loudestPlayer;
    if (harmonic && p[k] >= 10 * e[k]) {
      sums.player += static_cast<double>(p[k]) * p[k];
      sums.playerLeft += left * left;
    }
  }
}

}  // namespace

EchoMeasures runRoom(const std::vector<float>& reference, const EchoCase& room, double seconds, bool echoInMicrophone) {
  const std::size_t total = framesOf(seconds);
  std::vector<float> played = reference;
  played.resize(total, 0.0f);
  std::vector<float> alone = delayed(played, room.delayMs, 0.3);
  if (room.reverb) addReverb(alone, 400, -6);
  // Kept between calls, since cases of equal length share the same plucks. The player below is a
  // copy because each case scales it differently.
  static std::map<double, std::vector<float>> players;
  std::vector<float>& made = players[seconds];
  if (made.empty()) made = playerPlucks(seconds);
  std::vector<float> player = made;
  player.resize(total, 0.0f);
  // Over nothing played, the player plays as loud as over a quiet echo.
  const double echoRms = rmsOf(alone) > 0 ? rmsOf(alone) : 0.03;
  scaleTo(player, echoRms * std::pow(10.0, room.playerOverEchoDb / 20));
  // Silenced only after the player's level was set from it, so the player is equally loud with and
  // without the echo.
  if (!echoInMicrophone) std::fill(alone.begin(), alone.end(), 0.0f);
  std::vector<float> mic(total);
  for (std::size_t i = 0; i < total; ++i) mic[i] = alone[i] + player[i];
  addWhiteNoise(mic, -70, 3);

  EchoMeasures measures;
  double alonePower = 0, playedPower = 0;
  for (std::size_t i = 0; i < total; ++i) {
    alonePower += static_cast<double>(alone[i]) * alone[i];
    playedPower += static_cast<double>(played[i]) * played[i];
  }
  measures.trueGainDb = dbOf(alonePower, playedPower);

  engine::listen::PlaybackEcho echo;
  const auto window = static_cast<std::size_t>(room.window);
  engine::listen::Spectrum spectrum(room.window, kRate);
  const auto delay = static_cast<std::size_t>(std::lround(room.delayMs * kRate / 1000));
  // Leaves the estimator the time before to settle. The run must last at least four seconds, or
  // this unsigned subtraction wraps around.
  const std::size_t measureFrom = total - framesOf(4.0);
  Sums sums;
  std::vector<float> asked(window / 2 + 1);
  // The same measure of the echo's level, read from the echo alone at its
  // true delay: what the player's sound must not move the estimate from.
  engine::listen::EchoBands alonesLevel(kRate);
  // The first window ends late enough that its counterpart, delay frames earlier in the reference,
  // starts at frame 0.
  std::size_t nextBandEnd = engine::listen::EchoBands::kWindow + delay;
  std::size_t playedAt = 0;
  std::size_t nextHop = window;
  const std::span<const float> playedSpan(played);
  const std::span<const float> micSpan(mic);
  for (std::size_t at = 0; at < total; at += kMicBlock) {
    const std::size_t end = std::min(total, at + kMicBlock);
    // Playback is handed over up to the end of the block before the microphone is heard, so the
    // estimator already knows whatever could be echoing in it.
    for (; playedAt < end; playedAt += kPlayedBlock) {
      const std::size_t count = std::min(kPlayedBlock, total - playedAt);
      echo.hearPlayback(playedSpan.subspan(playedAt, count), 1000.0 * static_cast<double>(playedAt) / kRate);
    }
    echo.hearMicrophone(micSpan.subspan(at, end - at), 1000.0 * static_cast<double>(at) / kRate);
    const engine::listen::EchoEstimate& estimate = echo.estimate();
    const double nowMs = 1000.0 * static_cast<double>(end) / kRate;
    // Only the first time counts, and only with a delay within 6 ms of the true one; a negative
    // value means not yet found.
    if (estimate.heard && measures.foundAtMs < 0 && std::abs(estimate.delayMs - room.delayMs) <= 6) {
      measures.foundAtMs = nowMs;
    }
    if (estimate.heard && measures.falseFoundMs < 0 && !echoInMicrophone) measures.falseFoundMs = nowMs;
    for (; nextBandEnd <= end; nextBandEnd += engine::listen::EchoBands::kHop) {
      const std::size_t from = nextBandEnd - engine::listen::EchoBands::kWindow;
      alonesLevel.add(std::span<const float>(alone).subspan(from, engine::listen::EchoBands::kWindow),
                      playedSpan.subspan(from - delay, engine::listen::EchoBands::kWindow));
    }
    for (; nextHop <= end; nextHop += kHop) {
      // Every hop is asked for, as a detector would; every fourth is measured.
      if (nextHop >= measureFrom && nextHop >= window + delay && nextHop / kHop % 4 == 0) {
        measureWindow(echo, mic, alone, player, played, delay, nextHop, spectrum, sums);
      } else {
        // Without an echo in the microphone, anything estimated here would be taken from the
        // player, so the largest value is kept. With an echo it adds nothing to that figure.
        echo.echoMagnitudes(1000.0 * static_cast<double>(nextHop) / kRate, asked);
        measures.mostAskedWithoutEcho = std::max(
            measures.mostAskedWithoutEcho, echoInMicrophone ? 0.0f : *std::max_element(asked.begin(), asked.end()));
      }
    }
  }
  const engine::listen::EchoEstimate& estimate = echo.estimate();
  measures.found = estimate.heard;
  measures.delayMs = estimate.delayMs;
  measures.gainDb = estimate.gainDb;
  measures.tailMs = estimate.tailMs;
  // Strongly negative is good here, as the echo is mostly gone, while the player's figure below
  // should stay near 0 dB. If no bin qualified, either one reads 0 dB.
  measures.echoLeftDb = dbOf(sums.echoLeft, sums.echo);
  measures.playerKeptDb = dbOf(sums.playerLeft, sums.player);
  // Each band against the echo alone's, where the reference played within
  // 20 dB of its loudest band.
  const std::vector<double> playedPowers = sums.playedByBand(estimate.bands, binHzOf(window));
  const double loudest = playedPowers.empty() ? 0 : *std::max_element(playedPowers.begin(), playedPowers.end());
  const std::vector<engine::listen::EchoBand> truths = alonesLevel.bands();
  for (std::size_t b = 0; b < estimate.bands.size(); ++b) {
    const auto truth = std::find_if(truths.begin(), truths.end(), [&](const engine::listen::EchoBand& t) {
      return t.lowHz == estimate.bands[b].lowHz;
    });
    if (truth == truths.end() || playedPowers[b] < 1e-2 * loudest) continue;
    const double error = estimate.bands[b].gainDb - truth->gainDb;
    // Compared by size but stored with its sign, so -3 dB replaces 2 dB and still shows that the
    // estimate was too low.
    if (std::abs(error) > std::abs(measures.worstBandErrorDb)) {
      measures.worstBandErrorDb = error;
      measures.worstBandHz = estimate.bands[b].lowHz;
    }
  }
  return measures;
}

}  // namespace listentest
