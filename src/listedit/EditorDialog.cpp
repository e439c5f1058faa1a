// The editor's window itself: its creation, its layout at each DPI, the dispatch of its
// messages and buttons, its status line and its questions.
#include "EditorDialog.h"

#include <shellapi.h>

#include <utility>
#include <vector>

#include "window/DrawKit.h"
#include "CatalogueNames.h"
#include "core/EditorModel.h"
#include "core/StartArgument.h"
#include "platform/Handles.h"
#include "resource.h"
#include "platform/DroppedFiles.h"
#include "platform/SystemLibrary.h"
#include "widgets/SystemEffects.h"

namespace listedit {

namespace {

constexpr UINT kShowLoadProblem = WM_APP + 1;
// SetDialogDpiChangeBehavior's DDC_DISABLE_ALL, which the headers hide below Windows 10.
constexpr int kDialogDpiChangeDisableAll = 0x0001;
constexpr UINT kShowRecovery = WM_APP + 2;
constexpr UINT kRunQueuedRequests = WM_APP + 3;

}  // namespace

// The three picture sources each take a callback on `this`. The category source has no per-file
// handler; it repaints the whole owner-drawn category list, so every row picks up the picture that
// has just been decoded.
EditorDialog::EditorDialog(std::filesystem::path programFolder, picture::Pipeline& pictures,
                           controls::Effects effects)
    : programFolder_(std::move(programFolder)),
      iniFolder_(programFolder_ / L"ini"),
      iconFolder_(programFolder_ / L"icon"),
      categoryPictures_(pictures, [this](const std::wstring&) {
          // The repaint is skipped while there is no window handle, so a picture that arrives then
          // costs nothing.
          if (hwnd()) InvalidateRect(GetDlgItem(hwnd(), IDC_CATEGORY_LIST), nullptr, FALSE);
      }),
      entryPictures_(pictures, [this](const std::wstring& file) { OnEntryPictureArrived(file); }),
      previewPictures_(pictures, [this](const std::wstring& file) { OnPreviewPictureArrived(file); }),
      effects_(controls::SystemEffects(std::move(effects), pictures)) {}

// Call this before Create. A non-empty notWriter_ makes OnInit skip recovery and turns the reason
// into recoveryProblem_. The loader then reads the lists with ListsRead::kInForce in place of the
// default loader.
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

// Waiting requests are refused first, so their senders get an answer before the window goes. After
// that the preview is released and each picture source drops what it still waits for.
void EditorDialog::OnDestroy() {
    RefuseWaitingRequests();
    preview_.Reset();
    for (PictureSource* source : {&categoryPictures_, &entryPictures_, &previewPictures_}) source->DropWaiting();
    // Only set for the program's main window, so closing a secondary editor leaves the message
    // loop running.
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
            // Only item changes of the entry list are handled here. Every other notification falls
            // through to the base window.
            if (header->idFrom == IDC_ENTRY_LIST && header->code == LVN_ITEMCHANGED) {
                OnEntryListChanged(*reinterpret_cast<const NMLISTVIEW*>(lParam));
                return 0;
            }
            break;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // Only the category list and the preview are drawn by this window. Any other
            // owner-drawn control goes to the base.
            if (item->CtlID == IDC_CATEGORY_LIST) {
                OnDrawCategory(*item);
                return TRUE;
            }
            if (item->CtlID != IDC_ENTRY_PREVIEW) break;
            OnDrawPreview(*item);
            return TRUE;
        }
        // Posted from OnInit, so this warning box opens after the dialog has finished initialising
        // rather than inside WM_INITDIALOG.
        case kShowLoadProblem:
            Ask(model_.ReadOnlyReason(), MB_OK | MB_ICONWARNING);
            return 0;
        case kShowRecovery:
            Ask(recoveryDone_, MB_OK | MB_ICONINFORMATION);
            return 0;
        case WM_DROPFILES: {
            // Files dropped on the window go to the category shown, in the order given.
            const std::vector<std::wstring> paths = platform::TakeDroppedFiles(reinterpret_cast<HDROP>(wParam));
            // -1 targets the category shown and true puts any problem in a message box. An empty
            // drop adds nothing.
            if (!paths.empty()) AddFiles(paths, -1, true);
            return 0;
        }
        case WM_COPYDATA: {
            const auto& copied = *reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            // The request carries 1-based numbers and is made 0-based here. For example, category
            // 2 entry 5 becomes ChooseEntry(1, 4). Entry 0 becomes -1, which shows the category
            // alone.
            if (const auto choose = UnpackChooseRequest(copied)) {
                ChooseEntry(choose->category - 1, choose->entry - 1);
                return 1;
            }
            // OnHandedRequest answers only for /add and /import data. Anything else reaches the
            // base handler.
            if (const auto reply = OnHandedRequest(copied, reinterpret_cast<HWND>(wParam))) return *reply;
            break;
        }
        case kRunQueuedRequests:
            // Posted by DoneAsking once the last question or picker has closed while requests were
            // queued.
            RunQueued();
            return 0;
        case WM_CLOSE:
            // Closing goes through Close so unsaved changes are asked about before the window is
            // destroyed.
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
        // LR_SHARED icons belong to the module, so neither WM_SETICON handle is ever destroyed.
        return reinterpret_cast<LPARAM>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_LISTEDIT), IMAGE_ICON,
                                                   GetSystemMetrics(metricX), GetSystemMetrics(metricY),
                                                   LR_SHARED));
    };
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, icon(SM_CXICON, SM_CYICON));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, icon(SM_CXSMICON, SM_CYSMICON));
    // Without this the window receives no WM_DROPFILES.
    DragAcceptFiles(hwnd(), TRUE);

    const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
    // Only this window's own scaling follows a DPI change (OnDpiChanged), not the dialog
    // manager's as well.
    using DialogDpiBehaviorFn = BOOL(WINAPI*)(HWND, int, int);
    // The function is looked up once per process. Where user32 lacks it, the pointer is null and
    // the call is skipped.
    static const auto setBehavior =
        platform::SystemFunction<DialogDpiBehaviorFn>(L"user32.dll", "SetDialogDpiChangeBehavior");
    if (setBehavior)
        setBehavior(hwnd(), kDialogDpiChangeDisableAll, kDialogDpiChangeDisableAll);
    // dpi_ must hold the window's DPI before SizeListPictures, which sizes the pictures for dpi_.
    dpi_ = controls::DpiOf(hwnd());
    SizeListPictures();
    struct Column {
        const wchar_t* title;
        int width;  // dialog units, so the columns follow the font and the DPI
    };
    // MapDialogRect turns dialog units into pixels as width times horizontal base unit divided by
    // 4. A base unit of 8 pixels makes the 46-unit column 92 pixels wide.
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
        // A reader never recovers anything. Another editor's ownership is recorded as the reason
        // the lists are not known to be whole.
        recoveryProblem_ = notWriter_;
    } else {
        try {
            const RecoveryResult recovery = Recover(iniFolder_, *writer_);
            // A failed recovery keeps its own problem and adds that the lists open read-only.
            if (!recovery.ok) recoveryProblem_ = recovery.problem + L"\r\n列表以只读方式打开，不会被改写。";
            recoveryDone_ = recovery.done;
        } catch (...) {
            recoveryProblem_ = L"检查上次的保存是否完整时出错。列表以只读方式打开，不会被改写。";
        }
    }
    // The first category with its first place is chosen once recovery has settled what is on disk.
    Reload(0, 0);
    // The recovery outcome goes on the status line now and into a box after initialisation.
    if (!recoveryDone_.empty()) {
        ShowStatus(recoveryDone_);
        PostMessageW(hwnd(), kShowRecovery, 0, 0);
    }
    // Checked after Reload, which is what decides whether the model is read-only.
    if (ReadOnly()) PostMessageW(hwnd(), kShowLoadProblem, 0, 0);
}

