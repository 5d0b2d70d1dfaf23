#!/usr/bin/env python3
"""Generates the C++ record types of the kiosk from the schema files in src/records/schema.

Each schema file declares records once; a record of a data library that exists in two copies
(the model copy the kiosk reads and the generated copy the decoder registry holds) is one entry
with its per-copy differences. The generator emits, per library, one header with the structs and
one source per schema file with each struct's field table. The engine (src/records/engine) does
all reading, writing, comparing and hashing from those tables.

Only the Python standard library is used. See docs/architecture.md for the schema syntax.
"""

from __future__ import annotations

import argparse
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path

SCALARS = {
    "text": ("std::optional<QString>", None),
    "int": ("std::optional<qint64>", None),
    "decimal": ("std::optional<double>", None),
    "bool": ("std::optional<bool>", None),
    "datetime": ("std::optional<rec::DateTime>", None),
    "json": ("rec::Json", None),
    # Loose kinds of the in-place readers: text form of any scalar, integer from any number.
    "textform": ("std::optional<QString>", "rec::textFormOps()"),
    "inttrunc": ("std::optional<qint64>", "rec::truncatedIntOps()"),
}
LIST_SCALARS = {"text": "QString", "int": "qint64", "decimal": "double", "object": "rec::Json"}

CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bool", "break", "case", "catch", "char", "class",
    "const", "constexpr", "continue", "default", "delete", "do", "double", "else", "enum", "explicit",
    "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int", "long",
    "mutable", "namespace", "new", "noexcept", "not", "nullptr", "operator", "or", "private",
    "protected", "public", "register", "return", "short", "signed", "sizeof", "static", "struct",
    "switch", "template", "this", "throw", "true", "try", "typedef", "typeid", "typename", "union",
    "unsigned", "using", "virtual", "void", "volatile", "while", "xor", "concept", "requires",
}
# Member functions every record has; a field may not take their names.
RESERVED_MEMBERS = {"fromJson", "fromJsonFactory", "toJson", "hashCode", "recordType"}

FIELD_FLAGS = {"required": "rec::Required", "noeq": "rec::NoEquality", "omit-null": "rec::OmitWhenAbsent"}


class SchemaError(Exception):
    pass


@dataclass
class FieldDecl:
    name: str
    kind: str
    options: dict[str, str]
    flags: set[str]
    line: str


@dataclass
class RecordDecl:
    name: str
    libraries: list[str]  # one or two copies: [model] or [model, gen]
    options: dict[str, str]
    flags: set[str]
    fields: list[FieldDecl]
    schema: str
    line: str


@dataclass
class EnumDecl:
    name: str
    library: str
    unknown: str
    values: list[tuple[str, str]]
    schema: str


# One copy of a record, with everything resolved.
@dataclass
class Field:
    name: str
    kind: str  # scalar kind, "record", "list", "enum"
    cpp_type: str
    ops: str
    read_key: str | None
    write_key: str | None
    flags: list[str]
    read_hook: str | None
    write_hook: str | None
    target: str | None = None  # qualified record or enum name for record/list/enum kinds
    present: bool = False  # a list that starts present when built in code

    @property
    def member(self) -> str:
        """The C++ member name: the field's name, with "_" after a C++ keyword."""
        return self.name + "_" if self.name in CPP_KEYWORDS else self.name


@dataclass
class Record:
    library: str
    name: str
    fields: list[Field]
    schema: str
    factory: bool
    readable: bool
    in_place: bool
    identity: bool
    write_order: list[str] | None
    after_read: str | None

    @property
    def qualified(self) -> str:
        return f"{self.library}.{self.name}" if self.library else self.name

    @property
    def cpp(self) -> str:
        return f"{self.library}::{self.name}" if self.library else f"::{self.name}"


def split_options(words: list[str], where: str) -> tuple[dict[str, str], set[str]]:
    options: dict[str, str] = {}
    flags: set[str] = set()
    for w in words:
        if "=" in w:
            k, v = w.split("=", 1)
            if k in options:
                raise SchemaError(f"{where}: option {k} given twice")
            options[k] = v
        else:
            flags.add(w)
    return options, flags


