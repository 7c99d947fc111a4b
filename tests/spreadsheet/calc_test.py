#!/usr/bin/env python3
"""The demo's CSV opened by a real spreadsheet: LibreOffice Calc, headless,
converts each file to flat OpenDocument, whose cells are read back here.

- With texts that are formulas (every text of the English catalog replaced
  by one), the default CSV evaluates no cell, every text reads as the JSON
  Lines feed has it (behind the leading apostrophe where one guards it) and
  the numbers stay numbers; the raw CSV, opened the same way, does evaluate
  formulas, which shows that the check can fail.
- The French CSV with a byte order mark and the language's separator opens
  into the right columns with every accent and apostrophe intact.

    calc_test.py TOOL CATALOG_FOLDER WORK_FOLDER
"""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"

# Each a way that a spreadsheet runs or links what a cell holds.
FORMULAS = [
    "=1+1",
    '=HYPERLINK("http://127.0.0.1:9/";"click")',
    "+1+1",
    "-1+1",
    "@SUM(1;1)",
    "\t=1+1",
    "\r=1+1",
    "  =2+2",
    "=cmd|' /C calc'!A0",
    "\u001b[31m=1+1",
]

failures = []


def check(what, ok):
    if not ok:
        failures.append(what)


def quoted(text):
    """A catalog text in its quotes, with the escapes the format knows."""
    out = []
    for c in text:
        if c in '"\\':
            out.append("\\" + c)
        elif c == "\n":
            out.append("\\n")
        elif c == "\t":
            out.append("\\t")
        elif c == "\r":
            out.append("\\r")
        elif ord(c) < 0x20:
            out.append("\\u%04X" % ord(c))
        else:
            out.append(c)
    return '"' + "".join(out) + '"'


def formula_catalog(english, folder):
    """The English catalog with a formula for every text; its sentences left
    out, so that the pieces serve."""
    keys = re.findall(r"^\s*([A-Za-z0-9_.]+)\s*=", open(english, encoding="utf-8").read(), re.M)
    keys = [k for k in keys if ".Sentence." not in k]
    os.makedirs(os.path.join(folder, "en"), exist_ok=True)
    with open(os.path.join(folder, "en", "OmbrelReport_msg.catalog"), "w", encoding="utf-8") as f:
        for i, key in enumerate(keys):
            f.write(f"{key} = {quoted(FORMULAS[i % len(FORMULAS)])};\n")


def spreadsheet_safe(text):
    """What the CSV for spreadsheets writes of a text."""
    shown = "".join(chr(0x2400 + ord(c)) if ord(c) < 32 and c not in "\t\n\r"
                    else "\u2421" if c == "\x7f" else c for c in text)
    first = text.lstrip(" ")[:1]
    return "'" + shown if first and first in "=+-@\t\r" else shown


def cell_text(cell):
    """The text of a cell as the spreadsheet shows it: paragraphs joined by
    line ends, runs of spaces, tabs and breaks put back."""
    def walk(node):
        parts = [node.text or ""]
        for child in node:
            tag = child.tag.split("}")[1]
            if tag == "s":
                parts.append(" " * int(child.get(f"{{{TEXT}}}c", "1")))
            elif tag == "tab":
                parts.append("\t")
            elif tag == "line-break":
                parts.append("\n")
            else:
                parts.append(walk(child))
            parts.append(child.tail or "")
        return "".join(parts)
    return "\n".join(walk(p) for p in cell.findall(f"{{{TEXT}}}p"))


def open_in_calc(csv_file, separator, work, language):
    """The rows of the first sheet, each a list of (text, value type,
    formula), as LibreOffice reads the file with formulas evaluated."""
    separator_code = {",": "44", ";": "59"}[separator]
    # Separator, text quote, character set left to Calc (it reads the byte
    # order mark), first line, no column formats, the reader's language
    # (1033 en-US, 1036 fr-FR), quoted fields not forced to text, special
    # numbers detected, then formulas evaluated.
    options = f"CSV:{separator_code},34,,1,,{language},false,true,false,false,false,-1,true"
    out = os.path.join(work, "calc")
    os.makedirs(out, exist_ok=True)
    subprocess.run(["soffice", "--headless", "--norestore", f"--infilter={options}",
                    "--convert-to", "fods", "--outdir", out, csv_file],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env={**os.environ, "HOME": os.path.join(work, "home")})
    name = os.path.splitext(os.path.basename(csv_file))[0] + ".fods"
    sheet = next(ET.parse(os.path.join(out, name)).iter(f"{{{TABLE}}}table"))
    rows = []
    for row in sheet.iter(f"{{{TABLE}}}table-row"):
        cells = []
        for cell in row.findall(f"{{{TABLE}}}table-cell"):
            repeat = int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
            cells += [(cell_text(cell), cell.get(f"{{{OFFICE}}}value-type"),
                       cell.get(f"{{{TABLE}}}formula"))] * min(repeat, 64)
        while cells and cells[-1] == ("", None, None):
            cells.pop()
        if cells:
            rows.append(cells)
    return rows


