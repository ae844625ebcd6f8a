"""Accounts of a studio tree: who may log in and which folders each may read.

The service account comes from the command line or from [server] of studio.ini; every
identity data file quorvi/<code>.dat gives one identity account (user and password of
its SERVER/Config record) that reads the identity's ServerFolder. Mail accounts come
from the command line or from [mail] of studio.ini.
"""
import configparser
import glob
import os

import keyed_records

CONFIG_USER = (168, 41)
CONFIG_PASSWORD = (209, 31)
IDENTITY_SERVER_FOLDER = (81, 81)
SHARED_AREA = "quorvi"
STUDIO_INI = "studio.ini"


class FtpAccount:
    def __init__(self, user, password, areas, origin):
        self.user = user
        self.password = password
        self.areas = list(areas)  # real absolute paths the account may read
        self.origin = origin


def read_studio_ini(root):
    """Sections and keys of DIR/studio.ini, both lower case; empty when missing."""
    parser = configparser.ConfigParser(interpolation=None, strict=False,
                                       inline_comment_prefixes=(";",))
    values = {}
    path = os.path.join(root, STUDIO_INI)
    if not os.path.exists(path):
        return values
    try:
        parser.read(path, encoding="utf-8")
    except (configparser.Error, UnicodeDecodeError) as err:
        raise ValueError("%s: %s" % (path, err)) from None
    for section in parser.sections():
        values.setdefault(section.lower(), {}).update(
            {k.lower(): v.strip() for k, v in parser.items(section)})
    return values


def resolve_area(root, relative):
    """Real path of a folder named relative to the root, or None when it leaves the root."""
    real_root = os.path.realpath(root)
    cleaned = relative.strip().lstrip("/")
    if not cleaned or os.path.isabs(cleaned):
        return None
    area = os.path.realpath(os.path.join(real_root, cleaned))
    if os.path.commonpath([real_root, area]) != real_root or area == real_root:
        return None
    return area


def service_credentials(root, user=None, password=None):
    server = read_studio_ini(root).get("server", {})
    return (user or server.get("user") or "quorvi",
            password if password is not None else server.get("password", ""))


def smtp_credentials(root, extra):
    """user -> password: [mail] main and no-reply accounts, then the given pairs."""
    mail = read_studio_ini(root).get("mail", {})
    accounts = {}
    for role in ("main", "noreply"):
        user = mail.get(role + "_user")
        password = mail.get(role + "_password")
        if user and password:
            accounts[user] = password
    accounts.update(extra)
    return accounts


def identity_file_signature(root):
    """Changes whenever an identity file or studio.ini is added, removed or rewritten."""
    paths = sorted(glob.glob(os.path.join(root, SHARED_AREA, "*.dat")))
    paths.append(os.path.join(root, STUDIO_INI))
    signature = []
    for path in paths:
        try:
            st = os.stat(path)
        except OSError:
            continue
        signature.append((path, st.st_mtime_ns, st.st_size, st.st_ino))
    return tuple(signature)


def identity_account(root, path, program_key):
    """The account an identity file describes; raises ValueError when it describes none."""
    records = keyed_records.read_records(path, program_key)
    config = keyed_records.find(records, "SERVER", "Config")
    if config is None:
        raise ValueError("no SERVER/Config record")
    code = os.path.splitext(os.path.basename(path))[0]
    identity = (keyed_records.find(records, "IDENTITA", code)
                or keyed_records.first_of_section(records, "IDENTITA"))
    if identity is None:
        raise ValueError("no IDENTITA record")
    user = keyed_records.text_field(config.data, *CONFIG_USER)
    password = keyed_records.text_field(config.data, *CONFIG_PASSWORD)
    folder = keyed_records.text_field(identity.data, *IDENTITY_SERVER_FOLDER)
    if not user or not password:
        raise ValueError("Config has no user or no password")
    area = resolve_area(root, folder)
    if area is None:
        raise ValueError("ServerFolder %r is not a folder below the studio root" % folder)
    return FtpAccount(user, password, [area], "identity " + code)


def ftp_accounts(root, program_key, service_user, service_password, warn):
    """user -> FtpAccount for the service account and every identity file."""
    accounts = {}

    def add(account):
        known = accounts.get(account.user)
        if known is None:
            accounts[account.user] = account
        elif known.password == account.password:
            known.areas.extend(a for a in account.areas if a not in known.areas)
        else:
            warn("%s: user %r already belongs to %s with another password; ignored"
                 % (account.origin, account.user, known.origin))

    try:
        user, password = service_credentials(root, service_user, service_password)
    except ValueError as err:
        warn("%s; no service account" % err)
        user, password = service_user, None
    shared = resolve_area(root, SHARED_AREA)
    if not password:
        warn("service account %r has no password; it is not offered" % user)
    elif shared is None:
        warn("no %s/ folder below %s" % (SHARED_AREA, root))
    else:
        add(FtpAccount(user, password, [shared], "the service account"))
    for path in sorted(glob.glob(os.path.join(root, SHARED_AREA, "*.dat"))):
        try:
            add(identity_account(root, path, program_key))
        except (OSError, ValueError, keyed_records.FormatError) as err:
            warn("%s: %s; no account made" % (path, err))
    return accounts
