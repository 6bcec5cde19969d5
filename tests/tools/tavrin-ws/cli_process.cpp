/*
 * Runs a program in a forked child and returns its exit status and output. Standard input, output
 * and error go through scratch files rather than pipes, so the child cannot stall on a full pipe
 * while the parent waits. When standard error is a terminal, the parent instead reads a
 * pseudo-terminal until it closes, and only then reaps the child.
 */
#include "cli_runner.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

extern char** environ;

namespace tavrin_test {
namespace fs = std::filesystem;

namespace {

// Inherited entries that `extra` also names are dropped first, so no name appears twice. TAVRIN_KB
// reaches the child only if `extra` sets it.
std::vector<std::string> ChildEnvironment(
    const std::map<std::string, std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (name == "TAVRIN_KB" || extra.count(name) > 0) continue;
    env.push_back(entry);
  }
  for (const auto& [name, value] : extra) env.push_back(name + "=" + value);
  return env;
}

// The result points into `strings`, which must outlive it and stay unmodified; the closing null is
// the terminator execve requires.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Reads everything from a pseudo-terminal master until the child side is
// closed (EIO on Linux).
std::string DrainTerminal(int master) {
  std::string text;
  char buffer[4096];
  while (true) {
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  return text;
}

}  // namespace

RunResult RunTavrinWsProcess(const RunSpec& spec) {
  ScratchDir io;
  const std::string in_path = io.Write("stdin", spec.stdin_text);
  const std::string out_path =
      spec.stdout_path ? *spec.stdout_path : (io.path() / "stdout").string();
  const std::string err_path = (io.path() / "stderr").string();

  // Everything that allocates is built before fork, leaving the child only raw pointers to pass
  // on.
  std::vector<std::string> argv_strings = {
      spec.program ? *spec.program : std::string(TAVRIN_WS_EXE)};
  argv_strings.insert(argv_strings.end(), spec.args.begin(), spec.args.end());
  std::vector<std::string> env_strings = ChildEnvironment(spec.env);
  std::vector<char*> argv = Pointers(argv_strings);
  std::vector<char*> envp = Pointers(env_strings);
  const std::string cwd = spec.cwd ? spec.cwd->string() : "";

  int master = -1;
  int slave = -1;
  if (spec.err_on_terminal &&
      openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    // Only async-signal-safe calls between fork and exec.
    const int in = open(in_path.c_str(), O_RDONLY);
    const int out = open(
        out_path.c_str(),
        O_WRONLY | O_CREAT | (spec.stdout_append ? O_APPEND : O_TRUNC), 0600);
    const int err =
        spec.err_on_terminal
            ? slave
            : open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Status 126 means the setup failed, 127 below that execve itself did.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    if (dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(126);
    if (master >= 0) close(master);
    // The group changes first, since after setuid the process would lack the privilege for setgid.
    // The files above are already open, so their 0600 mode does not matter to the new user.
    if (spec.uid &&
        (setgid(static_cast<gid_t>(*spec.uid)) != 0 ||
         setuid(static_cast<uid_t>(*spec.uid)) != 0)) {
      _exit(126);
    }
    if (spec.address_space_kib) {
      const rlim_t bytes = static_cast<rlim_t>(*spec.address_space_kib) * 1024;
      const struct rlimit limit = {bytes, bytes};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    // Comes after the opens, so a relative `stdout_path` resolves against the test's directory,
    // but a relative program path against `cwd`.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  RunResult result;
  if (spec.err_on_terminal) {
    // While the parent holds its own slave descriptor, the master never reports EIO and the drain
    // would hang.
    close(slave);
    result.err = DrainTerminal(master);
    close(master);
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed by a signal gives -1.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (!spec.stdout_path) result.out = ReadFile(out_path);
  if (!spec.err_on_terminal) result.err = ReadFile(err_path);
  return result;
}

}  // namespace tavrin_test
