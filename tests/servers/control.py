"""Failure switches, read from a small JSON file on every event they concern, so a
test can change them while the servers run. A missing or empty file means no failures.

    {
      "refuse_logins": ["user"],            FTP 530 / SMTP 535 for these users
      "smtp_refuse_data": true,             DATA answered 554
      "smtp_refuse_recipients": ["a@b.c"],  RCPT TO answered 550 for these addresses
      "smtp_reply_delay_ms": 2000,          every SMTP reply sent that late
      "smtp_quit_delay": 5,                 QUIT answered that many seconds late (after the acceptance)
      "smtp_ignore_quit": true,             QUIT never answered; the connection stays open
      "smtp_drop_after_data": true,         the message stored, then the connection closed unanswered
      "smtp_size_limit": 100000,            EHLO announces SIZE 100000; MAIL FROM with more, or more data, is 552
      "ftp_drop_data_after": 100000,        data connection closed after that many bytes
      "ftp_throttle_bytes_per_second": 50000,
      "ftp_close_control_on": ["NOOP"],     control connection closed, no reply
      "ftp_close_control_times": 1          ...only that many times (0: always)
      "ftp_serve_files": {"a/b.JPG": "/tmp/x"}  RETR and SIZE of a/b.JPG use /tmp/x instead
      "ftp_refuse_size": true               SIZE answered 502 (not implemented)
      "ftp_trickle_listing_bytes_per_second": 2   listings sent at that rate
      "ftp_idle_timeout": 2                 idle control connections closed (421) after that many seconds
      "ftp_require_tls": true               USER without TLS answered 421 "Please reconnect using TLS", then closed
    }

Counters such as ftp_close_control_times start again whenever the file's content changes.
"""
import json
import os
import threading

DEFAULTS = {
    "refuse_logins": [],
    "smtp_refuse_data": False,
    "smtp_refuse_recipients": [],
    "smtp_reply_delay_ms": 0,
    "smtp_quit_delay": 0,
    "smtp_ignore_quit": False,
    "smtp_drop_after_data": False,
    "smtp_size_limit": 0,
    "ftp_drop_data_after": 0,
    "ftp_throttle_bytes_per_second": 0,
    "ftp_close_control_on": [],
    "ftp_close_control_times": 0,
    "ftp_serve_files": {},
    "ftp_refuse_size": False,
    "ftp_trickle_listing_bytes_per_second": 0,
    "ftp_idle_timeout": 0,
    "ftp_require_tls": False,
}
_LISTS = ("refuse_logins", "smtp_refuse_recipients", "ftp_close_control_on")
_NUMBERS = ("smtp_reply_delay_ms", "smtp_quit_delay", "smtp_size_limit", "ftp_drop_data_after", "ftp_throttle_bytes_per_second", "ftp_close_control_times",
            "ftp_trickle_listing_bytes_per_second", "ftp_idle_timeout")
MAX_CONTROL_SIZE = 64 * 1024


class Switches:
    def __init__(self, values):
        self.refuse_logins = {u.lower() for u in values["refuse_logins"]}
        self.smtp_refuse_data = values["smtp_refuse_data"]
        self.smtp_refuse_recipients = {a.lower() for a in values["smtp_refuse_recipients"]}
        self.smtp_reply_delay_ms = values["smtp_reply_delay_ms"]
        self.smtp_quit_delay = values["smtp_quit_delay"]
        self.smtp_ignore_quit = values["smtp_ignore_quit"]
        self.smtp_drop_after_data = values["smtp_drop_after_data"]
        self.smtp_size_limit = values["smtp_size_limit"]
        self.ftp_drop_data_after = values["ftp_drop_data_after"]
        self.ftp_throttle_bytes_per_second = values["ftp_throttle_bytes_per_second"]
        self.ftp_close_control_on = {c.upper() for c in values["ftp_close_control_on"]}
        self.ftp_close_control_times = values["ftp_close_control_times"]
        self.ftp_trickle_listing_bytes_per_second = values["ftp_trickle_listing_bytes_per_second"]
        self.ftp_idle_timeout = values["ftp_idle_timeout"]
        self.ftp_serve_files = {k.strip("/"): v for k, v in values["ftp_serve_files"].items()}
        self.ftp_refuse_size = values["ftp_refuse_size"]
        self.ftp_require_tls = values["ftp_require_tls"]


def parse(text):
    """Switches from the file's text; raises ValueError on anything malformed."""
    values = dict(DEFAULTS)
    loaded = json.loads(text) if text.strip() else {}
    if not isinstance(loaded, dict):
        raise ValueError("the control file must hold a JSON object")
    for name, value in loaded.items():
        if name not in DEFAULTS:
            raise ValueError("unknown switch %r" % name)
        if name in _LISTS:
            value = [value] if isinstance(value, str) else value
            if not isinstance(value, list) or not all(isinstance(v, str) for v in value):
                raise ValueError("%s must be a text or a list of texts" % name)
        elif name == "ftp_serve_files":
            if not isinstance(value, dict) or not all(
                    isinstance(k, str) and isinstance(v, str) for k, v in value.items()):
                raise ValueError("%s must map paths below the root to local files" % name)
        elif name in _NUMBERS:
            if isinstance(value, bool) or not isinstance(value, int) or value < 0:
                raise ValueError("%s must be a whole number >= 0" % name)
        elif not isinstance(value, bool):
            raise ValueError("%s must be true or false" % name)
        values[name] = value
    return Switches(values)


class Control:
    """Shared by the FTP loop and the SMTP thread."""

    def __init__(self, path, log):
        self.path = path
        self._log = log
        self._lock = threading.Lock()
        self._content = b""
        self._switches = Switches(dict(DEFAULTS))
        self._close_count = 0
        self._complaint = None

    def current(self):
        with self._lock:
            self._reload()
            return self._switches

    def take_close_control(self, command):
        """Whether the control connection is to be closed on this command; counts it."""
        with self._lock:
            self._reload()
            s = self._switches
            if command.upper() not in s.ftp_close_control_on:
                return False
            if s.ftp_close_control_times and self._close_count >= s.ftp_close_control_times:
                return False
            self._close_count += 1
            return True

    def _reload(self):
        try:
            with open(self.path, "rb") as f:
                content = f.read(MAX_CONTROL_SIZE + 1)
        except FileNotFoundError:
            content = b""
        except OSError as err:
            self._complain("cannot read %s: %s; switches unchanged" % (self.path, err))
            return
        if content == self._content:
            return
        try:
            if len(content) > MAX_CONTROL_SIZE:
                raise ValueError("larger than %d bytes" % MAX_CONTROL_SIZE)
            switches = parse(content.decode("utf-8"))
        except (ValueError, UnicodeDecodeError) as err:
            self._complain("%s: %s; switches unchanged" % (self.path, err))
            return
        self._content = content
        self._switches = switches
        self._close_count = 0
        self._complaint = None

    def _complain(self, message):
        if message != self._complaint:
            self._complaint = message
            self._log(message)


def write(path, switches):
    """Replaces the control file at once, so the servers never read half of it."""
    parse(json.dumps(switches))
    temporary = "%s.tmp-%d" % (path, os.getpid())
    with open(temporary, "w", encoding="utf-8") as f:
        json.dump(switches, f)
    os.replace(temporary, path)
