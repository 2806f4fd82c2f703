// Ownership of Win32 handles and the helpers the file backends share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <utility>

namespace parelia::platform::win {

// A file or object handle closed when it goes away.
class Handle {
 public:
  Handle() = default;
  explicit Handle(HANDLE h) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() { reset(); }
  Handle(Handle&& other) noexcept : h_(std::exchange(other.h_, nullptr)) {}
  Handle& operator=(Handle&& other) noexcept {
    if (this != &other) {
      reset();
      h_ = std::exchange(other.h_, nullptr);
    }
    return *this;
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  HANDLE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }
  // Closes the handle; false when the close failed.
  bool reset() {
    if (!h_) return true;
    const bool ok = CloseHandle(h_) != 0;
    h_ = nullptr;
    return ok;
  }

 private:
  HANDLE h_ = nullptr;
};

// Writes all of `size` bytes; false on any failure.
bool write_all(HANDLE file, const void* data, std::size_t size);

// FILETIME (100 ns since 1601) and Unix time.
std::int64_t filetime_to_unix_ns(const FILETIME& time);
FILETIME unix_seconds_to_filetime(std::int64_t seconds);

// A security descriptor that grants the current user alone full access
// (nothing inherited); nullptr when it cannot be made. Free with LocalFree.
PSECURITY_DESCRIPTOR user_only_security();

// A name beside `path` for a file written before it is renamed into place.
std::wstring sibling_temp_name(const std::wstring& path);

}  // namespace parelia::platform::win
