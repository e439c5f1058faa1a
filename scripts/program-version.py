#!/usr/bin/env python3
"""Prints the version the programs carry in their version resource ("1.0.0.0").

    program-version.py PROGRAM.exe...

Every program must carry the same version: the file and product version numbers, and the
"FileVersion" and "ProductVersion" texts that Windows shows in a file's properties, all alike.
Otherwise it says what differs and ends with 1. Both programs take their version from
res/version.h; the package script names its zips with what this prints.
"""
import struct
import sys

FIXED_SIGNATURE = 0xFEEF04BD


def utf16(text):
    return (text + '\0').encode('utf-16-le')


def aligned(offset):
    return (offset + 3) & ~3


def fixed_versions(data, name):
    """The file and product version numbers of VS_FIXEDFILEINFO, each as "a.b.c.d"."""
    key = data.find(utf16('VS_VERSION_INFO'))
    if key < 0:
        raise ValueError(f'{name}: no version resource')
    start = aligned(key + len(utf16('VS_VERSION_INFO')))
    fields = struct.unpack_from('<6I', data, start)
    if fields[0] != FIXED_SIGNATURE:
        raise ValueError(f'{name}: the version resource has no fixed file information')

    def text(ms, ls):
        return f'{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}'
    return text(fields[2], fields[3]), text(fields[4], fields[5])


def string_value(data, key, name):
    """The value of a String of the StringFileInfo block: the key, padding, the text."""
    at = data.find(utf16(key))
    if at < 0:
        raise ValueError(f'{name}: the version resource has no "{key}" text')
    start = aligned(at + len(utf16(key)))
    end = start
    while data[end:end + 2] != b'\0\0':
        end += 2
    return data[start:end].decode('utf-16-le')


def program_version(path):
    with open(path, 'rb') as f:
        data = f.read()
    file_version, product_version = fixed_versions(data, path)
    texts = {key: string_value(data, key, path) for key in ('FileVersion', 'ProductVersion')}
    seen = {file_version, product_version, *texts.values()}
    if len(seen) != 1:
        raise ValueError(f'{path}: its versions disagree: numbers {file_version} and {product_version}, '
                         f'texts {texts["FileVersion"]} and {texts["ProductVersion"]}')
    return file_version


def main(paths):
    if not paths:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        versions = {path: program_version(path) for path in paths}
    except (OSError, ValueError, struct.error) as error:
        print(f'program-version: {error}', file=sys.stderr)
        return 1
    if len(set(versions.values())) != 1:
        listed = ', '.join(f'{path} {version}' for path, version in versions.items())
        print(f'program-version: the programs\' versions differ: {listed}', file=sys.stderr)
        return 1
    print(next(iter(versions.values())))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
