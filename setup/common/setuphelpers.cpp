#include "setup/common/setuphelpers.h"

#include <QDir>
#include <QFile>

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>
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

struct CurlDeleter
{
    void operator()(CURL *curl) const { curl_easy_cleanup(curl); }
    void operator()(CURLU *url) const { curl_url_cleanup(url); }
};

// The URL to ask for, with `port` set where the URL names none and speaks
// http; null when it is not an http or https URL with a host.
std::unique_ptr<CURLU, CurlDeleter> requestUrl(const QString &url, int port)
{
    std::unique_ptr<CURLU, CurlDeleter> parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return nullptr;
    char *scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return nullptr;
    const QString s = QString::fromLatin1(scheme).toLower();
    curl_free(scheme);
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return nullptr;
    char *existing = nullptr;
    const bool hasPort = curl_url_get(parsed.get(), CURLUPART_PORT, &existing, 0) == CURLUE_OK;
    curl_free(existing);
    if (!hasPort && s == QLatin1String("http") && port > 0 && port < 65536 &&
        curl_url_set(parsed.get(), CURLUPART_PORT, QByteArray::number(port).constData(), 0) != CURLUE_OK)
        return nullptr;
    return parsed;
}

} // namespace

QString HttpGetText(const QString &url, int port, const HttpGetLimits &limits)
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const auto parsed = requestUrl(url, port);
    if (!parsed)
        return QString();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return QString();
    QByteArray body;
    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_CURLU, parsed.get());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(limits.maxRedirects));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limits.totalTimeoutMs));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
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
