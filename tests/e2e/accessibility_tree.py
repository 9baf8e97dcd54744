"""The launcher as a screen reader meets it: its accessibility tree, read over the AT-SPI bus,
against the dialog template of the resource script, and then a few actions of a screen-reader
user with the events that must come back. Controls are known by their names in the resource
header, and the kind of each is held to tests/support/launcher_template.h, the template as the
C++ tests expect it.

Usage: accessibility_tree.py RESOURCE_SCRIPT LAUNCHER [ARGUMENT...]

It starts the launcher itself, after it has asked for the events, so that the launcher's bridge
knows from its start that someone listens. Run it inside a session bus of its own whose
accessibility is switched on, on an X display, with the stand-in `pux` on the path.
"""
import os
import re
import signal
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

COMMAND_DISPLAY, STATUS_LINE = "IDC_COMMAND", "IDC_STATUS"
SUPPORT_TEMPLATE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                                "launcher_template.h")
ROLE_OF_KIND = {
    "label": pyatspi.ROLE_LABEL,
    "check box": pyatspi.ROLE_CHECK_BOX,
    "radio button": pyatspi.ROLE_RADIO_BUTTON,
    "push button": pyatspi.ROLE_PUSH_BUTTON,
    "text": pyatspi.ROLE_TEXT,
}


def fail(message):
    print("FAIL (linux, accessibility): " + message, file=sys.stderr)
    sys.exit(1)


class Control:
    def __init__(self, text, name, kind, styles, box):
        self.text, self.name, self.kind, self.styles = text, name, kind, styles
        self.x, self.y, self.cx, self.cy = box
        self.automatic = "BS_AUTORADIOBUTTON" in styles or "BS_AUTOCHECKBOX" in styles


CONTROL_LINE = re.compile(
    r'CONTROL\s+"((?:[^"]|"")*)"\s*,\s*(\w+)\s*,\s*("[^"]*"|\w+)\s*,\s*([^,]+?)\s*,'
    r'\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*,\s*(-?\d+)\s*$')


def kind_of(class_text, styles, names):
    """The kind of a control by its class: a quoted name, an ordinal, or a name that the script
    or its header defines as one."""
    if class_text in names:
        class_text = "%d" % names[class_text]
    cls = class_text.strip('"').lower()
    if cls.startswith("0x"):
        cls = "%d" % int(cls, 16)
    if cls in ("static", "130"):
        return "label"
    if cls in ("edit", "129"):
        return "text"
    if cls in ("button", "128"):
        if "BS_AUTORADIOBUTTON" in styles or "BS_RADIOBUTTON" in styles:
            return "radio button"
        if "BS_AUTOCHECKBOX" in styles or "BS_CHECKBOX" in styles:
            return "check box"
        return "push button"
    fail("unknown control class " + class_text)


def read_names(path):
    """The numbers that the resource header beside the script, and the script itself, give
    their names."""
    names = {}
    for source in (os.path.join(os.path.dirname(path), "resource.h"), path):
        with open(source, encoding="utf-8") as text:
            for line in text:
                match = re.match(r"#define\s+(\w+)\s+(0x[0-9A-Fa-f]+|\d+)\s*$", line)
                if match:
                    names[match.group(1)] = int(match.group(2), 0)
    return names


def number_of(word, names):
    if word.isdigit():
        return int(word)
    if word not in names:
        fail("the resource header does not name " + word)
    return names[word]


def read_template(path):
    """The controls of the launcher's dialog template, in template order."""
    with open(path, encoding="utf-8") as script:
        text = script.read()
    names = read_names(path)
    block = re.search(r"^IDD_LAUNCHER\s+DIALOG\b.*?^BEGIN\s*$(.*?)^END\s*$", text, re.M | re.S)
    if not block:
        fail("no dialog template IDD_LAUNCHER in " + path)
    controls = []
    for line in block.group(1).splitlines():
        line = line.strip()
        if not line or line.startswith("//"):
            continue
        match = CONTROL_LINE.match(line)
        if not match:
            fail("cannot read the template line: " + line)
        styles = {s.strip() for s in match.group(4).split("|")}
        box = tuple(int(match.group(i)) for i in range(5, 9))
        number_of(match.group(2), names)  # the header must name it
        controls.append(Control(match.group(1).replace('""', '"'), match.group(2),
                                kind_of(match.group(3), styles, names), styles, box))
    return controls