def tokenize(line: str) -> list[str]:
    # Words separated by blanks; "<...>" kinds contain no blanks.
    return line.split()


def parse_schema(path: Path) -> tuple[list[RecordDecl], list[EnumDecl]]:
    records: list[RecordDecl] = []
    enums: list[EnumDecl] = []
    libraries: list[str] | None = None
    library_options: dict[str, str] = {}
    current: RecordDecl | EnumDecl | None = None
    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        where = f"{path.name}:{number}"
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        words = tokenize(line)
        indented = line[0].isspace()
        if not indented:
            head = words[0]
            if head == "library":
                if len(words) < 2:
                    raise SchemaError(f"{where}: library needs a name")
                names = words[1].split(",")
                libraries = ["" if n == "-" else n for n in names]
                library_options, _ = split_options(words[2:], where)
                current = None
            elif head == "record":
                if libraries is None:
                    raise SchemaError(f"{where}: record before any library line")
                options, flags = split_options(words[2:], where)
                merged = dict(library_options)
                merged.update(options)
                current = RecordDecl(words[1], libraries, merged, flags, [], path.name, where)
                records.append(current)
            elif head == "enum":
                if libraries is None or len(libraries) != 1:
                    raise SchemaError(f"{where}: an enum belongs to a one-copy library")
                options, _ = split_options(words[2:], where)
                if "unknown" not in options:
                    raise SchemaError(f"{where}: enum needs unknown=VALUE")
                current = EnumDecl(words[1], libraries[0], options["unknown"], [], path.name)
                enums.append(current)
            else:
                raise SchemaError(f"{where}: expected library, record or enum, got {head}")
            continue
        if isinstance(current, RecordDecl):
            if len(words) < 2:
                raise SchemaError(f"{where}: a field needs a name and a kind")
            options, flags = split_options(words[2:], where)
            current.fields.append(FieldDecl(words[0], words[1], options, flags, where))
        elif isinstance(current, EnumDecl):
            m = re.fullmatch(r'\s*(\w+)\s+"([^"]*)"\s*', line)
            if not m:
                raise SchemaError(f"{where}: an enum value is NAME \"json text\"")
            current.values.append((m.group(1), m.group(2)))
        else:
            raise SchemaError(f"{where}: field outside a record")
    return records, enums


COPY_NAMES = ("model", "gen")


def copy_option(options: dict[str, str], copy: str, key: str) -> str | None:
    specific = options.get(f"{copy}.{key}")
    return specific if specific is not None else options.get(key)


