#!/usr/bin/env python3
"""scripts/program-version.py on built programs: the package's names come from it.

    ProgramVersionTest.py SOURCE_ROOT SHELL.exe EDITOR.exe OTHER.exe

SHELL and EDITOR are the programs the package holds: they carry one version, the one
res/version.h sets. OTHER is a program with another version (and no version texts): the
reader refuses it beside them, and refuses a file that has no version resource at all.
"""
import pathlib
import re
import subprocess
import sys
import tempfile


def run(reader, *programs):
    done = subprocess.run([sys.executable, str(reader), *map(str, programs)], capture_output=True, text=True)
    return done.returncode, done.stdout.strip(), done.stderr.strip()


def main(root, shell, editor, other):
    root = pathlib.Path(root)
    reader = root / 'scripts' / 'program-version.py'
    header = (root / 'res' / 'version.h').read_text(encoding='utf-8')
    numbers = re.search(r'#define QESH_VERSION_NUMBERS\s+(\d+),(\d+),(\d+),(\d+)', header)
    text = re.search(r'#define QESH_VERSION_TEXT\s+"([^"]*)"', header)
    failures = []
    if not numbers or not text or '.'.join(numbers.groups()) != text.group(1):
        failures.append('res/version.h: QESH_VERSION_NUMBERS and QESH_VERSION_TEXT must say the same version')
    expected = text.group(1) if text else None

    with tempfile.TemporaryDirectory() as folder:
        plain = pathlib.Path(folder) / 'plain.exe'
        plain.write_bytes(b'MZ' + bytes(4096))
        cases = [
            # what, programs, exit code, output, message that must appear
            ('both programs', (shell, editor), 0, expected, ''),
            ('one program', (editor,), 0, expected, ''),
            ('another version beside them', (shell, editor, other), 1, '', str(other)),
            ('no version resource', (shell, plain), 1, '', 'no version resource'),
            ('no program', (), 2, '', ''),
        ]
        for what, programs, code, output, message in cases:
            got_code, got_output, got_error = run(reader, *programs)
            if got_code != code or got_output != (output or '') or message not in got_error:
                failures.append(f'{what}: expected exit {code}, "{output or ""}", an error naming "{message}"; '
                                f'got exit {got_code}, "{got_output}", "{got_error}"')
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    if len(sys.argv) != 5:
        print(__doc__.strip())
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
