"""A small studio tree for the server tests, until `quorvi-studio demo` makes the real
one: the shared area with two identity files, each identity's folder with one service
folder of proofs, and the studio.ini both servers and clients read. Passwords are drawn
at random each time."""
import glob
import os
import secrets
import shutil
import struct

import keyed_records
from keyed_records import Record, encode_text

# code, title, ServerFolder, FTP user, order mode, photo books
IDENTITIES = [
    ("QVSCUOLA001", "Scuola Primaria Rodari", "scuole/primaria-rodari", "qvscuola", 0, 0),
    ("QVFAMIGLIA2", "Famiglie e Cerimonie", "famiglie", "qvfamiglia", 1, 1),
]
SERVICE_FOLDER = "SRV00001"
PROOF_SIZES = [48 * 1024, 64 * 1024, 1024 * 1024]


def identity_record(code, title, folder, order_mode, photo_books, revision=1):
    data = (encode_text(title, 81) + encode_text(folder, 81) + encode_text(code, 21)
            + bytes([0, order_mode, photo_books]) + struct.pack("<i", revision))
    assert len(data) == 190
    return data


def config_record(host, port, user, password, passive=1):
    data = bytearray(476)
    data[0:81] = encode_text(host, 81)
    data[162:168] = encode_text(str(port), 6)
    data[168:209] = encode_text(user, 41)
    data[209:240] = encode_text(password, 31)
    data[241] = passive
    return bytes(data)


def verinfo_record(version=1, date=45000.0):
    return struct.pack("<id", version, date)


def password(extra=""):
    return secrets.token_urlsafe(12) + extra


def make(root, program_key=keyed_records.DEFAULT_PROGRAM_KEY):
    """Replaces whatever is at root with a fresh minimal studio."""
    if os.path.exists(root):
        shutil.rmtree(root)
    shared = os.path.join(root, "quorvi")
    os.makedirs(shared)
    for index, (code, title, folder, user, order_mode, photo_books) in enumerate(IDENTITIES):
        # One password outside ASCII, to keep the Windows-1252 path honest.
        secret = password("è" if index == 1 else "")
        keyed_records.write_records(os.path.join(shared, code + ".dat"), [
            Record("IDENTITA", code, identity_record(code, title, folder, order_mode, photo_books)),
            Record("SERVER", "Config", config_record("127.0.0.1", 21, user, secret)),
            Record("VERSIONE", "VerInfo", verinfo_record()),
        ], program_key)
        service = os.path.join(root, folder, SERVICE_FOLDER)
        os.makedirs(service)
        for number, size in enumerate(PROOF_SIZES, start=1):
            with open(os.path.join(service, "%05d.JPG" % number), "wb") as f:
                f.write(b"\xff\xd8\xff\xe0" + os.urandom(size - 4))
    with open(os.path.join(shared, "leggimi.txt"), "w", encoding="utf-8") as f:
        f.write("Area condivisa dello studio.\n")
    ini = [
        "[server]", "host = 127.0.0.1", "user = quorvi", "password = " + password(), "",
        "[mail]", "host = 127.0.0.1",
        "main_user = studio@quorvi.example", "main_password = " + password(),
        "noreply_user = noreply@quorvi.example", "noreply_password = " + password(),
        "code_request_mailbox = codici@quorvi.example",
        "orders_mailbox = ordini@quorvi.example",
        "payments_mailbox = pagamenti@quorvi.example", "",
        "[security]", "program_key = " + program_key, "",
    ]
    fd = os.open(os.path.join(root, "studio.ini"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write("\n".join(ini))


def set_server(root, host, port, program_key=keyed_records.DEFAULT_PROGRAM_KEY):
    """Points the Config record of every identity file at host:port; nothing else changes."""
    for path in sorted(glob.glob(os.path.join(root, "quorvi", "*.dat"))):
        records = keyed_records.read_records(path, program_key)
        config = keyed_records.find(records, "SERVER", "Config")
        if config is None:
            continue
        data = bytearray(config.data)
        data[0:81] = encode_text(host, 81)
        data[162:168] = encode_text(str(port), 6)
        config.data = bytes(data)
        keyed_records.write_records(path, records, program_key)
