/*
 * Forwards start-up progress to the values' progress sink only when one is set; a row number is
 * first looked up in core::Progress's table.
 */
#include "mainmod/mainmod.h"

#include "core/Tables.h"

namespace mainmod {

void ShowLoadProgress(const StartValues& values, int step, int overall, const std::wstring& text) {
    if (values.progress)
        values.progress(step, overall, text);
}

void ShowLoadProgressRow(const StartValues& values, int row) {
    const core::ProgressRow& r = core::Progress(row);
    ShowLoadProgress(values, r.step, r.overall, std::wstring(r.text));
}

}  // namespace mainmod
