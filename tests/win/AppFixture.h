// Runs the program's windows in-process on a fixture catalogue: a temporary program
// folder that is also the working directory, with ini\ and icon\ below it, and effects
// (process starts, message boxes, input boxes, the end of the program) recorded instead
// of carried out.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "PicturePumping.h"
#include "TempDir.h"
#include "picture/PicturePipeline.h"
#include "skin/SkinEngine.h"
#include "mainmod/mainmod.h"
#include "mainwindow/MainWindow.h"
#include "platform/CodePage.h"
#include "sysapi/qeshapi.h"

namespace testing_support {

struct Started {
    std::wstring commandLine;
    int style;
    std::wstring application;
};

// Every message waiting handled and every window of the tree that needs it painted: what
// the message loop leaves before the user sees a result.
inline void PaintAll(HWND top) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    RedrawWindow(top, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        GetCurrentDirectoryW(MAX_PATH, previousDirectory_);
        SetCurrentDirectoryW(dir_.path().c_str());
        std::filesystem::create_directories(dir_ / L"ini");
        std::filesystem::create_directories(dir_ / L"icon");
        values_ = {};
        values_.programFolder = dir_.path();
        api().iniPath(L".\\ini\\main.ini");
        api().inipro(L"qeshshell");
    }
    void TearDown() override {
        form_.reset();
        SetCurrentDirectoryW(previousDirectory_);
    }

public:
    // The bytes of a file of the demo catalogue (QESH_DEMO_DIR, a Unix path seen through Z:).
    static std::string DemoFileBytes(const char* relative) {
        std::wstring path = L"Z:";
        for (const char* p = QESH_DEMO_DIR; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        path += L'\\';
        for (const char* p = relative; *p; ++p) path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
        std::ifstream in(std::filesystem::path(path), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

protected:
    void Settings(const std::wstring& lines) { WriteAnsi(L"ini\\main.ini", L"[qeshshell]\r\n" + lines); }
    void WriteAnsi(const std::wstring& name, const std::wstring& text) { dir_.Write(name, platform::ToAnsi(text)); }
    // Categories 1..n of the catalogue in memory, as the loader leaves them.
    void Catalogue(std::vector<std::wstring> runTexts) {
        values_.RunText.assign(1, L"");
        for (auto& text : runTexts) values_.RunText.push_back(std::move(text));
    }
    // What the main window (or the loading window) is opened with: the values below, the
    // program's settings access, and the test's own skin engine and picture pipeline.
    mainwindow::MainWindow::Inputs Inputs() { return {values_, api(), skins_, pictures_}; }

    // Opens the main window (closing the one before) with effects that record what it
    // would do instead of doing it.
    mainwindow::MainWindow& Load(bool launchSucceeds = true) { return Open(Recording(launchSucceeds)); }
    mainwindow::MainWindow& Open(mainwindow::MainWindow::Effects effects) {
        form_.reset();
        form_ = mainwindow::MainWindow::Open(Inputs(), std::move(effects));
        EXPECT_TRUE(form_);
        // The pictures the workers still decode after the start-up's wait, drawn.
        EXPECT_TRUE(testing_support::SettlePictures(pictures_));
        return *form_;
    }
    // Closes the main window without the exit routine, as its owner may.
    void Close() { form_.reset(); }
    // Effects that record what the program would do.
    mainwindow::MainWindow::Effects Recording(bool launchSucceeds = true) {
        mainwindow::MainWindow::Effects effects;
        effects.runCommand = [this, launchSucceeds](const std::wstring& line, int style, const std::wstring& app) {
            started_.push_back({line, style, app});
            return launchSucceeds;
        };
        effects.message = [this](HWND, const std::wstring& text, const std::wstring&, UINT flags) {
            messages_.push_back({text, flags});
            return IDOK;
        };
        effects.inputBox = [this](HWND, const std::wstring& prompt, const std::wstring& answer) {
            prompts_.push_back({prompt, answer});
            return inputAnswer_;
        };
        effects.endProgram = [this] { ++ended_; };
        return effects;
    }

    // The captions of the shown launcher buttons, in grid order.
    std::vector<std::wstring> ShownCaptions(mainwindow::MainWindow& form) {
        std::vector<std::wstring> captions;
        for (int i = 0; i < core::kButtonCount; ++i)
            if (form.ShellA(i).IsVisible()) captions.push_back(form.ShellA(i).Caption());
        return captions;
    }

    TempDir dir_;
    // Made for each test, as the start-up makes them for the program; they outlive the
    // window.
    controls::SkinEngine skins_;
    picture::Pipeline pictures_;
    // The start-up's values the next window opens with: no tray, no command line, no
    // catalogue, the fixture folder as the program folder.
    mainmod::StartValues values_;
    std::unique_ptr<mainwindow::MainWindow> form_;
    std::vector<Started> started_;
    std::vector<std::pair<std::wstring, UINT>> messages_;
    std::vector<std::pair<std::wstring, std::wstring>> prompts_;
    std::wstring inputAnswer_;
    int ended_ = 0;

private:
    wchar_t previousDirectory_[MAX_PATH]{};
};

}  // namespace testing_support