def resolve(decls: list[RecordDecl], enum_decls: list[EnumDecl]) -> tuple[list[Record], dict[str, EnumDecl]]:
    records: list[Record] = []
    enums = {(f"{e.library}.{e.name}" if e.library else e.name): e for e in enum_decls}
    known: set[str] = set()
    pending: list[tuple[RecordDecl, str, str]] = []
    for d in decls:
        for i, lib in enumerate(d.libraries):
            copy = COPY_NAMES[i] if len(d.libraries) > 1 else "model"
            only = d.options.get("only")
            if only and only != copy:
                continue
            qualified = f"{lib}.{d.name}" if lib else d.name
            if qualified in known:
                raise SchemaError(f"{d.line}: record {qualified} declared twice")
            known.add(qualified)
            pending.append((d, lib, copy))

    def qualify(name: str, lib: str) -> str:
        if "." in name:
            return name
        return f"{lib}.{name}" if lib else name

    for d, lib, copy in pending:
        fields: list[Field] = []
        lists_present = copy_option(d.options, copy, "lists") == "present"
        for fd in d.fields:
            only = fd.options.get("only")
            if only and only != copy:
                continue
            kind = copy_option(fd.options, copy, "kind") or fd.kind
            key = copy_option(fd.options, copy, "key") or fd.name
            read_key = copy_option(fd.options, copy, "read") or key
            write_key = copy_option(fd.options, copy, "write") or key
            read_key = None if read_key == "-" else read_key
            write_key = None if write_key == "-" else write_key
            flags = [FIELD_FLAGS[f] for f in sorted(fd.flags & FIELD_FLAGS.keys())]
            unknown_flags = fd.flags - FIELD_FLAGS.keys() - {"present", "absent"}
            if unknown_flags:
                raise SchemaError(f"{fd.line}: unknown field flag(s) {sorted(unknown_flags)}")
            known_options = {"kind", "key", "read", "write", "only", "read-hook", "write-hook"}
            for opt in fd.options:
                base = opt.split(".", 1)[1] if opt.startswith(("model.", "gen.")) else opt
                if base not in known_options:
                    raise SchemaError(f"{fd.line}: unknown field option {opt}")
            read_hook = copy_option(fd.options, copy, "read-hook")
            write_hook = copy_option(fd.options, copy, "write-hook")
            present = ("present" in fd.flags) or (lists_present and "absent" not in fd.flags)

            m = re.fullmatch(r"list<([\w.]+)>", kind)
            ops = None
            target = None
            if kind in SCALARS:
                field_kind = kind
                cpp, ops = SCALARS[kind]
            elif m:
                field_kind = "list"
                element = m.group(1)
                if element in LIST_SCALARS:
                    cpp = f"rec::List<{LIST_SCALARS[element]}>"
                else:
                    target = qualify(element, lib)
                    if target not in known:
                        raise SchemaError(f"{fd.line}: unknown record {target}")
                    cpp = f"rec::List<{cpp_name(target)}>"
            else:
                target = qualify(kind, lib)
                if target in enums:
                    field_kind = "enum"
                    cpp = cpp_name(target)
                elif target in known:
                    field_kind = "record"
                    cpp = f"rec::Box<{cpp_name(target)}>"
                else:
                    raise SchemaError(f"{fd.line}: unknown kind or record {kind}")
            fields.append(Field(fd.name, field_kind, cpp, ops or f"rec::opsFor<{cpp}>()", read_key, write_key,
                                flags, read_hook, write_hook, target, present and field_kind == "list"))

        names = [f.name for f in fields]
        clashes = set(names) & RESERVED_MEMBERS
        if clashes:
            raise SchemaError(f"{d.line}: field name(s) {sorted(clashes)} clash with record members")
        if len(set(names)) != len(names):
            raise SchemaError(f"{d.line}: field names repeat in {d.name}")
        write_order = None
        writes = copy_option(d.options, copy, "writes")
        if writes:
            write_order = writes.split(",")
            for n in write_order:
                if n not in names:
                    raise SchemaError(f"{d.line}: writes= names unknown field {n}")
        written = [f for f in fields if f.write_key and (write_order is None or f.name in write_order)]
        keys = [f.write_key for f in written]
        if len(set(keys)) != len(keys):
            raise SchemaError(f"{d.line}: written keys repeat in {d.name}")
        unknown_flags = d.flags - {"factory", "write-only", "in-place", "identity"}
        if unknown_flags:
            raise SchemaError(f"{d.line}: unknown record flag(s) {sorted(unknown_flags)}")
        factory = "factory" in d.flags or copy_option(d.options, copy, "factory") == "yes"
        records.append(Record(
            library=lib,
            name=d.name,
            fields=fields,
            schema=d.schema,
            factory=factory,
            readable="write-only" not in d.flags,
            in_place="in-place" in d.flags,
            identity="identity" in d.flags,
            write_order=write_order,
            after_read=copy_option(d.options, copy, "after-read"),
        ))
    return records, enums


def cpp_name(qualified: str) -> str:
    if "." in qualified:
        lib, name = qualified.split(".", 1)
        return f"{lib}::{name}"
    return f"::{qualified}"


def header_name(library: str) -> str:
    return f"{library or 'convert'}.h"


