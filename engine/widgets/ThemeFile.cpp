/*
 * Lays a theme's JSON over a complete set of defaults. loadThemeFolder() finds and parses the
 * file, themeFromJson() walks its sections, and the small read functions each apply one field.
 * Those readers share one rule: the output already holds the fallback, and a missing or malformed
 * value leaves it alone, so a bad field costs only itself. After the fields are applied, the icon
 * sheet is checked on disk and dropped if it is not there.
 */
#include "engine/widgets/ThemeFile.h"

#include <SDL_log.h>

#include <algorithm>
#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/data/Json.h"
#include "engine/files/FileIO.h"

namespace engine {

namespace {

// A theme file takes a few kilobytes; a larger one is taken for broken.
constexpr std::size_t kMaxThemeFileBytes = 1024 * 1024;

// Both a value that is not a string and a string that parseColour() refuses leave `out` as it was.
void readColour(const nlohmann::json& group, const char* key, Color& out) {
  auto it = group.find(key);
  if (it == group.end() || !it->is_string()) return;
  if (auto colour = parseColour(it->get<std::string>())) out = *colour;
}

// An empty string counts as missing, so a font name cannot be blanked from the file.
void readString(const nlohmann::json& group, const char* key, std::string& out) {
  auto it = group.find(key);
  if (it != group.end() && it->is_string() && !it->get<std::string>().empty()) out = it->get<std::string>();
}

// Lengths must be positive; zero would make controls vanish.
void readLength(const nlohmann::json& group, const char* key, double& out) {
  // The upper bound is exclusive: 999.5 is taken, while 1000 is ignored like 0, not cut down to
  // fit.
  auto it = group.find(key);
  if (it != group.end() && it->is_number() && it->get<double>() > 0 && it->get<double>() < 1000)
    out = it->get<double>();
}

// Takes whole numbers from 1 to `most`. A value outside is ignored, not clamped: 25 shadow layers
// against a limit of 24 leave the base's count. A number written as 12.0 is a float to the JSON
// library and is ignored too.
void readCount(const nlohmann::json& group, const char* key, int& out, int most) {
  auto it = group.find(key);
  if (it != group.end() && it->is_number_integer() && it->get<int>() >= 1 && it->get<int>() <= most) {
    out = it->get<int>();
  }
}

// Gives the readers an object to search even when the section is absent or of another type; every
// lookup in it then misses and the base values stay. The fallback is static because a reference to
// it is returned.
const nlohmann::json& section(const nlohmann::json& document, const char* key) {
  static const nlohmann::json empty = nlohmann::json::object();
  auto it = document.find(key);
  return it != document.end() && it->is_object() ? *it : empty;
}

// The key is the spelling used in theme.json. A colour added to ThemeColours needs a line here
// too, or the file's value for it is ignored.
void readColours(const nlohmann::json& c, ThemeColours& out) {
  readColour(c, "panel", out.panel);
  readColour(c, "panelStroke", out.panelStroke);
  readColour(c, "captionBar", out.captionBar);
  readColour(c, "captionGloss", out.captionGloss);
  readColour(c, "captionText", out.captionText);
  readColour(c, "text", out.text);
  readColour(c, "mutedText", out.mutedText);
  readColour(c, "accent", out.accent);
  readColour(c, "accentPressed", out.accentPressed);
  readColour(c, "accentText", out.accentText);
  readColour(c, "buttonFill", out.buttonFill);
  readColour(c, "buttonPressed", out.buttonPressed);
  readColour(c, "buttonStroke", out.buttonStroke);
  readColour(c, "buttonText", out.buttonText);
  readColour(c, "closeFill", out.closeFill);
  readColour(c, "closePressed", out.closePressed);
  readColour(c, "closeGlyph", out.closeGlyph);
  readColour(c, "switchOff", out.switchOff);
  readColour(c, "switchKnob", out.switchKnob);
  readColour(c, "switchKnobStroke", out.switchKnobStroke);
  readColour(c, "sliderTrack", out.sliderTrack);
  readColour(c, "tick", out.tick);
  readColour(c, "bubbleFill", out.bubbleFill);
  readColour(c, "bubbleText", out.bubbleText);
  readColour(c, "listFill", out.listFill);
  readColour(c, "listStroke", out.listStroke);
  readColour(c, "rowSeparator", out.rowSeparator);
  readColour(c, "rowPressed", out.rowPressed);
  readColour(c, "rowText", out.rowText);
  readColour(c, "listHeaderFill", out.listHeaderFill);
  readColour(c, "listHeaderText", out.listHeaderText);
  readColour(c, "editBarFill", out.editBarFill);
  readColour(c, "editBarPressed", out.editBarPressed);
  readColour(c, "editBarText", out.editBarText);
  readColour(c, "shadow", out.shadow);
}

void readIcons(const nlohmann::json& icons, const std::filesystem::path& folder, ThemeIcons& out) {
  std::string file;
  readString(icons, "file", file);
  // Without a file name the base's sheet is kept whole, and any columns or rows given are ignored.
  // With one, the sheet is replaced and its grid starts again from 1 by 1.
  if (!file.empty()) {
    IconSheet sheet;
    // Joined as text, without looking at the disk: folder "themes/wood" and file "./icons.png"
    // give "themes/wood/icons.png", with forward slashes on every platform.
    sheet.file = (folder / file).lexically_normal().generic_string();
    readCount(icons, "columns", sheet.columns, 64);
    readCount(icons, "rows", sheet.rows, 64);
    out.sheet = std::move(sheet);
  }
  // The limit of 4096 is the icon count of the largest grid accepted above, 64 by 64.
  readCount(icons, "back", out.back, 64 * 64);
  readCount(icons, "delete", out.deleteRow, 64 * 64);
}

}  // namespace

std::optional<Color> parseColour(std::string_view text) {
  if (text.size() != 7 && text.size() != 9) return std::nullopt;
  if (text.front() != '#') return std::nullopt;
  // Alpha starts opaque and is overwritten only by the nine-character form.
  std::uint8_t parts[4] = {0, 0, 0, 255};
  // Seven characters give i from 0 to 2 and nine give 0 to 3, reading pairs at offsets 1, 3, 5 and
  // 7. "#ff8000" becomes 255, 128, 0 with alpha 255.
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const char* first = text.data() + 1 + i * 2;
    unsigned value = 0;
    auto [end, error] = std::from_chars(first, first + 2, value, 16);
    // from_chars() stops at the first character that is not a hex digit and still reports success
    // for "1g", so the end position has to be checked as well.
    if (error != std::errc() || end != first + 2) return std::nullopt;
    parts[i] = static_cast<std::uint8_t>(value);
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

// Works on its own copy of `base` and returns it; keys that are not read here have no effect.
Theme themeFromJson(const nlohmann::json& document, const std::filesystem::path& folder, Theme base) {
  if (!document.is_object()) return base;
  readColours(section(document, "colours"), base.colours);

  const auto& fonts = section(document, "fonts");
  readString(fonts, "caption", base.fonts.caption);
  readString(fonts, "text", base.fonts.text);
  readString(fonts, "label", base.fonts.label);
  readString(fonts, "button", base.fonts.button);
  readString(fonts, "list", base.fonts.list);
  readString(fonts, "bubble", base.fonts.bubble);

  const auto& fontSizes = section(document, "fontSizes");
  readLength(fontSizes, "caption", base.fontSizes.caption);
  readLength(fontSizes, "text", base.fontSizes.text);
  readLength(fontSizes, "button", base.fontSizes.button);
  readLength(fontSizes, "list", base.fontSizes.list);
  readLength(fontSizes, "bubble", base.fontSizes.bubble);

  const auto& radii = section(document, "radii");
  readLength(radii, "window", base.radii.window);
  readLength(radii, "button", base.radii.button);
  readLength(radii, "list", base.radii.list);
  readLength(radii, "bubble", base.radii.bubble);

  const auto& shadow = section(document, "shadow");
  if (auto it = shadow.find("enabled"); it != shadow.end() && it->is_boolean()) base.shadow.enabled = it->get<bool>();
  // Unlike the lengths, an opacity out of range is clamped, so 1.5 becomes 1, and 0 is allowed.
  if (auto it = shadow.find("opacity"); it != shadow.end() && it->is_number()) {
    base.shadow.opacity = std::clamp(it->get<double>(), 0.0, 1.0);
  }
  readLength(shadow, "offsetY", base.shadow.offsetY);
  readLength(shadow, "spread", base.shadow.spread);
  readCount(shadow, "layers", base.shadow.layers, 24);

  const auto& sizes = section(document, "sizes");
  readLength(sizes, "captionBar", base.sizes.captionBar);
  readLength(sizes, "closeButton", base.sizes.closeButton);
  readLength(sizes, "button", base.sizes.button);
  readLength(sizes, "switch", base.sizes.switchHeight);
  readLength(sizes, "slider", base.sizes.slider);
  readLength(sizes, "listRow", base.sizes.listRow);
  readLength(sizes, "listHeader", base.sizes.listHeader);
  readLength(sizes, "editBar", base.sizes.editBar);
  readLength(sizes, "icon", base.sizes.icon);
  readLength(sizes, "gap", base.sizes.gap);

  readIcons(section(document, "icons"), folder, base.icons);
  return base;
}

ThemeLoad loadThemeFolder(const Files& files, const std::string& name, const std::filesystem::path& folder,
                          std::ostream* debugLog) {
  ThemeLoad load;
  // Set before anything can fail, so that the defaults returned early also carry the requested
  // name.
  load.theme.name = name;
  const std::string jsonName = (folder / "theme.json").generic_string();
  const auto jsonPath = files.resourcePath(jsonName);
  std::optional<nlohmann::json> document = jsonPath ? loadJsonFile(*jsonPath, kMaxThemeFileBytes) : std::nullopt;
  if (!document || !document->is_object()) {
    SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "widgets: theme %s: %s is missing or broken; using the defaults",
                name.c_str(), jsonName.c_str());
    if (debugLog) *debugLog << "widgets: theme " << name << ": no usable file " << jsonName << "\n";
    return load;
  }
  load.theme = themeFromJson(*document, folder, load.theme);
  load.theme.name = name;
  // True for now: a missing icon sheet below takes it back, while the colours, fonts and sizes
  // already read are kept.
  load.complete = true;
  if (load.theme.icons.sheet) {
    const auto sheetPath = files.resourcePath(load.theme.icons.sheet->file);
    if (!sheetPath || !fileExists(*sheetPath)) {
      SDL_LogWarn(SDL_LOG_CATEGORY_APPLICATION, "widgets: theme %s: no icon sheet %s", name.c_str(),
                  load.theme.icons.sheet->file.c_str());
      if (debugLog) *debugLog << "widgets: theme " << name << ": no file " << load.theme.icons.sheet->file << "\n";
      // With no sheet, icons are left out.
      load.theme.icons.sheet.reset();
      load.complete = false;
    }
  }
  return load;
}

}  // namespace engine
