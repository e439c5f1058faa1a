// The saves asked for on the command line, without a window: "/add PATH /save" and
// "/import FOLDER /save". The caller holds the writer lock; the exit code says what happened.
#pragma once

#include <filesystem>

#include "Adding.h"

namespace catalogue {

int AddAndSave(const std::filesystem::path& programFolder, const StartCommand& command);
int ImportAndSave(const std::filesystem::path& programFolder, const StartCommand& command);

}  // namespace catalogue
