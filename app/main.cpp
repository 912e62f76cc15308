#include "app/Startup.h"
#include "engine/shell/Shell.h"

int main(int argc, char** argv) { return engine::runProgram(argc, argv, nimbrel::startApp); }
