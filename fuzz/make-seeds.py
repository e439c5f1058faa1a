#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target (fuzz/corpus/<target>/) in the input layout of
FuzzInput.h: fixed-size numbers first, then a mode byte and the text in that mode's encoding."""
import hashlib
import pathlib
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / 'corpus'
HOSTILE = CORPUS.parent.parent / 'tests' / 'fixtures' / 'pictures' / 'hostile'

UTF16, BYTES, GBK, RAW32 = 0, 1, 2, 3


def text(s, mode=UTF16):
    if mode == UTF16:
        return bytes([mode]) + s.encode('utf-16-le', 'surrogatepass')
    if mode == BYTES:
        return bytes([mode]) + s.encode('latin-1')
    if mode == GBK:
        return bytes([mode]) + s.encode('gbk', 'replace')
    return bytes([mode]) + s.encode('utf-32-le', 'surrogatepass')


def write(target, seeds):
    folder = CORPUS / target
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for data in seeds:
        # Content-named like libFuzzer's own files, so a merge never duplicates a seed.
        (folder / hashlib.sha1(data).hexdigest()).write_bytes(data)


W = 'C:\\Windows\\'
S = W + 'System32\\'
ITEM_LIST = '\r\n'.join(['4', '常用工具|tools.ico', '系统管理|system.ico', '娱乐游戏|games.ico', '网络工具|network.ico'])
RUN = '\r\n'.join([
    f'1=记事本|notepad.ico||{W}notepad.exe||打开记事本',
    f'2=命令行|cmd.ico||{S}cmd.exe|/k ver|命令提示符',
    '3=',
    '4',
    f'5=带 空格|a b.ico||C:\\Program Files\\App\\app.exe|"C:\\My Files\\x.txt"|提示',
    '6=|hidden.ico||x.exe||',
    '7=a=b|c',
])
LISTS = [ITEM_LIST, RUN, '', '\r\n', 'a\nb\rc\r\n', '|||', '==', 'x|y\r\n|\r\n=|=', '\ud83d\ude00|\ud800|\udc00']

write('fuzz_list_text', [text(s, m) for s in LISTS for m in (UTF16, GBK)] +
      [text('a|b=c\r\nd', BYTES), text('\U0010FFFF|=\r\n', RAW32)])

write('fuzz_launch_entries', [text(RUN, m) for m in (UTF16, GBK, RAW32)] +
      [text('\r\n'.join(f'{i}=b{i}|i||p{i}.exe|a|t' for i in range(30))),
       text('1=\ud83d\ude00|\udc00.ico||"q".exe|x|y'), text('', UTF16), text('1=c|i||p|a|t', RAW32)])


def category(k, s, mode=UTF16):
    return struct.pack('<i', k) + text(s, mode)


write('fuzz_category', [
    category(1, ITEM_LIST), category(4, ITEM_LIST, GBK), category(5, ITEM_LIST), category(0, '0'),
    category(1, '-5\r\na|b'), category(2, '+7\r\nx\r\ny|z'), category(1, '2147483647'), category(1, '99999999999'),
    category(1, '1000'), category(1, '1001'), category(1, '001000'), category(-1, 'abc\r\nq|r'),
    category(2**31 - 1, '3\r\n\r\n|'), category(1, ' 3'), category(1, '3 '), category(1, '+'), category(1, '٣', UTF16),
])


def argument(value, s, mode=UTF16):
    return struct.pack('<d', value) + text(s, mode)


write('fuzz_start_argument', [
    argument(0.5, ''), argument(1.5, '2'), argument(2.5, ' -1.5'), argument(-0.5, '\t+3.5x'),
    argument(2147483647.5, '2147483638.5'), argument(-2147483648.5, '-2147483657.5'), argument(1e300, '99999999999'),
    argument(float('inf'), '1' * 400), argument(float('nan'), '0.' + '0' * 400 + '1'), argument(5e-324, '-.5'),
    argument(0.0, '.'), argument(0.0, '-'), argument(0.0, '1e5'), argument(0.0, '0x10'), argument(0.0, '3', GBK),
    argument(0.0, '7.', BYTES),
])


def search(engine, s, mode=UTF16):
    return bytes([engine]) + text(s, mode)


write('fuzz_search_command', [
    search(0, '天气'), search(1, 'a b&c=d"e'), search(2, '\ud83d\ude00 \ud800x\udc00'), search(3, "-._~!*'()"),
    search(4, 'http://example.com/?q={$url}\0hello world'), search(5, 'say "{$url}" {$url}{$url\0"'),
    search(4, '{$url}'), search(4, '\0\0'), search(4, 'x{$url}y\0中文', GBK), search(0, '\U0001F600', RAW32),
    search(4, '{$u{$url}rl}\0%', BYTES),
])


def clock(fields, s, mode=UTF16):
    return struct.pack('<6i', *fields) + text(s, mode)


write('fuzz_clock', [
    clock((2024, 1, 2, 0, 5, 9), '欢迎 '), clock((2024, 12, 31, 12, 0, 0), ''), clock((999, 1, 1, 23, 59, 59), 'x'),
    clock((-5, -1, -31, -1, -59, -9), '你好', GBK), clock((2**31 - 1, -2**31, 0, -2**31, 2**31 - 1, 100), ''),
    clock((10000, 13, 32, 24, 60, 60), '\ud800', UTF16), clock((2008, 8, 8, 11, 7, 9), 'a|b', BYTES),
])


