#include "platform/singleinstance.h"
#include "platform/singleinstance_p.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <vector>

namespace platform {

namespace {

// Longest encoded key kept readable; well under every file system's name limit.
constexpr int kMaxReadableKey = 200;

bool isPlain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

SingleInstance::SingleInstance(const QString &key, const QStringList &folders) : d(new SingleInstancePrivate)
{
    d->key = key;
    const QString folder = SingleInstancePrivate::lockFolder();
    if (!folder.isEmpty())
        d->session.path = folder + QLatin1Char('/') + lockFileName(key);
    for (const QString &guarded : folders)
        d->folders.push_back({folderLockPath(guarded), true, -1});
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Status SingleInstance::tryAcquire()
{
    d->error.clear();
    if (d->key.isEmpty()) {
        d->error = QStringLiteral("Cannot take the single-instance lock: the key is empty");
        return Status::Failed;
    }
    std::vector<SingleInstancePrivate::Lock *> locks{&d->session};
    for (SingleInstancePrivate::Lock &lock : d->folders)
        locks.push_back(&lock);
    QStringList failures;
    for (SingleInstancePrivate::Lock *lock : locks) {
        if (lock->fd >= 0)
            continue;
        QString why;
        Status status = Status::Failed;
        if (lock->path.isEmpty())
            why = lock == &d->session ? QStringLiteral("Cannot take the single-instance lock: no private folder for its file")
                                      : QStringLiteral("Cannot take the lock of a folder: it has no absolute name");
        else
            status = SingleInstancePrivate::acquire(*lock, &why);
        if (status == Status::AlreadyRunning) {
            release();
            return status;
        }
        if (status == Status::Failed)
            failures << why;
    }
    if (failures.isEmpty())
        return Status::Acquired;
    d->error = failures.join(QStringLiteral("; "));
    return Status::Failed;
}

bool SingleInstance::anotherInstanceRuns(const char *program)
{
    switch (tryAcquire()) {
    case Status::Acquired:
        return false;
    case Status::AlreadyRunning:
        return true;
    case Status::Failed:
        std::fprintf(stderr, "%s: %s\n", program, qPrintable(errorString()));
        return false;
    }
    return false;
}

void SingleInstance::release()
{
    SingleInstancePrivate::release(d->session);
    for (SingleInstancePrivate::Lock &lock : d->folders)
        SingleInstancePrivate::release(lock);
}

bool SingleInstance::isAcquired() const
{
    if (d->session.fd < 0)
        return false;
    for (const SingleInstancePrivate::Lock &lock : d->folders) {
        if (lock.fd < 0)
            return false;
    }
    return true;
}

QString SingleInstance::key() const
{
    return d->key;
}

QString SingleInstance::lockFilePath() const
{
    return d->session.path;
}

QStringList SingleInstance::folderLockPaths() const
{
    QStringList paths;
    for (const SingleInstancePrivate::Lock &lock : d->folders)
        paths << lock.path;
    return paths;
}

QString SingleInstance::errorString() const
{
    return d->error;
}

QString SingleInstance::folderLockPath(const QString &folder)
{
    if (!QDir::isAbsolutePath(folder))
        return QString();
    const QFileInfo cleaned(QDir::cleanPath(folder));
    if (cleaned.fileName().isEmpty())
        return QString();
    return QDir(cleaned.path()).filePath(QStringLiteral(".%1.lock").arg(cleaned.fileName()));
}

QString SingleInstance::lockFileName(const QString &key)
{
    const QByteArray utf8 = key.toUtf8();
    QByteArray encoded;
    for (const char c : utf8) {
        if (isPlain(c)) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += QByteArray::number(static_cast<unsigned char>(c), 16).toUpper().rightJustified(2, '0');
        }
    }
    if (encoded.size() > kMaxReadableKey)
        encoded = "sha256-" + QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("zefa-instance-%1.lock").arg(QString::fromLatin1(encoded));
}

} // namespace platform
