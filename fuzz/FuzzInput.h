// Turns a fuzzer's bytes into the wide texts and numbers the core is handed, and checks
// properties by aborting, which libFuzzer records as a crash with its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "property failed: %s at %s:%d\n", #cond, __FILE__, __LINE__); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace fuzz {

// The code unit as an unsigned number, whatever the sign of wchar_t on this host.
inline std::uint32_t Unit(wchar_t c) {
    return static_cast<std::uint32_t>(c) & (sizeof(wchar_t) == 2 ? 0xFFFFu : 0xFFFFFFFFu);
}

class Input {
  public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t Remaining() const { return size_ - pos_; }

    // Missing bytes read as 0, so every input is a complete one.
    std::uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }

    std::uint32_t Uint32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
        return v;
    }

    std::int32_t Int32() { return static_cast<std::int32_t>(Uint32()); }

    // The rest of the input as text. A first byte picks how the bytes become units, so
    // one corpus covers what the list files give after conversion and beyond:
    //   0: UTF-16LE, lone and paired surrogates included (pairs become one unit where
    //      wchar_t is 32 bits, as a conversion there would make them);
    //   1: every byte one unit (0..255);
    //   2: GBK-like: a lead byte 0x81..0xFE with a trail byte becomes one CJK unit, so a
    //      trail byte "|" (0x7C) is part of the character as after a real conversion;
    //   3: raw wchar_t units, on a 32-bit wchar_t host any value, negative ones included.
    std::wstring Text() {
        const std::uint8_t mode = Byte() & 3;
        std::wstring out;
        switch (mode) {
            case 0:
                Utf16(out);
                break;
            case 1:
                while (pos_ < size_) out += static_cast<wchar_t>(data_[pos_++]);
                break;
            case 2:
                Gbk(out);
                break;
            default:
                Raw(out);
                break;
        }
        return out;
    }

  private:
    void Utf16(std::wstring& out) {
        while (Remaining() >= 2) {
            const std::uint32_t unit = data_[pos_] | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8);
            pos_ += 2;
            if constexpr (sizeof(wchar_t) == 4) {
                if (unit >= 0xD800 && unit <= 0xDBFF && Remaining() >= 2) {
                    const std::uint32_t low =
                        data_[pos_] | (static_cast<std::uint32_t>(data_[pos_ + 1]) << 8);
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        pos_ += 2;
                        out += static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        continue;
                    }
                }
            }
            out += static_cast<wchar_t>(unit);
        }
        pos_ = size_;
    }

    void Gbk(std::wstring& out) {
        while (pos_ < size_) {
            const std::uint8_t b = data_[pos_++];
            if (b < 0x80) {
                out += static_cast<wchar_t>(b);
            } else if (b >= 0x81 && b <= 0xFE && pos_ < size_ && data_[pos_] >= 0x40 && data_[pos_] <= 0xFE &&
                       data_[pos_] != 0x7F) {
                const unsigned index = (b - 0x81u) * 191u + (data_[pos_++] - 0x40u);
                out += static_cast<wchar_t>(0x4E00 + index % 0x5200);
            } else {
                out += L'\uFFFD';
            }
        }
    }

    void Raw(std::wstring& out) {
        while (Remaining() >= sizeof(wchar_t)) {
            std::uint32_t v = 0;
            for (std::size_t i = 0; i < sizeof(wchar_t); ++i)
                v |= static_cast<std::uint32_t>(data_[pos_++]) << (8 * i);
            out += static_cast<wchar_t>(v);
        }
        pos_ = size_;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

}  // namespace fuzz
