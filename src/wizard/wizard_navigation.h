// The wizard's navigation: the before-navigate hook of the browser. It lets
// the page files that were just written load (a counted number of loads
// after each page build, and the workspace's own page files at any time),
// cancels every other navigation, and turns the wizard's own form
// submissions ("http://i<page>/") into page changes, the parameter
// preparation, the online update or the script run.
#pragma once

#include <cstdint>
#include <string>

#include "engine/script_engine.h"
#include "platform/files.h"
#include "state/installer_state.h"
#include "update/online_update.h"
#include "wizard/form_fields.h"
#include "wizard/wizard_host.h"

namespace parelia {

class WizardNavigation {
 public:
  // `engine` and `update` may be null: a run or an update that cannot start
  // ends on the error result page.
  WizardNavigation(InstallerState& state, WizardHost& host, platform::FileSystem& files, ScriptEngine* engine,
                   OnlineUpdate* update)
      : state_(state), host_(host), files_(files), engine_(engine), update_(update) {}

  // The hook: `url` and, for method "post", the submitted body. Sets
  // `cancel` for every navigation but the page loads it lets through. A
  // wizard submission is acted on once the browser's event has returned.
  void P_WBRSBeforeNavigate2(const std::string& url, const std::string& post_data, bool& cancel);

  // A form submission the browser stopped in the page. It loads nothing, so
  // it never takes one of the page loads the counter lets through: a press
  // while a page loads is not lost and no frame of that page goes missing.
  void form_submitted(const std::string& url, const std::string& post_data);

  // Acts on one cancelled navigation to `url` (the part after the counter
  // and the cancel). A press that arrives while an earlier one is still being
  // handled is ignored and logged.
  void act(const std::string& url, const std::string& post_data);

  // The script engine, when it is made after the navigation.
  void set_engine(ScriptEngine* engine) { engine_ = engine; }

  // Whether an operation started by a press is running.
  bool busy() const { return busy_; }

 private:
  // Whether `url` is the file address of one of this run's page files.
  bool is_current_page_file(const std::string& url) const;
  void act_on_page(int page, const FormFields& fields, bool decoded, const std::string& action);
  void choose_installation(const FormFields& fields);
  void prepare_and_show_parameters();
  bool parameters_needed(std::uint16_t inputs) const;
  bool take_parameter_fields(const FormFields& fields);
  void online_update();
  void run_script(const std::string& source_dir);

  InstallerState& state_;
  WizardHost& host_;
  platform::FileSystem& files_;
  ScriptEngine* engine_;
  OnlineUpdate* update_;
  bool busy_ = false;
};

}  // namespace parelia
