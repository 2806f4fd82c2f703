/*
 * Works on one folder held open by a handle, opening every entry by a checked plain name relative
 * to that handle with NtCreateFile, normally without following reparse points, so a walk stays
 * inside the folder it opened whatever happens to the paths above it. open() makes the first
 * object from a path; open_folder and make_folder make the next ones through child(), which
 * refuses anything that is not a real folder and extends the shown path. Listing pairs each
 * entry's file ID with the volume serial read once at construction, and open_folder compares both
 * again before entering. copy_file_in writes to a temporary name in the destination folder and
 * renames it into place.
 */
#include "platform/windows/windows_open_folder.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <vector>

#include "platform/windows/win_streams.h"
#include "platform/windows/win_text.h"

namespace parelia::platform {
namespace {

using win::Handle;

// Every share mode is granted, so these opens can coexist with other handles that also share the
// entry.
constexpr ULONG kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// NtCreateFile dispositions and options (ntifs.h), which winternl.h leaves out.
constexpr ULONG kFileOpen = 1;
constexpr ULONG kFileCreate = 2;
constexpr ULONG kFileOpenIf = 3;
constexpr ULONG kDirectoryFile = 0x00000001;
constexpr ULONG kNonDirectoryFile = 0x00000040;
constexpr ULONG kSynchronousIo = 0x00000020;
constexpr ULONG kOpenReparsePoint = 0x00200000;

// A single name as the folder holds it: never empty, ".", ".." or anything
// with a separator, which the kernel would take as a path.
bool plain_name(const std::wstring& name) {
  // Refusing ':' also keeps stream names such as "a:b" out; "a/b" and "..\x" are refused,
  // "report.txt" passes.
  return !name.empty() && name != L"." && name != L".." && name.find_first_of(L"\\/:") == std::wstring::npos;
}

// Opens `name` relative to the folder handle `folder`; a reparse point is
// opened itself unless `follow`.
Handle open_child(HANDLE folder, const std::string& name, ACCESS_MASK access, ULONG disposition, ULONG options,
                  bool follow = false, ULONG attributes = FILE_ATTRIBUTE_NORMAL) {
  std::wstring wide = win::widen(name);
  // A name that would act as a path gives an empty handle before any system call.
  if (!plain_name(wide)) return Handle{};
  UNICODE_STRING text;
  text.Buffer = wide.data();
  // UNICODE_STRING lengths count bytes and need no terminator: "abc" gives Length 6.
  text.Length = text.MaximumLength = static_cast<USHORT>(wide.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  // With the folder as root directory the kernel resolves the name inside that folder, not against
  // the current directory; OBJ_CASE_INSENSITIVE matches names as Win32 calls do.
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK status;
  HANDLE handle = nullptr;
  // The synchronous-I/O option requires SYNCHRONIZE access, which is added below, and makes reads
  // and writes on the handle block.
  const ULONG all_options = options | kSynchronousIo | (follow ? 0 : kOpenReparsePoint);
  // Any failing status, such as a missing name, a name taken under kFileCreate, or a file where
  // the directory option asks for a folder, gives an empty handle; the status is dropped.
  if (!NT_SUCCESS(NtCreateFile(&handle, access | SYNCHRONIZE, &object, &status, nullptr, attributes, kShareAll,
                               disposition, all_options, nullptr, 0)))
    return Handle{};
  return Handle(handle);
}

std::optional<BY_HANDLE_FILE_INFORMATION> info_of(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;
  return info;
}

// The attributes alone. Cheaper than info_of, which also asks for the
// volume's serial number: Wine answers that through its mount manager, a
// round trip to another process for every file of a walk.
std::optional<DWORD> attributes_of(HANDLE handle) {
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) return std::nullopt;
  return basic.FileAttributes;
}

// The index halves are joined into the 64-bit ID that the listing reports: high 1 and low 2 give
// 0x100000002.
std::uint64_t file_id(const BY_HANDLE_FILE_INFORMATION& info) {
  return (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

bool is_reparse(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0; }
bool is_dir(DWORD attributes) { return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0; }

bool set_attributes(HANDLE handle, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  basic.FileAttributes = attributes;
  return SetFileInformationByHandle(handle, FileBasicInfo, &basic, sizeof basic) != 0;
}

bool mark_deleted(HANDLE handle) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

bool set_rename(HANDLE handle, HANDLE root, const std::wstring& name, bool replace) {
  // FILE_RENAME_INFO ends in the name array, so the buffer is the fixed part plus the name's
  // bytes; FileNameLength is in bytes and no terminator is written.
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  info->ReplaceIfExists = replace;
  // With a root handle the name is taken relative to that folder; with nullptr it must be a full
  // path, as in the second attempt of rename_in.
  info->RootDirectory = root;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  return SetFileInformationByHandle(handle, FileRenameInfo, info, static_cast<DWORD>(buffer.size())) != 0;
}

// Renames the open entry `handle` to `to` inside the folder `folder`:
// relative to the folder handle; where the system does not take a rename
// relative to a handle (Wine), to the name under the path the folder handle
// has now, which names the same folder whatever was renamed meanwhile.
bool rename_in(HANDLE handle, HANDLE folder, const std::string& to, bool replace) {
  const std::wstring name = win::widen(to);
  if (!plain_name(name)) return false;
  if (set_rename(handle, folder, name, replace)) return true;
  const DWORD error = GetLastError();
  // These errors mean the rename was understood and refused, so a path-based attempt would be
  // refused too; any other error is taken as the relative form being unsupported.
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS || error == ERROR_ACCESS_DENIED) return false;
  // Room for the longest extended-length path.
  std::wstring path(32768, L'\0');
  const DWORD length = GetFinalPathNameByHandleW(folder, path.data(), static_cast<DWORD>(path.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // Zero means the query failed; a length at least the buffer size means the path did not fit.
  if (length == 0 || length >= path.size()) return false;
  path.resize(length);
  // "\\?\C:\..." is the NT path "\??\C:\...".
  if (path.compare(0, 4, L"\\\\?\\") == 0) path[1] = L'?';
  return set_rename(handle, nullptr, path + L"\\" + name, replace);
}

std::string temp_name() {
  // The counter is shared by every folder of the process, and with the process ID it gives names
  // such as ".parelia-4120-3.tmp" for process 4120's third call, distinct between processes and
  // between calls.
  static unsigned counter = 0;
  return ".parelia-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter) + ".tmp";
}

// Enough to list the folder, to serve as the root of relative opens and to read its attributes;
// nothing here writes to or deletes the folder itself.
constexpr ACCESS_MASK kFolderAccess = FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES;

}  // namespace

std::unique_ptr<WindowsOpenFolder> WindowsOpenFolder::open(const std::string& path, bool enter_link) {
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a directory; without `enter_link` a
  // reparse point at `path` is opened itself so the checks below see and refuse it.
  Handle folder(CreateFileW(win::api_path(path).c_str(), kFolderAccess, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS | (enter_link ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr));
  if (!folder) return nullptr;
  const auto attributes = attributes_of(folder.get());
  if (!attributes || !is_dir(*attributes)) return nullptr;
  if (!enter_link && is_reparse(*attributes)) return nullptr;
  std::string shown = win::narrow(win::display_path(path));
  // The trailing separator lets child() append names directly: "C:\data" becomes "C:\data\", while
  // "C:\" stays as it is.
  if (!shown.empty() && shown.back() != '\\') shown += '\\';
  return std::make_unique<WindowsOpenFolder>(std::move(folder), std::move(shown));
}

WindowsOpenFolder::WindowsOpenFolder(win::Handle folder, std::string shown_path)
    : folder_(std::move(folder)), shown_path_(std::move(shown_path)) {
  // Read once; if the query fails the serial stays 0, and every listed entry carries this value as
  // its device.
  if (auto info = info_of(folder_.get())) volume_ = info->dwVolumeSerialNumber;
}

std::optional<std::vector<FolderEntry>> WindowsOpenFolder::entries() {
  std::vector<FolderEntry> out;
  std::vector<unsigned char> buffer(64 * 1024);
  // The restart class begins the listing from the first entry even if the handle was listed
  // before; after the first batch the plain class continues.
  auto kind = FileIdBothDirectoryRestartInfo;
  for (;;) {
    if (!GetFileInformationByHandleEx(folder_.get(), kind, buffer.data(), static_cast<DWORD>(buffer.size()))) {
      // Only the end of the listing breaks out; any other error drops the partial list.
      if (GetLastError() == ERROR_NO_MORE_FILES) break;
      return std::nullopt;
    }
    kind = FileIdBothDirectoryInfo;
    // Records in a batch are chained by NextEntryOffset, and the last one has 0.
    for (std::size_t offset = 0;;) {
      const auto* item = reinterpret_cast<const FILE_ID_BOTH_DIR_INFO*>(buffer.data() + offset);
      // FileName is not terminated; its length is in bytes.
      const std::wstring name(item->FileName, item->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L"..") {
        FolderEntry entry;
        entry.name = win::narrow(name);
        const DWORD attributes = item->FileAttributes;
        // A reparse point counts as a link before anything else, so a junction is a link with
        // link_to_folder set.
        entry.kind = is_reparse(attributes) ? EntryKind::link : is_dir(attributes) ? EntryKind::folder : EntryKind::file;
        entry.link_to_folder = is_reparse(attributes) && is_dir(attributes);
        entry.hidden = (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        entry.device = volume_;
        entry.inode = static_cast<std::uint64_t>(item->FileId.QuadPart);
        out.push_back(std::move(entry));
      }
      if (item->NextEntryOffset == 0) break;
      offset += item->NextEntryOffset;
    }
  }
  // Sorted by the bytes of the UTF-8 names, so the order does not depend on the file system's own
  // order.
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return out;
}

// An exact match wins even over a case-insensitive one listed earlier; otherwise the first
// case-insensitive match in sorted order is taken: looking for "readme" among "README" and
// "Readme" gives "README". nullopt means the listing failed or nothing matched.
std::optional<std::string> WindowsOpenFolder::find_name(const std::string& name) {
  auto listed = entries();
  if (!listed) return std::nullopt;
  const std::wstring wanted = win::widen(name);
  std::optional<std::string> match;
  for (const auto& entry : *listed) {
    if (entry.name == name) return name;
    const std::wstring wide = win::widen(entry.name);
    if (!match && CompareStringOrdinal(wide.data(), static_cast<int>(wide.size()), wanted.data(),
                                       static_cast<int>(wanted.size()), TRUE) == CSTR_EQUAL)
      match = entry.name;
  }
  return match;
}

// Takes ownership of the handle; a file or a reparse point is refused, so a walk never enters a
// link.
std::unique_ptr<WindowsOpenFolder> WindowsOpenFolder::child(win::Handle folder, const std::string& name) {
  const auto attributes = attributes_of(folder.get());
  if (!attributes || !is_dir(*attributes) || is_reparse(*attributes)) return nullptr;
  return std::make_unique<WindowsOpenFolder>(std::move(folder), shown_path_ + name + "\\");
}

std::unique_ptr<OpenFolder> WindowsOpenFolder::open_folder(const FolderEntry& entry) {
  // Opened without following, and the directory option makes a file at that name fail.
  Handle folder = open_child(folder_.get(), entry.name, kFolderAccess, kFileOpen, kDirectoryFile);
  if (!folder) return nullptr;
  auto info = info_of(folder.get());
  // Still the entry that was listed: the same volume and file ID.
  if (!info || (entry.inode != 0 && (file_id(*info) != entry.inode || info->dwVolumeSerialNumber != entry.device)))
    return nullptr;
  return child(std::move(folder), entry.name);
}

std::unique_ptr<OpenFolder> WindowsOpenFolder::make_folder(const std::string& name) {
  // kFileOpenIf opens an existing folder or creates one; a file at the name fails through the
  // directory option, and a reparse point is opened itself and then refused by child().
  return child(open_child(folder_.get(), name, kFolderAccess, kFileOpenIf, kDirectoryFile), name);
}

std::unique_ptr<ReadStream> WindowsOpenFolder::open_read(const std::string& name) {
  Handle file = open_child(folder_.get(), name, GENERIC_READ, kFileOpen, kNonDirectoryFile);
  const auto attributes = file ? attributes_of(file.get()) : std::nullopt;
  // A reparse point is opened itself and refused, so a link to a file gives nullptr here.
  if (!attributes || is_reparse(*attributes)) return nullptr;
  return std::make_unique<win::HandleReadStream>(std::move(file));
}

std::unique_ptr<ReadStream> WindowsOpenFolder::open_read_following(const std::string& name) {
  // The one open that follows reparse points; copy_file_in reads its source through it.
  Handle file = open_child(folder_.get(), name, GENERIC_READ, kFileOpen, kNonDirectoryFile, true);
  if (!file) return nullptr;
  return std::make_unique<win::HandleReadStream>(std::move(file));
}

bool WindowsOpenFolder::copy_file_in(OpenFolder& from, const std::string& from_name, const std::string& to_name) {
  auto source = from.open_read_following(from_name);
  if (!source) return false;
  // What is at the destination now decides how the copy is put there.
  Handle existing = open_child(folder_.get(), to_name, FILE_READ_ATTRIBUTES, kFileOpen, 0);
  // A name that is missing or whose attributes cannot be read counts as nothing being there.
  const DWORD old = existing ? attributes_of(existing.get()).value_or(INVALID_FILE_ATTRIBUTES) : INVALID_FILE_ATTRIBUTES;
  const bool replacing = old != INVALID_FILE_ATTRIBUTES;
  existing.reset();
  // A folder or read-only file at the destination is refused before anything is written; a link is
  // allowed, as it gets removed below.
  if (replacing && !is_reparse(old) && (is_dir(old) || (old & FILE_ATTRIBUTE_READONLY))) return false;

  const std::string temp = temp_name();
  // kFileCreate fails if the temporary name exists; DELETE lets the copy be discarded on failure
  // and FILE_WRITE_ATTRIBUTES lets the source's attributes be set.
  Handle copy = open_child(folder_.get(), temp, GENERIC_WRITE | DELETE | FILE_WRITE_ATTRIBUTES, kFileCreate,
                           kNonDirectoryFile);
  if (!copy) return false;
  bool ok = true;
  std::vector<char> buffer(256 * 1024);
  for (;;) {
    const auto n = source->read(buffer.data(), buffer.size());
    // A negative count is a read error and zero the end of the data; both end the loop.
    if (n < 0) ok = false;
    if (n <= 0) break;
    if (!win::write_all(copy.get(), buffer.data(), static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  // Flushed before the rename, so the data is on disk before it appears under the final name.
  ok = ok && FlushFileBuffers(copy.get());
  // The source's attributes and modification time go with the copy.
  if (auto* stream = dynamic_cast<win::HandleReadStream*>(source.get()); ok && stream) {
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(stream->handle(), FileBasicInfo, &basic, sizeof basic)) {
      // Zero times mean "leave unchanged", so only the last-write time is carried over.
      basic.CreationTime.QuadPart = 0;
      basic.ChangeTime.QuadPart = 0;
      basic.LastAccessTime.QuadPart = 0;
      basic.FileAttributes &= FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                              FILE_ATTRIBUTE_ARCHIVE;
      // Zero would also mean "leave unchanged", so an empty mask is sent as FILE_ATTRIBUTE_NORMAL.
      if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      ok = SetFileInformationByHandle(copy.get(), FileBasicInfo, &basic, sizeof basic) != 0;
    }
  }
  // A link at the destination is taken away itself; a file is replaced in
  // one step; a new name is never made over one that appeared meanwhile.
  if (ok && replacing && is_reparse(old)) ok = remove_file(to_name);
  // Replace is asked only when a plain file was there; otherwise the rename fails if the name
  // appeared meanwhile.
  if (ok) ok = rename_in(copy.get(), folder_.get(), to_name, replacing && !is_reparse(old));
  if (!ok) {
    // A read-only copy cannot be marked deleted, so the attribute is cleared first; the copy then
    // vanishes when its handle closes on return.
    set_attributes(copy.get(), FILE_ATTRIBUTE_NORMAL);
    mark_deleted(copy.get());
  }
  return ok;
}

bool WindowsOpenFolder::clear_attributes(const std::string& name) {
  // A link is left untouched and counts as done, a folder is refused, and a file is set to NORMAL,
  // which clears read-only, hidden and system so remove_file accepts it.
  Handle entry = open_child(folder_.get(), name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, kFileOpen, 0);
  const auto attributes = entry ? attributes_of(entry.get()) : std::nullopt;
  if (!attributes) return false;
  if (is_reparse(*attributes)) return true;
  if (is_dir(*attributes)) return false;
  return set_attributes(entry.get(), FILE_ATTRIBUTE_NORMAL);
}

bool WindowsOpenFolder::remove_file(const std::string& name) {
  // Opened without following, so a link is deleted itself and never its target; read-only files
  // and folders are refused.
  Handle entry = open_child(folder_.get(), name, DELETE | FILE_READ_ATTRIBUTES, kFileOpen, 0);
  const auto attributes = entry ? attributes_of(entry.get()) : std::nullopt;
  if (!attributes) return false;
  const bool link = is_reparse(*attributes);
  if (!link && (is_dir(*attributes) || (*attributes & FILE_ATTRIBUTE_READONLY))) return false;
  return mark_deleted(entry.get()) && entry.reset();
}

bool WindowsOpenFolder::remove_folder(const std::string& name) {
  // The directory option refuses files; marking a folder that is not empty for deletion fails.
  Handle entry = open_child(folder_.get(), name, DELETE | FILE_READ_ATTRIBUTES, kFileOpen, kDirectoryFile);
  const auto attributes = entry ? attributes_of(entry.get()) : std::nullopt;
  if (!attributes || is_reparse(*attributes)) return false;
  return mark_deleted(entry.get()) && entry.reset();
}

bool WindowsOpenFolder::rename(const std::string& from, const std::string& to) {
  // The rename never replaces an existing `to`, and a reparse point at `from` is renamed itself.
  Handle entry = open_child(folder_.get(), from, DELETE | FILE_READ_ATTRIBUTES, kFileOpen, 0);
  return entry && rename_in(entry.get(), folder_.get(), to, false);
}

}  // namespace parelia::platform
