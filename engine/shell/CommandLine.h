#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct CommandLine {
  std::optional<std::filesystem::path> dataDir;
  bool headless = false;
  std::optional<std::filesystem::path> script;
  // Without --window the desktop shell fits the window to the screen, at
  // most this size.
  int windowWidth = 1024;
  int windowHeight = 768;
  bool windowSizeGiven = false;
  bool fullscreen = false;
  bool help = false;
  bool version = false;
};

struct CommandLineResult {
  std::optional<CommandLine> options;
  std::string error;  // one line naming the bad option or value
};

// Parses the arguments after the program name.
CommandLineResult parseCommandLine(const std::vector<std::string>& args);

// The --help text; the default documents folder is named by its folder name.
std::string usageText(const std::string& program, const std::string& documentsFolder);

}  // namespace engine
