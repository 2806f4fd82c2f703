// `instalator --plan` and `--report FILE` as an administrator uses them: the
// plan of the demo, of the silent-install fixture and of a database script
// lists the steps the real run then makes, one for one, and leaves the disk,
// the registry store and the database server as they were; every report
// passes the schema kept in docs/.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/silent_install_fixture.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

namespace fs = std::filesystem;

// Every file and folder below `root` with its content (the size of a large
// one), leaving out what every start of the program makes: its workspace,
// markers, log and reports, the folder standing for the system folder, and
// caches of the libraries it loads.
std::map<std::string, std::string> snapshot(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
    const std::string name = fs::relative(entry.path(), dir.path()).string();
    if (name.starts_with("tmp") || name.starts_with("run") || name.ends_with(".json") || name == "system" ||
        name.starts_with("home/.cache"))
      continue;
    if (!entry.is_regular_file()) files[name] = "<folder>";
    else if (entry.file_size() > 100000) files[name] = std::to_string(entry.file_size()) + " bytes";
    else files[name] = dir.read(name);
  }
  return files;
}

// The report's steps, one line each (the writer puts each on its own line).
std::vector<std::string> steps(const std::string& report) {
  std::vector<std::string> lines;
  const auto start = report.find("\"steps\": [");
  const auto end = report.find("\n  ],", start);
  if (start == std::string::npos || end == std::string::npos) return lines;
  std::size_t pos = report.find('\n', start) + 1;
  while (pos < end) {
    std::size_t next = report.find('\n', pos);
    std::string line = report.substr(pos, next - pos);
    if (!line.empty() && line.back() == ',') line.pop_back();
    lines.push_back(line);
    pos = next + 1;
  }
  return lines;
}

void expect_valid_report(const std::string& path) {
  ChildProcess check({"/usr/bin/python3", PARELIA_FIXTURES_DIR "/validate_report.py",
                      PARELIA_SOURCE_DIR "/docs/run-report.schema.json", path});
  EXPECT_EQ(check.wait(std::chrono::seconds(30)), 0) << path << ": " << check.out() << check.err();
}

// Plans installation `number`, then runs it with `answers`; returns the plan's
// standard output.
std::string plan_then_run(const Installation& inst, const std::string& number, const std::string& answers,
                          int exit_status, const std::string& must_be_listed) {
  const auto before = snapshot(inst.dir);
  ChildProcess plan = inst.start({"--plan", number, "--report", inst.dir / "plan.json"});
  EXPECT_EQ(plan.wait(std::chrono::seconds(60)), exit_status) << plan.out() << plan.err();
  EXPECT_EQ(snapshot(inst.dir), before) << "the plan changed the disk";
  EXPECT_NE(plan.out().find(must_be_listed), std::string::npos) << plan.out();

  ChildProcess run = inst.start({"111", number, "--report", inst.dir / "run.json"}, answers);
  EXPECT_EQ(run.wait(std::chrono::seconds(60)), exit_status) << run.out() << run.err();
  const std::string planned = inst.dir.read("plan.json");
  const std::string done = inst.dir.read("run.json");
  EXPECT_FALSE(steps(done).empty()) << done;
  EXPECT_EQ(steps(planned), steps(done)) << planned << done;
  EXPECT_NE(planned.find("\"plan\": true"), std::string::npos);
  EXPECT_NE(done.find("\"plan\": false"), std::string::npos);
  expect_valid_report(inst.dir / "plan.json");
  expect_valid_report(inst.dir / "run.json");
  return plan.out();
}

