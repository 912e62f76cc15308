// What any launch of the app costs before its own work: the libraries the app
// links, loaded, and SDL started as the headless app starts it (the program's
// folder asked for, SDL_ttf initialised); then it exits. A call into each
// library keeps it among the program's needs.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <sqlite3.h>
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <pugixml.hpp>

int main() {
  char* base = SDL_GetBasePath();
  if (!base) return 1;
  SDL_free(base);
  if (TTF_Init() != 0) return 1;
  const pugi::xml_document document;
  OggVorbis_File vorbis{};
  const bool linked =
      IMG_Linked_Version() && ov_clear(&vorbis) == 0 && sqlite3_libversion_number() > 0 && !document.first_child();
  TTF_Quit();
  return linked ? 0 : 1;
}
