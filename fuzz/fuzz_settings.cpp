// Values of the settings file (main.ini) hold whatever a user or a damaged file put there;
// the lookups they feed must stay inside their tables.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzInput.h"
#include "core/StartArgument.h"
#include "core/Tables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input input(data, size);
    const int dtool = input.Int32();
    const int skin = input.Int32();
    const int row = input.Int32();

    const int style = static_cast<int>(core::LaunchWindowStyle(dtool));
    const bool kept = dtool == 1 || dtool == 2 || dtool == 3 || dtool == 4 || dtool == 6;
    FUZZ_CHECK(style == (kept ? dtool : 1));

    // The colours are one of the list's entries: the stored skin's, or the default's.
    const std::span<const core::SkinEntry> skins = core::SkinList();
    const core::SkinColors& colors = core::SkinColorsFor(skin);
    const core::SkinEntry* owner = nullptr;
    for (const core::SkinEntry& entry : skins)
        if (&entry.colors == &colors)
            owner = &entry;
    FUZZ_CHECK(owner != nullptr);
    const bool known = skin >= core::kDefaultSkin && skin < core::kNumberedSkinCount;
    FUZZ_CHECK(owner->stored == (known ? skin : core::kDefaultSkin));

    const core::ProgressRow& progress = core::Progress(row);
    const bool listed = row >= 0 && row <= core::kProgressRowCount;
    if (!listed)
        FUZZ_CHECK(&progress == &core::Progress(0));
    // The rows set progress bars that run from 0 to 100.
    FUZZ_CHECK(progress.step >= 0 && progress.step <= 100 && progress.overall >= 0 &&
               progress.overall <= 100);
    return 0;
}
