#!/usr/bin/python3
"""The Debian package, built and taken apart the way a user's system would see it.

Builds the package with CPack into a temporary folder, lists its files against the expected layout,
reads its control fields, unpacks it with dpkg-deb -x (nothing is installed), starts the unpacked
program with --version, --help and a bad option without any display, starts it offscreen with a fresh
home folder, writes an office form PDF from the unpacked layout (the probe beside the program loads
the modules from usr/lib/vestradienst), and runs the desktop entry and AppStream validators.

Usage: package_deb.py --cpack CPACK --build BUILD_DIR --probe PROBE --modules MODULE_FILE...
"""
import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ET

VERSION = "2.0.0-dev.1"
DEB_VERSION = "2.0.0~dev.1"
DEB_NAME = "vestradienst_2.0.0~dev.1_amd64.deb"
APP_ID = "de.vestra.VestraDienst"

# Every file of the package, with its mode. The modules named by the build are added to it.
EXPECTED_FILES = {
    "./usr/bin/vestradienst": "-rwxr-xr-x",
    "./usr/lib/vestradienst/libvestra_pdfinfo.so": "-rw-r--r--",
    "./usr/lib/vestradienst/libvestra_netz.so": "-rw-r--r--",
    "./usr/share/applications/de.vestra.VestraDienst.desktop": "-rw-r--r--",
    "./usr/share/metainfo/de.vestra.VestraDienst.metainfo.xml": "-rw-r--r--",
    "./usr/share/icons/hicolor/scalable/apps/de.vestra.VestraDienst.svg": "-rw-r--r--",
    "./usr/share/icons/hicolor/48x48/apps/de.vestra.VestraDienst.png": "-rw-r--r--",
    "./usr/share/icons/hicolor/128x128/apps/de.vestra.VestraDienst.png": "-rw-r--r--",
    "./usr/share/icons/hicolor/256x256/apps/de.vestra.VestraDienst.png": "-rw-r--r--",
    "./usr/share/doc/vestradienst/copyright": "-rw-r--r--",
    "./usr/share/doc/vestradienst/changelog.gz": "-rw-r--r--",
    "./usr/share/man/man1/vestradienst.1.gz": "-rw-r--r--",
}

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message)
    return condition


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, timeout=300, **kwargs)


