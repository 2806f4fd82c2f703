"""What the end-to-end tests of the Windows program share: running Windows
programs under Wine in the build's prefix, Windows paths of the test
folders, and the TDS test server."""
import os
import shutil
import subprocess
import tempfile
import unittest

# Set by the test script from its command line.
WINE_RUN = ""
PREFIX = ""
FIXTURES = ""

SYSTEM_SCHEMA = """
CREATE TABLE BDZS (DATABAZA TEXT);
CREATE TABLE BKDS (ID_BKD INTEGER, DATABAZA TEXT);
CREATE TABLE UPDATES (ID_UPDATE INTEGER, TYP_PARAM INTEGER);
CREATE TABLE REGISTRE (ID_POLOZKA INTEGER, NAZOV TEXT, HODNOTA TEXT);
CREATE TABLE syslogins (name TEXT, dbname TEXT COLLATE NOCASE);
CREATE TABLE sysdatabases (NAME TEXT COLLATE NOCASE, FILENAME TEXT);
CREATE TABLE sysusers (dbname TEXT COLLATE NOCASE, name TEXT);
"""


def setup(wine_run, instalator, fixtures):
    global WINE_RUN, PREFIX, FIXTURES
    WINE_RUN, FIXTURES = os.path.abspath(wine_run), os.path.abspath(fixtures)
    PREFIX = os.path.join(os.path.dirname(os.path.abspath(instalator)), "wine-prefix")


def win(path):
    """The Windows path of a Linux path under Wine (drive Z: is /)."""
    return "Z:" + path.replace("/", "\\")


def wine_env():
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", PREFIX)
    env["WINEDEBUG"] = "-all"
    env.pop("DISPLAY", None)
    env.pop("WAYLAND_DISPLAY", None)
    return env


def wine(args, input=b"", **kwargs):
    """Runs a program under Wine and returns what it wrote. Its output goes
    to files, not pipes: the services Wine starts for the session inherit
    them and keep a pipe open long after the program has ended."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout, \
            tempfile.TemporaryFile() as stderr:
        stdin.write(input)
        stdin.seek(0)
        run = subprocess.run([WINE_RUN] + args, env=kwargs.pop("env", wine_env()), stdin=stdin, stdout=stdout,
                             stderr=stderr, timeout=kwargs.pop("timeout", 180), **kwargs)
        stdout.seek(0)
        stderr.seek(0)
        return subprocess.CompletedProcess(run.args, run.returncode, stdout.read(), stderr.read())


def start_session():
    """One Wine session for a whole test: a new session runs the run-once
    entries of the registry (and removes them) before a test could read them
    back, and each start costs seconds."""
    wine(["cmd", "/c", "rem"])
    subprocess.run(["wineserver", "-p", "300"], env=wine_env(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def end_session():
    """Ends the session with every Windows process still in it."""
    subprocess.run(["wineserver", "-k"], env=wine_env(), stdin=subprocess.DEVNULL,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)


def shell_folder(name):
    """A shell folder of Wine's user, as a Linux path."""
    out = wine(["cmd", "/c", "echo", "%" + name + "%"]).stdout.decode("utf-8", "replace").strip()
    drive_c = os.path.join(wine_env()["WINEPREFIX"], "drive_c")
    return os.path.join(drive_c, out[3:].replace("\\", "/")) if out.upper().startswith("C:\\") else ""


class TdsServer:
    """The TDS test server on 127.0.0.1 with the system's tables and `seed`;
    `logins` are the accepted user=password pairs."""

    def __init__(self, folder, seed="", logins=("sa=heslo",)):
        with open(os.path.join(folder, "seed.sql"), "w") as seed_file:
            seed_file.write(SYSTEM_SCHEMA + seed)
        self.journal = os.path.join(folder, "journal.txt")
        open(self.journal, "w").close()
        command = ["/usr/bin/python3", os.path.join(FIXTURES, "tds_server.py"), "--seed", seed_file.name,
                   "--journal", self.journal, "--drive-root", folder]
        for login in logins:
            command += ["--login", login]
        self.process = subprocess.Popen(command, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline())
        self.process.stdout.close()

    def prefix(self):
        return "Provider=SQLOLEDB.1;Data Source=127.0.0.1,%d;Initial Catalog=" % self.port

    def statements(self):
        with open(self.journal, encoding="utf-8") as journal:
            return journal.read()

    def stop(self):
        self.process.kill()
        self.process.wait()


class WineSessionTest(unittest.TestCase):
    """A test of Windows programs in one Wine session for the whole class,
    each test in a fresh folder `self.d` (`self.D` as Windows sees it)."""

    FOLDER_PREFIX = "parelia-e2e-"

    @classmethod
    def setUpClass(cls):
        start_session()

    @classmethod
    def tearDownClass(cls):
        end_session()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix=self.FOLDER_PREFIX)
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.d = self.dir + "/"
        self.D = win(self.d)

    def write(self, name, text):
        os.makedirs(os.path.dirname(self.d + name), exist_ok=True)
        with open(self.d + name, "wb") as out:
            out.write(text.encode("utf-8"))

    def read(self, name):
        with open(self.d + name, "rb") as f:
            return f.read().decode("utf-8", "replace")
