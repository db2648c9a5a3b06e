#include "net/netsession.h"

#include "platform/curlglobal.h"

#include <QThreadPool>

#include <atomic>

namespace {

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
    platform::CurlGlobal::cleanup();
}

bool NetSession::ensureInitialised()
{
    return platform::CurlGlobal::ensureInitialised();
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
