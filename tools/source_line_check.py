"""The walk the source line checks share: every .h and .cpp file below the folders given, but
the unit the check guards, read line by line by the check's own rule; one line printed per
offending line, and exit status 1 when there is any."""
import argparse
import os

SOURCE_SUFFIXES = ('.h', '.cpp')


def check(root, folders, guarded_unit, offending_lines, label):
    """Lines "path:number: label: line" of every line offending_lines(text) yields as
    (number, line) for a file's text."""
    problems = []
    for folder in folders:
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                path = os.path.relpath(os.path.join(directory, name), root)
                if not name.endswith(SOURCE_SUFFIXES) or os.path.splitext(path)[0] == guarded_unit:
                    continue
                with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
                    for number, line in offending_lines(f.read()):
                        problems.append(f'{path}:{number}: {label}: {line}')
    return problems


def main(doc, guarded_unit, offending_lines, label, failed, passed):
    """Runs a check from the command line "--root DIR FOLDER...": failed is told with the
    number of offending lines, passed when there is none."""
    parser = argparse.ArgumentParser(description=doc.splitlines()[0])
    parser.add_argument('--root', required=True)
    parser.add_argument('folders', nargs='+', metavar='FOLDER')
    args = parser.parse_args()
    problems = check(args.root, args.folders, guarded_unit, offending_lines, label)
    for problem in problems:
        print(problem)
    if problems:
        print(failed.format(count=len(problems)))
        return 1
    print(passed)
    return 0
