// The seventeen step families of the script engine, one factory per family
// (one source file each, families/<name>.cpp), and the table of all of them in
// the fixed order in which they run within every script section.
#pragma once

#include <memory>
#include <vector>

#include "engine/step_family.h"

namespace parelia {

std::unique_ptr<StepFamily> make_dir_made_family();  // DIR_MADE
std::unique_ptr<StepFamily> make_subcopy_family();  // SUBCOPY
std::unique_ptr<StepFamily> make_adrcopy_family();  // ADRCOPY
std::unique_ptr<StepFamily> make_subrenam_family();  // SUBRENAM
std::unique_ptr<StepFamily> make_exerun_family();  // EXERUN
std::unique_ptr<StepFamily> make_subrun_family();  // SUBRUN
std::unique_ptr<StepFamily> make_iniedit_family();  // INIEDIT
std::unique_ptr<StepFamily> make_dbcreate_family();  // DBCREATE
std::unique_ptr<StepFamily> make_dbedit_family();  // DBEDIT
std::unique_ptr<StepFamily> make_dbrestore_family();  // DBRESTORE
std::unique_ptr<StepFamily> make_menu_zastup_family();  // MENU_ZASTUP
std::unique_ptr<StepFamily> make_adrdel_family();  // ADRDEL
std::unique_ptr<StepFamily> make_subdel_family();  // SUBDEL
std::unique_ptr<StepFamily> make_regedit_family();  // REGEDIT
std::unique_ptr<StepFamily> make_kdedit_family();  // KDEDIT
std::unique_ptr<StepFamily> make_subvyp_family();  // SUBVYP
std::unique_ptr<StepFamily> make_module_versions_family();  // MODULE_VERSIONS

// All seventeen families in their order of execution. The server folder
// check of the core runs between ADRCOPY (index 2) and SUBRENAM (index 3).
std::vector<std::unique_ptr<StepFamily>> make_step_families();

}  // namespace parelia
