// The avatar decoded on another thread and handed back: only the latest
// request's picture arrives.
#include "app/dialogs/avatardecoder.h"
#include "craftedpictures.h"
#include "support/heldfile.h"
#include "support/waituntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

QByteArray png(const QSize &size)
{
    return editortest::qtEncoded("png", size);
}

// What the decoder delivered: the pictures' sizes and the threads they came on.
struct Deliveries {
    explicit Deliveries(AvatarDecoder &decoder)
    {
        QObject::connect(&decoder, &AvatarDecoder::decoded, [this](const AvatarPicture &picture) {
            sizes.push_back(picture.image.size());
            threads.push_back(QThread::currentThread());
        });
    }
    std::vector<QSize> sizes;
    std::vector<QThread *> threads;
};

TEST(AvatarDecoder, DecodesOffTheCallingThreadAndHandsThePictureBackOnIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    HeldFile held(dir.filePath("ZEFA.jpg"));
    AvatarDecoder decoder;
    Deliveries delivered(decoder);
    decoder.decode(held.path(), QSize(60, 60));
    // The reader waits for the file's content: decode() returned before it
    // came, which a decoding on this thread could not.
    ASSERT_TRUE(held.release(png(QSize(20, 10))));
    EXPECT_FALSE(held.gaveUp());
    ASSERT_TRUE(waitUntil([&] { return !delivered.sizes.empty(); }, 30000));
    EXPECT_EQ(delivered.sizes, std::vector<QSize>{QSize(60, 30)});
    EXPECT_EQ(delivered.threads, std::vector<QThread *>{QThread::currentThread()});
}

TEST(AvatarDecoder, ANewerRequestOrACancelDropsThePictureBeingDecoded)
{
    // The picture held and the newer one are decoded at once.
    QThreadPool *pool = QThreadPool::globalInstance();
    pool->setMaxThreadCount(std::max(2, pool->maxThreadCount()));
    const struct {
        const char *name;
        bool newer; // else cancelled
    } cases[] = {{"a newer request", true}, {"a cancel", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        HeldFile held(dir.filePath("held.jpg"));
        QFile newer(dir.filePath("newer.jpg"));
        ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
        newer.write(png(QSize(40, 10)));
        newer.close();

        AvatarDecoder decoder;
        Deliveries delivered(decoder);
        decoder.decode(held.path(), QSize(60, 60));
        if (c.newer) {
            decoder.decode(newer.fileName(), QSize(60, 60));
            ASSERT_TRUE(waitUntil([&] { return !delivered.sizes.empty(); }, 30000));
        } else {
            decoder.cancel();
        }
        // The first picture is decoded now, to its end.
        ASSERT_TRUE(held.release(png(QSize(20, 10))));
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(delivered.sizes, c.newer ? std::vector<QSize>{QSize(60, 15)} : std::vector<QSize>{});
    }
}

} // namespace
