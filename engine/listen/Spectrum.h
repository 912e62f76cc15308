#pragma once
// The magnitudes of a Hann-windowed stretch of mono audio, by FFTW's real
// transform. One Spectrum serves one window size; it owns its plan and
// buffers and is used on one thread.
#include <memory>
#include <span>
#include <vector>

namespace engine::listen {

class Spectrum {
 public:
  // `size` samples a window at `sampleRate`; an even size of 16 or more.
  Spectrum(int size, double sampleRate);
  ~Spectrum();
  Spectrum(const Spectrum&) = delete;
  Spectrum& operator=(const Spectrum&) = delete;

  // False when FFTW could not plan the transform; such a spectrum reads zeros.
  [[nodiscard]] bool ready() const;
  [[nodiscard]] int size() const { return size_; }
  [[nodiscard]] int bins() const { return size_ / 2 + 1; }
  [[nodiscard]] double binHz() const { return sampleRate_ / size_; }

  // The magnitudes of the window over the last size() samples of `samples`
  // (zeros in front when it holds fewer), scaled so that a sine's peak bin
  // reads its amplitude. Valid until the next call.
  std::span<const float> of(std::span<const float> samples);

 private:
  struct Plan;
  int size_;
  double sampleRate_;
  std::vector<float> window_;
  std::vector<float> magnitudes_;
  std::unique_ptr<Plan> plan_;
};

}  // namespace engine::listen
