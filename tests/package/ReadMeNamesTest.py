#!/usr/bin/env python3
"""The portable package's read-me files name only what the programs know.

    ReadMeNamesTest.py SOURCE_ROOT

Reads package/README-zh.txt and package/README-en.txt and fails on a command-line switch
("/reload") or a settings file ("colours.ini") that no source of src/ knows: a read-me that
names them tells users of something that is not there (or no longer is). The known names are
read from the sources' string literals, never listed here: a switch is a literal such as
L"/import", a settings file a literal ending in ".ini" ("main.ini", ".\\ini\\main.ini"), and
the category files are the name the sources compose from "run", a number and ".ini". Each
read-me must also say the version it describes (@VERSION@, which the package script fills).

Before the read-me files, the reader checks itself on a table of lines.
"""
import pathlib
import re
import sys

LITERAL = re.compile(r'L?"((?:[^"\\\n]|\\.)*)"')
# A switch in a read-me: a "/" that follows no word, path or address character.
README_SWITCH = re.compile(r'(?<![\w.\\/:%-])/[A-Za-z][\w-]*')
README_INI = re.compile(r'[\w<>*%.-]*\.ini\b', re.IGNORECASE)
# The category files, composed in the sources as "run" + number + ".ini".
COMPOSED_RUN = re.compile(r'L?"run"\s*\+[^;]*?L?"\.ini"')
RUN_FORMS = re.compile(r'run(\d+|\*|<k>)\.ini', re.IGNORECASE)
READMES = ('package/README-zh.txt', 'package/README-en.txt')


class Known:
    def __init__(self, switches, files, run_files):
        self.switches = switches
        self.files = files
        self.run_files = run_files

    def file_known(self, name):
        if name.lower() in self.files:
            return True
        return self.run_files and RUN_FORMS.fullmatch(name) is not None


def known_from_sources(src):
    switches, files, run_files = set(), set(), False
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.cpp', '.h', '.rc'):
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        run_files = run_files or COMPOSED_RUN.search(text) is not None
        for match in LITERAL.finditer(text):
            literal = match.group(1).replace('\\\\', '\\')
            if re.fullmatch(r'/[a-z]+', literal):
                switches.add(literal)
            last = re.split(r'[\\/]', literal)[-1]
            if re.fullmatch(r'\w+\.ini', last, re.ASCII):
                files.add(last.lower())
    return Known(switches, files, run_files)


def unknown_names(text, known):
    """The switches and settings files of a read-me's text that the programs do not know."""
    faults = []
    for number, line in enumerate(text.splitlines(), start=1):
        for switch in README_SWITCH.findall(line):
            if switch not in known.switches:
                faults.append(f'line {number}: the switch {switch} is no switch of the programs')
        for name in README_INI.findall(line):
            # A path's last part: ini\ItemList.ini, .\ini\main.ini
            file = re.split(r'[\\/]', name)[-1]
            if not known.file_known(file):
                faults.append(f'line {number}: the settings file {file} is no file of the programs')
    return faults


def self_test(known):
    """The reader on lines whose verdict is known: it finds what is stale and only that."""
    cases = [
        # line, how many faults
        ('listedit.exe /import "D:\\Tools" /save', 0),
        ('listedit.exe /category 2 /entry 5', 0),
        ('listedit.exe /recover', 0),
        ('listedit.exe /reload', 1),
        ('qeshshell.exe /minimized /tray', 2),
        ('.\\ini\\main.ini and ini\\ItemList.ini', 0),
        ('ini\\run1.ini, run2.ini, run12.ini, run*.ini', 0),
        ('settings in .\\ini\\colours.ini', 1),
        ('PREFS.INI beside main.ini', 1),
        ('x64/x86, Ctrl+Tab / Ctrl+Shift+Tab, https://example.org/a/b', 0),
        ('\\Tools\\npp\\notepad++.exe and %SystemRoot%\\System32\\notepad.exe', 0),
        ('a runner.ini', 1),
    ]
    failures = []
    for line, expected in cases:
        found = unknown_names(line, known)
        if len(found) != expected:
            failures.append(f'self-test: "{line}": expected {expected} fault(s), found {found}')
    return failures


def main(root):
    root = pathlib.Path(root)
    known = known_from_sources(root / 'src')
    failures = []
    if not known.switches or not known.files or not known.run_files:
        failures.append('the sources gave no switches, settings files or category files: the reader is broken')
    failures += self_test(known)
    for readme in READMES:
        text = (root / readme).read_text(encoding='utf-8')
        failures += [f'{readme}: {fault}' for fault in unknown_names(text, known)]
        if '@VERSION@' not in text:
            failures.append(f'{readme}: does not say which version it describes (@VERSION@)')
    for failure in failures:
        print(failure)
    print(f'known switches: {" ".join(sorted(known.switches))}; settings files: '
          f'{" ".join(sorted(known.files))}{" run<k>.ini" if known.run_files else ""}')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
