// Links every library of the web build's prefix and uses each a little:
// SQLite in memory, pugixml, nlohmann-json, a PNG written and read back
// through SDL_image (libpng, zlib), FreeType through SDL_ttf, and SDL_mixer's
// Ogg Vorbis decoder. Prints a line per check; exits 1 when one fails.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <sqlite3.h>

#include <array>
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

  std::printf("%s\n", failures == 0 ? "web-deps-check: all passed" : "web-deps-check: failures");
  return failures == 0 ? 0 : 1;
}
