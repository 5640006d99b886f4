#!/usr/bin/python3
"""Makes the workbook fixtures of the sheet tests.

Run with Debian's Python (python3-openpyxl, python3-xlwt):  /usr/bin/python3 make_fixtures.py
The Excel 95 files need Gnumeric (ssconvert) and the ko_KR.UTF-8 locale; they are committed.
The same address list goes into addresses.xlsx (openpyxl) and addresses.xls (xlwt); rich.xlsx is
written part by part to hold what openpyxl cannot write: rich runs, phonetic readings, inline text.
With LibreOffice present, addresses-lo.xls is LibreOffice's BIFF8 of the same list and
addresses.lo.csv its CSV export of the texts as shown; the tests read both, LibreOffice is not
needed to run them.
"""
import datetime
import os
import shutil
import subprocess
import tempfile
import zipfile

import openpyxl
import xlwt
from openpyxl.styles import Alignment, Font, PatternFill

HERE = os.path.dirname(os.path.abspath(__file__))

ROWS = [
    ("이름", "우편번호", "주소", "전화", "가입일", "금액", "비율"),
    ("홍길동", 3187, "서울특별시 종로구 세종대로 175", "010-1234-5678", datetime.date(2023, 12, 25), 1234567, 0.125),
    ("김철수", 6236, "서울특별시 강남구 테헤란로 152", "02-555-0101", datetime.date(2020, 2, 29), -2500.5, 1),
    ("Lee Young", 48058, "부산광역시 해운대구", "051-000-1111", datetime.date(1999, 1, 1), 0, 0.5),
]
FORMATS = [None, "00000", None, "@", "yyyy-mm-dd", "#,##0.00", "0%"]
LONG = "가나다라마바사" * 1300 + "abc"  # longer than one record: its shared string goes on in CONTINUE


