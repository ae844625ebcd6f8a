#!/usr/bin/python3
"""Prints, as JSON, what a mail reader sees in a stored .eml file: the decoded headers,
the tree of content types and every leaf part decoded."""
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


def main(path):
    with open(path, "rb") as f:
        message = email.message_from_bytes(f.read(), policy=email.policy.default)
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
    json.dump({"structure": structure(message), "headers": headers, "parts": parts}, sys.stdout)


main(sys.argv[1])
