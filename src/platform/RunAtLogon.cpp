#include "platform/RunAtLogon.h"
#include "platform/SameText.h"

#include <windows.h>

#include <vector>

namespace platform {
namespace {

// A registry key, closed when it leaves scope.
class RegistryKey {
public:
    RegistryKey(REGSAM access, bool create) {
        const LSTATUS status =
            create ? RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, access, nullptr, &key_, nullptr)
                   : RegOpenKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, access, &key_);
        if (status != ERROR_SUCCESS) {
            key_ = nullptr;
            SetLastError(static_cast<DWORD>(status));
        }
    }
    ~RegistryKey() {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

}  // namespace

std::wstring RunCommandFor(const std::wstring& programPath) { return L"\"" + programPath + L"\""; }

std::optional<std::wstring> RunValue(const std::wstring& name) {
    const RegistryKey key(KEY_QUERY_VALUE, false);
    if (!key.get()) return std::nullopt;
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || bytes > 64 * 1024)
        return std::nullopt;
    std::vector<wchar_t> data(bytes / sizeof(wchar_t) + 1, L'\0');
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t));
    if (RegQueryValueExW(key.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // The stored text need not end in a null.
    return std::wstring(data.data(), wcsnlen(data.data(), size / sizeof(wchar_t)));
}

bool StartsAtLogon(const std::wstring& name, const std::wstring& programPath) {
    const auto value = RunValue(name);
    return value && SameText(*value, RunCommandFor(programPath));
}

bool SetStartAtLogon(const std::wstring& name, const std::wstring& programPath, bool on) {
    const RegistryKey key(on ? KEY_SET_VALUE : KEY_SET_VALUE | KEY_QUERY_VALUE, on);
    if (!key.get()) return !on && GetLastError() == ERROR_FILE_NOT_FOUND;
    LSTATUS status;
    if (on) {
        const std::wstring command = RunCommandFor(programPath);
        status = RegSetValueExW(key.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegDeleteValueW(key.get(), name.c_str());
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    }
    if (status == ERROR_SUCCESS) return true;
    SetLastError(static_cast<DWORD>(status));
    return false;
}

}  // namespace platform
