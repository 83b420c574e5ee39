#!/usr/bin/env python3
"""Build resources/communes/communes.tsv from the npm package codes-postaux.

Usage: make-communes.py PACKAGE_DIR [OUTPUT]
  PACKAGE_DIR  the unpacked package (holds codes-postaux.json and package.json),
               e.g. /tmp/cp/package after `npm pack codes-postaux && tar xzf codes-postaux-*.tgz`
  OUTPUT       defaults to resources/communes/communes.tsv next to this script's folder

One line per distinct (departement, postal code, commune name):
  departement<TAB>postal code<TAB>name
sorted by departement, postal code, name; lines starting with '#' are comments.
"""
import json
import re
import sys
from pathlib import Path

POSTAL_CODE = re.compile(r"^[0-9]{5}$")
INSEE_CODE = re.compile(r"^(?:[0-9]{2}|2A|2B)[0-9]{3}$")


def departement(insee):
    # Overseas communes carry a three-character departement (971, 972, ... 98x).
    return insee[:3] if insee[:2] in ("97", "98") else insee[:2]


def main(argv):
    if len(argv) not in (2, 3):
        sys.exit(__doc__)
    package = Path(argv[1])
    output = Path(argv[2]) if len(argv) == 3 else \
        Path(__file__).resolve().parent.parent / "resources" / "communes" / "communes.tsv"

    meta = json.loads((package / "package.json").read_text(encoding="utf-8"))
    entries = json.loads((package / "codes-postaux.json").read_text(encoding="utf-8"))

    rows = set()
    for entry in entries:
        postal = entry["codePostal"].strip()
        insee = entry["codeCommune"].strip().upper()
        name = " ".join(entry["nomCommune"].split())
        if not POSTAL_CODE.match(postal) or not INSEE_CODE.match(insee) or not name:
            sys.exit(f"unexpected entry: {entry!r}")
        rows.add((departement(insee), postal, name))

    lines = [
        f"# {meta['name']} {meta['version']} ({meta['license']}), Base Adresse Nationale: {meta['homepage']}",
        "# departement\tpostal code\tcommune",
    ]
    lines += ["\t".join(row) for row in sorted(rows)]
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_text("\n".join(lines) + "\n", encoding="utf-8", newline="\n")
    print(f"{output}: {len(rows)} communes, {len({r[0] for r in rows})} departements")


if __name__ == "__main__":
    main(sys.argv)
