#include "EditorDialog.h"

#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "window/DrawKit.h"
#include "platform/Bitmaps.h"
#include "CatalogueNames.h"
#include "ImageLists.h"
#include "core/EditorModel.h"
#include "core/StartArgument.h"
#include "platform/Handles.h"
#include "resource.h"
#include "platform/CodePage.h"
#include "platform/DroppedFiles.h"
#include "platform/System.h"
#include "platform/LauncherPath.h"
#include "platform/SystemLibrary.h"
#include "platform/NoFollow.h"
#include "widgets/SystemEffects.h"

namespace listedit {

namespace {

// The state of a launcher on the network, which is not probed before a click.
constexpr wchar_t kNetworkPathText[] = L"网络路径，未检查";

constexpr UINT kShowLoadProblem = WM_APP + 1;
// SetDialogDpiChangeBehavior's DDC_DISABLE_ALL, which the headers hide below Windows 10.
constexpr int kDialogDpiChangeDisableAll = 0x0001;
// The shell's small pictures and its button pictures, in pixels at 96 DPI.
constexpr int kListPicture96 = 16;
constexpr int kButtonPicture96 = 32;
// Room above and below a category's picture or text.
constexpr int kCategoryRowPadding = 4;
constexpr UINT kShowRecovery = WM_APP + 2;
constexpr UINT kRunQueuedRequests = WM_APP + 3;
constexpr UINT kFirstHistoryItem = 1;

struct EntryFieldControl {
    int id;
    core::RunField field;
};
constexpr EntryFieldControl kEntryFields[] = {
    {IDC_ENTRY_CAPTION, core::RunField::kCaption}, {IDC_ENTRY_IMAGE, core::RunField::kImage},
    {IDC_ENTRY_PATH, core::RunField::kPath},       {IDC_ENTRY_ARGUMENTS, core::RunField::kArguments},
    {IDC_ENTRY_TOOLTIP, core::RunField::kTooltip},
};
constexpr int kCategoryEdits[] = {IDC_CATEGORY_CAPTION, IDC_CATEGORY_PICTURE};

enum EntryColumn { kPlaceColumn, kCaptionColumn, kPathColumn, kStateColumn };

std::wstring SystemMessage(DWORD error) {
    std::wstring text = platform::SystemErrorText(error);
    return text.empty() ? L"错误代码 " + std::to_wstring(error) : text;
}

bool IsEntryField(int id) {
    return std::any_of(std::begin(kEntryFields), std::end(kEntryFields),
                       [id](const EntryFieldControl& control) { return control.id == id; });
}

}  // namespace

EditorDialog::EditorDialog(std::filesystem::path programFolder, picture::Pipeline& pictures,
                           controls::Effects effects)
    : programFolder_(std::move(programFolder)),
      iniFolder_(programFolder_ / L"ini"),
      iconFolder_(programFolder_ / L"icon"),
      categoryPictures_(pictures, [this](const std::wstring&) {
          if (hwnd()) InvalidateRect(GetDlgItem(hwnd(), IDC_CATEGORY_LIST), nullptr, FALSE);
      }),
      entryPictures_(pictures, [this](const std::wstring& file) { OnEntryPictureArrived(file); }),
      previewPictures_(pictures, [this](const std::wstring& file) { OnPreviewPictureArrived(file); }),
      effects_(controls::SystemEffects(std::move(effects), pictures)) {}

void EditorDialog::OpenAsReader(std::wstring why) {
    notWriter_ = std::move(why);
    loader_ = [](const std::filesystem::path& iniFolder) { return LoadCatalogue(iniFolder, ListsRead::kInForce); };
}

EditorDialog::~EditorDialog() {
    // OnDestroy uses the members: the window goes while they are here.
    Destroy();
}

bool EditorDialog::Create(HINSTANCE instance) {
    return CreateDialogWindow(instance, MAKEINTRESOURCEW(IDD_LISTEDIT), nullptr);
}

void EditorDialog::OnDestroy() {
    RefuseWaitingRequests();
    preview_.Reset();
    for (PictureSource* source : {&categoryPictures_, &entryPictures_, &previewPictures_}) source->DropWaiting();
    if (quitWhenClosed_) PostQuitMessage(0);
}

LRESULT EditorDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            OnInit();
            return TRUE;
        case WM_COMMAND:
            OnControl(LOWORD(wParam), HIWORD(wParam));
            return 0;
        case WM_NOTIFY: {
            const auto* header = reinterpret_cast<const NMHDR*>(lParam);
            if (header->idFrom == IDC_ENTRY_LIST && header->code == LVN_ITEMCHANGED) {
                OnEntryListChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
                return 0;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            if (item->CtlID == IDC_CATEGORY_LIST) {
                OnDrawCategory(*item);
                return TRUE;
            }
            if (item->CtlID != IDC_ENTRY_PREVIEW) break;
            OnDrawPreview(*item);
            return TRUE;
        }
        case kShowLoadProblem:
            Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
            return 0;
        case kShowRecovery:
            Ask(recoveryDone_, MB_OK | MB_ICONINFORMATION);
            return 0;
        case WM_DROPFILES: {
            // Files dropped on the window go to the category shown, in the order given.
            const std::vector<std::wstring> paths = platform::TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
            if (!paths.empty()) AddFiles(paths, -1, true);
            return 0;
        }
        case WM_COPYDATA: {
            const auto& copied = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (const auto choose = UnpackChooseRequest(copied)) {
                ChooseEntry(choose->category - 1, choose->entry - 1);
                return 1;
            }
            if (const auto reply = OnHandedRequest(copied, reinterpret_cast<HWND>(wParam))) return *reply;
            break;
        }
        case kRunQueuedRequests:
            RunQueued();
            return 0;
        case WM_CLOSE:
            Close();
            return 0;
        default:
            break;
    }
    return Window::HandleMessage(message, wParam, lParam);
}

