/*
 * Gives aubio's objects unique_ptr ownership: one deleter picks the matching del_ function by
 * pointer type, and unique_ptr skips it for the null of a failed constructor.
 */
#pragma once
// aubio's objects, owned.
#include <aubio/aubio.h>

#include <memory>

namespace listen {

struct AubioDeleter {
  void operator()(aubio_pitch_t* pitch) const { del_aubio_pitch(pitch); }
  void operator()(aubio_onset_t* onset) const { del_aubio_onset(onset); }
  void operator()(fvec_t* vector) const { del_fvec(vector); }
};
using PitchHandle = std::unique_ptr<aubio_pitch_t, AubioDeleter>;
using OnsetHandle = std::unique_ptr<aubio_onset_t, AubioDeleter>;
using VectorHandle = std::unique_ptr<fvec_t, AubioDeleter>;

}  // namespace listen
