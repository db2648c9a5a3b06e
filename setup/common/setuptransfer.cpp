#include "setup/common/setuptransfer.h"

#include "platform/curlglobal.h"

CurlUrl ParseHttpUrl(const QString &url, int port)
{
    CurlUrl parsed(curl_url());
    if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, url.toUtf8().constData(), 0) != CURLUE_OK)
        return nullptr;
    char *scheme = nullptr;
    if (curl_url_get(parsed.get(), CURLUPART_SCHEME, &scheme, 0) != CURLUE_OK)
        return nullptr;
    const QString s = QString::fromLatin1(scheme).toLower();
    curl_free(scheme);
    if (s != QLatin1String("http") && s != QLatin1String("https"))
        return nullptr;
    char *host = nullptr;
    const bool hasHost = curl_url_get(parsed.get(), CURLUPART_HOST, &host, 0) == CURLUE_OK && host && *host;
    curl_free(host);
    if (!hasHost)
        return nullptr;
    char *existing = nullptr;
    const bool hasPort = curl_url_get(parsed.get(), CURLUPART_PORT, &existing, 0) == CURLUE_OK;
    curl_free(existing);
    if (!hasPort && s == QLatin1String("http") && port > 0 && port < 65536 &&
        curl_url_set(parsed.get(), CURLUPART_PORT, QByteArray::number(port).constData(), 0) != CURLUE_OK)
        return nullptr;
    return parsed;
}

CurlHandle NewSetupTransfer(CURLU *url, const HttpGetLimits &limits)
{
    if (!platform::CurlGlobal::ensureInitialised())
        return nullptr;
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return nullptr;
    CURL *c = curl.get();
    const bool ok = curl_easy_setopt(c, CURLOPT_CURLU, url) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_MAXREDIRS, long(limits.maxRedirects)) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(limits.connectTimeoutMs)) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(limits.totalTimeoutMs)) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, platform::lowSpeedBytesPerSecond) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(platform::lowSpeedTime.count())) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK &&
                    platform::CurlGlobal::applyCaFile(c) == CURLE_OK &&
                    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    return ok ? std::move(curl) : nullptr;
}
