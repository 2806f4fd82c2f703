/*
 * Implements the file system interface with wide Win32 calls, each path passed through api_path
 * first. Whole-file writes go to a sibling temporary name through write_new, flushed, and are then
 * renamed or swapped into place so the target never holds a half-written file; when a step fails,
 * the temporary is deleted. Most queries start from attributes(), which treats an empty path and a
 * failed lookup alike as absent. Reparse points are checked before writing, so a link is removed
 * or refused rather than written through. temp_dir caches its folder in workspace_, and later
 * calls return that folder while it exists.
 */
#include "platform/windows/windows_files.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "platform/windows/win_handle.h"
#include "platform/windows/win_streams.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

using win::api_path;
using win::Handle;
using win::HandleReadStream;
using win::HandleWriteStream;
using win::widen;

// Lets other openers read, write, delete or rename while the handle is open, so querying identity
// or setting times does not fail on a file someone else holds.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Gives nullopt both for an empty path and for any failed lookup, so callers cannot tell a missing
// entry from one that cannot be queried.
std::optional<WIN32_FILE_ATTRIBUTE_DATA> attributes(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (path.empty() || !GetFileAttributesExW(api_path(path).c_str(), GetFileExInfoStandard, &data))
    return std::nullopt;
  return data;
}

bool is_dir(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }
bool is_reparse(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }

// Writes `bytes` to the new file `path`, flushed; removed again on failure.
bool write_new(const std::wstring& path, std::string_view bytes, SECURITY_ATTRIBUTES* security) {
  // Share mode 0 with CREATE_NEW: the call fails if the name exists already, and nobody else can
  // open the file until it is closed.
  Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  bool ok = win::write_all(file.get(), bytes.data(), bytes.size()) && FlushFileBuffers(file.get());
  // The close is checked too, and it must come before the delete, since a handle opened with no
  // sharing would block DeleteFileW.
  ok = file.reset() && ok;
  if (!ok) DeleteFileW(path.c_str());
  return ok;
}

// Holds an owned named mutex for as long as the object lives; the destructor releases ownership,
// then the Handle member closes the mutex. ReleaseMutex fails on a thread that does not own the
// mutex, so the lock must be destroyed on the thread that took it.
class MutexLock final : public FileLock {
 public:
  explicit MutexLock(Handle mutex) : mutex_(std::move(mutex)) {}
  ~MutexLock() override { ReleaseMutex(mutex_.get()); }

 private:
  Handle mutex_;
};

// The name of the update lock of a file: its full path compared as Windows
// compares names, hashed into a mutex name of fixed length.
std::wstring lock_name(const std::string& path) {
  std::wstring full = win::display_path(path);
  // Upper-casing gives paths that differ only in letter case one mutex, as Windows treats them as
  // one file.
  CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
  // Each UTF-16 unit is xored in and the hash multiplied, wrapping modulo 2^64; the decimal number
  // keeps the name short whatever the path length. Two paths that collide only make each other
  // wait.
  std::uint64_t hash = 1469598103934665603ULL;
  for (wchar_t c : full) hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ULL;
  return L"Local\\parelia-update-" + std::to_wstring(hash);
}

