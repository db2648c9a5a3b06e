#include "setup/common/setuphelpers.h"

#include "setup/common/setuptransfer.h"

#include "platform/networkadapters.h"

QByteArray ToOemText(const QString &text)
{
    if (text.isNull())
        return QByteArray();
    return text.toUtf8();
}

QString GetMacAddress(const QString &netRoot)
{
    return QString::fromLatin1(platform::firstAdapterAddress(netRoot).toHex()).toUpper();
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
