#!/usr/bin/python3
"""Reads a workbook as a user's spreadsheet program would and prints what it holds as JSON.

Usage: read_xlsx.py <file.xlsx>

Per sheet: name, selected tab, every cell with a value or a style (value, formula, cached result,
number format, raw style index, whether all four borders are drawn, alignment), merged ranges,
column widths and page setup. For the whole file: the active sheet, the zip parts, the defined
names with their scope and whether openpyxl could read the file at all.
"""

import json
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

NS = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}


def plain(value):
    if value is None or isinstance(value, (bool, int, float, str)):
        return value
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return str(value)


def raw_styles(path):
    """The style index every cell carries in the file itself, per sheet name."""
    styles = {}
    with zipfile.ZipFile(path) as z:
        workbook = ET.fromstring(z.read("xl/workbook.xml"))
        rels = ET.fromstring(z.read("xl/_rels/workbook.xml.rels"))
        targets = {r.get("Id"): r.get("Target") for r in rels}
        rid = "{http://schemas.openxmlformats.org/officeDocument/2006/relationships}id"
        for sheet in workbook.find("m:sheets", NS):
            target = targets[sheet.get(rid)]
            part = target.lstrip("/") if target.startswith("/") else "xl/" + target
            root = ET.fromstring(z.read(part))
            cells = {}
            for c in root.iter("{%s}c" % NS["m"]):
                cells[c.get("r")] = int(c.get("s", "0"))
            styles[sheet.get("name")] = cells
    return styles


def main():
    path = sys.argv[1]
    out = {"parts": [], "defined_names": [], "sheets": []}
    with zipfile.ZipFile(path) as z:
        out["parts"] = z.namelist()
        out["zip_ok"] = z.testzip() is None
        workbook = ET.fromstring(z.read("xl/workbook.xml"))
        names = workbook.find("m:definedNames", NS)
        if names is not None:
            for n in names:
                out["defined_names"].append({"name": n.get("name"), "localSheetId": n.get("localSheetId")})
        out["workbook_sheet_names"] = [s.get("name") for s in workbook.find("m:sheets", NS)]
        view = workbook.find("m:bookViews/m:workbookView", NS)
        out["activeTab"] = int(view.get("activeTab", "0")) if view is not None else 0
        if "docProps/core.xml" in out["parts"]:
            core = ET.fromstring(z.read("docProps/core.xml"))
            created = core.find("{http://purl.org/dc/terms/}created")
            out["created"] = created.text if created is not None else None
        if "docProps/app.xml" in out["parts"]:
            app = ET.fromstring(z.read("docProps/app.xml"))
            vt = "{http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes}"
            ep = "{http://schemas.openxmlformats.org/officeDocument/2006/extended-properties}"
            titles = app.find(ep + "TitlesOfParts")
            out["app_titles"] = [t.text for t in titles.iter(vt + "lpstr")] if titles is not None else []

    styles = raw_styles(path)
    formulas = openpyxl.load_workbook(path, data_only=False)
    cached = openpyxl.load_workbook(path, data_only=True)
    out["active"] = formulas.sheetnames.index(formulas.active.title)
    for ws in formulas.worksheets:
        cws = cached[ws.title]
        sheet = {
            "name": ws.title,
            "selected": bool(ws.sheet_view.tabSelected),
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.customWidth},
            "paper": ws.page_setup.paperSize,
            "orientation": ws.page_setup.orientation,
            # Not written means 1 page.
            "fitToWidth": 1 if ws.page_setup.fitToWidth is None else ws.page_setup.fitToWidth,
            "fitToHeight": ws.page_setup.fitToHeight,
            "fitToPage": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
            "max_row": ws.max_row,
            "cells": {},
        }
        raw = styles.get(ws.title, {})
        for row in ws.iter_rows():
            for cell in row:
                if cell.coordinate not in raw and cell.value is None:
                    continue
                value = cell.value
                entry = {
                    "style": raw.get(cell.coordinate, -1),
                    "format": cell.number_format,
                    "type": cell.data_type,
                    "bold": bool(cell.font and cell.font.b),
                    "fill": cell.fill.fgColor.rgb if cell.fill and cell.fill.fill_type == "solid" else None,
                    "wrap": bool(cell.alignment and cell.alignment.wrap_text),
                    "halign": cell.alignment.horizontal if cell.alignment else None,
                    "valign": cell.alignment.vertical if cell.alignment else None,
                    "border": all(getattr(cell.border, side).style == "thin"
                                  for side in ("left", "right", "top", "bottom")),
                    "anyBorder": any(getattr(cell.border, side).style is not None
                                     for side in ("left", "right", "top", "bottom")),
                }
                if isinstance(value, str) and value.startswith("="):
                    entry["formula"] = value
                    entry["value"] = plain(cws[cell.coordinate].value)
                else:
                    entry["value"] = plain(value)
                sheet["cells"][cell.coordinate] = entry
        out["sheets"].append(sheet)
    json.dump(out, sys.stdout, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
