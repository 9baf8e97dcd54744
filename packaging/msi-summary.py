#!/usr/bin/env python3
"""Sets the creation and last-saved times and the package code in an MSI's summary information.

Usage: msi-summary.py MSI EPOCH PACKAGE_CODE

wixl writes the time it ran and a random package code into the summary information, so two
builds of the same sources would differ. This rewrites those three properties in place, in the
"\\x05SummaryInformation" stream of the file's compound-file storage: the times become EPOCH
(seconds since 1970, the last commit's time) and the package code becomes PACKAGE_CODE ("{...}",
the same length as the one it replaces). Nothing else in the file moves.
"""
import struct
import sys

SIGNATURE = bytes.fromhex("d0cf11e0a1b11ae1")
END_OF_CHAIN = 0xFFFFFFFE
FREE_SECTOR = 0xFFFFFFFF
STREAM_NAME = "\x05SummaryInformation"
PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM = 9, 12, 13
VT_LPSTR, VT_FILETIME = 30, 64
# Seconds from 1601-01-01, where FILETIME counts from, to 1970-01-01.
FILETIME_EPOCH_OFFSET = 11644473600


def fail(message):
    sys.exit("msi-summary.py: " + message)


class CompoundFile:
    """Just enough of the compound-file format to find one stream's bytes in the file."""

    def __init__(self, data):
        if data[:8] != SIGNATURE:
            fail("not a compound file")
        self.data = data
        self.sector_size = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector_size = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (first_directory, _, self.mini_cutoff, first_minifat, minifat_count,
         first_difat, difat_count) = struct.unpack_from("<7I", data, 0x30)
        fat_sectors = list(struct.unpack_from("<109I", data, 0x4C))
        sector = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from("<%dI" % (self.sector_size // 4), data, self.offset(sector))
            fat_sectors.extend(entries[:-1])
            sector = entries[-1]
        self.fat = []
        for sector in fat_sectors:
            if sector != FREE_SECTOR:
                self.fat.extend(struct.unpack_from("<%dI" % (self.sector_size // 4), data,
                                                   self.offset(sector)))
        self.minifat = []
        for sector in self.chain(first_minifat)[:minifat_count]:
            self.minifat.extend(struct.unpack_from("<%dI" % (self.sector_size // 4), data,
                                                   self.offset(sector)))
        self.directory = []
        for sector in self.chain(first_directory):
            for entry in range(self.sector_size // 128):
                self.directory.append(self.offset(sector) + entry * 128)
        root = self.directory[0]
        self.mini_stream = self.chain(struct.unpack_from("<I", data, root + 0x74)[0])

    def offset(self, sector):
        return (sector + 1) * self.sector_size

    def chain(self, first, table=None):
        table = self.fat if table is None else table
        sectors = []
        while first not in (END_OF_CHAIN, FREE_SECTOR):
            if first >= len(table) or len(sectors) > len(table):
                fail("a broken sector chain")
            sectors.append(first)
            first = table[first]
        return sectors

    def stream_offsets(self, name):
        """The file offset of each byte of stream NAME, in order."""
        for entry in self.directory:
            name_length = struct.unpack_from("<H", self.data, entry + 0x40)[0]
            if name_length < 2 or self.data[entry + 0x42] != 2:
                continue
            if self.data[entry:entry + name_length - 2].decode("utf-16-le") != name:
                continue
            start, size = struct.unpack_from("<IQ", self.data, entry + 0x74)
            size &= 0xFFFFFFFF
            offsets = []
            if size < self.mini_cutoff:
                for mini in self.chain(start, self.minifat):
                    position = mini * self.mini_sector_size
                    big = self.mini_stream[position // self.sector_size]
                    base = self.offset(big) + position % self.sector_size
                    offsets.extend(range(base, base + self.mini_sector_size))
            else:
                for sector in self.chain(start):
                    base = self.offset(sector)
                    offsets.extend(range(base, base + self.sector_size))
            return offsets[:size]
        fail("no stream " + repr(name))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__.split("\n\n")[1])
    path, epoch, package_code = sys.argv[1], int(sys.argv[2]), sys.argv[3].encode("ascii")
    with open(path, "rb") as f:
        data = bytearray(f.read())
    where = CompoundFile(data).stream_offsets(STREAM_NAME)
    stream = bytes(data[i] for i in where)

    def write(at, value):
        for k, byte in enumerate(value):
            data[where[at + k]] = byte

    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    filetime = struct.pack("<Q", (epoch + FILETIME_EPOCH_OFFSET) * 10_000_000)
    done = set()
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid in (PID_CREATE_DTM, PID_LASTSAVE_DTM) and kind == VT_FILETIME:
            write(at + 4, filetime)
            done.add(pid)
        elif pid == PID_REVNUMBER and kind == VT_LPSTR:
            length = struct.unpack_from("<I", stream, at + 4)[0]
            if length != len(package_code) + 1:
                fail("the package code has not the length of the one it replaces")
            write(at + 8, package_code)
            done.add(pid)
    if done != {PID_REVNUMBER, PID_CREATE_DTM, PID_LASTSAVE_DTM}:
        fail("the summary information lacks a time or the package code")
    with open(path, "wb") as f:
        f.write(data)


main()
