#!/usr/bin/python3
"""End-to-end check through the accessibility bus, the way a screen reader user meets the program.

Starts the real program in a virtual X server with a fresh home folder, finds it on the AT-SPI bus,
checks that every visible input and button carries a name, registers the first account by filling the
fields and pressing the button through the bus, and checks that the main screen follows.
Usage: a11y_smoke.py <path to vestradienst>
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

NAMED_ROLES = {"text", "password text", "push button", "combo box", "check box", "radio button",
               "toggle button", "spin button", "menu item", "list item", "page tab"}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_environment(workdir):
    display = None
    for number in range(120, 140):
        if not os.path.exists("/tmp/.X11-unix/X%d" % number) and not os.path.exists("/tmp/.X%d-lock" % number):
            display = ":%d" % number
            break
    if display is None:
        fail("no free X display")
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env.update({"DISPLAY": display, "HOME": workdir, "XDG_CONFIG_HOME": os.path.join(workdir, ".config"),
                "XDG_RUNTIME_DIR": workdir, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "NO_AT_BRIDGE": "0"})
    for _ in range(100):
        if subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.1)
    out = subprocess.run(["dbus-launch", "--sh-syntax"], env=env, capture_output=True, text=True).stdout
    for line in out.splitlines():
        if "=" in line and line.startswith("DBUS_SESSION_BUS"):
            key, value = line.split("=", 1)
            env[key] = value.rstrip(";").strip("'")
    return xvfb, env


def find_app(pyatspi, name, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and name.lower() in (app.name or "").lower():
                return app
        time.sleep(0.3)
    return None


def walk(pyatspi, node, depth=0):
    if node is None or depth > 60:
        return
    try:
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if showing or depth < 3:
        yield node
    for i in range(node.childCount):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(pyatspi, child, depth + 1)


def showing_nodes(pyatspi, app):
    nodes = []
    for n in walk(pyatspi, app):
        try:
            if n.getState().contains(pyatspi.STATE_SHOWING):
                nodes.append(n)
        except Exception:
            # The screen changed while it was read: the object is gone.
            continue
    return nodes


def unnamed_controls(pyatspi, app):
    bad = []
    for node in showing_nodes(pyatspi, app):
        try:
            if node.getRoleName() in NAMED_ROLES and not (node.name or "").strip():
                bad.append(node.getRoleName())
        except Exception:
            continue
    return bad


def wait_for(predicate, timeout=20):
    deadline = time.time() + timeout
    while time.time() < deadline:
        try:
            result = predicate()
        except Exception:
            # An object vanished while a screen was replaced; read the tree again.
            result = None
        if result:
            return result
        time.sleep(0.3)
    return None


def node_named(pyatspi, app, role, name):
    for node in showing_nodes(pyatspi, app):
        if node.getRoleName() == role and node.name == name:
            return node
    return None


def set_text(node, text):
    editable = node.queryEditableText()
    editable.setTextContents(text)


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("Press", "press", "click"):
            action.doAction(i)
            return
    action.doAction(0)


def label_shown(pyatspi, app, text):
    for node in showing_nodes(pyatspi, app):
        if node.getRoleName() == "label" and node.name == text:
            return node
    return None


def press_named(pyatspi, app, role, name, what):
    node = wait_for(lambda: node_named(pyatspi, app, role, name))
    if node is None:
        fail("%s: no %s named %r" % (what, role, name))
    press(node)


def expect_screen(pyatspi, app, title):
    if wait_for(lambda: label_shown(pyatspi, app, title)) is None:
        fail("the screen %r did not open" % title)
    bad = unnamed_controls(pyatspi, app)
    if bad:
        fail("controls without a name on %r: %s" % (title, bad))


def check_master_data(pyatspi, app):
    """The lists and forms of musicians, employers and the pay table, reached through the drawer,
    each with a record added through its form so that a card shows as well."""
    screens = [
        ("Persönliche Daten", "Benutzer verwalten", "Benutzer hinzufügen", None),
        ("Dienststelle(n) verwalten", "Dienstgeber verwalten", "Dienstgeber hinzufügen",
         [("Name des Dienstgebers", "St. Marien")]),
        ("Vergütungstabelle festlegen", "Entgelt/Vergütung verwalten", "Entgelt/Vergütung hinzufügen",
         [("Gruppe", "a"), ("Organistendienst/Chorproben", "Taufe")]),
    ]
    for entry, list_title, add_name, fields in screens:
        press_named(pyatspi, app, "push button", "Menü", "main screen")
        press_named(pyatspi, app, "push button", entry, "left drawer")
        expect_screen(pyatspi, app, list_title)
        press_named(pyatspi, app, "push button", add_name, list_title)
        expect_screen(pyatspi, app, add_name)
        if fields:
            for label, text in fields:
                field = wait_for(lambda: node_named(pyatspi, app, "text", label))
                if field is None:
                    fail("%s: no field %r" % (add_name, label))
                set_text(field, text)
            press_named(pyatspi, app, "push button", "Speichern", add_name)
            expect_screen(pyatspi, app, list_title)
            if wait_for(lambda: node_named(pyatspi, app, "push button", "Bearbeiten")) is None:
                fail("%s: the new record shows no card" % list_title)
        else:
            press_named(pyatspi, app, "push button", "Zurück", add_name)
            expect_screen(pyatspi, app, list_title)
        press_named(pyatspi, app, "push button", "Zurück", list_title)
        if wait_for(lambda: label_shown(pyatspi, app, "Vestra - Dienste")) is None:
            fail("%s did not lead back to the main screen" % list_title)


def key(pyatspi, keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    time.sleep(0.3)


def check_service_list(pyatspi, app):
    """The service list, opened with the count button of the main screen once one service is saved.
    A musician is added first (the entry form needs one); start and end are set with the keyboard as
    a user without a mouse sets them; then every control of the list, the card and the search's clear
    button included, must carry a name."""
    space, down, enter = 0x20, 0xff54, 0xff0d
    press_named(pyatspi, app, "push button", "Menü", "main screen")
    press_named(pyatspi, app, "push button", "Persönliche Daten", "left drawer")
    expect_screen(pyatspi, app, "Benutzer verwalten")
    press_named(pyatspi, app, "push button", "Benutzer hinzufügen", "Benutzer verwalten")
    expect_screen(pyatspi, app, "Benutzer hinzufügen")
    for label, text in (("Benutzername", "Anna Kühn-Orgel"), ("Vorname", "Anna"), ("Nachname", "Kühn")):
        field = wait_for(lambda: node_named(pyatspi, app, "text", label))
        if field is None:
            fail("Benutzer hinzufügen: no field %r" % label)
        set_text(field, text)
    exam = node_named(pyatspi, app, "combo box", "Kirchenmusikalische Prüfung")
    if exam is None:
        fail("Benutzer hinzufügen: no choice of the exam")
    actions = exam.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index("ShowMenu") if "ShowMenu" in names else 0)
    time.sleep(0.5)
    key(pyatspi, down)
    key(pyatspi, enter)
    press_named(pyatspi, app, "push button", "Speichern", "Benutzer hinzufügen")
    expect_screen(pyatspi, app, "Benutzer verwalten")
    press_named(pyatspi, app, "push button", "Zurück", "Benutzer verwalten")
    if wait_for(lambda: label_shown(pyatspi, app, "Vestra - Dienste")) is None:
        fail("Benutzer verwalten did not lead back to the main screen")

    for label in ("Dienstbeginn", "Dienstende"):
        field = wait_for(lambda: node_named(pyatspi, app, "text", label))
        if field is None:
            fail("main screen: no field %r" % label)
        field.queryComponent().grabFocus()
        time.sleep(0.3)
        key(pyatspi, space)
        if not wait_for(lambda: field.queryText().getText(0, -1), timeout=5):
            fail("main screen: the space key set no time in %r" % label)
    press_named(pyatspi, app, "push button", "Speichern", "main screen")

    def count_button():
        for node in showing_nodes(pyatspi, app):
            if node.getRoleName() == "push button" and (node.name or "").startswith("1 Diensteinsatz"):
                return node
        return None

    button = wait_for(count_button)
    if button is None:
        fail("main screen: the saved service is not counted")
    press(button)
    expect_screen(pyatspi, app, "Anna Kühn-Orgel")

    def card():
        for node in showing_nodes(pyatspi, app):
            if node.getRoleName() == "list item" and " Taufe, St. Marien, " in (node.name or ""):
                return node
        return None

    found = wait_for(card)
    if found is None:
        fail("the service list shows no card for the saved service")
    actions = found.queryAction()
    if "Toggle" not in [actions.getName(i) for i in range(actions.nActions)]:
        fail("a card of the service list cannot be ticked through the accessibility interface")
    set_text(node_named(pyatspi, app, "text", "Suche nach Dienststelle"), "Marien")
    if wait_for(lambda: node_named(pyatspi, app, "push button", "Suche löschen")) is None:
        fail("the search of the service list shows no named clear button")
    bad = unnamed_controls(pyatspi, app)
    if bad:
        fail("controls without a name on the service list: %s" % bad)
    press_named(pyatspi, app, "push button", "Suche löschen", "service list")
    press_named(pyatspi, app, "push button", "Zurück", "service list")
    if wait_for(lambda: label_shown(pyatspi, app, "Vestra - Dienste")) is None:
        fail("the service list did not lead back to the main screen")


def main():
    program = os.path.abspath(sys.argv[1])
    workdir = tempfile.mkdtemp(prefix="vestra-a11y-")
    xvfb, env = start_environment(workdir)
    os.environ.update({k: v for k, v in env.items() if k.startswith("DBUS") or k in ("DISPLAY",)})
    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.0)
    app_proc = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        import pyatspi
        app = find_app(pyatspi, "VestraDienst")
        if app is None:
            fail("the program did not appear on the accessibility bus")
        frames = [n for n in showing_nodes(pyatspi, app) if n.getRoleName() in ("frame", "filler", "window")]
        if not any(n.name == "Vestra Dienst" for n in frames):
            fail("no window titled 'Vestra Dienst'")

        register = wait_for(lambda: node_named(pyatspi, app, "push button", "Noch kein Konto? Registrieren"))
        if register is None:
            fail("the login screen offers no registration")
        bad = unnamed_controls(pyatspi, app)
        if bad:
            fail("controls without a name on the login screen: %s" % bad)
        press(register)

        name_field = wait_for(lambda: node_named(pyatspi, app, "text", "Anzeigename"))
        if name_field is None:
            fail("the registration screen did not open")
        bad = unnamed_controls(pyatspi, app)
        if bad:
            fail("controls without a name on the registration screen: %s" % bad)
        set_text(name_field, "Organistin")
        set_text(node_named(pyatspi, app, "text", "E-Mail"), "orgel@example.de")
        set_text(node_named(pyatspi, app, "password text", "Passwort"), "Orgel2024")
        press(node_named(pyatspi, app, "push button", "Registrieren"))

        def main_screen_reached():
            for node in showing_nodes(pyatspi, app):
                if node.getRoleName() == "label" and (node.name or "").startswith("Einrichtung"):
                    return "setup"
                if node.getRoleName() == "label" and node.name == "Vestra - Dienste":
                    return "home"
            return None

        reached = wait_for(main_screen_reached, timeout=30)
        if reached is None:
            fail("after the registration neither the main screen nor the setup wizard came up")
        bad = unnamed_controls(pyatspi, app)
        if bad:
            fail("controls without a name after the registration (%s): %s" % (reached, bad))
        if reached == "setup":
            later = wait_for(lambda: node_named(pyatspi, app, "push button", "Später einrichten"))
            if later is None:
                fail("the setup wizard offers no way to leave it")
            press(later)
            if wait_for(lambda: main_screen_reached() == "home", timeout=30) is None:
                fail("leaving the setup wizard did not lead to the main screen")
        check_master_data(pyatspi, app)
        check_service_list(pyatspi, app)
        print("accessibility check passed (%s reached)" % reached)
        print("1 passed, 0 failed")
    finally:
        app_proc.terminate()
        try:
            app_proc.wait(5)
        except subprocess.TimeoutExpired:
            app_proc.kill()
        launcher.terminate()
        if "DBUS_SESSION_BUS_PID" in env:
            try:
                os.kill(int(env["DBUS_SESSION_BUS_PID"]), 15)
            except (OSError, ValueError):
                pass
        xvfb.terminate()
        shutil.rmtree(workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
