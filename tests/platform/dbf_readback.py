"""Reads dBase files with dbfread, an independent reader, and prints what it
found as JSON, one line a file: the code page it guessed, the fields and the
records. Numbers are read as exact decimals, dates as ISO text, blanks as null."""
import json
import sys
from decimal import Decimal

from dbfread import DBF, FieldParser


class ExactNumbers(FieldParser):
    def parseN(self, field, data):
        text = data.strip()
        return Decimal(text.decode("ascii")) if text else None


def shown(value):
    if isinstance(value, Decimal):
        return str(value)
    if hasattr(value, "isoformat"):
        return value.isoformat()
    return value


for path in sys.argv[1:]:
    table = DBF(path, parserclass=ExactNumbers, load=True)
    print(json.dumps({
        "encoding": table.encoding,
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [[shown(v) for v in record.values()] for record in table.records],
    }, ensure_ascii=False))
