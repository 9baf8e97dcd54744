"""What a window of a running program shows, read over the AT-SPI bus as a screen reader reads it.

Usage: window_texts.py controls RESOURCE_SCRIPT PID
       window_texts.py window PID TITLE

controls: the launcher's dialog in process PID, one line per control of dialog template 100, in
template order: "ID<TAB>name<TAB>text" (text: what the control shows, for the fields, the labels
and the command display), after a first line "caption<TAB>the window's name".
window: the top-level window named TITLE in process PID: a first line "caption<TAB>TITLE", then
"ROLE<TAB>name" for each label and push button in it, in the tree's order.

Waits up to 60 seconds for the window to be on the bus. Run it on the bus of a session whose
accessibility was switched on before the program started.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from accessibility_tree import number_of, read_names, read_template  # noqa: E402


def fail(message):
    print("window_texts.py: " + message, file=sys.stderr)
    sys.exit(1)


def find_window(pid, title, seconds=60):
    end = time.monotonic() + seconds
    while True:
        for application in pyatspi.Registry.getDesktop(0):
            try:
                if application is None or application.get_process_id() != pid:
                    continue
                for window in application:
                    if window is not None and window.name == title:
                        return window
            except Exception:  # an application that left the bus meanwhile
                continue
        if time.monotonic() >= end:
            fail("no window %r of process %d on the accessibility bus" % (title, pid))
        time.sleep(0.2)


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return ""
    return text.getText(0, text.characterCount)


def one_line(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def print_controls(script, pid):
    controls = read_template(script)
    # Each control by the number that resource.h gives its name, as the shell reads it there.
    numbers = read_names(script)
    dialog = find_window(pid, "PuX launcher")
    children = list(dialog)
    if len(children) != len(controls):
        fail("%d accessible children for %d controls" % (len(children), len(controls)))
    print("caption\t" + one_line(dialog.name))
    for control, accessible in zip(controls, children):
        print("%d\t%s\t%s" % (number_of(control.name, numbers), one_line(accessible.name),
                              one_line(text_of(accessible))))


def print_window(pid, title):
    window = find_window(pid, title)
    print("caption\t" + one_line(window.name))
    wanted = {pyatspi.ROLE_LABEL: "label", pyatspi.ROLE_PUSH_BUTTON: "push button"}

    def walk(accessible):
        for child in accessible:
            if child is None:
                continue
            role = child.getRole()
            if role in wanted and child.name:
                print("%s\t%s" % (wanted[role], one_line(child.name)))
            walk(child)

    walk(window)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "controls":
        print_controls(sys.argv[2], int(sys.argv[3]))
    elif len(sys.argv) == 4 and sys.argv[1] == "window":
        print_window(int(sys.argv[2]), sys.argv[3])
    else:
        print(__doc__, file=sys.stderr)
        sys.exit(2)


if __name__ == "__main__":
    main()
