#include "net/netsession.h"

#include <curl/curl.h>

#include <QThreadPool>

#include <atomic>
#include <mutex>

namespace {

std::mutex g_initMutex;
bool g_initialised = false;
std::atomic<bool> g_aborted{false};

} // namespace

NetSession::NetSession()
{
    resumeTransfers();
    ensureInitialised();
}

NetSession::~NetSession()
{
    abortTransfers();
    QThreadPool::globalInstance()->waitForDone();
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (g_initialised) {
        curl_global_cleanup();
        g_initialised = false;
    }
}

bool NetSession::ensureInitialised()
{
    std::lock_guard<std::mutex> lock(g_initMutex);
    if (!g_initialised)
        g_initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return g_initialised;
}

void NetSession::abortTransfers()
{
    g_aborted.store(true);
}

bool NetSession::transfersAborted()
{
    return g_aborted.load();
}

void NetSession::resumeTransfers()
{
    g_aborted.store(false);
}
