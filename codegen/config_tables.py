#!/usr/bin/env python3
"""Turns the configuration-table schema (JSON) into the C++ classes of the 28 tables.

For each table T it writes vo_<t>.gen.h with:
  TVO          the row class (BaseVO plus one field per column) and its ReadRow;
  TVOField     one constant per column, valued with the column's name (ordinary tables);
  TVOModel     the table model (VOModel<TVOModel, TVO>) with the table's properties;
  TVOSKey      row-key constants (tables with "rowKeys");
  TVOStatic    the static settings with their defaults, filled by InitStaticField (static tables);
  TVOStaticKey one constant per static setting.
vo_tables_<i>.gen.cpp hold the definitions; config_tables.gen.h/.cpp hold ConfigVOVersion,
ConfigTableNames (the names in registration order, one constant each) and ConfigTableSetup,
whose registration is written in config_tables_<i>.gen.cpp. Both are dealt by table into PARTS
files (i below PARTS) that compile side by side.

Usage: config_tables.py SCHEMA.json OUTPUT_DIR PARTS
"""
import json
import os
import re
import sys
from codegen_util import fail, parts_argument, split_evenly
from codegen_util import write_if_changed as write

IDENT = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
TYPES = {
    "int": "int32_t",
    "float": "float",
    "bool": "bool",
    "string": "std::string",
    "int[]": "std::vector<int32_t>",
    "float[]": "std::vector<float>",
}
SOURCES = ("None", "Base", "All", "Local", "Client", "Server")
KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "const", "constexpr", "continue", "default", "delete", "do", "double", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline",
    "int", "long", "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or",
    "private", "protected", "public", "register", "return", "short", "signed", "sizeof", "static",
    "struct", "switch", "template", "this", "throw", "true", "try", "typedef", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "while", "xor",
}
BASE_MEMBERS = {"voModel", "index", "id", "key", "staticKey", "staticValue", "ReadRow"}



def snake(name):
    s = re.sub(r"([A-Z]+)([A-Z][a-z])", r"\1_\2", name)
    s = re.sub(r"([a-z0-9])([A-Z])", r"\1_\2", s)
    return s.lower()


def cpp_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


def cpp_float(value):
    text = repr(float(value))
    if "e" not in text and "." not in text:
        text += ".0"
    return text + "f"


def cpp_default(kind, value, where):
    if kind == "int":
        if not isinstance(value, int) or isinstance(value, bool):
            fail("%s: default %r is not an int" % (where, value))
        return str(value)
    if kind == "float":
        if not isinstance(value, (int, float)) or isinstance(value, bool):
            fail("%s: default %r is not a number" % (where, value))
        return cpp_float(value)
    if kind == "bool":
        if not isinstance(value, bool):
            fail("%s: default %r is not a bool" % (where, value))
        return "true" if value else "false"
    if kind == "string":
        if not isinstance(value, str):
            fail("%s: default %r is not a text" % (where, value))
        return cpp_string(value)
    if not isinstance(value, list):
        fail("%s: default %r is not a list" % (where, value))
    item = "int" if kind == "int[]" else "float"
    return "{" + ", ".join(cpp_default(item, v, where) for v in value) + "}"


def check_ident(name, where):
    if not isinstance(name, str) or not IDENT.match(name) or name in KEYWORDS:
        fail("%s: %r cannot be a C++ name" % (where, name))


def load(path):
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    tables = doc.get("tables")
    if not isinstance(tables, list) or not tables:
        fail("the schema has no tables")
    version = doc.get("internalVersion")
    if not isinstance(version, str) or not re.match(r"^[0-9A-Za-z]{1,64}$", version):
        fail("internalVersion must be 1 to 64 of [0-9A-Za-z]")
    seen = set()
    for t in tables:
        name = t.get("name")
        check_ident(name, "table")
        if name in seen:
            fail("table %s is declared twice" % name)
        seen.add(name)
        if t.get("identify") not in SOURCES:
            fail("table %s: identify must be one of %s" % (name, ", ".join(SOURCES)))
        if not isinstance(t.get("desc"), str):
            fail("table %s: desc must be a text" % name)
        columns = []
        fields = set()
        for c in t.get("columns", []):
            if not isinstance(c, list) or len(c) not in (2, 3):
                fail("table %s: a column is [name, type] or [name, type, field]" % name)
            column, kind = c[0], c[1]
            field = c[2] if len(c) == 3 else column
            check_ident(field, "table %s column %r" % (name, column))
            if kind not in TYPES:
                fail("table %s column %s: unknown type %r" % (name, column, kind))
            if field in fields or field in BASE_MEMBERS:
                fail("table %s: field %s is declared twice or hides a base member" % (name, field))
            fields.add(field)
            columns.append((column, kind, field))
        t["_columns"] = columns
        statics = []
        for s in t.get("statics", []) or []:
            if not isinstance(s, list) or len(s) != 3:
                fail("table %s: a static setting is [name, type, default]" % name)
            check_ident(s[0], "table %s static" % name)
            if s[1] not in TYPES:
                fail("table %s static %s: unknown type %r" % (name, s[0], s[1]))
            statics.append((s[0], s[1], cpp_default(s[1], s[2], "%s.%s" % (name, s[0]))))
        if len({s[0] for s in statics}) != len(statics):
            fail("table %s: a static setting is declared twice" % name)
        t["_static"] = "statics" in t
        if t["_static"] and columns:
            fail("table %s: a static table has no columns of its own" % name)
        t["_statics"] = statics
        keys = []
        for k in t.get("rowKeys", []) or []:
            if not isinstance(k, list) or len(k) != 2 or not isinstance(k[1], str):
                fail("table %s: a row key is [constant, key]" % name)
            check_ident(k[0], "table %s row key" % name)
            keys.append((k[0], k[1]))
        t["_rowKeys"] = keys
    return doc


