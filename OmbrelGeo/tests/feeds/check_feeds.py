#!/usr/bin/env python3
"""Reads the feeds that ombrel_feed_fixture wrote back with Python's own csv
and json modules and compares every field with what the reports hold.

    check_feeds.py FIXTURE_PROGRAM CATALOG_FOLDER WORK_FOLDER
"""
import csv
import json
import os
import subprocess
import sys

CLASSES = {"geom": "OmbrelGeomReport", "edge": "OmbrelEdgeReport", "body": "OmbrelBodyReport",
           "lump": "OmbrelLumpReport", "shell": "OmbrelShellReport",
           "surface": "OmbrelSurfaceReport", "topo": "OmbrelTopoCheckReport",
           "wire": "OmbrelWireReport", "host": "OmbrelGeomReport"}
KINDS = {"geom": "geometry", "edge": "edge", "body": "body", "lump": "lump", "shell": "shell",
         "surface": "surface", "topo": "topology check", "wire": "wire", "host": "geometry"}
STATUSES = ["ZORV5V4NotStarted", "ZORV5V4Migrated", "ZORV5V4MigratedWithChanges",
            "ZORV5V4PartiallyMigrated", "ZORV5V4NotMigrated", "ZORV5V4Failed"]
PATHOLOGIES = {0: "none", 1: "open face", 2: "too large gap", 6: "small edge"}
SEVERITIES = ["none", "info", "warning", "error"]

failures = []

# The fields of free text, which a host or a translator writes.
TEXT_FIELDS = ["element_kind", "text"]


def spreadsheet_safe(text):
    """A text as the CSV for spreadsheets writes it: a control character
    other than tab and line ends as its Unicode picture, and a leading
    apostrophe before what a spreadsheet would take for a formula."""
    shown = "".join(chr(0x2400 + ord(c)) if ord(c) < 32 and c not in "\t\n\r"
                    else "\u2421" if c == "\x7f" else c for c in text)
    first = text.lstrip(" ")[:1]
    return "'" + shown if first and first in "=+-@\t\r" else shown


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def csv_number(value):
    """A finding's number as the CSV feed spells it."""
    if isinstance(value, str):
        return value
    if isinstance(value, float) and value.is_integer() and abs(value) < 1e16:
        return str(int(value))
    return repr(value)


def csv_findings(findings):
    """The finding, measured, allowed and findings columns."""
    if not findings:
        return {"finding": "", "measured": "", "allowed": "", "findings": ""}
    first = findings[0]
    by_role = {role: first["args"][name] for name, role in reversed(list(first["roles"].items()))}
    measured = next((by_role[r] for r in ("measured", "rate", "count") if r in by_role), None)
    if "allowed" in by_role:
        allowed = csv_number(by_role["allowed"])
    elif "low" in by_role and "high" in by_role:
        allowed = csv_number(by_role["low"]) + ".." + csv_number(by_role["high"])
    else:
        allowed = ""
    return {
        "finding": first["id"],
        "measured": "" if measured is None else csv_number(measured),
        "allowed": allowed,
        "findings": " ".join(
            f["id"] + "(" + ",".join(f"{k}={csv_number(v)}" for k, v in f["args"].items()) + ")"
            for f in findings),
    }


def expected_row(report):
    return {
        "position": report["position"],
        "element_id": report["element_id"],
        "element_kind": report["element_kind"] or KINDS[report["class"]],
        "class": CLASSES[report["class"]],
        "status": STATUSES[report["status"]],
        "severity": report["severity"],
        "pathology": report["pathology"],
        "pathology_name": PATHOLOGIES.get(report["pathology"], "other"),
        "v4_datum": report["v4_datum"],
        "geometry_count": report["geometry_count"],
        "body_in_error": report["body_in_error"],
        # What is not UTF-8 becomes U+FFFD, one for each maximal subpart.
        "text": bytes(report["text_bytes"]).decode("utf-8", errors="replace"),
        "findings": [{"id": f["id"], "args": f["args"]} for f in report["findings"]],
    }


