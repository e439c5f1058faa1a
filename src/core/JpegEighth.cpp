#include "core/JpegEighth.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

#include "core/PictureHeader.h"
#if defined(_MSC_VER) && !defined(__clang__)
#include <stdlib.h>
#endif

namespace core {
namespace {

constexpr int kFastBits = 9;
// AC codes whose code and magnitude bits fit in this many bits are passed in one step.
constexpr int kSkipBits = 11;

// Markers (the byte after 0xFF).
constexpr std::uint8_t kSoi = 0xD8, kEoi = 0xD9, kSos = 0xDA, kDqt = 0xDB, kDri = 0xDD, kDht = 0xC4,
                       kApp14 = 0xEE, kRst0 = 0xD0, kRst7 = 0xD7;

bool IsRestart(std::uint8_t marker) { return marker >= kRst0 && marker <= kRst7; }
// Progressive frames: C2 (Huffman) and CA (arithmetic); hierarchical frames are not read.
bool IsProgressive(std::uint8_t marker) { return marker == 0xC2 || marker == 0xCA; }
bool IsHierarchical(std::uint8_t marker) {
    return marker == 0xC5 || marker == 0xC6 || marker == 0xC7 || marker == 0xCD || marker == 0xCE || marker == 0xCF ||
           marker == 0xDE /* DHP */ || marker == 0xDF /* EXP */;
}
constexpr std::size_t kMaxComponents = 4;
constexpr int kCoefficients = 64;
// Successive approximation shifts a coefficient by at most this many bits.
constexpr int kMaxShift = 13;
// Steps counted for building one Huffman table's lookups.
constexpr std::uint64_t kTableBuildWork = 1u << 11;
// Frame headers: C0 to CF less DHT (C4), JPG (C8) and DAC (CC).
bool IsFrame(std::uint8_t marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != kDht && marker != 0xC8 && marker != 0xCC;
}

int Big16(const std::uint8_t* p) { return (p[0] << 8) | p[1]; }

std::uint64_t LoadBig64(const std::uint8_t* p) {
    std::uint64_t value;
    std::memcpy(&value, p, sizeof value);
#if defined(_MSC_VER) && !defined(__clang__)
    return _byteswap_uint64(value);
#else
    return __builtin_bswap64(value);
#endif
}

struct Huffman {
    bool defined = false;
    // The table as the file defines it; the lookups below are built from it when a scan
    // first uses it, so a file of table segments alone costs no building.
    bool built = false;
    std::array<std::uint8_t, 16> lengths{};
    // Codes of up to kFastBits bits by their first kFastBits bits: (length << 8) | symbol;
    // 0 for longer codes.
    std::array<std::uint16_t, 1 << kFastBits> fast{};
    // Canonical decoding of longer codes: the largest code of each length (-1: none) and
    // what to add to a code of that length to find its symbol's index.
    std::array<std::int32_t, 18> maxCode{};
    std::array<std::int32_t, 17> offset{};
    std::array<std::uint8_t, 256> symbols{};
    int count = 0;
    // For AC tables: by the first kSkipBits bits, a code and its magnitude bits that fit
    // in them, as (coefficients passed << 5) | bits, the count 0 for the end of block;
    // 0 where they do not fit.
    std::array<std::uint16_t, 1 << kSkipBits> skip{};
};

// No length holds more codes than its bits can tell.
bool CodesFit(const std::uint8_t* counts) {
    int code = 0;
    for (int length = 1; length <= 16; ++length) {
        code += counts[length - 1];
        if (code > (1 << length))
            return false;
        code <<= 1;
    }
    return true;
}

void DefineHuffman(Huffman& table, const std::uint8_t* counts, const std::uint8_t* symbols, int total) {
    table.defined = true;
    table.built = false;
    std::copy(counts, counts + 16, table.lengths.begin());
    std::copy(symbols, symbols + total, table.symbols.begin());
    table.count = total;
}

bool BuildHuffman(Huffman& table) {
    const std::array<std::uint8_t, 16> lengths = table.lengths;
    const std::array<std::uint8_t, 256> symbols = table.symbols;
    const int total = table.count;
    table = Huffman{};
    table.lengths = lengths;
    table.symbols = symbols;
    table.count = total;
    const std::uint8_t* counts = lengths.data();
    int code = 0, index = 0;
    for (int length = 1; length <= 16; ++length) {
        const int n = counts[length - 1];
        table.offset[length] = index - code;
        if (code + n > (1 << length))
            return false;  // more codes than the length can hold
        for (int i = 0; i < n; ++i, ++code, ++index)
            if (length <= kFastBits)
                for (int tail = 0; tail < (1 << (kFastBits - length)); ++tail)
                    table.fast[static_cast<std::size_t>((code << (kFastBits - length)) | tail)] =
                        static_cast<std::uint16_t>((length << 8) | table.symbols[static_cast<std::size_t>(index)]);
        for (int i = n; i > 0; --i) {
            const int first = code - i, symbol = table.symbols[static_cast<std::size_t>(index - i)];
            const int run = symbol >> 4, size = symbol & 15, bits = length + size;
            if (bits > kSkipBits)
                continue;
            // End of block passes nothing; 15 zeros (F0) pass 16, others run + 1.
            const int passed = size ? run + 1 : run == 15 ? 16 : 0;
            for (int tail = 0; tail < (1 << (kSkipBits - bits)); ++tail)
                for (int magnitude = 0; magnitude < (1 << size); ++magnitude)
                    table.skip[static_cast<std::size_t>((((first << size) | magnitude) << (kSkipBits - bits)) | tail)] =
                        static_cast<std::uint16_t>((passed << 5) | bits | 0x8000);
        }
        table.maxCode[length] = n ? code - 1 : -1;
        code <<= 1;
    }
    table.maxCode[17] = 0x7FFFFFFF;
    table.defined = true;
    table.built = true;
    return true;
}

// Entropy-coded data: bytes with 0xFF 0x00 standing for 0xFF, read up to the next
// marker, after which it gives zero bits.
class BitReader {
  public:
    BitReader(const std::uint8_t* at, const std::uint8_t* end) : at_(at), end_(end) {}