def emit_header(library: str, records: list[Record], enums: list[EnumDecl], deps: list[str]) -> str:
    out: list[str] = []
    w = out.append
    w("// Generated by tools/recordgen from src/records/schema. Do not edit.")
    w("#pragma once")
    w("")
    w('#include "records/engine/record.h"')
    for dep in deps:
        w(f'#include "records/{header_name(dep)}"')
    w("")
    if library:
        w(f"namespace {library} {{")
        w("")
    for r in records:
        w(f"struct {r.name};")
    w("")
    for e in enums:
        w(f"enum class {e.name} {{")
        for value, _ in e.values:
            w(f"    {value},")
        w(f"    {e.unknown},")
        w("};")
        lower = e.name[0].lower() + e.name[1:]
        w(f"// Never fails: null and unknown texts give {e.name}::{e.unknown}.")
        w(f"{e.name} {lower}FromJson(const rec::Json &value);")
        w(f"rec::Json {lower}ToJson({e.name} value);")
        w(f'// "{e.name}." followed by the value\'s name.')
        w(f"QString toString({e.name} value);")
        w("")
    for r in records:
        w(f"struct {r.name}")
        w("{")
        for f in r.fields:
            init = ""
            if f.kind == "list" and f.present:
                init = "{rec::present}"
            elif f.kind == "enum":
                e = next(x for x in enums if f"{x.library}.{x.name}" == f.target or x.name == f.target)
                init = f" = {e.name}::{e.unknown}"
            w(f"    {f.cpp_type} {f.member}{init};")
        if r.fields:
            w("")
        if r.readable:
            if r.in_place:
                w("    // Fills this record in place from a JSON object, a field only where its key holds a")
                w("    // value; throws rec::ReadError.")
                w(f"    {r.name} &fromJson(const rec::Json &json);")
            else:
                w("    // Reads a new record from a JSON object; throws rec::ReadError.")
                w(f"    static {r.name} fromJson(const rec::Json &json);")
        if r.factory:
            w("    static rec::AnyRecord fromJsonFactory(const rec::Json &json);")
        w("    rec::Json toJson() const;")
        w("    std::size_t hashCode() const;")
        w(f"    bool operator==(const {r.name} &other) const;")
        w("    static const rec::RecordType &recordType();")
        w("};")
        w("")
    if library:
        w(f"}} // namespace {library}")
        w("")
    if enums:
        w("namespace rec {")
        for e in enums:
            q = cpp_name(f"{e.library}.{e.name}" if e.library else e.name)
            lower = e.name[0].lower() + e.name[1:]
            ns = f"{e.library}::" if e.library else "::"
            w("template<>")
            w(f"struct Kind<{q}>")
            w("{")
            w(f"    static void read(const Json &v, {q} &f, ReadContext &ctx)")
            w("    {")
            w("        if (!v.is_string())")
            w('            ctx.expected("text", v);')
            w(f"        f = {ns}{lower}FromJson(v);")
            w("    }")
            w(f"    static void readAbsent({q} &f) {{ f = {q}::{e.unknown}; }}")
            w(f"    static Json write(const {q} &f) {{ return {ns}{lower}ToJson(f); }}")
            w(f"    static bool equal(const {q} &a, const {q} &b) {{ return a == b; }}")
            w(f"    static std::size_t hash(const {q} &f) {{ return hashInt(static_cast<qint64>(f)); }}")
            w(f"    static bool isAbsent(const {q} &f) {{ return f == {q}::{e.unknown}; }}")
            w("};")
        w("} // namespace rec")
        w("")
    return "\n".join(out)


def emit_enum_source(e: EnumDecl) -> list[str]:
    lower = e.name[0].lower() + e.name[1:]
    out = [
        f"{e.name} {lower}FromJson(const rec::Json &value)",
        "{",
        "    if (!value.is_string())",
        f"        return {e.name}::{e.unknown};",
        "    const QString text = QString::fromStdString(value.get<std::string>()).toLower();",
    ]
    for name, text in e.values:
        out.append(f'    if (text == QStringLiteral("{text}").toLower())')
        out.append(f"        return {e.name}::{name};")
    out += [f"    return {e.name}::{e.unknown};", "}", ""]
    out += [f"rec::Json {lower}ToJson({e.name} value)", "{", "    switch (value) {"]
    for name, text in e.values:
        out.append(f"    case {e.name}::{name}:")
        out.append(f'        return rec::Json("{text}");')
    out += [f"    case {e.name}::{e.unknown}:", "        break;", "    }", "    return rec::Json();", "}", ""]
    out += [f"QString toString({e.name} value)", "{", "    switch (value) {"]
    for name, _ in e.values + [(e.unknown, "")]:
        out.append(f"    case {e.name}::{name}:")
        out.append(f'        return QStringLiteral("{e.name}.{name}");')
    out += ["    }", "    return QString();", "}", ""]
    return out


