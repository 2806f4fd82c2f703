/*
 * Holds the program's single language-file reader. The constructor registers the object in a
 * process-wide atomic pointer, then lists, sorts and opens a language file. ui_text reads through
 * that pointer and falls back to built-in Slovak texts. select_language, current_language,
 * languages and text each take lock_, so texts can be read while another thread switches
 * languages.
 */
#include "lib/tbs_core_polyglot.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "lib/profile_ini.h"
#include "lib/string_utils.h"
#include "lib/text_case.h"

namespace parelia {
namespace {

// Null when no instance exists; set by the constructor and cleared by the destructor.
std::atomic<TbsCorePolyglot*> instance{nullptr};

// A name without a dot is kept whole.
std::string without_extension(const std::string& file_name) { return file_name.substr(0, file_name.rfind('.')); }

}  // namespace

std::string built_in_text(UiText id) {
  switch (id) {
    case UiText::ok: return "OK";
    case UiText::yes: return "Áno";
    case UiText::no: return "Nie";
    case UiText::default_title: return "Inštalátor";
    case UiText::help: return "Návod";
  }
  // Reached only for values outside the enumeration.
  return {};
}

std::string ui_text(UiText id) {
  const TbsCorePolyglot* polyglot = TbsCorePolyglot::GetCorePolyglot();
  // The built-in text is used when no instance exists, and also when the instance has no file or
  // key for it.
  return polyglot ? polyglot->text(static_cast<int>(id), built_in_text(id)) : built_in_text(id);
}

TbsCorePolyglot::TbsCorePolyglot(platform::FileSystem& files, std::string folder)
    : files_(files), folder_(std::move(folder)) {
  TbsCorePolyglot* expected = nullptr;
  // compare_exchange succeeds only while no instance is registered, so two racing constructors
  // cannot both register.
  if (!instance.compare_exchange_strong(expected, this))
    throw std::logic_error(
        "Core Multi Lang is single instance class. Please use GetCorePolyglot class function to obtain an "
        "instance.");
  for (const auto& entry : files_.list(folder_, "*.lng"))
    if (!entry.is_dir) file_names_.push_back(entry.name);
  // The folder's own order differs between systems: sorted, the choice is the same everywhere.
  std::sort(file_names_.begin(), file_names_.end(),
            [](const std::string& a, const std::string& b) { return fold_case(a) < fold_case(b); });
  // If there is a file named English, it replaces the first file; otherwise the second call finds
  // no match and the first file stays selected.
  if (!file_names_.empty()) select_language(without_extension(file_names_.front()));
  select_language("English");
}

TbsCorePolyglot::~TbsCorePolyglot() { instance = nullptr; }

TbsCorePolyglot* TbsCorePolyglot::GetCorePolyglot() { return instance.load(); }

void TbsCorePolyglot::select_language(const std::string& name) {
  std::lock_guard<std::mutex> guard(lock_);
  // The exact name returns early; another spelling of the current language reopens its file.
  if (name == current_) return;
  for (const std::string& file_name : file_names_) {
    if (fold_case(without_extension(file_name)) != fold_case(name)) continue;
    // Stores the name as asked for, not as it is on the disk.
    current_ = name;
    file_.reset();
    // Opened by the name found in the folder, whatever spelling was asked for.
    const std::string path = folder_ + file_name;
    // If the file is gone since it was listed, file_ stays null and texts fall back to built-in
    // ones, while current_ has still changed.
    if (files_.file_exists(path)) file_ = std::make_unique<TMemIniFile>(files_, path);
    return;
  }
}

std::string TbsCorePolyglot::current_language() const {
  std::lock_guard<std::mutex> guard(lock_);
  return current_;
}

std::vector<std::string> TbsCorePolyglot::languages() const {
  std::lock_guard<std::mutex> guard(lock_);
  std::vector<std::string> names;
  for (const std::string& file_name : file_names_) names.push_back(without_extension(file_name));
  return names;
}

std::string TbsCorePolyglot::text(int identifier, const std::string& built_in) const {
  std::lock_guard<std::mutex> guard(lock_);
  if (!file_) return built_in;
  const std::string wanted = std::to_string(identifier);
  // The first key in the order ReadSection gives wins; "1001_OK" matches 1001.
  for (const std::string& key : file_->ReadSection("ResourceStrings")) {
    if (trim_blanks(text_before('_', key)) != wanted) continue;
    // A value that fails to decode gives the empty text, not the built-in one.
    return decode_quoted_value(file_->ReadString("ResourceStrings", key, ""));
  }
  return built_in;
}

}  // namespace parelia
