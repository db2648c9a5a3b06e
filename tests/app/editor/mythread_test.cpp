// The blending worker on a thread of its own, reached the way the main
// window reaches it: through a queued connection carrying the image, the
// file name, the strength and the layer index.
#include "app/editor/mythread.h"
#include "lookfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace editortest;

// Stands in for the main window's request signal.
class Requester : public QObject
{
    Q_OBJECT
signals:
    void request(cv::Mat mat, char *szTempFile, int value, int num);
};

std::string picture(const QString &name, const cv::Mat &image)
{
    return writePicture(QStringLiteral("worker"), name, image);
}

class Worker : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MyThread::registerMetaTypes();
        m_worker = new MyThread;
        m_worker->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
        QObject::connect(&m_requester, &Requester::request, m_worker, &MyThread::startThreadSlot);
        // Recorded on the worker's thread, read after a barrier (handled()).
        QObject::connect(
            m_worker, &MyThread::send_Thread_msg, m_worker, [this](const cv::Mat &msg) { m_results.push_back(msg); },
            Qt::DirectConnection);
        m_thread.start();
    }

    void TearDown() override
    {
        m_thread.quit();
        m_thread.wait();
    }

    // Returns once the worker has handled everything sent before: requests
    // run in order on its thread.
    void handled()
    {
        QMetaObject::invokeMethod(m_worker, [] {}, Qt::BlockingQueuedConnection);
    }

    // Sends one request and returns what the worker sent for it, if
    // anything.
    std::optional<cv::Mat> handle(const cv::Mat &mat, const char *file, int value, int num)
    {
        const size_t before = m_results.size();
        emit m_requester.request(mat, const_cast<char *>(file), value, num);
        handled();
        EXPECT_LE(m_results.size() - before, 1u) << "one answer per request at most";
        if (m_results.size() == before)
            return std::nullopt;
        return m_results.back();
    }

    QThread m_thread;
    MyThread *m_worker = nullptr;
    Requester m_requester;
    std::vector<cv::Mat> m_results;
};

// Good and bad requests in one table, in order, on one worker: each good one
// sends its blend (layer 1 over the blend that layer 0 keeps), each bad one
// sends nothing and leaves the layers as they were.
TEST_F(Worker, SendsTheBlendOfGoodRequestsAndNothingForBadOnes)
{
    const cv::Mat base = photo(20, 30);
    const cv::Mat first = flat(20, 30, cv::Vec3b(200, 10, 90));
    const cv::Mat second = flat(20, 30, cv::Vec3b(0, 255, 40));
    const std::string firstFile = picture("first.png", first);
    const std::string secondFile = picture("second.png", second);
    const std::string smaller = picture("smaller.png", flat(20, 29, cv::Vec3b(1, 2, 3)));
    const std::string greyFile = picture("grey.png", cv::Mat(20, 30, CV_8UC1, cv::Scalar(99)));
    const std::string text = QFile::encodeName(QDir::cleanPath(qEnvironmentVariable("TMPDIR")) + "/worker/text.png")
                                 .toStdString();
    ASSERT_TRUE(writeFile(QString::fromStdString(text), "not a picture"));

    const cv::Mat layer0 = weightedLayers(base, first, 35);
    const struct {
        const char *name;
        cv::Mat mat;
        const char *file;
        int value;
        int num;
        cv::Mat expected; // empty: nothing is sent
    } cases[] = {
        // No constant term: the ends of the strength range give the inputs exactly.
        {"layer 0 at strength 100", base, firstFile.c_str(), 100, 0, first},
        {"layer 0 at strength 0", base, firstFile.c_str(), 0, 0, base},
        {"layer 0 at strength 35", base, firstFile.c_str(), 35, 0, layer0},
        {"layer index below 0", base, firstFile.c_str(), 50, -1, {}},
        {"layer index 8", base, firstFile.c_str(), 50, 8, {}},
        {"null file name", base, nullptr, 50, 0, {}},
        {"missing file", base, "/nonexistent/picture.png", 50, 0, {}},
        {"not a picture", base, text.c_str(), 50, 0, {}},
        {"picture smaller than the image", base, smaller.c_str(), 50, 0, {}},
        {"picture of another channel count", base, greyFile.c_str(), 50, 0, {}},
        {"no image for layer 0", cv::Mat(), firstFile.c_str(), 50, 0, {}},
        {"empty layer below", base, secondFile.c_str(), 50, 3, {}},
        {"picture smaller than the layer below", base, smaller.c_str(), 50, 1, {}},
        // Layer 0 still holds the strength-35 blend: the bad requests left it.
        {"layer 1 over the blend kept in layer 0", cv::Mat(), secondFile.c_str(), 60, 1, weightedLayers(layer0, second, 60)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<cv::Mat> result = handle(c.mat, c.file, c.value, c.num);
        if (c.expected.empty()) {
            EXPECT_FALSE(result.has_value());
        } else {
            ASSERT_TRUE(result.has_value());
            EXPECT_TRUE(sameImage(*result, c.expected));
        }
    }
    // Layers 2 to 7 stacked on layer 1: the top layer takes requests, the
    // index above it does not, even with a full layer below.
    for (int num = 2; num < 8; ++num)
        ASSERT_TRUE(handle(cv::Mat(), secondFile.c_str(), 50, num).has_value()) << "layer " << num;
    EXPECT_FALSE(handle(cv::Mat(), secondFile.c_str(), 50, 8).has_value());
}

TEST_F(Worker, SendsNothingWhileStopped)
{
    const cv::Mat base = photo(10, 12);
    const cv::Mat pictureImage = flat(10, 12, cv::Vec3b(30, 60, 90));
    const std::string file = picture("picture.png", pictureImage);

    // Stop and Start are reached through the meta-object only.
    QMetaObject::invokeMethod(m_worker, "Stop", Qt::QueuedConnection);
    EXPECT_FALSE(handle(base, file.c_str(), 100, 0).has_value());
    EXPECT_FALSE(handle(base, file.c_str(), 0, 0).has_value());
    QMetaObject::invokeMethod(m_worker, "Start", Qt::QueuedConnection);
    const std::optional<cv::Mat> result = handle(base, file.c_str(), 100, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(sameImage(*result, pictureImage));
}

} // namespace

#include "mythread_test.moc"