    int Decode(const Huffman& table) {
        Fill();
        const auto entry = table.fast[static_cast<std::size_t>(buffer_ >> (64 - kFastBits))];
        if (entry) {
            Skip(entry >> 8);
            return entry & 0xFF;
        }
        for (int length = kFastBits + 1; length <= 17; ++length) {
            const auto code = static_cast<std::int32_t>(buffer_ >> (64 - length));
            if (code <= table.maxCode[static_cast<std::size_t>(length)]) {
                if (length == 17)
                    return -1;
                const int index = table.offset[static_cast<std::size_t>(length)] + code;
                if (index < 0 || index >= table.count)
                    return -1;
                Skip(length);
                return table.symbols[static_cast<std::size_t>(index)];
            }
        }
        return -1;
    }

    // `bits` (0 to 16) bits as a signed number in JPEG's magnitude coding.
    int Receive(int bits) {
        if (bits == 0)
            return 0;
        Fill();
        const auto value = static_cast<int>(buffer_ >> (64 - bits));
        Skip(bits);
        return value < (1 << (bits - 1)) ? value - (1 << bits) + 1 : value;
    }

    // Passes the AC coefficients of a block (those after the DC) by their codes alone.
    bool SkipAc(const Huffman& table) {
        for (int k = 1; k < 64;) {
            Fill();
            const auto entry = table.skip[static_cast<std::size_t>(buffer_ >> (64 - kSkipBits))];
            int passed;
            if (entry) {
                Skip(entry & 31);
                passed = (entry >> 5) & 0x3FF;
            } else {
                const int symbol = Decode(table);
                if (symbol < 0)
                    return false;
                const int run = symbol >> 4, size = symbol & 15;
                SkipBits(size);
                passed = size ? run + 1 : run == 15 ? 16 : 0;
            }
            if (passed == 0)
                break;  // end of block
            k += passed;
        }
        return true;
    }

    int Bit() {
        Fill();
        const int bit = static_cast<int>(buffer_ >> 63);
        Skip(1);
        return bit;
    }

    void SkipBits(int bits) {
        Fill();
        Skip(bits);
    }

    // At a restart marker: the rest of the byte is padding, and the marker is passed.
    void Restart() {
        buffer_ = 0;
        bits_ = 0;
        if (!atMarker_)
            SeekMarker();
        if (atMarker_ && at_ + 1 < end_ && IsRestart(at_[1])) {
            at_ += 2;
            atMarker_ = false;
            padBytes_ = 0;
        }
    }

    // Where the bytes not yet taken start (a marker's 0xFF when the data reached one).
    const std::uint8_t* Position() const { return at_; }

