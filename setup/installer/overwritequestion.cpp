#include "setup/installer/overwritequestion.h"

#include "setup/common/installlist.h"

#include "platform/entrykind.h"

namespace {

// How many files the question names before it gives only their number.
constexpr int kNamedFiles = 3;

} // namespace

QStringList filesReplacedIn(const QString &folder, const QStringList &payloadEntries)
{
    QStringList replaced;
    for (const QString &entry : InstallList(payloadEntries).existingIn(folder).entries()) {
        if (!isFolderEntry(entry))
            replaced << entry;
    }
    if (platform::entryKindAt(folder + QLatin1Char('/') + InstallList::kFileName) == platform::EntryKind::Other)
        replaced << InstallList::kFileName;
    return replaced;
}

QString overwriteQuestion(const QStringList &replaced)
{
    const QString first = QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。");
    const QString last = QStringLiteral("仍要安装到该文件夹吗？");
    if (replaced.isEmpty())
        return first + last;
    // One sentence a line, so that the names are not broken across lines.
    QString names = replaced.mid(0, kNamedFiles).join(QStringLiteral("、"));
    if (replaced.size() > kNamedFiles)
        names += QStringLiteral("等%1个文件").arg(replaced.size());
    return first + QLatin1Char('\n') + QStringLiteral("将覆盖其中的%1。").arg(names) + QLatin1Char('\n') + last;
}
