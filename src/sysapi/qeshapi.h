// The program's utility class and its one shared instance. Settings go through the
// ANSI private-profile functions, so main.ini holds its text in the ANSI code page.
//
// Failures: the settings members, FileExists and Wait report nothing (a missing file or
// key gives the missing-key result; Wait always ends after its time).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

class qeshapi {
public:
    qeshapi() = default;
    ~qeshapi();
    qeshapi(const qeshapi&) = delete;
    qeshapi& operator=(const qeshapi&) = delete;

    // True when a file or folder of that path exists; an empty name is never asked about.
    bool FileExists(std::wstring FileName) const;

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

    // Returns after the given milliseconds, dispatching window messages meanwhile. Zero
    // and negative values dispatch what is waiting once and return.
    void Wait(std::int32_t Seconds);

private:
    std::wstring ReadText(const std::wstring& key, const char* missing, DWORD bufferSize) const;

    std::wstring iniPath_;
    std::wstring inipro_;
    HANDLE hTimer_ = nullptr;
};

// The shared instance, created on first use; one per process, never destroyed before
// the program ends.
qeshapi& api();

namespace sysapi::testing {
// Makes Wait's timer creation fail, to prove a pause still ends on time.
void FailWaitTimers(bool fail);
}  // namespace sysapi::testing
