// The system's file operations with chosen faults: the tests of failed saves and undos
// all inject theirs through this one writer. A fault is the n-th call of one operation
// failing with a system error (a write leaves half the file, as on a full disk), every
// call of it failing, or the program "dying" there (listedit_test::Crash).
#pragma once

#include <windows.h>

#include <array>
#include <filesystem>
#include <string_view>

#include "CrashingWriter.h"
#include "catalogue/SafeSave.h"

namespace listedit_test {

class FaultyWriter final : public catalogue::FileWriter {
public:
    enum Operation { kEnsureFolder, kWrite, kCopy, kReplace, kRemove, kOperations };
    static constexpr int kEveryCall = -1;

    // The `nth` call of `operation` (from 1; kEveryCall: each one) fails with `error`.
    FaultyWriter& Fail(Operation operation, int nth, DWORD error) {
        faults_[operation] = {nth, error, false};
        return *this;
    }
    // The `nth` call of `operation` ends the program there.
    FaultyWriter& Die(Operation operation, int nth) {
        faults_[operation] = {nth, ERROR_SUCCESS, true};
        return *this;
    }
    // No fault for `operation` from now on.
    FaultyWriter& Heal(Operation operation) {
        faults_[operation] = {};
        return *this;
    }

    bool EnsureFolder(const std::filesystem::path& folder) override {
        return !Faults(kEnsureFolder) && real_.EnsureFolder(folder);
    }
    bool Write(const std::filesystem::path& file, std::string_view bytes) override {
        if (Faults(kWrite)) {
            const DWORD error = GetLastError();
            real_.Write(file, bytes.substr(0, bytes.size() / 2));
            SetLastError(error);
            return false;
        }
        return real_.Write(file, bytes);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return !Faults(kCopy) && real_.Copy(from, to);
    }
    bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return !Faults(kReplace) && real_.Replace(from, to);
    }
    bool Remove(const std::filesystem::path& file) override { return !Faults(kRemove) && real_.Remove(file); }
    // Never a fault: the save's own checks see the disk as it is and reach the faulty step.
    bool Exists(const std::filesystem::path& file) override { return real_.Exists(file); }

private:
    struct Fault {
        int nth = 0;  // 0: none
        DWORD error = ERROR_SUCCESS;
        bool dies = false;
    };
    bool Faults(Operation operation) {
        const Fault& fault = faults_[operation];
        const int call = ++calls_[operation];
        if (fault.nth == 0 || (fault.nth != kEveryCall && call != fault.nth)) return false;
        if (fault.dies) throw Crash{};
        SetLastError(fault.error);
        return true;
    }
    catalogue::FileWriter& real_ = catalogue::SystemFileWriter();
    std::array<Fault, kOperations> faults_{};
    std::array<int, kOperations> calls_{};
};

}  // namespace listedit_test
