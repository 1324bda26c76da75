# Reads an exchange zip the way a peer would, with Python's zipfile and
# Debian's dbfread, and prints what it holds as JSON: each entry's name and
# compression, and each dBase file's fields and records as their raw text
# (Windows-1252, blanks stripped), so that amounts are compared exactly.
# Given a dBase file instead of a zip, prints that one table alone.
import json
import os
import sys
import tempfile
import zipfile

from dbfread import DBF


def read_table(path):
    table = DBF(path, raw=True, encoding="cp1252")
    return {
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [[value.decode("cp1252").strip() for value in record.values()] for record in table],
    }


if sys.argv[1].lower().endswith(".dbf"):
    print(json.dumps(read_table(sys.argv[1])))
    sys.exit(0)

archive = zipfile.ZipFile(sys.argv[1])
bad = archive.testzip()
if bad is not None:
    sys.exit("CRC incorrect: " + bad)
result = {"entries": [], "tables": {}}
with tempfile.TemporaryDirectory() as folder:
    for info in archive.infolist():
        result["entries"].append({"name": info.filename, "compression": info.compress_type})
        path = archive.extract(info, folder)
        result["tables"][info.filename] = read_table(path)
print(json.dumps(result))
