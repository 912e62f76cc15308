// Links every library of the web build's prefix and uses each a little:
// SQLite in memory, pugixml, nlohmann-json, a PNG written and read back
// through SDL_image (libpng, zlib), FreeType through SDL_ttf, SDL_mixer's
// Ogg Vorbis decoder, and aubio's pitch and onset detection on a tone (over
// FFTW). Prints a line per check; exits 1 when one fails.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <aubio/aubio.h>
#include <sqlite3.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <string_view>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what);
  if (!ok) {
    ++failures;
  }
}

int sqliteSum() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    return -1;
  }
  int sum = -1;
  sqlite3_stmt* select = nullptr;
  if (sqlite3_exec(db, "CREATE TABLE t(x); INSERT INTO t VALUES (1), (2), (3);", nullptr, nullptr, nullptr) ==
          SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT sum(x) FROM t", -1, &select, nullptr) == SQLITE_OK &&
      sqlite3_step(select) == SQLITE_ROW) {
    sum = sqlite3_column_int(select, 0);
  }
  sqlite3_finalize(select);
  sqlite3_close(db);
  return sum;
}

bool pngRoundTrip() {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    return false;
  }
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 10, 20, 30, 255));
  static std::array<unsigned char, 4096> buffer{};
  SDL_RWops* out = SDL_RWFromMem(buffer.data(), static_cast<int>(buffer.size()));
  const bool saved = IMG_SavePNG_RW(surface, out, 0) == 0;
  const auto size = SDL_RWtell(out);
  SDL_RWclose(out);
  SDL_FreeSurface(surface);
  if (!saved || size <= 0) {
    return false;
  }
  SDL_Surface* back = IMG_Load_RW(SDL_RWFromConstMem(buffer.data(), static_cast<int>(size)), 1);
  if (back == nullptr) {
    return false;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(back);
  if (rgba == nullptr) {
    return false;
  }
  const auto* pixel = static_cast<const unsigned char*>(rgba->pixels);
  const bool same = rgba->w == 4 && pixel[0] == 10 && pixel[1] == 20 && pixel[2] == 30;
  SDL_FreeSurface(rgba);
  return same;
}

// A 440 Hz tone after 0.25 s of silence, read hop by hop: the hop of the
// first onset (-1 for none) and the pitch YIN reads at the end.
struct ToneReading {
  long onsetHop = -1;
  double hz = 0;
};

ToneReading readTone() {
  // Not a power of two: aubio's FFT is FFTW's, which takes any size.
  constexpr unsigned rate = 44100, hop = 256, window = 2400;
  ToneReading reading;
  aubio_pitch_t* pitch = new_aubio_pitch("yinfast", window, hop, rate);
  aubio_onset_t* onset = new_aubio_onset("energy", 1024, hop, rate);
  fvec_t* in = new_fvec(hop);
  fvec_t* out = new_fvec(1);
  if (pitch != nullptr && onset != nullptr && in != nullptr && out != nullptr) {
    aubio_pitch_set_unit(pitch, "Hz");
    const long silentHops = rate / 4 / hop;
    for (long h = 0; h < silentHops + 40; ++h) {
      for (unsigned i = 0; i < hop; ++i) {
        const double t = static_cast<double>(h * hop + i) / rate;
        in->data[i] = h < silentHops ? 0.0F : static_cast<smpl_t>(0.5 * std::sin(2 * M_PI * 440 * t));
      }
      aubio_onset_do(onset, in, out);
      if (out->data[0] != 0 && reading.onsetHop < 0) {
        reading.onsetHop = h - silentHops;
      }
      aubio_pitch_do(pitch, in, out);
      reading.hz = out->data[0];
    }
  }
  if (out != nullptr) del_fvec(out);
  if (in != nullptr) del_fvec(in);
  if (onset != nullptr) del_aubio_onset(onset);
  if (pitch != nullptr) del_aubio_pitch(pitch);
  return reading;
}

}  // namespace

int main() {
  check(sqliteSum() == 6, "sqlite: a table in memory sums to 6");

  pugi::xml_document doc;
  check(doc.load_string("<scale name='major'><step>2</step></scale>") &&
            std::string_view(doc.child("scale").attribute("name").as_string()) == "major",
        "pugixml: parses an element and its attribute");

  const auto json = nlohmann::json::parse(R"({"frets": [0, 2, 4]})");
  check(json.at("frets").at(2) == 4, "nlohmann-json: parses an array");

  check(pngRoundTrip(), "SDL_image: a PNG written and read back keeps its pixels");

  check(TTF_Init() == 0, "SDL_ttf: FreeType starts");
  static constexpr std::array<unsigned char, 8> notAFont{1, 2, 3, 4, 5, 6, 7, 8};
  check(TTF_OpenFontRW(SDL_RWFromConstMem(notAFont.data(), notAFont.size()), 1, 12) == nullptr,
        "SDL_ttf: refuses bytes that are no font");
  TTF_Quit();

  check((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) != 0, "SDL_mixer: the Ogg Vorbis decoder is there");
  Mix_Quit();

  const ToneReading tone = readTone();
  check(std::fabs(tone.hz - 440) < 1, "aubio: yinfast reads a 440 Hz tone within 1 Hz in a 2400-sample window");
  check(tone.onsetHop >= 0 && tone.onsetHop <= 8, "aubio: the energy onset fires at the tone's start");

  std::printf("%s\n", failures == 0 ? "web-deps-check: all passed" : "web-deps-check: failures");
  return failures == 0 ? 0 : 1;
}