def make_xlsx():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "주소록"
    for r, row in enumerate(ROWS, start=1):
        for c, v in enumerate(row, start=1):
            cell = ws.cell(row=r, column=c, value=v)
            if r > 1 and FORMATS[c - 1]:
                cell.number_format = FORMATS[c - 1]
    ws["A1"].font = Font(name="맑은 고딕", size=12, bold=True, color="FF0000")
    ws["A1"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["A1"].alignment = Alignment(horizontal="center")
    ws["A6"] = "합계"
    ws.merge_cells("A6:C6")
    ws["D6"] = "=SUM(F2:F4)"
    ws.column_dimensions["C"].width = 40
    ws.column_dimensions["G"].hidden = True
    ws.row_dimensions[4].hidden = True
    ws.row_dimensions[2].height = 30
    ws2 = wb.create_sheet("Second")
    ws2["B3"] = 3.14159
    ws2["C3"] = True
    wb.save(os.path.join(HERE, "addresses.xlsx"))


def make_xls():
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("주소록")
    styles = [xlwt.easyxf(num_format_str=f) if f else xlwt.XFStyle() for f in FORMATS]
    head = xlwt.easyxf("font: bold on, height 240, colour red; pattern: pattern solid, fore_colour yellow;"
                       " align: horiz center")
    for r, row in enumerate(ROWS):
        for c, v in enumerate(row):
            ws.write(r, c, v, head if (r, c) == (0, 0) else (styles[c] if r else xlwt.XFStyle()))
    ws.write_merge(5, 5, 0, 2, "합계")
    ws.write(5, 3, xlwt.Formula("SUM(F2:F4)"))
    ws.write(6, 0, LONG)
    ws.col(2).width = 40 * 256
    ws.col(6).hidden = True
    ws.row(3).hidden = True
    ws.row(1).height_mismatch = True
    ws.row(1).height = 600
    ws2 = wb.add_sheet("Second")
    ws2.write(2, 1, 3.14159)
    ws2.write(2, 2, True)
    ws2.write(3, 1, 42)  # small integers are stored as RK numbers
    wb.save(os.path.join(HERE, "addresses.xls"))


RICH_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>인라인</t></is></c></row>
<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>1E+20</v></c><c r="C2" t="e"><v>#DIV/0!</v></c></row>
</sheetData>
</worksheet>"""
RICH_SST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><r><rPr><b/></rPr><t>굵은</t></r><r><t xml:space="preserve"> 글자</t></r></si>
<si><t>東京</t><rPh sb="0" eb="2"><t>トウキョウ</t></rPh></si>
</sst>"""
RICH_BOOK = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"
 xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Rich" sheetId="1" r:id="rId7"/></sheets></workbook>"""
RICH_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId7" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet"
 Target="/xl/worksheets/data.xml"/></Relationships>"""


def make_rich():
    with zipfile.ZipFile(os.path.join(HERE, "rich.xlsx"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("xl/workbook.xml", RICH_BOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RICH_RELS)
        z.writestr("xl/sharedStrings.xml", RICH_SST)
        z.writestr("xl/worksheets/data.xml", RICH_SHEET)


RUNS_SHEET = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetData>
<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>0</v></c></row>
<row r="2"><c r="A2" t="inlineStr"><is><r><rPr><u/><rFont val="Arial"/><sz val="9"/></rPr><t>Under</t></r>\
<r><t>line</t></r></is></c></row>
<row r="3"><c r="A3" t="s"><v>1</v></c></row>
</sheetData>
</worksheet>"""
RUNS_SST = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="3" uniqueCount="2">
<si><r><t xml:space="preserve">Plain </t></r><r><rPr><b/><sz val="14"/><color rgb="FFFF0000"/>\
<rFont val="Arial"/></rPr><t>Bold</t></r><r><rPr><i/><sz val="11"/><rFont val="NanumGothic"/></rPr>\
<t xml:space="preserve"> 나눔</t></r></si>
<si><t>plain</t></si>
</sst>"""
RUNS_BOOK = RICH_BOOK.replace('name="Rich"', 'name="Runs"')
RUNS_TYPES = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/xl/workbook.xml"
 ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>
<Override PartName="/xl/worksheets/data.xml"
 ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>
<Override PartName="/xl/sharedStrings.xml"
 ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml"/>
</Types>"""
RUNS_ROOT_RELS = """<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument"
 Target="xl/workbook.xml"/></Relationships>"""
RUNS_RELS = RICH_RELS.replace('</Relationships>', """<Relationship Id="rId8"
 Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings"
 Target="sharedStrings.xml"/></Relationships>""")


def make_runs():
    """One cell in two faces with a colour and bold, as xlsx (shared and inline runs), as xlwt's
    BIFF8 and, with LibreOffice present, as LibreOffice's BIFF8 of the xlsx."""
    path = os.path.join(HERE, "runs.xlsx")
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("[Content_Types].xml", RUNS_TYPES)
        z.writestr("_rels/.rels", RUNS_ROOT_RELS)
        z.writestr("xl/workbook.xml", RUNS_BOOK)
        z.writestr("xl/_rels/workbook.xml.rels", RUNS_RELS)
        z.writestr("xl/sharedStrings.xml", RUNS_SST)
        z.writestr("xl/worksheets/data.xml", RUNS_SHEET)
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("Runs")
    bold = xlwt.Font()
    bold.name, bold.height, bold.bold, bold.colour_index = "Arial", 14 * 20, True, 2  # red
    nanum = xlwt.Font()
    nanum.name, nanum.height, nanum.italic = "NanumGothic", 11 * 20, True
    ws.write_rich_text(0, 0, ("Plain ", ("Bold", bold), (" 나눔", nanum)))
    ws.write(2, 0, "plain")
    wb.save(os.path.join(HERE, "runs.xls"))
    if not shutil.which("soffice"):
        print("soffice is not installed: runs-lo.xls is left as it is")
        return
    with tempfile.TemporaryDirectory() as tmp:
        profile = "-env:UserInstallation=file://" + os.path.join(tmp, "profile")
        subprocess.run(["soffice", profile, "--headless", "--convert-to", "xls", "--outdir", tmp, path],
                       check=True, capture_output=True)
        shutil.copy(os.path.join(tmp, "runs.xls"), os.path.join(HERE, "runs-lo.xls"))


def make_biff7():
    """Excel 95 workbooks (BIFF7 in code page 949), written by Gnumeric's ssconvert under a Korean
    locale: the address list, and a cell whose runs start after Korean characters, so that their
    byte positions differ from their character positions."""
    if not shutil.which("ssconvert"):
        print("ssconvert is not installed: addresses-95.xls and runs-95.xls are left as they are")
        return
    env = dict(os.environ, LANG="ko_KR.UTF-8", LC_ALL="ko_KR.UTF-8")
    sst = RUNS_SST.replace('<t xml:space="preserve">Plain </t>', '<t xml:space="preserve">가나 </t>')
    with tempfile.TemporaryDirectory() as tmp:
        runs = os.path.join(tmp, "runs.xlsx")
        with zipfile.ZipFile(runs, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("[Content_Types].xml", RUNS_TYPES)
            z.writestr("_rels/.rels", RUNS_ROOT_RELS)
            z.writestr("xl/workbook.xml", RUNS_BOOK)
            z.writestr("xl/_rels/workbook.xml.rels", RUNS_RELS)
            z.writestr("xl/sharedStrings.xml", sst)
            z.writestr("xl/worksheets/data.xml", RUNS_SHEET)
        for source, target in ((os.path.join(HERE, "addresses.xlsx"), "addresses-95.xls"), (runs, "runs-95.xls")):
            subprocess.run(["ssconvert", "-T", "Gnumeric_Excel:excel_biff7", source, os.path.join(HERE, target)],
                           check=True, capture_output=True, env=env)


def make_libreoffice():
    """LibreOffice's own BIFF8 of the address list, and its CSV export of the texts as shown."""
    if not shutil.which("soffice"):
        print("soffice is not installed: addresses-lo.xls and addresses.lo.csv are left as they are")
        return
    with tempfile.TemporaryDirectory() as tmp:
        csv = "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"
        for target in ("xls", csv):
            subprocess.run(["soffice", "--headless", "--convert-to", target, "--outdir", tmp,
                            os.path.join(HERE, "addresses.xlsx")], check=True, capture_output=True)
        shutil.copy(os.path.join(tmp, "addresses.xls"), os.path.join(HERE, "addresses-lo.xls"))
        shutil.copy(os.path.join(tmp, "addresses.csv"), os.path.join(HERE, "addresses.lo.csv"))


if __name__ == "__main__":
    make_xlsx()
    make_xls()
    make_rich()
    make_runs()
    make_biff7()
    make_libreoffice()
