#!/usr/bin/python3
"""`instalator.exe 111` under Wine, as a user starts it beside its definition
file: a Windows-1250 definition that uses every step family (folders, copies,
a rename, deletions, a .cmd program, INI edits, shortcuts, the registry,
database steps against the TDS test server, the listing, module versions),
with real Windows paths (Z: is Wine's drive for /). The files, the registry,
the shortcuts, the server's journal, the log and the exit status are checked;
a second run fails, answers the prompts from standard input and exits 1.

Usage: silent_install_e2e.py WINE_RUN INSTALATOR_EXE FIXTURES_DIR
"""
import os
import shutil
import subprocess
import sys
import unittest

from wine_e2e import TdsServer, shell_folder, wine, wine_env
import wine_e2e

INSTALATOR = os.path.abspath(sys.argv[2])
wine_e2e.setup(*sys.argv[1:4])
del sys.argv[1:4]

RUN_ONCE = r"HKLM\Software\Microsoft\Windows\CurrentVersion\RunOnce"


class SilentInstall(wine_e2e.WineSessionTest):
    def setUp(self):
        super().setUp()
        self.server = TdsServer(self.dir)
        self.addCleanup(self.server.stop)
        for folder in ("prog/files/data/sub", "c/Parelia/Temp/stare", "c/Server", "c/Druha/Data", "system"):
            os.makedirs(self.d + folder, exist_ok=True)
        shutil.copy(INSTALATOR, self.d + "prog/instalator.exe")
        self.write("prog/files/Obchod.exe", "program")
        self.write("prog/files/readme.txt", "čítaj")
        self.write("prog/files/data/app.ini", "; komentár\r\n[CESTY]\r\nINE=ponechať\r\nPROGRAM=stary\r\n")
        self.write("prog/files/data/stary.txt", "premenovany")
        self.write("prog/files/data/zbytocny.txt", "zmazat")
        self.write("prog/files/data/sub/vnoreny.txt", "nekopirovat")
        self.write("prog/files/nove/obchod.dll", "nova verzia")
        self.write("prog/files/zapis.cmd", "@echo off\r\necho %~1^|%~2> \"%~dp0..\\..\\exerun.txt\"\r\nexit /b 0\r\n")
        self.write("prog/stary.exe", "old")
        self.write("c/Parelia/Temp/stare/x.log", "x")
        self.write("c/Parelia/Obchod.ini", "[OBCHOD_UPD]\r\nSUBOR=%sc\\Parelia\\obchod.dll\r\n" % self.D)
        self.write("c/Parelia/obchod.dll", "stara verzia")
        self.write("c/Server/config.ini", "[UPDATE]\r\nFTP_VERZIA=11\r\nOBCHOD_VERZIA=11\r\nOBCHOD_INISUB=%s\r\n"
                   "[DATABAZY]\r\nSQLK=%s\r\nBDS=SYSDB\r\nBDU=NOVA\r\n"
                   % (self.D + "c\\Parelia\\Obchod.ini", self.server.prefix()))
        self.write("c/Druha/zostane.txt", "ostava")
        self.write("c/Druha/Data/skryty.txt", "skryty")
        self.write("c/Parelia/hodnota.txt", "O'Neil\r\n")
        self.desktop = shell_folder("USERPROFILE") + "/Desktop"
        self.links = [self.desktop + "/Obchodný modul.lnk"]
        for link in self.links:
            if os.path.exists(link):
                os.remove(link)
        wine(["reg", "delete", RUN_ONCE, "/v", "Delete " + self.D + "prog\\stary.exe", "/f"])

    def definition(self):
        D = self.D
        return (
            "[SETUP]\r\nINST_MOD=111\r\nINSTALACIA=1\r\nNAZOV_OKNA=Inštalácia Parelia\r\n"
            "SQL_SERVER=" + self.server.prefix() + "\r\nSQL_USER=sa\r\nSQL_PASS=heslo\r\nSUBOR_SUBVYP=vypis.txt\r\n"
            "[INSTAL_1]\r\nNAZOV=Účtovníctvo\r\n"
            "SHOW_CI=1\r\nCESTA_INSTALL=" + D + "c\\Parelia\\\r\nSHOW_CS=1\r\nCESTA_SERVER=" + D + "c\\Server\\\r\n"
            "SHOW_CC=1\r\nCESTA_CONFIG=" + D + "c\\Server\\config.ini\r\nVERZIA=12\r\nSHOW_SS=1\r\nSHOW_SV=1\r\n"
            "REGEDIT=1\r\nRE_TYP_1=1\r\nRE_SUB_CP_1=stary.exe\r\n"
            "SUBDEL=1\r\nSD_CESTA_CI_1=Data\\zbytocny.txt\r\n"
            "ADRDEL=1\r\nAD_CESTA_CI_1=Temp\r\n"
            "MENU_ZASTUP=1\r\nMZ_SUB_CI_1=Bin\\Obchod.exe\r\nMZ_TYP_1=2\r\nMZ_NAZOV_1=Obchodný modul\r\n"
            "INIEDIT=1\r\nIE_SUB_CI_1=Data\\app.ini\r\nIE_POC_1=2\r\n"
            "IE_SEKC_1_1=CESTY\r\nIE_PARAM_1_1=PROGRAM\r\nIE_HODN_CI_1_1=Bin\\Obchod.exe\r\n"
            "IE_SEKC_1_2=SQL\r\nIE_PARAM_1_2=SERVER\r\nIE_HODN_1_2=Data Source=srv\r\n"
            "EXERUN=1\r\nER_SUB_1=files\\zapis.cmd\r\nER_PARAM_1=prvy \"dva slova\"\r\n"
            "SUBRENAM=1\r\nSR_ZDROJ_CI_1=Data\\stary.txt\r\nSR_CIEL_CI_1=Data\\novy.txt\r\n"
            "ADRCOPY=1\r\nAC_ZDROJ_1=files\\data\\\r\nAC_CIEL_CI_1=Data\r\n"
            "SUBCOPY=2\r\nSC_ZDROJ_1=files\\Obchod.exe\r\nSC_CIEL_CI_1=Bin\\Obchod.exe\r\n"
            "SC_ZDROJ_2=files\\readme.txt\r\nSC_CIEL_CS_2=Data\\čítaj.txt\r\n"
            "DIR_MADE=2\r\nDIRMD_CI_1=Bin\r\nDIRMD_CS_2=Data\r\n"
            "OBCHOD_VERZIA=12\r\nOBCHOD_SUB=" + D + "prog\\files\\nove\\obchod.dll\r\nOBCHOD_POCET=1\r\n"
            "OBCHOD_SEKC_1=DATA\r\nOBCHOD_PARAM_1=CESTA\r\nOBCHOD_HODN_1=C:\\Data\r\n"
            "DBCREATE=1\r\nDC_CONECT_1=Provider=SQLOLEDB.1;Application Name=\r\n"
            "DC_CONECT_SU_1=;Workstation ID=\r\nDC_CONECT_SP_1=;\r\nDC_CONECT_SS_1=master\r\n"
            "DC_EXPOC_1=1\r\nDC_EX_1_1=CREATE DATABASE NOVA\r\n"
            "DBEDIT=1\r\nDE_NAME_1=NOVA\r\nDE_EXPOC_1=1\r\n"
            "DE_EX_1_1_1=CREATE TABLE PARAM (ID INTEGER, HODNOTA TEXT);\r\n"
            "DE_EX_1_1_2=INSERT INTO PARAM VALUES (1, 'stara'), (2, 'stara');\r\n"
            "KDEDIT=2\r\nKE_DB=BDU\r\nKE_TYP_1=1\r\nKE_EX1_1=UPDATE PARAM SET HODNOTA =§WHERE ID = 1\r\n"
            "KE_TYP_2=5\r\nKE_VST_2=hodnota.txt\r\nKE_EX1_2=UPDATE PARAM SET HODNOTA =§WHERE ID = 2\r\n"
            "SUBVYP=1\r\nSV_KE_S_1=INSTAL_2\r\nSV_KE_P_1=1,2\r\n"
            "[INSTAL_2]\r\nKE_DB=BDU\r\nNAZOV=Parametre\r\n"
            "KE_NAZ_1=Počet\r\nKE_VST_1=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 1\r\n"
            "KE_NAZ_2=Meno\r\nKE_VST_2=SELECT HODNOTA AS VSTUP FROM PARAM WHERE ID = 2\r\n"
            "[INSTAL_3]\r\n"
            "SHOW_CI=1\r\nCESTA_INSTALL=" + D + "c\\Druha\\\r\nVERZIA=13\r\n"
            "SHOW_CC=1\r\nCESTA_CONFIG=" + D + "c\\Server\\config.ini\r\n"
            "SUBCOPY=1\r\nSC_ZDROJ_1=files\\chyba.exe\r\nSC_CIEL_CI_1=chyba.exe\r\n"
            "ADRDEL=1\r\nAD_CESTA_CI_1=Data\r\n"
            "SUBDEL=1\r\nSD_CESTA_CI_1=zostane.txt\r\n")

    def run_installer(self, args, answers=""):
        with open(self.d + "prog/instalator.INI", "wb") as out:
            out.write(self.definition().encode("cp1250"))
        env = wine_env()
        env["PARELIA_LOG"] = self.d + "run.log"
        env["PARELIA_ODBC_DRIVER"] = "FreeTDS"
        env["PARELIA_SYSTEM_DIR"] = self.D + "system"
        return wine([self.d + "prog/instalator.exe"] + args, env=env, cwd=self.d + "prog",
                    input=answers.encode("utf-8"))

    def test_every_family_on_real_windows_paths(self):
        run = self.run_installer(["111", "1"])
        out = run.stdout.decode("utf-8", "replace")
        err = run.stderr.decode("utf-8", "replace")
        log = self.read("run.log")
        self.assertEqual(run.returncode, 0, out + err + log)
        self.assertEqual(out, "")

        # Folders, copies (the folder copy leaves out subfolders), the
        # rename, the deletions.
        self.assertTrue(os.path.isdir(self.d + "c/Server/Data"))
        self.assertEqual(self.read("c/Parelia/Bin/Obchod.exe"), "program")
        self.assertEqual(self.read("c/Server/Data/čítaj.txt"), "čítaj")
        self.assertEqual(self.read("c/Parelia/Data/novy.txt"), "premenovany")
        self.assertFalse(os.path.exists(self.d + "c/Parelia/Data/stary.txt"))
        self.assertFalse(os.path.exists(self.d + "c/Parelia/Data/sub"))
        self.assertFalse(os.path.exists(self.d + "c/Parelia/Data/zbytocny.txt"))
        self.assertFalse(os.path.exists(self.d + "c/Parelia/Temp"))

        # The .cmd program ran to its end with its parameters.
        self.assertEqual(self.read("exerun.txt"), "prvy|dva slova\r\n")

        # INI edits keep the comment and the other key.
        app_ini = self.read("c/Parelia/Data/app.ini")
        self.assertIn("; komentár\r\n[CESTY]\r\nINE=ponechať\r\nPROGRAM=" + self.D + "c\\Parelia", app_ini)
        self.assertIn("[SQL]\r\nSERVER=Data Source=srv", app_ini)

        # The shortcut on Wine's desktop points at the program.
        link = self.desktop + "/Obchodný modul.lnk"
        self.assertTrue(os.path.exists(link), os.listdir(self.desktop))
        info = subprocess.run(["lnkinfo", link], capture_output=True, text=True).stdout
        self.assertIn("Obchod.exe", info)

        # The run-once deletion in the machine's registry, quoted.
        query = wine(["reg", "query", RUN_ONCE])
        self.assertIn('command.com /c del "' + self.D + 'prog\\stary.exe"', query.stdout.decode("utf-8", "replace"),
                      self.read("run.log"))

        # Module versions: the module file copied, its setting and the version recorded.
        self.assertEqual(self.read("c/Parelia/obchod.dll"), "nova verzia")
        config = self.read("c/Server/config.ini")
        self.assertIn("OBCHOD_VERZIA=12", config)
        self.assertIn("FTP_VERZIA=12", config)

        # Database steps and the listing.
        journal = self.server.statements()
        self.assertIn("master\tCREATE DATABASE NOVA", journal)
        self.assertIn("NOVA\tUPDATE PARAM SET HODNOTA = 0 WHERE ID = 1", journal)
        self.assertIn("NOVA\tUPDATE PARAM SET HODNOTA = 'O''Neil' WHERE ID = 2", journal)
        self.assertIn("O'Neil", self.read("c/Parelia/vypis.txt"))

        self.assertIn("Koniec, stav 0", log)

    def test_failing_run_answers_the_prompts_and_ends_with_1(self):
        # Hidden, so the folder deletion leaves it and the folder stays.
        wine(["attrib", "+h", self.D + "c\\Druha\\Data\\skryty.txt"])
        run = self.run_installer(["111", "3"], "a\nn\n")
        out = run.stdout.decode("utf-8", "replace")
        self.assertEqual(run.returncode, 1, out + run.stderr.decode("utf-8", "replace"))
        self.assertIn("[CHYBA] Neexistuje zdrojovy súbor " + self.D + "prog\\files\\chyba.exe", out)
        self.assertIn("[CHYBA] Nastala chyba pri mazaní: " + self.D + "c\\Druha\\Data", out,
                      str(list(os.walk(self.d + "c/Druha"))) + self.read("run.log"))
        self.assertEqual(out.count("Mám pokračovať?"), 2, out)
        # No stopped the run before the file deletion.
        self.assertEqual(self.read("c/Druha/zostane.txt"), "ostava")
        self.assertIn("OBCHOD_VERZIA=11", self.read("c/Server/config.ini"))
        log = self.read("run.log")
        self.assertLess(log.index("-> Áno"), log.index("-> Nie"))
        self.assertIn("Koniec, stav 1", log)

    def snapshot(self):
        """Every file below the test folder with its bytes, the run's log left out."""
        files = {}
        for folder, _, names in os.walk(self.d):
            for name in names:
                path = os.path.join(folder, name)
                if name != "run.log":
                    with open(path, "rb") as f:
                        files[path] = f.read()
        return files

    def test_plan_changes_nothing_and_the_report_lists_what_the_run_did(self):
        self.run_installer(["--check", "1"])  # writes the definition file
        before = self.snapshot()
        plan = self.run_installer(["--plan", "--report", self.D + "plan.json", "111", "1"])
        out = plan.stdout.decode("utf-8", "replace")
        self.assertEqual(plan.returncode, 0, out + plan.stderr.decode("utf-8", "replace"))
        after = self.snapshot()
        self.assertEqual(after.pop(self.d + "plan.json", None) is not None, True)
        self.assertEqual(after, before, "the plan changed the disk")
        self.assertNotIn("CREATE DATABASE", self.server.statements())
        self.assertIn("EXERUN: program " + self.D + "prog\\files\\zapis.cmd", out)
        # Paths as Windows writes them, the separators the program adds included.
        self.assertIn("DIR_MADE: folder " + self.D + "c\\Parelia\\Bin\r\n", out)
        self.assertIn("SUBCOPY: copy " + self.D + "prog\\files\\readme.txt -> " + self.D + "c\\Server\\Data\\čítaj.txt (new)",
                      out)
        self.assertIn("DBCREATE: sql [master] CREATE DATABASE NOVA\n", out.replace("\r\n", "\n"))
        planned = self.read("plan.json")
        self.assertIn('"plan": true', planned)

        run = self.run_installer(["--report", self.D + "run.json", "111", "1"])
        self.assertEqual(run.returncode, 0, run.stdout.decode("utf-8", "replace"))
        done = self.read("run.json")
        self.assertIn('"plan": false', done)
        self.assertIn('"result": "success"', done)
        self.assertIn("CREATE DATABASE NOVA", self.server.statements())

    def test_check_reads_the_definition_and_changes_nothing(self):
        self.run_installer(["--check", "1"])
        before = self.snapshot()
        check = self.run_installer(["--check", "1"])
        out = check.stdout.decode("utf-8", "replace") + check.stderr.decode("utf-8", "replace")
        self.assertIn(check.returncode, (0, 1), out)
        self.assertEqual(self.snapshot(), before)
        self.assertEqual(self.server.statements(), "")
        bad = self.run_installer(["--report"])
        self.assertEqual(bad.returncode, 2)
        self.assertIn("instalator: ", bad.stderr.decode("utf-8", "replace"))

    def test_wizard_mode_without_a_display_says_it_needs_one_and_exits_2(self):
        run = self.run_installer(["11", "1"])
        out = run.stdout.decode("utf-8", "replace")
        self.assertEqual(run.returncode, 2, out)
        self.assertIn("[Inštalátor] Sprievodca inštaláciou sa zobrazuje v okne a potrebuje grafické prostredie.", out)
        self.assertFalse(os.path.exists(self.d + "c/Parelia/Bin"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
