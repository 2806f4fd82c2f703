// The order of the step families: the one place that fixes it.
#include "engine/families.h"

namespace parelia {

// Builds a new table on each call. The core calls the families in this order for each section,
// counting first and executing second, so moving a line here changes the order in which every
// section's steps run.
std::vector<std::unique_ptr<StepFamily>> make_step_families() {
  std::vector<std::unique_ptr<StepFamily>> families;
  families.push_back(make_dir_made_family());
  families.push_back(make_subcopy_family());
  families.push_back(make_adrcopy_family());
  families.push_back(make_subrenam_family());
  families.push_back(make_exerun_family());
  families.push_back(make_subrun_family());
  families.push_back(make_iniedit_family());
  families.push_back(make_dbcreate_family());
  families.push_back(make_dbedit_family());
  families.push_back(make_dbrestore_family());
  families.push_back(make_menu_zastup_family());
  families.push_back(make_adrdel_family());
  families.push_back(make_subdel_family());
  families.push_back(make_regedit_family());
  families.push_back(make_kdedit_family());
  families.push_back(make_subvyp_family());
  // The module version records are the seventeenth and last entry, after all other families of the
  // section.
  families.push_back(make_module_versions_family());
  return families;
}

}  // namespace parelia
