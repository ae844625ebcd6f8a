"""The local studio servers: accounts, mail, failure switches and their life cycle.

Runs against the servers of the ctest fixture `studio_servers` (the JSON file named by
QUORVI_STUDIO_SERVERS_JSON); the life-cycle tests start servers of their own."""
import contextlib
import fcntl
import ftplib
import glob
import json
import os
import shutil
import signal
import smtplib
import ssl
import subprocess
import sys
import tempfile
import time
import unittest
import uuid

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import control  # noqa: E402
import keyed_records  # noqa: E402
import minimal_studio  # noqa: E402
import studio_tree  # noqa: E402

SERVERS = None
_lock_fd = None


def setUpModule():
    global SERVERS, _lock_fd
    path = os.environ.get("QUORVI_STUDIO_SERVERS_JSON")
    if not path or not os.path.exists(path):
        raise RuntimeError("no running studio servers: run through the ctest fixture "
                           "studio_servers or set QUORVI_STUDIO_SERVERS_JSON")
    with open(path, encoding="utf-8") as f:
        SERVERS = json.load(f)
    # Shared while these tests run; the switch tests take it alone (see StudioServers.h).
    _lock_fd = os.open(SERVERS["control_file"] + ".lock", os.O_RDWR | os.O_CREAT, 0o600)
    fcntl.flock(_lock_fd, fcntl.LOCK_SH)


def tearDownModule():
    if _lock_fd is not None:
        os.close(_lock_fd)


def identity_accounts(root):
    """(code, user, password, ServerFolder) of every identity file of the tree."""
    found = []
    for path in sorted(glob.glob(os.path.join(root, "quorvi", "*.dat"))):
        records = keyed_records.read_records(path)
        config = keyed_records.find(records, "SERVER", "Config")
        identity = keyed_records.first_of_section(records, "IDENTITA")
        found.append((os.path.basename(path)[:-4],
                      keyed_records.text_field(config.data, *studio_tree.CONFIG_USER),
                      keyed_records.text_field(config.data, *studio_tree.CONFIG_PASSWORD),
                      keyed_records.text_field(identity.data,
                                               *studio_tree.IDENTITY_SERVER_FOLDER)))
    return found


def first_file_below(root, folder):
    for dirpath, _, files in sorted(os.walk(os.path.join(root, folder))):
        for name in sorted(files):
            return os.path.relpath(os.path.join(dirpath, name), root)
    raise AssertionError("no file below " + folder)


def largest_file_below(root, folder):
    paths = [os.path.join(d, n) for d, _, names in os.walk(os.path.join(root, folder))
             for n in names]
    return os.path.relpath(max(paths, key=os.path.getsize), root)


@contextlib.contextmanager
def ftp_session(user, password, port=None, passive=True, tls_context=None):
    port = port or SERVERS["ftp_port"]
    ftp = ftplib.FTP_TLS(context=tls_context, timeout=20) if tls_context else ftplib.FTP(timeout=20)
    try:
        ftp.connect("127.0.0.1", port)
        ftp.login(user, password)
        if tls_context:
            ftp.prot_p()
        ftp.set_pasv(passive)
        yield ftp
    finally:
        ftp.close()


def retrieve(ftp, path):
    chunks = []
    ftp.retrbinary("RETR " + path, chunks.append)
    return b"".join(chunks)


def mail_accounts():
    mail = studio_tree.read_studio_ini(SERVERS["root"])["mail"]
    return [(mail["main_user"], mail["main_password"]),
            (mail["noreply_user"], mail["noreply_password"])]


def tls_context(ca_file=None):
    context = ssl.create_default_context(cafile=ca_file or SERVERS["ca_file"])
    return context


def message(token, to="ordini@quorvi.example"):
    return ("From: studio@quorvi.example\r\nTo: %s\r\nSubject: prova %s\r\n\r\n"
            "Ordine di prova %s.\r\n" % (to, token, token)).encode("ascii")