    // True once a bit past the data was taken: every block takes at least one bit, so
    // the scan's data is used up.
    bool Exhausted() const { return 8ll * padBytes_ > bits_; }

    // Bytes passed while looking for a marker.
    std::uint64_t Sought() const { return sought_; }

  private:
    void Skip(int bits) {
        buffer_ <<= bits;
        bits_ -= bits;
    }

    // Leaves at least 33 bits: enough for any code with its magnitude bits.
    void Fill() {
        if (bits_ > 32)
            return;
        // Whole bytes at once while none of the next eight is 0xFF (nor the data's end).
        if (!atMarker_ && end_ - at_ >= 8) {
            const std::uint64_t next = LoadBig64(at_);
            const std::uint64_t inverted = ~next;
            if (((inverted - 0x0101010101010101ull) & ~inverted & 0x8080808080808080ull) == 0) {
                const int bytes = (64 - bits_) / 8;
                buffer_ |= (next >> (64 - 8 * bytes)) << (64 - 8 * bytes - bits_);
                bits_ += 8 * bytes;
                at_ += bytes;
                return;
            }
        }
        while (bits_ <= 56) {
            std::uint8_t byte = 0;
            bool real = false;
            if (!atMarker_ && at_ < end_) {
                byte = *at_;
                if (byte != 0xFF) {
                    ++at_;
                    real = true;
                } else if (at_ + 1 < end_ && at_[1] == 0x00) {
                    at_ += 2;
                    real = true;
                } else {
                    atMarker_ = true;
                    byte = 0;
                }
            }
            if (!real)
                ++padBytes_;
            buffer_ |= static_cast<std::uint64_t>(byte) << (56 - bits_);
            bits_ += 8;
        }
    }

    void SeekMarker() {
        while (at_ < end_ && !(at_[0] == 0xFF && at_ + 1 < end_ && at_[1] != 0x00 && at_[1] != 0xFF)) {
            ++at_;
            ++sought_;
        }
        atMarker_ = true;
    }

    const std::uint8_t* at_;
    const std::uint8_t* end_;
    std::uint64_t buffer_ = 0;
    int bits_ = 0;
    bool atMarker_ = false;
    // Zero bytes given past the data since the scan (or its last restart) began.
    long long padBytes_ = 0;
    std::uint64_t sought_ = 0;
};

// Which coefficients of which components the scans so far have coded, and to which bit:
// a scan that codes one again, or refines one out of turn, is none a valid file has.
// Every accepted scan moves some coefficient a bit further, so a frame accepts at most
// kMaxComponents * kCoefficients * (kMaxShift + 1) scans.
class ScanScript {
  public:
    ScanScript() {
        for (auto& component : shift_) component.fill(kNone);
    }

    // `components`: indexes into the frame's components.
    bool Accept(bool progressive, const std::vector<std::size_t>& components, int start, int end, int high, int low) {
        if (components.empty())
            return false;
        if (!progressive) {
            // Sequential: each component in one scan (its spectral fields are the
            // predictor and shift of lossless kinds, so they tell nothing here).
            for (const std::size_t c : components) {
                if (shift_[c][0] != kNone)
                    return false;
                shift_[c][0] = 0;
            }
            return true;
        }
        if (start > end || end >= kCoefficients || (start == 0 && end != 0) || (start > 0 && components.size() != 1) ||
            high > kMaxShift || low > kMaxShift)
            return false;
        for (const std::size_t c : components) {
            if (start > 0 && shift_[c][0] == kNone)
                return false;  // AC coefficients before the component's DC
            for (int k = start; k <= end; ++k) {
                const int now = shift_[c][static_cast<std::size_t>(k)];
                if (high == 0 ? now != kNone : (now != high || low != high - 1))
                    return false;
            }
        }
        for (const std::size_t c : components)
            for (int k = start; k <= end; ++k) shift_[c][static_cast<std::size_t>(k)] = static_cast<std::int8_t>(low);
        return true;
    }

