// The editor's windows stand on the catalogue library and call it by its own names: the
// store, the save and its history, the writer lock, adding and importing.
#pragma once

#include "catalogue/Adding.h"
#include "catalogue/CatalogueFiles.h"
#include "catalogue/CatalogueStore.h"
#include "catalogue/CommandLineSaves.h"
#include "catalogue/EditorRequests.h"
#include "catalogue/FileKinds.h"
#include "catalogue/IconExport.h"
#include "catalogue/Importing.h"
#include "catalogue/PortablePaths.h"
#include "catalogue/SafeSave.h"
#include "catalogue/SaveJournal.h"
#include "catalogue/SingleEditor.h"
#include "catalogue/WriterLock.h"

namespace listedit {
using namespace ::catalogue;
}  // namespace listedit
