// The save journal's format and the rule of which file holds the lists in force live in
// the core, shared with the shell, which reads the lists by the same rule.
#pragma once

#include "core/SaveJournal.h"

namespace catalogue {

using core::FormatJournal;
using core::IsCreatedPictureName;
using core::IsHistoryName;
using core::IsListFileName;
using core::JournalState;
using core::kJournalName;
using core::kJournalTempName;
using core::ParseJournal;
using core::SaveJournal;

}  // namespace catalogue
