"""A stand-in for a screen reader in the start-up measurement: it listens on the AT-SPI bus for
the events a screen reader asks for, and reads every child's name, role and state of each window
that is created or activated. It makes an empty file named by its argument once it listens.

Run it with Debian's python3 (python3-pyatspi) in the bus that bench/startup.sh -a uses; see
docs/PERFORMANCE.md.
"""
import sys

import pyatspi


def read_window(window):
    for child in window:
        child.name, child.getRole(), child.getState()


def on_event(event):
    if event.type.startswith(("window:create", "window:activate")):
        try:
            read_window(event.source)
        except Exception:  # the window may have gone already
            pass


pyatspi.Registry.registerEventListener(on_event, "window:create", "window:activate", "focus:",
                                       "object:state-changed", "object:text-changed",
                                       "object:property-change:accessible-name")
open(sys.argv[1], "w").close()
pyatspi.Registry.start()
