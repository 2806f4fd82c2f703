#include "wizard/installation_parameters.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/ini_config.h"
#include "db/bkd_frm.h"
#include "lib/dates.h"
#include "lib/encoding.h"
#include "lib/ini_file.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace parelia {
namespace {

// The show modes: 0 and 3 take a default, 1 and 2 the installation's own
// key (2 also puts it on the parameter page); other values keep what an
// earlier choice left.
void prepare_folders(InstallerState& state, IniFile& definition, const std::string& section) {
  state.show_install_path = static_cast<std::uint8_t>(definition.read_integer(section, "SHOW_CI", 0));
  switch (state.show_install_path) {
    case 0: case 3: state.install_path = state.installer_dir; break;
    case 1: case 2: state.install_path = definition.read_string(section, "CESTA_INSTALL"); break;
    default: break;
  }
  state.show_server_path = static_cast<std::uint8_t>(definition.read_integer(section, "SHOW_CS", 0));
  switch (state.show_server_path) {
    case 0: state.server_path.clear(); break;
    case 1: case 2: state.server_path = definition.read_string(section, "CESTA_SERVER"); break;
    case 3: state.server_path = state.install_path; break;
    default: break;
  }
  state.show_config_path = static_cast<std::uint8_t>(definition.read_integer(section, "SHOW_CC", 0));
  switch (state.show_config_path) {
    case 0: state.config_path.clear(); break;
    case 1: case 2: state.config_path = definition.read_string(section, "CESTA_CONFIG"); break;
    case 3: state.config_path = state.server_path; break;
    default: break;
  }
}

void prepare_sql_access(InstallerState& state, IniFile& definition, const std::string& section,
                        SystemConfig& config) {
  state.show_sql = static_cast<std::uint8_t>(definition.read_integer(section, "SHOW_SS", 0));
  switch (state.show_sql) {
    case 0:
      state.sql_server.clear();
      state.sql_user.clear();
      state.sql_password.clear();
      break;
    case 1: case 2:
      state.sql_server = definition.read_string("SETUP", "SQL_SERVER");
      state.sql_user = definition.read_string("SETUP", "SQL_USER");
      state.sql_password = definition.read_string("SETUP", "SQL_PASS");
      break;
    case 3:
      // A failed read keeps the prefix as it was.
      config.Citaj_IniConfig("DATABAZY", "SQLK", state.sql_server);
      state.sql_user = kApplicationLogin;
      state.sql_password = kApplicationLogin;
      break;
    default: break;
  }
}

void prepare_listing_file(InstallerState& state, IniFile& definition, const std::string& section,
                          platform::Clock& clock) {
  state.show_listing_file = static_cast<std::uint8_t>(definition.read_integer(section, "SHOW_SV", 0));
  state.listing_file_name = definition.read_string("SETUP", "SUBOR_SUBVYP");
  switch (state.show_listing_file) {
    case 1: state.listing_file_path = state.install_path + state.listing_file_name; break;
    case 2: state.listing_file_path = state.server_path + state.listing_file_name; break;
    case 3: state.listing_file_path = state.listing_file_name; break;
    case 4:
      state.listing_file_name = "setup" + short_date(clock.unix_time()) + ".txt";
      state.listing_file_path = state.install_path + state.listing_file_name;
      break;
    default: break;
  }
}

// The lines of a text file joined by CR, the empty lines before the first
// line with text left out. Throws when the file cannot be read.
std::string text_file_value(platform::FileSystem& files, const std::string& path) {
  auto bytes = files.read_file(path);
  if (!bytes) throw std::runtime_error("Cannot read " + path);
  const std::string text = decode_file_text(*bytes).text;
  std::string value;
  bool started = false;
  std::size_t pos = 0;
  // A line ends at CR LF, LF or CR; a break at the very end opens no line.
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(pos, end - pos);
    if (started || !line.empty()) {
      if (started) value += '\r';
      value += line;
      started = true;
    }
    pos = end;
    if (pos < text.size()) pos += text.compare(pos, 2, "\r\n") == 0 ? 2 : 1;
  }
  return value;
}

