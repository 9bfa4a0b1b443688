#include "cups_server.hh"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/temp_dir.hh"

extern char** environ;

namespace dyelist::e2e {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How long cupsd may take to take connections, and to end when told to.
constexpr auto kStartLimit = 10s;
constexpr auto kStopLimit = 5s;

int MillisecondsLeft(SteadyClock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// The program's path: as given when it holds a slash, else the first executable one in PATH,
// /usr/sbin or /sbin (the administration commands live there, outside many users' PATH).
std::optional<std::string> FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    return access(name.c_str(), X_OK) == 0 ? std::optional(name) : std::nullopt;
  }
  const char* path = std::getenv("PATH");
  std::string dirs = std::string(path != nullptr ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
  std::istringstream in(dirs);
  for (std::string dir; std::getline(in, dir, ':');) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::nullopt;
}

// The test's environment with `overrides` put in.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (overrides.count(entry.substr(0, entry.find('='))) == 0) env.push_back(entry);
  }
  for (const auto& [name, value] : overrides) env.push_back(name + "=" + value);
  return env;
}

// Starts `path` in a process group of its own, with no input and `output` as both standard
// output and error. `die_with_us`: the kernel kills it when the test process goes.
pid_t Spawn(const std::string& path, const std::vector<std::string>& argv,
            const std::vector<std::string>& env, int output, bool die_with_us) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);

  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  setpgid(0, 0);
  if (die_with_us) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
  }
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = open("/dev/null", O_RDONLY);
  dup2(null, STDIN_FILENO);
  dup2(output, STDOUT_FILENO);
  dup2(output, STDERR_FILENO);
  // Nothing of the test's (a terminal's other end, a listening socket) may stay open in it.
  close_range(3, ~0U, 0);
  execve(path.c_str(), args.data(), envp.data());
  _exit(127);
}

// Waits for `pid` until `deadline`; its wait status, or nothing when it is still running.
std::optional<int> WaitUntil(pid_t pid, SteadyClock::time_point deadline) {
  for (;;) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return status;
    if (done < 0 && errno != EINTR) return -1;
    if (SteadyClock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(5ms);
  }
}

bool TakesConnections(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof(address.sun_path) - 1);
  const bool connected =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  close(fd);
  return connected;
}

// A fresh scratch folder in TMPDIR, or in /tmp when TMPDIR's path would leave no room for the
// socket's name in a Unix socket address.
fs::path MakeFolder() {
  const char* tmp = std::getenv("TMPDIR");
  std::string base = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
  const std::string leaf = "/dyelist-cups-XXXXXX";
  if (base.size() + leaf.size() + std::string_view("/cups.sock").size() >=
      sizeof(sockaddr_un{}.sun_path)) {
    base = "/tmp";
  }
  std::string pattern = base + leaf;
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  }
  return pattern;
}

void RemoveFolder(const fs::path& folder) {
  std::error_code ec;
  // cupsd narrows the rights on its folders; give them back to the owner so that all can go.
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
  for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::end(it);
       it.increment(ec)) {
    if (!it->is_symlink(ec)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
  }
  fs::remove_all(folder, ec);
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out.flush()) throw std::runtime_error("cannot write " + path);
}

std::string Tail(const std::string& text, std::size_t most) {
  return text.size() > most ? "..." + text.substr(text.size() - most) : text;
}

std::string ServerConfiguration(const std::string& socket_path) {
  // This socket only: no network port, no sharing or browsing, no web pages; anyone may do
  // anything, as the test's user is the only one who can reach the socket's folder.
  return "Listen " + socket_path +
         "\n"
         "LogLevel debug\n"
         "MaxLogSize 0\n"
         "Browsing No\n"
         "BrowseLocalProtocols none\n"
         "DefaultShared No\n"
         "WebInterface No\n"
         "<Policy default>\n"
         "  JobPrivateAccess all\n"
         "  JobPrivateValues none\n"
         "  SubscriptionPrivateAccess all\n"
         "  SubscriptionPrivateValues none\n"
         "  <Limit All>\n"
         "    Order deny,allow\n"
         "  </Limit>\n"
         "</Policy>\n";
}

