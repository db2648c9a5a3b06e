// The blending worker's thread: started on demand, at most once, and ended
// with the window.
#include "ravqt.h"

#include "app/editor/mythread.h"

#include <QThread>

void RAVQT::startThreadSlot()
{
    // One worker is enough: a second would blend every request again and
    // send a second result.
    if (m_workerThread)
        return;
    MyThread::registerMetaTypes();
    m_workerThread = new QThread;
    m_worker = new MyThread;
    m_worker->moveToThread(m_workerThread);
    connect(m_workerThread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(this, &RAVQT::sendThreadSlot, m_worker, &MyThread::startThreadSlot);
    connect(m_worker, &MyThread::send_Thread_msg, this, &RAVQT::get_Thread_msg);
    m_workerThread->start();
}

void RAVQT::stopWorker()
{
    if (!m_workerThread)
        return;
    // The worker is deleted on its own thread as the thread finishes.
    m_workerThread->quit();
    m_workerThread->wait();
    delete m_workerThread;
    m_workerThread = nullptr;
    m_worker = nullptr;
}
