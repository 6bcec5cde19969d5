// tavrin-import-wordnet: turns a WordNet 3.0 database into a knowledge-base
// file. All the work is in RunImportWordnet.
#include <iostream>
#include <string>
#include <vector>

#include "import_command.h"
#include "standard_output.h"

int main(int argc, char** argv) {
  // Standard output through a buffer that keeps the reason of a failure.
  const tavrin::tools::StandardOutputBuffer standard_output;
  std::vector<std::string> args(argv + 1, argv + argc);
  return tavrin::tools::wordnet::RunImportWordnet(args, std::cout, std::cerr);
}
