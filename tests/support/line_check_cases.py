"""Runs the cases of a source line check's self-test: each case writes one file into a tree of
its own and runs the check over its "lib" and "core" folders, which is to fail exactly for the
cases that say so. Prints one line per case; the exit status is 1 when any case went wrong."""
import os
import subprocess
import sys
import tempfile


def run_cases(checker, cases):
    """cases: (name, file, text, expected to fail)."""
    failures = []
    for name, path, text, should_fail in cases:
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, os.path.dirname(path)))
            with open(os.path.join(root, path), 'w') as f:
                f.write(text + '\n')
            run = subprocess.run([sys.executable, checker, '--root', root, 'lib', 'core'],
                                 capture_output=True, text=True)
            ok = (run.returncode == 1) == should_fail
            print(('ok   ' if ok else 'FAIL ') + name)
            if not ok:
                failures.append(name)
                print(run.stdout + run.stderr)
    print(f'{len(cases) - len(failures)} of {len(cases)} cases pass')
    return 1 if failures else 0
