/*
 * Runs one online update. The manifest is fetched or taken from manifest_path and checked for size
 * and signature, and it may lead to replacing the installer. The installed system's version and
 * the configured FTP_VERZIA level then pick a full or step package to download and unpack. state_
 * carries the paths and versions between steps, so package_dir is set before anything is written
 * there. Exceptions from number parsing, the manifest copy or the database connection all end in
 * the one catch, which shows kCannotPrepare.
 */
#include "update/online_update_run.h"

#include <charconv>
#include <exception>
#include <stdexcept>

#include "lib/base64.h"
#include "lib/ed25519.h"
#include "lib/ini_file.h"
#include "lib/paths.h"
#include "lib/profile_ini.h"
#include "update/manifest_signature.h"
#include "update/update_trust.h"

namespace parelia {
namespace {

constexpr const char* kNoTempSpace = "Nebolo možné vytvoriť vhodný priestor pre dočasné súbory.";
constexpr const char* kNotNeeded = "Aktualizácia nie je potrebná.";
constexpr const char* kNotUnpacked = "Nepodarilo sa rozbaliť súbory. Aktualizácia sa skončila s chybou.";
constexpr const char* kCannotPrepare = "Nebolo možné pripraviť súbory. Program sa nespustí.";
// No package to fetch: the user learns why nothing is installed.
constexpr const char* kVersionUnknown =
    "Nebolo možné zistiť verziu nainštalovaného systému. Aktualizácia sa skončila s chybou.";
constexpr const char* kNoPackage =
    "Aktualizačný server neponúka balík pre nainštalovanú verziu systému. Aktualizácia sa skončila s chybou.";

// The trust policy's refusals.
constexpr const char* kManifestTooLarge =
    "Zoznam aktualizácií je väčší ako 1 MB. Aktualizácia sa skončila s chybou.";
constexpr const char* kManifestUnsigned =
    "Zoznam aktualizácií nie je podpísaný. Aktualizácia sa skončila s chybou.";
constexpr const char* kManifestBadSignature =
    "Podpis zoznamu aktualizácií nie je platný. Aktualizácia sa skončila s chybou.";
constexpr const char* kBadUpdateKey =
    "Kľúč na overenie aktualizácií nie je platný. Aktualizácia sa skončila s chybou.";

// A system version at or below this counts as unknown. Prepare_from_ftp then reads REGISTRE, and
// stops with kVersionUnknown if the value is still not above it.
constexpr std::int32_t kVersionKnownAbove = 10'000'000;

// A decimal number with an optional sign, nothing else; throws otherwise.
std::int32_t strict_number(std::string_view text) {
  std::int32_t value = 0;
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  // One leading plus is skipped, since from_chars does not accept it. Empty text, trailing
  // characters or an out-of-range value throw, e.g. "12a" or "99999999999".
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (begin == end || error != std::errc{} || stop != end)
    throw std::invalid_argument("not a number: " + std::string(text));
  return value;
}

// The number in the first three characters of a trimmed REGISTRE value.
std::int32_t registre_part(const std::string& value) {
  // Blanks are trimmed first, then only three characters are parsed: " 105 " gives 105, "7" gives
  // 7, and "10.5" throws.
  return strict_number(trim_blanks(value).substr(0, 3));
}

}  // namespace

void OnlineUpdateRun::tell(const std::string& text) { p_.ui.message_box("", text); }

bool OnlineUpdateRun::refuse_without_digest(const std::string& package, const std::string& digest) {
  // No refusal when a digest is given or the installer holds no update key; a blank digest counts
  // as none.
  if (!trim_blanks(digest).empty() || update_key_text(state_).empty()) return false;
  tell("Zoznam aktualizácií neudáva kľúč SHA-256 súboru " + package + ". Aktualizácia sa skončila s chybou.");
  return true;
}

bool OnlineUpdateRun::accept_manifest(std::string& manifest) {
  const auto stamp = p_.files.stamp(manifest);
  // A manifest whose size cannot be learned is refused without a message.
  if (!stamp) return false;
  if (stamp->size > kMaxManifestSize) {
    tell(kManifestTooLarge);
    return false;
  }
  // Without an update key the signature is not checked, and the manifest is read where it lies.
  const std::string key_text = update_key_text(state_);
  if (key_text.empty()) return true;
  const auto key = base64_decode(key_text);
  if (!key || key->size() != kEd25519KeySize) {
    tell(kBadUpdateKey);
    return false;
  }
  const auto bytes = p_.files.read_file(manifest);
  // The size is checked again on the bytes actually read, since the file may have changed after
  // its stamp. A failure throws and ends in Prepare_from_ftp's catch.
  if (!bytes || bytes->size() > kMaxManifestSize) throw std::runtime_error("manifest unreadable");
  switch (check_manifest_signature(*bytes, *key)) {
    case ManifestCheck::unsigned_manifest:
      tell(kManifestUnsigned);
      return false;
    case ManifestCheck::bad_signature:
      tell(kManifestBadSignature);
      return false;
    case ManifestCheck::good:
      break;
  }
  // From here on only the bytes just checked are read: a manifest given on
  // the command line is copied into the package folder, which is ours
  // alone, so nobody can change it between the check and the reading.
  const std::string own_copy = state_.package_dir + "installs.ini";
  if (manifest != own_copy) {
    if (!p_.files.write_file(own_copy, *bytes)) throw std::runtime_error("manifest not copied");
    manifest = own_copy;
  }
  return true;
}

bool OnlineUpdateRun::Prepare_from_ftp() {
  // Reset first so stop_reason describes this call, whichever way it ends.
  stop_ = Stop::failed;
  try {
    const std::string folder = p_.window.GetTempDir(true);
    if (folder.empty()) {
      tell(kNoTempSpace);
      return false;
    }
    state_.package_dir = with_trailing_separator(folder);

    std::string manifest;
    // Modes 22 and 23 take the manifest from manifest_path. The others download installs.ini into
    // the package folder, capped at kMaxManifestSize and with no digest.
    if (state_.application_mode == 22 || state_.application_mode == 23) {
      manifest = state_.manifest_path;
    } else {
      manifest = state_.package_dir + "installs.ini";
      if (!p_.transfer.Stiahni_subor("installs.ini", manifest, {}, kMaxManifestSize)) return false;
    }
    // A missing manifest ends the update without a message here.
    if (manifest.empty() || !p_.files.file_exists(manifest)) return false;
    if (!accept_manifest(manifest)) return false;
    IniFile ini(p_.files, manifest);

    // Every build reports the same installer version, so a program that a
    // replacement started (mode 23, or modes 20 and 21 with the variable
    // set) would find the same offer and replace itself again for ever: it
    // goes on with the update instead.
    if (state_.application_mode != 23 && !state_.started_by_replacement &&
        ini.read_integer("INSTALL_UPD", "VERZIA", 0) > kInstallerVersion) {
      state_.progress_text = "Aktualizujem inštalačný modul";
      p_.window.Nastav_Okno(5);
      p_.window.wait_with_messages(1500);
      if (!Aktualizuj_instalator(state_.definition_file_path, manifest)) return false;
      // The new program is starting and this window closes: nothing more
      // to fetch here.
      if (state_.application_mode == 255) {
        stop_ = Stop::handed_over;
        return false;
      }
    }

    if (state_.system_version <= kVersionKnownAbove && !read_system_version()) return false;
    if (state_.system_version <= kVersionKnownAbove) {
      tell(kVersionUnknown);
      return false;
    }

    const std::string section = std::to_string(state_.system_version);
    state_.manifest_version = ini.read_integer(section, "VERZIA", 0);
    std::string level_text;
    p_.config.Citaj_IniConfig("UPDATE", "FTP_VERZIA", level_text);
    const std::string_view trimmed = trim_blanks(level_text);
    // A blank FTP_VERZIA counts as level 0; text that is not a number throws.
    const std::int64_t level = trimmed.empty() ? 0 : strict_number(trimmed);
    std::string key;
    // With level 7: manifest version 9 chooses SUB_PLNA, 8 chooses SUB_KROK, and 7 or lower means
    // no update. Level 0 always chooses SUB_PLNA.
    if (level == 0 || level + 1 < state_.manifest_version) {
      key = "SUB_PLNA";
    } else if (level + 1 == state_.manifest_version) {
      key = "SUB_KROK";
    } else {
      tell(kNotNeeded);
      state_.application_mode = 255;
      stop_ = Stop::not_needed;
      return false;
    }
    const std::string package = ini.read_string(section, key);
    // The digest is read from the key name with _SHA256 appended, e.g. SUB_KROK_SHA256.
    const std::string digest = ini.read_string(section, key + "_SHA256");
    if (package.empty()) {
      tell(kNoPackage);
      return false;
    }
    if (refuse_without_digest(package, digest)) return false;

    const std::string archive = state_.package_dir + package;
    // The digest goes to Stiahni_subor with the package; a failed download returns without a
    // message here.
    if (!p_.transfer.Stiahni_subor(package, archive, digest)) return false;
    if (!p_.window.Rozbal_subory(state_.package_dir, archive)) {
      tell(kNotUnpacked);
      return false;
    }
    state_.definition_file_path = state_.package_dir + "install.ini";
    return true;
  } catch (const std::exception&) {
    tell(kCannotPrepare);
    return false;
  }
}

bool OnlineUpdateRun::read_system_version() {
  std::string system_db, prefix;
  p_.config.Citaj_IniConfig("DATABAZY", "BDS", system_db);
  p_.config.Citaj_IniConfig("DATABAZY", "SQLK", prefix);
  // Without both names the version is left as it was, and the caller then reports it unknown.
  if (system_db.empty() || prefix.empty()) return true;
  // kApplicationLogin serves as both user and password.
  p_.bkd.connect(prefix, system_db, kApplicationLogin, kApplicationLogin);
  if (!p_.bkd.Query(11, "select * from REGISTRE ORDER BY ID_POLOZKA")) return false;
  TADOQuery& rows = p_.bkd.ADOQuery11;
  const std::size_t count = rows.RecordCount();
  // Rows come in ID_POLOZKA order, so id 1 sets the version before ids 3 and 5 add to it. HODNOTA
  // values "105", "002" and "017" give 10502017, and the loop stops after id 5.
  for (std::size_t i = 0; i < count && !rows.Eof(); ++i, rows.Next()) {
    const std::int64_t id = rows.FieldAsInteger("ID_POLOZKA");
    if (id == 1) {
      state_.system_version = registre_part(rows.FieldAsString("HODNOTA")) * 100000;
    } else if (id == 3) {
      state_.system_version += registre_part(rows.FieldAsString("HODNOTA")) * 1000;
    } else if (id == 5) {
      state_.system_version += registre_part(rows.FieldAsString("HODNOTA"));
      break;
    }
  }
  return true;
}

}  // namespace parelia
