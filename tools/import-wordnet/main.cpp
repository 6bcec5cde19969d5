// tavrin-import-wordnet: turns a WordNet 3.0 database into a knowledge-base
// file. All the work is in RunImportWordnet.
#include <iostream>
#include <string>
#include <vector>

#include "import_command.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return tavrin::tools::wordnet::RunImportWordnet(args, std::cout, std::cerr);
}
