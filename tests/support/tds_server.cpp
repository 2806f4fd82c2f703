/*
 * Starts the Python TDS fixture as a child process, passing the seed file, journal file, logins
 * and faults as arguments, and takes its port from the first line it prints. The folder made here
 * holds the seed, the journal and any backup files, and lives until stop() removes it together
 * with the process. journal() parses the journal file each time it is called; statements() and
 * logins() split those entries by the "LOGIN " prefix. SilentServer only binds and listens on a
 * loopback port the kernel picks.
 */
#include "tds_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace parelia::testing {
namespace {

// mkdtemp fills in the XXXXXX of the buffer in place, so the returned pattern is the real folder
// name.
std::filesystem::path make_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "parelia-tds-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// Reads the first line the server prints, waiting at most `limit`.
std::string read_first_line(int fd, std::chrono::milliseconds limit) {
  // One deadline covers all reads, so several partial reads together still wait at most `limit`.
  const auto deadline = std::chrono::steady_clock::now() + limit;
  std::string line;
  // Also ends on timeout, poll failure or end of output, so the result may be empty or lack a
  // newline; it may also hold text past the first line.
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  return line;
}

// Undoes the journal's escapes: "a\\tb" becomes "a", tab, "b"; any other escaped character stands
// for itself, and a lone trailing backslash is kept.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char c = text[++i];
    out += c == 'n' ? '\n' : c == 'r' ? '\r' : c == 't' ? '\t' : c;
  }
  return out;
}

}  // namespace

const char* const TdsServer::kSystemSchema = R"(
CREATE TABLE BDZS (DATABAZA TEXT);
CREATE TABLE BKDS (ID_BKD INTEGER, DATABAZA TEXT);
CREATE TABLE UPDATES (ID_UPDATE INTEGER, TYP_PARAM INTEGER);
CREATE TABLE REGISTRE (ID_POLOZKA INTEGER, NAZOV TEXT, HODNOTA TEXT);
CREATE TABLE syslogins (name TEXT, dbname TEXT COLLATE NOCASE);
CREATE TABLE sysdatabases (NAME TEXT COLLATE NOCASE, FILENAME TEXT);
CREATE TABLE sysusers (dbname TEXT COLLATE NOCASE, name TEXT);
)";

TdsServer::TdsServer(const std::string& seed, const std::map<std::string, std::string>& logins,
                     const TdsFaults& faults)
    : folder_(make_folder()) {
  // Both files exist before the spawn: the server reads the seed at start, and journal() finds an
  // empty file before any entry.
  std::ofstream(folder_ / "seed.sql") << seed;
  std::ofstream(folder_ / "journal.txt");

  std::vector<std::string> args = {"/usr/bin/python3", PARELIA_FIXTURES_DIR "/tds_server.py",
                                   "--seed", (folder_ / "seed.sql").string(), "--journal",
                                   (folder_ / "journal.txt").string(), "--drive-root",
                                   folder_.string()};
  for (const auto& [user, password] : logins) {
    args.push_back("--login");
    args.push_back(user + "=" + password);
  }
  for (const auto& pattern : faults.failing) {
    args.push_back("--fail");
    args.push_back(pattern);
  }
  if (!faults.stop_on.empty()) {
    args.push_back("--stop-on");
    args.push_back(faults.stop_on);
  }
  std::vector<char*> argv;
  // The argv pointers point into `args`, which must stay alive until posix_spawn returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, read() sees end of output once the child exits.
  close(out[1]);
  if (rc != 0) {
    close(out[0]);
    pid_ = -1;
    // With pid_ already -1, stop() only removes the folder.
    stop();
    throw std::runtime_error("cannot start the TDS test server");
  }
  const std::string line = read_first_line(out[0], std::chrono::seconds(10));
  close(out[0]);
  // atoi stops at the newline ("41234\n" gives 41234) and gives 0 for empty or non-numeric text,
  // which counts as failure.
  port_ = std::atoi(line.c_str());
  if (port_ <= 0) {
    stop();
    throw std::runtime_error("the TDS test server did not report its port");
  }
}

TdsServer::~TdsServer() { stop(); }

// Called from the destructor and from the constructor's failure paths; resetting pid_ to -1 makes
// a second call only remove the folder again.
void TdsServer::stop() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    // Bounded: a server that ignores SIGTERM is killed after two seconds.
    for (int i = 0; i < 200; ++i) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      // The blocking wait reaps the child after SIGKILL so no zombie remains.
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
  }
  // The error_code overload keeps a failed removal from throwing, even inside the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string TdsServer::prefix() const {
  return "Provider=SQLOLEDB.1;Persist Security Info=False;Data Source=127.0.0.1," +
         std::to_string(port_) + ";Initial Catalog=";
}

std::vector<JournalEntry> TdsServer::journal() const {
  std::vector<JournalEntry> entries;
  std::ifstream in(folder_ / "journal.txt");
  std::string line;
  while (std::getline(in, line)) {
    const auto tab = line.find('\t');
    // Lines without a tab are skipped; only the first tab separates the database from the text.
    if (tab == std::string::npos) continue;
    entries.push_back({line.substr(0, tab), unescape(line.substr(tab + 1))});
  }
  return entries;
}

std::vector<std::string> TdsServer::statements() const {
  std::vector<std::string> texts;
  for (const auto& entry : journal())
    if (entry.text.rfind("LOGIN ", 0) != 0) texts.push_back(entry.text);
  return texts;
}

int TdsServer::logins() const {
  int count = 0;
  for (const auto& entry : journal())
    if (entry.text.rfind("LOGIN ", 0) == 0) ++count;
  return count;
}

SilentServer::SilentServer() {
  socket_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The zero-initialised port asks the kernel for a free one; getsockname then reads back the port
  // it chose.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The kernel completes the connections in the backlog; nobody reads them.
  if (socket_ < 0 || bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(socket_, 16) != 0 ||
      getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    throw std::runtime_error("cannot open a listening socket");
  port_ = ntohs(address.sin_port);
}

SilentServer::~SilentServer() {
  if (socket_ >= 0) close(socket_);
}

}  // namespace parelia::testing
