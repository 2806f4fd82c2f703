/*
 * Wraps raw Win32 handle work: looped writes, FILETIME and Unix time conversion, a user-only
 * security descriptor, unique names beside a file, and the handle-backed streams.
 * HandleWriteStream writes through write_all and keeps a failure, so close reports it together
 * with flush and close.
 */
#include "platform/windows/win_handle.h"

#include <sddl.h>

#include <atomic>
#include <memory>

namespace parelia::platform::win {
namespace {

// The number of 100 ns FILETIME ticks between its epoch and the Unix epoch.
constexpr std::int64_t kUnixEpochIn100ns = 116444736000000000LL;

// The textual SID of the user the process runs as; empty when unknown.
std::wstring current_user_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  Handle owned(token);
  DWORD size = 0;
  // This first call only learns the buffer size; its failure is expected.
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  auto buffer = std::make_unique<unsigned char[]>(size);
  if (!GetTokenInformation(token, TokenUser, buffer.get(), size, &size)) return {};
  wchar_t* text = nullptr;
  if (!ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &text)) return {};
  std::wstring sid = text;
  // The text was allocated by the conversion, so it is copied and then freed with LocalFree.
  LocalFree(text);
  return sid;
}

}  // namespace

bool write_all(HANDLE file, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    // WriteFile takes a DWORD count, so each call writes at most 1 GiB; a zero-byte write fails
    // instead of looping.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    size -= written;
  }
  return true;
}

std::int64_t filetime_to_unix_ns(const FILETIME& time) {
  const std::int64_t ticks =
      (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | static_cast<std::int64_t>(time.dwLowDateTime);
  return (ticks - kUnixEpochIn100ns) * 100;
}

FILETIME unix_seconds_to_filetime(std::int64_t seconds) {
  // One second is 10,000,000 ticks: 1 second gives the epoch offset plus 10,000,000.
  const auto ticks = static_cast<std::uint64_t>(seconds * 10000000LL + kUnixEpochIn100ns);
  FILETIME out;
  out.dwLowDateTime = static_cast<DWORD>(ticks);
  out.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return out;
}

PSECURITY_DESCRIPTOR user_only_security() {
  const std::wstring sid = current_user_sid();
  if (sid.empty()) return nullptr;
  // Protected (no inherited entries): full access for the user alone.
  const std::wstring sddl = L"D:P(A;OICI;FA;;;" + sid + L")";
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    return nullptr;
  return descriptor;
}

std::wstring sibling_temp_name(const std::wstring& path) {
  // Process id plus a counter keep names apart across processes and calls, e.g.
  // "a.dat.parelia-412-3.tmp".
  static std::atomic<unsigned> counter{0};
  return path + L".parelia-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++counter) +
         L".tmp";
}

}  // namespace parelia::platform::win

#include "platform/windows/win_streams.h"

namespace parelia::platform::win {

std::int64_t HandleReadStream::read(void* buffer, std::size_t size) {
  DWORD got = 0;
  const DWORD want = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (!ReadFile(file_.get(), buffer, want, &got, nullptr)) return -1;
  return got;
}

bool HandleWriteStream::write(const void* data, std::size_t size) {
  if (!file_ || failed_) return false;
  if (!write_all(file_.get(), data, size)) failed_ = true;
  return !failed_;
}

bool HandleWriteStream::close() {
  if (!file_) return !failed_;
  // Flushing first shows whether the data reached the disk; close succeeds only if no write failed
  // and both steps worked.
  const bool flushed = FlushFileBuffers(file_.get()) != 0;
  const bool closed = file_.reset();
  return !failed_ && flushed && closed;
}

}  // namespace parelia::platform::win
