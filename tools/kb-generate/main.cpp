#include <iostream>
#include <string>
#include <vector>

#include "generator_cli.h"
#include "standard_output.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  // Standard output through a buffer that keeps the reason of a failure.
  const tavrin::tools::StandardOutputBuffer standard_output;
  return tavrin::tools::RunKbGenerate(
      std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
