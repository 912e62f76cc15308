/*
 * Pulls mono frames from an input as the clock advances and passes them to one listener in blocks,
 * keeping the latest samples in a ring for the level reading. advanceTo drives it: hearUpTo takes
 * what the input has, meter stores a block, then the listener is called with it. The stored
 * listener doubles as the on/off state, so clearing it ends listening.
 */
#include "engine/audio/Microphone.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Decibels.h"
#include "engine/audio/FileMicrophone.h"
#include "engine/audio/MicrophoneWav.h"
#include "engine/audio/MixFormat.h"

namespace engine {

namespace {
constexpr std::size_t kBlockFrames = 1024;
constexpr std::size_t kMeterFrames = kMixRate / 20;
constexpr Micros kMostMicrosATake = 1'000'000;
}  // namespace

Microphone::Microphone() : recent_(kMeterFrames) {
  auto file = std::make_unique<FileMicrophone>();
  file_ = file.get();
  input_ = std::move(file);
}

Microphone::~Microphone() { stop(); }

void Microphone::useInput(std::unique_ptr<MicrophoneInput> input) {
  stop();
  file_ = nullptr;
  input_ = std::move(input);
}

std::optional<std::string> Microphone::listenTo(const std::filesystem::path& file) {
  MicrophoneWav::Opened opened = MicrophoneWav::open(file);
  if (auto* reason = std::get_if<std::string>(&opened)) return *reason;
  if (!file_) {
    const bool wasListening = listening();
    // Copied first because useInput stops listening and clears onBlock_; the copy restarts the
    // same listener on the new input.
    MicrophoneBlock onBlock = onBlock_;
    auto fed = std::make_unique<FileMicrophone>();
    FileMicrophone* raw = fed.get();
    useInput(std::move(fed));
    file_ = raw;
    if (wasListening) start(std::move(onBlock));
  }
  file_->play(std::move(std::get<std::unique_ptr<MicrophoneWav>>(opened)), now_);
  return std::nullopt;
}

void Microphone::stopFile() {
  if (file_) file_->clear();
}

bool Microphone::start(MicrophoneBlock onBlock) {
  if (!onBlock || !input_) return false;
  if (listening()) {
    onBlock_ = std::move(onBlock);
    return true;
  }
  if (!input_->start(now_)) return false;
  // Stored only once the input has started, so listening() stays false after a failed start.
  onBlock_ = std::move(onBlock);
  return true;
}

void Microphone::stop() {
  if (!listening()) return;
  onBlock_ = nullptr;
  if (input_) input_->stop();
  recentCount_ = 0;
  recentNext_ = 0;
}

double Microphone::levelDb() const {
  if (!listening() || recentCount_ == 0) return kSilenceDbfs;
  return dbfsOf(std::span<const float>(recent_.data(), recentCount_));
}

void Microphone::meter(std::span<const float> block) {
  for (float sample : block) {
    recent_[recentNext_] = sample;
    recentNext_ = (recentNext_ + 1) % kMeterFrames;
    recentCount_ = std::min(recentCount_ + 1, kMeterFrames);
  }
}

void Microphone::advanceTo(Micros now) {
  // A second at a time at most, so that a long move of the clock never
  // holds more than that of sound at once.
  while (now_ < now && listening()) hearUpTo(std::min(now, now_ + kMostMicrosATake));
  // Moves on while nobody listens too, so a later start or listenTo begins at the present time.
  now_ = now;
}

void Microphone::hearUpTo(Micros now) {
  now_ = now;
  frames_.clear();
  const std::optional<double> startMs = input_->take(now, frames_);
  if (!startMs) return;
  // A listener may stop listening, or start again, from its block.
  for (std::size_t at = 0; at < frames_.size() && listening(); at += kBlockFrames) {
    const std::span<const float> block(frames_.data() + at, std::min(kBlockFrames, frames_.size() - at));
    meter(block);
    // A copy, since a listener that calls stop would otherwise destroy the function while it runs.
    MicrophoneBlock onBlock = onBlock_;
    // The block at offset 1024 starts 1024 * 1000 / 44100, about 23.2 ms, after the first frame
    // taken.
    onBlock(block, *startMs + static_cast<double>(at) * 1000.0 / kMixRate);
  }
}

}  // namespace engine
