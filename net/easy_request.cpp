#include "net/easy_request.h"

#include <cstring>

size_t Easy_request::onHeader(char *, size_t size, size_t count)
{
    return size * count;
}

size_t Easy_request::onRead(char *data, size_t size, size_t count)
{
    return onHeader(data, size, count);
}

size_t Easy_request::onWrite(char *data, size_t size, size_t count)
{
    const size_t bytes = size * count;
    const size_t old = m_response.size();
    m_response.resize(old + bytes);
    if (bytes)
        std::memcpy(m_response.data() + old, data, bytes);
    return bytes;
}

bool Easy_request::prepare()
{
    return true;
}

bool Easy_request::request(net_request *req)
{
    m_response.clear();
    const bool ok = finishBody(Network::request(req));
    emit slot_request_finish(this, ok);
    return ok;
}

bool Easy_request::finishBody(bool transferred)
{
    return transferred;
}
