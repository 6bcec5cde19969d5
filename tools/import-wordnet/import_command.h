// import_command.h - the command line of tavrin-import-wordnet as a function,
// so that tests can run it in-process.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_

#include <ostream>
#include <string>
#include <vector>

#include "exit_codes.h"

namespace tavrin::tools::wordnet {

// Runs the importer with the arguments after the program name and returns
// the exit status (kExitFailure: unreadable or damaged database, write
// error). Help and the summary go to `out`; errors, one
// "tavrin-import-wordnet: error: ..." line, go to `err`.
int RunImportWordnet(const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_
