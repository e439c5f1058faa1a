#include "Pictures.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "CatalogueNames.h"
#include "core/ListWriter.h"
#include "platform/NoFollow.h"

namespace listedit {

namespace {

constexpr std::uintmax_t kMaxPictureBytes = 32u * 1024 * 1024;

std::optional<std::string> ReadAll(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error || size > kMaxPictureBytes) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

// A file name both list files can hold: "=" would end a run line's value.
std::wstring StorableName(const std::filesystem::path& picked) {
    std::wstring name = picked.filename().wstring();
    for (wchar_t& c : name) {
        if (c == L'=' || c == L'|') c = L'_';
    }
    if (!EncodeExact(name)) name = L"picture" + picked.extension().wstring();
    if (!EncodeExact(name)) name = L"picture";
    return name;
}

}  // namespace

std::optional<std::wstring> AdoptPicture(const std::filesystem::path& picked,
                                         const std::filesystem::path& iconFolder) {
    const std::wstring name = StorableName(picked);
    if (name == picked.filename().wstring() && SameFolder(picked.parent_path(), iconFolder)) return name;

    const auto content = ReadAll(picked);
    if (!content) {
        SetLastError(ERROR_READ_FAULT);
        return std::nullopt;
    }
    const std::filesystem::path stem = std::filesystem::path(name).stem();
    const std::filesystem::path extension = std::filesystem::path(name).extension();
    for (int n = 1; n < 1000; ++n) {
        const std::wstring candidate =
            n == 1 ? name : stem.wstring() + L" (" + std::to_wstring(n) + L")" + extension.wstring();
        const std::filesystem::path target = iconFolder / candidate;
        if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
            if (ReadAll(target) == content) return candidate;
            continue;
        }
        // Never over a file that is there, nor through a link.
        if (!platform::EnsureFolderConfined(iconFolder.parent_path(), iconFolder) ||
            !platform::WriteConfined(iconFolder.parent_path(), target, *content, platform::CreateMode::kNew))
            return std::nullopt;
        return candidate;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return std::nullopt;
}

bool Picture::Load(const std::filesystem::path& file) {
    picture_ = picture::Picture::Load(file.wstring(), kDecodedSide);
    return picture_.has_value();
}

void Picture::Draw(HDC dc, const RECT& box, int maxSide) const {
    if (!picture_) return;
    const int boxWidth = box.right - box.left;
    const int boxHeight = box.bottom - box.top;
    const int side = std::min({boxWidth, boxHeight, maxSide});
    if (side <= 0) return;
    // The square of `side` in the middle of the box; the picture fits it with its aspect kept.
    const RECT square{box.left + (boxWidth - side) / 2, box.top + (boxHeight - side) / 2,
                      box.left + (boxWidth - side) / 2 + side, box.top + (boxHeight - side) / 2 + side};
    picture_->Draw(dc, square);
}

PictureSource::PictureSource(picture::Pipeline& pictures, Arrived arrived)
    : arrived_(std::move(arrived)),
      requests_(pictures, [this](std::uint64_t, const std::wstring& path, int side, std::optional<picture::Picture>) {
          // The picture is in the pipeline's cache now: the next Get answers with it.
          asked_.erase({path, side});
          if (arrived_) arrived_(path);
      }) {}

PictureSource::Shown PictureSource::Get(const std::wstring& file, int side) {
    if (asked_.contains({file, side})) return Shown{true, std::nullopt};
    picture::Lookup lookup = requests_.Request(0, file, side);
    if (lookup.ready) return Shown{false, std::move(lookup.picture)};
    asked_.insert({file, side});
    return Shown{true, std::nullopt};
}

void PictureSource::DropWaiting() {
    requests_.DropWaiting();
    // A decode already started still comes and is handed over. Asking for its file again
    // meanwhile queues it once more; that job mostly finds it in the cache.
    asked_.clear();
}

}  // namespace listedit
