#pragma once
#include <string>

namespace engine {

// Who the program is: the program hands this to the shell, which names
// nothing of its own.
struct ProgramIdentity {
  std::string name;             // the command's name; the first word of its messages
  std::string version;          // what --version prints after the name
  std::string documentsFolder;  // the folder under the user's data folder
  std::string windowTitle;
  // Where an installed binary finds its resource tree, relative to its own
  // folder (for example ../share/NAME); empty where it is never installed.
  std::string installedResources;
  std::string desktopId;   // the desktop entry's name, which the window names as its class
  std::string windowIcon;  // the window's icon: an image in the resource tree; empty for none
};

}  // namespace engine
