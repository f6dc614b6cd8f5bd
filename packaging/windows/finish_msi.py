#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Finishes an installer that wixl wrote, with what wixl cannot write.

    [MSIBUILD=<msibuild>] [MSIINFO=<msiinfo>] finish_msi.py <installer.msi> <statements.sql> <template> <seconds since 1970> <namespace UUID>
                  [<File table key>=<program.exe>]...

In this order:
  - the database's code page becomes 1251, so that its texts may be Russian;
  - every line of <statements.sql> that is not empty or a comment ("--") runs as one SQL
    statement;
  - each named program's row in the File table gets the version and the language of the
    program's own version resource, which make Windows Installer treat it as a versioned file;
  - the summary's template (processor and language) is set, and its creation and last-saved
    times become the given time (wixl writes the time it ran);
  - the package code becomes a name-based UUID of a SHA-256 of everything else in the file, so
    that two builds of the same content give the same bytes, and any change gives a new code.
"""
import hashlib
import os
import struct
import subprocess
import sys
import tempfile
import uuid

CODE_PAGE = 1251
MSIBUILD = os.environ.get("MSIBUILD", "msibuild")
MSIINFO = os.environ.get("MSIINFO", "msiinfo")
PLACEHOLDER = "{00000000-0000-0000-0000-000000000000}"
FILETIME_1970 = 116444736000000000  # 100 ns steps from 1601 to 1970


def version_resource(path):
    """(file version "a.b.c.d", language id) from the exe's VS_VERSIONINFO."""
    data = open(path, "rb").read()
    key = "VS_VERSION_INFO\0".encode("utf-16-le")
    start = data.find(key)
    if start < 6:
        sys.exit(f"finish_msi.py: {path} has no version resource")
    start -= 6  # wLength, wValueLength, wType come before the key
    length, value_length = struct.unpack_from("<HH", data, start)
    fixed = (start + 6 + len(key) + 3) & ~3
    signature, _, ms, ls = struct.unpack_from("<IIII", data, fixed)
    if signature != 0xFEEF04BD or value_length < 16:
        sys.exit(f"finish_msi.py: {path}'s version resource has no fixed file information")
    version = f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
    # VarFileInfo's Translation: pairs of language and code page, the first one the file's.
    translation = "Translation\0".encode("utf-16-le")
    at = data.find(translation, fixed, start + length)
    if at < 0:
        sys.exit(f"finish_msi.py: {path}'s version resource has no translation")
    value = (at + len(translation) + 3) & ~3
    (language,) = struct.unpack_from("<H", data, value)
    return version, language


