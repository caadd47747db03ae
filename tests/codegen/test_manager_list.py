#!/usr/bin/env python3
"""The manager-list generator refuses lists that would register managers wrongly."""
import copy
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
GENERATOR = REPO / "codegen" / "manager_list.py"
LIST = json.loads((REPO / "game" / "app" / "manager_list.json").read_text())


def run(doc):
    with tempfile.TemporaryDirectory() as tmp:
        data = Path(tmp) / "list.json"
        data.write_text(json.dumps(doc))
        out = Path(tmp) / "out"
        proc = subprocess.run([sys.executable, str(GENERATOR), str(data), str(out)],
                              capture_output=True, text=True)
        code = (out / "manager_list.gen.cpp").read_text() if proc.returncode == 0 else ""
        return proc.returncode, proc.stderr, code


class ManagerListGenerator(unittest.TestCase):
    def test_the_shipped_list_adds_32_managers_in_order(self):
        rc, err, code = run(LIST)
        self.assertEqual((rc, err), (0, ""))
        adds = [line.strip() for line in code.splitlines() if "->AddMgr(" in line]
        self.assertEqual(len(adds), 32)
        self.assertEqual(adds[0], "list->AddMgr(ModuleMgr::Instance());")
        self.assertEqual(adds[27], "list->AddMgr(DelayCallMgr::Instance());")
        self.assertEqual(adds[28], "list->AddMgr(CameraMgr::Instance());")
        self.assertEqual(adds[31], "list->AddMgr(GpMgrEntry::Instance());")

    def test_broken_lists_are_refused(self):
        def twice(d):
            d["managers"].append(copy.deepcopy(d["managers"][0]))

        def unknown_kind(d):
            d["managers"][1]["kind"] = "service"

        def header_outside(d):
            d["managers"][2]["header"] = "../secret.h"

        def app_setup_before_manager_setup(d):
            d["managers"][0]["setup"] = "AppSetup"

        def instance_not_a_call(d):
            d["managers"][3]["instance"] = "Make(); Evil()"

        for breakage in (twice, unknown_kind, header_outside, app_setup_before_manager_setup,
                         instance_not_a_call):
            doc = copy.deepcopy(LIST)
            breakage(doc)
            rc, err, _ = run(doc)
            self.assertNotEqual(rc, 0, breakage.__name__)
            self.assertIn("manager_list.py:", err, breakage.__name__)


if __name__ == "__main__":
    unittest.main()
