#include "platform/linux/page_network_filter.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace parelia::platform {
namespace {

// The rule syntax has no alternation: one rule per scheme. Schemes are
// matched without regard to case.
constexpr const char* kRules =
    R"([{"trigger":{"url-filter":"^https?:"},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"^wss?:"},"action":{"type":"block"}},)"
    R"({"trigger":{"url-filter":"^ftps?:"},"action":{"type":"block"}}])";

constexpr gint64 kCompileLimit = 10 * G_USEC_PER_SEC;

// Lives on the heap: when the wait gives up, the late answer frees it.
struct Compilation {
  WebKitUserContentFilter* filter = nullptr;
  bool done = false;
  bool abandoned = false;
};

void on_compiled(GObject* store, GAsyncResult* result, gpointer data) {
  auto* compilation = static_cast<Compilation*>(data);
  compilation->filter =
      webkit_user_content_filter_store_save_finish(WEBKIT_USER_CONTENT_FILTER_STORE(store), result, nullptr);
  compilation->done = true;
  if (!compilation->abandoned) return;
  if (compilation->filter) webkit_user_content_filter_unref(compilation->filter);
  delete compilation;
}

// The compiled rules are loaded once added; their folder, which WebKit
// filled, is emptied through the open folder and removed.
void remove_store(const char* folder) {
  const int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    if (DIR* dir = ::fdopendir(fd)) {
      while (const dirent* entry = ::readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
          ::unlinkat(::dirfd(dir), entry->d_name, 0);
      ::closedir(dir);
    } else {
      ::close(fd);
    }
  }
  ::rmdir(folder);
}

}  // namespace

bool block_network_loads(WebKitUserContentManager* content) {
  // A private folder (mode 0700) for the compiled form of the rules.
  gchar* folder = g_dir_make_tmp("parelia-pages-XXXXXX", nullptr);
  if (!folder) return false;
  WebKitUserContentFilterStore* store = webkit_user_content_filter_store_new(folder);
  GBytes* rules = g_bytes_new_static(kRules, std::strlen(kRules));
  auto* compilation = new Compilation;
  webkit_user_content_filter_store_save(store, "network", rules, nullptr, on_compiled, compilation);
  g_bytes_unref(rules);

  // Compiling takes a moment on a worker of WebKit's; its answer arrives
  // through the main loop.
  const gint64 deadline = g_get_monotonic_time() + kCompileLimit;
  while (!compilation->done && g_get_monotonic_time() < deadline)
    if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);

  bool added = false;
  if (!compilation->done) {
    compilation->abandoned = true;
  } else {
    if (compilation->filter) {
      webkit_user_content_manager_add_filter(content, compilation->filter);
      webkit_user_content_filter_unref(compilation->filter);
      added = true;
    }
    delete compilation;
  }
  g_object_unref(store);
  remove_store(folder);
  g_free(folder);
  return added;
}

}  // namespace parelia::platform
