#!/usr/bin/python3
"""The online update of mode 21 under Wine, without a window: the program
fetches the manifest from the FTP server, finds a newer installer offered,
fetches it, renames itself to instalator.old, puts the package's install.exe
in its place and starts it. The new program goes on with the update: it reads
the installed version from the TDS server, fetches the system's package,
unpacks it and runs its script, whose program is a .cmd file of the package.

Every build reports the same installer version, so the offer stands for the
successor too: it must know that it was started by a replacement and not
replace itself again, nor take its ending predecessor for the running system.

Usage: online_update_e2e.py WINE_RUN INSTALATOR_EXE FIXTURES_DIR
"""
import filecmp
import os
import shutil
import subprocess
import sys
import time
import unittest
import zipfile

from wine_e2e import TdsServer, wine_env
import wine_e2e

INSTALATOR = os.path.abspath(sys.argv[2])
wine_e2e.setup(*sys.argv[1:4])
del sys.argv[1:4]

MANIFEST = "[INSTALL_UPD]\r\nVERZIA=11\r\nSUBOR=inst.zip\r\n[10502007]\r\nVERZIA=1\r\nSUB_PLNA=balik.zip\r\n"


def make_package(path, files):
    """A package as the system's packer makes it: the list of its files
    ("first") and the files, every entry stored."""
    with zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as package:
        package.writestr("first", "\r\n".join(files) + "\r\n")
        for name, data in files.items():
            package.writestr(name, data)


class FtpServer:
    def __init__(self, root, journal):
        self.journal = journal
        open(journal, "w").close()
        self.process = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(wine_e2e.FIXTURES, "ftp_server.py"), "--root", root,
             "--journal", journal], stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())
        self.process.stdout.close()

    def lines(self):
        with open(self.journal, encoding="utf-8") as journal:
            return journal.read().splitlines()

    def stop(self):
        self.process.kill()
        self.process.wait()


def wait_until(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if condition():
            return True
        time.sleep(0.05)
    return condition()


class OnlineUpdate(wine_e2e.WineSessionTest):
    FOLDER_PREFIX = "parelia-update-e2e-"

    def setUp(self):
        super().setUp()
        for folder in ("srv", "prog", "work"):
            os.makedirs(self.d + folder)
        self.database = TdsServer(self.dir, "INSERT INTO sysdatabases VALUES ('SYSDB', 'C:\\SYSDB.mdf');\n"
                                  "INSERT INTO REGISTRE VALUES (1, 'A', '105'), (3, 'B', '2'), (5, 'C', '7');\n",
                                  ("kramarova=kramarova",))
        self.addCleanup(self.database.stop)
        with open(INSTALATOR, "rb") as program:
            make_package(self.d + "srv/inst.zip", {"install.exe": program.read()})
        make_package(self.d + "srv/balik.zip", {
            "install.ini": "[SETUP]\r\nNAZOV_OKNA=Aktualizacia\r\nNAZOV_SW=Parelia\r\n[INSTAL_1]\r\n"
                           "NAZOV=Balik z internetu\r\nVERZIA=1\r\nEXERUN=1\r\nER_SUB_1=spust.cmd\r\n"
                           "ER_PARAM_1=zbalika\r\n",
            "citajma.txt": "z balíka".encode("cp1250"),
            "spust.cmd": "@echo off\r\necho %~1> spustene.txt\r\n",
        })
        self.write("srv/installs.ini", MANIFEST)
        self.ftp = FtpServer(self.d + "srv", self.d + "ftp-journal.txt")
        self.addCleanup(self.ftp.stop)
        shutil.copy(INSTALATOR, self.d + "prog/instalator.exe")
        shutil.copy(INSTALATOR, self.d + "prog/old-bytes")
        self.write("prog/instalator.INI", "[SETUP]\r\nINST_MOD=21\r\nNAZOV_OKNA=Aktualizacia\r\n")
        # Before any installation folder is known the system configuration
        # is found in the working folder.
        self.write("work/config.ini", "[DATABAZY]\r\nBDS=SYSDB\r\nSQLK=%s\r\n" % self.database.prefix())

    def log(self):
        return self.read("run.log") if os.path.exists(self.d + "run.log") else ""

    def test_the_installer_replaces_itself_and_its_successor_installs_the_package(self):
        env = wine_env()
        env.update({"PARELIA_FTP_HOST": "127.0.0.1:%d" % self.ftp.port, "PARELIA_LOG": self.d + "run.log",
                    "PARELIA_ODBC_DRIVER": "FreeTDS", "PARELIA_UI": "console"})
        with open(self.d + "out.txt", "wb") as out:
            status = subprocess.run([wine_e2e.WINE_RUN, self.d + "prog/instalator.exe"], env=env, cwd=self.d + "work",
                                    stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                    timeout=120).returncode
        self.assertEqual(status, 0, self.read("out.txt") + self.log())

        # The running program stepped aside for the new one.
        self.assertTrue(filecmp.cmp(self.d + "prog/instalator.old", self.d + "prog/old-bytes", shallow=False))
        self.assertTrue(filecmp.cmp(self.d + "prog/instalator.exe", INSTALATOR, shallow=False))

        # The new program ran the update to its end.
        self.assertTrue(wait_until(lambda: self.log().count("Koniec, stav") >= 2, 120), self.log())
        log = self.log()
        self.assertEqual(log.count("Štart: "), 2, log)
        self.assertNotIn("Dokým je spustený systém", log)
        # The successor wrote where its predecessor was told to write.
        self.assertEqual(self.read("out.txt").count("Inicializuje sa modul"), 2, self.read("out.txt"))
        self.assertIn("Koniec, stav 0", log[log.rindex("Štart: "):])
        self.assertTrue(os.path.exists(self.d + "work/spustene.txt"), log + str(list(os.walk(self.d))))
        self.assertEqual(self.read("work/spustene.txt").strip(), "zbalika")
        self.assertIn("FTP_VERZIA=1", self.read("work/config.ini"))
        self.assertIn("select * from REGISTRE ORDER BY ID_POLOZKA", self.database.statements())
        self.assertEqual(self.ftp.lines().count("RETR"), 4, self.ftp.lines())


if __name__ == "__main__":
    unittest.main(verbosity=2)
