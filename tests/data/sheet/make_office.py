#!/usr/bin/python3
"""Makes office.xlsx and office.xls, a mailing list as an office keeps it, saved by LibreOffice Calc
so that the formula results are stored in the files as an office program stores them:

  row 1     a title merged over the columns
  row 2     the headings
  row 3...  one record a row: 이름, 주소 (two lines), 전화 (a hidden column), 우편번호 (00000),
            단가 and 금액 (#,##0; 금액 is the formula =E*F), 수량, 고객번호
  record 17 (row 19) is hidden.

Run with Debian's Python (python3-openpyxl) and LibreOffice on the PATH:
  /usr/bin/python3 make_office.py [records] [folder]
The tests compute the same records (OfficeRecord in tests/ui), so change both together.
"""
import os
import shutil
import subprocess
import sys
import tempfile

import openpyxl
from openpyxl.styles import Alignment

HERE = os.path.dirname(os.path.abspath(__file__))
FAMILY = "김이박최정강조윤장임"
GIVEN = ["민준", "서연", "도윤", "지우", "하준", "서윤", "시우", "하은", "주원", "지민", "예준"]
HIDDEN_RECORD = 17


def record(r):
    name = "%s%s%04d" % (FAMILY[r % 10], GIVEN[r % 11], r)
    address = "서울특별시 종로구 세종대로 %d\n정부서울청사 %d동" % (r, r % 9 + 1)
    phone = "010-5555-%04d" % r
    zip_code = (r * 379) % 100000
    price = 1000 + (r * 7919) % 90000
    count = r % 7 + 1
    customer = "CN%06d" % (r * 7 + 100)
    return name, address, phone, zip_code, price, count, customer


def main():
    records = int(sys.argv[1]) if len(sys.argv) > 1 else 50
    out = sys.argv[2] if len(sys.argv) > 2 else HERE
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "발송"
    ws["A1"] = "2026년 12월 발송 목록"
    ws.merge_cells("A1:H1")
    ws["A1"].alignment = Alignment(horizontal="center")
    ws.append(["이름", "주소", "전화", "우편번호", "단가", "수량", "금액", "고객번호"])
    for r in range(1, records + 1):
        name, address, phone, zip_code, price, count, customer = record(r)
        row = r + 2
        ws.append([name, address, phone, zip_code, price, count, "=E%d*F%d" % (row, row), customer])
        ws.cell(row=row, column=2).alignment = Alignment(wrap_text=True)
        ws.cell(row=row, column=4).number_format = "00000"
        ws.cell(row=row, column=5).number_format = "#,##0"
        ws.cell(row=row, column=7).number_format = "#,##0"
    ws.column_dimensions["C"].hidden = True
    ws.row_dimensions[HIDDEN_RECORD + 2].hidden = True
    for col, width in zip("ABDEFGH", (14, 30, 10, 10, 6, 12, 12)):
        ws.column_dimensions[col].width = width
    with tempfile.TemporaryDirectory() as tmp:
        source = os.path.join(tmp, "office.xlsx")
        wb.save(source)
        converted = os.path.join(tmp, "out")
        os.mkdir(converted)
        profile = "-env:UserInstallation=file://" + os.path.join(tmp, "profile")
        for kind in ("xlsx", "xls"):
            subprocess.run(["libreoffice", profile, "--headless", "--convert-to", kind, "--outdir", converted,
                            source], check=True, stdout=subprocess.DEVNULL)
            shutil.copy(os.path.join(converted, "office." + kind), os.path.join(out, "office." + kind))


if __name__ == "__main__":
    main()
