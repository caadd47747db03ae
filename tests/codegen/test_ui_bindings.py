#!/usr/bin/env python3
"""The UI binding generator refuses tables that would generate wrong bindings or descriptors."""
import copy
import json
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

REPO = Path(__file__).resolve().parents[2]
GENERATOR = REPO / "codegen" / "ui_bindings.py"
TABLE = json.loads((REPO / "game" / "ui" / "bindings" / "ui_bindings.json").read_text())


def run(table):
    with tempfile.TemporaryDirectory() as tmp:
        data = Path(tmp) / "table.json"
        data.write_text(json.dumps(table))
        proc = subprocess.run([sys.executable, str(GENERATOR), str(data), str(Path(tmp) / "out")],
                              capture_output=True, text=True)
        return proc.returncode, proc.stderr


def component(table, package, name):
    pkg = next(p for p in table["packages"] if p["name"] == package)
    return next(c for c in pkg["components"] + pkg.get("unexported", []) if c["name"] == name)


class UiBindingGenerator(unittest.TestCase):
    def test_the_shipped_table_generates(self):
        self.assertEqual(run(TABLE), (0, ""))

    def test_broken_tables_are_refused_with_the_place_named(self):
        def kind_naming_no_component(t):
            component(t, "G001_main", "com_top")["children"][0][1] = "com_nothing"

        def children_out_of_order(t):
            component(t, "G001_main", "com_top")["children"].reverse()

        def item_id_twice(t):
            component(t, "G001_main", "btn_play")["item"] = component(t, "G001_main", "com_main")["item"]

        def bad_package_id(t):
            t["packages"][0]["id"] = "UI://x"

        def unknown_instance(t):
            component(t, "G002_pause", "com_pause")["children"][3][2]["instance"] = "A000_common/none"

        def instance_of_another_kind(t):
            component(t, "G002_pause", "com_pause")["children"][3][2]["instance"] = "A000_common/com_textCash"

        def list_item_on_a_button(t):
            component(t, "G001_main", "com_main")["children"][2].append({"listItem": "btn_play"})

        def name_of_an_unbound_controller(t):
            component(t, "G001_main", "btn_payPalEntry")["names"]["controllers"]["1"] = "cont_x"

        def unknown_names_key(t):
            component(t, "G001_main", "btn_payPalEntry")["names"]["pages"] = {}

        def unexported_as_a_child_class(t):
            component(t, "G001_main", "com_main")["children"][5] = [10, "btn_payPalEntry"]

        cases = [(kind_naming_no_component, "G001_main/com_top"),
                 (children_out_of_order, "G001_main/com_top children"),
                 (item_id_twice, "G001_main: an item id is used twice"),
                 (bad_package_id, "bad package id"),
                 (unknown_instance, "G002_pause/com_pause"),
                 (instance_of_another_kind, "cannot be bound as 'button'"),
                 (list_item_on_a_button, "only a list has items"),
                 (name_of_an_unbound_controller, "G001_main/btn_payPalEntry: a name for"),
                 (unknown_names_key, "names: unknown keys"),
                 (unexported_as_a_child_class, "unknown child kind 'btn_payPalEntry'")]
        for breaker, message in cases:
            with self.subTest(breaker.__name__):
                table = copy.deepcopy(TABLE)
                breaker(table)
                code, err = run(table)
                self.assertEqual(code, 1)
                self.assertIn(message, err)


if __name__ == "__main__":
    unittest.main()