def table_header(t, file_name):
    n = t["name"]
    vo, model = n + "VO", n + "VOModel"
    out = [
        "// Generated by codegen/config_tables.py from game/data/config_tables.json; do not edit.",
        "// The %s table: %s." % (n, t["desc"]),
        "#pragma once",
        "",
        "#include <cstdint>",
        "#include <string>",
        "#include <string_view>",
        "#include <vector>",
        "",
        '#include "game/data/vo_model.h"',
        "",
        "namespace pelorim {",
        "",
        "class %s : public BaseVO {" % vo,
        "  public:",
    ]
    for column, kind, field in t["_columns"]:
        out.append("    %s %s{};" % (TYPES[kind], field))
    out += [
        "",
        "    // Fills the row from its JSON object; throws JsonError naming a column of",
        "    // the wrong type.",
        "    static void ReadRow(const json::Json& row, %s& vo);" % vo,
        "};",
        "",
    ]
    if not t["_static"]:
        out.append("struct %sVOField {" % n)
        out.append('    static constexpr std::string_view id = "id";')
        if t.get("stringKey"):
            out.append('    static constexpr std::string_view key = "key";')
        for column, kind, field in t["_columns"]:
            out.append("    static constexpr std::string_view %s = %s;" % (field, cpp_string(column)))
        out += ["};", ""]
    if t["_rowKeys"]:
        out.append("struct %sVOSKey {" % n)
        for const, key in t["_rowKeys"]:
            out.append("    static constexpr std::string_view %s = %s;" % (const, cpp_string(key)))
        out += ["};", ""]
    out += [
        "class %s final : public VOModel<%s, %s> {" % (model, model, vo),
        "  public:",
        "    std::string DescName() const override { return %s; }" % cpp_string(t["desc"]),
        '    std::string FileName() const override { return "Config"; }',
        "    std::string VOName() const override { return %s; }" % cpp_string(n),
        "    ConfigSource IdentifyType() const override { return ConfigSource::%s; }"
        % t["identify"],
        "    std::vector<std::string> HeadFields() const override;",
        "    bool HasStringKey() const override { return %s; }"
        % ("true" if t.get("stringKey") else "false"),
        "    bool HasStaticField() const override { return %s; }"
        % ("true" if t["_static"] else "false"),
    ]
    if t.get("fieldKeyDict"):
        out.append("    bool IsFieldKeyObjDict() const override { return true; }")
    if t["_static"]:
        out += ["", "  protected:", "    void InitVOStaticField() override;"]
    out += ["};", ""]
    if t["_static"]:
        out += [
            "// The %s settings, each with its default until the table is read." % n,
            "class %sVOStatic : public Singleton<%sVOStatic> {" % (n, n),
            "  public:",
        ]
        for name, kind, default in t["_statics"]:
            if kind.endswith("[]"):
                out.append("    %s %s%s;" % (TYPES[kind], name, default))
            else:
                out.append("    %s %s = %s;" % (TYPES[kind], name, default))
        out += [
            "",
            "    // Each setting with a row takes that row's converted value; the others keep theirs.",
            "    void InitStaticField(const %s& model);" % model,
            "};",
            "",
            "struct %sVOStaticKey {" % n,
        ]
        for name, kind, default in t["_statics"]:
            out.append('    static constexpr std::string_view %s = "%s";' % (name, name))
        out += ["};", ""]
    out += ["}  // namespace pelorim", ""]
    return "\n".join(out)


