#!/usr/bin/python3
"""Starts the local studio: an FTP server on a studio tree and an SMTP server with TLS
from the first byte, both on 127.0.0.1. Prints one JSON line with the ports and paths,
then serves until SIGTERM/SIGINT, until its parent process goes away, or (with
--watch-stdin) until stdin reaches its end. See README.md beside this file."""
import argparse
import json
import logging
import os
import select
import shutil
import signal
import sys
import tempfile
import warnings

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import certificates  # noqa: E402
import control  # noqa: E402
import ftp_service  # noqa: E402
import keyed_records  # noqa: E402
import smtp_service  # noqa: E402
import studio_tree  # noqa: E402

logger = logging.getLogger("studio")


def parse_arguments(argv):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--root", required=True, help="the studio tree to serve")
    p.add_argument("--service-user", help="service account (default: [server] user of studio.ini)")
    p.add_argument("--service-password",
                   help="service account password (default: [server] password of studio.ini)")
    p.add_argument("--smtp-account", action="append", default=[], metavar="USER:PASSWORD",
                   help="a mail account besides those of [mail] in studio.ini (repeatable)")
    p.add_argument("--program-key",
                   help="key of the keyed record files (default: [security] program_key "
                        "of studio.ini, else the built-in key)")
    p.add_argument("--ftp-port", type=int, default=0, help="0 (default): a free port")
    p.add_argument("--smtp-port", type=int, default=0, help="0 (default): a free port")
    p.add_argument("--ftp-tls", action="store_true", help="offer explicit TLS (AUTH TLS) on FTP")
    p.add_argument("--mail-dir", help="where mails are stored (default: a temporary folder)")
    p.add_argument("--control-file", help="failure switches (default: in the run folder)")
    p.add_argument("--ready-file", help="also write the JSON line to this file, at once")
    p.add_argument("--client-ini",
                   help="write a studio.ini for a client that reaches these servers")
    p.add_argument("--parent-pid", type=int, default=os.getppid(),
                   help="stop when this process ends (default: the parent)")
    p.add_argument("--watch-stdin", action="store_true", help="stop when stdin reaches its end")
    p.add_argument("--verbose", action="store_true", help="log every command to stderr")
    args = p.parse_args(argv)
    if not os.path.isdir(args.root):
        p.error("--root %s is not a folder" % args.root)
    for pair in args.smtp_account:
        if ":" not in pair:
            p.error("--smtp-account wants USER:PASSWORD")
    return args