void EditorDialog::OnInit() {
    const HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(hwnd(), GWLP_HINSTANCE));
    // Shared icons are freed with the module; nothing to destroy.
    const auto icon = [&](int metricX, int metricY) {
        return reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_LISTEDIT), IMAGE_ICON,
                                                   GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                                   LR_SHARED));
    };
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, icon(SM_CXICON, SM_CYICON));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, icon(SM_CXSMICON, SM_CYSMICON));
    DragAcceptFiles(hwnd(), TRUE);

    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    // Only this window's own scaling follows a DPI change (OnDpiChanged), not the dialog
    // manager's as well.
    using DialogDpiBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
    static const auto setBehavior =
        platform::SystemFunction<DialogDpiBehaviorFn>(L"user32.dll", "SetDialogDpiChangeBehavior");
    if (setBehavior)
        setBehavior(hwnd(), kDialogDpiChangeDisableAll, kDialogDpiChangeDisableAll);
    dpi_ = controls::DpiOf(hwnd());
    SizeListPictures();
    struct Column {
        const wchar_t* title;
        int width;  // dialog units, so the columns follow the font and the DPI
    };
    const Column columns[] = {{L"位置", 46}, {L"名称", 80}, {L"路径", 118}, {L"状态", 48}};
    for (int i = 0; i < static_cast<int>(std::size(columns)); ++i) {
        RECT size{0, 0, columns[i].width, 0};
        MapDialogRect(hwnd(), &size);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(columns[i].title);
        column.cx = size.right;
        column.iSubItem = i;
        ListView_InsertColumn(list, i, &column);
    }
    // A save cut short last time is finished or undone before anything is read; by the
    // catalogue's writer alone.
    if (!notWriter_.empty()) {
        recoveryProblem_ = notWriter_;
    } else {
        try {
            const RecoveryResult recovery = Recover(iniFolder_, *writer_);
            if (!recovery.ok) recoveryProblem_ = recovery.problem + L"\r\n列表以只读方式打开，不会被改写。";
            recoveryDone_ = recovery.done;
        } catch (...) {
            recoveryProblem_ = L"检查上次的保存是否完整时出错。列表以只读方式打开，不会被改写。";
        }
    }
    Reload(0, 0);
    if (!recoveryDone_.empty()) {
        ShowStatus(recoveryDone_);
        PostMessageW(hwnd(), kShowRecovery, 0, 0);
    }
    if (ReadOnly()) PostMessageW(hwnd(), kShowLoadProblem, 0, 0);
}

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

