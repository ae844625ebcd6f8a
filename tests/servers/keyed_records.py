"""Keyed record files as the studio publishes them.

A file is a run of records, each an 80-byte header (int32 tag 274, section char[36],
key char[36], int32 data length) and its data. Header and data are scrambled
separately: byte 0 stays, byte i >= 1 is XORed with key[(i - 1) mod len(key)].
"""
import os
import struct

TAG = 274
HEADER_SIZE = 80
NAME_SIZE = 36
DEFAULT_PROGRAM_KEY = "Qv7RmK2pX9tLw4ZbN8cHs3YdF6gJa"
# Identity files are a few hundred bytes; anything far larger is not one of ours.
MAX_FILE_SIZE = 64 * 1024 * 1024

_HEADER = struct.Struct("<i36s36si")


class FormatError(Exception):
    pass


def transform(block, key):
    """Scrambles or unscrambles one block (the operation is its own inverse)."""
    n = len(block)
    if not key or n < 2:
        return bytes(block)
    stream = b"\0" + (key * ((n - 1) // len(key) + 1))[: n - 1]
    mixed = int.from_bytes(block, "little") ^ int.from_bytes(stream, "little")
    return mixed.to_bytes(n, "little")


def decode_text(raw):
    """Windows-1252 text up to the first zero byte; bytes the code page leaves
    undefined keep their own code point, as Windows does."""
    raw = raw.split(b"\0", 1)[0]
    try:
        return raw.decode("cp1252")
    except UnicodeDecodeError:
        return "".join(_decode_byte(b) for b in raw)


def _decode_byte(b):
    try:
        return bytes([b]).decode("cp1252")
    except UnicodeDecodeError:
        return chr(b)


def encode_text(text, size):
    """Zero-filled char[size] holding at most size - 1 characters."""
    raw = text.encode("cp1252")
    if len(raw) >= size:
        raise ValueError("%r does not fit in char[%d]" % (text, size))
    return raw + b"\0" * (size - len(raw))


def text_field(data, offset, size):
    return decode_text(data[offset : offset + size])


class Record:
    __slots__ = ("section", "key", "data")

    def __init__(self, section, key, data):
        self.section = section
        self.key = key
        self.data = data


def read_records(path, program_key=DEFAULT_PROGRAM_KEY):
    """Every record of the file, in file order. Raises FormatError on a wrong tag or an
    impossible length; a record cut short at the end of the file keeps what is there."""
    key = program_key.encode("ascii")
    size = os.path.getsize(path)
    if size > MAX_FILE_SIZE:
        raise FormatError("%s: %d bytes, too large for a keyed record file" % (path, size))
    with open(path, "rb") as f:
        content = f.read(MAX_FILE_SIZE + 1)
    records = []
    pos = 0
    while pos + HEADER_SIZE <= len(content):
        tag, section, name, length = _HEADER.unpack(
            transform(content[pos : pos + HEADER_SIZE], key))
        if tag != TAG:
            raise FormatError("%s: Invalid file format." % path)
        if length < 0:
            raise FormatError("%s: negative record length at offset %d" % (path, pos))
        start = pos + HEADER_SIZE
        data = transform(content[start : start + length], key)
        records.append(Record(decode_text(section), decode_text(name), data))
        pos = start + length
    return records


def find(records, section, key):
    """The first record of section/key (names compare without regard to case)."""
    section, key = section.lower(), key.lower()
    for record in records:
        if record.section.lower() == section and record.key.lower() == key:
            return record
    return None


def first_of_section(records, section):
    section = section.lower()
    for record in records:
        if record.section.lower() == section:
            return record
    return None


def write_records(path, records, program_key=DEFAULT_PROGRAM_KEY):
    """Writes the records to a new file beside path, then renames it into place."""
    key = program_key.encode("ascii")
    chunks = []
    for record in records:
        header = _HEADER.pack(TAG, encode_text(record.section, NAME_SIZE),
                              encode_text(record.key, NAME_SIZE), len(record.data))
        chunks.append(transform(header, key))
        chunks.append(transform(record.data, key))
    temporary = "%s.tmp-%d" % (path, os.getpid())
    with open(temporary, "wb") as f:
        f.write(b"".join(chunks))
    os.replace(temporary, path)
