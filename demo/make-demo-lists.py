#!/usr/bin/env python3
"""Writes the demo catalogue's list files in GBK with CR LF line ends, as the shell reads them."""
import pathlib

INI = pathlib.Path(__file__).resolve().parent / 'ini'
W = 'C:\\Windows\\'
S = W + 'System32\\'


def write(name, lines):
    (INI / name).write_bytes('\r\n'.join(lines).encode('gbk'))


write('ItemList.ini', ['4', '常用工具|tools.ico', '系统管理|system.ico', '娱乐游戏|games.ico', '网络工具|network.ico'])
write('run1.ini', [
    f'1=记事本|notepad.ico||{W}notepad.exe||打开记事本',
    f'2=注册表|regedit.ico||{W}regedit.exe||注册表编辑器',
    f'3=命令行|cmd.ico||{S}cmd.exe|/k ver|命令提示符',
    f'4=写字板|write.ico||{S}write.exe||写字板',
    f'5=时钟|clock.ico||{S}clock.exe||桌面时钟',
    f'6=计算器|calc.ico||{S}calc.exe||计算器',
])
write('run2.ini', [
    f'1=任务管理|taskmgr.ico||{S}taskmgr.exe||任务管理器',
    f'2=控制面板|control.ico||{S}control.exe||控制面板',
    f'3=资源管理器|explorer.ico||{W}explorer.exe||浏览文件和文件夹',
    f'4=系统信息|msinfo.ico||{S}msinfo32.exe||系统信息',
    f'5=版本信息|winver.ico||{S}winver.exe||关于 Windows',
    f'6=文件管理|winefile.ico||{S}winefile.exe||文件管理器',
])
write('run3.ini', [f'1=扫雷|mine.ico||{S}winemine.exe||扫雷游戏'])
write('run4.ini', [
    f'1=Ping 本机|ping.ico||{S}cmd.exe|/k ping 127.0.0.1|测试本机网络',
    f'2=IP 配置|ipconfig.ico||{S}cmd.exe|/k ipconfig|查看网络配置',
])
(INI / 'main.ini').write_bytes(b'[qeshshell]\r\nstray=1\r\ndtool=1\r\nRfrom=1\r\nssyq=0\r\nskin=0\r\nlbcps=0\r\n')