  private:
    static constexpr std::int8_t kNone = -1;
    std::array<std::array<std::int8_t, kCoefficients>, kMaxComponents> shift_{};
};

struct Component {
    int id = 0;
    int h = 1, v = 1;        // sampling factors
    int quant = 0;           // quantisation table
    int blocksWide = 0;      // blocks stored a row: whole MCUs
    int blocksHigh = 0;
    int usedWide = 0;        // blocks the component's own samples fill
    int usedHigh = 0;
    std::vector<std::int32_t> dc;  // each block's DC coefficient, dequantised later
};

struct Frame {
    bool progressive = false;
    int width = 0, height = 0;
    int hMax = 1, vMax = 1;
    int mcusWide = 0, mcusHigh = 0;
    std::vector<Component> components;
};

class Decoder {
  public:
    Decoder(std::string_view bytes, ParseWork* work)
        : data_(reinterpret_cast<const std::uint8_t*>(bytes.data())), size_(bytes.size()), work_(work),
          budget_(kBytesWork * size_ + kFixedWork) {}

    std::optional<JpegEighthImage> Run();

  private:
    bool ReadFrame(const std::uint8_t* p, std::size_t length, std::uint8_t marker);
    bool ReadTables(const std::uint8_t* p, std::size_t length);
    bool ReadQuantisation(const std::uint8_t* p, std::size_t length);
    // Decodes the scan whose header is p; returns where its data ends, or nullptr.
    const std::uint8_t* ReadScan(const std::uint8_t* p, std::size_t length);
    const std::uint8_t* NextMarker(const std::uint8_t* at);
    JpegEighthImage Pixels() const;
    // Counts work; false once it is beyond the budget.
    bool Spend(std::uint64_t units) {
        spent_ += units;
        CountWork(work_, units);
        return spent_ <= budget_;
    }

    // The budget: a few steps a byte (markers sought, tables read) and a fixed allowance,
    // then kJpegEighthWorkPerBlock for each block of the frame.
    static constexpr std::uint64_t kBytesWork = 4, kFixedWork = 1u << 16;

