#!/usr/bin/env python3
"""Reads a CTest JUnit file and prints, one per line, the failed tests whose only sanitizer
finding is a new/delete size mismatch raised inside Qt WebEngine's Chromium. Chromium is not
built for the sanitizers and deletes some objects through a pointer of another type; clang's
suppression file cannot name that check by library, so such tests are run again with only that
check off. A mismatch in our own code has one of our frames next to the delete and is not listed.
Exits with 1 when any other test failed."""
import re
import sys
import xml.etree.ElementTree as ET

MISMATCH = re.compile(r"ERROR: AddressSanitizer: new-delete-type-mismatch")
# The frame that called operator delete: frame #1 of the report.
CALLER = re.compile(r"new-delete-type-mismatch.*?\n\s*#0 [^\n]*\n\s*#1 [^\n]*libQt6WebEngine", re.S)
OTHER_FINDING = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer): (?!new-delete-type-mismatch)|runtime error:")


def chromium_only(output: str) -> bool:
    return bool(MISMATCH.search(output)) and bool(CALLER.search(output)) \
        and not OTHER_FINDING.search(output)


def main(path: str) -> int:
    status = 0
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.get("status") in ("run", "disabled"):
            continue
        output = "".join(node.text or "" for node in case.iter("system-out"))
        if case.get("status") == "fail" and chromium_only(output):
            print(case.get("name"))
        else:
            print(f"failed: {case.get('name')}", file=sys.stderr)
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
