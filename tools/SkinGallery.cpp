// Renders the main window on the demo catalogue in each of the 25 skins and writes one
// PNG per skin: skin-00.png (the default) to skin-24.png, into the folder given.
//   skin_gallery.exe <demo folder> <output folder>
#include <windows.h>

#include <objbase.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "WindowPng.h"
#include "picture/PicturePipeline.h"
#include "skin/SkinEngine.h"
#include "core/ListText.h"
#include "core/Tables.h"
#include "catalogue/CatalogueFiles.h"
#include "mainmod/mainmod.h"
#include "mainwindow/MainWindow.h"
#include "sysapi/qeshapi.h"

namespace {

// Dispatches messages for the given time, sleeping 10 ms between sweeps so painting and timers can
// run. GetTickCount64 does not wrap.
void Pump(DWORD milliseconds) {
    const ULONGLONG end = GetTickCount64() + milliseconds;
    while (GetTickCount64() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        Sleep(10);
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: skin_gallery <demo folder> <output folder>\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    const std::filesystem::path demo = argv[1], output = argv[2];
    std::filesystem::create_directories(output);
    // Relative paths such as the ini path below resolve against the demo folder.
    SetCurrentDirectoryW(demo.c_str());
    api().iniPath(L".\\ini\\main.ini");
    api().inipro(L"qeshshell");

    // The catalogue as the loader reads it.
    mainmod::StartValues values;
    values.programFolder = demo;
    // The catalogue is read from the folder that holds the item list.
    catalogue::CatalogueTexts texts = catalogue::ReadCatalogue(catalogue::ItemListPath(demo).parent_path());
    values.ItemListText = std::move(texts.itemList);
    const int count = texts.count;
    values.RunText = std::move(texts.runs);

    mainwindow::MainWindow::Effects effects;
    effects.runCommand = [](const std::wstring&, int, const std::wstring&) { return true; };
    effects.endProgram = [] {};
    controls::SkinEngine skins;
    picture::Pipeline pictures;
    const auto opened = mainwindow::MainWindow::Open({std::move(values), api(), skins, pictures}, std::move(effects));
    if (!opened) return 1;
    auto& form = *opened;
    const auto lines = core::SplitLines(form.Values().ItemListText);
    std::vector<std::wstring_view> categories(static_cast<std::size_t>(count));
    for (std::size_t k = 1; k < lines.size() && k <= categories.size(); ++k) categories[k - 1] = lines[k];
    form.AddCategories(categories);
    SetWindowPos(form.hwnd(), HWND_TOP, 20, 20, 0, 0, SWP_NOSIZE);
    form.Panel().Toggle();  // show the quick-switch panel: it carries most of the skinned controls
    int failures = 0;
    // Positions start at 1, while file numbers are position - 1, so the first skin is written as
    // skin-00.png.
    for (int position = 1; position <= static_cast<int>(core::SkinList().size()); ++position) {
        form.Panel().ChooseSkin(position);
        form.DTool().Tick();
        RedrawWindow(form.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        // Gives the repaint time to run before the screen is copied.
        Pump(150);
        wchar_t name[32];
        swprintf(name, 32, L"skin-%02d.png", position - 1);
        if (!tools::SavePng(form.hwnd(), output / name)) ++failures;
    }
    // Exit code 1 if any PNG failed to be written, even when the others succeeded.
    return failures == 0 ? 0 : 1;
}
