#pragma once
// Process-wide facts of the window kit.

#include <QString>

class WindowKit
{
public:
    // Hands the kit the running program's executable (at process start).
    // Tests may hand it any file to move the program's folder elsewhere.
    static void SetInstance(const QString &programFile);

    // The program's folder, ending in "/". Before SetInstance: the folder of
    // the running executable.
    static QString GetInstancePath();
};
