/*
 * Runs FFTW's real transforms in both directions over one pair of buffers, which callers fill and
 * read in place through spans; both plans are tied to those buffers when they are made, so they
 * live and die together.
 */
#include "engine/listen/RealFft.h"

#include <fftw3.h>

#include <algorithm>

namespace engine::listen {

struct RealFft::Plans {
  float* samples = nullptr;
  fftwf_complex* spectrum = nullptr;
  fftwf_plan forward = nullptr;
  fftwf_plan inverse = nullptr;

  explicit Plans(int size)
      : samples(fftwf_alloc_real(static_cast<std::size_t>(size))),
        spectrum(fftwf_alloc_complex(static_cast<std::size_t>(size / 2 + 1))) {
    // With either buffer missing both plans stay null, which ready() reports and which sends the
    // transforms to their zero-filling branches.
    if (!samples || !spectrum) return;
    forward = fftwf_plan_dft_r2c_1d(size, samples, spectrum, FFTW_ESTIMATE);
    inverse = fftwf_plan_dft_c2r_1d(size, spectrum, samples, FFTW_ESTIMATE);
    // FFTW's allocators leave memory uninitialised, so the samples start as silence.
    std::fill_n(samples, size, 0.0f);
  }
  ~Plans() {
    if (forward) fftwf_destroy_plan(forward);
    if (inverse) fftwf_destroy_plan(inverse);
    fftwf_free(spectrum);
    fftwf_free(samples);
  }
  Plans(const Plans&) = delete;
  Plans& operator=(const Plans&) = delete;
};

// An odd size drops to the even one below, so 7 gives 6, and anything under 2 becomes 2.
RealFft::RealFft(int size) : size_(std::max(2, size & ~1)), plans_(std::make_unique<Plans>(size_)) {}

RealFft::~RealFft() = default;

bool RealFft::ready() const { return plans_->forward && plans_->inverse; }

std::span<float> RealFft::samples() {
  if (!plans_->samples) return {};
  return {plans_->samples, static_cast<std::size_t>(size_)};
}

std::span<std::complex<float>> RealFft::spectrum() {
  if (!plans_->spectrum) return {};
  // fftwf_complex is laid out as std::complex<float>, as FFTW documents.
  return {reinterpret_cast<std::complex<float>*>(plans_->spectrum), static_cast<std::size_t>(bins())};
}

void RealFft::forward() {
  if (ready()) {
    fftwf_execute(plans_->forward);
  } else if (plans_->spectrum) {
    std::fill_n(&plans_->spectrum[0][0], 2 * bins(), 0.0f);
  }
}

// FFTW's complex-to-real transform may overwrite its input, so fill spectrum() again before
// another call.
void RealFft::inverse() {
  if (ready()) {
    fftwf_execute(plans_->inverse);
  } else if (plans_->samples) {
    std::fill_n(plans_->samples, size_, 0.0f);
  }
}

}  // namespace engine::listen
