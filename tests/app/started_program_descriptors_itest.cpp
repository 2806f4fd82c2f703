// A program started by EXERUN while the installer holds an SQL Server
// connection (made by DBCREATE in the first part of the installation, the
// program run by the second) lists the descriptors it got:
// standard input, output and error only.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>

#include "support/installation.h"
#include "support/tds_server.h"

namespace parelia::testing {
namespace {

TEST(StartedProgramDescriptors, OnlyTheStandardThreeReachTheProgram) {
  TdsServer server(TdsServer::kSystemSchema, {{"sa", "heslo"}});
  Installation inst(kOnTerminal);
  const std::string listing = inst.dir / "descriptors.txt";
  // Lists the descriptors it was started with before it opens anything
  // itself (the folder listing's own descriptor is closed again by then).
  inst.dir.write("prog/popis.py",
                 "#!/usr/bin/python3\nimport os\nlines = []\nfor fd in os.listdir('/proc/self/fd'):\n"
                 "    try:\n        lines.append(fd + ' -> ' + os.readlink('/proc/self/fd/' + fd))\n"
                 "    except OSError:\n        pass\nopen('" + listing + "', 'w').write('\\n'.join(lines) + '\\n')\n");
  ::chmod((inst.dir / "prog/popis.py").c_str(), 0755);
  inst.dir.write("prog/instalator.INI",
                 "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\n[INSTAL_1]\r\nSUBINST=2\r\n[SUBINST_1_1]\r\n"
                 "DBCREATE=1\r\nDC_CONECT_1=" + server.prefix() + "master\r\nDC_USER_1=sa\r\nDC_PASS_1=heslo\r\n"
                 "DC_EXPOC_1=1\r\nDC_EX_1_1=CREATE TABLE NOVA (ID INTEGER)\r\n"
                 "[SUBINST_1_2]\r\nEXERUN=1\r\nER_SUB_1=popis.py\r\n");
  ChildProcess run = inst.start({"111", "1"});
  ASSERT_EQ(run.wait(), 0) << run.out() << run.err();
  ASSERT_EQ(server.statements(), std::vector<std::string>{"CREATE TABLE NOVA (ID INTEGER)"});

  std::istringstream lines(inst.dir.read("descriptors.txt"));
  std::vector<std::string> received;
  for (std::string line; std::getline(lines, line);) received.push_back(line.substr(0, line.find(' ')));
  std::sort(received.begin(), received.end());
  EXPECT_EQ(received, (std::vector<std::string>{"0", "1", "2"})) << inst.dir.read("descriptors.txt");
}

}  // namespace
}  // namespace parelia::testing
