// The administration password as each program finds it: the drive root before
// its marker folder, the installer's parameter file there, the derivation.
#include "ParamInstallFile.h"
#include "TestEnvironment.h"
#include "UPassword.h"

#include <QDir>
#include <gtest/gtest.h>

// One parameter file under RozIroda serves the whole test. The expected password is derived
// straight from it, so every path that resolves must give that same text, whichever marker it was
// asked with.
TEST(MotDePasseAdmin, EachProgramFindsTheRootBeforeItsMarker)
{
    TestEnvironment env;
    const QString param = env.writeFile(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"),
                                        "[General]\r\nSourceMDP=0750001u\r\n");
    const QString expected = ParamInstallFile::deriveAdminPassword(param);
    // Later comparisons rest on this value, so the test stops here if it is not a valid password.
    ASSERT_TRUE(IsMotDePasseAdminValide(expected));

    struct Case
    {
        QString path, marker;
        bool derived;
        QString cause;   // a part of the reason when none is derived
    };
    // The first three rows vary drive, marker and letter case. The fourth asks for a marker its
    // path does not contain. The fifth contains the marker, but the folder before it, C:\Absent,
    // does not exist.
    const Case cases[] = {
        {QStringLiteral("C:\\WinTmp\\Kwen\\"), kMarqueurWinTmp, true, {}},
        {QStringLiteral("D:\\RozIroda\\Ostrel\\Bases.ini"), kMarqueurRozIroda, true, {}},
        {QStringLiteral("c:\\ROZIRODA\\Ostrel\\Bases.ini"), kMarqueurRozIroda, true, {}},
        {QStringLiteral("C:\\RozIroda\\Ostrel\\Bases.ini"), kMarqueurWinTmp, false, QStringLiteral("« wintmp »")},
        {QStringLiteral("C:\\Absent\\RozIroda\\Bases.ini"), kMarqueurRozIroda, false, QStringLiteral("n'existe pas")},
    };
    for (const Case &c : cases) {
        QString cause;
        const QString password = GetMotDePasseAdmin(c.path, c.marker, &cause);
        EXPECT_EQ(IsMotDePasseAdminValide(password), c.derived) << c.path.toStdString();
        if (c.derived) {
            EXPECT_EQ(password, expected) << c.path.toStdString();
        } else {
            EXPECT_TRUE(cause.contains(c.cause)) << cause.toStdString();
        }
    }

    // A missing code reads "ERREUR", a code failing its check letter gives nothing.
    env.writeFile(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"), "[General]\r\nAutre=1\r\n");
    // Both calls below use the same path, so the changed result must come from the rewritten file.
    QString cause;
    EXPECT_EQ(GetMotDePasseAdmin(QStringLiteral("C:\\RozIroda\\"), kMarqueurRozIroda, &cause), kMotDePasseInconnu);
    EXPECT_TRUE(cause.contains(QStringLiteral("SourceMDP"))) << cause.toStdString();
    env.writeFile(QStringLiteral("RozIroda/QOB_Inst/Param/Qob_Inst.ini"), "[General]\r\nSourceMDP=0750001A\r\n");
    // Emptied so that the final check sees a reason from the second call, not the "SourceMDP" text
    // left by the first.
    cause.clear();
    const QString refused = GetMotDePasseAdmin(QStringLiteral("C:\\RozIroda\\"), kMarqueurRozIroda, &cause);
    EXPECT_FALSE(IsMotDePasseAdminValide(refused));
    EXPECT_FALSE(cause.isEmpty());
}