bool EditorDialog::OnDpiChanged(const controls::DpiChange& change) {
    const int from = dpi_;
    const int to = change.dpi;
    if (to != from) {
        // Every control keeps its place and size in proportion, in a font of the new size.
        const auto scale = [&](LONG length) { return static_cast<LONG>(MulDiv(length, to, from)); };
        LOGFONTW logFont{};
        const auto current = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(hwnd(), IDC_STATUS), WM_GETFONT, 0, 0));
        platform::UniqueFont font;
        if (current && GetObjectW(current, sizeof(logFont), &logFont) == sizeof(logFont)) {
            logFont.lfHeight = scale(logFont.lfHeight);
            logFont.lfWidth = scale(logFont.lfWidth);
            font.reset(CreateFontIndirectW(&logFont));
        }
        for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT box{};
            GetWindowRect(child, &box);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&box), 2);
            SetWindowPos(child, nullptr, scale(box.left), scale(box.top), scale(box.right - box.left),
                         scale(box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
            if (font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        // The children hold the new font now; the one made for the old DPI can go.
        if (font) font_ = std::move(font);
        const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
        const int columns = Header_GetItemCount(ListView_GetHeader(list));
        for (int column = 0; column < columns; ++column)
            ListView_SetColumnWidth(list, column, scale(ListView_GetColumnWidth(list, column)));
        if (!change.suggested) {
            RECT frame{};
            GetWindowRect(hwnd(), &frame);
            SetWindowPos(hwnd(), nullptr, 0, 0, scale(frame.right - frame.left), scale(frame.bottom - frame.top),
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        }
        dpi_ = to;
        SizeListPictures();
        // The rows again, with their pictures at the new size; the chosen place stays chosen.
        FillEntries();
        if (model_.Slot() >= 0) SelectSlot(model_.Slot());
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    if (const auto& r = change.suggested)
        SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void EditorDialog::OnControl(WORD id, WORD code) {
    if (code == EN_CHANGE) {
        if (!filling_) OnFieldEdited(id);
        return;
    }
    if (id == IDC_CATEGORY_LIST) {
        if (code == LBN_SELCHANGE) {
            const auto index =
                static_cast<int>(SendDlgItemMessageW(hwnd(), IDC_CATEGORY_LIST, LB_GETCURSEL, 0, 0));
            if (index >= 0 && index != model_.Category()) SelectCategory(index);
        }
        return;
    }
    if (code != BN_CLICKED && code != 1 /* accelerator */) return;
    switch (id) {
        case IDC_CATEGORY_ADD:
            AddCategory();
            break;
        case IDC_CATEGORY_REMOVE:
            RemoveCategory();
            break;
        case IDC_CATEGORY_UP:
            MoveCategory(-1);
            break;
        case IDC_CATEGORY_DOWN:
            MoveCategory(1);
            break;
        case IDC_CATEGORY_PICTURE_PICK:
            PickPicture(IDC_CATEGORY_PICTURE);
            break;
        case IDC_ENTRY_ADD:
            AddEntry();
            break;
        case IDC_ENTRY_IMPORT:
            OpenImport();
            break;
        case IDC_ENTRY_REMOVE:
            RemoveEntry();
            break;
        case IDC_ENTRY_UP:
            MoveEntry(-1);
            break;
        case IDC_ENTRY_DOWN:
            MoveEntry(1);
            break;
        case IDC_ENTRY_IMAGE_PICK:
            PickPicture(IDC_ENTRY_IMAGE);
            break;
        case IDC_ENTRY_IMAGE_FROM_PROGRAM:
            TakeIconFromProgram();
            break;
        case IDC_ENTRY_PATH_BROWSE:
            BrowsePath();
            break;
        case IDC_SAVE:
            if (model_.Enabling().save) Save();
            break;
        case IDC_HISTORY:
            ChooseVersion();
            break;
        case IDCANCEL:
            Close();
            break;
        default:
            break;  // IDOK from Enter in a field: nothing to confirm
    }
}

void EditorDialog::OnEntryListChanged(const NMLISTVIEW& change) {
    if (filling_ || !(change.uChanged & LVIF_STATE)) return;
    const bool nowSelected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
    if (!nowSelected || change.iItem == model_.Slot()) return;
    model_.ChooseSlot(change.iItem);
    FillEntryFields();
    UpdateControls();
}

void EditorDialog::OnFieldEdited(WORD id) {
    if (ReadOnly() || model_.Category() < 0) return;
    const bool entryField = IsEntryField(id);
    if (!entryField && id != IDC_CATEGORY_CAPTION && id != IDC_CATEGORY_PICTURE) return;
    if (entryField && model_.Slot() < 0) return;

    const std::wstring typed = ItemText(id);
    const std::wstring text = entryField ? core::StorableRunField(typed) : core::StorableCategoryField(typed);
    if (text != typed) {
        // Take the character out where it was typed and say why.
        const HWND edit = GetDlgItem(hwnd(), id);
        DWORD caret = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
        filling_ = true;
        SetItemText(id, text);
        filling_ = false;
        const auto removed = static_cast<DWORD>(typed.size() - text.size());
        const DWORD at = caret > removed ? caret - removed : 0;
        SendMessageW(edit, EM_SETSEL, at, at);
        EDITBALLOONTIP tip{sizeof(tip), L"无法输入这个字符",
                           entryField ? L"项目的各栏不能含有“|”、“=”或换行：列表文件用它们分隔各栏。"
                                      : L"类别的名称和图片不能含有“|”或换行：列表文件用它们分隔各栏。",
                           TTI_WARNING};
        Edit_ShowBalloonTip(edit, &tip);
    } else if ((id == IDC_CATEGORY_PICTURE || id == IDC_ENTRY_IMAGE) && !text.empty() &&
               !core::IsIconFolderName(text)) {
        // Kept while typing (the name may be half done); a save refuses it.
        EDITBALLOONTIP tip{sizeof(tip), L"图片必须在 icon 文件夹中",
                           L"请填写 icon 文件夹中的文件名，或用“选择...”按钮选择图片：它会被复制到 icon 文件夹。"
                           L"指向其他文件夹、驱动器或网络的名称不能保存。",
                           TTI_WARNING};
        Edit_ShowBalloonTip(GetDlgItem(hwnd(), id), &tip);
    }

    if (entryField) {
        const auto field = std::find_if(std::begin(kEntryFields), std::end(kEntryFields),
                                        [id](const EntryFieldControl& control) { return control.id == id; })
                               ->field;
        model_.catalogue().Run(model_.Category()).SetField(model_.Slot(), field, text);
        FillEntryRow(model_.Slot());
        if (field == core::RunField::kImage) UpdatePreview();
        if (field == core::RunField::kPath || field == core::RunField::kCaption) UpdatePathState();
    } else {
        const auto field =
            id == IDC_CATEGORY_CAPTION ? core::CategoryField::kCaption : core::CategoryField::kPicture;
        model_.catalogue().SetCategoryField(model_.Category(), field, text);
        if (field == core::CategoryField::kPicture)
            InvalidateRect(GetDlgItem(hwnd(), IDC_CATEGORY_LIST), nullptr, TRUE);
        if (field == core::CategoryField::kCaption) {
            const HWND list = GetDlgItem(hwnd(), IDC_CATEGORY_LIST);
            const std::wstring display = core::CategoryDisplay(model_.catalogue().Category(model_.Category()));
            SendMessageW(list, LB_DELETESTRING, static_cast<WPARAM>(model_.Category()), 0);
            SendMessageW(list, LB_INSERTSTRING, static_cast<WPARAM>(model_.Category()),
                         reinterpret_cast<LPARAM>(display.c_str()));
            SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(model_.Category()), 0);
        }
    }
    MarkModified();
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

void EditorDialog::Reload(int category, int slot) {
    // Whatever goes wrong while reading leaves the window read-only, never with an empty
    // catalogue that a save would write over the real one.
    LoadedCatalogue loaded;
    std::wstring readOnlyReason = L"列表没能读取。";
    try {
        loaded = loader_(iniFolder_);
        readOnlyReason = !recoveryProblem_.empty() ? recoveryProblem_ : loaded.readOnlyReason;
    } catch (const std::exception& error) {
        loaded = LoadedCatalogue{};
        readOnlyReason = L"读取列表时出错（" + platform::FromAnsi(error.what()) + L"）。列表以只读方式打开，不会被改写。";
    } catch (...) {
        loaded = LoadedCatalogue{};
        readOnlyReason = L"读取列表时出错。列表以只读方式打开，不会被改写。";
    }
    files_ = std::move(loaded.files);
    model_.Load(std::move(loaded.catalogue), std::move(readOnlyReason), category, slot);
    FillCategories();
    const int chosenSlot = model_.Slot();
    SelectCategory(model_.Category());
    if (model_.Category() >= 0) SelectSlot(chosenSlot);
    ShowStatus(ReadOnly() ? L"只读：" + model_.ReadOnlyReason() : L"");
    UpdateControls();
}

void EditorDialog::FillCategories() {
    const HWND list = GetDlgItem(hwnd(), IDC_CATEGORY_LIST);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int i = 0; i < model_.catalogue().Count(); ++i) {
        const std::wstring display = core::CategoryDisplay(model_.catalogue().Category(i));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(display.c_str()));
    }
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void EditorDialog::FillEntries() {
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    filling_ = true;
    ListView_DeleteAllItems(list);
    if (entryImages_) ImageLists().remove(entryImages_.get(), -1);
    // The pictures of the category shown before are not decoded for it any more.
    entryPictures_.DropWaiting();
    if (model_.Category() >= 0) {
        platform::DriveKinds drives;
        for (int slot = 0; slot < core::kButtonCount; ++slot) {
            LVITEMW item{};
            item.mask = LVIF_TEXT | LVIF_IMAGE;
            item.iImage = I_IMAGENONE;
            item.iItem = slot;
            // The place on the grid: row and column of the six by four buttons.
            std::wstring place = std::to_wstring(slot + 1) + L"（" + std::to_wstring(slot / 4 + 1) + L"," +
                                 std::to_wstring(slot % 4 + 1) + L"）";
            item.pszText = place.data();
            ListView_InsertItem(list, &item);
            FillEntryRow(slot, drives);
        }
    }
    filling_ = false;
}

void EditorDialog::FillEntryRow(int slot) {
    platform::DriveKinds drives;
    FillEntryRow(slot, drives);
}

void EditorDialog::FillEntryRow(int slot, platform::DriveKinds& drives) {
    if (!hwnd() || model_.Category() < 0) return;
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    const core::RunList& run = model_.catalogue().Run(model_.Category());
    const auto entry = run.Entry(slot);
    std::wstring caption = entry ? entry->caption : L"（空）";
    std::wstring path = entry ? PathColumnText(entry->path, programFolder_) : L"";
    std::wstring state;
    if (entry) {
        const auto checked = CheckPath(entry->path, drives);
        state = checked == platform::LauncherPathState::NotChecked ? kNetworkPathText
                : checked == platform::LauncherPathState::Missing  ? L"路径不存在"
                                                                    : L"";
    }
    // The picture goes beside the caption: image `slot` of the list, drawn now.
    LVITEMW pictured{};
    pictured.mask = LVIF_IMAGE;
    pictured.iItem = slot;
    pictured.iSubItem = kCaptionColumn;
    pictured.iImage = SetEntryImage(slot, entry ? entry->image : std::wstring()) ? slot : I_IMAGENONE;
    ListView_SetItem(list, &pictured);
    ListView_SetItemText(list, slot, kCaptionColumn, caption.data());
    ListView_SetItemText(list, slot, kPathColumn, path.data());
    ListView_SetItemText(list, slot, kStateColumn, state.data());
}

void EditorDialog::FillCategoryFields() {
    filling_ = true;
    const core::CategoryLine category =
        model_.Category() >= 0 ? model_.catalogue().Category(model_.Category()) : core::CategoryLine{};
    SetItemText(IDC_CATEGORY_CAPTION, category.caption);
    SetItemText(IDC_CATEGORY_PICTURE, category.picture);
    filling_ = false;
}

void EditorDialog::FillEntryFields() {
    filling_ = true;
    for (const EntryFieldControl& control : kEntryFields) {
        SetItemText(control.id, model_.Category() >= 0 && model_.Slot() >= 0
                                    ? model_.catalogue().Run(model_.Category()).FieldText(model_.Slot(), control.field)
                                    : std::wstring());
    }
    filling_ = false;
    UpdatePreview();
    UpdatePathState();
}

void EditorDialog::ChooseEntry(int category, int slot) {
    if (category < 0 || category >= model_.catalogue().Count()) return;
    SelectCategory(category);
    if (slot >= 0 && slot < core::kButtonCount) SelectSlot(slot);
}

void EditorDialog::SelectCategory(int index) {
    model_.ChooseCategory(index);
    SendDlgItemMessageW(hwnd(), IDC_CATEGORY_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    FillCategoryFields();
    FillEntries();
    if (model_.Category() >= 0) {
        SelectSlot(0);
    } else {
        FillEntryFields();
    }
    UpdateControls();
}

void EditorDialog::SelectSlot(int slot) {
    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    model_.ChooseSlot(slot);
    filling_ = true;
    ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
    ListView_SetItemState(list, slot, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    ListView_EnsureVisible(list, slot, FALSE);
    filling_ = false;
    FillEntryFields();
    UpdateControls();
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

void EditorDialog::UpdatePathState() {
    std::wstring state;
    if (model_.Category() >= 0 && model_.Slot() >= 0) {
        const auto entry = model_.catalogue().Run(model_.Category()).Entry(model_.Slot());
        if (entry && entry->path.empty()) {
            state = L"没有填写路径：按钮将不可用。";
        } else if (entry) {
            platform::DriveKinds drives;
            const auto checked = CheckPath(entry->path, drives);
            if (checked == platform::LauncherPathState::NotChecked)
                state = kNetworkPathText;
            else if (checked == platform::LauncherPathState::Missing)
                state = L"找不到这个文件：按钮将不可用。";
        }
    }
    SetItemText(IDC_ENTRY_PATH_STATE, state);
}

platform::LauncherPathState EditorDialog::CheckPath(const std::wstring& path, platform::DriveKinds& drives) const {
    return platform::CheckLauncherPath(ResolvedPath(path, programFolder_), programFolder_, drives);
}

void EditorDialog::UpdateControls() {
    const core::EditorEnabling on = model_.Enabling();
    const auto enable = [&](int id, bool enabled) { EnableWindow(GetDlgItem(hwnd(), id), enabled); };
    enable(IDC_CATEGORY_ADD, on.categoryAdd);
    enable(IDC_CATEGORY_REMOVE, on.categoryRemove);
    enable(IDC_CATEGORY_UP, on.categoryUp);
    enable(IDC_CATEGORY_DOWN, on.categoryDown);
    enable(IDC_CATEGORY_PICTURE_PICK, on.categoryPicturePick);
    enable(IDC_ENTRY_ADD, on.entryAdd);
    enable(IDC_ENTRY_IMPORT, on.entryImport);
    enable(IDC_ENTRY_REMOVE, on.entryRemove);
    enable(IDC_ENTRY_UP, on.entryUp);
    enable(IDC_ENTRY_DOWN, on.entryDown);
    enable(IDC_ENTRY_IMAGE_PICK, on.entryImagePick);
    enable(IDC_ENTRY_IMAGE_FROM_PROGRAM, on.entryImageFromProgram);
    enable(IDC_ENTRY_PATH_BROWSE, on.entryPathBrowse);
    enable(IDC_SAVE, on.save);
    enable(IDC_HISTORY, on.history);
    // Fields stay readable (and their text can be copied) in a read-only catalogue.
    for (const int id : kCategoryEdits) {
        enable(id, on.categoryFields);
        SendDlgItemMessageW(hwnd(), id, EM_SETREADONLY, !on.fieldsEditable, 0);
    }
    for (const EntryFieldControl& control : kEntryFields) {
        enable(control.id, on.entryFields);
        SendDlgItemMessageW(hwnd(), control.id, EM_SETREADONLY, !on.fieldsEditable, 0);
    }
    SetWindowTextW(hwnd(), model_.Title().c_str());
}

void EditorDialog::MarkModified() {
    model_.MarkModified();
    ShowStatus(L"有尚未保存的改动。");
    UpdateControls();
}

void EditorDialog::ShowStatus(const std::wstring& text) { SetItemText(IDC_STATUS, text); }

void EditorDialog::AddCategory() {
    if (!model_.AddCategory()) return;
    FillCategories();
    SelectCategory(model_.Category());
    MarkModified();
    const HWND edit = GetDlgItem(hwnd(), IDC_CATEGORY_CAPTION);
    SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(edit), TRUE);
}

void EditorDialog::RemoveCategory() {
    if (!model_.HasCategory()) return;
    if (Ask(model_.RemoveCategoryQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!model_.RemoveCategory()) return;
    FillCategories();
    SelectCategory(model_.Category());
    MarkModified();
}

void EditorDialog::MoveCategory(int by) {
    const int slot = model_.Slot();
    if (!model_.MoveCategory(by)) return;
    FillCategories();
    SelectCategory(model_.Category());
    SelectSlot(std::max(slot, 0));
    MarkModified();
}

void EditorDialog::AddEntry() {
    const auto slot = model_.AddEntry();
    if (!slot) return;
    FillEntryRow(*slot);
    SelectSlot(*slot);
    MarkModified();
    SendMessageW(hwnd(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(hwnd(), IDC_ENTRY_CAPTION)), TRUE);
}

void EditorDialog::RemoveEntry() {
    if (!model_.HasSlot()) return;
    if (Ask(model_.RemoveEntryQuestion(), MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (!model_.RemoveEntry()) return;
    FillEntryRow(model_.Slot());
    FillEntryFields();
    MarkModified();
}

void EditorDialog::MoveEntry(int by) {
    const int from = model_.Slot();
    if (!model_.MoveEntry(by)) return;
    FillEntryRow(from);
    FillEntryRow(model_.Slot());
    SelectSlot(model_.Slot());
    MarkModified();
}

void EditorDialog::PickPicture(WORD editId) {
    FileChoice choice;
    choice.title = L"选择图片";
    choice.filters = {{L"图片 (*.ico;*.png;*.bmp;*.gif;*.jpg;*.jpeg)", L"*.ico;*.png;*.bmp;*.gif;*.jpg;*.jpeg"},
                      {L"所有文件 (*.*)", L"*.*"}};
    choice.folder = iconFolder_.wstring();
    std::optional<std::wstring> file;
    {
        const HoldRequests picking(*this);
        file = pickFile_(hwnd(), choice);
    }
    if (!file) return;
    const auto name = AdoptPicture(*file, iconFolder_);
    if (!name) {
        Ask(L"无法把图片复制到 icon 文件夹。\r\n" + SystemMessage(GetLastError()), MB_OK | MB_ICONERROR);
        return;
    }
    SetItemText(editId, *name);  // its change notice stores it
}

void EditorDialog::TakeIconFromProgram() {
    if (ReadOnly() || model_.Category() < 0 || model_.Slot() < 0) return;
    const core::RunList& run = model_.catalogue().Run(model_.Category());
    const std::wstring path = run.FieldText(model_.Slot(), core::RunField::kPath);
    const auto source = IconSourceOfEntry(path, run.FieldText(model_.Slot(), core::RunField::kArguments), programFolder_);
    if (!source) {
        Ask(L"找不到这个项目要启动的文件，无法取得它的图标。", MB_OK | MB_ICONWARNING);
        return;
    }
    std::wstring caption = run.FieldText(model_.Slot(), core::RunField::kCaption);
    if (caption.empty()) caption = std::filesystem::path(path).stem().wstring();
    const auto name = SaveIconOf(*source, caption, iconFolder_);
    if (!name) {
        Ask(L"无法取得程序的图标，或无法把它写入 icon 文件夹。\r\n" + SystemMessage(GetLastError()),
            MB_OK | MB_ICONERROR);
        return;
    }
    writtenIcons_.push_back(*name);
    SetItemText(IDC_ENTRY_IMAGE, *name);  // its change notice stores it
}

void EditorDialog::ForgetWrittenIcons(bool remove) {
    if (remove) {
        for (const std::wstring& name : writtenIcons_) platform::DeleteConfined(programFolder_, iconFolder_ / name);
    }
    writtenIcons_.clear();
}

void EditorDialog::BrowsePath() {
    FileChoice choice;
    choice.title = L"选择程序";
    choice.filters = {{L"程序 (*.exe;*.com;*.bat;*.cmd)", L"*.exe;*.com;*.bat;*.cmd"}, {L"所有文件 (*.*)", L"*.*"}};
    choice.current = ItemText(IDC_ENTRY_PATH);
    choice.linksAsFiles = true;
    std::optional<std::wstring> file;
    {
        const HoldRequests picking(*this);
        file = pickFile_(hwnd(), choice);
    }
    if (!file) return;
    const std::wstring& path = *file;
    if (!core::IsStorableRunField(path)) {
        Ask(L"这个路径含有“=”，列表文件无法保存它。", MB_OK | MB_ICONWARNING);
        return;
    }
    SetItemText(IDC_ENTRY_PATH, StoredPath(path, programFolder_));
}

bool EditorDialog::Save() {
    if (ReadOnly()) {
        Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
        return false;
    }
    const SavePlan plan = PlanSave(model_.catalogue(), files_);
    if (const auto refused = core::EditorModel::RefuseSave(plan.unencodable, plan.picturesOutside)) {
        Ask(*refused, MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!plan.Empty() && !CommitPlan(plan)) return false;
    Reload(model_.Category(), model_.Slot());
    // A running shell follows the lists on disk and shows the saved ones by itself.
    ShowStatus(plan.Empty() ? L"没有需要保存的改动。" : L"已保存。qesh shell 会立即显示这些改动。");
    return true;
}

bool EditorDialog::CommitPlan(SavePlan plan) {
    // Changed by hand or by an older editor since they were read: overwrite only when asked.
    const auto changed = ChangedSinceLoad(iniFolder_, plan.expected);
    if (!changed.empty()) {
        const std::wstring text =
            L"打开列表之后，" + core::JoinNames(changed) + L" 已被其他程序修改。\r\n仍然保存会覆盖那些修改。是否仍然保存？";
        if (Ask(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) return false;
        // What the user agreed to overwrite; the save checks again right before replacing.
        plan.expected = ReadDiskFiles(iniFolder_, plan.expected);
    }
    const SaveResult result = Commit(iniFolder_, plan, *writer_);
    if (result.ok) {
        ForgetWrittenIcons(false);  // the saved lists may name them now
        return true;
    }
    ReportSaveFailure(hwnd(), result);
    if (!result.undoProblem.empty()) {
        // The lists on disk are not what this window shows: no more saves from it.
        recoveryProblem_ = L"保存失败，而且没能完全撤销。" + result.undoProblem;
        Ask(L"保存失败：无法写入 " + result.failedFile + L"。\r\n" + SystemMessage(result.error) + L"\r\n" +
                result.undoProblem,
            MB_OK | MB_ICONERROR);
        model_.MakeReadOnly(recoveryProblem_);
        ShowStatus(L"只读：" + model_.ReadOnlyReason());
        UpdateControls();
        return false;
    }
    if (!result.link.empty()) {
        // Nothing is written through a link: the window stays read-only until it is gone.
        recoveryProblem_ = core::LinkRefusedText(result.link) + L"列表以只读方式打开，不会被改写。";
        Ask(L"保存失败：" + core::LinkRefusedText(result.link) + L"\r\n原有的列表文件没有改变。", MB_OK | MB_ICONERROR);
        model_.MakeReadOnly(recoveryProblem_);
        ShowStatus(L"只读：" + model_.ReadOnlyReason());
        UpdateControls();
        return false;
    }
    if (!result.changedMeanwhile.empty()) {
        Ask(L"保存时发现 " + core::JoinNames(result.changedMeanwhile) + L" 刚被其他程序修改，没有保存。\r\n原有的列表文件没有改变，您的改动仍在窗口中。",
            MB_OK | MB_ICONWARNING);
        return false;
    }
    Ask(L"保存失败：无法写入 " + result.failedFile + L"。\r\n" + SystemMessage(result.error) +
            L"\r\n原有的列表文件没有改变。",
        MB_OK | MB_ICONERROR);
    return false;
}

void EditorDialog::ChooseVersion() {
    // The menu and the question after it wait for the user: requests wait with them.
    const HoldRequests choosing(*this);
    const std::vector<HistoryVersion> versions = ListHistory(iniFolder_);
    if (versions.empty()) {
        Ask(L"还没有早先的版本。每次保存之前，原有的列表会留在 ini\\backup 文件夹中（最近 " +
                std::to_wstring(kHistoryKept) + L" 次）。",
            MB_OK | MB_ICONINFORMATION);
        return;
    }
    const platform::UniqueMenu menu(CreatePopupMenu());
    if (!menu) return;
    for (std::size_t i = 0; i < versions.size(); ++i) {
        const std::wstring text = versions[i].when + L" 保存之前的列表";
        AppendMenuW(menu.get(), MF_STRING, kFirstHistoryItem + i, text.c_str());
    }
    RECT button{};
    GetWindowRect(GetDlgItem(hwnd(), IDC_HISTORY), &button);
    const UINT chosen = effects_.popupMenu(hwnd(), menu.get(), POINT{button.left, button.top}, TPM_BOTTOMALIGN);
    if (chosen >= kFirstHistoryItem && chosen < kFirstHistoryItem + versions.size()) {
        const HistoryVersion& version = versions[chosen - kFirstHistoryItem];
        if (Ask(L"把列表恢复为 " + version.when + L" 保存之前的内容吗？\r\n现在的列表会先留作早先的版本。",
                MB_YESNO | MB_ICONQUESTION) == IDYES) {
            RestoreVersion(version.folder);
        }
    }
}

EditorDialog::AddOutcome EditorDialog::AddFiles(const std::vector<std::wstring>& paths, int category, bool tell) {
    AddOutcome outcome;
    int index = -1;
    if (const auto refused = Refuse(model_.RefuseAdding(category), tell)) {
        outcome.code = *refused;
        return outcome;
    }
    if (const auto refused = Refuse(model_.RefuseTarget(category, &index), tell)) {
        outcome.code = *refused;
        return outcome;
    }
    int lastSlot = -1;
    for (const std::wstring& path : paths) {
        const auto entry = EntryForFileIn(path, programFolder_);
        if (!entry) {
            outcome.rejected.push_back(path);
            continue;
        }
        const auto added = AddWithPicture(model_.catalogue(), index, *entry, iconFolder_);
        if (!added) {
            ++outcome.notFitting;
            continue;
        }
        ++outcome.added;
        lastSlot = added->slot;
        if (!added->icon.empty()) writtenIcons_.push_back(added->icon);
    }
    if (outcome.added > 0) {
        SelectCategory(index);
        SelectSlot(lastSlot);
        MarkModified();
    }
    const std::wstring problems = core::AddProblemText(core::CategoryDisplay(model_.catalogue().Category(index)),
                                                       outcome.notFitting, outcome.rejected);
    if (!problems.empty()) Say(problems, MB_OK | MB_ICONWARNING, tell);
    outcome.code = core::AddCode(static_cast<int>(paths.size()), outcome.added, outcome.notFitting);
    return outcome;
}

bool EditorDialog::RestoreVersion(const std::wstring& folder) {
    if (ReadOnly()) {
        Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
        return false;
    }
    if (model_.Modified() && Ask(L"窗口中有尚未保存的改动，恢复早先的版本会放弃这些改动。是否继续？",
                         MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES) {
        return false;
    }
    std::wstring problem;
    auto plan = PlanRestore(iniFolder_, folder, files_, &problem);
    if (!plan) {
        Ask(L"无法恢复这个版本：" + problem, MB_OK | MB_ICONERROR);
        return false;
    }
    if (!plan->Empty() && !CommitPlan(std::move(*plan))) return false;
    Reload(model_.Category(), model_.Slot());
    ShowStatus(L"已恢复早先的版本。恢复之前的列表也留作了早先的版本。");
    return true;
}

void EditorDialog::Close() {
    if (ConfirmDiscard()) DestroyWindow(hwnd());
}

bool EditorDialog::ConfirmDiscard() {
    if (!model_.MustAskBeforeClosing()) return true;
    switch (Ask(model_.DiscardQuestion(), MB_YESNOCANCEL | MB_ICONQUESTION)) {
        case IDYES:
            return Save();
        case IDNO:
            ForgetWrittenIcons(true);  // nothing names them once the changes are dropped
            return true;
        default:
            return false;
    }
}

std::wstring EditorDialog::ItemText(int id) const {
    return controls::WindowText(GetDlgItem(hwnd(), id));
}

void EditorDialog::SetItemText(int id, const std::wstring& text) { SetDlgItemTextW(hwnd(), id, text.c_str()); }

void EditorDialog::Say(const std::wstring& text, UINT flags, bool tell) {
    ShowStatus(text);
    if (tell) Ask(text, flags);
}

std::optional<ExitCode> EditorDialog::Refuse(const std::optional<core::Refusal>& refusal, bool tell) {
    if (!refusal) return std::nullopt;
    Say(refusal->text, MB_OK | MB_ICONWARNING, tell);
    return refusal->code;
}

int EditorDialog::Ask(const std::wstring& text, UINT flags) {
    ++asking_;
    const int answer = effects_.message(hwnd(), text, core::kEditorTitle, flags);
    DoneAsking();
    return answer;
}

void EditorDialog::DoneAsking() {
    // Posted: handled once whatever asked has finished.
    if (--asking_ == 0 && !queued_.empty()) PostMessageW(hwnd(), kRunQueuedRequests, 0, 0);
}

}  // namespace listedit
