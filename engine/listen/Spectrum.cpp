/*
 * Turns the newest samples of a mono stretch into bin magnitudes. The constructor folds the Hann
 * window and the amplitude scale into one table, so of() only has to multiply, transform and take
 * absolute values. The input buffer and the magnitudes are reused by each call, and the span
 * returned points at the latter.
 */
#include "engine/listen/Spectrum.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::listen {

struct Spectrum::Plan {
  float* input = nullptr;
  fftwf_complex* output = nullptr;
  fftwf_plan plan = nullptr;

  explicit Plan(int size)
      : input(fftwf_alloc_real(static_cast<std::size_t>(size))),
        output(fftwf_alloc_complex(static_cast<std::size_t>(size / 2 + 1))) {
    if (input && output) plan = fftwf_plan_dft_r2c_1d(size, input, output, FFTW_ESTIMATE);
  }
  ~Plan() {
    if (plan) fftwf_destroy_plan(plan);
    fftwf_free(output);
    fftwf_free(input);
  }
  Plan(const Plan&) = delete;
  Plan& operator=(const Plan&) = delete;
};

// The members below are built from the rounded size_, which is declared first: 1023 gives 1022, 10
// gives 16.
Spectrum::Spectrum(int size, double sampleRate)
    : size_(std::max(16, size & ~1)),
      sampleRate_(sampleRate),
      window_(static_cast<std::size_t>(size_)),
      magnitudes_(static_cast<std::size_t>(size_ / 2 + 1)),
      plan_(std::make_unique<Plan>(size_)) {
  // The Hann window's mean is 1/2: twice over the half the transform keeps,
  // a sine of amplitude a peaks at a * size / 4 before this scale.
  const double scale = 4.0 / size_;
  for (int n = 0; n < size_; ++n) {
    const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * n / size_);
    window_[static_cast<std::size_t>(n)] = static_cast<float>(hann * scale);
  }
}

Spectrum::~Spectrum() = default;

bool Spectrum::ready() const { return plan_->plan != nullptr; }

std::span<const float> Spectrum::of(std::span<const float> samples) {
  if (!ready()) {
    std::fill(magnitudes_.begin(), magnitudes_.end(), 0.0f);
    return magnitudes_;
  }
  const auto size = static_cast<std::size_t>(size_);
  const std::size_t have = std::min(size, samples.size());
  const std::size_t missing = size - have;
  // Short input is aligned to the window's end: with a size of 16 and 10 samples, 6 zeros come
  // first and the samples take places 6 to 15. Longer input loses its oldest samples.
  std::fill(plan_->input, plan_->input + missing, 0.0f);
  const float* from = samples.data() + samples.size() - have;
  for (std::size_t n = 0; n < have; ++n) plan_->input[missing + n] = from[n] * window_[missing + n];
  fftwf_execute(plan_->plan);
  for (std::size_t k = 0; k < magnitudes_.size(); ++k) {
    magnitudes_[k] = std::hypot(plan_->output[k][0], plan_->output[k][1]);
  }
  return magnitudes_;
}

}  // namespace engine::listen
