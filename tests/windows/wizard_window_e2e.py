#!/usr/bin/python3
"""The wizard's windows of `instalator.exe` under Wine on a virtual X display,
as a user meets them: the start-up message over the status window, the main
window with its caption, its close question answered No and then Yes, a
language file renaming the boxes' title, and the silent mode keeping to the
console it was started from although a display is there. xdotool finds the
windows by their titles and presses the keys; screenshots are left in the
test's folder.

Usage (on the display, see with-desktop): wizard_window_e2e.py WINE_RUN INSTALATOR_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

WINE_RUN, INSTALATOR = (os.path.abspath(arg) for arg in sys.argv[1:3])
del sys.argv[1:3]
SHOTS = os.getcwd()


def win(path):
    """The Windows path of a Linux path under Wine (drive Z: is /)."""
    return "Z:" + path.replace("/", "\\")


def xdotool(*args, timeout=10):
    return subprocess.run(["xdotool"] + list(args), capture_output=True, timeout=timeout).stdout.decode().split()


def find_window(title, seconds=40):
    """The X window titled exactly `title`, or None after `seconds`."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = xdotool("search", "--onlyvisible", "--name", "^" + title + "$")
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def window_gone(title, seconds=10):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not xdotool("search", "--onlyvisible", "--name", "^" + title + "$"):
            return True
        time.sleep(0.2)
    return False


def press(window, *keys):
    """Gives `window` the keyboard and presses `keys` there, as a user does."""
    xdotool("windowfocus", "--sync", window)
    time.sleep(0.3)
    xdotool("key", "--delay", "150", *keys)


def screenshot(name):
    subprocess.run(["import", "-window", "root", os.path.join(SHOTS, name)], timeout=30)
    return os.path.getsize(os.path.join(SHOTS, name))


class Program:
    """instalator.exe started under Wine; its output goes to files (Wine's
    services may hold a pipe open past the program's end)."""

    def __init__(self, command, cwd, env, stdin_text=None):
        self.folder = tempfile.mkdtemp(prefix="out-", dir=cwd)
        self.out = open(os.path.join(self.folder, "out"), "wb")
        self.err = open(os.path.join(self.folder, "err"), "wb")
        stdin = subprocess.PIPE if stdin_text is not None else subprocess.DEVNULL
        self.process = subprocess.Popen([WINE_RUN] + command, cwd=cwd, env=env, stdin=stdin,
                                        stdout=self.out, stderr=self.err)
        if stdin_text is not None:
            self.process.stdin.write(stdin_text.encode("utf-8"))
            self.process.stdin.close()

    def close(self):
        self.out.close()
        self.err.close()

    def wait(self, seconds=30):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def running(self):
        return self.process.poll() is None

    def output(self):
        self.out.flush()
        self.err.flush()
        with open(self.out.name, "rb") as out, open(self.err.name, "rb") as err:
            return out.read().decode("utf-8", "replace"), err.read().decode("utf-8", "replace")