    const std::uint8_t* data_;
    std::size_t size_;
    ParseWork* work_;
    std::uint64_t spent_ = 0;
    std::uint64_t budget_;
    ScanScript script_;
    std::optional<Frame> frame_;
    std::array<Huffman, 4> dcTables_{}, acTables_{};
    std::array<int, 4> quantDc_{1, 1, 1, 1};
    int restartInterval_ = 0;
    bool adobe_ = false;
    int adobeTransform_ = 1;
    bool scanned_ = false;
};

bool Decoder::ReadFrame(const std::uint8_t* p, std::size_t length, std::uint8_t marker) {
    // Huffman-coded sequential (C0, C1) and progressive (C2) frames of 8-bit samples only.
    if (frame_ || (marker != 0xC0 && marker != 0xC1 && marker != 0xC2) || length < 6 || p[0] != 8)
        return false;
    Frame frame;
    frame.progressive = marker == 0xC2;
    frame.height = Big16(p + 1);
    frame.width = Big16(p + 3);
    const int count = p[5];
    if (!WithinPictureLimits(frame.width, frame.height) ||
        static_cast<long long>(frame.width) * frame.height > kJpegEighthMaxPixels ||
        (count != 1 && count != 3) || length < 6 + 3 * static_cast<std::size_t>(count))
        return false;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t* c = p + 6 + 3 * i;
        Component component;
        component.id = c[0];
        component.h = c[1] >> 4;
        component.v = c[1] & 15;
        component.quant = c[2];
        if (component.h < 1 || component.h > 4 || component.v < 1 || component.v > 4 || component.quant > 3)
            return false;
        for (const Component& other : frame.components)
            if (other.id == component.id)
                return false;
        frame.hMax = std::max(frame.hMax, component.h);
        frame.vMax = std::max(frame.vMax, component.v);
        frame.components.push_back(component);
    }
    frame.mcusWide = (frame.width + 8 * frame.hMax - 1) / (8 * frame.hMax);
    frame.mcusHigh = (frame.height + 8 * frame.vMax - 1) / (8 * frame.vMax);
    for (Component& c : frame.components) {
        c.blocksWide = frame.mcusWide * c.h;
        c.blocksHigh = frame.mcusHigh * c.v;
        const int samplesWide = (frame.width * c.h + frame.hMax - 1) / frame.hMax;
        const int samplesHigh = (frame.height * c.v + frame.vMax - 1) / frame.vMax;
        c.usedWide = (samplesWide + 7) / 8;
        c.usedHigh = (samplesHigh + 7) / 8;
        c.dc.assign(static_cast<std::size_t>(c.blocksWide) * static_cast<std::size_t>(c.blocksHigh), 0);
        budget_ += static_cast<std::uint64_t>(kJpegEighthWorkPerBlock) * c.dc.size();
    }
    frame_ = std::move(frame);
    return true;
}

bool Decoder::ReadTables(const std::uint8_t* p, std::size_t length) {
    while (length > 0) {
        if (length < 17)
            return false;
        const int kind = p[0] >> 4, id = p[0] & 15;
        int total = 0;
        for (int i = 1; i <= 16; ++i) total += p[i];
        if (kind > 1 || id > 3 || total > 256 || length < 17 + static_cast<std::size_t>(total))
            return false;
        Huffman& table = (kind == 0 ? dcTables_ : acTables_)[static_cast<std::size_t>(id)];
        if (!CodesFit(p + 1) || !Spend(17 + static_cast<std::uint64_t>(total)))
            return false;
        DefineHuffman(table, p + 1, p + 17, total);
        p += 17 + total;
        length -= 17 + static_cast<std::size_t>(total);
    }
    return true;
}

bool Decoder::ReadQuantisation(const std::uint8_t* p, std::size_t length) {
    // Only the first value of each table (the DC's step) matters here.
    while (length > 0) {
        const int precision = p[0] >> 4, id = p[0] & 15;
        const std::size_t tableBytes = 1 + 64 * (precision ? 2 : 1);
        if (precision > 1 || id > 3 || length < tableBytes)
            return false;
        quantDc_[static_cast<std::size_t>(id)] = precision ? Big16(p + 1) : p[1];
        p += tableBytes;
        length -= tableBytes;
    }
    return true;
}

const std::uint8_t* Decoder::NextMarker(const std::uint8_t* at) {
    const std::uint8_t* end = data_ + size_;
    const std::uint8_t* from = at;
    while (at + 1 < end && !(at[0] == 0xFF && at[1] != 0x00 && at[1] != 0xFF && !IsRestart(at[1]))) ++at;
    if (!Spend(static_cast<std::uint64_t>(at - from)))
        return nullptr;
    return at + 1 < end ? at : end;
}

const std::uint8_t* Decoder::ReadScan(const std::uint8_t* p, std::size_t length) {
    const std::uint8_t* dataStart = p + length;
    if (!frame_ || length < 1)
        return nullptr;
    Frame& frame = *frame_;
    const std::size_t count = p[0];
    if (count < 1 || count > frame.components.size() || length < 1 + 2 * count + 3)
        return nullptr;
    struct InScan {
        Component* component;
        Huffman* dc;
        Huffman* ac;
        int predictor;
    };
    std::vector<InScan> scan;
    std::vector<std::size_t> indexes;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* s = p + 1 + 2 * i;
        const auto found = std::find_if(frame.components.begin(), frame.components.end(),
                                        [&](const Component& c) { return c.id == s[0]; });
        if (found == frame.components.end())
            return nullptr;
        scan.push_back({&*found, &dcTables_[s[1] >> 4 & 3], &acTables_[s[1] & 3], 0});
        indexes.push_back(static_cast<std::size_t>(found - frame.components.begin()));
    }
    const std::uint8_t* spectral = p + 1 + 2 * count;
    const int start = spectral[0], end = spectral[1], high = spectral[2] >> 4, low = spectral[2] & 15;
    if (!script_.Accept(frame.progressive, indexes, start, end, high, low) || !Spend(kCoefficients))
        return nullptr;
    if (frame.progressive) {
        if (start != 0)
            return NextMarker(dataStart);  // AC refinements: nothing for the DC image
        if (end != 0 || low > 13)
            return nullptr;
    } else if (start != 0 || end != 63 || high != 0 || low != 0) {
        return nullptr;
    }
    const bool refining = frame.progressive && high != 0;
    const bool withAc = !frame.progressive;
    for (const InScan& s : scan)
        if ((!refining && !s.dc->defined) || (withAc && !s.ac->defined))
            return nullptr;
    const auto ready = [this](Huffman& table) {
        return table.built || (Spend(kTableBuildWork) && BuildHuffman(table));
    };
    for (InScan& s : scan)
        if ((!refining && !ready(*s.dc)) || (withAc && !ready(*s.ac)))
            return nullptr;