def write_at_once(path, text, mode=0o644):
    temporary = "%s.tmp-%d" % (path, os.getpid())
    fd = os.open(temporary, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, mode)
    with os.fdopen(fd, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(temporary, path)


def client_ini(root, ftp_port, smtp_port, ca_file, ftp_tls):
    """The tree's studio.ini with the endpoints of these servers put in."""
    values = studio_tree.read_studio_ini(root)
    # One Python process serves every test running at once: on a loaded machine a login
    # can wait its turn far longer than a studio's server makes a customer wait, so the
    # clients' connect time-out is generous here. The others stay as they are: tests of a
    # silent server wait for them, holding the switches' lock meanwhile.
    values.setdefault("server", {}).update(
        host="127.0.0.1", port=str(ftp_port), tls="1" if ftp_tls else "0",
        connect_timeout="60")
    values.setdefault("mail", {}).update(host="127.0.0.1", port=str(smtp_port))
    values.setdefault("security", {})["ca_bundle"] = ca_file
    lines = ["; Written by tests/servers/studio_servers.py for the servers it runs."]
    for section, entries in values.items():
        lines.append("[%s]" % section)
        lines.extend("%s = %s" % (k, v) for k, v in entries.items())
        lines.append("")
    return "\n".join(lines)


ORIGINAL_PARENT = os.getppid()


def parent_gone(parent_pid):
    # Our own parent is gone once we are handed to another; any other process is
    # watched by its pid.
    if parent_pid == ORIGINAL_PARENT and os.getppid() != parent_pid:
        return True
    try:
        os.kill(parent_pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        pass
    return False


def stdin_at_end(fd):
    readable, _, _ = select.select([fd], [], [], 0)
    return bool(readable) and os.read(fd, 4096) == b""


def main(argv):
    args = parse_arguments(argv)
    logging.basicConfig(stream=sys.stderr, format="studio_servers: %(name)s: %(message)s",
                        level=logging.DEBUG if args.verbose else logging.WARNING)
    logging.getLogger("studio").setLevel(logging.INFO)
    if not args.verbose:
        logging.getLogger("pyftpdlib").setLevel(logging.WARNING)
    # Never below INFO: aiosmtpd's debug lines hold the AUTH LOGIN answers. Not even
    # WARNING without --verbose: it warns of AUTH without TLS, and the whole port is TLS.
    logging.getLogger("mail.log").setLevel(logging.INFO if args.verbose else logging.ERROR)
    warnings.filterwarnings("ignore", message="Requiring AUTH while not requiring TLS")

    # The handler only takes note: an exception raised from it could land in one of
    # pyftpdlib's catch-all handlers and be lost.
    stop_signal = []
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, lambda signum, frame: stop_signal.append(signum))

    try:
        settings = studio_tree.read_studio_ini(args.root)
    except ValueError as err:
        logger.error("%s", err)
        return 2
    program_key = (args.program_key or settings.get("security", {}).get("program_key")
                   or keyed_records.DEFAULT_PROGRAM_KEY)

    run_dir = tempfile.mkdtemp(prefix="quorvi-studio-servers-")
    made = [run_dir]
    ftp = smtp = None
    try:
        ca_file, cert_file, key_file = certificates.make_certificates(run_dir)
        mail_dir = args.mail_dir or os.path.join(run_dir, "mail")
        os.makedirs(mail_dir, exist_ok=True)
        control_file = os.path.abspath(args.control_file or os.path.join(run_dir, "control.json"))
        switches = control.Control(control_file, logger.warning)

        authorizer = ftp_service.StudioAuthorizer(args.root, program_key,
                                                  args.service_user, args.service_password,
                                                  switches)
        ftp = ftp_service.start(args.ftp_port, authorizer, switches,
                                (cert_file, key_file) if args.ftp_tls else None)
        accounts = studio_tree.smtp_credentials(
            args.root, dict(pair.split(":", 1) for pair in args.smtp_account))
        if not accounts:
            logger.warning("no mail accounts: give --smtp-account or [mail] in studio.ini")
        smtp = smtp_service.SmtpServer(args.smtp_port,
                                       smtp_service.StudioMailbox(accounts, mail_dir, switches),
                                       cert_file, key_file)

        ftp_port = ftp.address[1]
        ready = {
            "host": "127.0.0.1",
            "ftp_port": ftp_port,
            "smtp_port": smtp.port,
            "ftp_tls": args.ftp_tls,
            "ca_file": ca_file,
            "mail_dir": os.path.abspath(mail_dir),
            "control_file": control_file,
            "root": os.path.abspath(args.root),
            "pid": os.getpid(),
        }
        if args.client_ini:
            ready["client_ini"] = os.path.abspath(args.client_ini)
            write_at_once(args.client_ini,
                          client_ini(args.root, ftp_port, smtp.port, ca_file, args.ftp_tls),
                          0o600)
            made.append(ready["client_ini"])
        line = json.dumps(ready)
        if args.ready_file:
            write_at_once(args.ready_file, line + "\n")
            made.append(args.ready_file)
        print(line, flush=True)

        stdin_fd = sys.stdin.fileno() if args.watch_stdin else None
        while not stop_signal:
            ftp.ioloop.loop(timeout=0.2, blocking=False)
            if parent_gone(args.parent_pid):
                logger.info("parent %d is gone; stopping", args.parent_pid)
                break
            if stdin_fd is not None and stdin_at_end(stdin_fd):
                logger.info("stdin closed; stopping")
                break
    finally:
        signal.signal(signal.SIGTERM, signal.SIG_IGN)
        signal.signal(signal.SIGINT, signal.SIG_IGN)
        shut_down(smtp, ftp, made)
    return 0


def shut_down(smtp, ftp, made):
    """Stops both servers and removes what this run made, whatever fails on the way."""
    for stop in (smtp and smtp.stop, ftp and ftp.close_all):
        if stop:
            try:
                stop()
            except Exception as err:  # the files below must go all the same
                logger.warning("while stopping: %r", err)
    for path in reversed(made):
        if os.path.isdir(path):
            shutil.rmtree(path, ignore_errors=True)
        elif os.path.exists(path):
            os.remove(path)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