def stored_mail(token, timeout=5):
    """(eml bytes, envelope) of the stored mail whose subject holds token, or None."""
    deadline = time.monotonic() + timeout
    while True:
        for path in glob.glob(os.path.join(SERVERS["mail_dir"], "*.eml")):
            with open(path, "rb") as f:
                content = f.read()
            if token.encode() in content:
                with open(path[:-4] + ".json", encoding="utf-8") as f:
                    return content, json.load(f)
        if time.monotonic() > deadline:
            return None
        time.sleep(0.05)


def send(user, password, token, recipients, mechanism="PLAIN", host="localhost"):
    with smtplib.SMTP_SSL(host, SERVERS["smtp_port"], context=tls_context(), timeout=20) as smtp:
        smtp.ehlo()
        smtp.user, smtp.password = user, password
        smtp.auth(mechanism, getattr(smtp, "auth_" + mechanism.lower()))
        return smtp.sendmail("studio@quorvi.example", recipients, message(token))


class FtpAccounts(unittest.TestCase):
    def setUp(self):
        self.root = SERVERS["root"]
        self.identities = identity_accounts(self.root)
        self.assertGreaterEqual(len(self.identities), 2)

    def test_identity_account_lists_and_retrieves_its_folder_in_both_modes(self):
        _, user, password, folder = self.identities[0]
        path = first_file_below(self.root, folder)
        with open(os.path.join(self.root, path), "rb") as f:
            expected = f.read()
        for passive in (True, False):
            with self.subTest(passive=passive), ftp_session(user, password, passive=passive) as ftp:
                self.assertEqual(ftp.pwd(), "/")
                ftp.cwd(folder)
                self.assertIn(os.path.relpath(path, folder).split("/")[0], ftp.nlst())
                self.assertTrue(any(line for line in self._list(ftp)))
                ftp.cwd("/")
                self.assertEqual(retrieve(ftp, path), expected)
                self.assertEqual(ftp.size(path), len(expected))

    def _list(self, ftp):
        lines = []
        ftp.retrlines("LIST", lines.append)
        return lines

    def test_identity_account_reaches_nothing_else(self):
        _, user, password, folder = self.identities[0]
        # Identity files naming another account; the demo studio has one client account.
        others = [entry[3] for entry in self.identities if entry[1] != user]
        with ftp_session(user, password) as ftp:
            commands = [lambda: ftp.cwd("quorvi"), lambda: ftp.nlst("/"),
                        lambda: retrieve(ftp, "quorvi/%s.dat" % self.identities[0][0]),
                        lambda: retrieve(ftp, "studio.ini")]
            for other in others[:1]:
                commands += [lambda: ftp.cwd(other), lambda: ftp.nlst(other),
                             lambda: retrieve(ftp, first_file_below(self.root, other)),
                             lambda: ftp.cwd("/%s/../../%s" % (folder, other))]
            for command in commands:
                with self.assertRaises(ftplib.error_perm):
                    command()
            ftp.cwd(folder)  # still usable after the refusals

    def test_service_account_reads_the_shared_area_only(self):
        user, password = studio_tree.service_credentials(self.root)
        code = self.identities[0][0]
        with open(os.path.join(self.root, "quorvi", code + ".dat"), "rb") as f:
            expected = f.read()
        with ftp_session(user, password) as ftp:
            ftp.cwd("quorvi")
            self.assertIn(code + ".dat", ftp.nlst())
            self.assertEqual(retrieve(ftp, code + ".dat"), expected)
            with self.assertRaises(ftplib.error_perm):
                ftp.cwd("/" + self.identities[0][3])
            with self.assertRaises(ftplib.error_perm):
                retrieve(ftp, "/" + first_file_below(self.root, self.identities[0][3]))

    def test_wrong_or_unknown_credentials_are_refused(self):
        _, user, password, _ = self.identities[0]
        for login in ((user, password + "x"), (user, ""), ("nobody", password),
                      (user.upper(), password)):
            with self.subTest(user=login[0]), self.assertRaises(ftplib.error_perm) as caught:
                with ftp_session(*login):
                    pass
            self.assertTrue(str(caught.exception).startswith("530"))


