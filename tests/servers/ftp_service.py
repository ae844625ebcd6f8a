"""The FTP side of the local studio (pyftpdlib): every account logs in at the tree's
root and reads only its own areas; the failure switches act on logins, data
connections and the control connection."""
import hmac
import logging
import os
from timeit import default_timer as timer

from pyftpdlib.authorizers import AuthenticationFailed
from pyftpdlib.handlers import DTPHandler, FTPHandler
from pyftpdlib.handlers import asynchat  # the module pyftpdlib's handlers build on
from pyftpdlib.servers import FTPServer

import studio_tree

READ_PERMISSIONS = "elr"
logger = logging.getLogger("studio.ftp")


def _inside(path, folder):
    return os.path.commonpath([path, folder]) == folder


class StudioAuthorizer:
    """Accounts are read again from the tree whenever an identity file or studio.ini
    changes, so a test may publish a new identity while the server runs."""

    def __init__(self, root, program_key, service_user, service_password, control):
        self.root = os.path.realpath(root)
        self._program_key = program_key
        self._service = (service_user, service_password)
        self._control = control
        self._signature = None
        self._accounts = {}

    def _current_accounts(self):
        signature = studio_tree.identity_file_signature(self.root)
        if signature != self._signature:
            self._accounts = studio_tree.ftp_accounts(
                self.root, self._program_key, *self._service, warn=logger.warning)
            self._signature = signature
        return self._accounts

    def validate_authentication(self, username, password, handler):
        if username.lower() in self._control.current().refuse_logins:
            raise AuthenticationFailed("Login refused.")
        account = self._current_accounts().get(username)
        if account is None or not hmac.compare_digest(account.password.encode("utf-8"),
                                                      password.encode("utf-8")):
            raise AuthenticationFailed("Authentication failed.")

    def get_home_dir(self, username):
        return self.root

    def has_perm(self, username, perm, path=None):
        if perm not in READ_PERMISSIONS:
            return False
        if path is None:
            return True
        account = self._current_accounts().get(username)
        if account is None:
            return False
        real = os.path.realpath(path)
        if any(_inside(real, area) for area in account.areas):
            return True
        # Folders above an area may be entered on the way to it, never listed or read.
        return perm == "e" and any(_inside(area, real) for area in account.areas)

    def get_perms(self, username):
        return READ_PERMISSIONS

    def get_msg_login(self, username):
        return "Welcome to the studio."

    def get_msg_quit(self, username):
        return "Goodbye."

    def impersonate_user(self, username, password):
        pass

    def terminate_impersonation(self, username):
        pass


class _SwitchedData:
    """Data connection that obeys ftp_drop_data_after, ftp_throttle_bytes_per_second and
    ftp_trickle_listing_bytes_per_second, as they stand when the connection opens."""

    def __init__(self, sock, cmd_channel):
        switches = cmd_channel.control.current()
        self._drop_after = switches.ftp_drop_data_after
        self._file_rate = switches.ftp_throttle_bytes_per_second
        self._listing_rate = switches.ftp_trickle_listing_bytes_per_second
        self._paced_bytes = 0
        self._paced_since = timer()
        self._resume = None
        super().__init__(sock, cmd_channel)

    def readable(self):
        # curl starts the TLS handshake on a data connection before it asks for the
        # transfer; pyftpdlib would take that early data for a dead connection.
        if getattr(self, "_ssl_accepting", False):
            return True
        return super().readable()

    @property
    def _rate(self):
        # A listing is the one transfer without a file behind it (its command is only
        # noted once the first bytes went out).
        if self._listing_rate and self.file_obj is None:
            return self._listing_rate
        return self._file_rate

    def use_sendfile(self):
        return not (self._drop_after or self._file_rate) and super().use_sendfile()

    def send(self, data):
        if self._rate:
            data = data[: max(1, self._rate // 10)]
        if self._drop_after:
            data = data[: max(0, self._drop_after - self.tot_bytes_sent)]
        sent = super().send(data) if data else 0
        if self._drop_after and self.tot_bytes_sent >= self._drop_after:
            logger.info("dropping the data connection after %d bytes", self.tot_bytes_sent)
            self._resp = ("426 Connection closed; transfer aborted.", logger.info)
            self.close()
        elif self._rate and sent:
            self._pace(sent)
        return sent

    def _pace(self, sent):
        self._paced_bytes += sent
        ahead = self._paced_bytes / self._rate - (timer() - self._paced_since)
        if ahead > 0.001:
            self.del_channel()
            self._resume = self.ioloop.call_later(ahead, self._wake, _errback=self.handle_error)

    def _wake(self):
        self._resume = None
        if not self._closed:
            self.add_channel(events=self.ioloop.WRITE)

    def close(self):
        if self._resume is not None and not self._resume.cancelled:
            self._resume.cancel()
        super().close()


class _SwitchedControl:
    """Control connection that obeys ftp_close_control_on and ftp_idle_timeout. Names go
    between the wire and the disk as bytes, as real servers pass them: a tree whose
    names are Windows-1252 on disk is listed and served in Windows-1252."""

    unicode_errors = "surrogateescape"

    def __init__(self, *args, **kwargs):
        idle = self.control.current().ftp_idle_timeout
        if idle:
            self.timeout = idle
        super().__init__(*args, **kwargs)

    def push(self, s):
        # Replies quote paths: encoded the way commands were decoded.
        asynchat.async_chat.push(self, s.encode("utf8", self.unicode_errors))

    def pre_process_command(self, line, cmd, arg):
        if cmd == "USER" and self.control.current().ftp_require_tls and not getattr(self, "_ssl_established", False):
            # As pure-ftpd does when cleartext sessions are refused.
            self.respond("421 Sorry, cleartext sessions are not accepted on this server. Please reconnect using TLS.")
            self.close_when_done()
            return
        if self.control.take_close_control(cmd):
            logger.info("closing the control connection on %s", cmd)
            self.close()
            return
        super().pre_process_command(line, cmd, arg)

    def _served(self, path):
        """The local file a test serves in place of this one (ftp_serve_files), after the
        account's permissions were checked on the real path."""
        relative = os.path.relpath(path, self.fs.root).replace(os.sep, "/")
        return self.control.current().ftp_serve_files.get(relative, path)

    def ftp_RETR(self, file):
        return super().ftp_RETR(self._served(file))

    def ftp_SIZE(self, path):
        if self.control.current().ftp_refuse_size:
            self.respond("502 SIZE not implemented.")
            return
        super().ftp_SIZE(self._served(path))


def start(port, authorizer, control, tls_files=None):
    """A listening FTP server on 127.0.0.1; tls_files = (certificate, key) offers
    explicit TLS (AUTH TLS). Serve it with ioloop.loop(timeout, blocking=False) calls."""
    if tls_files:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base_control, base_data = TLS_FTPHandler, TLS_DTPHandler
    else:
        base_control, base_data = FTPHandler, DTPHandler

    data_handler = type("StudioDTPHandler", (_SwitchedData, base_data), {})
    attributes = {
        "authorizer": authorizer,
        "control": control,
        "dtp_handler": data_handler,
        "banner": "Quorvi local studio ready.",
        "auth_failed_timeout": 0.1,
        "permit_foreign_addresses": False,
    }
    if tls_files:
        attributes.update(certfile=tls_files[0], keyfile=tls_files[1],
                          tls_control_required=False, tls_data_required=False)
    handler = type("StudioFTPHandler", (_SwitchedControl, base_control), attributes)
    return FTPServer(("127.0.0.1", port), handler)