SUPPORT_ROW = re.compile(
    r'\{TEMPLATE_ID\((IDC_\w+)\),\s*(\w+),\s*"([^"]*)",\s*"(?:[^"\\]|\\.)*",(?:\s*-?\d+,){4}\s*([^{}]*?)\s*\}')


def read_support_kinds():
    """The kind of each control of template_controls in launcher_template.h, by name."""
    with open(SUPPORT_TEMPLATE, encoding="utf-8") as header:
        text = header.read()
    block = re.search(r"^const control_row template_controls\[\] = \{$(.*?)^\};$", text, re.M | re.S)
    if not block:
        fail("no template_controls in " + SUPPORT_TEMPLATE)
    kinds = {}
    for name, class_ordinal, class_name, style in SUPPORT_ROW.findall(block.group(1)):
        styles = {s.strip() for s in style.split("|")}
        if class_ordinal == "edit_class":
            kinds[name] = "text"
        elif class_ordinal == "static_class" or class_name == "Static":
            kinds[name] = "label"
        elif class_ordinal != "button_class":
            fail("%s has the class %s %r in %s" % (name, class_ordinal, class_name, SUPPORT_TEMPLATE))
        elif "radio" in styles:
            kinds[name] = "radio button"
        elif "check_box" in styles:
            kinds[name] = "check box"
        else:
            kinds[name] = "push button"
    if not kinds:
        fail("no control rows in template_controls of " + SUPPORT_TEMPLATE)
    return kinds


def groups_of(controls):
    """Lists of template indices: a group starts at each control with WS_GROUP."""
    groups = []
    for i, c in enumerate(controls):
        if not groups or "WS_GROUP" in c.styles:
            groups.append([])
        groups[-1].append(i)
    return groups


def naming_label(controls, field):
    """The label at the field's left on its row, the one whose right edge is nearest."""
    f = controls[field]
    best, best_gap = None, None
    for l in controls:
        if l.kind != "label" or not l.text:
            continue
        same_row = l.y < f.y + f.cy and f.y < l.y + l.cy
        at_left = l.x < f.x and 2 * l.x + l.cx <= 2 * f.x
        gap = abs(f.x - (l.x + l.cx))
        if same_row and at_left and (best_gap is None or gap < best_gap):
            best, best_gap = l, gap
    return best


# Events, recorded as they arrive: (type, index of the source in the dialog, detail1, any_data).
events = []


def on_event(event):
    try:
        index = event.source.getIndexInParent()
    except Exception:  # the source may be gone by now
        index = -1
    events.append((event.type, index, event.detail1, event.any_data))