def main():
    program, catalogs, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    subprocess.run([program, catalogs, work], check=True)
    with open(os.path.join(work, "expected.json"), encoding="utf-8") as f:
        reports = json.load(f)
        expected = [expected_row(r) for r in reports]

    # JSON Lines: one object per report, then the summary; every line strict JSON.
    with open(os.path.join(work, "feed.jsonl"), encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    check("the feed ends with a line end", lines[-1], "")
    # Strict JSON: NaN and the infinities only ever as strings.
    def refuse(name):
        raise ValueError(f"{name} is no JSON")
    objects = [json.loads(line, parse_constant=refuse) for line in lines[:-1]]
    check("objects", len(objects), len(expected) + 2)
    check("run line", objects[0], {"run": {
        "format": 1, "tool": "feed fixture", "version": objects[0]["run"]["version"],
        "languages": ["en"], "time": "2027-01-05T03:00:00Z", "model": 'a model, "quoted"',
        "elements": len(expected)}})
    objects = objects[1:]
    for got, want in zip(objects, expected):
        check(f"jsonl report {want['position']}", got, want)
    summary = objects[-1]["summary"]
    check("summary reports", summary["reports"], len(expected))
    severities = {s: sum(1 for r in expected if r["severity"] == s) for s in SEVERITIES}
    check("summary per severity", summary["per_severity"], severities)
    check("summary verdict", summary["verdict"], "failed")
    check("summary per status", {k: v for k, v in summary["per_status"].items() if v},
          {s: n for s in STATUSES if (n := sum(1 for r in expected if r["status"] == s))})
    check("summary per pathology", summary["per_pathology"],
          {str(p): sum(1 for r in expected if r["pathology"] == p)
           for p in sorted({r["pathology"] for r in expected})})
    check("summary notes", summary["notes"], ['a note, with "quotes"'])
    per_finding = {}
    for r in expected:
        for f in r["findings"]:
            per_finding.setdefault(f["id"], {"count": 0, "reports": set()})
            per_finding[f["id"]]["count"] += 1
            per_finding[f["id"]]["reports"].add(r["position"])
    check("summary per finding",
          {k: {"count": v["count"], "reports": v["reports"]} for k, v in summary["per_finding"].items()},
          {k: {"count": v["count"], "reports": len(v["reports"])} for k, v in per_finding.items()})

    # CSV: RFC 4180 as Python's csv reads it, every field a string; the raw
    # form byte for byte, the default with its text fields made safe for a
    # spreadsheet, the other with a byte order mark and semicolons.
    for name, delimiter, safe in [("feed-raw.csv", ",", False), ("feed.csv", ",", True),
                                  ("feed-semicolon.csv", ";", True)]:
        with open(os.path.join(work, name), "rb") as f:
            raw = f.read()
        check(f"{name} byte order mark", raw.startswith(b"\xef\xbb\xbf"), delimiter == ";")
        data = raw.decode("utf-8-sig")
        check(f"{name} line ends are CRLF", data.replace("\r\n", "").count("\n") ==
              sum(r["text"].count("\n") - r["text"].count("\r\n") for r in expected), True)
        rows = list(csv.DictReader(data.splitlines(keepends=True), delimiter=delimiter,
                                   strict=True))
        check(f"{name} rows", len(rows), len(expected))
        for got, want, report in zip(rows, expected, reports):
            as_text = {k: (("true" if v else "false") if isinstance(v, bool) else str(v))
                       for k, v in want.items() if k != "findings"}
            as_text.update(csv_findings(report["findings"]))
            if delimiter == ";":
                # Readers that want semicolons read a decimal comma.
                for field in ("measured", "allowed"):
                    as_text[field] = "..".join(n.replace(".", ",") for n in as_text[field].split(".."))
            if safe:
                for field in TEXT_FIELDS:
                    as_text[field] = spreadsheet_safe(as_text[field])
            check(f"{name} report {want['position']}", got, as_text)

    if failures:
        print("\n".join(failures))
        return 1
    print(f"{len(expected)} reports read back from JSON Lines and CSV, every field equal")
    return 0


sys.exit(main())