def feed(jsonl):
    """The reports of a JSON Lines feed, without its run line and summary."""
    with open(jsonl, encoding="utf-8") as f:
        lines = [json.loads(line) for line in f]
    return [line for line in lines if "run" not in line and "summary" not in line]


def compare(name, rows, reports, texts_as):
    """Every cell of the file against the feed: texts as texts_as says,
    numbers as numbers, no formula anywhere."""
    header = [c[0] for c in rows[0]]
    check(f"{name}: {len(rows) - 1} rows for {len(reports)} reports", len(rows) - 1 == len(reports))
    formulas = [c for row in rows for c in row if c[2]]
    check(f"{name}: cells evaluated: {formulas[:3]}", not formulas)
    for row, report in zip(rows[1:], reports):
        # Calc drops the empty cells that end a row.
        check(f"{name} report {report['position']}: {len(row)} cells", len(row) <= len(header))
        cells = dict(zip(header, row + [("", None, None)] * (len(header) - len(row))))
        for field in ("position", "element_id"):
            check(f"{name} report {report['position']}: {field} is a number",
                  cells[field][1] == "float" and cells[field][0] == str(report[field]))
        # A reader whose decimal mark differs from the file's gets texts.
        for field in ("measured", "allowed"):
            if cells[field][0] and ".." not in cells[field][0]:
                check(f"{name} report {report['position']}: {field} {cells[field]} is a number",
                      cells[field][1] == "float")
        for field in ("element_kind", "text"):
            want = texts_as(report[field]).replace("\r\n", "\n").replace("\r", "\n")
            # Calc's own: a text of several lines loses its tabs.
            if "\n" in want:
                want = want.replace("\t", "")
            check(f"{name} report {report['position']}: {field} {cells[field][0]!r} "
                  f"is not {want!r}", cells[field][0] == want)


def demo(tool, work, name, args):
    csv_file = os.path.join(work, name + ".csv")
    jsonl = os.path.join(work, name + ".jsonl")
    subprocess.run([tool, "demo", "--seed", "7", "--elements", "400", "--csv", csv_file,
                    "--jsonl", jsonl] + args, check=True, stdout=subprocess.DEVNULL)
    return csv_file, feed(jsonl)


def main():
    tool, catalogs, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    formulas = os.path.join(work, "formulas")
    formula_catalog(os.path.join(catalogs, "en", "OmbrelReport_msg.catalog"), formulas)

    safe, reports = demo(tool, work, "safe", ["--lang", "en", "--catalog-dir", formulas])
    check("the texts start with formulas", sum(r["text"][:1] in "=+-@\t\r" for r in reports) > 100)
    compare("default CSV", open_in_calc(safe, ",", work, 1033), reports, spreadsheet_safe)

    raw, _ = demo(tool, work, "raw", ["--lang", "en", "--catalog-dir", formulas, "--csv-raw"])
    evaluated = [c for row in open_in_calc(raw, ",", work, 1033) for c in row if c[2]]
    check("the raw CSV has formulas that Calc evaluates", len(evaluated) > 0)

    french, reports = demo(tool, work, "rapport", ["--lang", "fr", "--csv-bom",
                                                   "--csv-separator", "language"])
    with open(french, "rb") as f:
        check("the French CSV starts with a byte order mark", f.read(3) == b"\xef\xbb\xbf")
    check("French texts with accents", any("é" in r["text"] for r in reports))
    compare("French CSV", open_in_calc(french, ";", work, 1036), reports, spreadsheet_safe)

    if failures:
        print("\n".join(failures[:40]))
        print(f"{len(failures)} failures")
        return 1
    print(f"LibreOffice Calc read the CSV files cell by cell: nothing evaluated in the default "
          f"form ({len(evaluated)} formulas in the raw one), the French file in its columns")
    return 0


sys.exit(main())
