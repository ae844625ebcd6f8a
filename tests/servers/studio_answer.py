#!/usr/bin/python3
"""The demo studio's answer to a code request: reads a request mail (.eml) the program
sent, finds what was asked (an identity code, or a service code of the customer's active
identity) and answers with the codes the studio tree publishes, as the studio would mail
them back.

  studio_answer.py --root STUDIO MAIL.eml...        print the answers
  studio_answer.py --root STUDIO --json MAIL.eml... one JSON object per mail and line
  studio_answer.py --root STUDIO --watch MAIL_DIR   answer each request mail the moment it
      arrives (MAIL.eml.answer.txt beside it marks it answered); ends with --parent-pid
"""
import argparse
import email
import email.policy
import json
import os
import re
import sys
import textwrap
import time
import unicodedata

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import keyed_records  # noqa: E402
import studio_tree  # noqa: E402

IDENTITY_SUBJECT = "RICHIESTA CODICE ATTIVAZIONE"
SERVICE_SUBJECT = "RICHIESTA CODICE SERVIZIO"
ANSWER_SUFFIX = ".answer.txt"
MAX_MAIL_SIZE = 1024 * 1024

# Offsets of the record fields the answer names.
IDENTITY_TITLE = (0, 81)
IDENTITY_FOLDER = (81, 81)
SERVICE_NUMBER = (9, 6)
SERVICE_DESCRIPTION = (15, 41)
SERVICE_FOLDER = (326, 81)

_META = re.compile(r'<META NAME="(\w+)"\s+CONTENT="(.*)">\s*$', re.IGNORECASE)


class NotARequest(Exception):
    pass


def program_key(root):
    security = studio_tree.read_studio_ini(root).get("security", {})
    return security.get("program_key") or keyed_records.DEFAULT_PROGRAM_KEY


def published_codes(root):
    """[{code, title, folder, services: [{code, number, description}]}] by code."""
    key = program_key(root)
    quorvi = os.path.join(root, studio_tree.SHARED_AREA)
    identities = []
    for name in sorted(os.listdir(quorvi)) if os.path.isdir(quorvi) else []:
        code, extension = os.path.splitext(name)
        if extension != ".dat":
            continue
        try:
            record = keyed_records.find(keyed_records.read_records(os.path.join(quorvi, name), key),
                                        "IDENTITA", code)
        except (OSError, keyed_records.FormatError):
            continue
        if record is None:
            continue
        folder = keyed_records.text_field(record.data, *IDENTITY_FOLDER)
        identities.append({"code": code,
                           "title": keyed_records.text_field(record.data, *IDENTITY_TITLE),
                           "folder": folder,
                           "services": _services(studio_tree.resolve_area(root, folder), key)})
    return identities


def _services(folder, key):
    services = []
    if not folder or not os.path.isdir(folder):
        return services
    for name in sorted(os.listdir(folder)):
        code, extension = os.path.splitext(name)
        if extension.lower() != ".qrs":
            continue
        try:
            record = keyed_records.find(keyed_records.read_records(os.path.join(folder, name), key),
                                        "SERVIZI", code)
        except (OSError, keyed_records.FormatError):
            continue
        if record is not None:
            services.append({"code": code,
                             "number": keyed_records.text_field(record.data, *SERVICE_NUMBER),
                             "description": keyed_records.text_field(record.data, *SERVICE_DESCRIPTION),
                             "folder": keyed_records.text_field(record.data, *SERVICE_FOLDER)})
    return services


