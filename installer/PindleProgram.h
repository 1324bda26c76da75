#pragma once
// The start of the installer program, shared by its main and the tests.

#include "FormMain.h"
#include "UDMSvg.h"

#include <memory>

struct TProgrammePindle
{
    // The registry of restored databases; none when it could not be made.
    // Declared first: the window that points at it goes before it.
    std::unique_ptr<TDMSvg> Registre;
    std::unique_ptr<TFormMain> Fenetre;
};

// Sets the application's title, makes the wizard and the registry module
// (a failure to make the latter is ignored) and shows the wizard.
TProgrammePindle DemarrePindle();
