// The bottom bar: a search box with the engine's icon and a clock (mode 1), or a line
// with the user's text followed by the date and time (mode 0).
#pragma once

#include <string>

#include "widgets/CommandButton.h"
#include "window/Effects.h"
#include "widgets/ImageBox.h"
#include "widgets/PictureBox.h"
#include "widgets/TextBox.h"
#include "window/Timer.h"
#include "window/Window.h"
#include "core/ClockText.h"

class qeshapi;

namespace controls {
class SkinEngine;
}

namespace bottombar {

class XTool : public controls::Window {
public:
    // The search engine's picture is decoded by `pictures`, which outlives the bar.
    explicit XTool(picture::Pipeline& pictures) : image1_(pictures) {}
    // What screen readers call the search box; its description is the engine's name.
    static constexpr wchar_t kSearchBoxName[] = L"搜索";

    // Creating the bar initialises it from the settings "dtool" and "ssyq" of `settings`;
    // it paints its background with `skins`' window brush. Both must outlive the bar. The
    // search starts its page and the clock reads the time through `effects`, the main
    // window's record with every member set.
    bool Create(HWND parent, int id, const RECT& r, const qeshapi& settings, controls::SkinEngine& skins,
                controls::Effects effects = {});

    int 显示内容() const { return mode_; }
    // 0 text and clock, 1 search box; any other value is stored and changes nothing else.
    void 显示内容(int m);
    int 搜索引擎() const { return engine_; }
    // 0..3 built-in engines, anything else the custom address. Returns false when the
    // engine's picture could not be loaded (the bar then keeps its old picture).
    bool 搜索引擎(int e);
    const std::wstring& 搜索地址() const { return address_; }
    void 搜索地址(const std::wstring& value) { address_ = value; }
    const std::wstring& 文本信息() const { return text_; }
    void 文本信息(const std::wstring& value) { text_ = value; }

    // The clock: redraws the line of the current mode; does nothing while the bar is
    // hidden (the window closed to the tray).
    void Tick();
    // Prints the line at once if ticks were skipped while hidden; called on showing.
    void CatchUp();
    // The search button: opens the address with the typed words. Returns the command
    // line it ran.
    std::wstring Search();

    controls::PictureBox& Picture1() { return picture1_; }
    controls::TextBox& vkTextBox1() { return textBox_; }
    controls::CommandButton& submit() { return submit_; }
    controls::CommandButton& YQcmd() { return yqcmd_; }
    controls::ImageBox& Image1() { return image1_; }
    controls::Timer& vkTimer1() { return timer_; }

    // Re-lays the children out in pixels for a DPI.
    void Layout(int dpi);

protected:
    bool OnCreate() override;
    bool HasPaint() const override { return true; }
    void OnPaint(HDC dc, const RECT& client) override;

private:
    controls::Effects effects_;
    const qeshapi* settings_ = nullptr;
    controls::SkinEngine* skins_ = nullptr;
    int mode_ = 0;
    bool missedTick_ = false;  // a tick came while hidden
    int engine_ = 0;
    std::wstring address_;
    std::wstring text_;
    int pictureLeftTwips_ = 0;

    controls::CommandButton yqcmd_;
    controls::CommandButton submit_;
    controls::TextBox textBox_;
    controls::Timer timer_;
    controls::PictureBox picture1_;
    controls::ImageBox image1_;
};

}  // namespace bottombar