class Compound:
    """The sectors of a compound file (the MSI's container), to change a stream in place."""

    def __init__(self, data):
        if data[:8] != bytes.fromhex("d0cf11e0a1b11ae1"):
            sys.exit("finish_msi.py: not a compound file")
        self.data = data
        self.sector = 1 << struct.unpack_from("<H", data, 0x1E)[0]
        self.mini_sector = 1 << struct.unpack_from("<H", data, 0x20)[0]
        (fat_count, self.first_directory, _, self.cutoff, self.first_mini_fat, _, first_difat,
         difat_count) = struct.unpack_from("<8I", data, 0x2C)
        fat_sectors = list(struct.unpack_from("<109I", data, 0x4C))
        at = first_difat
        for _ in range(difat_count):
            entries = struct.unpack_from(f"<{self.sector // 4}I", data, self.offset(at))
            fat_sectors += entries[:-1]
            at = entries[-1]
        self.fat = []
        for number in fat_sectors[:fat_count]:
            self.fat += struct.unpack_from(f"<{self.sector // 4}I", data, self.offset(number))

    def offset(self, number):
        return (number + 1) * self.sector

    def chain(self, first, table):
        numbers = []
        while first < 0xFFFFFFFA:
            numbers.append(first)
            first = table[first]
        return numbers

    def stream_offsets(self, name):
        """The file offset of every byte of the stream in the root storage named <name>."""
        directory = b"".join(self.data[self.offset(n):self.offset(n) + self.sector]
                             for n in self.chain(self.first_directory, self.fat))
        entries = [directory[i:i + 128] for i in range(0, len(directory), 128)]
        root = entries[0]
        mini_stream = self.chain(struct.unpack_from("<I", root, 116)[0], self.fat)
        for entry in entries:
            size = struct.unpack_from("<H", entry, 64)[0]
            if size < 2 or entry[:size - 2].decode("utf-16-le") != name:
                continue
            start, length = struct.unpack_from("<II", entry, 116)
            if length >= self.cutoff:
                sectors, unit = [self.offset(n) for n in self.chain(start, self.fat)], self.sector
            else:
                mini_fat = b"".join(self.data[self.offset(n):self.offset(n) + self.sector]
                                    for n in self.chain(self.first_mini_fat, self.fat))
                table = struct.unpack(f"<{len(mini_fat) // 4}I", mini_fat)
                sectors, unit = [], self.mini_sector
                for n in self.chain(start, table):
                    inside = n * self.mini_sector
                    sectors.append(self.offset(mini_stream[inside // self.sector]) + inside % self.sector)
            return [sectors[i // unit] + i % unit for i in range(length)]
        sys.exit(f"finish_msi.py: the installer has no stream {name!r}")


def stamp_summary(path, seconds, namespace):
    data = bytearray(open(path, "rb").read())
    where = Compound(data).stream_offsets("\x05SummaryInformation")
    stream = bytes(data[i] for i in where)

    def put(at, value):
        for i, byte in enumerate(value):
            data[where[at + i]] = byte

    section = struct.unpack_from("<I", stream, 44)[0]
    count = struct.unpack_from("<I", stream, section + 4)[0]
    package_code = None
    for i in range(count):
        pid, at = struct.unpack_from("<II", stream, section + 8 + 8 * i)
        at += section
        kind = struct.unpack_from("<I", stream, at)[0]
        if pid in (12, 13) and kind == 64:  # created, last saved: VT_FILETIME
            put(at + 4, struct.pack("<Q", FILETIME_1970 + seconds * 10**7))
        elif pid == 9 and kind == 30:  # the package code: VT_LPSTR, "{...}" and its NUL
            size = struct.unpack_from("<I", stream, at + 4)[0]
            if size < len(PLACEHOLDER) or stream[at + 8 + len(PLACEHOLDER)] != 0:
                sys.exit("finish_msi.py: the package code is not a braced UUID")
            package_code = at + 8
    if package_code is None:
        sys.exit("finish_msi.py: the summary has no package code")
    put(package_code, PLACEHOLDER.encode("ascii"))
    digest = hashlib.sha256(data).hexdigest()
    code = "{" + str(uuid.uuid5(namespace, "package " + digest)).upper() + "}"
    put(package_code, code.encode("ascii"))
    with open(path, "r+b") as out:
        out.write(data)


def main(arguments):
    if len(arguments) < 5:
        sys.exit(__doc__)
    msi, statements, template, seconds, namespace = arguments[:5]
    queries = [line.strip() for line in open(statements, encoding="utf-8")]
    queries = [q for q in queries if q and not q.startswith("--")]
    for pair in arguments[5:]:
        key, program = pair.split("=", 1)
        version, language = version_resource(program)
        queries.append(f"UPDATE `File` SET `Version` = '{version}', `Language` = '{language}' WHERE `File` = '{key}'")
    with tempfile.TemporaryDirectory() as folder:
        # msibuild imports a table from a file named after it, from the folder it runs in.
        with open(os.path.join(folder, "_ForceCodepage.idt"), "w", newline="") as table:
            table.write(f"\r\n\r\n{CODE_PAGE}\t_ForceCodepage\r\n")
        subprocess.run([MSIBUILD, os.path.abspath(msi), "-i", "_ForceCodepage.idt"], cwd=folder, check=True)
    # One run each, so that a failure names its statement.
    for query in queries:
        if subprocess.run([MSIBUILD, msi, "-q", query], capture_output=True).returncode != 0:
            sys.exit(f"finish_msi.py: msibuild refused: {query}")
    # The summary's subject and author are kept; msibuild sets them with the template.
    info = subprocess.run([MSIINFO, "suminfo", msi], check=True, capture_output=True, text=True).stdout
    fields = dict(line.split(": ", 1) for line in info.splitlines() if ": " in line)
    subprocess.run([MSIBUILD, msi, "-s", fields["Subject"], fields["Author"], template], check=True)
    stamp_summary(msi, int(seconds), uuid.UUID(namespace))


if __name__ == "__main__":
    main(sys.argv[1:])
