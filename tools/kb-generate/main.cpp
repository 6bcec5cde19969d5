/*
 * Passes the arguments after the program name to RunKbGenerate and returns its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "generator_cli.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return tavrin::tools::RunKbGenerate(
      std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
