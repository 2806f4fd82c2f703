// The end-to-end fixture of the silent installation: a definition file
// whose first installation uses the folder, file, program, INI, shortcut and
// registry steps with Windows paths on a mapped drive, and whose second
// fails twice; the program beside it and the environment's folders inside
// the installation's own folder.
#pragma once

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/installation.h"

namespace parelia::testing {

// Windows-1250, as definition files are written: "ý" is 0xFD.
inline const std::string kDefinition =
    "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n"
    "[INSTAL_1]\r\n"
    "SHOW_CI=1\r\nCESTA_INSTALL=C:\\Parelia\r\nSHOW_CS=1\r\nCESTA_SERVER=C:\\Server\\\r\n"
    "SHOW_CC=1\r\nCESTA_CONFIG=C:\\Server\\config.ini\r\nVERZIA=12\r\n"
    // Keys in any order: the families run in their fixed order.
    "REGEDIT=1\r\nRE_TYP_1=1\r\nRE_SUB_CP_1=stary.exe\r\n"
    "SUBDEL=2\r\nSD_CESTA_CI_1=Data\\zbytocny.txt\r\nSD_CESTA_ZI_2=Star\xfd.lnk\r\n"
    "ADRDEL=1\r\nAD_CESTA_CI_1=Temp\r\n"
    "MENU_ZASTUP=2\r\n"
    "MZ_SUB_CI_1=Bin\\Obchod.exe\r\nMZ_TYP_1=1\r\nMZ_PARAM_1=Parelia\r\n"
    "MZ_SUB_CI_2=Bin\\Obchod.exe\r\nMZ_TYP_2=2\r\nMZ_NAZOV_2=Obchodn\xfd modul\r\n"
    "INIEDIT=1\r\nIE_SUB_CI_1=Data\\app.ini\r\nIE_POC_1=3\r\n"
    "IE_SEKC_1_1=CESTY\r\nIE_PARAM_1_1=PROGRAM\r\nIE_HODN_CI_1_1=Bin\\Obchod.exe\r\n"
    "IE_SEKC_1_2=CESTY\r\nIE_PARAM_1_2=ZASTUPCA\r\nIE_HODN_CI_1_2=Bin\\Obchod.exe\r\n"
    "IE_HODN_ZT_1_2=2\r\nIE_HODN_ZN_1_2=Obchod\r\n"
    "IE_SEKC_1_3=SQL\r\nIE_PARAM_1_3=SERVER\r\nIE_HODN_1_3=Data Source=srv\r\n"
    "SUBRUN=1\r\nSR_PATH_1=CI\r\nSR_SUB_1=Data\\novy.txt\r\n"
    "EXERUN=1\r\nER_SUB_1=files\\zapis.sh\r\nER_PARAM_1=@OUT@ \"dva slova\"\r\n"
    "SUBRENAM=1\r\nSR_ZDROJ_CI_1=Data\\stary.txt\r\nSR_CIEL_CI_1=Data\\novy.txt\r\n"
    "ADRCOPY=1\r\nAC_ZDROJ_1=files\\data\\\r\nAC_CIEL_CI_1=Data\r\n"
    "SUBCOPY=3\r\nSC_ZDROJ_1=files\\Obchod.exe\r\nSC_CIEL_CI_1=Bin\\Obchod.exe\r\n"
    "SC_ZDROJ_2=files\\readme.txt\r\nSC_CIEL_CS_2=Data\\readme.txt\r\n"
    "SC_ZDROJ_3=files\\kniznica.dll\r\nSC_CIEL_CW_3=kniznica.dll\r\n"
    "DIR_MADE=2\r\nDIRMD_CI_1=Bin\r\nDIRMD_CS_2=Data\r\n"
    "[INSTAL_2]\r\n"
    "SHOW_CI=1\r\nCESTA_INSTALL=C:\\Druha\\\r\nVERZIA=13\r\nSHOW_CC=1\r\nCESTA_CONFIG=C:\\Server\\config.ini\r\n"
    "SUBCOPY=1\r\nSC_ZDROJ_1=files\\chyba.exe\r\nSC_CIEL_CI_1=chyba.exe\r\n"
    "ADRDEL=1\r\nAD_CESTA_CI_1=Data\r\n"
    "SUBDEL=1\r\nSD_CESTA_CI_1=zostane.txt\r\n";

struct SilentInstall {
  Installation inst{kOnTerminal};
  std::string d = inst.dir.path();

  SilentInstall() {
    // The folders of the environment live in the installation's own folder.
    inst.extra_env["PARELIA_DRIVE_C"] = d + "c";
    inst.extra_env["HOME"] = d + "home";
    inst.extra_env["XDG_CONFIG_HOME"] = d + "home/.config";
    inst.extra_env["XDG_DATA_HOME"] = d + "home/.local/share";
    inst.extra_env["PARELIA_SYSTEM_DIR"] = d + "system";
    inst.extra_env["PARELIA_MACHINE_REGISTRY"] = d + "etc";
    inst.extra_env["PATH"] = d + "bin:" + std::string(std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    std::filesystem::create_directories(d + "c");
    std::filesystem::create_directories(d + "system");
    std::filesystem::create_directories(d + "home/Desktop");
    std::filesystem::create_directories(d + "home/.local/share/applications");

    std::string definition = kDefinition;
    definition.replace(definition.find("@OUT@"), 5, d + "exerun.txt");
    inst.dir.write("prog/instalator.INI", definition);
    inst.dir.write("prog/stary.exe", "old");
    inst.dir.write("prog/files/Obchod.exe", "program");
    inst.dir.write("prog/files/readme.txt", "citaj");
    inst.dir.write("prog/files/kniznica.dll", "kniznica");
    inst.dir.write("prog/files/data/app.ini", "; komentár\r\n[CESTY]\r\nINE=ponechať\r\nPROGRAM=stary\r\n");
    inst.dir.write("prog/files/data/stary.txt", "premenovany");
    inst.dir.write("prog/files/data/zbytocny.txt", "zmazat");
    inst.dir.write("prog/files/data/.skryty", "skryty");
    inst.dir.write("prog/files/data/sub/vnoreny.txt", "nekopirovat");
    executable("prog/files/zapis.sh", "#!/bin/sh\nout=$1\nshift\nprintf '%s\\n' \"$@\" > \"$out\"\n");
    // The desktop's document viewer records what it was asked to open.
    executable("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + d + "opened.txt\"\n");
    inst.dir.write("c/Parelia/Temp/stare/x.log", "x");
    inst.dir.write("home/Desktop/Starý.lnk", "stary zastupca");
    inst.dir.write("c/Server/config.ini", "[UPDATE]\r\nFTP_VERZIA=11\r\n");
    inst.dir.write("c/Druha/zostane.txt", "ostava");
    inst.dir.write("c/Druha/Data/.skryty", "skryty");
  }

  void executable(const std::string& name, const std::string& text) {
    inst.dir.write(name, text);
    std::filesystem::permissions(inst.dir / name, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }

  // Waits a bounded time for a file that a program started without waiting
  // writes.
  std::string eventually(const std::string& name) {
    for (int i = 0; i < 100 && !inst.dir.exists(name); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return inst.dir.read(name);
  }
};

}  // namespace parelia::testing
