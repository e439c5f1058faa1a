/*
 * Converts a hot key between its text, RegisterHotKey's modifier bits with a virtual-key code, and
 * the hot-key control's packed 16-bit value, and proposes other combinations when one is taken.
 * ParseHotKey splits the text at '+', classifies each word with ModifierOf or KeyOf, and ends with
 * Acceptable. HotKeyText writes modifiers in a fixed order, then KeyName, in a form the parser
 * reads back. kNamedKeys serves both directions: by name in KeyOf and by code in KeyName, where
 * the first entry for a code gives its written name. HotKeyAlternatives filters its candidates
 * through the same Acceptable rule.
 */
#include "core/HotKeyText.h"

#include "core/AsciiText.h"

#include <algorithm>
#include <array>

namespace core {
namespace {

// One spelling of a key; a code may have several entries, and KeyName writes the first.
struct NamedKey {
    std::wstring_view name;  // the form HotKeyText writes
    std::uint32_t key;
};

// Named keys beyond letters, digits and F1..F24; the first name of a key is its own.
constexpr std::array<NamedKey, 34> kNamedKeys{{
    {L"Space", 0x20},     {L"Enter", 0x0D},     {L"Return", 0x0D},   {L"Tab", 0x09},
    {L"Esc", 0x1B},       {L"Escape", 0x1B},    {L"Backspace", 0x08}, {L"Insert", 0x2D},
    {L"Ins", 0x2D},       {L"Delete", 0x2E},    {L"Del", 0x2E},      {L"Home", 0x24},
    {L"End", 0x23},       {L"PageUp", 0x21},    {L"PgUp", 0x21},     {L"PageDown", 0x22},
    {L"PgDn", 0x22},      {L"Up", 0x26},        {L"Down", 0x28},     {L"Left", 0x25},
    {L"Right", 0x27},     {L"Pause", 0x13},     {L"PrintScreen", 0x2C}, {L"PrtSc", 0x2C},
    {L"Num0", 0x60},      {L"Num1", 0x61},      {L"Num2", 0x62},     {L"Num3", 0x63},
    {L"Num4", 0x64},      {L"Num5", 0x65},      {L"Num6", 0x66},     {L"Num7", 0x67},
    {L"Num8", 0x68},      {L"Num9", 0x69},
}};

// F1..F24 are contiguous codes, so Fn is kF1 + n - 1: F12 is 0x70 + 11 = 0x7B.
constexpr std::uint32_t kF1 = 0x70, kF24 = 0x87;
// A hot key with any modifier bit outside this mask is refused by Acceptable.
constexpr std::uint32_t kAllModifiers = kHotKeyAlt | kHotKeyCtrl | kHotKeyShift | kHotKeyWin;

// Nothing for a word that is no modifier, so the parser then tries it as a key.
std::optional<std::uint32_t> ModifierOf(std::wstring_view word) {
    if (SameAsciiName(word, L"Ctrl") || SameAsciiName(word, L"Control")) return kHotKeyCtrl;
    if (SameAsciiName(word, L"Alt")) return kHotKeyAlt;
    if (SameAsciiName(word, L"Shift")) return kHotKeyShift;
    if (SameAsciiName(word, L"Win")) return kHotKeyWin;
    return std::nullopt;
}

std::optional<std::uint32_t> KeyOf(std::wstring_view word) {
    // A lowercase letter maps to its uppercase code, since letter virtual keys equal uppercase
    // ASCII; "F" alone is therefore the letter key, not a function key.
    if (word.size() == 1) {
        const wchar_t c = word.front();
        if (c >= L'a' && c <= L'z') return static_cast<std::uint32_t>(c - L'a' + L'A');
        if ((c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9')) return static_cast<std::uint32_t>(c);
        return std::nullopt;
    }
    // Here the word has at least two characters, so word[1] exists: "F12" gives n = 12, while
    // "F0", "F01", "F25" and "Fx" all fail.
    if ((word.front() == L'F' || word.front() == L'f') && word.size() <= 3) {
        std::uint32_t n = 0;
        for (const wchar_t c : word.substr(1)) {
            if (c < L'0' || c > L'9') return std::nullopt;
            n = n * 10 + static_cast<std::uint32_t>(c - L'0');
        }
        if (word[1] != L'0' && n >= 1 && n <= 24) return kF1 + n - 1;
        return std::nullopt;
    }
    // Named keys are tried last, so a one-character word never reaches them.
    for (const NamedKey& k : kNamedKeys)
        if (SameAsciiName(word, k.name)) return k.key;
    return std::nullopt;
}

// The keys that type a character (Space, digits, letters), which Shift alone must not take.
bool Types(std::uint32_t key) {
    return key == 0x20 || (key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z');
}

// Shift+F5 and Alt+A pass, F5 alone passes, A alone and Shift+A fail; every other combination of
// known modifiers with a non-zero key passes.
bool Acceptable(const HotKey& h) {
    if (h.key == 0 || (h.modifiers & ~kAllModifiers) != 0) return false;
    const bool function = h.key >= kF1 && h.key <= kF24;
    if (h.modifiers == 0) return function;
    if (h.modifiers == kHotKeyShift && Types(h.key)) return false;
    return true;
}

// Letters and digits are written as the character itself; a code with no name of ours yields empty
// text.
std::wstring KeyName(std::uint32_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) return std::wstring(1, static_cast<wchar_t>(key));
    if (key >= kF1 && key <= kF24) return L"F" + std::to_wstring(key - kF1 + 1);
    for (const NamedKey& k : kNamedKeys)
        if (k.key == key) return std::wstring(k.name);
    return {};
}

// The hot-key control's flags (HOTKEYF_SHIFT, HOTKEYF_CONTROL, HOTKEYF_ALT).
constexpr std::uint16_t kControlShift = 0x1, kControlCtrl = 0x2, kControlAlt = 0x4;

}  // namespace

// "none" gives the empty HotKey (key 0). Otherwise "ctrl + shift + x" yields Ctrl (0x2) | Shift
// (0x4) = 0x6 with key 'X', after Acceptable passes it.
std::optional<HotKey> ParseHotKey(std::wstring_view text) {
    text = TrimBlanks(text);
    if (SameAsciiName(text, L"none")) return HotKey{};
    HotKey result;
    bool haveKey = false;
    while (true) {
        const std::size_t plus = text.find(L'+');
        const std::wstring_view word = TrimBlanks(text.substr(0, plus));
        // An empty word refuses "Ctrl++X" and a trailing '+'; the key check runs on the word after
        // the key, so the key must come last.
        if (word.empty() || haveKey) return std::nullopt;
        if (const auto modifier = ModifierOf(word)) {
            // A modifier named twice, even under its other spelling ("Ctrl+Control+X"), is
            // refused.
            if (result.modifiers & *modifier) return std::nullopt;
            result.modifiers |= *modifier;
        } else if (const auto key = KeyOf(word)) {
            result.key = *key;
            haveKey = true;
        } else {
            return std::nullopt;
        }
        if (plus == std::wstring_view::npos) break;
        text.remove_prefix(plus + 1);
    }
    // Text of modifiers alone has no key and is refused.
    if (!haveKey || !Acceptable(result)) return std::nullopt;
    return result;
}

std::wstring HotKeyText(const HotKey& hotKey) {
    if (hotKey.IsNone()) return L"none";
    std::wstring text;
    if (hotKey.modifiers & kHotKeyCtrl) text += L"Ctrl+";
    if (hotKey.modifiers & kHotKeyAlt) text += L"Alt+";
    if (hotKey.modifiers & kHotKeyShift) text += L"Shift+";
    if (hotKey.modifiers & kHotKeyWin) text += L"Win+";
    const std::wstring name = KeyName(hotKey.key);
    // A key without a name of ours is written by its code, which no reader takes.
    return text + (name.empty() ? L"#" + std::to_wstring(hotKey.key) : name);
}

// Flags sit in the high byte, the key in the low byte; only the three checked flag bits count, and
// the result never carries Win. For example, 0x0658 has flags 0x06, giving Ctrl | Alt with 'X'.
HotKey FromHotKeyControl(std::uint16_t packed) {
    const std::uint16_t flags = static_cast<std::uint16_t>(packed >> 8);
    HotKey h{0, static_cast<std::uint32_t>(packed & 0xFF)};
    if (flags & kControlShift) h.modifiers |= kHotKeyShift;
    if (flags & kControlCtrl) h.modifiers |= kHotKeyCtrl;
    if (flags & kControlAlt) h.modifiers |= kHotKeyAlt;
    return h;
}

// Ctrl+Alt+X packs to flags 0x06 shifted up over 0x58, which is 0x0658; a Win modifier or a key
// above 0xFF has no packed form.
std::optional<std::uint16_t> ToHotKeyControl(const HotKey& hotKey) {
    if (hotKey.IsNone()) return std::uint16_t{0};
    if ((hotKey.modifiers & kHotKeyWin) || hotKey.key > 0xFF) return std::nullopt;
    std::uint16_t flags = 0;
    if (hotKey.modifiers & kHotKeyShift) flags |= kControlShift;
    if (hotKey.modifiers & kHotKeyCtrl) flags |= kControlCtrl;
    if (hotKey.modifiers & kHotKeyAlt) flags |= kControlAlt;
    return static_cast<std::uint16_t>(flags << 8 | hotKey.key);
}

// For a taken "none" the default's key and modifiers seed the candidates, though each one is still
// compared against none. Candidates come in three rounds: the key with six other modifier sets,
// the modifiers with seven keys (Q, Z, Space, K, J, F2 = kF1 + 1, F12 = kF1 + 11), then Ctrl+Alt
// with Q, Z and Space.
std::vector<HotKey> HotKeyAlternatives(const HotKey& taken) {
    const std::uint32_t key = taken.IsNone() ? kDefaultHotKey.key : taken.key;
    const std::uint32_t modifiers = taken.IsNone() ? kDefaultHotKey.modifiers : taken.modifiers;
    std::vector<HotKey> out;
    const auto offer = [&](const HotKey& h) {
        // Drops the taken combination, any that Acceptable refuses and any already offered; with
        // no modifiers taken, only F2 and F12 survive the second round.
        if (h != taken && Acceptable(h) && std::find(out.begin(), out.end(), h) == out.end()) out.push_back(h);
    };
    for (const std::uint32_t m : {kHotKeyCtrl | kHotKeyAlt, kHotKeyAlt | kHotKeyShift, kHotKeyCtrl | kHotKeyAlt | kHotKeyShift,
                                  kHotKeyWin | kHotKeyShift, kHotKeyCtrl | kHotKeyWin, kHotKeyWin | kHotKeyAlt})
        offer({m, key});
    for (const std::uint32_t k : {std::uint32_t{'Q'}, std::uint32_t{'Z'}, std::uint32_t{0x20}, std::uint32_t{'K'},
                                  std::uint32_t{'J'}, kF1 + 1, kF1 + 11})
        offer({modifiers, k});
    for (const std::uint32_t k : {std::uint32_t{'Q'}, std::uint32_t{'Z'}, std::uint32_t{0x20}})
        offer({kHotKeyCtrl | kHotKeyAlt, k});
    return out;
}

}  // namespace core
