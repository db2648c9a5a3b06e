#include "setup/common/setuphelpers.h"

#include "setup/common/setuptransfer.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <vector>

QByteArray ToOemText(const QString &text)
{
    if (text.isNull())
        return QByteArray();
    return text.toUtf8();
}

namespace {

QByteArray readSysFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll().trimmed();
}

constexpr int kArpEther = 1;       // ARPHRD_ETHER: Ethernet and Wi-Fi
constexpr int kIffLoopback = 0x8;  // IFF_LOOPBACK

} // namespace

QString GetMacAddress(const QString &netRoot)
{
    struct Candidate { int index; QString mac; };
    std::vector<Candidate> found;
    const QStringList names = QDir(netRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    for (const QString &name : names) {
        const QString dir = netRoot + '/' + name + '/';
        bool ok = false;
        const int index = readSysFile(dir + "ifindex").toInt(&ok);
        if (!ok)
            continue;
        if (readSysFile(dir + "type").toInt() != kArpEther)
            continue;
        if (readSysFile(dir + "flags").toInt(nullptr, 16) & kIffLoopback)
            continue;
        const QList<QByteArray> octets = readSysFile(dir + "address").split(':');
        if (octets.size() != 6)
            continue;
        QString mac;
        bool zero = true, valid = true;
        for (const QByteArray &octet : octets) {
            const uint v = octet.toUInt(&ok, 16);
            valid = valid && ok && octet.size() == 2;
            zero = zero && v == 0;
            mac += QString::fromLatin1(octet).toUpper();
        }
        if (valid && !zero)
            found.push_back({index, mac});
    }
    if (found.empty())
        return QString();
    return std::min_element(found.begin(), found.end(),
                            [](const Candidate &a, const Candidate &b) { return a.index < b.index; })
        ->mac;
}

namespace {

size_t collect(char *data, size_t size, size_t count, void *userdata)
{
    static_cast<QByteArray *>(userdata)->append(data, static_cast<int>(size * count));
    return size * count;
}

} // namespace

QString HttpGetText(const QString &url, int port, const HttpGetLimits &limits)
{
    const CurlUrl parsed = ParseHttpUrl(url, port);
    if (!parsed)
        return QString();
    const CurlHandle curl = NewSetupTransfer(parsed.get(), limits);
    if (!curl)
        return QString();
    QByteArray body;
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_USERAGENT, "My_Session");
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(c) != CURLE_OK)
        return QString(); // includes a body cut short: never the part
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200)
        return QString();
    // Decoded once, whole: a character may straddle two network chunks.
    return QString::fromUtf8(body);
}
