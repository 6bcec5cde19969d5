// import_command.h - the command line of tavrin-import-wordnet as a function,
// so that tests can run it in-process.
#ifndef TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_
#define TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_

#include <ostream>
#include <string>
#include <vector>

namespace tavrin::tools::wordnet {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // unreadable or damaged database, write error
constexpr int kExitUsage = 2;

// Runs the importer with the arguments after the program name. Help and the
// summary go to `out`; errors, one "error: ..." line, go to `err`.
int RunImportWordnet(const std::vector<std::string>& args, std::ostream& out,
                     std::ostream& err);

}  // namespace tavrin::tools::wordnet

#endif  // TAVRIN_TOOLS_IMPORT_WORDNET_IMPORT_COMMAND_H_
