"""The demo studio's answers to code request mails (studio_answer.py), on a small tree."""
import io
import json
import os
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from email.message import EmailMessage

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import keyed_records  # noqa: E402
import minimal_studio  # noqa: E402
import studio_answer  # noqa: E402
from keyed_records import Record, encode_text  # noqa: E402


def service_record(code, number, description, folder):
    data = bytearray(450)
    data[0:9] = encode_text(code, 9)
    data[9:15] = encode_text(number, 6)
    data[15:56] = encode_text(description, 41)
    data[57:61] = struct.pack("<i", 0)
    data[326:407] = encode_text(folder, 81)
    return bytes(data)


def request_mail(path, subject, customer="Giulia Rossi", email="giulia@example.org", reference="",
                 place="", active=""):
    """A request mail as the program sends it: META lines, Windows-1252, quoted-printable."""
    metas = [("qvProductName", "Quorvi"), ("qvCustomer", customer), ("qvPhone", "0521 1"),
             ("qvCellPhone", "333 1"), ("qvEMail", email), ("qvRifServizio", reference),
             ("qvIdentita", place), ("qvCodeActivate", active)]
    body = "<!----------------------------------->\r\n<!-- Informazioni Richiesta Codice -->\r\n" \
           "<!----------------------------------->\r\n" + \
           "\r\n".join('<META NAME="%s" CONTENT="%s">' % m for m in metas)
    message = EmailMessage()
    message["From"] = "studio@quorvi.example"
    message["To"] = "codici@quorvi.example"
    message["Subject"] = subject
    message.set_content(body.encode("cp1252"), maintype="text", subtype="plain", cte="quoted-printable")
    message.replace_header("Content-Type", "text/plain; charset=windows-1252")
    with open(path, "wb") as f:
        f.write(bytes(message))
    return path


class StudioAnswer(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "studio")
        minimal_studio.make(self.root)
        services = {
            "scuole/primaria-rodari": [("RODARI24", "30001", "Foto di classe 2024", "classe24"),
                                       ("RECITA24", "30002", "Recita di fine anno", "recita24")],
            "famiglie": [("NOZZE024", "40001", "Matrimonio in villa", "nozze")],
        }
        for folder, entries in services.items():
            for code, number, description, service_folder in entries:
                keyed_records.write_records(os.path.join(self.root, folder, code + ".qrs"), [
                    Record("SERVIZI", code, service_record(code, number, description, service_folder))])
        self.mails = os.path.join(self.tmp.name, "mail")
        os.makedirs(self.mails)

    def tearDown(self):
        self.tmp.cleanup()

    def mail(self, name, *args, **kwargs):
        return request_mail(os.path.join(self.mails, name), *args, **kwargs)

    def codes(self, result):
        return [(i["code"], [s["code"] for s in i["services"]]) for i in result["identities"]]

    def test_first_request_gets_the_identity_that_fits_with_its_services(self):
        result = studio_answer.answer(self.mail("1.eml", studio_answer.IDENTITY_SUBJECT,
                                                customer="Niccolò Bianchi", reference="Classe 3B",
                                                place="Scuola Rodari"), self.root)
        self.assertEqual(result["kind"], "identity")
        self.assertEqual(result["customer"], "Niccolò Bianchi")
        self.assertEqual(self.codes(result), [("QVSCUOLA001", ["RECITA24", "RODARI24"])])
        self.assertIn("Gentile Niccolò Bianchi,", result["text"])
        self.assertIn("codice identità:  QVSCUOLA001", result["text"])
        self.assertIn("RODARI24  (Foto di classe 2024)", result["text"])
        self.assertIn("Riavvia Quorvi", result["text"])

    def test_a_request_that_fits_nothing_gets_every_code_but_the_active_one(self):
        result = studio_answer.answer(self.mail("2.eml", studio_answer.IDENTITY_SUBJECT,
                                                place="boh", reference="?"), self.root)
        self.assertEqual([c for c, _ in self.codes(result)], ["QVFAMIGLIA2", "QVSCUOLA001"])
        result = studio_answer.answer(self.mail("3.eml", studio_answer.IDENTITY_SUBJECT, place="boh",
                                                active="QVSCUOLA001"), self.root)
        self.assertEqual(self.codes(result), [("QVFAMIGLIA2", ["NOZZE024"])])
        self.assertIn('"Cambia identità"', result["text"])

    def test_service_request_answers_from_the_active_identity(self):
        result = studio_answer.answer(self.mail("4.eml", studio_answer.SERVICE_SUBJECT, reference="la recita",
                                                place="Scuola Primaria Rodari", active="QVSCUOLA001"), self.root)
        self.assertEqual(result["kind"], "service")
        self.assertEqual(self.codes(result), [("QVSCUOLA001", ["RECITA24"])])
        self.assertNotIn("codice identità", result["text"])
        self.assertIn('"Attiva servizio"', result["text"])

    def test_other_mails_and_damaged_trees_are_not_answered_as_requests(self):
        order = os.path.join(self.mails, "order.eml")
        with open(order, "wb") as f:
            f.write(b"Subject: Ordine QUORVI\r\n\r\n<META NAME=\"qvOrdine\" CONTENT=\"X\">\r\n")
        with self.assertRaises(studio_answer.NotARequest):
            studio_answer.answer(order, self.root)
        with open(os.path.join(self.root, "quorvi", "QVFAMIGLIA2.dat"), "wb") as f:
            f.write(b"garbage that is no keyed record file at all, long enough for a header" * 2)
        result = studio_answer.answer(self.mail("5.eml", studio_answer.IDENTITY_SUBJECT, place="x"), self.root)
        self.assertEqual([c for c, _ in self.codes(result)], ["QVSCUOLA001"])

    def test_watch_answers_each_request_once_as_it_arrives(self):
        out = io.StringIO()
        parent = subprocess.Popen([sys.executable, "-c", "import sys; sys.stdin.read()"],
                                  stdin=subprocess.PIPE)
        watcher = threading.Thread(target=studio_answer.watch,
                                   args=(self.mails, self.root, parent.pid, 0.05, out))
        watcher.start()
        try:
            self.mail("a.eml", studio_answer.IDENTITY_SUBJECT, place="Famiglie")
            deadline = time.monotonic() + 10
            while "QVFAMIGLIA2" not in out.getvalue() and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertIn("The studio answers the code request a.eml", out.getvalue())
            with open(os.path.join(self.mails, "a.eml.answer.txt"), encoding="utf-8") as f:
                self.assertIn("QVFAMIGLIA2", f.read())
            time.sleep(0.2)
            self.assertEqual(out.getvalue().count("The studio answers"), 1)
        finally:
            parent.stdin.close()
            parent.wait()
            watcher.join(10)
        self.assertFalse(watcher.is_alive())

    def test_command_prints_json(self):
        path = self.mail("6.eml", studio_answer.IDENTITY_SUBJECT, place="Scuola Rodari")
        run = subprocess.run([sys.executable, os.path.join(HERE, "studio_answer.py"), "--root", self.root,
                              "--json", path], capture_output=True, text=True, check=True)
        self.assertEqual(json.loads(run.stdout)["identities"][0]["code"], "QVSCUOLA001")


if __name__ == "__main__":
    unittest.main()
