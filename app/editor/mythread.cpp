#include "app/editor/mythread.h"

#include <QMetaType>

MyThread::MyThread(QObject *parent)
    : QObject(parent)
{
}

MyThread::~MyThread() = default;

void MyThread::registerMetaTypes()
{
    qRegisterMetaType<cv::Mat>("cv::Mat");
    qRegisterMetaType<char *>("char*");
}

void MyThread::startThreadSlot(cv::Mat mat, char *szTempFile, int value, int num)
{
    if (m_stop)
        return;
    const cv::Mat result = m_layers.blendFile(mat, szTempFile, value, num);
    if (!result.empty())
        emit send_Thread_msg(result);
}

void MyThread::Stop()
{
    m_stop = true;
}

void MyThread::Start()
{
    m_stop = false;
}
