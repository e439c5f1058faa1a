// The program's utility class and its one shared instance. Settings go through the
// ANSI private-profile functions, so main.ini holds its text in the ANSI code page.
//
// Text crosses to the system in the ANSI code page (the A functions); the members take and
// give UTF-16 text.
//
// Failures:
// - Report nothing: the settings members, FileExists, Wait, SysPath, PcInf, klempty,
//   FileSxForm, NewPath, ReDesktop, findhwnd, SendKillForm, PostKillForm, extani, the
//   z-order members, PMWRCSH, PMWRZX, UNPMWR, GetColor and the network dialogs (a window
//   that does not exist gives 0 or false; a handle that is not valid changes nothing).
// - Dialogs (GetFolder, SaveFile, OpenFile, BrowFile, ShowNetWork): a dialog that cannot be
//   shown gives the empty text, as a cancelled one does.
// - Throw sysapi::SystemError (with the system's error code): getfileata, getfileats,
//   putfileats and putfileata for a path whose attributes cannot be read or set, CompFile
//   for a file that cannot be opened or read. putfileata throws std::invalid_argument for
//   a text that is not a whole number, before touching the file.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Handles.h"
#include "sysapi/SystemError.h"

class qeshapi {
public:
    qeshapi() = default;
    // Where Wait gets its timer from: the system, unless the maker given here says
    // otherwise (a test of a timer that cannot be made gives one that fails).
    using TimerMaker = HANDLE (*)();
    explicit qeshapi(TimerMaker makeTimer) : makeTimer_(makeTimer) {}
    ~qeshapi();
    qeshapi(const qeshapi&) = delete;
    qeshapi& operator=(const qeshapi&) = delete;

    // True when a file or folder of that path exists; an empty name is never asked about.
    bool FileExists(std::wstring FileName) const;

    // A system folder by number: 0 Windows, 1 system, 2 temporary files (ends with "\"),
    // 3 desktop, 4 Send To, 5 documents, 6 Start menu programs, 7 Startup, 8 program files,
    // 9 Start menu, 10 Favorites, 11 Recent, 12 network shortcuts, 13 Fonts, 14 Cookies,
    // 15 History, 16 Internet cache, 17 Templates, 18 application data, 19 printer
    // shortcuts. Any other number, or a folder without a file-system path, gives "".
    std::wstring SysPath(std::int32_t PathName) const;
    // The value of an environment variable; "" when it is not set.
    std::wstring PcInf(const std::wstring& PCinfStr) const;

    // Path of the settings file used by every settings member.
    const std::wstring& iniPath() const { return iniPath_; }
    void iniPath(const std::wstring& vNewValue) { iniPath_ = vNewValue; }

    // Text values, trimmed of blanks; "nullstr" (or empty for GetStrIni) when missing.
    // Values are cut to 32766, 254 and 11 bytes of the code page respectively.
    std::wstring loadinisl(const std::wstring& inint) const;
    std::wstring loadinisa(const std::wstring& inint) const;
    // The integer value of a key: leading digits after blanks and an optional sign;
    // 0 when the file, section or key is missing or the value has no leading digits.
    std::int32_t loadinia(const std::wstring& inint) const;
    // "true"/"True" give true; a whole number gives true when not 0; everything else,
    // a missing key included, gives false.
    bool loadinib(const std::wstring& inint) const;
    std::wstring GetStrIni(const std::wstring& IniStr) const;

    // Name of the section used by every settings member.
    const std::wstring& inipro() const { return inipro_; }
    void inipro(const std::wstring& vNewValue) { inipro_ = vNewValue; }

    // Writes a key; the system creates file, section and key as needed. A failed write
    // (for instance a missing folder) leaves the file unchanged and is not reported.
    void saveini(const std::wstring& inint, const std::wstring& stri) const;