    BitReader bits(dataStart, data_ + size_);
    const auto decode = [&](InScan& s, int x, int y) {
        std::int32_t& dc = s.component->dc[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.component->blocksWide) +
                                           static_cast<std::size_t>(x)];
        if (refining) {
            if (bits.Bit())
                dc |= 1 << low;
            return true;
        }
        const int magnitude = bits.Decode(*s.dc);
        if (magnitude < 0 || magnitude > 16)
            return false;
        // Real DC values stay within 11 bits; a broken file must not overflow the sum.
        s.predictor = std::clamp(s.predictor + bits.Receive(magnitude), -(1 << 16), 1 << 16);
        dc = s.predictor * (1 << low);
        if (!withAc)
            return true;
        return bits.SkipAc(*s.ac);
    };
    // A block is decoded while the scan's data lasts and the work stays in its budget.
    enum class Step { Done, Stop, Fail };
    const auto block = [&](InScan& s, int x, int y) {
        if (bits.Exhausted())
            return Step::Stop;
        if (!Spend(1) || !decode(s, x, y))
            return Step::Fail;
        return Step::Done;
    };

    const long long units = count == 1 ? static_cast<long long>(scan[0].component->usedWide) * scan[0].component->usedHigh
                                       : static_cast<long long>(frame.mcusWide) * frame.mcusHigh;
    Step step = Step::Done;
    for (long long unit = 0; unit < units && step == Step::Done; ++unit) {
        if (restartInterval_ && unit > 0 && unit % restartInterval_ == 0) {
            const std::uint64_t before = bits.Sought();
            bits.Restart();
            for (InScan& s : scan) s.predictor = 0;
            if (!Spend(bits.Sought() - before))
                return nullptr;
        }
        if (count == 1) {
            // One component alone: its blocks in order, with no padding to whole MCUs.
            const int wide = scan[0].component->usedWide;
            step = block(scan[0], static_cast<int>(unit % wide), static_cast<int>(unit / wide));
            continue;
        }
        const int mx = static_cast<int>(unit % frame.mcusWide), my = static_cast<int>(unit / frame.mcusWide);
        for (InScan& s : scan)
            for (int v = 0; v < s.component->v && step == Step::Done; ++v)
                for (int h = 0; h < s.component->h && step == Step::Done; ++h)
                    step = block(s, mx * s.component->h + h, my * s.component->v + v);
    }
    if (step == Step::Fail)
        return nullptr;
    scanned_ = true;
    return NextMarker(bits.Position());
}

// Samples here are in sixteenths, so interpolation keeps its fractions.
constexpr int kFraction = 16;

// A block's mean: the DC coefficient is eight times it, less the level shift of 128.
int Mean(std::int32_t dc, int step) {
    const long long mean = 128ll * kFraction + static_cast<long long>(dc) * step * (kFraction / 8);
    return static_cast<int>(std::clamp(mean, 0ll, 255ll * kFraction));
}

std::uint8_t ToByte(long long sixteenths) {
    return static_cast<std::uint8_t>(std::clamp((sixteenths + kFraction / 2) / kFraction, 0ll, 255ll));
}

// Where each output pixel takes a component's samples from: the two nearest blocks and
// the weight (of 256) of the second. Subsampled components are interpolated between
// block centres, as decoders upsample them, not repeated.
struct Taps {
    std::vector<int> first, second, weight;
};

Taps TapsFor(int outputs, int factor, int maxFactor, int blocks) {
    Taps taps;
    for (int i = 0; i < outputs; ++i) {
        // Centre of output pixel i in the component's block units, times 2 * maxFactor.
        const int position = (2 * i + 1) * factor - maxFactor;
        const int scale = 2 * maxFactor;
        int first = position >= 0 ? position / scale : -1;
        int weight = position >= 0 ? (position % scale) * 256 / scale : 256 - (-position * 256) / scale;
        int second = first + 1;
        if (first < 0) {
            first = 0;
            weight = 0;
        }
        first = std::min(first, blocks - 1);
        second = std::min(second, blocks - 1);
        taps.first.push_back(first);
        taps.second.push_back(second);
        taps.weight.push_back(weight);
    }
    return taps;
}