// The database of the `KE_DB` type on the installation's server, reached
// once for all inputs; a failure is silent and tried again for the next one.
class InputDatabase {
 public:
  InputDatabase(InstallerState& state, TBKD_frm& bkd, std::string type_code)
      : state_(state), bkd_(bkd), type_code_(std::move(type_code)) {}

  // The column VSTUP of the first row of `query`; nullopt when there is none.
  std::optional<std::string> first_value(const std::string& query) {
    if (!connected_) connect();
    if (!connected_) return std::nullopt;
    try {
      if (!bkd_.Query(13, query) || bkd_.ADOQuery13.IsEmpty()) return std::nullopt;
      return bkd_.ADOQuery13.FieldAsString("VSTUP");
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

 private:
  void connect() {
    try {
      std::vector<std::string> names;
      if (!bkd_.Zist_Nazov_Databazy(type_code_, state_.sql_server, state_.sql_user, state_.sql_password,
                                    names, false, false) ||
          names.front().empty())
        return;
      bkd_.connect(state_.sql_server, names.front(), state_.sql_user, state_.sql_password);
      connected_ = true;
    } catch (const std::exception&) {
      connected_ = false;
    }
  }

  InstallerState& state_;
  TBKD_frm& bkd_;
  std::string type_code_;
  bool connected_ = false;
};

const std::string kNumberDefault = "0";

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

void prepare_config_inputs(InstallerState& state, IniFile& definition, const std::string& section,
                           platform::FileSystem& files, TBKD_frm& bkd, std::uint16_t count) {
  state.config_inputs.assign(count, ConfigInput{});
  InputDatabase database(state, bkd, definition.read_string(section, "KE_DB"));
  for (std::uint32_t i = 1; i <= count; ++i) {
    ConfigInput& input = state.config_inputs[i - 1];
    const std::string number = std::to_string(i);
    input.label = definition.read_string(section, "KE_NAZ_" + number);
    input.kind = static_cast<std::uint8_t>(definition.read_integer(section, "KE_TYP_" + number, 0));
    // Numbers start at zero (assigned from a string: GCC 12 warns falsely
    // about the literal form in optimised builds).
    if (input.kind == 1 || input.kind == 2) input.value = kNumberDefault;
    const std::string source = definition.read_string(section, "KE_VST_" + number);
    if (blank(source)) continue;
    if (input.kind >= 1 && input.kind <= 4) {
      if (auto value = database.first_value(source)) input.value = *value;
    } else if (input.kind == 5) {
      const std::string path = state.install_path + source;
      if (files.file_exists(path)) input.value = text_file_value(files, path);
    }
  }
}

}  // namespace

std::uint16_t Priprava_instal_parametrov(InstallerState& state, platform::FileSystem& files,
                                         platform::Clock& clock, SystemConfig& config,
                                         TBKD_frm& bkd) {
  // The definition file opened at start-up; a reader of its own when the
  // caller has none open (a test, or a file replaced by an update).
  std::unique_ptr<IniFile> own;
  IniFile* definition = state.definition_file.get();
  if (!definition) {
    own = std::make_unique<IniFile>(files, state.definition_file_path);
    definition = own.get();
  }
  const std::string section = "INSTAL_" + std::to_string(state.installation_number);
  prepare_folders(state, *definition, section);
  prepare_sql_access(state, *definition, section, config);
  prepare_listing_file(state, *definition, section, clock);
  const auto count = static_cast<std::uint16_t>(definition->read_integer(section, "KDEDIT", 0));
  state.config_inputs.clear();
  if (count > 0) prepare_config_inputs(state, *definition, section, files, bkd, count);
  return count;
}

}  // namespace parelia
