#pragma once
// The family's helpers over dBase files and the program's temporary folder
// that receives their work files.

#include <QString>

// The program's temporary folder, with its trailing separator; empty until
// the program has made it. Main thread only.
extern QString DossierTemp;
