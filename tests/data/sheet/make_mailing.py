#!/usr/bin/python3
"""Makes mailing200.xlsx, the address list of the mailing tests: a heading row and 200 records of
name, address, zip code and customer number. The zip codes are numbers shown with five digits
(format 00000), so that codes below 10000 keep their leading zeros only through the format.

Run with Debian's Python (python3-openpyxl):  /usr/bin/python3 make_mailing.py
The tests compute the same records (see MailingRecord in tests/dialogs), so change both together.
"""
import os

import openpyxl

HERE = os.path.dirname(os.path.abspath(__file__))
FAMILY = "김이박최정강조윤장임"
GIVEN = ["민준", "서연", "도윤", "지우", "하준", "서윤", "시우", "하은", "주원", "지민", "예준"]


def record(r):
    name = "%s%s%03d" % (FAMILY[r % 10], GIVEN[r % 11], r)
    address = "서울특별시 종로구 세종대로 %d" % r
    zip_code = (r * 379) % 100000
    customer = "CN%06d" % (r * 7 + 100)
    return name, address, zip_code, customer


def main():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "발송"
    ws.append(["이름", "주소", "우편번호", "고객번호"])
    for r in range(1, 201):
        ws.append(list(record(r)))
        ws.cell(row=r + 1, column=3).number_format = "00000"
    wb.save(os.path.join(HERE, "mailing200.xlsx"))


if __name__ == "__main__":
    main()
