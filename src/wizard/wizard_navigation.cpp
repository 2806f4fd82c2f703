/*
 * Receives each browser navigation, lets counted loads and this run's page files through, cancels
 * the rest and hands wizard submissions to act through the host's idle queue. act reads the page
 * number and optional query after the pseudo address, decodes the fields for pages below 100 by
 * the state's form method, and uses busy_ so that one press is handled at a time. act_on_page then
 * dispatches on the page and the pressed action to page changes, parameter preparation, the online
 * update or the script engine, reading and writing the shared InstallerState.
 */
#include "wizard/wizard_navigation.h"

#include <charconv>
#include <exception>
#include <optional>

#include "lib/file_url.h"
#include "lib/ini_file.h"
#include "wizard/page_files.h"

namespace parelia {
namespace {

constexpr std::string_view kPseudoUrl = "http://i";

// Accepts only text that is wholly a decimal int; empty text, trailing characters or overflow give
// nullopt, while a leading minus is accepted.
std::optional<int> decimal(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Marks `busy` for as long as it lives.
class BusyScope {
 public:
  explicit BusyScope(bool& busy) : busy_(busy) { busy_ = true; }
  ~BusyScope() { busy_ = false; }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  bool& busy_;
};

}  // namespace

void WizardNavigation::P_WBRSBeforeNavigate2(const std::string& url, const std::string& post_data, bool& cancel) {
  if (url.empty()) return;
  // Each counted load is let through and uses up one count, whatever its address.
  if (state_.pending_navigations > 0) {
    --state_.pending_navigations;
    return;
  }
  // Frame loads of the page shown before may still arrive after a new page
  // was opened and take its counted loads; the page files always load, or
  // the new page would stay blank. They hold nothing but the wizard's pages.
  if (is_current_page_file(url)) return;
  cancel = true;
  // Any address that does not contain the pseudo prefix anywhere is cancelled and only logged.
  if (url.find(kPseudoUrl) == std::string::npos) {
    // A link or script inside a text of the definition file: the wizard stays.
    host_.log("Navigácia mimo sprievodcu zastavená: " + url.substr(0, url.find('?')));
    return;
  }
  // Never inside the browser's own event: a run pumps messages for minutes.
  host_.run_when_idle([this, url, post_data] { act(url, post_data); });
}

bool WizardNavigation::is_current_page_file(const std::string& url) const {
  const std::optional<std::string> path = path_of_file_url(url);
  if (!path) return false;
  // Both as the platform writes paths: a Windows browser writes "C:/dir/file".
  const std::string reported = files_.native_path(*path);
  for (const std::string& file : page_file_paths(state_))
    if (!file.empty() && reported == files_.native_path(file)) return true;
  return false;
}

void WizardNavigation::form_submitted(const std::string& url, const std::string& post_data) {
  if (url.find(kPseudoUrl) == std::string::npos) {
    host_.log("Formulár mimo sprievodcu zastavený: " + url.substr(0, url.find('?')));
    return;
  }
  host_.run_when_idle([this, url, post_data] { act(url, post_data); });
}

void WizardNavigation::act(const std::string& url, const std::string& post_data) {
  const std::size_t at = url.find(kPseudoUrl);
  if (at == std::string::npos) return;
  const std::string rest = url.substr(at + kPseudoUrl.size());
  std::optional<int> page;
  std::string query;
  if (const std::size_t slash = rest.find('/'); slash != std::string::npos) {
    page = decimal(std::string_view(rest).substr(0, slash));
    if (rest.size() >= slash + 4) query = rest.substr(slash + 2);
  } else {
    page = decimal(rest);
  }
  if (!page) return;

  FormFields fields;
  bool decoded = false;
  // Pages from 100 up carry no form; a method other than "get" or "post" leaves the fields empty
  // and not decoded.
  if (*page < 100) {
    if (state_.form_method == "get") {
      fields = FormFields::decode(query);
      decoded = true;
    } else if (state_.form_method == "post") {
      fields = FormFields::decode(post_data);
      decoded = true;
    }
  }
  const std::string action = fields.find("action").value_or("");
  // The check comes after decoding so the log can name the action; busy_ stays set while host
  // calls pump messages that can deliver a further press.
  if (busy_) {
    host_.log("Stlačenie \"" + action + "\" na stránke " + std::to_string(*page) +
              " sa nevykoná: predchádzajúca operácia ešte beží.");
    return;
  }
  // Cleared on every exit, including the exception below.
  BusyScope scope(busy_);
  try {
    act_on_page(*page, fields, decoded, action);
  } catch (const std::exception& e) {
    // Only a value file that exists and cannot be read gets here.
    host_.log(std::string("Chyba pri príprave parametrov: ") + e.what());
    host_.message(std::string("Nebolo možné pripraviť parametre inštalácie: ") + e.what());
  }
}

void WizardNavigation::act_on_page(int page, const FormFields& fields, bool decoded, const std::string& action) {
  // These two actions work on any form page, but only when an action field was really submitted.
  if (page < 100 && decoded && fields.find("action")) {
    if (action == "Ukonč") return host_.close_main_window();
    if (action == "Na výber") return host_.Nastav_Okno(2);
  }
  const std::uint8_t mode = state_.application_mode;
  switch (page) {
    case 1:
      if (action != "Pokračuj") return;
      // Example: mode 11 or 31 skips the selection page, modes 20 to 23 go to the online update,
      // and any other mode shows page 2.
      if (mode == 11 || mode == 31) return prepare_and_show_parameters();
      if (mode >= 20 && mode <= 23) return online_update();
      return host_.Nastav_Okno(2);
    case 2:
      if (action == "Pokračuj") choose_installation(fields);
      return;
    case 3:
      if (action == "Späť") return host_.Nastav_Okno(2);
      if (action == "Pokračuj" && take_parameter_fields(fields)) host_.Nastav_Okno(4);
      return;
    case 4:
      if (action == "Späť") return host_.Nastav_Okno(3);
      if (action == "Vykonaj")
        run_script(mode == 10 || mode == 11 ? state_.installer_dir : state_.package_dir);
      return;
    case 6:
      if (action == "Späť") host_.Nastav_Okno(4);
      return;
    case 100:
      return host_.open_help();
    default:
      // Any other page number, 5 and 7 included, drops the loads still counted.
      state_.pending_navigations = 0;
  }
}

void WizardNavigation::choose_installation(const FormFields& fields) {
  const std::optional<std::string> typ = fields.find("typ");
  if (!typ) return;
  const std::optional<int> n = decimal(*typ);
  // Zero, negative or non-numeric choices are ignored and the page stays.
  if (!n || *n < 1) return;
  state_.installation_number = *n;
  prepare_and_show_parameters();
}

bool WizardNavigation::parameters_needed(std::uint16_t inputs) const {
  // Example: no inputs, every folder and SQL mode 0, 1 or 3, and listing mode 0 skip page 3.
  return inputs > 0 || state_.show_install_path == 2 || state_.show_sql == 2 || state_.show_server_path == 2 ||
         state_.show_config_path == 2 || state_.show_listing_file != 0;
}

void WizardNavigation::prepare_and_show_parameters() {
  host_.Nastav_Okno(parameters_needed(host_.Priprava_instal_parametrov()) ? 3 : 4);
}

bool WizardNavigation::take_parameter_fields(const FormFields& fields) {
  bool ok = true;
  // After the first missing field every later take does nothing, but fields taken before it stay
  // changed in the state.
  auto take = [&](const char* name, std::string& target) {
    if (!ok) return;
    if (std::optional<std::string> value = fields.find(name)) {
      target = *value;
    } else {
      ok = false;
      host_.log(std::string("Parametre: pole \"") + name + "\" chýba vo formulári, stránka ostáva.");
    }
  };
  if (state_.show_install_path == 2) take("cesta_i", state_.install_path);
  if (state_.show_server_path == 2) take("cesta_s", state_.server_path);
  else if (state_.show_server_path == 3) state_.server_path = state_.install_path;
  if (state_.show_config_path == 2) take("cesta_c", state_.config_path);
  else if (state_.show_config_path == 3) state_.config_path = state_.server_path;
  if (state_.show_sql == 2) {
    take("sql", state_.sql_server);
    take("user", state_.sql_user);
    take("pass", state_.sql_password);
  }
  if (state_.show_listing_file != 0) take("cesta_sv", state_.listing_file_path);
  // A checkbox is submitted only when ticked, so its absence turns the detailed log off.
  state_.detailed_log = fields.find("podrobne").has_value();
  for (std::size_t i = 1; ok && i <= state_.config_inputs.size(); ++i) {
    const std::string name = "dat_" + std::to_string(i);
    take(name.c_str(), state_.config_inputs[i - 1].value);
    if (!ok)
      host_.log("Parametre: vstup " + std::to_string(i) +
                " sa na stránke nezobrazil (chýba mu popis KE_NAZ_" + std::to_string(i) +
                " alebo druh KE_TYP_" + std::to_string(i) + " od 1 do 5), preto stránka ostáva.");
  }
  return ok;
}

void WizardNavigation::online_update() {
  state_.progress_text = "Sťahovanie súborov z internetu";
  host_.Nastav_Okno(5);
  // Repaints and pumps messages for 1.5 s so the progress page shows before the update blocks.
  host_.repaint();
  host_.wait_with_messages(1500);
  if (!update_ || !update_->Prepare_from_ftp()) {
    const OnlineUpdate::Stop stop = update_ ? update_->stop_reason() : OnlineUpdate::Stop::failed;
    // After a hand-over the window is closing; an up-to-date system is no failure.
    if (stop == OnlineUpdate::Stop::handed_over) return;
    return host_.Nastav_Okno(stop == OnlineUpdate::Stop::not_needed ? 7 : 6);
  }
  // Dropped before the check, so a definition file that the update replaced is read anew; if it is
  // gone, mode 255 is set and no page is shown.
  state_.definition_file.reset();
  if (!files_.file_exists(state_.definition_file_path)) {
    state_.definition_file_open = false;
    host_.message("_Nebolo možné nájsť inicializačný súbor modulu. Program sa nespustí.");
    state_.application_mode = 255;
    return;
  }
  state_.definition_file = std::make_unique<IniFile>(files_, state_.definition_file_path);
  state_.definition_file_open = true;
  if (parameters_needed(host_.Priprava_instal_parametrov())) return host_.Nastav_Okno(3);
  // Mode 20 stops at page 4, and modes 21 to 23 run the script at once.
  if (state_.application_mode == 20) return host_.Nastav_Okno(4);
  run_script(state_.package_dir);
}

void WizardNavigation::run_script(const std::string& source_dir) {
  // Without a script engine nothing can be installed: not a success.
  if (!engine_) return host_.Nastav_Okno(6);
  engine_->Instaluj(source_dir, state_.detailed_log);
}

}  // namespace parelia
