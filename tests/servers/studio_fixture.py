#!/usr/bin/python3
"""CTest fixture `studio_servers`: `start` prepares the studio tree, starts the servers
in the background and leaves their JSON line in a file; `stop` ends them.

The servers stop on their own when the ctest process that ran `start` goes away."""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import minimal_studio  # noqa: E402

START_TIMEOUT = 60
STOP_TIMEOUT = 10


def prepare_tree(tree, studio_tool):
    """The demo studio of `studio_tool demo`, made again when the tool changed; without a
    tool, a fresh minimal tree. True when the tree is the tool's."""
    stamp = tree + ".stamp"
    if not studio_tool or not os.path.exists(studio_tool):
        if studio_tool:
            # A build of only some targets: the tests still get a studio to talk to.
            print("%s is not built; serving a minimal studio instead" % studio_tool)
        if os.path.exists(stamp):
            os.remove(stamp)
        minimal_studio.make(tree)
        return False
    wanted = "%s %d" % (studio_tool, os.stat(studio_tool).st_mtime_ns)
    try:
        with open(stamp, encoding="utf-8") as f:
            if f.read() == wanted and os.path.isdir(tree):
                return True
    except FileNotFoundError:
        pass
    if os.path.exists(tree):
        shutil.rmtree(tree)
    if os.path.exists(stamp):
        os.remove(stamp)
    subprocess.run([studio_tool, "demo", tree], check=True, stdout=subprocess.DEVNULL)
    with open(stamp, "w", encoding="utf-8") as f:
        f.write(wanted)
    return True


def point_identities_at(tree, ready, studio_tool):
    if studio_tool:
        subprocess.run([studio_tool, "set-server", tree, "--host", "127.0.0.1",
                        "--port", str(ready["ftp_port"]), "--mail-host", "127.0.0.1",
                        "--mail-port", str(ready["smtp_port"])],
                       check=True, stdout=subprocess.DEVNULL)
    else:
        minimal_studio.set_server(tree, "127.0.0.1", ready["ftp_port"])


def our_server(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            return b"studio_servers.py" in f.read()
    except OSError:
        return False


def stop(json_file):
    try:
        with open(json_file, encoding="utf-8") as f:
            pid = json.load(f)["pid"]
    except (OSError, ValueError, KeyError):
        return 0
    if our_server(pid):
        os.kill(pid, signal.SIGTERM)
        deadline = time.monotonic() + STOP_TIMEOUT
        while our_server(pid) and time.monotonic() < deadline:
            time.sleep(0.05)
        if our_server(pid):
            print("studio servers (pid %d) did not stop; killing them" % pid)
            os.kill(pid, signal.SIGKILL)
    if os.path.exists(json_file):
        os.remove(json_file)
    print("studio servers stopped")
    return 0


def start(args):
    stop(args.json)
    os.makedirs(args.state_dir, exist_ok=True)
    studio_tool = args.studio_tool if prepare_tree(args.tree, args.studio_tool) else ""
    log_path = os.path.join(args.state_dir, "servers.log")
    command = [sys.executable, os.path.join(HERE, "studio_servers.py"),
               "--root", args.tree, "--ready-file", args.json,
               "--client-ini", os.path.join(args.state_dir, "studio.ini"),
               # ctest itself: the servers outlive this script but not the test run.
               "--parent-pid", str(os.getppid())]
    if args.mail_dir:
        command += ["--mail-dir", args.mail_dir]
    with open(log_path, "wb") as log:
        server = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=log, stderr=log,
                                  start_new_session=True)
    deadline = time.monotonic() + START_TIMEOUT
    while not os.path.exists(args.json):
        if server.poll() is not None or time.monotonic() > deadline:
            if server.poll() is None:
                server.terminate()
            with open(log_path, encoding="utf-8", errors="replace") as f:
                sys.stderr.write(f.read())
            print("studio servers did not start", file=sys.stderr)
            return 1
        time.sleep(0.05)
    with open(args.json, encoding="utf-8") as f:
        ready = json.load(f)
    point_identities_at(args.tree, ready, studio_tool)
    print("studio servers running:", json.dumps(ready))
    return 0


def main(argv):
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("action", choices=["start", "stop"])
    p.add_argument("--json", required=True, help="where the servers' JSON line is kept")
    p.add_argument("--tree", help="the studio tree to serve (start)")
    p.add_argument("--state-dir", help="log and client studio.ini (start)")
    p.add_argument("--mail-dir", help="keep the received mails there (start; default: with the servers)")
    p.add_argument("--studio-tool", default="",
                   help="quorvi-studio with `demo` and `set-server`; empty: a minimal tree")
    args = p.parse_args(argv)
    if args.action == "stop":
        return stop(args.json)
    if not args.tree or not args.state_dir:
        p.error("start needs --tree and --state-dir")
    return start(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
