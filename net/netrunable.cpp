#include "net/netrunable.h"

#include <cstdio>
#include <exception>

netrunable::netrunable(std::shared_ptr<Network> network, std::shared_ptr<Network::net_request> request)
    : m_network(std::move(network)), m_request(std::move(request))
{
}

netrunable::~netrunable() = default;

void netrunable::run()
{
    if (!m_network || !m_request)
        return;
    // Nothing may escape into the pool's thread.
    try {
        m_network->request(m_request.get());
    } catch (const std::exception &e) {
        std::fputs("req failed,network error: ", stdout);
        std::fputs(e.what(), stdout);
    }
}