class WizardWindows(unittest.TestCase):
    def setUp(self):
        self.d = tempfile.mkdtemp(prefix="parelia-wizard-") + "/"
        os.makedirs(self.d + "prog")
        os.makedirs(self.d + "work")
        shutil.copy(INSTALATOR, self.d + "prog/instalator.exe")
        self.env = dict(os.environ)
        self.env["WINEDEBUG"] = "-all"
        self.env["PARELIA_LOG"] = self.d + "run.log"
        self.programs = []

    def tearDown(self):
        for program in self.programs:
            if program.running():
                program.process.kill()
                program.wait()
            program.close()
        shutil.rmtree(self.d, ignore_errors=True)

    def definition(self, text):
        with open(self.d + "prog/instalator.INI", "wb") as out:
            out.write(text.encode("cp1250"))

    def start(self, args=(), cwd=None, stdin_text=None):
        program = Program([self.d + "prog/instalator.exe"] + list(args), cwd or self.d + "prog", self.env, stdin_text)
        self.programs.append(program)
        return program

    def log(self):
        with open(self.d + "run.log", encoding="utf-8", errors="replace") as log:
            return log.read()

    def test_start_up_message_appears_over_the_status_window(self):
        run = self.start()  # no definition file
        status_window = find_window("Inštalačný modul")
        box = find_window("Inštalátor")
        self.assertIsNotNone(status_window, run.output())
        self.assertIsNotNone(box, run.output())
        self.assertGreater(screenshot("windows-start-up-message.png"), 0)
        press(box, "Return")  # "OK"
        self.assertEqual(run.wait(), 2, run.output())
        self.assertIn("Nebolo možné načítať inicializčné parametre. Program sa nespustí.", self.log())

    def test_wizard_window_asks_before_it_closes(self):
        self.definition("[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Zatvorenie\r\nNAZOV_SW=Parelia\r\n"
                        "POPIS_SW=Vitajte v inštalácii.\r\n[INSTAL_1]\r\nNAZOV=Parelia\r\n")
        run = self.start(["11"])
        window = find_window("Zatvorenie ver.:10")
        self.assertIsNotNone(window, run.output())
        # The welcome page lies in the private workspace of the temporary folder.
        self.assertGreater(screenshot("windows-wizard.png"), 0)

        def ask_to_close():
            for _ in range(3):
                press(window, "alt+F4")  # the close button's command
                question = find_window("Ukončenie aplikácie", 10)
                if question:
                    return question
            return None

        question = ask_to_close()
        self.assertIsNotNone(question, run.output())
        self.assertGreater(screenshot("windows-close-question.png"), 0)
        press(question, "Tab", "Return")  # "Nie": the wizard stays
        self.assertTrue(window_gone("Ukončenie aplikácie"))
        time.sleep(0.5)
        self.assertTrue(run.running())
        again = ask_to_close()
        self.assertIsNotNone(again, run.output())
        press(again, "Return")  # "Áno", the default button
        self.assertEqual(run.wait(), 0, run.output())
        log = self.log()
        self.assertEqual(log.count("[Ukončenie aplikácie] Naozaj chcete ukončiť aplikáciu?"), 2, log)
        self.assertLess(log.index("-> Nie"), log.index("-> Áno"), log)

    def test_without_the_browser_control_the_wizard_says_so_and_exits_2(self):
        # A Windows without the WebBrowser control (Wine's left out).
        self.env["WINEDLLOVERRIDES"] = "mscoree,mshtml,ieframe="
        self.definition("[SETUP]\r\nINST_MOD=11\r\nNAZOV_OKNA=Bez prehliadača\r\n[INSTAL_1]\r\nNAZOV=A\r\n")
        run = self.start(["11"])
        box = find_window("Inštalátor")
        self.assertIsNotNone(box, run.output())
        self.assertIsNone(find_window("Bez prehliadača ver.:10", 1))
        press(box, "Return")
        self.assertEqual(run.wait(), 2, run.output())
        log = self.log()
        self.assertIn("Okno nie je k dispozícii: ovládací prvok WebBrowser sa nepodarilo vytvoriť", log)
        self.assertIn("[Inštalátor] Okno sprievodcu inštaláciou sa nepodarilo otvoriť, lebo v systéme chýba "
                      "ovládací prvok webového prehliadača.", log)

    def test_a_language_file_of_the_working_folder_renames_the_title(self):
        os.makedirs(self.d + "work/Language")
        with open(self.d + "work/Language/english.lng", "wb") as out:
            out.write(b"[ResourceStrings]\r\n1004_Title='Installer'\r\n")
        run = self.start(cwd=self.d + "work")  # no definition file: the start-up message
        box = find_window("Installer")
        self.assertIsNotNone(box, run.output())
        self.assertGreater(screenshot("windows-language-file.png"), 0)
        press(box, "Return")
        self.assertEqual(run.wait(), 2, run.output())

    def test_silent_mode_keeps_to_its_console_while_a_display_is_there(self):
        self.definition("[SETUP]\r\nINST_MOD=111\r\n[INSTAL_1]\r\nSHOW_CI=1\r\nCESTA_INSTALL=" + win(self.d)
                        + "ciel\\\r\nSUBCOPY=1\r\nSC_ZDROJ_1=chyba.exe\r\nSC_CIEL_CI_1=chyba.exe\r\n")
        # The mode from the definition file, the answer from standard input.
        run = self.start(stdin_text="n\n")
        self.assertEqual(run.wait(), 1, run.output())
        out, _ = run.output()
        self.assertIn("[CHYBA] Neexistuje zdrojovy súbor " + win(self.d) + "prog\\chyba.exe", out)
        self.assertIn("Mám pokračovať?", out)
        # The mode on the command line: the start-up message goes there too.
        os.remove(self.d + "prog/instalator.INI")
        run = self.start(["111"], stdin_text="")
        self.assertEqual(run.wait(), 2, run.output())
        self.assertIn("[Inštalátor] Nebolo možné načítať inicializčné parametre. Program sa nespustí.",
                      run.output()[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
