// A file writer that "dies" at a chosen operation, as a killed program would: the
// every-step tests of saving and recovery cut them short with it.
#pragma once

#include <windows.h>

#include <filesystem>
#include <string_view>

#include "catalogue/CatalogueStore.h"
#include "catalogue/SafeSave.h"

namespace listedit_test {

struct Crash {};

// The system's file operations, with the process "dying" at operation `crashAt` (counted
// from 0): a write or copy then leaves half a file, a journal only its temporary file.
class CrashingWriter final : public catalogue::FileWriter {
public:
    // With `failReplace` the replace of that number (from 0) fails, as one of a file held
    // open by another program: the save is then undone, and the undo is what is cut.
    explicit CrashingWriter(int crashAt, int failReplace = -1) : crashAt_(crashAt), failReplace_(failReplace) {}
    int operations() const { return count_; }

    bool EnsureFolder(const std::filesystem::path& folder) override {
        Step();
        return real_.EnsureFolder(folder);
    }
    bool Write(const std::filesystem::path& file, std::string_view bytes) override {
        if (Dies()) {
            real_.Write(file, bytes.substr(0, bytes.size() / 2));
            throw Crash{};
        }
        return real_.Write(file, bytes);
    }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (Dies()) {
            catalogue::DiskFile source{from.filename().wstring(), std::nullopt};
            const auto bytes = catalogue::ReadDiskFiles(from.parent_path(), {source}).front().bytes;
            real_.Write(to, bytes ? bytes->substr(0, bytes->size() / 2) : std::string());
            throw Crash{};
        }
        return real_.Copy(from, to);
    }
    bool Replace(const std::filesystem::path& from, const std::filesystem::path& to) override {
        Step();
        if (replaces_++ == failReplace_) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return false;
        }
        return real_.Replace(from, to);
    }
    bool Remove(const std::filesystem::path& file) override {
        Step();
        return real_.Remove(file);
    }
    bool Exists(const std::filesystem::path& file) override { return real_.Exists(file); }
    bool WriteJournal(const std::filesystem::path& file, std::string_view bytes) override {
        if (Dies()) {
            real_.Write(file.wstring() + L".tmp", bytes.substr(0, bytes.size() / 2));
            throw Crash{};
        }
        return real_.WriteJournal(file, bytes);
    }
    bool CreateJournal(const std::filesystem::path& file, std::string_view bytes) override {
        if (Dies()) {
            real_.Write(file.wstring() + L".tmp", bytes.substr(0, bytes.size() / 2));
            throw Crash{};
        }
        return real_.CreateJournal(file, bytes);
    }
    bool RemoveJournal(const std::filesystem::path& file) override {
        Step();
        return real_.RemoveJournal(file);
    }
    bool RemoveFolder(const std::filesystem::path& folder) override {
        if (Dies()) {
            // Part of the folder's files are gone.
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::filesystem::remove(entry.path());
                break;
            }
            throw Crash{};
        }
        return real_.RemoveFolder(folder);
    }

private:
    bool Dies() { return count_++ == crashAt_; }
    void Step() {
        if (Dies()) throw Crash{};
    }
    catalogue::FileWriter& real_ = catalogue::SystemFileWriter();
    int crashAt_;
    int failReplace_;
    int count_ = 0;
    int replaces_ = 0;
};

}  // namespace listedit_test
