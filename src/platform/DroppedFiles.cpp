#include "platform/DroppedFiles.h"

namespace platform {

namespace {

// Asks DragQueryFileW for the number of files instead of one of them.
constexpr UINT kFileCount = 0xFFFFFFFF;

// Frees the drop however the reading ends.
class DropFinisher {
public:
    explicit DropFinisher(HDROP drop) : drop_(drop) {}
    ~DropFinisher() { DragFinish(drop_); }
    DropFinisher(const DropFinisher&) = delete;
    DropFinisher& operator=(const DropFinisher&) = delete;

private:
    HDROP drop_;
};

}  // namespace

std::vector<std::wstring> TakeDroppedFiles(HDROP drop) {
    std::vector<std::wstring> files;
    if (!drop) return files;
    const DropFinisher finisher(drop);
    const UINT count = DragQueryFileW(drop, kFileCount, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileW(drop, i, nullptr, 0);
        if (length == 0) continue;
        std::wstring file(static_cast<std::size_t>(length) + 1, L'\0');
        if (DragQueryFileW(drop, i, file.data(), length + 1) != length) continue;
        file.resize(length);
        files.push_back(std::move(file));
    }
    return files;
}

}  // namespace platform
