/*
 * Reads and writes string values under the current user's or the machine's registry hive,
 * converting names and data between the program's narrow strings and the wide strings the registry
 * API takes. read_value asks for the size first and then fetches into a buffer of that size;
 * write_value creates the key when missing and reports success only after the key has been
 * flushed.
 */
#include "platform/windows/windows_registry.h"

#include <windows.h>

#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

// Any hive other than machine maps to the current user.
HKEY root_of(RegistryHive hive) { return hive == RegistryHive::machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }

}  // namespace

std::optional<std::string> WindowsRegistry::read_value(RegistryHive hive, const std::string& key,
                                                       const std::string& name) {
  const std::wstring subkey = win::widen(key);
  const std::wstring value_name = win::widen(name);
  DWORD size = 0;
  // RRF_NOEXPAND keeps %VARIABLE% references as stored; a value of any other type fails the call
  // and gives nullopt.
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  if (RegGetValueW(root_of(hive), subkey.c_str(), value_name.c_str(), flags, nullptr, nullptr, &size) != ERROR_SUCCESS)
    return std::nullopt;
  // The size is in bytes; one extra wide character leaves room for a terminator, e.g. 10 bytes
  // gives a 6-character buffer.
  std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
  size = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(root_of(hive), subkey.c_str(), value_name.c_str(), flags, nullptr, value.data(), &size) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // Cut at the first null so that no terminator or padding stays in the result.
  value.resize(wcsnlen(value.c_str(), size / sizeof(wchar_t)));
  return win::narrow(value);
}

bool WindowsRegistry::write_value(RegistryHive hive, const std::string& key, const std::string& name,
                                  const std::string& value) {
  HKEY opened = nullptr;
  if (RegCreateKeyExW(root_of(hive), win::widen(key).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE,
                      nullptr, &opened, nullptr) != ERROR_SUCCESS)
    return false;
  const std::wstring data = win::widen(value);
  // The byte count includes the terminating null: "ab" is written as 6 bytes.
  const LONG result = RegSetValueExW(opened, win::widen(name).c_str(), 0, REG_SZ,
                                     reinterpret_cast<const BYTE*>(data.c_str()),
                                     static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
  // Written at once, as the contract says: the value is on the disk before we go on.
  const bool flushed = result == ERROR_SUCCESS && RegFlushKey(opened) == ERROR_SUCCESS;
  RegCloseKey(opened);
  return flushed;
}

}  // namespace parelia::platform
