#include "platform/curlglobal.h"

#include "platform/settings.h"

#include <QFile>

#include <mutex>

namespace platform {

namespace {

std::mutex g_mutex;
bool g_initialised = false;

} // namespace

bool CurlGlobal::ensureInitialised()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_initialised)
        g_initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return g_initialised;
}

void CurlGlobal::cleanup()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_initialised) {
        curl_global_cleanup();
        g_initialised = false;
    }
}

CURLcode CurlGlobal::applyCaFile(CURL *handle)
{
    const QString caFile = tlsCaFile();
    if (caFile.isEmpty())
        return CURLE_OK;
    // Only that authority: no folder of further certificates.
    const CURLcode code = curl_easy_setopt(handle, CURLOPT_CAINFO, QFile::encodeName(caFile).constData());
    if (code != CURLE_OK)
        return code;
    return curl_easy_setopt(handle, CURLOPT_CAPATH, static_cast<const char *>(nullptr));
}

} // namespace platform