bool EditorDialog::OnDpiChanged(const controls::DpiChange& change) {
    const int from = dpi_;
    const int to = change.dpi;
    if (to != from) {
        // Every control keeps its place and size in proportion, in a font of the new size.
        const auto scale = [&](LONG length) { return static_cast<LONG>(MulDiv(length, to, from)); };
        LOGFONTW logFont{};
        // The status control's font stands for every child's font.
        const auto current = reinterpret_cast<HFONT>(SendMessageW(GetDlgItem(hwnd(), IDC_STATUS), WM_GETFONT, 0, 0));
        platform::UniqueFont font;
        // The font is only remade when the whole LOGFONTW was read. Otherwise `font` stays empty
        // and the children keep the font they have.
        if (current && GetObjectW(current, sizeof(logFont), &logFont) == sizeof(logFont)) {
            // A negative height (character height) keeps its sign. For example, -12 at 96 DPI
            // becomes -18 at 144.
            logFont.lfHeight = scale(logFont.lfHeight);
            logFont.lfWidth = scale(logFont.lfWidth);
            font.reset(CreateFontIndirectW(&logFont));
        }
        for (HWND child = GetWindow(hwnd(), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
            RECT box{};
            GetWindowRect(child, &box);
            // Screen coordinates become client ones, with the rectangle passed as its two corner
            // points.
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&box), 2);
            SetWindowPos(child, nullptr, scale(box.left), scale(box.top), scale(box.right - box.left),
                         scale(box.bottom - box.top), SWP_NOZORDER | SWP_NOACTIVATE);
            if (font) SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        // The children hold the new font now; the one made for the old DPI can go.
        if (font) font_ = std::move(font);
        const HWND list = GetDlgItem(hwnd(), IDC_ENTRY_LIST);
        // Column widths are pixels, so each one is scaled by the same factor as the controls.
        const int columns = Header_GetItemCount(ListView_GetHeader(list));
        for (int column = 0; column < columns; ++column)
            ListView_SetColumnWidth(list, column, scale(ListView_GetColumnWidth(list, column)));
        // With no suggested rectangle the frame grows or shrinks in place. With one, the suggested
        // rectangle below sets both place and size.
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
        // FillEntries refills the rows, so the model's chosen place is selected again, when there
        // is one.
        if (model_.Slot() >= 0) SelectSlot(model_.Slot());
        InvalidateRect(hwnd(), nullptr, TRUE);
    }
    // Applied even when the DPI did not change.
    if (const auto& r = change.suggested)
        SetWindowPos(hwnd(), nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

void EditorDialog::OnControl(WORD id, WORD code) {
    // Edits made by the program set filling_, so only typing reaches OnFieldEdited.
    if (code == EN_CHANGE) {
        if (!filling_) OnFieldEdited(id);
        return;
    }
    if (id == IDC_CATEGORY_LIST) {
        if (code == LBN_SELCHANGE) {
            const auto index =
                static_cast<int>(SendDlgItemMessageW(hwnd(), IDC_CATEGORY_LIST, LB_GETCURSEL, 0, 0));
            // LB_GETCURSEL gives -1 with nothing selected. Re-selecting the category already shown
            // does nothing.
            if (index >= 0 && index != model_.Category()) SelectCategory(index);
        }
        return;
    }
    // Only clicks and accelerator commands act. Other button notifications are ignored.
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
            // The model decides whether saving is allowed, so an accelerator cannot save when the
            // button would be disabled.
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

void EditorDialog::MarkModified() {
    // The model is marked first so UpdateControls enables the buttons for the changed state.
    model_.MarkModified();
    ShowStatus(L"有尚未保存的改动。");
    UpdateControls();
}

void EditorDialog::ShowStatus(const std::wstring& text) { SetItemText(IDC_STATUS, text); }

void EditorDialog::Close() {
    // When ConfirmDiscard returns false (the user cancelled) the window stays open with its
    // changes.
    if (ConfirmDiscard()) DestroyWindow(hwnd());
}

std::wstring EditorDialog::ItemText(int id) const {
    return controls::WindowText(GetDlgItem(hwnd(), id));
}

void EditorDialog::SetItemText(int id, const std::wstring& text) { SetDlgItemTextW(hwnd(), id, text.c_str()); }

void EditorDialog::Say(const std::wstring& text, UINT flags, bool tell) {
    ShowStatus(text);
    if (tell) Ask(text, flags);
}

// An empty optional means nothing was refused and nothing is said. Otherwise the refusal's text is
// said and its exit code returned.
std::optional<ExitCode> EditorDialog::Refuse(const std::optional<core::Refusal>& refusal, bool tell) {
    if (!refusal) return std::nullopt;
    Say(refusal->text, MB_OK | MB_ICONWARNING, tell);
    return refusal->code;
}

int EditorDialog::Ask(const std::wstring& text, UINT flags) {
    // asking_ stays above zero while the box is open, so handed-over requests are queued instead
    // of running under the question.
    ++asking_;
    const int answer = effects_.message(hwnd(), text, core::kEditorTitle, flags);
    DoneAsking();
    return answer;
}

// Each increment of asking_, by Ask or HoldRequests, must be matched by exactly one call here.
void EditorDialog::DoneAsking() {
    // Posted: handled once whatever asked has finished.
    if (--asking_ == 0 && !queued_.empty()) PostMessageW(hwnd(), kRunQueuedRequests, 0, 0);
}

}  // namespace listedit