std::optional<BY_HANDLE_FILE_INFORMATION> identity(const std::string& path) {
  // Opens the entry itself rather than a link's target (FILE_FLAG_OPEN_REPARSE_POINT), and folders
  // too (FILE_FLAG_BACKUP_SEMANTICS); only attributes are read.
  Handle file(CreateFileW(api_path(path).c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  BY_HANDLE_FILE_INFORMATION info;
  if (!file || !GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
  return info;
}

// An unset variable and an empty one both give an empty string.
std::string env(const char* name) {
  const wchar_t* value = _wgetenv(widen(name).c_str());
  return value ? win::narrow(value, wcslen(value)) : std::string{};
}

}  // namespace

bool WindowsFileSystem::file_exists(const std::string& path) {
  auto data = attributes(path);
  return data && !is_dir(data->dwFileAttributes);
}

bool WindowsFileSystem::dir_exists(const std::string& path) {
  auto data = attributes(path);
  return data && is_dir(data->dwFileAttributes);
}

std::optional<FileStamp> WindowsFileSystem::stamp(const std::string& path) {
  auto data = attributes(path);
  if (!data || is_dir(data->dwFileAttributes)) return std::nullopt;
  FileStamp out;
  // Joins the two 32-bit halves; e.g. high 1 and low 16 give 4294967312 bytes.
  out.size = (static_cast<std::uint64_t>(data->nFileSizeHigh) << 32) | data->nFileSizeLow;
  out.mtime_ns = win::filetime_to_unix_ns(data->ftLastWriteTime);
  return out;
}

bool WindowsFileSystem::is_link(const std::string& path) {
  auto data = attributes(path);
  return data && is_reparse(data->dwFileAttributes);
}

bool WindowsFileSystem::is_read_only(const std::string& path) {
  auto data = attributes(path);
  // A folder always gives false, even with the read-only bit set.
  return data && !is_dir(data->dwFileAttributes) && (data->dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

std::optional<std::string> WindowsFileSystem::read_file(const std::string& path) {
  auto stream = open_read(path);
  if (!stream) return std::nullopt;
  std::string out;
  char buffer[65536];
  // Reads in 64 KiB chunks until read returns 0; a negative return at any point discards what was
  // read and gives nullopt.
  for (;;) {
    const auto n = stream->read(buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (n == 0) return out;
    out.append(buffer, static_cast<std::size_t>(n));
  }
}

bool WindowsFileSystem::write_file(const std::string& path, std::string_view bytes) {
  auto data = attributes(path);
  // A folder or a read-only file is refused before anything is written; a missing file is allowed.
  if (data && (is_dir(data->dwFileAttributes) || (data->dwFileAttributes & FILE_ATTRIBUTE_READONLY))) return false;
  const std::wstring target = api_path(path);
  const std::wstring temp = win::sibling_temp_name(target);
  if (!write_new(temp, bytes, nullptr)) return false;
  bool placed;
  // An existing regular file is swapped with ReplaceFileW; a new name or a reparse point gets a
  // plain rename, which replaces the link itself rather than its target.
  if (data && !is_reparse(data->dwFileAttributes))
    placed = ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
  else
    placed = MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  // On either failure the flushed temporary is deleted.
  if (!placed) DeleteFileW(temp.c_str());
  return placed;
}

// Unlike write_file, the placing step is always a rename, so the old file's access list is not
// carried over and the new file keeps the user-only one.
bool WindowsFileSystem::write_private_file(const std::string& path, std::string_view bytes) {
  auto data = attributes(path);
  if (data && is_dir(data->dwFileAttributes)) return false;
  // The descriptor is needed only while CreateFileW makes the file, so it is freed right after the
  // write, whether or not the write worked.
  PSECURITY_DESCRIPTOR descriptor = win::user_only_security();
  if (!descriptor) return false;
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  const std::wstring target = api_path(path);
  const std::wstring temp = win::sibling_temp_name(target);
  const bool written = write_new(temp, bytes, &security);
  LocalFree(descriptor);
  if (!written) return false;
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  DeleteFileW(temp.c_str());
  return false;
}

bool WindowsFileSystem::append_file(const std::string& path, std::string_view bytes) {
  // OPEN_ALWAYS makes a missing file; FILE_APPEND_DATA alone puts every write at the end. Others
  // may read meanwhile but not write.
  Handle file(CreateFileW(api_path(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  const bool ok = win::write_all(file.get(), bytes.data(), bytes.size()) && FlushFileBuffers(file.get());
  return file.reset() && ok;
}

std::unique_ptr<FileLock> WindowsFileSystem::lock_for_update(const std::string& path) {
  // With FALSE, CreateMutexW opens the mutex of that name if another process made it, without
  // taking ownership yet.
  Handle mutex(CreateMutexW(nullptr, FALSE, lock_name(path).c_str()));
  if (!mutex) return nullptr;
  // Waits at most 10 seconds; a timeout or failure gives nullptr. WAIT_ABANDONED still grants
  // ownership, taken over from a holder that ended without releasing.
  const DWORD waited = WaitForSingleObject(mutex.get(), 10000);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) return nullptr;
  return std::make_unique<MutexLock>(std::move(mutex));
}

std::unique_ptr<ReadStream> WindowsFileSystem::open_read(const std::string& path) {
  // Others may read and write but not delete or rename the file while the stream is open.
  Handle file(CreateFileW(api_path(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  // A folder gives nullptr.
  if (!file || dir_exists(path)) return nullptr;
  return std::make_unique<HandleReadStream>(std::move(file));
}

std::unique_ptr<WriteStream> WindowsFileSystem::open_write(const std::string& path) {
  // A link in the last component is taken away, never written through.
  if (is_link(path) && !remove_link(path)) return nullptr;
  // CREATE_ALWAYS truncates an existing file or makes a new one.
  Handle file(CreateFileW(api_path(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return nullptr;
  return std::make_unique<HandleWriteStream>(std::move(file));
}

std::unique_ptr<WriteStream> WindowsFileSystem::open_append(const std::string& path) {
  // Only a plain file that is there already: a link is never written through.
  if (is_link(path) || !file_exists(path)) return nullptr;
  // OPEN_EXISTING: a file removed between the check and the open makes this fail rather than
  // create a new one.
  Handle file(CreateFileW(api_path(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return nullptr;
  return std::make_unique<HandleWriteStream>(std::move(file));
}

std::optional<DiskSpace> WindowsFileSystem::disk_space(const std::string& folder) {
  ULARGE_INTEGER available, total;
  // available is what the calling user may use, total the volume's size; the volume's total free
  // bytes are not asked for.
  if (!GetDiskFreeSpaceExW(api_path(folder).c_str(), &available, &total, nullptr)) return std::nullopt;
  return DiskSpace{available.QuadPart, total.QuadPart};
}

bool WindowsFileSystem::set_mtime(const std::string& path, std::int64_t unix_seconds) {
  // BACKUP_SEMANTICS lets a folder be opened as well, so folders get their time set too.
  Handle file(CreateFileW(api_path(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file) return false;
  const FILETIME time = win::unix_seconds_to_filetime(unix_seconds);
  // Only the last-write time changes; creation and access times are passed as null and stay as
  // they are.
  return SetFileTime(file.get(), nullptr, nullptr, &time) && file.reset();
}

std::vector<DirEntry> WindowsFileSystem::list(const std::string& folder, const std::string& pattern) {
  std::vector<DirEntry> out;
  std::wstring query = api_path(folder);
  if (query.empty()) return out;
  // e.g. folder C:\x and pattern *.txt give the query C:\x\*.txt after api_path; a folder given
  // with a trailing separator gets no second one.
  if (query.back() != L'\\') query += L'\\';
  query += widen(pattern);
  WIN32_FIND_DATAW found;
  // FindExInfoBasic skips the short 8.3 names, which the entries do not use.
  HANDLE search = FindFirstFileExW(query.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  // A missing folder and a pattern with no match both give an empty vector.
  if (search == INVALID_HANDLE_VALUE) return out;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    out.push_back({win::narrow(name), is_dir(found.dwFileAttributes),
                   (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0});
  } while (FindNextFileW(search, &found));
  FindClose(search);
  // Sorted by the byte order of the UTF-8 names, so the result does not depend on the order the
  // file system returns; upper case sorts before lower case.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
  return out;
}

std::optional<std::vector<FolderEntry>> WindowsFileSystem::list_folder(const std::string& folder, bool enter_link) {
  // Unlike list, a folder that cannot be opened gives nullopt rather than an empty vector.
  auto open = open_folder(folder, enter_link);
  if (!open) return std::nullopt;
  return open->entries();
}

bool WindowsFileSystem::clear_attributes(const std::string& path) {
  auto data = attributes(path);
  if (!data) return false;
  // A reparse point is left untouched and reported as success.
  if (is_reparse(data->dwFileAttributes)) return true;
  if (is_dir(data->dwFileAttributes)) return false;
  return SetFileAttributesW(api_path(path).c_str(), FILE_ATTRIBUTE_NORMAL) != 0;
}

bool WindowsFileSystem::remove_link(const std::string& path) {
  auto data = attributes(path);
  // Only a reparse point is removed; a plain file, a plain folder or a missing path gives false.
  if (!data || !is_reparse(data->dwFileAttributes)) return false;
  // Either call removes the reparse point itself, never what it points to.
  if (is_dir(data->dwFileAttributes)) return RemoveDirectoryW(api_path(path).c_str()) != 0;
  return DeleteFileW(api_path(path).c_str()) != 0;
}

bool WindowsFileSystem::replace_with_copy(const std::string& from, const std::string& to) {
  auto existing = attributes(to);
  const std::wstring source = api_path(from);
  const std::wstring target = api_path(to);
  // With nothing at `to` this is a plain copy_file.
  if (!existing) return copy_file(from, to);
  const bool link = is_reparse(existing->dwFileAttributes);
  // A folder or a read-only file at `to` is refused, but a link there is allowed, since it is
  // removed rather than written to.
  if (!link && (is_dir(existing->dwFileAttributes) || (existing->dwFileAttributes & FILE_ATTRIBUTE_READONLY)))
    return false;
  const std::wstring temp = win::sibling_temp_name(target);
  // COPY_FILE_FAIL_IF_EXISTS makes the copy fail rather than overwrite something already at the
  // temporary name.
  if (!CopyFileExW(source.c_str(), temp.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS)) return false;
  // The link is removed only after the copy exists, so a failed copy leaves the link in place.
  if (link && !remove_link(to)) {
    // CopyFileExW carries the source's attributes over, and DeleteFileW fails on a read-only file,
    // so the attributes are cleared first.
    SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
    DeleteFileW(temp.c_str());
    return false;
  }
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temp.c_str());
  return false;
}

bool WindowsFileSystem::move_file(const std::string& from, const std::string& to) {
  // Across volumes MoveFileExW copies and then deletes the source; without
  // MOVEFILE_REPLACE_EXISTING an existing `to` makes it fail.
  return MoveFileExW(api_path(from).c_str(), api_path(to).c_str(), MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH);
}

bool WindowsFileSystem::same_file(const std::string& a, const std::string& b) {
  auto first = identity(a);
  auto second = identity(b);
  // When either path cannot be opened, the full paths from display_path are compared exactly,
  // letter case included; e.g. two missing files with the same spelling count as the same.
  if (!first || !second) return win::display_path(a) == win::display_path(b);
  // Volume serial number plus the 64-bit file index identify one file across hard links and
  // different spellings of its path.
  return first->dwVolumeSerialNumber == second->dwVolumeSerialNumber &&
         first->nFileIndexHigh == second->nFileIndexHigh && first->nFileIndexLow == second->nFileIndexLow;
}

bool WindowsFileSystem::remove_file(const std::string& path) {
  auto data = attributes(path);
  // A folder or a missing path gives false.
  if (!data || is_dir(data->dwFileAttributes)) return false;
  return DeleteFileW(api_path(path).c_str()) != 0;
}

bool WindowsFileSystem::create_dir(const std::string& path) {
  return CreateDirectoryW(api_path(path).c_str(), nullptr) != 0;
}

bool WindowsFileSystem::create_dirs(const std::string& path) {
  if (path.empty()) return false;
  // An existing folder counts as success without touching anything.
  if (dir_exists(path)) return true;
  std::wstring full = win::display_path(path);
  while (!full.empty() && (full.back() == L'\\')) full.pop_back();
  const auto cut = full.find_last_of(L'\\');
  // cut > 0 stops at a path whose only separator is at its very start.
  if (cut != std::wstring::npos && cut > 0) {
    const std::string parent = win::narrow(full.substr(0, cut + 1));
    // Parents are made first, recursively, from the top down.
    if (parent.size() < full.size() && !dir_exists(parent) && !create_dirs(parent)) return false;
  }
  // dir_exists after a failed create covers a folder that another process made meanwhile.
  return create_dir(win::narrow(full)) || dir_exists(path);
}

bool WindowsFileSystem::remove_dir(const std::string& path) {
  auto data = attributes(path);
  // A reparse point is refused even when it is a folder link, so a junction is never removed here;
  // remove_link does that.
  if (!data || !is_dir(data->dwFileAttributes) || is_reparse(data->dwFileAttributes)) return false;
  return RemoveDirectoryW(api_path(path).c_str()) != 0;
}

bool WindowsFileSystem::copy_file(const std::string& from, const std::string& to) {
  // Written beside `to` and renamed into place without replacing, so `to`
  // never holds part of a file and a file that appeared there meanwhile stays.
  const std::wstring target = api_path(to);
  const std::wstring temp = win::sibling_temp_name(target);
  if (!CopyFileExW(api_path(from).c_str(), temp.c_str(), nullptr, nullptr, nullptr, COPY_FILE_FAIL_IF_EXISTS))
    return false;
  if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return true;
  SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_NORMAL);
  DeleteFileW(temp.c_str());
  return false;
}

bool WindowsFileSystem::rename(const std::string& from, const std::string& to) {
  // Fails when `to` exists or lies on another volume, since neither MOVEFILE_REPLACE_EXISTING nor
  // MOVEFILE_COPY_ALLOWED is given.
  return MoveFileExW(api_path(from).c_str(), api_path(to).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

std::string WindowsFileSystem::temp_dir() {
  // The cached folder is returned at once while it still exists.
  if (!workspace_.empty() && dir_exists(workspace_)) return workspace_;
  wchar_t base[MAX_PATH + 1];
  // GetTempPathW returns the length without the terminating null; 0 means failure, and the fixed
  // Windows folder is used instead.
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  std::string folder = length ? win::narrow(base, length) : std::string("C:\\Windows\\Temp\\");
  if (folder.back() != '\\') folder += '\\';
  wchar_t user[256];
  DWORD user_length = 256;
  std::string name = "parelia";
  // Without a user name, the folder name is just parelia.
  if (GetUserNameW(user, &user_length)) name += "-" + win::narrow(user, wcslen(user));
  PSECURITY_DESCRIPTOR descriptor = win::user_only_security();
  SECURITY_ATTRIBUTES security{sizeof security, descriptor, FALSE};
  // Our own folder when it is a plain folder; a fresh one beside it when the
  // name is held by a link or a file, or cannot be made.
  for (int attempt = 0; attempt < 100 && workspace_.empty(); ++attempt) {
    // Attempt 0 tries the plain name; later ones add the tick count modulo 100000 plus the
    // attempt, e.g. tick 1234567 at attempt 3 gives parelia-<user>-34570.
    std::string candidate = folder + name + (attempt ? "-" + std::to_string(GetTickCount64() % 100000 + attempt) : "");
    // A folder that exists already is taken over only on the first attempt, for the plain name,
    // and only when it is not a link; any other name must be newly made by this call.
    if (CreateDirectoryW(api_path(candidate).c_str(), descriptor ? &security : nullptr) ||
        (attempt == 0 && dir_exists(candidate) && !is_link(candidate)))
      workspace_ = candidate + "\\";
  }
  if (descriptor) LocalFree(descriptor);
  // Empty when all 100 attempts failed.
  return workspace_;
}

std::string WindowsFileSystem::system_dir() {
  std::string configured = env("PARELIA_SYSTEM_DIR");
  if (!configured.empty()) {
    // The configured folder is created if missing; a failure is not reported here.
    create_dirs(configured);
    // Either separator counts as trailing.
    if (configured.back() != '\\' && configured.back() != '/') configured += '\\';
    return configured;
  }
  wchar_t buffer[MAX_PATH + 1];
  const UINT length = GetSystemDirectoryW(buffer, MAX_PATH + 1);
  // The length from GetSystemDirectoryW excludes the terminating null.
  return win::narrow(buffer, length) + "\\";
}

std::string WindowsFileSystem::native_path(const std::string& path) {
  return win::narrow(win::display_path(path));
}

}  // namespace parelia::platform

#include "platform/windows/windows_open_folder.h"

namespace parelia::platform {

std::unique_ptr<OpenFolder> WindowsFileSystem::open_folder(const std::string& path, bool enter_link) {
  // enter_link is passed on unchanged.
  return WindowsOpenFolder::open(path, enter_link);
}

}  // namespace parelia::platform
