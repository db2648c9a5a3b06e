#pragma once
// Reads the files of a skin zip held in memory.

#include <QByteArray>
#include <QHash>
#include <QString>

class SkinArchive
{
public:
    // Every regular file of the zip by its path inside it. False, with
    // `error`, when the data is not a readable zip.
    static bool read(const QByteArray &zip, QHash<QString, QByteArray> *files, QString *error);
};
