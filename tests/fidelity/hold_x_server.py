"""Starts the fidelity suite's X server in the test root, says its display
and holds it until its input closes: what a fidelity run killed in the middle
leaves behind is seen with it (tests/build/check_scripts.py).

    scripts/lib/in-root /usr/bin/python3 tests/fidelity/hold_x_server.py
"""

import sys
import tempfile

from scaled_desktop import DummyXServer

with tempfile.TemporaryDirectory() as logs:
    server = DummyXServer(logs)
    server.start()
    print(server.display, flush=True)
    sys.stdin.read()
    server.stop()
