/*
 * Extracts selected entries of a ZIP archive by walking its local headers in order. Extract builds
 * the masks, then either replays a kept zip::ArchiveIndex inside a series or reads the archive
 * from the start. When a series is running, that read records headers and header messages into a
 * new index. Each selected entry goes to extract_entry, which checks the name, opens the target
 * and lets decode_entry pick a decoder by method. Unselected data are skipped, so the input always
 * sits at the next header. Read and write failures travel as exceptions up to Extract or
 * extract_from_index, which end the run with false.
 */
#include "lib/unzip.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>

#include "lib/encoding.h"
#include "lib/zip_archive_index.h"
#include "lib/zip_archive_input.h"
#include "lib/zip_compressed_input.h"
#include "lib/zip_decoders.h"
#include "lib/zip_dos_time.h"
#include "lib/zip_entry_name.h"
#include "lib/zip_entry_output.h"
#include "lib/zip_local_header.h"
#include "lib/zip_messages.h"
#include "lib/zip_wildcard.h"

namespace parelia {
namespace {

bool ends_with_separator(const std::string& path) {
  return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// The folder that relative masks and names are expanded against.
std::string current_dir() {
  std::error_code ec;
  auto cwd = std::filesystem::current_path(ec);
  // When the working folder cannot be found, masks are expanded against the root "\" instead.
  return ec ? std::string("\\") : cwd.string();
}

// The folder part of a path ("" when it has none).
std::string folder_of(const std::string& path) {
  auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

template <typename... Args>
std::string format(const char* pattern, Args... args) {
  // The first call only measures. The buffer gets one more byte for snprintf's terminator, which
  // pop_back then drops from the result.
  int size = std::snprintf(nullptr, 0, pattern, args...);
  std::string out(static_cast<std::size_t>(size) + 1, '\0');
  std::snprintf(out.data(), out.size(), pattern, args...);
  out.pop_back();
  return out;
}

}  // namespace

FolderPathProperty& FolderPathProperty::operator=(std::string path) {
  // An empty path stays empty, C:\x becomes C:\x\, and a path already ending in '\' is kept as it
  // is.
  if (!path.empty() && path.back() != '\\') path += '\\';
  path_ = std::move(path);
  return *this;
}

TUnZip::TUnZip(platform::FileSystem& files, platform::UserInterface& ui) : files_(files), ui_(ui) {}
TUnZip::~TUnZip() = default;

void TUnZip::BeginSeries() {
  in_series_ = true;
  index_.reset();
}

void TUnZip::EndSeries() {
  in_series_ = false;
  index_.reset();
}

void TUnZip::report(const std::string& message) {
  if (OnError)
    OnError(*this, message);
  else
    ui_.message_box("", message, platform::MessageKind::warning);
}

bool TUnZip::Extract() {
  selected_.clear();
  // A missing archive counts as a normal run with nothing selected.
  if (!files_.file_exists(ArcName)) return true;
  std::string target_dir = ExtrPath;
  if (!files_.dir_exists(target_dir) && !files_.create_dirs(target_dir)) return false;
  if (!ends_with_separator(target_dir)) target_dir += '\\';

  const std::string cwd = current_dir();
  std::vector<zip::MaskParts> masks;
  for (const auto& mask : Files.empty() ? std::vector<std::string>{"*.*"} : Files)
    masks.push_back(zip::split_for_mask(mask, cwd));

  // The index is used only when it was built for the same archive name and the same working
  // folder, since relative masks and names depend on both.
  if (in_series_ && index_ && index_->describes(ArcName, cwd))
    return extract_from_index(masks, target_dir);
  // Any other index is dropped now, so an index left from a different archive cannot outlive a
  // failed walk.
  index_.reset();
  std::unique_ptr<zip::ArchiveIndex> walked;
  if (in_series_) walked = std::make_unique<zip::ArchiveIndex>(ArcName, cwd);

  auto stream = files_.open_read(ArcName);
  std::unique_ptr<zip::ArchiveInput> input;
  try {
    if (stream) input = std::make_unique<zip::ArchiveInput>(*stream);
  } catch (const std::bad_alloc&) {
    report(zip::msg::kNoMemory);
    return true;
  }
  if (!input) {
    // The file is there but cannot be opened; the run ends at its first read.
    report(zip::msg::io_error(zip::msg::kAccessDenied));
    return false;
  }

  // Header messages also go into the index, so a later replay reports them at the same point as
  // this walk.
  const zip::MessageSink header_sink = [&](const std::string& m) {
    if (walked) walked->add_message(m);
    report(m);
  };
  try {
    zip::LocalHeader header;
    while (zip::read_local_header(*input, header, ArcName, header_sink)) {
      // Bit 11 of the flags marks a UTF-8 name; any other name is converted by decode_file_text.
      const std::string name = (header.flags & 0x800) ? header.name : decode_file_text(header.name).text;
      const auto entry = zip::split_for_mask(name, cwd);
      if (walked) walked->add_entry(header, name, entry, input->position());
      bool selected = false;
      // Any one mask is enough to select an entry.
      for (const auto& mask : masks) selected = selected || zip::mask_selects(mask, entry);
      if (selected) {
        selected_.push_back(name);
        extract_entry(*input, header, name, target_dir);
      } else {
        // Passing over the compressed data leaves the input at the next local header.
        input->skip(header.compressed_size);
      }
    }
  } catch (const zip::ArchiveReadError&) {
    return false;
  } catch (const zip::TargetWriteError&) {
    return false;
  }
  // Reached only when the walk ended normally, so an index cut short by an exception is never
  // kept.
  index_ = std::move(walked);
  return true;
}

bool TUnZip::extract_from_index(const std::vector<zip::MaskParts>& masks,
                                const std::string& target_dir) {
  std::unique_ptr<platform::ReadStream> stream;
  std::unique_ptr<zip::ArchiveInput> input;
  try {
    for (std::size_t position : index_->walk_for(masks)) {
      const auto& item = index_->item(position);
      if (item.is_message) {
        report(item.message);
        continue;
      }
      selected_.push_back(item.name);
      // The selected entries come in archive order, so one reader moving
      // forward serves the whole call.
      if (!input || input->position() > item.data_offset) {
        input.reset();
        stream = files_.open_read(ArcName);
        if (!stream) {
          report(zip::msg::io_error(zip::msg::kAccessDenied));
          return false;
        }
        input = std::make_unique<zip::ArchiveInput>(*stream);
      }
      input->skip(item.data_offset - input->position());
      extract_entry(*input, item.header, item.name, target_dir);
    }
  } catch (const zip::ArchiveReadError&) {
    return false;
  } catch (const zip::TargetWriteError&) {
    return false;
  } catch (const std::bad_alloc&) {
    // Running out of memory ends the replay early but still returns true.
    report(zip::msg::kNoMemory);
  }
  return true;
}

bool TUnZip::passes_through_link(const std::string& target_dir, const std::string& name) {
  // Checks every folder prefix and not the file itself: for "a/b/c.txt" it tests target_dir + "a"
  // and target_dir + "a/b".
  for (std::size_t at = name.find_first_of("\\/"); at != std::string::npos;
       at = name.find_first_of("\\/", at + 1))
    if (files_.is_link(target_dir + name.substr(0, at))) return true;
  return false;
}

void TUnZip::extract_entry(zip::ArchiveInput& in, const zip::LocalHeader& header,
                           const std::string& name, const std::string& target_dir) {
  // The data of a rejected entry are still skipped, so the walk continues at the next header.
  if (!zip::name_stays_inside(name)) {
    report(zip::msg::kNameLeavesFolder + name);
    in.skip(header.compressed_size);
    return;
  }
  if (passes_through_link(target_dir, name)) {
    // A linked folder inside the target would carry the file elsewhere.
    report(zip::msg::kNameLeavesFolder + name);
    in.skip(header.compressed_size);
    return;
  }
  const std::string target = target_dir + name;
  auto out = files_.open_write(target);
  if (!out) {
    // A missing folder and a refused file get different messages.
    const bool folder_there = files_.dir_exists(folder_of(target));
    report(zip::msg::io_error(folder_there ? zip::msg::kAccessDenied : zip::msg::kPathNotFound));
    in.skip(header.compressed_size);
    return;
  }

  std::uint32_t crc = 0;
  bool check_crc = false;
  bool program = false;
  try {
    check_crc = decode_entry(in, header, name, *out, crc, program);
  } catch (const zip::TargetWriteError&) {
    // An incomplete file must not pass for an extracted one.
    out.reset();
    files_.remove_file(target);
    report(zip::msg::io_error(zip::msg::kDiskFull));
    // Rethrown so that the caller ends the run; the archive read error below is rethrown without a
    // message from here.
    throw;
  } catch (const zip::ArchiveReadError&) {
    out.reset();
    files_.remove_file(target);
    throw;
  }
  // check_crc is false after an unknown method or a failed table allocation; the file is then kept
  // without a CRC comparison.
  if (check_crc && crc != header.crc) {
    // A damaged file must not pass for an extracted one.
    report(format(zip::msg::kBadCrc, files_.native_path(target).c_str(), header.crc, crc));
    out->close();
    out.reset();
    files_.remove_file(target);
    return;
  }
  // Archives made on the system carry no permissions; a program in them is
  // known by its first bytes, and must be able to run once unpacked.
  if (program && !out->allow_owner_execute()) {
    out.reset();
    files_.remove_file(target);
    report(zip::msg::io_error(zip::msg::kAccessDenied));
    return;
  }
  // A failed close may have lost buffered data, so the file is removed as after a write error.
  if (!out->close()) {
    files_.remove_file(target);
    report(zip::msg::io_error(zip::msg::kDiskFull));
    return;
  }
  // The DOS date and time from the header become the file's modification time.
  files_.set_mtime(target, zip::dos_to_unix_time(header.dos_date, header.dos_time));
}

bool TUnZip::decode_entry(zip::ArchiveInput& in, const zip::LocalHeader& header,
                          const std::string& name, platform::WriteStream& target,
                          std::uint32_t& crc, bool& program) {
  // Cleared for each entry, so a message already shown for one entry is shown again for the next.
  said_for_entry_.clear();
  const zip::MessageSink sink = [this](const std::string& m) {
    // A damaged stream can repeat a message thousands of times; one box
    // per kind and entry tells the same. A handler hears every one.
    if (OnError || said_for_entry_.insert(m).second) report(m);
  };
  zip::ProgressSink progress;
  // Without a handler, no progress sink is set.
  if (OnProgress) progress = [this](std::int16_t p) { OnProgress(*this, p); };
  zip::CompressedInput data(in, header.compressed_size, progress);
  zip::EntryOutput output(target);
  bool check_crc = true;

  auto decode_with = [&](const char* no_memory, auto&& decoder) {
    try {
      zip::BitReader bits(data);
      decoder(bits);
    } catch (const std::bad_alloc&) {
      report(no_memory);
      check_crc = false;
    }
  };
  switch (header.method) {
    case 0: {
      // Data beyond the declared size are not part of the entry.
      std::uint8_t block[zip::EntryOutput::kBlockSize];
      while (output.written() < header.uncompressed_size) {
        // Caps each block at what is still owed: with 100 bytes declared and 96 written, only 4
        // more are read.
        const auto want = std::min<std::uint64_t>(sizeof block, header.uncompressed_size - output.written());
        const std::size_t got = data.take_block(block, static_cast<std::size_t>(want));
        // A zero-byte read ends the copy at the end of the available data.
        if (got == 0) break;
        output.put_block(block, got);
      }
      break;
    }
    case 1:
      decode_with(zip::msg::kNoMemoryShrink,
                  [&](zip::BitReader& bits) { zip::unshrink(bits, output, header.uncompressed_size, sink); });
      break;
    case 2:
    case 3:
    case 4:
    case 5:
      decode_with(zip::msg::kNoMemoryReduce, [&](zip::BitReader& bits) {
        // Methods 2 to 5 are reduce with factors 1 to 4, so method - 1 is the factor.
        zip::unreduce(bits, output, header.method - 1, header.uncompressed_size, sink);
      });
      break;
    case 6:
      decode_with(zip::msg::kNoMemoryImplode, [&](zip::BitReader& bits) {
        zip::explode(bits, output, header.flags, header.uncompressed_size, sink);
      });
      break;
    default:
      report(format(zip::msg::kUnknownMethod, static_cast<int>(header.method), name.c_str()));
      check_crc = false;
  }
  // Skips whatever the decoder left of the compressed data, so the next header is read from its
  // start.
  in.skip(data.remaining());
  output.flush();
  crc = output.crc();
  program = output.begins_like_program();
  return check_crc;
}

}  // namespace parelia
