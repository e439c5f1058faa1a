#!/usr/bin/env python3
"""Writes the two sample catalogues' list files in GBK with CR LF line ends, as the shell reads them.

demo/ini          the catalogue the run command and the tests use: it starts under Wine
demo/windows/ini  the sample the portable package ships: programs of a stock Windows only

A launcher whose program both systems have is one line, the same in both catalogues. Every
path names the Windows folder through %SystemRoot%, which the shell expands, so neither
catalogue depends on the drive Windows lies on.
"""
import pathlib

DEMO = pathlib.Path(__file__).resolve().parent
W = '%SystemRoot%\\'
S = W + 'System32\\'

# Launchers: (caption, picture, path, arguments, tooltip). The shell starts a launcher with
# CreateProcess, so the Windows sample holds only programs that start without elevation (no
# administrator manifest, no uiAccess): a click must start each of them for any user.
NOTEPAD = ('记事本', 'notepad.ico', W + 'notepad.exe', '', '打开记事本')
CALC = ('计算器', 'calc.ico', S + 'calc.exe', '', '计算器')
CMD = ('命令行', 'cmd.ico', S + 'cmd.exe', '/k ver', '命令提示符')
EXPLORER = ('资源管理器', 'explorer.ico', W + 'explorer.exe', '', '浏览文件和文件夹')
CHARMAP = ('字符映射表', 'charmap.ico', S + 'charmap.exe', '', '查找和复制特殊字符')
CONTROL = ('控制面板', 'control.ico', S + 'control.exe', '', '控制面板')
MSINFO = ('系统信息', 'msinfo.ico', S + 'msinfo32.exe', '', '系统信息')
WINVER = ('版本信息', 'winver.ico', S + 'winver.exe', '', '关于 Windows')
DXDIAG = ('DirectX 诊断', 'dxdiag.ico', S + 'dxdiag.exe', '', 'DirectX 诊断工具')
DEVICES = ('设备管理器', 'devmgmt.ico', S + 'control.exe', '/name Microsoft.DeviceManager', '设备管理器')
PROGRAMS = ('程序和功能', 'appwiz.ico', S + 'control.exe', 'appwiz.cpl', '卸载或更改程序')
CLEANMGR = ('磁盘清理', 'cleanmgr.ico', S + 'cleanmgr.exe', '', '清理磁盘上不需要的文件')
PING = ('Ping 本机', 'ping.ico', S + 'cmd.exe', '/k ping 127.0.0.1', '测试本机网络')
IPCONFIG = ('IP 配置', 'ipconfig.ico', S + 'cmd.exe', '/k ipconfig', '查看网络配置')
NETWORK = ('网络连接', 'ncpa.ico', S + 'control.exe', 'ncpa.cpl', '网络连接')
INTERNET = ('Internet 选项', 'inetcpl.ico', S + 'control.exe', 'inetcpl.cpl', 'Internet 选项')
REMOTE = ('远程桌面', 'mstsc.ico', S + 'mstsc.exe', '', '远程桌面连接')

# The test catalogue keeps its shape (four categories of 6, 6, 1 and 2 launchers): the tests
# count on it. Its launchers of Wine's own programs are never in the Windows sample.
WINE_ONLY = {
    'regedit': ('注册表', 'regedit.ico', W + 'regedit.exe', '', '注册表编辑器'),
    'write': ('写字板', 'write.ico', S + 'write.exe', '', '写字板'),
    'clock': ('时钟', 'clock.ico', S + 'clock.exe', '', '桌面时钟'),
    'taskmgr': ('任务管理', 'taskmgr.ico', S + 'taskmgr.exe', '', '任务管理器'),
    'winefile': ('文件管理', 'winefile.ico', S + 'winefile.exe', '', '文件管理器'),
    'winemine': ('扫雷', 'mine.ico', S + 'winemine.exe', '', '扫雷游戏'),
}

CATALOGUES = {
    DEMO / 'ini': [
        ('常用工具', 'tools.ico', [NOTEPAD, WINE_ONLY['regedit'], CMD, WINE_ONLY['write'], WINE_ONLY['clock'], CALC]),
        ('系统管理', 'system.ico', [WINE_ONLY['taskmgr'], CONTROL, EXPLORER, MSINFO, WINVER, WINE_ONLY['winefile']]),
        ('娱乐游戏', 'games.ico', [WINE_ONLY['winemine']]),
        ('网络工具', 'network.ico', [PING, IPCONFIG]),
    ],
    DEMO / 'windows' / 'ini': [
        ('常用工具', 'tools.ico', [NOTEPAD, CALC, CMD, EXPLORER, CHARMAP]),
        ('系统管理', 'system.ico', [CONTROL, MSINFO, WINVER, DXDIAG, DEVICES, PROGRAMS, CLEANMGR]),
        ('网络工具', 'network.ico', [PING, IPCONFIG, NETWORK, INTERNET, REMOTE]),
    ],
}


def write(path, lines):
    path.write_bytes('\r\n'.join(lines).encode('gbk'))


for folder, categories in CATALOGUES.items():
    folder.mkdir(parents=True, exist_ok=True)
    write(folder / 'ItemList.ini', [str(len(categories))] + [f'{caption}|{picture}' for caption, picture, _ in categories])
    for k, (_, _, launchers) in enumerate(categories, start=1):
        write(folder / f'run{k}.ini', [f'{i}={caption}|{picture}||{path}|{arguments}|{tip}'
                                       for i, (caption, picture, path, arguments, tip) in enumerate(launchers, start=1)])
(DEMO / 'ini' / 'main.ini').write_bytes(b'[qeshshell]\r\nstray=1\r\ndtool=1\r\nRfrom=1\r\nssyq=0\r\nskin=0\r\nlbcps=0\r\n')
