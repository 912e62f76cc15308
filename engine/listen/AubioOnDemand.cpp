// aubio, loaded the first time a detector is made rather than at launch:
// Debian's libaubio brings in the codec libraries for its file reading,
// a hundred more libraries the app never uses. These definitions stand for
// aubio's own and forward to the loaded library; when it cannot be loaded
// the constructors give null, so a detector is not ready.
#include <aubio/aubio.h>
#include <dlfcn.h>

namespace {

void* library() {
  static void* const handle = dlopen(NIMBREL_AUBIO_SONAME, RTLD_NOW | RTLD_LOCAL);
  return handle;
}

template <typename Fn>
Fn lookUp(const char* name) {
  void* handle = library();
  return handle ? reinterpret_cast<Fn>(dlsym(handle, name)) : nullptr;
}

}  // namespace

#define NIMBREL_AUBIO(name) static const auto fn = lookUp<decltype(&::name)>(#name)

extern "C" {

fvec_t* new_fvec(uint_t length) {
  NIMBREL_AUBIO(new_fvec);
  return fn ? fn(length) : nullptr;
}

void del_fvec(fvec_t* s) {
  NIMBREL_AUBIO(del_fvec);
  if (fn) fn(s);
}

aubio_onset_t* new_aubio_onset(const char_t* method, uint_t buf_size, uint_t hop_size, uint_t samplerate) {
  NIMBREL_AUBIO(new_aubio_onset);
  return fn ? fn(method, buf_size, hop_size, samplerate) : nullptr;
}

void del_aubio_onset(aubio_onset_t* o) {
  NIMBREL_AUBIO(del_aubio_onset);
  if (fn) fn(o);
}

void aubio_onset_do(aubio_onset_t* o, const fvec_t* input, fvec_t* onset) {
  NIMBREL_AUBIO(aubio_onset_do);
  if (fn) fn(o, input, onset);
}

uint_t aubio_onset_get_last(const aubio_onset_t* o) {
  NIMBREL_AUBIO(aubio_onset_get_last);
  return fn ? fn(o) : 0;
}

smpl_t aubio_onset_get_last_s(const aubio_onset_t* o) {
  NIMBREL_AUBIO(aubio_onset_get_last_s);
  return fn ? fn(o) : 0;
}

smpl_t aubio_onset_get_descriptor(const aubio_onset_t* o) {
  NIMBREL_AUBIO(aubio_onset_get_descriptor);
  return fn ? fn(o) : 0;
}

uint_t aubio_onset_set_silence(aubio_onset_t* o, smpl_t silence) {
  NIMBREL_AUBIO(aubio_onset_set_silence);
  return fn ? fn(o, silence) : 1;
}

uint_t aubio_onset_set_threshold(aubio_onset_t* o, smpl_t threshold) {
  NIMBREL_AUBIO(aubio_onset_set_threshold);
  return fn ? fn(o, threshold) : 1;
}

uint_t aubio_onset_set_minioi_s(aubio_onset_t* o, smpl_t minioi) {
  NIMBREL_AUBIO(aubio_onset_set_minioi_s);
  return fn ? fn(o, minioi) : 1;
}

uint_t aubio_onset_set_minioi_ms(aubio_onset_t* o, smpl_t minioi) {
  NIMBREL_AUBIO(aubio_onset_set_minioi_ms);
  return fn ? fn(o, minioi) : 1;
}

aubio_pitch_t* new_aubio_pitch(const char_t* method, uint_t buf_size, uint_t hop_size, uint_t samplerate) {
  NIMBREL_AUBIO(new_aubio_pitch);
  return fn ? fn(method, buf_size, hop_size, samplerate) : nullptr;
}

void del_aubio_pitch(aubio_pitch_t* o) {
  NIMBREL_AUBIO(del_aubio_pitch);
  if (fn) fn(o);
}

void aubio_pitch_do(aubio_pitch_t* o, const fvec_t* in, fvec_t* out) {
  NIMBREL_AUBIO(aubio_pitch_do);
  if (fn) fn(o, in, out);
}

uint_t aubio_pitch_set_tolerance(aubio_pitch_t* o, smpl_t tol) {
  NIMBREL_AUBIO(aubio_pitch_set_tolerance);
  return fn ? fn(o, tol) : 1;
}

uint_t aubio_pitch_set_unit(aubio_pitch_t* o, const char_t* mode) {
  NIMBREL_AUBIO(aubio_pitch_set_unit);
  return fn ? fn(o, mode) : 1;
}

uint_t aubio_pitch_set_silence(aubio_pitch_t* o, smpl_t silence) {
  NIMBREL_AUBIO(aubio_pitch_set_silence);
  return fn ? fn(o, silence) : 1;
}

smpl_t aubio_pitch_get_confidence(aubio_pitch_t* o) {
  NIMBREL_AUBIO(aubio_pitch_get_confidence);
  return fn ? fn(o) : 0;
}

}  // extern "C"
