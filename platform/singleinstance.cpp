#include "platform/singleinstance.h"
#include "platform/singleinstance_p.h"

#include <QCryptographicHash>

#include <cstdio>

namespace platform {

namespace {

// Longest encoded key kept readable; well under every file system's name limit.
constexpr int kMaxReadableKey = 200;

bool isPlain(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

} // namespace

SingleInstance::SingleInstance(const QString &key) : d(new SingleInstancePrivate)
{
    d->key = key;
    const QString folder = SingleInstancePrivate::lockFolder();
    if (!folder.isEmpty())
        d->path = folder + QLatin1Char('/') + lockFileName(key);
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Status SingleInstance::tryAcquire()
{
    d->error.clear();
    if (d->fd >= 0)
        return Status::Acquired;
    if (d->key.isEmpty()) {
        d->error = QStringLiteral("Cannot take the single-instance lock: the key is empty");
        return Status::Failed;
    }
    if (d->path.isEmpty()) {
        d->error = QStringLiteral("Cannot take the single-instance lock: no private folder for its file");
        return Status::Failed;
    }
    return d->acquire();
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
    if (d->fd >= 0)
        d->release();
}

bool SingleInstance::isAcquired() const
{
    return d->fd >= 0;
}

QString SingleInstance::key() const
{
    return d->key;
}

QString SingleInstance::lockFilePath() const
{
    return d->path;
}

QString SingleInstance::errorString() const
{
    return d->error;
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
