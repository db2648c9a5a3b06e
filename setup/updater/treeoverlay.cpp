#include "setup/updater/treeoverlay.h"

#include "setup/common/movejournal.h"

#include "platform/entrykind.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>

using platform::EntryKind;
using platform::entryKindAt;

namespace {

QString join(const QString &folder, const QString &relative)
{
    return relative.isEmpty() ? folder : folder + '/' + relative;
}

} // namespace

TreeOverlay::TreeOverlay(const QString &source, const QString &target, const QString &backup, bool swap)
    : m_source(QDir::cleanPath(source)), m_target(QDir::cleanPath(target)), m_backup(QDir::cleanPath(backup)),
      m_swap(swap)
{
}

bool TreeOverlay::apply()
{
    m_done.clear();
    m_error.clear();
    m_restored = true;
    m_kindConflict = false;
    m_journalFailed = false;
    if (entryKindAt(m_target) != EntryKind::Folder) {
        m_error = QStringLiteral("%1 is not a folder").arg(m_target);
        return false;
    }
    const QString conflict = kindConflict(QString());
    if (!conflict.isEmpty()) {
        m_kindConflict = true;
        m_error = QStringLiteral("%1: %2 would replace %3")
                      .arg(join(m_target, conflict),
                           entryKindAt(join(m_source, conflict)) == EntryKind::Folder ? QStringLiteral("a folder")
                                                                             : QStringLiteral("a file"),
                           entryKindAt(join(m_target, conflict)) == EntryKind::Folder ? QStringLiteral("a folder")
                                                                             : QStringLiteral("a file"));
        return false;
    }
    if (overlay(QString()))
        return true;
    undo();
    return false;
}

QStringList TreeOverlay::entriesOf(const QString &relative) const
{
    return QDir(join(m_source, relative))
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

QString TreeOverlay::kindConflict(const QString &relative) const
{
    for (const QString &name : entriesOf(relative)) {
        const QString entry = relative.isEmpty() ? name : relative + '/' + name;
        const EntryKind have = entryKindAt(join(m_target, entry));
        if (have == EntryKind::None)
            continue;
        const EntryKind brought = entryKindAt(join(m_source, entry));
        if ((have == EntryKind::Folder) != (brought == EntryKind::Folder))
            return entry;
        if (have == EntryKind::Folder) {
            const QString inner = kindConflict(entry);
            if (!inner.isEmpty())
                return inner;
        }
    }
    return QString();
}

bool TreeOverlay::overlay(const QString &relative)
{
    const bool top = relative.isEmpty();
    for (const QString &name : entriesOf(relative)) {
        if (top && name == m_last)
            continue;
        if (!overlayEntry(relative, name))
            return false;
    }
    if (top && !m_last.isEmpty() && entryKindAt(join(m_source, m_last)) != EntryKind::None)
        return overlayEntry(relative, m_last);
    return true;
}

bool TreeOverlay::overlayEntry(const QString &relative, const QString &name)
{
    const QString entry = relative.isEmpty() ? name : relative + '/' + name;
    const QString from = join(m_source, entry);
    const QString to = join(m_target, entry);
    const EntryKind have = entryKindAt(to);
    if (entryKindAt(from) == EntryKind::Folder && have == EntryKind::Folder)
        return overlay(entry);
    if (have != EntryKind::None && m_swap) {
        if (swap(from, to))
            return true;
        if (!m_error.isEmpty())
            return false;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
            m_error = QStringLiteral("%1 <-> %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        m_swap = false; // this file system cannot: move aside from here on
    }
    if (have != EntryKind::None) {
        const QString saved = join(m_backup, entry);
        if (!QDir().mkpath(join(m_backup, relative))) {
            m_error = QStringLiteral("%1: cannot be made").arg(join(m_backup, relative));
            return false;
        }
        if (!move(to, saved))
            return false;
    }
    return move(from, to);
}

bool TreeOverlay::move(const QString &from, const QString &to)
{
    if (m_journal && !m_journal->recordMove(from, to, &m_error)) {
        m_journalFailed = true;
        return false;
    }
    if (m_probe)
        m_probe(to, false);
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        m_error = QStringLiteral("%1 -> %2: %3").arg(from, to, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    m_done.push_back({from, to, false});
    if (m_probe)
        m_probe(to, true);
    return true;
}

bool TreeOverlay::swap(const QString &from, const QString &to)
{
    if (m_journal && !m_journal->recordSwap(from, to, &m_error)) {
        m_journalFailed = true;
        return false;
    }
    if (m_probe)
        m_probe(to, false);
    if (::renameat2(AT_FDCWD, QFile::encodeName(from).constData(), AT_FDCWD, QFile::encodeName(to).constData(),
                    RENAME_EXCHANGE) != 0)
        return false;
    m_done.push_back({from, to, true});
    if (m_probe)
        m_probe(to, true);
    return true;
}

bool TreeOverlay::undo()
{
    m_restored = true;
    while (!m_done.empty()) {
        const Move m = m_done.back();
        m_done.pop_back();
        const QByteArray from = QFile::encodeName(m.from);
        const QByteArray to = QFile::encodeName(m.to);
        const int failed = m.swapped
                               ? ::renameat2(AT_FDCWD, to.constData(), AT_FDCWD, from.constData(), RENAME_EXCHANGE)
                               : ::rename(to.constData(), from.constData());
        if (failed != 0) {
            std::fprintf(stderr, "update: %s -> %s could not be undone: %s\n", qPrintable(m.from), qPrintable(m.to),
                         std::strerror(errno));
            m_restored = false;
        }
    }
    return m_restored;
}