TEST(PlanAndReport, TheDemoPlannedAndRun) {
  Installation inst(kOnTerminal);
  const std::string d = inst.dir.path();
  inst.extra_env = {{"PARELIA_UI", "console"}, {"DISPLAY", ""}, {"PARELIA_DRIVE_C", d + "c"}, {"HOME", d + "home"},
                    {"XDG_CONFIG_HOME", d + "home/.config"}, {"XDG_DATA_HOME", d + "home/.local/share"},
                    {"PARELIA_SYSTEM_DIR", d + "system"}};
  fs::create_directories(d + "c");
  fs::create_directories(d + "home/Desktop");
  fs::copy(PARELIA_SOURCE_DIR "/examples/demo", d + "prog", fs::copy_options::recursive);
  const std::string out = plan_then_run(inst, "1", "", 0, "MENU_ZASTUP: shortcut " + d + "home/Desktop/");
  EXPECT_NE(out.find("SUBCOPY: copy " + d + "prog/files/obchod -> " + d + "c/Parelia/Bin/obchod (new)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("INIEDIT: ini " + d + "c/Parelia/Data/obchod.ini [CESTY] PROGRAM=C:\\Parelia\\Bin\\obchod\n"),
            std::string::npos)
      << out;
  const std::string report = inst.dir.read("run.json");
  EXPECT_NE(report.find("\"result\": \"success\""), std::string::npos);
  EXPECT_NE(report.find("\"files_written\": 6,"), std::string::npos) << report;
}

TEST(PlanAndReport, TheSilentInstallPlannedAndRun) {
  SilentInstall s;
  // Programs, registry values and deletions are listed, not made: the
  // program's output file, the registry store and the old files stay as
  // they were (the snapshot compares them).
  const std::string out = plan_then_run(s.inst, "1", "", 0, "REGEDIT: registry HKEY_LOCAL_MACHINE\\");
  EXPECT_NE(out.find("EXERUN: program " + s.d + "prog/files/zapis.sh " + s.d + "exerun.txt dva slova\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ADRDEL: delete-folder " + s.d + "c/Parelia/Temp\n"), std::string::npos) << out;
  EXPECT_NE(out.find("SUBRENAM: rename "), std::string::npos) << out;
}

TEST(PlanAndReport, PromptsStandWhereTheRunAsksThem) {
  SilentInstall s;
  // The plan answers every question Yes; the run is given the same answers.
  const std::string out = plan_then_run(s.inst, "2", "a\na\n", 1, "SUBCOPY: prompt [CHYBA] Neexistuje zdrojovy súbor");
  EXPECT_NE(out.find("ADRDEL: prompt [CHYBA] Nastala chyba pri mazaní"), std::string::npos) << out;
  EXPECT_NE(out.find("SUBDEL: delete " + s.d + "c/Druha/zostane.txt"), std::string::npos) << out;
  EXPECT_NE(out.find("the run would end on the error page"), std::string::npos) << out;
  const std::string report = s.inst.dir.read("run.json");
  EXPECT_NE(report.find("\"outcome\": \"failed\", \"prompt\": \"Neexistuje zdrojovy súbor"), std::string::npos)
      << report;
  EXPECT_NE(report.find("\"answer\": \"yes\""), std::string::npos) << report;
  EXPECT_NE(report.find("\"result\": \"failed\""), std::string::npos) << report;
}

TEST(PlanAndReport, APlanSendsNothingToTheDatabaseServer) {
  TdsServer server(TdsServer::kSystemSchema, {{"sa", "heslo"}});
  Installation inst(kOnTerminal);
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nSQL_SERVER=" + server.prefix() + "\r\nSQL_USER=sa\r\nSQL_PASS=heslo\r\n"
                 "[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" + inst.dir / "install/" + "\r\nSHOW_SS=1\r\n"
                 "SHOW_CC=1\r\nCESTA_CONFIG=" + inst.dir / "system.ini" + "\r\n"
                 "DBCREATE=1\r\nDC_CONECT_1=Provider=SQLOLEDB.1;Application Name=\r\n"
                 "DC_CONECT_SU_1=;Workstation ID=\r\nDC_CONECT_SP_1=;\r\nDC_CONECT_SS_1=master\r\n"
                 "DC_EXPOC_1=1\r\nDC_EX_1_1=CREATE DATABASE NOVA\r\n"
                 "DBEDIT=1\r\nDE_NAME_1=NOVA\r\nDE_EXPOC_1=1\r\n"
                 "DE_EX_1_1_1=CREATE TABLE PARAM (ID INTEGER);\r\nVERZIA=3\r\n");
  inst.dir.write("system.ini", "[DATABAZY]\r\nSQLK=" + server.prefix() + "\r\nBDS=SYSDB\r\n");
  ChildProcess plan = inst.start({"--plan", "1"});
  ASSERT_EQ(plan.wait(std::chrono::seconds(60)), 0) << plan.out() << plan.err();
  EXPECT_TRUE(server.journal().empty());
  // The version is not recorded either.
  EXPECT_EQ(inst.dir.read("system.ini"), "[DATABAZY]\r\nSQLK=" + server.prefix() + "\r\nBDS=SYSDB\r\n");
  EXPECT_NE(plan.out().find("DBCREATE: sql [master] CREATE DATABASE NOVA\n"), std::string::npos) << plan.out();
  EXPECT_NE(plan.out().find("DBEDIT: sql [NOVA] CREATE TABLE PARAM (ID INTEGER);\n"), std::string::npos)
      << plan.out();
  EXPECT_NE(plan.out().find("ini " + inst.dir / "system.ini" + " [UPDATE] FTP_VERZIA=3\n"), std::string::npos)
      << plan.out();
}

TEST(PlanAndReport, ARunWithoutTheOptionsWritesNoReport) {
  SilentInstall s;
  ChildProcess run = s.inst.start({"111", "1"});
  ASSERT_EQ(run.wait(std::chrono::seconds(60)), 0) << run.out() << run.err();
  EXPECT_EQ(run.out(), "");
  EXPECT_FALSE(s.inst.dir.exists("run.json"));
  // A report that cannot be written turns success into a failure.
  ChildProcess again = s.inst.start({"111", "1", "--report", s.d + "no/such/folder/r.json"});
  EXPECT_EQ(again.wait(std::chrono::seconds(60)), 1);
  EXPECT_NE(again.err().find("could not be written"), std::string::npos) << again.err();
}

}  // namespace
}  // namespace parelia::testing