class Mail(unittest.TestCase):
    def test_mail_over_verified_tls_with_each_mechanism_is_stored(self):
        for (user, password), mechanism in zip(mail_accounts(), ("PLAIN", "LOGIN")):
            with self.subTest(mechanism=mechanism):
                token = uuid.uuid4().hex
                refused = send(user, password, token,
                               ["ordini@quorvi.example", "nascosto@quorvi.example"], mechanism)
                self.assertEqual(refused, {})
                stored = stored_mail(token)
                self.assertIsNotNone(stored)
                content, envelope = stored
                self.assertEqual(content, message(token))
                self.assertEqual(envelope["auth_user"], user)
                self.assertEqual(envelope["rcpt_tos"],
                                 ["ordini@quorvi.example", "nascosto@quorvi.example"])

    def test_certificate_names_localhost_and_the_address(self):
        token = uuid.uuid4().hex
        user, password = mail_accounts()[0]
        send(user, password, token, ["ordini@quorvi.example"], host="127.0.0.1")
        self.assertIsNotNone(stored_mail(token))

    def test_server_unknown_to_the_client_is_not_trusted(self):
        with self.assertRaises(ssl.SSLCertVerificationError):
            smtplib.SMTP_SSL("localhost", SERVERS["smtp_port"],
                             context=ssl.create_default_context(), timeout=20)

    def test_mail_needs_a_valid_login(self):
        user, password = mail_accounts()[0]
        with smtplib.SMTP_SSL("localhost", SERVERS["smtp_port"], context=tls_context(),
                              timeout=20) as smtp:
            smtp.ehlo()
            code, _ = smtp.mail("studio@quorvi.example")
            self.assertEqual(code, 530)
            with self.assertRaises(smtplib.SMTPAuthenticationError):
                smtp.login(user, password + "x")

    def test_plain_text_connection_gets_nowhere(self):
        with self.assertRaises((smtplib.SMTPServerDisconnected, ConnectionError, OSError)):
            with smtplib.SMTP("127.0.0.1", SERVERS["smtp_port"], timeout=1) as smtp:
                smtp.ehlo()


