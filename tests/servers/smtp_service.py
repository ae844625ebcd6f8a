"""The SMTP side of the local studio (aiosmtpd): TLS from the first byte, AUTH PLAIN or
LOGIN required before MAIL, every accepted mail stored as a .eml file (the bytes as
received) beside a .json file with its envelope."""
import asyncio
import hmac
import itertools
import json
import logging
import os
import ssl
import threading
import time

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

logger = logging.getLogger("studio.smtp")
DEFAULT_SIZE_LIMIT = 33554432  # aiosmtpd's own


class StudioMailbox:
    def __init__(self, accounts, mail_dir, control):
        self._accounts = accounts  # user -> password
        self._mail_dir = mail_dir
        self._control = control
        self._sequence = itertools.count(1)

    @property
    def control(self):
        return self._control

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            return AuthResult(success=False, handled=False)
        user = auth_data.login.decode("utf-8", "replace")
        password = self._accounts.get(user)
        if user.lower() in self._control.current().refuse_logins or password is None:
            return AuthResult(success=False, handled=False)
        ok = hmac.compare_digest(password.encode("utf-8"), auth_data.password)
        return AuthResult(success=ok, handled=False, auth_data=user if ok else None)

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self._control.current().smtp_refuse_recipients:
            return "550 5.1.1 Recipient refused: %s" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self._control.current().smtp_refuse_data:
            return "554 5.6.0 Message refused"
        name = "%s-%04d" % (time.strftime("%Y%m%d-%H%M%S"), next(self._sequence))
        envelope_info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "auth_user": session.auth_data,
            "mail_options": envelope.mail_options,
            "size": len(envelope.original_content),
        }
        # The .json first and the .eml last, each renamed into place: whoever sees a
        # .eml sees it whole, with its envelope beside it.
        _write_at_once(os.path.join(self._mail_dir, name + ".json"),
                       json.dumps(envelope_info, indent=1).encode("utf-8"))
        _write_at_once(os.path.join(self._mail_dir, name + ".eml"), envelope.original_content)
        logger.info("stored %s.eml from %s to %s", name, envelope.mail_from, envelope.rcpt_tos)
        if self._control.current().smtp_drop_after_data:
            # The client handed the message over and never learns whether it arrived.
            server.transport.abort()
            return "250 2.0.0 Message accepted for delivery"
        return "250 2.0.0 Message accepted for delivery"

    async def handle_QUIT(self, server, session, envelope):
        switches = self._control.current()
        if switches.smtp_ignore_quit:
            while server.transport is not None and not server.transport.is_closing():
                await asyncio.sleep(0.2)
        elif switches.smtp_quit_delay:
            await asyncio.sleep(switches.smtp_quit_delay)
        return "221 Bye"


class StudioSMTP(SMTP):
    """aiosmtpd's server with the delay switch applied to every reply."""

    def __init__(self, *args, control, **kwargs):
        super().__init__(*args, **kwargs)
        self._control = control

    async def smtp_EHLO(self, hostname):
        # The announced limit, and the one enforced at MAIL FROM and DATA, as switched.
        self.data_size_limit = self._control.current().smtp_size_limit or DEFAULT_SIZE_LIMIT
        await super().smtp_EHLO(hostname)

    async def push(self, status):
        delay = self._control.current().smtp_reply_delay_ms
        if delay:
            await asyncio.sleep(delay / 1000.0)
        if self.transport is None or self.transport.is_closing():
            return
        await super().push(status)


def _write_at_once(path, content):
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(content)
    os.replace(temporary, path)


class SmtpServer:
    """Runs on its own thread with its own event loop."""

    def __init__(self, port, mailbox, cert_file, key_file):
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(cert_file, key_file)
        self._loop = asyncio.new_event_loop()

        def protocol():
            # The port is TLS from the first byte, so AUTH needs no STARTTLS.
            return StudioSMTP(mailbox, hostname="localhost", ident="Quorvi local studio",
                              auth_required=True, auth_require_tls=False,
                              authenticator=mailbox.authenticate, loop=self._loop,
                              control=mailbox.control)

        self._server = self._loop.run_until_complete(
            self._loop.create_server(protocol, "127.0.0.1", port, ssl=context))
        self.port = self._server.sockets[0].getsockname()[1]
        self._thread = threading.Thread(target=self._loop.run_forever, name="smtp", daemon=True)
        self._thread.start()

    def stop(self):
        async def shut():
            self._server.close()
            await self._server.wait_closed()

        if self._thread.is_alive():
            asyncio.run_coroutine_threadsafe(shut(), self._loop).result(timeout=5)
            self._loop.call_soon_threadsafe(self._loop.stop)
            self._thread.join(timeout=5)
        self._loop.close()