def headless_env(home):
    """No display at all: a program that tried to open a window would fail."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
    env.update({"HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"), "LC_ALL": "C.UTF-8"})
    return env


def build_package(args, out):
    result = run([args.cpack, "-G", "DEB", "-B", out, "--config", os.path.join(args.build, "CPackConfig.cmake")])
    if not check(result.returncode == 0, "cpack failed:\n" + result.stdout + result.stderr):
        return None
    deb = os.path.join(out, DEB_NAME)
    check(os.path.isfile(deb), "no package named " + DEB_NAME + " in " + str(os.listdir(out)))
    return deb


def check_control(deb, modules):
    fields = {}
    for name in ("Package", "Version", "Section", "Architecture", "Maintainer", "Depends", "Description"):
        fields[name] = run(["dpkg-deb", "-f", deb, name]).stdout.strip()
    check(fields["Package"] == "vestradienst", "Package: " + fields["Package"])
    check(fields["Version"] == DEB_VERSION, "Version: " + fields["Version"])
    check(fields["Section"] == "misc", "Section: " + fields["Section"])
    check(fields["Architecture"] == "amd64", "Architecture: " + fields["Architecture"])
    check(fields["Maintainer"] == "Vestra-Dienst <support@vestra-dienst.de>", "Maintainer: " + fields["Maintainer"])
    summary, _, long_text = fields["Description"].partition("\n")
    check(summary.strip() != "" and len(long_text.split()) > 20, "short and long description: " + fields["Description"])
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].split(",")]
    # From the binaries (dpkg-shlibdeps), and the libraries the program opens by name on first use.
    for package in ("libqt6widgets6", "libqt6svg6", "libqt6network6", "libqpdf29", "libsqlite3-0",
                    "libzip4", "libxlsxwriter4", "libssl3"):
        check(package in depends, "Depends lacks " + package + ": " + fields["Depends"])
    # No maintainer script touches the user's data on removal: the only scripts are CPack's calls of
    # ldconfig (it adds them for any library below /usr/lib).
    listing = subprocess.run("dpkg-deb --ctrl-tarfile '%s' | tar -t" % deb, shell=True, capture_output=True,
                             text=True).stdout.split()
    members = sorted(m[2:] for m in listing if m not in ("./",))
    check(set(members) <= {"control", "md5sums", "postinst", "postrm"}, "control members: " + str(members))
    for script in ("postinst", "postrm"):
        if script in members:
            body = subprocess.run("dpkg-deb --ctrl-tarfile '%s' | tar -xO ./%s" % (deb, script), shell=True,
                                  capture_output=True, text=True).stdout
            commands = [line.strip() for line in body.splitlines()
                        if line.strip() and not line.startswith("#") and line.strip() not in ("set -e", "fi")
                        and not line.strip().startswith("if ")]
            check(commands == ["ldconfig"], script + " does more than ldconfig:\n" + body)
    return fields


def check_layout(deb, modules):
    listing = run(["dpkg-deb", "-c", deb]).stdout.splitlines()
    files = {}
    for line in listing:
        parts = line.split()
        mode, owner, path = parts[0], parts[1], parts[-1]
        check(owner == "root/root", "owner of " + path + ": " + owner)
        if not mode.startswith("d"):
            files[path] = mode
    expected = dict(EXPECTED_FILES)
    for module in modules:
        expected["./usr/lib/vestradienst/" + module] = "-rw-r--r--"
    check(files == expected, "package files differ from the layout:\n  extra: %s\n  missing: %s\n  modes: %s" % (
        sorted(set(files) - set(expected)), sorted(set(expected) - set(files)),
        sorted((p, files[p], expected[p]) for p in set(files) & set(expected) if files[p] != expected[p])))


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_desktop_files(root):
    share = os.path.join(root, "usr/share")
    desktop = os.path.join(share, "applications", APP_ID + ".desktop")
    result = run(["desktop-file-validate", desktop])
    check(result.returncode == 0 and "error" not in (result.stdout + result.stderr).lower(),
          "desktop-file-validate: " + result.stdout + result.stderr)
    print("desktop-file-validate: " + ((result.stdout + result.stderr).strip() or "no findings"))
    with open(desktop, encoding="utf-8") as f:
        lines = f.read().splitlines()
    # On X11 the window is matched to the entry by its class, Qt's application name "VestraDienst".
    for wanted in ("Name=Vestra-Dienst", "Categories=Office;", "Icon=de.vestra.VestraDienst", "Exec=vestradienst",
                   "Type=Application", "StartupWMClass=VestraDienst"):
        check(wanted in lines, "desktop entry lacks " + wanted)
    check(any(line.startswith("Comment=") for line in lines), "desktop entry lacks an English comment")
    check(any(line.startswith("Comment[de]=") for line in lines), "desktop entry lacks a German comment")

    metainfo = os.path.join(share, "metainfo", APP_ID + ".metainfo.xml")
    result = run(["appstreamcli", "validate", "--no-net", metainfo])
    check(result.returncode == 0, "appstreamcli validate: " + result.stdout + result.stderr)
    print("appstreamcli validate --no-net: " + (result.stdout + result.stderr).strip())
    tree = ET.parse(metainfo).getroot()
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    check(tree.findtext("id") == APP_ID, "metainfo id")
    check(tree.find("launchable").text == APP_ID + ".desktop", "metainfo launchable")
    for tag in ("summary", "description/p"):
        langs = {e.get(lang) for e in tree.findall(tag)}
        check({None, "de"} <= langs, "metainfo %s in English and German: %s" % (tag, langs))
    check(tree.find("content_rating") is not None and tree.find("content_rating").get("type") == "oars-1.1",
          "metainfo content rating")
    release = tree.find("releases/release")
    check(release is not None and release.get("version") == DEB_VERSION and release.get("date") == "2026-07-16",
          "metainfo release: " + str(release.attrib if release is not None else None))
    check(tree.find("screenshots/screenshot/image") is not None, "metainfo screenshot")

    icons = os.path.join(share, "icons/hicolor")
    for size in (48, 128, 256):
        path = os.path.join(icons, "%dx%d/apps/%s.png" % (size, size, APP_ID))
        check(png_size(path) == (size, size), "icon %d: %s" % (size, png_size(path)))
    check(ET.parse(os.path.join(icons, "scalable/apps", APP_ID + ".svg")).getroot().tag.endswith("svg"), "svg icon")

    with open(os.path.join(share, "doc/vestradienst/copyright"), encoding="utf-8") as f:
        copyright_text = f.read()
    check(copyright_text.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"),
          "copyright is not machine-readable")
    for wanted in ("\nFiles: *\n", "\nFiles: assets/fonts/*\n", "\nLicense: OFL-1.1\n",
                   "SIL OPEN FONT LICENSE Version 1.1", "Reserved Font Name 'Source'"):
        check(wanted in copyright_text, "copyright lacks " + repr(wanted))


def check_command_line(program, home):
    env = headless_env(home)
    result = run([program, "--version"], env=env)
    check((result.returncode, result.stdout, result.stderr) == (0, "Vestra-Dienst 2.0.0-dev.1\n", ""),
          "--version: %r" % ((result.returncode, result.stdout, result.stderr),))
    result = run([program, "--help"], env=env)
    check(result.returncode == 0 and result.stdout.startswith("Aufruf: vestradienst [Optionen]\n")
          and "  -v, --version  Zeigt die Version des Programms an.\n" in result.stdout,
          "--help: %r" % ((result.returncode, result.stdout, result.stderr),))
    result = run([program, "--gibtsnicht"], env=env)
    check((result.returncode, result.stdout) == (2, "")
          and result.stderr == "vestradienst: Unbekannte Option \u201e--gibtsnicht\u201c.\n"
                               "Eine \u00dcbersicht der Optionen zeigt \u201evestradienst --help\u201c.\n",
          "bad option: %r" % ((result.returncode, result.stdout, result.stderr),))


def check_offscreen_start(program, home):
    """The unpacked program comes up offscreen and creates its store in the documents folder."""
    env = headless_env(home)
    env["QT_QPA_PLATFORM"] = "offscreen"
    store = os.path.join(home, "Documents", "zuvuderireroz.db")
    process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        deadline = time.time() + 60
        while time.time() < deadline and not os.path.exists(store) and process.poll() is None:
            time.sleep(0.2)
        check(os.path.exists(store), "the unpacked program created no store in " + store)
        time.sleep(1)
        check(process.poll() is None, "the unpacked program ended by itself: %s" % process.returncode)
    finally:
        if process.poll() is None:
            process.send_signal(signal.SIGTERM)
            try:
                process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


def check_office_form(root, probe, modules, work):
    """The probe sits beside the unpacked program, so the modules can only come from usr/lib/vestradienst."""
    bin_dir = os.path.join(root, "usr/bin")
    beside = os.path.join(bin_dir, "paket_pdf_probe")
    shutil.copy2(probe, beside)
    pdf = os.path.join(work, "formular.pdf")
    env = headless_env(os.path.join(work, "home"))
    env["QT_QPA_PLATFORM"] = "offscreen"
    result = run([beside, pdf] + modules, env=env, cwd=work)
    check(result.returncode == 0, "probe failed: " + result.stdout + result.stderr)
    loaded = result.stdout.split()
    installed = [os.path.realpath(os.path.join(root, "usr/lib/vestradienst", m)) for m in modules]
    check([os.path.realpath(p) for p in loaded] == installed, "modules loaded from %s, not %s" % (loaded, installed))
    if not check(os.path.isfile(pdf), "no PDF written"):
        return
    info = run(["pdfinfo", pdf]).stdout
    # Author and producer are written by the module libvestra_pdfinfo.so.
    check("\nAuthor:          Kantorin Weber\n" in info, "PDF author:\n" + info)
    check("\nProducer:        Vestra-Dienst 2.0.0-dev.1\n" in info, "PDF producer:\n" + info)
    text = run(["pdftotext", "-enc", "UTF-8", pdf, "-"]).stdout
    check("Mitteilung über geleistete kirchenmusikalische Einsätze" in text and "St. Jürgen" in text,
          "office form text:\n" + text[:600])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cpack", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--modules", nargs="+", required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vestra_paket_")
    try:
        deb = build_package(args, os.path.join(work, "out"))
        if deb and os.path.isfile(deb):
            print("package: %s, %d bytes" % (DEB_NAME, os.path.getsize(deb)))
            fields = check_control(deb, args.modules)
            print("Depends: " + fields["Depends"])
            check_layout(deb, args.modules)
            root = os.path.join(work, "root")
            check(run(["dpkg-deb", "-x", deb, root]).returncode == 0, "dpkg-deb -x failed")
            program = os.path.join(root, "usr/bin/vestradienst")
            home = os.path.join(work, "home")
            os.makedirs(home)
            check_command_line(program, home)
            check_offscreen_start(program, home)
            check_office_form(root, args.probe, args.modules, work)
            check_desktop_files(root)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)
    print("PASS")


if __name__ == "__main__":
    main()
