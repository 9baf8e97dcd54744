#!/usr/bin/env python3
"""Rewrites a ZIP archive so that its bytes depend on its members' names and contents only.

CPack's archives record each member's time in the builder's time zone and the builder's user and
group IDs, so two builds of one commit differ. The rewrite keeps every member's name, bytes and
executable bit; it writes the members in name order, each dated SOURCE_DATE_EPOCH (in UTC, when
set; otherwise the member keeps its own date), with Unix modes 755 or 644 and no extra fields.

Usage: normalise-zip.py ARCHIVE.zip
"""
import os
import sys
import time
import zipfile

# The earliest date a ZIP entry can hold.
ZIP_EPOCH = (1980, 1, 1, 0, 0, 0)


def fixed_date():
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    if epoch is None:
        return None
    date = time.gmtime(int(epoch))[:6]
    return max(date, ZIP_EPOCH)


def unix_mode(member):
    if member.is_dir():
        return 0o40755
    executable = (member.external_attr >> 16) & 0o111
    return 0o100755 if executable else 0o100644


def normalise(path):
    date = fixed_date()
    rewritten = path + ".normalising"
    with zipfile.ZipFile(path) as original, zipfile.ZipFile(rewritten, "w") as copy:
        for member in sorted(original.infolist(), key=lambda m: m.filename):
            entry = zipfile.ZipInfo(member.filename, date or member.date_time)
            entry.create_system = 3  # Unix, so that unzip applies the modes
            entry.external_attr = unix_mode(member) << 16
            if member.is_dir():
                copy.writestr(entry, b"")
            else:
                entry.compress_type = zipfile.ZIP_DEFLATED
                copy.writestr(entry, original.read(member), compresslevel=9)
    os.replace(rewritten, path)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: normalise-zip.py ARCHIVE.zip")
    normalise(sys.argv[1])
