#pragma once
// The catalogue of the installer tests (fixtures/catalogue) and the
// installer's folder they run from (fixtures/pindle: the setup program and the
// uninstall stand-ins), copied under a test's root.

#include "TestEnvironment.h"

#include <QString>

class TParamInstall;

// <root>/Catalogue with every file of the fixture; the host path of the catalogue named.
QString CopyCatalogue(const TestEnvironment &env, const QString &name = QStringLiteral("catalog.inf"));
// <root>/pindle: "setup" and the stand-ins, executable.
QString CopyInstallerFolder(const TestEnvironment &env);
// The catalogue's groups (OUTILS, GESTION, SERVICES) on the drive, in the parameter file.
void GroupsOn(TParamInstall &param, const QString &drive);
// A program's version file beside it ("2.10.0.0").
void WriteVersion(const QString &hostProgram, const QString &fileVersion);
// <root>/Catalogue with the wizard's catalogue "reseau" or "monoposte".
QString CopyWizardCatalogue(const TestEnvironment &env, const QString &variant);
