#!/usr/bin/env python3
"""The package's sample catalogue for Windows (demo/windows/ini) is what the README says.

    SampleCatalogueTest.py SOURCE_ROOT

- The committed list files of both sample catalogues are what demo/make-demo-lists.py writes.
- Every launcher of the Windows sample names a program of the Windows folder or its System32
  through %SystemRoot% (no drive letter), and every picture it names is in demo/icon.
- A launcher of the Windows sample that the Wine catalogue (demo/ini) also has is the same
  line there.
- The README's table of the sample has one row per launcher, in order, with its category and
  the program and arguments it starts.
"""
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

TABLE_HEADER = '| category | launcher | starts | Windows | under Wine 8 |'
# The Windows folder itself or its System32, by the environment's name for it: nothing deeper.
SAMPLE_PATH = re.compile(r'%SystemRoot%\\(System32\\)?[^\\%:/]+\.exe', re.IGNORECASE)


def read_catalogue(ini):
    """[(category, picture, [(caption, picture, path, arguments, tooltip), ...]), ...]"""
    def lines(name):
        data = (ini / name).read_bytes()
        if b'\n' in data.replace(b'\r\n', b''):
            raise ValueError(f'{ini / name}: a line ends without CR LF')
        return data.decode('gbk').split('\r\n')
    item_list = lines('ItemList.ini')
    categories = []
    for k in range(1, int(item_list[0]) + 1):
        caption, picture = item_list[k].split('|')[:2]
        launchers = []
        for line in lines(f'run{k}.ini'):
            fields = (line.split('=', 2)[1].split('|') + [''] * 6)[:6]
            launchers.append((fields[0], fields[1], fields[3], fields[4], fields[5]))
        categories.append((caption, picture, launchers))
    return categories


def readme_rows(readme):
    rows, in_table = [], False
    for line in readme.read_text(encoding='utf-8').splitlines():
        if line == TABLE_HEADER:
            in_table = True
            continue
        if not in_table:
            continue
        if not line.startswith('|'):
            break
        cells = [cell.strip() for cell in line.strip('|').split('|')]
        if cells[0].startswith('---'):
            continue
        rows.append((cells[0], cells[1], cells[2].strip('`')))
    return rows


def path_faults():
    """The path rule on paths whose verdict is known."""
    cases = [
        ('%SystemRoot%\\notepad.exe', True),
        ('%SystemRoot%\\System32\\calc.exe', True),
        ('%systemroot%\\system32\\cmd.exe', True),
        ('C:\\Windows\\notepad.exe', False),
        ('%SystemRoot%\\System32\\WindowsPowerShell\\v1.0\\powershell.exe', False),
        ('%ProgramFiles%\\Windows NT\\Accessories\\wordpad.exe', False),
        ('%SystemRoot%\\System32\\devmgmt.msc', False),
    ]
    return [f'path rule: {path} should {"" if ok else "not "}pass'
            for path, ok in cases if (SAMPLE_PATH.fullmatch(path) is not None) != ok]


def main(root):
    root = pathlib.Path(root)
    demo = root / 'demo'
    failures = path_faults()

    # The generator writes the files that are committed.
    with tempfile.TemporaryDirectory() as folder:
        copy = pathlib.Path(folder) / 'demo'
        (copy / 'ini').mkdir(parents=True)
        shutil.copy(demo / 'make-demo-lists.py', copy)
        subprocess.run([sys.executable, str(copy / 'make-demo-lists.py')], check=True)
        for written in sorted(copy.rglob('*.ini')):
            committed = demo / written.relative_to(copy)
            if not committed.exists() or committed.read_bytes() != written.read_bytes():
                failures.append(f'{committed.relative_to(root)} is not what demo/make-demo-lists.py writes')

    sample = read_catalogue(demo / 'windows' / 'ini')
    wine = {launcher[0]: launcher for _, _, launchers in read_catalogue(demo / 'ini') for launcher in launchers}
    expected_rows = []
    for category, picture, launchers in sample:
        if not (demo / 'icon' / picture).is_file():
            failures.append(f'category {category}: no picture icon/{picture}')
        for launcher in launchers:
            caption, image, path, arguments, _ = launcher
            if not SAMPLE_PATH.fullmatch(path):
                failures.append(f'{caption}: {path} is not a program of %SystemRoot% or its System32')
            if not (demo / 'icon' / image).is_file():
                failures.append(f'{caption}: no picture icon/{image}')
            if caption in wine and wine[caption] != launcher:
                failures.append(f'{caption}: the Wine catalogue has another line for it: {wine[caption]}')
            expected_rows.append((category, caption, f'{path} {arguments}'.strip()))

    rows = readme_rows(root / 'README.md')
    if rows != expected_rows:
        failures.append('README.md\'s table of the Windows sample differs from demo/windows/ini:')
        failures += [f'  README: {row}' for row in rows if row not in expected_rows]
        failures += [f'  lists:  {row}' for row in expected_rows if row not in rows]
        if sorted(rows) == sorted(expected_rows):
            failures.append('  (the same rows, in another order)')
    for failure in failures:
        print(failure)
    print(f'{len(expected_rows)} launchers in {len(sample)} categories')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2]))
