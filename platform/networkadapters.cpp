#include "platform/networkadapters.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

QByteArray readSysFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

constexpr int kArpEther = 1;      // ARPHRD_ETHER: Ethernet and Wi-Fi
constexpr int kIffLoopback = 0x8; // IFF_LOOPBACK

// "0a:1b:2c:3d:4e:5f" as six bytes; empty when it is not such a text or all zero.
QByteArray parseAddress(const QByteArray &text)
{
    const QList<QByteArray> octets = text.split(':');
    if (octets.size() != 6)
        return QByteArray();
    QByteArray address;
    for (const QByteArray &octet : octets) {
        bool ok = false;
        const uint value = octet.toUInt(&ok, 16);
        if (!ok || octet.size() != 2)
            return QByteArray();
        address.append(char(value));
    }
    if (address == QByteArray(6, '\0'))
        return QByteArray();
    return address;
}

} // namespace

QByteArray firstAdapterAddress(const QString &netRoot)
{
    struct Candidate {
        int index;
        QByteArray address;
    };
    std::vector<Candidate> found;
    const QStringList names = QDir(netRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        const QString dir = netRoot + QLatin1Char('/') + name + QLatin1Char('/');
        bool ok = false;
        const int index = readSysFile(dir + QStringLiteral("ifindex")).toInt(&ok);
        if (!ok)
            continue;
        if (readSysFile(dir + QStringLiteral("type")).toInt() != kArpEther)
            continue;
        if (readSysFile(dir + QStringLiteral("flags")).toInt(nullptr, 16) & kIffLoopback)
            continue;
        const QByteArray address = parseAddress(readSysFile(dir + QStringLiteral("address")));
        if (!address.isEmpty())
            found.push_back({index, address});
    }
    if (found.empty())
        return QByteArray();
    return std::min_element(found.begin(), found.end(),
                            [](const Candidate &a, const Candidate &b) { return a.index < b.index; })
        ->address;
}

} // namespace platform