def pump_until(seconds, condition=lambda: False):
    """Lets the events come in until condition holds or the time is up; True if it held."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if condition():
            return True
        if time.monotonic() >= end:
            return False
        time.sleep(0.02)


def find_dialog(seconds):
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for application in desktop:
            if application is None:
                continue
            for window in application:
                if window is not None and window.name == "PuX launcher":
                    found.append(window)
                    return True
        return False

    return found[0] if pump_until(seconds, look) else None


def checked(accessible):
    return accessible.getState().contains(pyatspi.STATE_CHECKED)


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def do_action(accessible, name):
    action = accessible.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if name not in names:
        fail("%r offers %s, not %r" % (accessible.name, names, name))
    action.doAction(names.index(name))


def xdotool(*arguments):
    subprocess.run(("xdotool",) + arguments, check=True, timeout=60)


def check_tree(dialog, controls):
    if dialog.getRole() != pyatspi.ROLE_DIALOG:
        fail("the launcher's window is a %s, not a dialog" % dialog.getRoleName())
    children = list(dialog)
    if len(children) != len(controls):
        fail("%d accessible children for %d controls in the template" % (len(children), len(controls)))
    # The script's reading of the resource script is the oracle of every check below: each
    # control must be of the kind that the C++ tests' template gives it.
    kinds = {c.name: c.kind for c in controls}
    expected_kinds = read_support_kinds()
    if kinds != expected_kinds:
        differ = sorted(n for n in set(kinds) | set(expected_kinds) if kinds.get(n) != expected_kinds.get(n))
        fail("the resource script's template and launcher_template.h differ: %s"
             % ", ".join("%s is a %s, not a %s" % (n, kinds.get(n, "missing control"),
                                                   expected_kinds.get(n, "missing control"))
                         for n in differ))
    for i, (c, a) in enumerate(zip(controls, children)):
        where = "child %d (%s, %r)" % (i, c.name, c.text)
        if a.getRole() != ROLE_OF_KIND[c.kind]:
            fail("%s is a %s, not a %s" % (where, a.getRoleName(), c.kind))
        if a.getIndexInParent() != i:
            fail("%s says it is child %d" % (where, a.getIndexInParent()))
        if c.kind == "text":
            label = naming_label(controls, i)
            expected = label.text if label else ""
        elif c.name == COMMAND_DISPLAY:
            expected = text_of(a)
            if not expected.startswith("pux "):
                fail("%s shows %r, not a composed command" % (where, expected))
        elif c.name == STATUS_LINE:
            expected = ""
        else:
            expected = c.text
        if a.name != expected:
            fail("%s is named %r, not %r" % (where, a.name, expected))
        if c.kind == "label" and text_of(a) != a.name:
            fail("%s reads %r as text but is named %r" % (where, text_of(a), a.name))
        state = a.getState()
        for required in (pyatspi.STATE_VISIBLE, pyatspi.STATE_SHOWING, pyatspi.STATE_ENABLED):
            if not state.contains(required):
                fail("%s is not %s" % (where, pyatspi.stateToString(required)))
        if state.contains(pyatspi.STATE_FOCUSABLE) != (c.kind != "label"):
            fail("%s is %sfocusable" % (where, "" if c.kind == "label" else "not "))
        # The dialog opens with the focus on its first tab stop.
        first_tab_stop = next(t for t in controls if "WS_TABSTOP" in t.styles)
        if state.contains(pyatspi.STATE_FOCUSED) != (c is first_tab_stop):
            fail("%s is %sfocused" % (where, "not " if c is first_tab_stop else ""))
        if c.kind not in ("radio button", "check box") and state.contains(pyatspi.STATE_CHECKED):
            fail("%s is checked" % where)
    names = {c.name: a.name for c, a in zip(controls, children)}
    if names.get("IDC_FILE") != "TeX File:" or names.get("IDC_SWITCHES") != "Additional switches:":
        fail("the file field is named %r and the switches field %r"
             % (names.get("IDC_FILE"), names.get("IDC_SWITCHES")))
    # The defaults check one automatic radio button of each group that has any.
    for group in groups_of(controls):
        radios = [i for i in group if controls[i].kind == "radio button" and controls[i].automatic]
        on = [controls[i].name for i in radios if checked(children[i])]
        if radios and len(on) != 1:
            fail("radio group of %s has %s checked" % ([controls[i].name for i in radios], on))
    return children


def check_actions(controls, children, window):
    index = {c.name: i for i, c in enumerate(controls)}
    display, status = children[index[COMMAND_DISPLAY]], children[index[STATUS_LINE]]

    def checked_events(since):
        return {(e[1], e[2]) for e in events[since:] if e[0] == "object:state-changed:checked"}

    def inserted(since, i):
        return [e[3] for e in events[since:] if e[0] == "object:text-changed:insert" and e[1] == i]

    # A click through the action interface on an unchecked radio button of the first group:
    # it checks, the group's checked one clears, the procedure composes anew.
    group = next(g for g in groups_of(controls) if any(controls[i].kind == "radio button" for i in g))
    radios = [i for i in group if controls[i].kind == "radio button"]
    was = next(i for i in radios if checked(children[i]))
    target = next(i for i in radios if i != was)
    command_before = text_of(display)
    since = len(events)
    do_action(children[target], "Toggle")
    want = {(target, 1), (was, 0)}
    if not pump_until(15, lambda: want <= checked_events(since) and inserted(since, index[COMMAND_DISPLAY])):
        fail("after the action on %r: checked events %s, display insertions %s, display %r (was %r)"
             % (controls[target].text, checked_events(since), inserted(since, index[COMMAND_DISPLAY]),
                text_of(display), command_before))
    if text_of(display) == command_before or not checked(children[target]) or checked(children[was]):
        fail("the action on %r changed neither the command nor the checks" % controls[target].text)
    if inserted(since, index[COMMAND_DISPLAY])[-1] != text_of(display):
        fail("the display announced %r but shows %r" % (inserted(since, index[COMMAND_DISPLAY])[-1], text_of(display)))

    # The same action again changes nothing, and says nothing of a change.
    command_before, since = text_of(display), len(events)
    do_action(children[target], "Toggle")
    pump_until(1.5)
    if checked_events(since) or text_of(display) != command_before or not checked(children[target]):
        fail("a second action on the checked %r: events %s, display %r" % (controls[target].text, checked_events(since), text_of(display)))

    # From the keyboard: the action left the focus on the target; the arrow checks the next
    # radio button of its group, Space toggles a check box.
    xdotool("windowfocus", "--sync", window)
    if not pump_until(10, lambda: children[target].getState().contains(pyatspi.STATE_FOCUSED)):
        fail("%r does not have the focus after its action" % controls[target].text)
    following = group[(group.index(target) + 1) % len(group)]
    since = len(events)
    xdotool("key", "Right")
    want = {(following, 1), (target, 0)}
    if not pump_until(15, lambda: want <= checked_events(since)):
        fail("the arrow from %r: checked events %s" % (controls[target].text, checked_events(since)))
    box = next(i for i, c in enumerate(controls) if c.kind == "check box")
    do_action(children[box], "SetFocus")
    if not pump_until(10, lambda: children[box].getState().contains(pyatspi.STATE_FOCUSED)):
        fail("%r did not take the focus" % controls[box].text)
    now = checked(children[box])
    since = len(events)
    xdotool("key", "space")
    if not pump_until(15, lambda: (box, int(not now)) in checked_events(since)):
        fail("Space on %r: checked events %s" % (controls[box].text, checked_events(since)))

    # A click of the mouse, on the indicator of an unchecked radio button of another group.
    other = next(g for g in groups_of(controls) if g is not group and any(controls[i].kind == "radio button" for i in g))
    was = next(i for i in other if controls[i].kind == "radio button" and checked(children[i]))
    target = next(i for i in other if controls[i].kind == "radio button" and i != was)
    extents = children[target].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    since = len(events)
    xdotool("mousemove", "--sync", str(extents.x + 6), str(extents.y + extents.height // 2), "click", "1")
    want = {(target, 1), (was, 0)}
    if not pump_until(15, lambda: want <= checked_events(since)):
        fail("a mouse click on %r at %s: checked events %s" % (controls[target].text, extents, checked_events(since)))

    # Run: the status line reads and announces the outcome.
    since = len(events)
    do_action(children[index["IDC_RUN"]], "Press")
    if not pump_until(60, lambda: "Translation Completed" in inserted(since, index[STATUS_LINE])):
        fail("the status line announced %s and shows %r" % (inserted(since, index[STATUS_LINE]), text_of(status)))
    if text_of(status) != "Translation Completed" or status.name != "Translation Completed":
        fail("the status line shows %r, named %r" % (text_of(status), status.name))


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    controls = read_template(sys.argv[1])
    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:checked", "object:text-changed:insert")
    launcher = subprocess.Popen(sys.argv[2:], start_new_session=True, stdin=subprocess.DEVNULL)
    try:
        dialog = find_dialog(120)
        if dialog is None:
            fail("the launcher's dialog did not appear on the accessibility bus")
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^PuX launcher$"],
                                capture_output=True, text=True, timeout=120).stdout.split()
        if not window:
            fail("the launcher's window did not appear on the display")
        children = check_tree(dialog, controls)
        check_actions(controls, children, window[0])
        do_action(children[[c.name for c in controls].index("IDC_QUIT")], "Press")
        try:
            status = launcher.wait(timeout=60)
        except subprocess.TimeoutExpired:
            fail('the launcher did not end on "Quit"')
        if status != 0:
            fail("the launcher exited with status %d" % status)
    finally:
        if launcher.poll() is None:
            os.killpg(launcher.pid, signal.SIGKILL)
            launcher.wait()
    print("PASS (linux, accessibility)")


if __name__ == "__main__":
    main()
