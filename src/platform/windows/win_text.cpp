/*
 * Bridges the program's UTF-8 and the UTF-16 of the wide Win32 calls. It also turns UTF-8 paths
 * into the absolute, backslash-separated form shown to people, or into the long-prefixed form
 * handed to file functions. api_path builds on display_path, which strips any prefix the input
 * already carries, so a prefixed path never gets a second one.
 */
#include "platform/windows/win_text.h"

#include <windows.h>

#include "lib/encoding.h"

namespace parelia::platform::win {

std::wstring widen(const std::string& text) {
  // wchar_t is 16 bits on Windows, so each UTF-16 unit becomes one wide character unchanged.
  const std::u16string units = utf8_to_utf16(text);
  return std::wstring(units.begin(), units.end());
}

std::string narrow(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  // Called once without a buffer to learn the byte count, then again to fill a string of exactly
  // that size.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
  return out;
}

std::wstring display_path(const std::string& path) {
  if (path.empty()) return {};
  std::wstring wide = strip_long_prefix(widen(path));
  for (auto& c : wide)
    if (c == L'/') c = L'\\';
  // GetFullPathNameW resolves "." and ".." by name and never climbs above
  // the root of a drive or share.
  DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  size = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  // The first call counts the terminating null and the second returns the length without it, so
  // for C:\a the sizes are 5 then 4, and resize drops the null.
  full.resize(size);
  return full;
}

std::wstring api_path(const std::string& path) {
  std::wstring full = display_path(path);
  if (full.size() < 2) return full;
  if (full.compare(0, 2, L"\\\\") == 0) {
    if (full.size() > 2 && (full[2] == L'?' || full[2] == L'.')) return full;  // a device path
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  return L"\\\\?\\" + full;
}

std::wstring strip_long_prefix(const std::wstring& path) {
  if (path.compare(0, 8, L"\\\\?\\UNC\\") == 0) return L"\\\\" + path.substr(8);
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path.substr(4);
  return path;
}

std::string error_text(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
      reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text = length ? narrow(buffer, length) : "Error " + std::to_string(code);
  if (buffer) LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace parelia::platform::win
