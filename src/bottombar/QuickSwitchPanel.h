// The quick-switch panel: the bar's mode and engine, its text, a custom search address
// and the skin. Each choice takes effect at once; mode, engine and skin are saved.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "bottombar/XTool.h"
#include "widgets/CommandButton.h"
#include "window/Effects.h"
#include "widgets/PlainFrame.h"
#include "widgets/SkinnedFrame.h"
#include "widgets/Label.h"
#include "widgets/ListBox.h"
#include "widgets/OptionButton.h"

class qeshapi;

namespace controls {
class SkinEngine;
}

namespace bottombar {

class QuickSwitchPanel {
public:
    struct Host {
        XTool* bar = nullptr;
        // Gives the window's colour, as the applied skin left it, to the sidebar and the
        // button area.
        std::function<void()> copyBackColor;
        // The input box and the message box (OK, no icon) of the window that holds the
        // panel, over that window, with the caption of its message boxes.
        controls::Effects effects;
        std::wstring messageCaption;
        // Where the mode, the engine and the skin are saved, and the engine the skin list
        // selects on; both outlive the panel.
        const qeshapi* settings = nullptr;
        controls::SkinEngine* skins = nullptr;
    };

    // The engine options: the four built-in engines and the custom address.
    static constexpr int kEngineOptionCount = 5;

    // Creates the panel hidden, at r (pixels of the parent's client area).
    bool Create(HWND parent, const RECT& r, Host host);
    void Layout(int dpi);

    // The handlers of the panel's controls.
    void Toggle();
    void TextMode();
    void SearchMode();
    void ChooseEngine(int index);
    void Help();
    void InputText();
    void InputAddress();
    void ChooseSkin(int position);

    controls::SkinnedFrame& QHTool() { return qhtool_; }
    controls::OptionButton& Opt_WBMS() { return optWBMS_; }
    controls::OptionButton& Opt_SSMS() { return optSSMS_; }
    controls::OptionButton& Opt_SSYQ(int i) { return optSSYQ_[static_cast<std::size_t>(i)]; }
    controls::CommandButton& Cmd_inputWB() { return cmdInputWB_; }
    controls::CommandButton& Cmd_helpSS() { return cmdHelpSS_; }
    controls::CommandButton& Cmd_inputZD() { return cmdInputZD_; }
    controls::PlainFrame& Frame1() { return frame1_; }
    controls::ListBox& vkListBox1() { return listBox_; }

private:
    Host host_;
    HWND owner_ = nullptr;
    controls::SkinnedFrame qhtool_;
    controls::OptionButton optWBMS_;
    controls::OptionButton optSSMS_;
    controls::CommandButton cmdInputWB_;
    controls::CommandButton cmdHelpSS_;
    controls::PlainFrame frame1_;
    std::array<controls::OptionButton, kEngineOptionCount> optSSYQ_;
    controls::CommandButton cmdInputZD_;
    controls::Label lbl_;
    controls::ListBox listBox_;
};

}  // namespace bottombar
