#include "setup/common/installlist.h"

#include "setup/common/setupconstants.h"

#include "common/constants.h"

#include "platform/atomicfile.h"
#include "platform/entrykind.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

const QString InstallList::kFileName = QStringLiteral(".installed-files");

using platform::EntryKind;
using platform::entryKindAt;

namespace {

const QByteArray kHeading = "# ZEFA installed files 1";

bool isSafeEntry(const QString &entry)
{
    QString path = entry;
    if (isFolderEntry(path))
        path.chop(1);
    if (path.isEmpty() || path == InstallList::kFileName)
        return false;
    const QStringList parts = path.split(QLatin1Char('/'));
    return std::none_of(parts.begin(), parts.end(), [](const QString &part) {
        return part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..");
    });
}

QByteArray escaped(const QString &entry)
{
    QByteArray bytes = entry.toUtf8();
    bytes.replace('%', "%25").replace('\r', "%0D").replace('\n', "%0A");
    return bytes;
}

QString unescaped(const QByteArray &line)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(line));
}

// A folder before what lies in it: "a/" < "a/b" < "a-b", compared part by
// part.
bool entryLess(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('/'));
    const QStringList y = b.split(QLatin1Char('/'));
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

} // namespace

bool isFolderEntry(const QString &entry)
{
    return entry.endsWith(QLatin1Char('/'));
}

InstallList::InstallList(const QStringList &entries)
{
    for (const QString &entry : entries) {
        if (isSafeEntry(entry))
            m_entries << entry;
    }
    std::sort(m_entries.begin(), m_entries.end(), entryLess);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
}

std::optional<InstallList> InstallList::read(const QString &installFolder)
{
    const QString path = installFolder + QLatin1Char('/') + kFileName;
    if (entryKindAt(path) != EntryKind::Other || QFileInfo(path).isSymLink())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QList<QByteArray> lines = file.readAll().split('\n');
    if (lines.isEmpty() || lines.first() != kHeading)
        return std::nullopt;
    QStringList entries;
    for (int i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).isEmpty())
            entries << unescaped(lines.at(i));
    }
    return InstallList(entries);
}

InstallList InstallList::ofTree(const QString &root)
{
    QStringList entries;
    const QDir base(root);
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories); // does not descend through links
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        entries << (entryKindAt(path) == EntryKind::Folder ? relative + QLatin1Char('/') : relative);
    }
    return InstallList(entries);
}

void InstallList::add(const InstallList &other)
{
    *this = InstallList(m_entries + other.m_entries);
}

InstallList InstallList::existingIn(const QString &folder) const
{
    QStringList kept;
    for (const QString &entry : m_entries) {
        const bool isFolder = isFolderEntry(entry);
        // Without its "/", a link standing at a folder entry's place is not
        // followed; the folders on its way are checked one by one.
        const QStringList parts = (isFolder ? entry.chopped(1) : entry).split(QLatin1Char('/'));
        QString path = folder;
        bool throughFolders = true;
        for (int i = 0; i + 1 < parts.size() && throughFolders; ++i) {
            path += QLatin1Char('/') + parts.at(i);
            throughFolders = entryKindAt(path) == EntryKind::Folder;
        }
        if (!throughFolders)
            continue;
        const EntryKind kind = entryKindAt(path + QLatin1Char('/') + parts.last());
        if (kind != EntryKind::None && (kind == EntryKind::Folder) == isFolder)
            kept << entry;
    }
    return InstallList(kept);
}

bool InstallList::contains(const QString &entry) const
{
    return std::binary_search(m_entries.begin(), m_entries.end(), entry, entryLess);
}

QByteArray InstallList::toBytes() const
{
    QByteArray bytes = kHeading + '\n';
    for (const QString &entry : m_entries)
        bytes += escaped(entry) + '\n';
    return bytes;
}

bool InstallList::writeTo(const QString &path, QString *error) const
{
    return platform::writeFileAtomically(path, toBytes(), error);
}

bool InstallList::write(const QString &installFolder, QString *error) const
{
    return writeTo(installFolder + QLatin1Char('/') + kFileName, error);
}

QStringList payloadNames()
{
    return {kMainProgramFile, kUpdaterProgramFile, kUninstallerFile, kLutPackFile, kProductIconFile};
}

InstallList listOfUnlistedInstallation()
{
    return InstallList(payloadNames() + QStringList{cacheDirName + QLatin1Char('/')});
}

bool isProductInstallation(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (QFileInfo(clean).fileName() != QLatin1String("ZEFA") || entryKindAt(clean) != EntryKind::Folder
        || QFileInfo(clean).isSymLink())
        return false;
    for (const QString &name : {InstallList::kFileName, kUninstallerFile}) {
        const QString path = clean + QLatin1Char('/') + name;
        if (entryKindAt(path) == EntryKind::Other && QFileInfo(path).isFile() && !QFileInfo(path).isSymLink())
            return true;
    }
    return false;
}
