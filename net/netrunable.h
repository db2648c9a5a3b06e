// A pool task that performs one request with one request object:
//
//     auto req = std::make_shared<Network::net_request>();
//     req->url = url.toUtf8().toStdString();
//     auto download = std::make_shared<filedownload>();
//     connect(download.get(), &filedownload::slot_request_finish, receiver, ...);
//     QThreadPool::globalInstance()->start(new netrunable(download, req), 0);
//
// The task shares ownership of both with the requester, so each lives until the
// last of them lets go; the pool deletes the task after run().
#pragma once

#include "net/network.h"

#include <QRunnable>

#include <memory>

class netrunable : public QRunnable
{
public:
    netrunable(std::shared_ptr<Network> network, std::shared_ptr<Network::net_request> request);

    // Calls the object's request() with the record when both are set; the
    // result travels by the object's completion signal.
    void run() override;
    ~netrunable() override;

    std::shared_ptr<Network> m_network;
    std::shared_ptr<Network::net_request> m_request;
};