def read_request(path):
    """(subject, {META name: content}) of a request mail; NotARequest for any other mail."""
    if os.path.getsize(path) > MAX_MAIL_SIZE:
        raise NotARequest("%s is too large for a request mail" % path)
    with open(path, "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.default)
    subject = str(message.get("Subject", "")).strip()
    if subject not in (IDENTITY_SUBJECT, SERVICE_SUBJECT):
        raise NotARequest("%s is no code request (subject %r)" % (path, subject))
    part = message.get_body(preferencelist=("plain",))
    if part is None:
        raise NotARequest("%s has no text body" % path)
    raw = part.get_payload(decode=True) or b""
    charset = part.get_content_charset() or "windows-1252"
    try:
        text = raw.decode(charset, errors="replace")
    except LookupError:
        text = raw.decode("windows-1252", errors="replace")
    metas = {}
    for line in text.splitlines():
        match = _META.match(line.strip())
        if match:
            metas[match.group(1)] = match.group(2)
    if "qvCustomer" not in metas:
        raise NotARequest("%s holds no request data" % path)
    return subject, metas


def _words(text):
    plain = unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii").lower()
    return {w for w in re.split(r"[^a-z0-9]+", plain) if len(w) >= 3}


def _best(candidates, asked, text_of):
    """The candidates whose texts share the most words with what was asked; all of
    them when none shares any (the studio sends every code that may fit)."""
    wanted = _words(asked)
    scored = [(len(wanted & _words(text_of(c))), c) for c in candidates]
    top = max((score for score, _ in scored), default=0)
    return [c for score, c in scored if score == top] if top else list(candidates)


def _identity_text(identity):
    return " ".join([identity["code"], identity["title"], identity["folder"]] +
                    [s["description"] + " " + s["code"] for s in identity["services"]])


def _service_text(service):
    return " ".join([service["code"], service["number"], service["description"], service["folder"]])


def answer(path, root):
    """What the studio answers to the request mail at path, as a dict."""
    subject, metas = read_request(path)
    identities = published_codes(root)
    active = metas.get("qvCodeActivate", "").strip().upper()
    place = metas.get("qvIdentita", "")
    reference = metas.get("qvRifServizio", "")
    result = {"mail": os.path.basename(path), "customer": metas.get("qvCustomer", "").strip(),
              "email": metas.get("qvEMail", "").strip(), "active_identity": active}
    by_code = {i["code"]: i for i in identities}
    if subject == SERVICE_SUBJECT and active in by_code:
        identity = by_code[active]
        result["kind"] = "service"
        result["identities"] = [dict(identity, services=_best(identity["services"], reference, _service_text))]
    else:
        result["kind"] = "identity"
        others = [i for i in identities if i["code"] != active]
        result["identities"] = _best(others, place + " " + reference, _identity_text)
    result["text"] = answer_text(result)
    return result


def answer_text(result):
    lines = ["A: %s" % (result["email"] or "(nessun indirizzo)"),
             "Oggetto: I tuoi codici di attivazione Quorvi", "",
             "Gentile %s," % (result["customer"] or "Cliente"), ""]
    if not result["identities"]:
        lines += ["al momento non abbiamo altri codici da inviarti."]
        return "\n".join(lines) + "\n"
    lines += ["ecco i codici di attivazione richiesti.", ""]
    for identity in result["identities"]:
        lines.append("Identità: %s" % identity["title"])
        if result["kind"] == "identity":
            lines.append("  codice identità:  %s" % identity["code"])
        label = "  codici servizio:  "
        for service in identity["services"]:
            lines.append("%s%s  (%s)" % (label, service["code"], service["description"]))
            label = " " * len(label)
        lines.append("")
    if result["kind"] == "service":
        steps = ('In "Seleziona servizio" scrivi il codice nel campo "Codice servizio:" e premi '
                 '"Attiva servizio"; poi scegli il servizio e premi "Seleziona".')
    elif result["active_identity"]:
        steps = ('In "Cambia identità" scrivi il codice identità e premi "Attiva"; scegli '
                 "l'identità e premi \"Seleziona\". Nella finestra dei servizi scrivi un codice "
                 'servizio e premi "Attiva servizio".')
    else:
        steps = ('Riavvia Quorvi, scrivi il codice identità nel campo del codice e premi "Attiva". '
                 'Poi, in "Seleziona servizio", scrivi un codice servizio nel campo "Codice servizio:", '
                 'premi "Attiva servizio" e poi "Seleziona".')
    lines.append(textwrap.fill(steps, width=78))
    return "\n".join(lines) + "\n"


def _print_answer(result, out):
    bar = "=" * 72
    out.write("\n%s\nThe studio answers the code request %s:\n%s\n%s%s\n" %
              (bar, result["mail"], bar, result["text"], bar))
    out.flush()


def _parent_alive(pid):
    if not pid:
        return True
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def watch(mail_dir, root, parent_pid, interval, out):
    """Answers every request mail of mail_dir not answered yet, until the parent ends."""
    while _parent_alive(parent_pid):
        try:
            names = sorted(os.listdir(mail_dir))
        except FileNotFoundError:
            names = []
        for name in names:
            path = os.path.join(mail_dir, name)
            if not name.endswith(".eml") or os.path.exists(path + ANSWER_SUFFIX):
                continue
            try:
                result = answer(path, root)
                text = result["text"]
            except NotARequest:
                text = ""  # an order or another mail: the studio does not answer it here
            except (OSError, ValueError) as err:
                text = "not answered: %s\n" % err
                sys.stderr.write("studio_answer: %s: %s\n" % (path, err))
            else:
                _print_answer(result, out)
            temporary = path + ANSWER_SUFFIX + ".tmp"
            with open(temporary, "w", encoding="utf-8") as f:
                f.write(text)
            os.replace(temporary, path + ANSWER_SUFFIX)
        time.sleep(interval)


def main(argv):
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--root", required=True, help="the studio tree (quorvi/ and the identity folders)")
    p.add_argument("--json", action="store_true", help="one JSON object per mail")
    p.add_argument("--watch", metavar="MAIL_DIR", help="answer the request mails arriving there")
    p.add_argument("--parent-pid", type=int, default=0, help="with --watch: stop when it ends")
    p.add_argument("--interval", type=float, default=0.3, help=argparse.SUPPRESS)
    p.add_argument("mails", nargs="*")
    args = p.parse_args(argv)
    if args.watch:
        try:
            watch(args.watch, args.root, args.parent_pid, args.interval, sys.stdout)
        except KeyboardInterrupt:
            pass
        return 0
    if not args.mails:
        p.error("give request mails, or --watch MAIL_DIR")
    status = 0
    for path in args.mails:
        try:
            result = answer(path, args.root)
        except (NotARequest, OSError, ValueError) as err:
            sys.stderr.write("studio_answer: %s\n" % err)
            status = 1
            continue
        if args.json:
            print(json.dumps(result, ensure_ascii=False))
        else:
            _print_answer(result, sys.stdout)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
