/*
 * Process services for Linux: the program's own path, arguments and environment, per-user lock
 * files used as markers, a named X11 client message sent to top-level windows, opening files, and
 * reacting to SIGTERM and SIGINT. Markers live in the first private folder marker_folder finds,
 * and their descriptors stay in marker_fds_ until release_markers closes them. libX11 is loaded on
 * first use through dlopen. Termination signals arrive as GLib main-loop sources that call
 * whichever handler on_termination set last.
 */
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_program_files.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <glib-unix.h>
#include <glib.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <type_traits>

namespace parelia::platform {

LinuxProcess::LinuxProcess(int argc, char** argv) {
  // argv[0] is kept only as the fallback of program_path; arguments_ gets the rest, without the
  // program's own name.
  if (argc > 0) argv0_ = argv[0];
  for (int i = 1; i < argc; ++i) arguments_.emplace_back(argv[i]);
}

std::string LinuxProcess::program_path() {
  char buffer[PATH_MAX];
  // readlink writes no terminating NUL, so the string is built from the returned length; if the
  // call fails, argv[0] is returned as given.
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
  // lstat does not follow a link, so a link planted at the name fails S_ISDIR, and a folder of
  // another uid fails the owner test; mkdir's own failure, such as EEXIST, is ignored because this
  // check decides.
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
  // Each '/' becomes '_' so the marker stays one file inside the folder: "app/setup" gives
  // "app_setup.lock".
  for (char& c : file)
    if (c == '/') c = '_';
  const std::string path = folder + "/" + file + ".lock";
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // LOCK_NB makes the attempt fail at once, rather than wait, while another open descriptor holds
  // the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
    marker_fds_.push_back(fd);  // ours until the process ends
    return false;
  }
  ::close(fd);
  return true;
}

void LinuxProcess::release_markers() {
  // Closing a descriptor drops its flock; the lock files stay on disk.
  for (int fd : marker_fds_) ::close(fd);
  marker_fds_.clear();
}

void LinuxProcess::set_environment(const std::string& name, const std::optional<std::string>& value) {
  if (value)
    ::setenv(name.c_str(), value->c_str(), 1);
  else
    ::unsetenv(name.c_str());
}

namespace {

// The few calls of libX11 a broadcast makes. The library is opened when the
// first broadcast is sent, so that a run that sends none (and a machine
// without X11) never loads it.
struct X11Calls {
  Display* (*open_display)(const char*) = nullptr;
  Atom (*intern_atom)(Display*, const char*, Bool) = nullptr;
  Status (*query_tree)(Display*, Window, Window*, Window*, Window**, unsigned int*) = nullptr;
  Status (*send_event)(Display*, Window, Bool, long, XEvent*) = nullptr;
  int (*free)(void*) = nullptr;
  int (*sync)(Display*, Bool) = nullptr;
  int (*close_display)(Display*) = nullptr;
  bool complete() const {
    return open_display && intern_atom && query_tree && send_event && free && sync && close_display;
  }
};

const X11Calls& x11_calls() {
  // The lambda runs once, on first use, and the library is never closed, so the function pointers
  // stay valid for the whole run.
  static const X11Calls calls = [] {
    X11Calls c;
    void* library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!library) return c;
    auto take = [library](const char* name, auto& function) {
      // A missing symbol leaves its pointer null, which complete() then reports.
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(library, name));
    };
    take("XOpenDisplay", c.open_display);
    take("XInternAtom", c.intern_atom);
    take("XQueryTree", c.query_tree);
    take("XSendEvent", c.send_event);
    take("XFree", c.free);
    take("XSync", c.sync);
    take("XCloseDisplay", c.close_display);
    return c;
  }();
  return calls;
}

}  // namespace

void LinuxProcess::broadcast(const std::string& name) {
  const char* display_name = std::getenv("DISPLAY");
  if (!display_name || !*display_name) return;
  const X11Calls& x = x11_calls();
  if (!x.complete()) return;
  Display* display = x.open_display(nullptr);
  if (!display) return;
  Atom message = x.intern_atom(display, name.c_str(), False);
  Window root = DefaultRootWindow(display), parent, *children = nullptr;
  unsigned int count = 0;
  // XQueryTree overwrites root and fills children with the root window's direct children; each
  // gets a ClientMessage whose type is the atom of name and whose data is all zero.
  if (x.query_tree(display, root, &root, &parent, &children, &count)) {
    for (unsigned int i = 0; i < count; ++i) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = children[i];
      event.xclient.message_type = message;
      event.xclient.format = 32;
      x.send_event(display, children[i], False, NoEventMask, &event);
    }
    if (children) x.free(children);
  }
  // XSync makes the server handle the queued events before the connection closes.
  x.sync(display, False);
  x.close_display(display);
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
    // Any failure other than NOEXEC returns false; only that one falls through to xdg-open.
    if (started || !document) return started;
  }
  gchar* argv[] = {const_cast<gchar*>("xdg-open"), const_cast<gchar*>(path.c_str()), nullptr};
  return g_spawn_async(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr);
}

void LinuxProcess::on_termination(std::function<void()> handler) {
  // Each call replaces the handler, while the signal sources are added once.
  termination_handler_ = std::move(handler);
  if (signals_installed_) return;
  signals_installed_ = true;
  // GLib runs this from the main loop, not inside the signal handler; with no handler set, the
  // process exits with 143 (128 + 15) even for SIGINT.
  auto dispatch = [](gpointer self) -> gboolean {
    auto* process = static_cast<LinuxProcess*>(self);
    process->termination_received_ = true;
    if (process->termination_handler_) {
      process->termination_handler_();
    } else {
      std::_Exit(128 + SIGTERM);
    }
    // Keeping the source lets a later signal dispatch again.
    return G_SOURCE_CONTINUE;
  };
  g_unix_signal_add(SIGTERM, dispatch, this);
  g_unix_signal_add(SIGINT, dispatch, this);
}

}  // namespace parelia::platform
