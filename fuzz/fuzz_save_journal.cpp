// The save journal, read by every start of the shell and the editor from a folder anyone may
// have written to: whatever the bytes, the reader answers without fault, and what it takes
// is a journal that writes back as text it reads again to the same journal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "core/SaveJournal.h"

namespace {

bool Same(const core::SaveJournal& a, const core::SaveJournal& b) {
    if (a.state != b.state || a.history != b.history || a.removals != b.removals || a.created != b.created ||
        a.writes.size() != b.writes.size())
        return false;
    for (std::size_t i = 0; i < a.writes.size(); ++i) {
        if (a.writes[i].name != b.writes[i].name || a.writes[i].existed != b.writes[i].existed) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto journal = core::ParseJournal(bytes);
    if (!journal) return 0;
    // Only names a save touches: list files, a history folder, pictures in the icon folder.
    FUZZ_CHECK(core::IsHistoryName(journal->history));
    for (const auto& write : journal->writes) FUZZ_CHECK(core::IsListFileName(write.name));
    for (const auto& name : journal->removals) FUZZ_CHECK(core::IsListFileName(name));
    for (const auto& name : journal->created) FUZZ_CHECK(core::IsCreatedPictureName(name));
    const std::string text = core::FormatJournal(*journal);
    for (const char c : text) FUZZ_CHECK(c == '\r' || c == '\n' || (c >= 0x20 && c < 0x7f));
    const auto again = core::ParseJournal(text);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(Same(*journal, *again));
    // Which file holds each list under it is decided without fault too.
    for (const auto& write : journal->writes) {
        const std::wstring file = core::ListFileInForce(journal, write.name, [](const std::wstring&) { return true; });
        FUZZ_CHECK(file.empty() || file.find(L"..") == std::wstring::npos);
    }
    return 0;
}
