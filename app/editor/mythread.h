// The blending worker: an object that lives on a thread of its own and, for
// each request, reads a picture file into one of eight layers, blends it over
// the layer below (or, for layer 0, over an image it is handed) and sends the
// blend back.
//
// The main window creates it on demand, moves it to its own QThread and
// reaches it through queued connections only: startThreadSlot runs on the
// worker's thread, one request at a time, in the order they were sent, and
// the worker's members are touched by no other thread. Images cross threads
// by value as the meta-type "cv::Mat" (their pixels shared); the blend sent
// back shares its pixels with the worker's layer, which the worker never
// writes again (a later request replaces the layer).
#pragma once

#include "app/editor/layerstack.h"

#include <QObject>

#include <opencv2/core/mat.hpp>

class MyThread : public QObject
{
    Q_OBJECT
public:
    explicit MyThread(QObject *parent = nullptr);
    ~MyThread() override;

    // Registers the argument types of the worker's queued calls ("cv::Mat",
    // "char*"). Safe to call more than once, from the GUI thread.
    static void registerMetaTypes();

signals:
    // The blend of one request.
    void send_Thread_msg(cv::Mat msg);

public slots:
    // Reads the picture at `szTempFile` (NUL-terminated, local 8-bit
    // encoding; it must stay valid until this call has run) into layer `num`
    // (0..7) and blends it by `value` percent over `mat` (num 0) or over
    // layer num - 1, with no constant term; the blend becomes the layer and
    // is sent with send_Thread_msg. Bad input sends nothing and changes no
    // layer: an index outside 0..7, a null or unreadable file, or a base that
    // is empty or differs from the picture in size or type. Does nothing
    // while the worker is stopped.
    void startThreadSlot(cv::Mat mat, char *szTempFile, int value, int num);
    // Stops or resumes handling requests; a new worker runs.
    void Stop();
    void Start();

private:
    bool m_stop = false;
    LayerStack m_layers;
};