std::string FilesConfiguration(const std::string& root) {
  // Every file cupsd writes stays in the folder; Printcap too, else it would write the system's.
  return "ServerRoot " + root + "\nRequestRoot " + root + "/spool\nCacheDir " + root +
         "/cache\nStateDir " + root + "/state\nTempDir " + root + "/tmp\nServerKeychain " + root +
         "/ssl\nPrintcap " + root + "/printcap\nErrorLog " + root + "/log/error_log\nAccessLog " +
         root + "/log/access_log\nPageLog " + root + "/log/page_log\n";
}

}  // namespace

CupsServer::CupsServer() : folder_(MakeFolder()), socket_(Path("cups.sock")) {
  const std::optional<std::string> cupsd = FindProgram("cupsd");
  if (!cupsd) {
    failure_ = "cupsd was not found in PATH, /usr/sbin or /sbin (it comes with the cups package)";
    return;
  }
  for (const char* dir : {"spool", "cache", "state", "tmp", "log", "home"}) {
    fs::create_directory(Path(dir));
  }
  WriteText(Path("cupsd.conf"), ServerConfiguration(socket_));
  WriteText(Path("cups-files.conf"), FilesConfiguration(folder_.string()));

  const int output =
      open(Path("log/cupsd.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (output < 0) {
    failure_ = "cannot write the log of cupsd: " + std::string(std::strerror(errno));
    return;
  }
  const pid_t pid =
      Spawn(*cupsd, {*cupsd, "-f", "-c", Path("cupsd.conf"), "-s", Path("cups-files.conf")},
            Environment({}), output, true);
  close(output);
  if (pid < 0) {
    failure_ = "cannot fork for cupsd: " + std::string(std::strerror(errno));
    return;
  }

  const auto deadline = SteadyClock::now() + kStartLimit;
  for (;;) {
    if (const std::optional<int> status = WaitUntil(pid, SteadyClock::now())) {
      failure_ = "cupsd ended at start (wait status " + std::to_string(*status) + "):\n" + Log();
      return;
    }
    if (TakesConnections(socket_)) break;
    if (SteadyClock::now() >= deadline) {
      pid_ = pid;
      Stop();
      failure_ = "cupsd took no connections within " +
                 std::to_string(std::chrono::seconds(kStartLimit).count()) + " s:\n" + Log();
      return;
    }
    std::this_thread::sleep_for(10ms);
  }
  pid_ = pid;
}

CupsServer::~CupsServer() {
  Stop();
  RemoveFolder(folder_);
}

std::map<std::string, std::string> CupsServer::ClientEnvironment() const {
  return {{"CUPS_SERVER", socket_}, {"HOME", Path("home")}};
}

ToolRun CupsServer::Run(const std::vector<std::string>& argv, int limit_ms) const {
  ToolRun run;
  const std::optional<std::string> program = FindProgram(argv.at(0));
  if (!program) {
    run.output = argv[0] + ": not found";
    return run;
  }
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    run.output = "pipe: " + std::string(std::strerror(errno));
    return run;
  }
  const pid_t pid = Spawn(*program, argv, Environment(ClientEnvironment()), pipe_fds[1], true);
  close(pipe_fds[1]);
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limit_ms);
  for (;;) {
    pollfd p{pipe_fds[0], POLLIN, 0};
    const int ready = poll(&p, 1, MillisecondsLeft(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    char buffer[4096];
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(pipe_fds[0]);
  const std::optional<int> status = pid < 0 ? std::optional(-1) : WaitUntil(pid, deadline);
  if (!status) {
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    run.output += "\n(killed after " + std::to_string(limit_ms) + " ms)";
    return run;
  }
  run.finished = true;
  run.status = WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
  return run;
}

void CupsServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!WaitUntil(pid_, SteadyClock::now() + kStopLimit)) {
    kill(-pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // A backend or filter it left behind in its process group.
  kill(-pid_, SIGKILL);
  pid_ = -1;
}

std::string CupsServer::Log() const {
  return "cupsd's output:\n" + Tail(testing::ReadFileBytes(Path("log/cupsd.out")), 2000) +
         "\ncupsd's error log:\n" + Tail(testing::ReadFileBytes(Path("log/error_log")), 6000);
}

}  // namespace dyelist::e2e