JpegEighthImage Decoder::Pixels() const {
    const Frame& frame = *frame_;
    JpegEighthImage image;
    image.width = (frame.width + 7) / 8;
    image.height = (frame.height + 7) / 8;
    const auto width = static_cast<std::size_t>(image.width);
    image.pixels.resize(width * static_cast<std::size_t>(image.height));
    const std::size_t count = frame.components.size();
    // Each component's samples at the output's size.
    std::vector<std::vector<int>> planes(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Component& c = frame.components[i];
        const int step = quantDc_[static_cast<std::size_t>(c.quant)];
        std::vector<int>& plane = planes[i];
        if (c.h == frame.hMax && c.v == frame.vMax) {
            // A block for each output pixel.
            plane.resize(image.pixels.size());
            for (int y = 0; y < image.height; ++y)
                for (int x = 0; x < image.width; ++x)
                    plane[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                        Mean(c.dc[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.blocksWide) +
                                  static_cast<std::size_t>(x)],
                             step);
            continue;
        }
        const Taps across = TapsFor(image.width, c.h, frame.hMax, std::min(c.usedWide, c.blocksWide));
        const Taps down = TapsFor(image.height, c.v, frame.vMax, std::min(c.usedHigh, c.blocksHigh));
        std::vector<int> means(c.dc.size());
        for (std::size_t b = 0; b < c.dc.size(); ++b) means[b] = Mean(c.dc[b], step);
        const auto mean = [&](int x, int y) {
            return means[static_cast<std::size_t>(y) * static_cast<std::size_t>(c.blocksWide) +
                         static_cast<std::size_t>(x)];
        };
        plane.resize(image.pixels.size());
        for (int y = 0; y < image.height; ++y) {
            const int y0 = down.first[static_cast<std::size_t>(y)], y1 = down.second[static_cast<std::size_t>(y)];
            const int wy = down.weight[static_cast<std::size_t>(y)];
            for (int x = 0; x < image.width; ++x) {
                const int x0 = across.first[static_cast<std::size_t>(x)], x1 = across.second[static_cast<std::size_t>(x)];
                const int wx = across.weight[static_cast<std::size_t>(x)];
                const int top = mean(x0, y0) * (256 - wx) + mean(x1, y0) * wx;
                const int bottom = mean(x0, y1) * (256 - wx) + mean(x1, y1) * wx;
                plane[static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)] =
                    static_cast<int>((static_cast<long long>(top) * (256 - wy) + static_cast<long long>(bottom) * wy +
                                      32768) >> 16);
            }
        }
    }
    // Adobe's marker, or components named R, G, B, say the samples are not YCbCr.
    const bool rgb = count == 3 && ((adobe_ && adobeTransform_ == 0) ||
                                    (frame.components[0].id == 'R' && frame.components[1].id == 'G' &&
                                     frame.components[2].id == 'B'));
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        std::uint8_t r, g, b;
        if (count == 1) {
            r = g = b = ToByte(planes[0][i]);
        } else if (rgb) {
            r = ToByte(planes[0][i]);
            g = ToByte(planes[1][i]);
            b = ToByte(planes[2][i]);
        } else {
            // JFIF's YCbCr to RGB, in 16.16 fixed point.
            const long long luma = static_cast<long long>(planes[0][i]) << 16;
            const long long cb = planes[1][i] - 128 * kFraction, cr = planes[2][i] - 128 * kFraction;
            r = ToByte((luma + 91881 * cr + 32768) >> 16);
            g = ToByte((luma - 22554 * cb - 46802 * cr + 32768) >> 16);
            b = ToByte((luma + 116130 * cb + 32768) >> 16);
        }
        image.pixels[i] = 0xFF000000u | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
    }
    return image;
}

std::optional<JpegEighthImage> Decoder::Run() {
    if (size_ < 4 || data_[0] != 0xFF || data_[1] != kSoi)
        return std::nullopt;
    const std::uint8_t* at = data_ + 2;
    const std::uint8_t* end = data_ + size_;
    while (at + 1 < end) {
        if (at[0] != 0xFF) {  // stray bytes between segments
            ++at;
            continue;
        }
        const std::uint8_t marker = at[1];
        at += 2;
        if (marker == 0xFF) {  // fill before a marker
            --at;
            continue;
        }
        if (marker == kEoi)
            break;
        if (marker == kSoi || marker == 0x01 || marker == 0x00 || IsRestart(marker))
            continue;
        if (at + 2 > end)
            break;
        const std::size_t length = static_cast<std::size_t>(Big16(at));
        if (length < 2 || length > static_cast<std::size_t>(end - at))
            break;  // cut short: what was decoded stands
        const std::uint8_t* body = at + 2;
        const std::size_t bodyLength = length - 2;
        bool ok = true;
        if (IsFrame(marker)) {
            ok = ReadFrame(body, bodyLength, marker);
        } else if (marker == kDht) {
            ok = ReadTables(body, bodyLength);
        } else if (marker == kDqt) {
            ok = ReadQuantisation(body, bodyLength);
        } else if (marker == kDri) {
            ok = bodyLength >= 2;
            if (ok)
                restartInterval_ = Big16(body);
        } else if (marker == kApp14) {
            if (bodyLength >= 12 && std::string_view(reinterpret_cast<const char*>(body), 5) == "Adobe") {
                adobe_ = true;
                adobeTransform_ = body[11];
            }
        } else if (marker == kSos) {
            const std::uint8_t* next = ReadScan(body, bodyLength);
            if (!next)
                return std::nullopt;
            at = next;
            continue;
        }
        if (!ok)
            return std::nullopt;
        at += length;
    }
    if (!frame_ || !scanned_)
        return std::nullopt;
    return Pixels();
}

}  // namespace

