#!/usr/bin/python3
"""`parelia-pack.exe` under Wine, as a publisher runs it on Windows paths
(Z: is Wine's drive for /): a key pair, a signed manifest that the tool
verifies and that Python's own Ed25519 accepts too, a tampered manifest
refused, and a package that Info-ZIP's `unzip -t` accepts with its list
and a name in the system's code page; and the program is one file that
needs no DLL beyond Windows' own.

Usage: pack_tool_e2e.py WINE_RUN PARELIA_PACK_EXE
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives.asymmetric.ed25519 import Ed25519PublicKey

WINE_RUN, PACK = (os.path.abspath(arg) for arg in sys.argv[1:3])
del sys.argv[1:3]

SIGNATURE_PREFIX = b"; ed25519: "


def win(path):
    """The Windows path of a Linux path under Wine (drive Z: is /)."""
    return "Z:" + path.replace("/", "\\")


def pack(*args):
    env = dict(os.environ)
    env.setdefault("WINEPREFIX", os.path.join(os.path.dirname(PACK), "wine-prefix"))
    env["WINEDEBUG"] = "-all"
    # Wine takes the arguments in the locale's encoding: UTF-8 keeps every name.
    env["LC_ALL"] = "C.UTF-8"
    return subprocess.run([WINE_RUN, PACK] + list(args), env=env, capture_output=True, timeout=120)


class PackTool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="parelia-pack-e2e-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.d = self.dir + "/"

    def write(self, name, data):
        with open(self.d + name, "wb") as out:
            out.write(data)

    def read(self, name):
        with open(self.d + name, "rb") as f:
            return f.read()

    def test_keys_signed_manifest_and_tampering(self):
        made = pack("keygen", win(self.d + "kanal"))
        self.assertEqual(made.returncode, 0, made.stderr)
        public_key = self.read("kanal.pub").split(b"\n")[0]
        self.assertEqual(len(base64.b64decode(public_key)), 32)
        self.assertIn(public_key.decode(), made.stdout.decode())
        again = pack("keygen", win(self.d + "kanal"))
        self.assertEqual(again.returncode, 1)
        self.assertIn(b"exists already", again.stderr)
        self.assertEqual(self.read("kanal.pub").split(b"\n")[0], public_key, "a key is never replaced")

        manifest = "[INSTALS]\r\nVERZIA=12\r\nNAZOV=Účtovníctvo\r\n".encode("cp1250")
        self.write("installs.ini", manifest)
        signed = pack("sign", win(self.d + "installs.ini"), win(self.d + "kanal.key"))
        self.assertEqual(signed.returncode, 0, signed.stderr)
        text = self.read("installs.ini")
        body, line = text[: text.rindex(SIGNATURE_PREFIX)], text[text.rindex(SIGNATURE_PREFIX):]
        self.assertEqual(body, manifest, "the manifest itself is kept byte for byte")
        # Standard Ed25519 over the bytes before the signature line.
        signature = base64.b64decode(line[len(SIGNATURE_PREFIX):].strip())
        Ed25519PublicKey.from_public_bytes(base64.b64decode(public_key)).verify(signature, body)

        good = pack("verify", win(self.d + "installs.ini"), win(self.d + "kanal.pub"))
        self.assertEqual(good.returncode, 0, good.stderr)
        self.assertIn(b"good signature", good.stdout)

        self.write("installs.ini", text.replace(b"VERZIA=12", b"VERZIA=13"))
        with self.assertRaises(InvalidSignature):
            Ed25519PublicKey.from_public_bytes(base64.b64decode(public_key)).verify(
                signature, body.replace(b"VERZIA=12", b"VERZIA=13"))
        tampered = pack("verify", win(self.d + "installs.ini"), win(self.d + "kanal.pub"))
        self.assertEqual(tampered.returncode, 1)
        self.assertIn(b"bad signature", tampered.stderr)

    def test_package_is_read_by_unzip(self):
        os.makedirs(self.d + "zdroj")
        contents = {"Obchod.exe": os.urandom(70000) + b"a" * 50000, "Účty.txt": "čítaj ma\r\n".encode("cp1250")}
        for name, data in contents.items():
            self.write("zdroj/" + name, data)
        made = pack("create", win(self.d + "balik.zip"), *(win(self.d + "zdroj/" + n) for n in contents))
        self.assertEqual(made.returncode, 0, made.stderr)

        tested = subprocess.run(["unzip", "-t", self.d + "balik.zip"], capture_output=True)
        self.assertEqual(tested.returncode, 0, tested.stdout)
        first = subprocess.run(["unzip", "-p", self.d + "balik.zip", "first"], capture_output=True).stdout
        self.assertEqual(first, "Obchod.exe\r\nÚčty.txt\r\n".encode("cp1250"))
        # unzip converts stored names from a DOS code page before it matches
        # them: the non-ASCII name is selected by its ASCII tail.
        for pattern, name in (("Obchod.exe", "Obchod.exe"), ("*ty.txt", "Účty.txt")):
            got = subprocess.run(["unzip", "-p", self.d + "balik.zip", pattern], capture_output=True).stdout
            self.assertEqual(got, contents[name], name)

        checked = pack("check", win(self.d + "balik.zip"))
        self.assertEqual(checked.returncode, 0, checked.stderr)
        self.assertIn(b"complete", checked.stdout)

    def test_needs_no_dll_beyond_windows_own(self):
        dump = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", PACK], capture_output=True, text=True, check=True)
        dlls = {line.split(":", 1)[1].strip().lower() for line in dump.stdout.splitlines() if "DLL Name:" in line}
        windows_own = {"advapi32.dll", "kernel32.dll", "msvcrt.dll", "ntdll.dll", "shell32.dll", "user32.dll",
                       "ws2_32.dll", "ole32.dll", "odbc32.dll", "wininet.dll", "bcrypt.dll", "crypt32.dll"}
        self.assertTrue(dlls and dlls <= windows_own, dlls - windows_own)


if __name__ == "__main__":
    unittest.main(verbosity=2)
