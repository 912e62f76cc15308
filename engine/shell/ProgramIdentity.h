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
};

}  // namespace engine