std::optional<JpegSize> JpegFrameSize(std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != kSoi)
        return std::nullopt;
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (data[at] != 0xFF) {
            ++at;
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == 0xFF) {
            ++at;
            continue;
        }
        if (marker == kSoi || marker == 0x01 || marker == 0x00 || IsRestart(marker)) {
            at += 2;
            continue;
        }
        if (marker == kEoi || marker == kSos)
            return std::nullopt;  // no frame before the data
        if (IsFrame(marker)) {
            if (at + 9 > size)
                return std::nullopt;
            return JpegSize{Big16(data + at + 7), Big16(data + at + 5)};
        }
        const auto length = static_cast<std::size_t>(Big16(data + at + 2));
        if (length < 2)
            return std::nullopt;
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<JpegEighthImage> DecodeJpegEighth(std::string_view bytes, ParseWork* work) {
    return Decoder(bytes, work).Run();
}

bool JpegScansWithinBounds(std::string_view bytes, ParseWork* work) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const std::size_t size = bytes.size();
    if (size < 4 || data[0] != 0xFF || data[1] != kSoi)
        return false;
    std::optional<std::vector<int>> components;  // the frame's component ids
    bool progressive = false;
    ScanScript script;
    std::size_t at = 2;
    while (at + 1 < size) {
        CountWork(work, 1);
        if (data[at] != 0xFF || data[at + 1] == 0xFF || data[at + 1] == 0x00 || IsRestart(data[at + 1])) {
            ++at;  // entropy-coded data, fill and stray bytes
            continue;
        }
        const std::uint8_t marker = data[at + 1];
        if (marker == kEoi)
            break;
        if (marker == kSoi || marker == 0x01) {
            at += 2;
            continue;
        }
        if (IsHierarchical(marker))
            return false;
        if (at + 4 > size)
            break;
        const std::size_t length = static_cast<std::size_t>(Big16(data + at + 2));
        const std::uint8_t* body = data + at + 4;
        if (length < 2 || length > size - at - 2)
            break;  // cut short: what came is bounded
        const std::size_t bodyLength = length - 2;
        if (IsFrame(marker)) {
            if (components || bodyLength < 6)
                return false;
            const int count = body[5];
            if (count < 1 || static_cast<std::size_t>(count) > kMaxComponents ||
                bodyLength < 6 + 3 * static_cast<std::size_t>(count) ||
                !WithinPictureLimits(Big16(body + 3), Big16(body + 1)))
                return false;
            components.emplace();
            for (int i = 0; i < count; ++i) components->push_back(body[6 + 3 * i]);
            progressive = IsProgressive(marker);
        } else if (marker == kSos) {
            if (!components || bodyLength < 1)
                return false;
            const std::size_t count = body[0];
            if (count < 1 || count > components->size() || bodyLength < 1 + 2 * count + 3)
                return false;
            std::vector<std::size_t> indexes;
            for (std::size_t i = 0; i < count; ++i) {
                const auto found = std::find(components->begin(), components->end(), body[1 + 2 * i]);
                if (found == components->end())
                    return false;
                indexes.push_back(static_cast<std::size_t>(found - components->begin()));
            }
            const std::uint8_t* spectral = body + 1 + 2 * count;
            CountWork(work, kCoefficients);
            if (!script.Accept(progressive, indexes, spectral[0], spectral[1], spectral[2] >> 4, spectral[2] & 15))
                return false;
        }
        at += 2 + length;
    }
    return true;
}

}  // namespace core
