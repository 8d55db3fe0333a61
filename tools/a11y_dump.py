#!/usr/bin/python3
"""Prints the accessibility tree (role, name, description) of a running program, as a screen reader sees it."""
import sys
import pyatspi


def dump(node, depth, out, max_depth=40):
    if node is None or depth > max_depth:
        return
    try:
        role = node.getRoleName()
        name = node.name or ""
        desc = node.description or ""
        states = node.getState()
        showing = states.contains(pyatspi.STATE_SHOWING)
    except Exception:
        return
    if showing or depth < 2:
        out.append("%s%s | %s%s" % ("  " * depth, role, name, (" | " + desc) if desc else ""))
    for i in range(node.childCount):
        try:
            dump(node.getChildAtIndex(i), depth + 1, out, max_depth)
        except Exception:
            pass


def main():
    app_name = sys.argv[1] if len(sys.argv) > 1 else "vestradienst"
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app_name.lower() in (app.name or "").lower():
            out = []
            dump(app, 0, out)
            print("\n".join(out))
            return 0
    print("no application named %s on the accessibility bus" % app_name, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())