def tables_source(tables):
    out = [
        "// Generated by codegen/config_tables.py from game/data/config_tables.json; do not edit.",
    ]
    out += ['#include "game/data/%s"' % t["_header"] for t in tables]
    out += ['#include "game/data/vo_static_field.h"', "", "namespace pelorim {", ""]
    for t in tables:
        n = t["name"]
        vo, model = n + "VO", n + "VOModel"
        out.append("void %s::ReadRow(const json::Json& row, %s& vo) {" % (vo, vo))
        out.append(
            "    vo.ReadBaseColumns(row, %s, %s);"
            % ("true" if t.get("stringKey") else "false", "true" if t["_static"] else "false")
        )
        for column, kind, field in t["_columns"]:
            out.append("    ReadColumn(row, %s, vo.%s);" % (cpp_string(column), field))
        out += ["}", ""]
        heads = ["id"]
        if t.get("stringKey"):
            heads.append("key")
        if t["_static"]:
            heads += ["staticKey", "staticValue"]
        heads += [c[0] for c in t["_columns"]]
        out.append("std::vector<std::string> %s::HeadFields() const {" % model)
        out.append("    return {%s};" % ", ".join(cpp_string(h) for h in heads))
        out += ["}", ""]
        if t["_static"]:
            out += [
                "void %s::InitVOStaticField() {" % model,
                "    %sVOStatic::Instance()->InitStaticField(*this);" % n,
                "}",
                "",
                "void %sVOStatic::InitStaticField(const %s& model) {" % (n, model),
                "    const std::string table = model.VOName();",
            ]
            for name, kind, default in t["_statics"]:
                out.append(
                    '    if (model.HasStaticKey("%s"))\n'
                    '        VOStaticField::Convert(table, "%s", *model.GetStaticValue("%s"), %s);'
                    % (name, name, name, name)
                )
            out += ["}", ""]
    out += ["}  // namespace pelorim", ""]
    return "\n".join(out)


def registry_header(doc):
    names = [t["name"] for t in doc["tables"]]
    out = [
        "// Generated by codegen/config_tables.py from game/data/config_tables.json; do not edit.",
        "// The configuration tables in registration order, and their registration.",
        "#pragma once",
        "",
        "#include <array>",
        "#include <string_view>",
        "",
        "namespace pelorim {",
        "",
        "struct ConfigVOVersion {",
        "    // The version of the shipped client document, part of its asset name.",
        "    static constexpr std::string_view InternalVersion = %s;" % cpp_string(doc["internalVersion"]),
        "};",
        "",
        "struct ConfigTableNames {",
    ]
    out += ['    static constexpr const char* %s = %s;' % (n, cpp_string(n)) for n in names]
    out += ["    static constexpr std::array<std::string_view, %d> Names{" % len(names)]
    out += ["        %s," % cpp_string(n) for n in names]
    out += [
        "    };",
        "};",
        "",
        "struct ConfigTableSetup {",
        "    // Registers every table's model with ConfigMgr under its name, in the order above.",
        "    static void RegisterTables();",
        "};",
        "",
        "}  // namespace pelorim",
        "",
    ]
    return "\n".join(out)


def registry_source(parts):
    out = [
        "// Generated by codegen/config_tables.py from game/data/config_tables.json; do not edit.",
        '#include "game/data/config_tables.gen.h"',
        "",
        '#include "game/data/config_mgr.h"',
        "",
        "namespace pelorim {",
        "",
        "namespace config_table_parts {",
    ]
    out += ["void Register%d(ConfigMgr& mgr);" % i for i in range(parts)]
    out += ["}  // namespace config_table_parts", "", "void ConfigTableSetup::RegisterTables() {"]
    out.append("    ConfigMgr& mgr = *ConfigMgr::Instance();")
    out += ["    config_table_parts::Register%d(mgr);" % i for i in range(parts)]
    out += ["}", "", "}  // namespace pelorim", ""]
    return "\n".join(out)


def registry_part_source(index, tables):
    out = [
        "// Generated by codegen/config_tables.py from game/data/config_tables.json; do not edit.",
        '#include "game/data/config_mgr.h"',
    ]
    out += ['#include "game/data/%s"' % t["_header"] for t in tables]
    out += ["", "namespace pelorim::config_table_parts {", ""]
    out.append("void Register%d(%s) {" % (index, "ConfigMgr& mgr" if tables else "ConfigMgr&"))
    for t in tables:
        m = t["name"] + "VOModel"
        out.append("    mgr.RegisterConfig(%s::Instance()->VOName(), %s::Instance());" % (m, m))
    out += ["}", "", "}  // namespace pelorim::config_table_parts", ""]
    return "\n".join(out)



def main():
    if len(sys.argv) != 4:
        fail("usage: config_tables.py SCHEMA.json OUTPUT_DIR PARTS")
    parts = parts_argument(sys.argv[3])
    doc = load(sys.argv[1])
    out_dir = sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    headers = []
    for t in doc["tables"]:
        name = "vo_%s.gen.h" % snake(t["name"])
        headers.append(name)
        t["_header"] = name
        write(os.path.join(out_dir, name), table_header(t, name))
    write(os.path.join(out_dir, "vo_tables.gen.h"),
          "// Generated by codegen/config_tables.py; do not edit. Every table class.\n#pragma once\n\n"
          + "".join('#include "game/data/%s"\n' % h for h in headers))
    # Each table weighs its columns and static settings, the code written for it.
    runs = split_evenly(doc["tables"], parts,
                        weight=lambda t: 6 + len(t["_columns"]) + 3 * len(t.get("_statics", [])))
    for index, run in enumerate(runs):
        write(os.path.join(out_dir, "vo_tables_%d.gen.cpp" % index), tables_source(run))
        write(os.path.join(out_dir, "config_tables_%d.gen.cpp" % index),
              registry_part_source(index, run))
    write(os.path.join(out_dir, "config_tables.gen.h"), registry_header(doc))
    write(os.path.join(out_dir, "config_tables.gen.cpp"), registry_source(parts))


if __name__ == "__main__":
    main()
