/*
 * Reads the program's options from left to right into a CommandLine, or stops at the first bad one
 * with a message, and builds the usage text. An option given twice keeps its last value, and
 * asking for help does not end the reading, so a bad option after it is still an error.
 */
#include "engine/shell/CommandLine.h"

#include <charconv>

namespace engine {

namespace {

bool parseWindowSize(const std::string& value, int& width, int& height) {
  const auto x = value.find('x');
  if (x == std::string::npos) return false;
  const char* begin = value.data();
  const char* mid = begin + x;
  const char* end = begin + value.size();
  auto [p1, e1] = std::from_chars(begin, mid, width);
  auto [p2, e2] = std::from_chars(mid + 1, end, height);
  // Both numbers must use up their side of the 'x': "1024x768" passes, "1024x768px" and "x768" do
  // not. On failure width and height may already have been changed, so the caller must not use
  // them then.
  if (e1 != std::errc() || p1 != mid || e2 != std::errc() || p2 != end) return false;
  return width >= 64 && height >= 48 && width <= 16384 && height <= 16384;
}

}  // namespace

CommandLineResult parseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i on, so the loop does not read it as an option. It is
    // taken whatever it looks like: in "--script --headless" the file is "--headless". A missing
    // or empty one gives nullopt and leaves i alone.
    auto value = [&](const char* option) -> std::optional<std::string> {
      if (i + 1 >= args.size() || args[i + 1].empty()) return std::nullopt;
      (void)option;
      return args[++i];
    };
    if (arg == "--headless") {
      cl.headless = true;
    } else if (arg == "--fullscreen") {
      cl.fullscreen = true;
    } else if (arg == "--help" || arg == "-h") {
      cl.help = true;
    } else if (arg == "--version") {
      cl.version = true;
    } else if (arg == "--data-dir") {
      auto v = value("--data-dir");
      if (!v) return {std::nullopt, "--data-dir needs a folder"};
      cl.dataDir = *v;
    } else if (arg == "--script") {
      auto v = value("--script");
      if (!v) return {std::nullopt, "--script needs a file"};
      cl.script = *v;
    } else if (arg == "--window") {
      auto v = value("--window");
      if (!v || !parseWindowSize(*v, cl.windowWidth, cl.windowHeight)) {
        return {std::nullopt, "--window needs a size such as 1024x768, got '" + (v ? *v : std::string()) + "'"};
      }
      cl.windowSizeGiven = true;
    } else {
      return {std::nullopt, "unknown option '" + arg + "'"};
    }
  }
  return {cl, {}};
}

std::string usageText(const std::string& program, const std::string& documentsFolder) {
  return "usage: " + program +
         " [options]\n"
         "  --data-dir DIR   documents folder (default $XDG_DATA_HOME/" +
         documentsFolder +
         ")\n"
         "  --headless       no window, no audio device, virtual time\n"
         "  --script FILE    run a script of commands (see README)\n"
         "  --window WxH     window size (default: fits the screen, at most 1024x768)\n"
         "  --fullscreen     fill the screen\n"
         "  --help           show this text\n"
         "  --version        show the version\n";
}

}  // namespace engine
