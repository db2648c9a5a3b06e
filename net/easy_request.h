// A request object that collects the reply body in memory and reports the end
// of every request with slot_request_finish, on the thread that performed it.
//
//     Network::net_request req;
//     req.url = "https://host/api/client/init";
//     Easy_request http;
//     if (http.request(&req))
//         use(http.m_response);
//
// Header lines are accepted and dropped. An HTTP error status is not a
// failure: a 404 page is collected and reported with true.
#pragma once

#include "net/network.h"

#include <vector>

class Easy_request : public Network
{
    Q_OBJECT

public:
    Easy_request() = default;

    size_t onHeader(char *data, size_t size, size_t count) override;
    size_t onRead(char *data, size_t size, size_t count) override;
    size_t onWrite(char *data, size_t size, size_t count) override;
    bool prepare() override;
    // Clears m_response, performs the request, finishes the body
    // (finishBody), emits slot_request_finish(this, result) and returns the
    // result.
    bool request(net_request *req) override;

    // The body of the latest request, exactly the bytes received, in order
    // (no terminating zero). Kept until the next request or destruction.
    std::vector<char> m_response;

signals:
    void slot_request_finish(Easy_request *request, bool ok);

protected:
    // Called by request() once the transfer is over, before the completion
    // signal, with its result; returns the request's result. A subclass that
    // keeps the body elsewhere completes it here.
    virtual bool finishBody(bool transferred);
};
