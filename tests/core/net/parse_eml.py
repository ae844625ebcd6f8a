#!/usr/bin/python3
"""Prints, as JSON, what a mail reader sees in a stored .eml file: the decoded headers,
the tree of content types, every leaf part decoded, what a strict reader finds wrong
in the message, its parts and their header fields, and the longest line."""
import base64
import email
import email.policy
import json
import sys


def structure(part):
    if part.is_multipart():
        return "%s(%s)" % (part.get_content_type(), ",".join(structure(p) for p in part.iter_parts()))
    return part.get_content_type()


def leaves(part):
    if part.is_multipart():
        for sub in part.iter_parts():
            yield from leaves(sub)
    else:
        yield part


def defects(message):
    found = []
    for part in message.walk():
        found += [type(d).__name__ for d in part.defects]
        for name, value in part.items():
            found += ["%s: %s" % (name, type(d).__name__) for d in getattr(value, "defects", ())]
    return found


def main(path):
    with open(path, "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=email.policy.strict)
    parts = []
    for leaf in leaves(message):
        entry = {
            "type": leaf.get_content_type(),
            "charset": leaf.get_content_charset(),
            "disposition": leaf.get_content_disposition(),
            "filename": leaf.get_filename(),
            "content_id": leaf.get("Content-ID"),
            "transfer_encoding": leaf.get("Content-Transfer-Encoding"),
        }
        if leaf.get_content_maintype() == "text":
            entry["text"] = leaf.get_content().replace("\r\n", "\n")
        else:
            entry["base64"] = base64.b64encode(leaf.get_payload(decode=True)).decode("ascii")
        parts.append(entry)
    headers = {}
    for name, value in message.items():
        headers.setdefault(name.lower(), []).append(str(value))
    longest = max(len(line) for line in raw.split(b"\r\n"))
    json.dump({"structure": structure(message), "headers": headers, "parts": parts, "defects": defects(message),
               "longest_line": longest}, sys.stdout)


main(sys.argv[1])