    // Empties the recycle bins of all drives without asking, progress window or sound.
    void klempty() const;
    // Find the top-level window of that title (case ignored) and send (wait) or post it
    // WM_CLOSE. SendKillForm is true when the window answered WM_CLOSE with a result other
    // than 0 (a window that closes by the default handling answers 0, so gives false);
    // PostKillForm is true when the window was found and the message posted.
    bool SendKillForm(const std::wstring& formstr);
    bool PostKillForm(const std::wstring& formstr);
    // Makes the cursor file (.cur or .ani) the class cursor of the window's class; a file
    // that cannot be loaded leaves the class without a cursor.
    void extani(HWND hwnd, const std::wstring& anipath) const;
    // The top-level window whose title is frmstr (case ignored), or nullptr.
    HWND findhwnd(const std::wstring& frmstr) const;
    // Whether attribute sxstr is set: 0 read-only, 1 hidden, 2 system, 3 archive; any other
    // number gives false.
    bool getfileata(std::int32_t sxstr, const std::wstring& filepath) const;
    // "r,h,a,s": four flags "1" or "0" for read-only, hidden, archive, system (in that order).
    std::wstring getfileats(const std::wstring& filepath) const;
    // Sets the attributes to exactly fileatt (0 clears them all).
    void putfileats(const std::wstring& filepath, std::int32_t fileatt) const;
    // As putfileats with the number written in decimal; blanks around it are allowed.
    void putfileata(const std::wstring& filepath, const std::wstring& attstr) const;
    // Z-order only: above all non-topmost windows and kept there; out of the topmost band
    // (to the top of the ordinary windows); to the bottom.
    void FormUp(HWND hwnd) const;
    void FormZC(HWND hwnd) const;
    void FormDown(HWND hwnd) const;
    // Opens the system's properties window of a file or folder and returns at once.
    void FileSxForm(const std::wstring& FileName, HWND hwnd) const;
    // True when both files have the same length and the same bytes. Both files are closed
    // before it returns; a missing file is never created.
    bool CompFile(const std::wstring& File1, const std::wstring& File2) const;
    // Screen dimming: PMWRCSH prepares the checkerboard brush, PMWRZX blackens every second
    // pixel of the screen with it (and spends it: each PMWRZX needs a PMWRCSH first),
    // UNPMWR makes every window repaint.
    void PMWRCSH();
    void PMWRZX();
    void UNPMWR() const;
    // Creates the folder and every missing folder above it; failures are ignored.
    void NewPath(std::wstring NewDirectory) const;
    // Asks the desktop's icon view to refresh, as F5 on the desktop does.
    void ReDesktop() const;

    // Returns after the given milliseconds, dispatching window messages meanwhile. Zero
    // and negative values dispatch what is waiting once and return.
    void Wait(std::int32_t Seconds);

    // The folder the user chose, ending with "\"; "" when cancelled. An empty title
    // shows "请选择文件夹:".
    std::wstring GetFolder(const std::wstring& Title, HWND hwnd) const;
    // The file chosen in the save or open dialog; "" when cancelled. StartPath becomes
    // the folder the dialog starts in: the given one with a final "\", or the program's
    // folder when it is blank or does not exist. FilterStr alternates descriptions and
    // patterns separated by "|" (blank: "*.*|*.*"); Flag is the dialog's OFN_ flags. With
    // multiple selection the result is the folder and the names separated by single
    // L'\0' characters.
    std::wstring SaveFile(HWND WinHwnd, const std::wstring& BoxLabel, std::wstring& StartPath,
                          const std::wstring& FilterStr = {}, std::int32_t Flag = 0) const;
    std::wstring OpenFile(HWND WinHwnd, const std::wstring& BoxLabel, std::wstring& StartPath,
                          const std::wstring& FilterStr = {}, std::int32_t Flag = 0) const;
    // The colour chosen, 0x00BBGGRR; -1 when cancelled.
    std::int32_t GetColor() const;
    // The network connection dialogs: 0 when the user connected or disconnected, the
    // system's result otherwise (cancel included).
    std::int32_t ConnectDisk(HWND hwnd) const;
    std::int32_t ConnectPrint(HWND hwnd) const;
    std::int32_t DisconnectDisk(HWND hwnd) const;
    std::int32_t DisconnectPrint(HWND hwnd) const;
    // There is no file-browse window in this program: a blank Pattern becomes "*.*|*.*",
    // nothing is shown and the result is "", as if the user cancelled.
    std::wstring BrowFile(std::wstring& Pattern, const std::wstring& StarPath, bool IsBrow) const;
    // There is no network-neighbourhood window in this program: nothing is shown and the
    // result is "", as if the user cancelled.
    std::wstring ShowNetWork(const std::wstring& FrmCap, const std::wstring& Labction) const;

private:
    std::wstring ReadText(const std::wstring& key, const char* missing, DWORD bufferSize) const;
    bool KillForm(const std::wstring& title, bool wait);
    void FreePattern();
    std::wstring FileDialog(bool save, HWND owner, const std::wstring& label, std::wstring& startPath,
                            const std::wstring& filter, std::int32_t flags) const;

    std::wstring iniPath_;
    std::wstring inipro_;
    platform::UniqueKernelHandle hTimer_;
    // The window found by the last close request, then the answer to its WM_CLOSE.
    LRESULT LastHwnd_ = 0;
    // The dimming pattern: 8 x 8 pixels, one bit each, rows padded to two bytes.
    BYTE PatBits_[16] = {};
    platform::UniqueBitmap hPatBmp_;
    platform::UniqueBrush hPatBrush_;
    TimerMaker makeTimer_ = nullptr;
};

// The shared instance, created on first use; one per process, never destroyed before
// the program ends.
qeshapi& api();