write('fuzz_settings', [struct.pack('<3i', *v) for v in (
    (1, -1, 0), (6, 23, 8), (5, 24, 9), (0, -2, -1), (-2**31, 2**31 - 1, 2**31 - 1), (2**31 - 1, -2**31, -2**31))])


def writer(edits, s, mode=UTF16):
    return bytes([len(edits)]) + b''.join(bytes(e) for e in edits) + text(s, mode)


RUN2 = '1=任务管理|taskmgr.ico||C:\\Windows\\System32\\taskmgr.exe||任务管理器\r\nk=a|b|c|d|e|f|g\r\nno value\r\n==\r\n'
write('fuzz_list_writer', [
    writer([], ITEM_LIST + '\0' + RUN + '\0' + RUN2), writer([], ''), writer([], '+3\r\nA|a.ico\r\n\0\0x=y'),
    writer([(0, 0, 1, 6), (1, 0, 0, 7), (2, 0, 2, 0), (3, 1, 2, 0)], ITEM_LIST + '\0' + RUN, GBK),
    writer([(0x80, 0, 3, 6), (0x84, 1, 30, 1), (0x88, 0, 2, 0), (0x8C, 5, 2, 0)], '2\r\nA\r\nB\r\nextra\0' + RUN2),
    writer([(1, 0, 0, 2), (0, 1, 1, 4), (2, 0, 0, 0)], '03\r\n\r\n|p\0' + '\r\n' * 30),
    writer([(0x80, 0, 0, 1)] * 3, '-1\0' + RUN), writer([], '1001\r\na'), writer([(1, 0, 0, 1)], '1000'),
])


def find(query_length, s, mode=UTF16):
    return bytes([query_length]) + text(s, mode)


FIND_RUN = ('a=记事本|n.ico||C:\\Windows\\notepad.exe||编辑纯文本\r\nb=命令行|c.ico||cmd.exe||\r\n'
            'c=QQ音乐|q.ico||D:\\QQ\\QQMusic.exe||听歌\r\nd=PowerPoint|p.ico||C:\\Office\\POWERPNT.EXE||')
write('fuzz_find', [
    find(3, 'jsb' + FIND_RUN), find(3, 'mlh' + FIND_RUN), find(2, '记事' + FIND_RUN), find(4, 'NOTE' + FIND_RUN),
    find(2, 'q音' + FIND_RUN), find(3, 'ｊｓｂ' + FIND_RUN), find(1, ' ' + FIND_RUN), find(0, FIND_RUN),
    find(3, '记事本' + FIND_RUN, GBK), find(2, 'ppx=PowerPoint|||a.exe||', BYTES), find(5, '\ud842\udfb7x=\ud842\udfb7|'),
])


# JPEG seeds: the core tests' fixtures, every frame kind read and two that are not.
write('fuzz_jpeg_eighth', [p.read_bytes() for p in
                           sorted((CORPUS.parent.parent / 'tests' / 'core' / 'jpeg').glob('*.jpg'))]
      + [p.read_bytes() for p in sorted(HOSTILE.glob('*.jpg'))])
PICTURES = sorted((CORPUS.parent.parent / 'tests' / 'fixtures' / 'pictures').glob('*.*'))
# Small files only: the seeds are read whole on every run.
write('fuzz_picture_header', [p.read_bytes() for p in PICTURES + sorted(HOSTILE.glob('*')) if p.stat().st_size <= 16384])
write('fuzz_icon_directory', [b'\x20' + p.read_bytes() for p in PICTURES + sorted(HOSTILE.glob('*.ico'))
                              if p.stat().st_size <= 65536])


# The save journal as the editor writes it, in each state, with created pictures of any script.
JOURNAL = ('listedit journal 1\r\nstate {state}\r\nhistory {history}\r\nwrite ItemList.ini old\r\n'
           'write run3.ini new\r\nremove run7.ini\r\ncreate icon\\%E8%AE%B0%E4%BA%8B%E6%9C%AC.ico\r\nend\r\n')
write('fuzz_save_journal', [JOURNAL.format(state=s, history=h).encode('ascii')
                            for s in ('prepare', 'commit', 'rollback', 'undone')
                            for h in ('20261213-054000-123', 'v000000042-20261213-054000-123Z')] + [b'', b'end\r\n'])


def request_add(path, category=1, save=1, version=1):
    return struct.pack('<IiI', version, category, save) + path.encode('utf-16-le', 'surrogatepass')


def request_import(path, category=0, save=0):
    return struct.pack('<ii', category, save) + path.encode('utf-16-le', 'surrogatepass')


write('fuzz_hand_over', [request_add('C:\\程序\\a.exe'), request_add('\\Tools\\b.lnk', 0, 0),
                         request_import('D:\\Start Menu', 3, 1), request_import('x'), request_add('a\ud800b', 2),
                         request_add('', 1), request_import('C:\\a', 1001), b'\x01\x00\x00\x00'])

write('fuzz_lock_holder', [b'PC-7\\anna', '工作站\\张'.encode('utf-8'), b'\\', b'PC\\a\\b', b'PC-7\r\nanna',
                           'PC\\\u202eanna'.encode('utf-8'), b'PC\\\xc0\xaf'])