def c_string(value: str | None) -> str:
    return "nullptr" if value is None else '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def emit_source(library: str, records: list[Record], enums: list[EnumDecl], hooks_header: str | None) -> str:
    out: list[str] = []
    w = out.append
    w("// Generated by tools/recordgen from src/records/schema. Do not edit.")
    w(f'#include "records/{header_name(library)}"')
    if hooks_header:
        w(f'#include "records/{hooks_header}"')
    w("")
    if library:
        w(f"namespace {library} {{")
        w("")
    for e in enums:
        out.extend(emit_enum_source(e))
    for r in records:
        n = r.name
        w(f"// ---- {r.qualified}")
        w("")
        w(f"const rec::RecordType &{n}::recordType()")
        w("{")
        if r.fields:
            w("    static const rec::Field fields[] = {")
            for f in r.fields:
                flags = " | ".join(f.flags) if f.flags else "0"
                read_hook = "nullptr"
                if f.read_hook:
                    read_hook = (f"[](const rec::Json &o, void *r, rec::ReadContext &c) "
                                 f"{{ {f.read_hook}(o, *static_cast<{n} *>(r), c); }}")
                write_hook = "nullptr"
                if f.write_hook:
                    write_hook = (f"[](const void *r, rec::Json &o) "
                                  f"{{ {f.write_hook}(*static_cast<const {n} *>(r), o); }}")
                w(f"        {{{c_string(f.name)}, {c_string(f.read_key)}, {c_string(f.write_key)}, {f.ops},")
                w(f"         &rec::MemberOf<&{n}::{f.member}>::access, {flags}, {read_hook}, {write_hook}}},")
            w("    };")
        if r.write_order is not None:
            positions = ", ".join(str([f.name for f in r.fields].index(x)) for x in r.write_order)
            w(f"    static const int writeOrder[] = {{{positions}}};")
        after = "nullptr"
        if r.after_read:
            after = f"[](void *r) {{ {r.after_read}(*static_cast<{n} *>(r)); }}"
        fields_span = "fields" if r.fields else "{}"
        order_span = "writeOrder" if r.write_order is not None else "{}"
        mode = "rec::ReadMode::InPlace" if r.in_place else "rec::ReadMode::Strict"
        w("    static const rec::RecordType type{")
        w(f'        "{r.qualified}", {fields_span}, {order_span}, {mode}, {after},')
        w(f"        [] {{ return static_cast<void *>(new {n}()); }},")
        w(f"        [](void *r) {{ delete static_cast<{n} *>(r); }},")
        w(f"        [](const void *r) {{ return static_cast<void *>(new {n}(*static_cast<const {n} *>(r))); }},")
        w(f'        {"true" if r.readable else "false"}, rec::hashBytes("{r.qualified}"),')
        w(f'        {"true" if r.identity else "false"}}};')
        w("    return type;")
        w("}")
        w("")
        if r.readable:
            if r.in_place:
                w(f"{n} &{n}::fromJson(const rec::Json &json)")
                w("{")
                w("    rec::readInPlace(*this, json);")
                w("    return *this;")
                w("}")
            else:
                w(f"{n} {n}::fromJson(const rec::Json &json)")
                w("{")
                w(f"    return rec::read<{n}>(json);")
                w("}")
            w("")
        if r.factory:
            w(f"rec::AnyRecord {n}::fromJsonFactory(const rec::Json &json)")
            w("{")
            w("    return rec::readAny(recordType(), json);")
            w("}")
            w("")
        w(f"rec::Json {n}::toJson() const")
        w("{")
        w("    return rec::writeRecord(recordType(), this);")
        w("}")
        w("")
        w(f"std::size_t {n}::hashCode() const")
        w("{")
        w("    return rec::hashRecord(recordType(), this);")
        w("}")
        w("")
        w(f"bool {n}::operator==(const {n} &other) const")
        w("{")
        w("    return rec::equalRecords(recordType(), this, &other);")
        w("}")
        w("")
    if library:
        w(f"}} // namespace {library}")
        w("")
    return "\n".join(out)


