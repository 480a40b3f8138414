#!/usr/bin/python3
"""Prints a workbook for the export tests: the sheet names on the first line
(tab-separated), then one line per non-empty cell of the first sheet:
address, type (n number, s string), value. Strings escape \\, tab and line
feed; numbers print with repr."""
import sys

import openpyxl


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r")


def main():
    book = openpyxl.load_workbook(sys.argv[1])
    print("\t".join(book.sheetnames))
    sheet = book.worksheets[0]
    for row in sheet.iter_rows():
        for cell in row:
            if cell.value is None:
                continue
            if isinstance(cell.value, (int, float)) and not isinstance(cell.value, bool):
                print(f"{cell.coordinate}\tn\t{float(cell.value)!r}")
            else:
                print(f"{cell.coordinate}\ts\t{escape(str(cell.value))}")


main()
