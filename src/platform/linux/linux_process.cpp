#include "platform/linux/linux_process.h"
#include "platform/linux/linux_program_files.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

namespace parelia::platform {

LinuxProcess::LinuxProcess(int argc, char** argv) {
  if (argc > 0) argv0_ = argv[0];
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

std::string LinuxProcess::program_path() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  return argv0_;
}

std::optional<std::string> LinuxProcess::environment(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (!value) return std::nullopt;
  return std::string(value);
}

namespace {

// True when `folder` exists (or could be made) as a real folder of this user.
bool private_folder(const std::string& folder) {
  ::mkdir(folder.c_str(), 0700);
  struct stat st;
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid();
}

}  // namespace

std::string LinuxProcess::marker_folder() {
  // Another user may have planted /tmp/parelia-<uid>; such a folder cannot
  // be trusted with the markers, so the next place is taken.
  std::vector<std::string> candidates;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
    candidates.push_back(std::string(runtime) + "/parelia");
  candidates.push_back("/tmp/parelia-" + std::to_string(::getuid()));
  if (const char* home = std::getenv("HOME"); home && *home) {
    ::mkdir((std::string(home) + "/.cache").c_str(), 0700);
    candidates.push_back(std::string(home) + "/.cache/parelia");
  }
  for (const auto& folder : candidates)
    if (private_folder(folder)) return folder;
  return {};
}

bool LinuxProcess::create_marker(const std::string& name) {
  const std::string folder = marker_folder();
  if (folder.empty()) return false;
  std::string file = name;
  for (char& c : file)
    if (c == '/') c = '_';
  const std::string path = folder + "/" + file + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return false;  // ours until the process ends
  ::close(fd);
  return true;
}

void LinuxProcess::broadcast(const std::string& name) {
  const char* display_name = std::getenv("DISPLAY");
  if (!display_name || !*display_name) return;
  Display* display = XOpenDisplay(nullptr);
  if (!display) return;
  Atom message = XInternAtom(display, name.c_str(), False);
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = message;
      event.xclient.format = 32;
      XSendEvent(display, children[i], False, NoEventMask, &event);
    }
    if (children) XFree(children);
  }
  XSync(display, False);
  XCloseDisplay(display);
}

bool LinuxProcess::open_document(const std::string& path) {
  // GLib reaps what it starts here (through an intermediate child), so
  // nothing is left to wait for.
  if (is_program_file(path)) {
    gchar* program[] = {const_cast<gchar*>(path.c_str()), nullptr};
    GError* error = nullptr;
    const bool started = g_spawn_async(nullptr, program, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &error);
    // A file marked executable that the kernel does not run is a document.
    const bool document = error && g_error_matches(error, G_SPAWN_ERROR, G_SPAWN_ERROR_NOEXEC);
    if (error) g_error_free(error);
    if (started || !document) return started;
  }
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(path.c_str()), nullptr};
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
}

void LinuxProcess::on_termination(std::function<void()> handler) {
  termination_handler_ = std::move(handler);
  if (signals_installed_) return;
  signals_installed_ = true;
  auto dispatch = [](gpointer self) -> gboolean {
    auto* process = static_cast<LinuxProcess*>(self);
    process->termination_received_ = true;
    if (process->termination_handler_) {
      process->termination_handler_();
    } else {
      std::_Exit(128 + SIGTERM);
    }
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, dispatch, this);
  g_unix_signal_add(SIGINT, dispatch, this);
}

}  // namespace parelia::platform
