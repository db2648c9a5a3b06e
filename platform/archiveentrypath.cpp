#include "platform/archiveentrypath.h"

namespace platform {

namespace {

bool isSeparator(char c)
{
    return c == '/' || c == '\\';
}

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

} // namespace

QString splitEntryName(const QByteArray &name, QList<QByteArray> *parts)
{
    parts->clear();
    if (!name.isEmpty() && isSeparator(name.front()))
        return QStringLiteral("absolute path");
    QList<QByteArray> result;
    int start = 0;
    for (int i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !isSeparator(name.at(i)))
            continue;
        const QByteArray part = name.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..")
            return QStringLiteral("\"..\" in the path");
        if (result.isEmpty() && part.size() >= 2 && isAsciiLetter(part.at(0)) && part.at(1) == ':')
            return QStringLiteral("drive prefix");
        result.append(part);
    }
    *parts = result;
    return QString();
}

QString checkSymlinkTarget(const QList<QByteArray> &linkParts, const QByteArray &target)
{
    if (target.isEmpty())
        return QStringLiteral("empty link target");
    if (target.startsWith('/'))
        return QStringLiteral("absolute link target");
    // The link is read from the folder holding it, whose folders are real
    // ones (nothing is written through a link). A name in the target may
    // itself be a link, made before or after this one, so ".." after it
    // could climb anywhere: ".." is taken only before the first name.
    qsizetype depth = linkParts.isEmpty() ? 0 : linkParts.size() - 1;
    bool named = false;
    for (const QByteArray &part : target.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part != "..")
            named = true;
        else if (named)
            return QStringLiteral("\"..\" after a name in the link target");
        else if (--depth < 0)
            return QStringLiteral("link target outside the destination");
    }
    return QString();
}

QByteArray withUpperCaseCube(const QByteArray &fileName)
{
    static const QByteArray extension = QByteArrayLiteral(".cube");
    if (fileName.size() < extension.size()
        || qstricmp(fileName.right(extension.size()).constData(), extension.constData()) != 0)
        return fileName;
    return fileName.left(fileName.size() - extension.size()) + ".CUBE";
}

} // namespace platform
