#pragma once
// FFTW's real transforms of one size, both ways, with their own buffers.
// Used on one thread.
#include <complex>
#include <memory>
#include <span>

namespace engine::listen {

class RealFft {
 public:
  // An even `size`.
  explicit RealFft(int size);
  ~RealFft();
  RealFft(const RealFft&) = delete;
  RealFft& operator=(const RealFft&) = delete;

  // False when FFTW could not plan; then the transforms give zeros.
  [[nodiscard]] bool ready() const;
  [[nodiscard]] int size() const { return size_; }
  [[nodiscard]] int bins() const { return size_ / 2 + 1; }

  // Fill samples(), then forward() leaves the spectrum in bins().
  std::span<float> samples();
  std::span<std::complex<float>> spectrum();
  void forward();
  // From spectrum() back to samples(), unscaled (size() times the signal).
  void inverse();

 private:
  struct Plans;
  int size_;
  std::unique_ptr<Plans> plans_;
};

}  // namespace engine::listen