def emit_catalogue(records: list[Record], libraries: list[str]) -> tuple[str, str]:
    header = "\n".join([
        "// Generated by tools/recordgen from src/records/schema. Do not edit.",
        "#pragma once",
        "",
        '#include "records/engine/record.h"',
        "",
        "#include <span>",
        "",
        "namespace rec {",
        "",
        "// Every record type of the kiosk, in schema order, for look-up by qualified name.",
        "std::span<const RecordType *const> allRecordTypes();",
        "",
        "} // namespace rec",
        "",
    ])
    src = ["// Generated by tools/recordgen from src/records/schema. Do not edit.",
           '#include "records/allrecords.h"', ""]
    for lib in libraries:
        src.append(f'#include "records/{header_name(lib)}"')
    src += ["", "namespace rec {", "", "std::span<const RecordType *const> allRecordTypes()", "{",
            "    static const RecordType *const types[] = {"]
    for r in records:
        src.append(f"        &{r.cpp}::recordType(),")
    src += ["    };", "    return types;", "}", "", "} // namespace rec", ""]
    return header, "\n".join(src)


def write_if_changed(path: Path, text: str) -> None:
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True, help="output folder")
    parser.add_argument("--list-outputs", action="store_true", help="print the files it would write")
    parser.add_argument("--no-catalogue", action="store_true",
                        help="do not write allrecords.h/.cpp (for schemas of tests)")
    parser.add_argument("schemas", nargs="+")
    args = parser.parse_args()

    try:
        decls: list[RecordDecl] = []
        enum_decls: list[EnumDecl] = []
        for s in args.schemas:
            r, e = parse_schema(Path(s))
            decls += r
            enum_decls += e
        records, enums = resolve(decls, enum_decls)
    except SchemaError as e:
        print(f"recordgen: {e}", file=sys.stderr)
        return 1

    libraries: list[str] = []
    for r in records:
        if r.library not in libraries:
            libraries.append(r.library)
    sources = [(Path(s).stem, lib) for s in args.schemas for lib in libraries
               if any(r.schema == Path(s).name and r.library == lib for r in records)]

    out = Path(args.out)
    outputs = [out / header_name(lib) for lib in libraries]
    outputs += [out / f"{stem}_{lib or 'convert'}.cpp" for stem, lib in sources]
    if not args.no_catalogue:
        outputs += [out / "allrecords.h", out / "allrecords.cpp"]
    if args.list_outputs:
        print(";".join(str(p) for p in outputs))
        return 0

    for lib in libraries:
        lib_records = [r for r in records if r.library == lib]
        lib_enums = [e for e in enum_decls if e.library == lib]
        deps: list[str] = []
        for r in lib_records:
            for f in r.fields:
                if f.target and "." in f.target:
                    dep = f.target.split(".", 1)[0]
                elif f.target:
                    dep = ""
                else:
                    continue
                if dep != lib and dep not in deps:
                    deps.append(dep)
        write_if_changed(out / header_name(lib), emit_header(lib, lib_records, lib_enums, deps))

    for stem, lib in sources:
        schema = f"{stem}.rec"
        part = [r for r in records if r.schema == schema and r.library == lib]
        part_enums = [e for e in enum_decls if e.schema == schema and e.library == lib]
        hooks = None
        if any(f.read_hook or f.write_hook for r in part for f in r.fields) or any(r.after_read for r in part):
            hooks = f"hooks/{stem}hooks.h"
        write_if_changed(out / f"{stem}_{lib or 'convert'}.cpp",
                         emit_source(lib, part, part_enums, hooks))

    if not args.no_catalogue:
        header, src = emit_catalogue(records, libraries)
        write_if_changed(out / "allrecords.h", header)
        write_if_changed(out / "allrecords.cpp", src)
    return 0


if __name__ == "__main__":
    sys.exit(main())
