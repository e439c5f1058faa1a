// The version both programs carry (qeshshell.exe and listedit.exe): change it here only. The
// numbers and the text must say the same; scripts/program-version.py checks the built
// programs and the package script names its zips with it.
#pragma once

#define QESH_VERSION_NUMBERS 1,0,0,0
#define QESH_VERSION_TEXT "1.0.0.0"
