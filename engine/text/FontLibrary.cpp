/*
 * Resolves font names to SDL_ttf faces and uses them to measure and render single lines. A name
 * becomes an index into files_, where names with the same path share an entry that keeps one face
 * per pixel size, opened on first use. measureLine and renderLine both choose through faceFor, so
 * a line is laid out with the face that draws it. The const methods fill mutable caches and one
 * scratch buffer without a lock, so calls must not overlap across threads.
 */
#include "engine/text/FontLibrary.h"

#include <cmath>
#include <system_error>

#include "engine/files/RegularFileRw.h"
#include "engine/text/FontFiles.h"
#include "engine/text/Utf8.h"

namespace engine {

namespace {

constexpr double kEstimatedAdvance = 0.55;
constexpr double kEstimatedLineHeight = 1.2;

// Halves round away from zero, so 12.5 gives 13. A size below 0.5 gives 0, which open() refuses,
// so callers estimate before they would divide by it.
int pixelSizeFor(double size) { return static_cast<int>(std::lround(size)); }

bool providesAll(TTF_Font* face, std::string_view text) {
  for (std::size_t pos = 0; pos < text.size();) {
    const std::uint32_t cp = utf8::next(text, pos);
    // Control characters are skipped, so a tab alone does not force the system face.
    if (cp >= 0x20 && !TTF_GlyphIsProvided32(face, cp)) return false;
  }
  return true;
}

}  // namespace

FontLibrary::FontLibrary(std::filesystem::path fontsDir) : dir_(std::move(fontsDir)) {}

FontLibrary::~FontLibrary() {
  // Faces close before the session ends SDL_ttf.
  files_.clear();
}

std::filesystem::path FontLibrary::fileFor(std::string_view font) const { return files_[fileIndex(font)].path; }

std::size_t FontLibrary::fileIndex(std::string_view font) const {
  if (auto it = byName_.find(font); it != byName_.end()) return it->second;
  const std::filesystem::path path = fontFileFor(dir_, font);
  std::size_t index = 0;
  while (index < files_.size() && files_[index].path != path) ++index;
  // Entries are only ever appended, which keeps the indices in byName_ valid.
  if (index == files_.size()) {
    files_.push_back(FontFile{path, false, {}});
    std::error_code ignored;
    if (debugLog_ && !std::filesystem::is_regular_file(path, ignored)) {
      *debugLog_ << "fonts: no file " << path.string() << "\n";
    }
  }
  byName_.emplace(std::string(font), index);
  return index;
}

TTF_Font* FontLibrary::open(std::size_t file, int pixelSize) const {
  if (!session_.ok() || pixelSize <= 0) return nullptr;
  FontFile& entry = files_[file];
  // A null face is a hit too: a size that failed to open is not tried again.
  if (auto it = entry.sizes.find(pixelSize); it != entry.sizes.end()) return it->second.get();
  // The face reads its file as glyphs are wanted, through the stream it keeps.
  RwPtr rw = openRegularFileRw(entry.path);
  const bool readable = rw != nullptr;
  // The 1 hands the stream to SDL_ttf, which closes it even when opening fails.
  FontPtr face(readable ? TTF_OpenFontRW(rw.release(), 1, pixelSize) : nullptr);
  if (!face && !entry.reportedMissing) {
    entry.reportedMissing = true;
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "fonts: cannot open %s: %s", entry.path.c_str(),
                readable ? TTF_GetError() : "no regular file that can be read");
  }
  TTF_Font* raw = face.get();
  entry.sizes.emplace(pixelSize, std::move(face));
  return raw;
}

TTF_Font* FontLibrary::faceFor(std::string_view font, int pixelSize, std::string_view text) const {
  TTF_Font* face = open(fileIndex(font), pixelSize);
  if (!face || utf8::isAscii(text) || providesAll(face, text)) return face;
  TTF_Font* system = open(fileIndex(fonts::System), pixelSize);
  return system ? system : face;
}

const char* FontLibrary::terminated(std::string_view text) const {
  // SDL_ttf wants a terminated string, which a view does not promise. The pointer holds only until
  // the next call.
  scratch_.assign(text);
  return scratch_.c_str();
}

Size FontLibrary::measureLine(std::string_view font, double size, std::string_view text) const {
  const int px = pixelSizeFor(size);
  TTF_Font* face = faceFor(font, px, text);
  if (!face) {
    return {kEstimatedAdvance * size * static_cast<double>(utf8::countCodePoints(text)), kEstimatedLineHeight * size};
  }
  // Scales whole-pixel results back to the asked size: at 12.4 the face is 12 pixels, so 120
  // pixels measure as 124.
  const double toContent = size / px;
  int w = 0;
  int h = 0;
  if (!text.empty() && TTF_SizeUTF8(face, terminated(text), &w, &h) != 0) w = 0;
  return {w * toContent, TTF_FontHeight(face) * toContent};
}

double FontLibrary::lineHeight(std::string_view font, double size) const {
  const int px = pixelSizeFor(size);
  TTF_Font* face = open(fileIndex(font), px);
  if (!face) return kEstimatedLineHeight * size;
  return TTF_FontHeight(face) * (size / px);
}

std::string_view FontLibrary::withinLineLimit(TTF_Font* face, std::string_view text) const {
  int width = 0;
  int height = 0;
  while (!text.empty() && TTF_SizeUTF8(face, terminated(text), &width, &height) == 0 && width > kMaxLinePixels) {
    // Fewer characters in proportion: always at least one fewer.
    const auto count = utf8::countCodePoints(text);
    // 1000 characters at 20000 pixels become 819, then are measured again because glyph widths
    // differ.
    text = utf8::firstCodePoints(text, count * kMaxLinePixels / static_cast<std::size_t>(width));
  }
  return text;
}

SurfacePtr FontLibrary::renderLine(std::string_view font, int pixelSize, std::string_view text, Color color) const {
  if (text.empty()) return nullptr;
  TTF_Font* face = faceFor(font, pixelSize, text);
  if (!face) return nullptr;
  const std::string_view shown = withinLineLimit(face, text);
  if (shown.empty()) return nullptr;
  // Clears any older SDL error, which would otherwise be logged as the reason below.
  SDL_ClearError();
  SurfacePtr line(TTF_RenderUTF8_Blended(face, terminated(shown), SDL_Color{color.r, color.g, color.b, color.a}));
  if (!line) {
    // SDL_ttf gives up on a surface it cannot allocate without saying so.
    const char* reason = TTF_GetError();
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "fonts: cannot render a line of %zu bytes at %d pixels: %s", shown.size(),
                pixelSize, *reason ? reason : "out of memory");
  }
  return line;
}

}  // namespace engine
