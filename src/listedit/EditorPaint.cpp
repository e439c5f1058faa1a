// The editor's pictures: the owner-drawn category list and preview, the entry list's image
// list, and the pictures drawn again when their decoding ends.
#include "EditorDialog.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "window/DrawKit.h"
#include "platform/Bitmaps.h"
#include "ImageLists.h"
#include "core/EditorModel.h"
#include "platform/Handles.h"
#include "resource.h"

namespace listedit {

namespace {

// The shell's small pictures and its button pictures, in pixels at 96 DPI.
constexpr int kListPicture96 = 16;
constexpr int kButtonPicture96 = 32;
// Room above and below a category's picture or text.
constexpr int kCategoryRowPadding = 4;

}  // namespace

void EditorDialog::SizeListPictures() {
    // Pictures in the lists at the size of the shell's small pictures, for this DPI.
    listPictureSide_ = controls::ScaleForDpi(kListPicture96, dpi_);
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    UniqueImageList images;
    if (ImageLists().create)
        images.reset(ImageLists().create(listPictureSide_, listPictureSide_, ILC_COLOR32, core::kButtonCount, 0));
    ListView_SetImageList(list, images.get(), LVSIL_SMALL);
    // The list lets go of the old one first.
    entryImages_ = std::move(images);
    const HWND categories = GetDlgItem(hwnd(), IDC_CATEGORY_LIST);
    const platform::WindowDc dc(categories);
    TEXTMETRICW metrics{};
    {
        const platform::SelectRestorer font(
            dc.get(), reinterpret_cast<HGDIOBJ>(SendMessageW(categories, WM_GETFONT, 0, 0)));
        GetTextMetricsW(dc.get(), &metrics);
    }
    const int height = std::max<int>(metrics.tmHeight, listPictureSide_) + kCategoryRowPadding;
    SendMessageW(categories, LB_SETITEMHEIGHT, 0, height);
}

void EditorDialog::OnDrawPreview(const DRAWITEMSTRUCT& item) {
    RECT box = item.rcItem;
    FillRect(item.hDC, &box, GetSysColorBrush(COLOR_WINDOW));
    DrawEdge(item.hDC, &box, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    // The shell shows button pictures 32 pixels wide at 96 DPI.
    const int side = controls::ScaleForDpi(kButtonPicture96, dpi_);
    if (!preview_.Empty()) {
        preview_.Draw(item.hDC, box, side);
        return;
    }
    if (previewPending_ || model_.Slot() < 0 || model_.Category() < 0) return;
    if (model_.catalogue().Run(model_.Category()).FieldText(model_.Slot(), core::RunField::kImage).empty()) return;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(COLOR_GRAYTEXT));
    const platform::SelectRestorer font(
        item.hDC, reinterpret_cast<HGDIOBJ>(SendMessageW(GetDlgItem(hwnd(), IDC_STATUS), WM_GETFONT, 0, 0)));
    DrawTextW(item.hDC, L"无法显示", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void EditorDialog::OnDrawCategory(const DRAWITEMSTRUCT& item) {
    if (item.itemID == static_cast<UINT>(-1)) return;
    const bool selected = (item.itemState & ODS_SELECTED) != 0;
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    const int index = static_cast<int>(item.itemID);
    const int height = item.rcItem.bottom - item.rcItem.top;
    const int gap = 2;
    const int top = item.rcItem.top + (height - listPictureSide_) / 2;
    const RECT box{item.rcItem.left + gap, top, item.rcItem.left + gap + listPictureSide_, top + listPictureSide_};
    if (index < model_.catalogue().Count())
        DrawListPicture(item.hDC, box, model_.catalogue().Category(index).picture, categoryPictures_);
    // The text is the list item's own, as a screen reader reads it.
    const auto length = SendMessageW(item.hwndItem, LB_GETTEXTLEN, item.itemID, 0);
    std::wstring text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(item.hwndItem, LB_GETTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max<LRESULT>(copied, 0)));
    RECT textBox = item.rcItem;
    textBox.left = box.right + 2 * gap;
    SetBkMode(item.hDC, TRANSPARENT);
    SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &textBox,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
}

void EditorDialog::DrawListPicture(HDC dc, const RECT& box, const std::wstring& name, PictureSource& source) {
    if (name.empty()) return;
    const int side = std::min(box.right - box.left, box.bottom - box.top);
    // A name that leaves the icon folder is never opened: it is marked as one not shown.
    const auto file = core::IconFolderFile(iconFolder_.wstring(), name);
    if (file) {
        const PictureSource::Shown shown = source.Get(*file, side);
        if (shown.pending) return;
        if (shown.picture) {
            shown.picture->Draw(dc, box);
            return;
        }
    }
    // What the shell would leave blank is marked, so it is seen before saving.
    const platform::UniquePen pen(CreatePen(PS_SOLID, std::max(1, side / 8), RGB(220, 0, 0)));
    platform::SelectRestorer select(dc, pen.get());
    const int inset = side / 5;
    MoveToEx(dc, box.left + inset, box.top + inset, nullptr);
    LineTo(dc, box.right - inset, box.bottom - inset);
    MoveToEx(dc, box.right - inset - 1, box.top + inset, nullptr);
    LineTo(dc, box.left + inset - 1, box.bottom - inset);
}

bool EditorDialog::SetEntryImage(int slot, const std::wstring& name) {
    if (!entryImages_) return false;
    const int side = listPictureSide_;
    BITMAPINFO info = platform::TopDownBitmapInfo(side, side);
    void* bits = nullptr;
    platform::UniqueBitmap bitmap;
    platform::UniqueMemoryDc dc;
    {
        const platform::WindowDc screen(hwnd());
        bitmap.reset(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        dc.reset(CreateCompatibleDC(screen.get()));
    }
    if (!bitmap || !bits || !dc) return false;
    {
        platform::SelectRestorer select(dc.get(), bitmap.get());
        const RECT box{0, 0, side, side};
        FillRect(dc.get(), &box, GetSysColorBrush(COLOR_WINDOW));
        DrawListPicture(dc.get(), box, name, entryPictures_);
        GdiFlush();
    }
    // Composed on the list's background already: every pixel is opaque.
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int i = 0; i < side * side; ++i) pixels[i] |= 0xFF000000u;
    while (ImageLists().count(entryImages_.get()) <= slot) ImageLists().add(entryImages_.get(), bitmap.get(), nullptr);
    ImageLists().replace(entryImages_.get(), slot, bitmap.get(), nullptr);
    return !name.empty();
}

void EditorDialog::OnEntryPictureArrived(const std::wstring& file) {
    if (!hwnd() || model_.Category() < 0) return;
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    const core::RunList& run = model_.catalogue().Run(model_.Category());
    for (int slot = 0; slot < core::kButtonCount; ++slot) {
        const auto entry = run.Entry(slot);
        if (!entry || core::IconFolderFile(iconFolder_.wstring(), entry->image) != file) continue;
        SetEntryImage(slot, entry->image);
        ListView_RedrawItems(list, slot, slot);
    }
}

void EditorDialog::OnPreviewPictureArrived(const std::wstring& file) {
    if (hwnd() && previewPending_ && file == previewFile_) UpdatePreview();
}

void EditorDialog::UpdatePreview() {
    preview_.Reset();
    previewPending_ = false;
    previewFile_.clear();
    previewPictures_.DropWaiting();
    if (model_.Category() >= 0 && model_.Slot() >= 0) {
        const std::wstring image = model_.catalogue().Run(model_.Category()).FieldText(model_.Slot(), core::RunField::kImage);
        // A name that leaves the icon folder is never opened; the preview says it cannot show it.
        if (const auto file = core::IconFolderFile(iconFolder_.wstring(), image)) {
            PictureSource::Shown shown = previewPictures_.Get(*file, Picture::kDecodedSide);
            previewPending_ = shown.pending;
            previewFile_ = *file;
            preview_.Take(std::move(shown.picture));
        }
    }
    InvalidateRect(GetDlgItem(hwnd(), IDC_ENTRY_PREVIEW), nullptr, TRUE);
}

}  // namespace listedit