class FailureSwitches(unittest.TestCase):
    """Each test holds the switches alone and leaves them off."""

    def setUp(self):
        fcntl.flock(_lock_fd, fcntl.LOCK_EX)
        self.addCleanup(fcntl.flock, _lock_fd, fcntl.LOCK_SH)
        self.addCleanup(control.write, SERVERS["control_file"], {})
        self.root = SERVERS["root"]
        self.identity = identity_accounts(self.root)[0]
        self.mail_user, self.mail_password = mail_accounts()[0]

    def switch(self, **switches):
        control.write(SERVERS["control_file"], switches)

    def test_refused_data_stores_nothing(self):
        self.switch(smtp_refuse_data=True)
        token = uuid.uuid4().hex
        with self.assertRaises(smtplib.SMTPDataError) as caught:
            send(self.mail_user, self.mail_password, token, ["ordini@quorvi.example"])
        self.assertEqual(caught.exception.smtp_code, 554)
        self.assertIsNone(stored_mail(token, timeout=0.3))

    def test_dropped_answer_still_stores_the_message(self):
        self.switch(smtp_drop_after_data=True)
        token = uuid.uuid4().hex
        with self.assertRaises((smtplib.SMTPServerDisconnected, ConnectionError, OSError)):
            send(self.mail_user, self.mail_password, token, ["ordini@quorvi.example"])
        self.assertIsNotNone(stored_mail(token))

    def test_late_quit_and_slow_replies(self):
        self.switch(smtp_quit_delay=1, smtp_reply_delay_ms=100)
        token = uuid.uuid4().hex
        started = time.monotonic()
        send(self.mail_user, self.mail_password, token, ["ordini@quorvi.example"])
        # Greeting, EHLO, AUTH, MAIL, RCPT, DATA, the message and QUIT: each late.
        self.assertGreaterEqual(time.monotonic() - started, 1.7)
        self.assertIsNotNone(stored_mail(token))

    def test_refused_recipient_leaves_the_others(self):
        self.switch(smtp_refuse_recipients=["Rifiutato@quorvi.example"])
        token = uuid.uuid4().hex
        refused = send(self.mail_user, self.mail_password, token,
                       ["rifiutato@quorvi.example", "ordini@quorvi.example"])
        self.assertEqual(refused["rifiutato@quorvi.example"][0], 550)
        self.assertEqual(stored_mail(token)[1]["rcpt_tos"], ["ordini@quorvi.example"])

    def test_refused_login_on_both_servers(self):
        _, user, password, _ = self.identity
        self.switch(refuse_logins=[user, self.mail_user])
        with self.assertRaises(ftplib.error_perm):
            with ftp_session(user, password):
                pass
        with self.assertRaises(smtplib.SMTPAuthenticationError):
            send(self.mail_user, self.mail_password, uuid.uuid4().hex, ["ordini@quorvi.example"])
        self.switch()
        with ftp_session(user, password) as ftp:
            ftp.voidcmd("NOOP")

    def test_data_connection_dropped_half_way(self):
        _, user, password, folder = self.identity
        path = largest_file_below(self.root, folder)
        size = os.path.getsize(os.path.join(self.root, path))
        self.switch(ftp_drop_data_after=size // 2)
        with ftp_session(user, password) as ftp:
            chunks = []
            with self.assertRaises(ftplib.error_temp) as caught:
                ftp.retrbinary("RETR " + path, chunks.append)
            self.assertTrue(str(caught.exception).startswith("426"))
            self.assertEqual(len(b"".join(chunks)), size // 2)
            self.switch()
            self.assertEqual(len(retrieve(ftp, path)), size)

    def test_throttled_transfer_keeps_the_rate(self):
        _, user, password, folder = self.identity
        path = first_file_below(self.root, folder)
        size = os.path.getsize(os.path.join(self.root, path))
        rate = size * 2  # half a second at least
        self.switch(ftp_throttle_bytes_per_second=rate)
        with ftp_session(user, password) as ftp:
            started = time.monotonic()
            data = retrieve(ftp, path)
            elapsed = time.monotonic() - started
        self.assertEqual(len(data), size)
        self.assertGreaterEqual(elapsed, 0.4)

    def test_control_connection_closed_on_noop_once(self):
        _, user, password, folder = self.identity
        self.switch(ftp_close_control_on=["NOOP"], ftp_close_control_times=1)
        with ftp_session(user, password) as ftp:
            with self.assertRaises((EOFError, ConnectionError, ftplib.error_temp)):
                ftp.voidcmd("NOOP")
        with ftp_session(user, password) as ftp:
            ftp.voidcmd("NOOP")
            ftp.cwd(folder)

    def test_served_bytes_stand_in_for_a_file(self):
        _, user, password, folder = self.identity
        path = first_file_below(self.root, folder)
        stand_in = tempfile.NamedTemporaryFile(prefix="quorvi-served-", delete=False)
        self.addCleanup(os.remove, stand_in.name)
        with stand_in:
            stand_in.write(b"<html>404</html>")
        self.switch(ftp_serve_files={path: stand_in.name})
        with ftp_session(user, password) as ftp:
            self.assertEqual(retrieve(ftp, path), b"<html>404</html>")
            self.assertEqual(ftp.size(path), 16)
            self.switch(ftp_refuse_size=True)
            with self.assertRaises(ftplib.error_perm):
                ftp.size(path)
            self.switch()
            self.assertEqual(len(retrieve(ftp, path)), os.path.getsize(os.path.join(self.root, path)))

    def test_damaged_control_file_keeps_the_last_switches(self):
        self.switch(smtp_refuse_data=True)
        with self.assertRaises(smtplib.SMTPDataError):
            send(self.mail_user, self.mail_password, uuid.uuid4().hex, ["ordini@quorvi.example"])
        with open(SERVERS["control_file"], "w", encoding="utf-8") as f:
            f.write('{"smtp_refuse_data": fals')
        with self.assertRaises(smtplib.SMTPDataError):
            send(self.mail_user, self.mail_password, uuid.uuid4().hex, ["ordini@quorvi.example"])
        self.switch()
        send(self.mail_user, self.mail_password, uuid.uuid4().hex, ["ordini@quorvi.example"])


class LifeCycle(unittest.TestCase):
    """Servers of its own, on a tree of its own."""

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quorvi-servers-test-")
        self.addCleanup(shutil.rmtree, self.folder)
        self.tree = os.path.join(self.folder, "tree")
        minimal_studio.make(self.tree)

    def start(self, *extra):
        server = subprocess.Popen(
            [sys.executable, os.path.join(HERE, "studio_servers.py"), "--root", self.tree,
             "--watch-stdin", *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.addCleanup(self._end, server)
        line = server.stdout.readline()
        if not line:
            self.fail(server.stderr.read().decode(errors="replace"))
        return server, json.loads(line)

    def _end(self, server):
        if server.poll() is None:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
        server.wait()
        for stream in (server.stdin, server.stdout, server.stderr):
            stream.close()

    def test_end_of_stdin_stops_and_cleans_up(self):
        server, ready = self.start("--client-ini", os.path.join(self.folder, "studio.ini"))
        for name in ("ftp_port", "smtp_port", "pid"):
            self.assertIsInstance(ready[name], int)
        for name in ("ca_file", "mail_dir", "control_file", "client_ini"):
            self.assertTrue(os.path.isabs(ready[name]), name)
        self.assertTrue(os.path.isfile(ready["ca_file"]) and os.path.isdir(ready["mail_dir"]))
        client = studio_tree.read_studio_ini(self.folder)
        self.assertEqual(client["server"]["port"], str(ready["ftp_port"]))
        self.assertEqual(client["mail"]["port"], str(ready["smtp_port"]))
        self.assertEqual(client["security"]["ca_bundle"], ready["ca_file"])
        server.stdin.close()
        self.assertEqual(server.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(os.path.dirname(ready["ca_file"])))
        self.assertFalse(os.path.exists(ready["client_ini"]))

    def test_sigterm_stops_and_cleans_up(self):
        server, ready = self.start()
        server.send_signal(signal.SIGTERM)
        self.assertEqual(server.wait(timeout=10), 0)
        self.assertFalse(os.path.exists(ready["mail_dir"]))

    def test_explicit_tls_on_ftp(self):
        _, ready = self.start("--ftp-tls")
        code, user, password, folder = identity_accounts(self.tree)[0]
        context = tls_context(ready["ca_file"])
        context.check_hostname = False  # ftplib checks no name; the chain is still verified
        path = first_file_below(self.tree, folder)
        for passive in (True, False):
            with self.subTest(passive=passive), ftp_session(
                    user, password, ready["ftp_port"], passive, context) as ftp:
                self.assertIsNotNone(ftp.sock.version())
                self.assertEqual(len(retrieve(ftp, path)),
                                 os.path.getsize(os.path.join(self.tree, path)))

    def test_identity_published_while_running_gets_its_account(self):
        _, ready = self.start()
        code, user, password, folder = identity_accounts(self.tree)[0]
        new_path = os.path.join(self.tree, "quorvi", "QVNUOVA0003.dat")
        records = keyed_records.read_records(os.path.join(self.tree, "quorvi", code + ".dat"))
        config = keyed_records.find(records, "SERVER", "Config")
        config.data = minimal_studio.config_record("127.0.0.1", ready["ftp_port"], "qvnuova",
                                                   "segreto-nuovo")
        keyed_records.write_records(new_path, records)
        with ftp_session("qvnuova", "segreto-nuovo", ready["ftp_port"]) as ftp:
            ftp.cwd(folder)
        os.remove(new_path)
        with self.assertRaises(ftplib.error_perm):
            with ftp_session("qvnuova", "segreto-nuovo", ready["ftp_port"]):
                pass

    def test_identity_files_naming_one_account_share_it(self):
        accounts = identity_accounts(self.tree)
        (code, user, password, folder), (other_code, _, _, other_folder) = accounts[:2]
        path = os.path.join(self.tree, "quorvi", other_code + ".dat")
        records = keyed_records.read_records(path)
        keyed_records.find(records, "SERVER", "Config").data = minimal_studio.config_record(
            "127.0.0.1", 21, user, password)
        keyed_records.write_records(path, records)
        # A later file giving the same user another password is passed over.
        records = keyed_records.read_records(path)
        keyed_records.find(records, "SERVER", "Config").data = minimal_studio.config_record(
            "127.0.0.1", 21, user, "another-password")
        keyed_records.write_records(os.path.join(self.tree, "quorvi", "QVZETA00005.dat"), records)
        server, ready = self.start()
        with ftp_session(user, password, ready["ftp_port"]) as ftp:
            ftp.cwd("/" + folder)
            ftp.cwd("/" + other_folder)
            self.assertTrue(ftp.nlst())
        with self.assertRaises(ftplib.error_perm):
            with ftp_session(user, "another-password", ready["ftp_port"]):
                pass

    def test_identity_file_pointing_outside_the_tree_gives_no_account(self):
        accounts = identity_accounts(self.tree)
        code, user, password, _ = accounts[0]
        path = os.path.join(self.tree, "quorvi", code + ".dat")
        records = keyed_records.read_records(path)
        identity = keyed_records.first_of_section(records, "IDENTITA")
        identity.data = minimal_studio.identity_record(code, "Fuori", "../..", 0, 0)
        keyed_records.write_records(path, records)
        with open(os.path.join(self.tree, "quorvi", "ROTTO000004.dat"), "wb") as f:
            f.write(b"\x12garbage" * 20)
        server, ready = self.start()
        with self.assertRaises(ftplib.error_perm):
            with ftp_session(user, password, ready["ftp_port"]):
                pass
        with ftp_session(*accounts[1][1:3], port=ready["ftp_port"]) as ftp:
            ftp.cwd(accounts[1][3])


class KeyedRecords(unittest.TestCase):
    def test_scrambling_matches_the_published_layout(self):
        header = keyed_records.transform(b"\x12\x01\x00\x00ABC", b"Qv7")
        # Byte 0 stays; byte i >= 1 is XORed with key[(i - 1) mod 3].
        self.assertEqual(header, bytes([0x12, 0x01 ^ 0x51, 0x00 ^ 0x76, 0x00 ^ 0x37,
                                        ord("A") ^ 0x51, ord("B") ^ 0x76, ord("C") ^ 0x37]))
        self.assertEqual(keyed_records.transform(header, b"Qv7"), b"\x12\x01\x00\x00ABC")

    def test_damaged_files_are_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "x.dat")
            keyed_records.write_records(path, [keyed_records.Record("A", "B", b"data")])
            with open(path, "rb") as f:
                good = f.read()
            self.assertEqual(len(good), 84)
            self.assertEqual(good[0], 0x12)
            for damaged in (b"\x13" + good[1:], good[:79] + bytes([good[79] ^ 0x80]) + good[80:]):
                with open(path, "wb") as f:
                    f.write(damaged)
                with self.assertRaises(keyed_records.FormatError):
                    keyed_records.read_records(path)


if __name__ == "__main__":
    unittest.main()
