// Downloading the update package against the loopback vendor service.
#include "setup/updater/packagedownload.h"

#include "service/vendorservice.h"
#include "support/filesizelimit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

QString serviceUrl(const std::string &pathAndQuery)
{
    return QString::fromStdString(VendorService::url(pathAndQuery));
}

// The service's filler body: byte i is i % 251.
QByteArray filler(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class PackageDownloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        target = dir.filePath("package");
        options.progress = [this](int percent) { reports.push_back(percent); };
    }

    QTemporaryDir dir;
    QString target;
    DownloadOptions options;
    std::vector<int> reports;
};

TEST_F(PackageDownloadTest, TheWholeBodyLandsInAPrivateFileAnd100ComesOnceAtTheEnd)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/pkg/update.7z", "body_size": 300000, "chunk_size": 16384})"));
    qint64 now = 0;
    options.clock = [&now] { return now += 600; }; // every chunk passes a mark
    const DownloadResult r = DownloadFile(serviceUrl("/pkg/update.7z"), target, options);
    ASSERT_EQ(r.status, DownloadStatus::Done) << r.error.toStdString();
    EXPECT_EQ(r.httpStatus, 200);
    EXPECT_EQ(r.received, 300000u);
    EXPECT_EQ(readAll(target), filler(300000));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(target).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.back(), 100);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), 100), 1);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_LT(reports[reports.size() - 2], 100);
}

TEST_F(PackageDownloadTest, AddressesWithAQueryOrATrailingSlashDownloadNormally)
{
    ASSERT_TRUE(VendorService::script(R"([{"path": "/get", "body": "by query"},
                                          {"path": "/latest/", "body": "by folder"}])"));
    const struct { const char *address; const char *body; } rows[] = {
        {"/get?file=update.7z&v=2", "by query"},
        {"/latest/", "by folder"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.address);
        QFile::remove(target);
        const DownloadResult r = DownloadFile(serviceUrl(row.address), target, options);
        EXPECT_EQ(r.status, DownloadStatus::Done) << r.error.toStdString();
        EXPECT_EQ(readAll(target), QByteArray(row.body));
    }
    EXPECT_EQ(VendorService::requests("/get")[0]["query"].asString(), "file=update.7z&v=2");
}

TEST_F(PackageDownloadTest, WithoutALengthOnlyTheFinal100IsReported)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/p", "body_size": 100000, "length": "none", "chunk_size": 8192})"));
    qint64 now = 0;
    options.clock = [&now] { return now += 600; };
    const DownloadResult r = DownloadFile(serviceUrl("/p"), target, options);
    ASSERT_EQ(r.status, DownloadStatus::Done) << r.error.toStdString();
    EXPECT_EQ(readAll(target), filler(100000));
    EXPECT_EQ(reports, std::vector<int>{100});
}

TEST_F(PackageDownloadTest, RedirectsAreFollowedToThe200)
{
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/old", "status": 302, "headers": {"Location": "/new"}, "body": "moved"},
        {"path": "/new", "body": "the package"}])"));
    const DownloadResult r = DownloadFile(serviceUrl("/old"), target, options);
    ASSERT_EQ(r.status, DownloadStatus::Done) << r.error.toStdString();
    EXPECT_EQ(readAll(target), QByteArray("the package"));
}

TEST_F(PackageDownloadTest, FailuresLeaveNoFileAndNo100)
{
    ASSERT_TRUE(VendorService::script(R"([
        {"path": "/missing", "status": 404, "body": "<html>not found</html>"},
        {"path": "/busy", "status": 500, "body_size": 50000},
        {"path": "/empty-error", "status": 503, "body": ""},
        {"path": "/created", "status": 201, "body": "the package"},
        {"path": "/non-authoritative", "status": 203, "body": "the package"},
        {"path": "/no-content", "status": 204, "body": ""},
        {"path": "/partial", "status": 206, "headers": {"Content-Range": "bytes 0-10/11"}, "body": "the package"},
        {"path": "/redirect-to-error", "status": 302, "headers": {"Location": "/missing"}},
        {"path": "/cut", "body_size": 200000, "cut_after": 70000, "chunk_size": 10000},
        {"path": "/cut-chunked", "body_size": 200000, "cut_after": 70000, "length": "chunked"},
        {"path": "/to-ftp", "status": 302, "headers": {"Location": "ftp://127.0.0.1/x"}},
        {"path": "/to-file", "status": 302, "headers": {"Location": "file:///etc/hostname"}}
    ])"));
    const struct { const char *name; QString address; DownloadStatus status; } rows[] = {
        {"404 with a body", serviceUrl("/missing"), DownloadStatus::HttpError},
        {"500 with a long body", serviceUrl("/busy"), DownloadStatus::HttpError},
        {"503 without a body", serviceUrl("/empty-error"), DownloadStatus::HttpError},
        {"201 with a body", serviceUrl("/created"), DownloadStatus::HttpError},
        {"203 with a body", serviceUrl("/non-authoritative"), DownloadStatus::HttpError},
        {"204", serviceUrl("/no-content"), DownloadStatus::HttpError},
        {"206 with the whole body as its range", serviceUrl("/partial"), DownloadStatus::HttpError},
        {"redirect to a 404", serviceUrl("/redirect-to-error"), DownloadStatus::HttpError},
        {"cut body", serviceUrl("/cut"), DownloadStatus::Incomplete},
        {"redirect to ftp", serviceUrl("/to-ftp"), DownloadStatus::Failed},
        {"redirect to a file", serviceUrl("/to-file"), DownloadStatus::Failed},
        {"self-signed certificate", QString::fromStdString(VendorService::tlsSelfSignedOrigin()) + "/missing",
         DownloadStatus::Failed},
        {"certificate for another host", QString::fromStdString(VendorService::tlsOtherHostOrigin()) + "/missing",
         DownloadStatus::Failed},
        {"nothing listening", QStringLiteral("http://127.0.0.1:1/p.7z"), DownloadStatus::Failed},
        {"file address", QStringLiteral("file:///etc/hostname"), DownloadStatus::BadAddress},
        {"ftp address", QStringLiteral("ftp://127.0.0.1/p.7z"), DownloadStatus::BadAddress},
        {"no scheme", QStringLiteral("127.0.0.1/p.7z"), DownloadStatus::BadAddress},
        {"empty", QString(), DownloadStatus::BadAddress},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        reports.clear();
        const DownloadResult r = DownloadFile(row.address, target, options);
        EXPECT_EQ(r.status, row.status) << r.error.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_TRUE(std::find(reports.begin(), reports.end(), 100) == reports.end());
    }
    // A cut chunked body is refused too, whichever libcurl error names it.
    const DownloadResult r = DownloadFile(serviceUrl("/cut-chunked"), target, options);
    EXPECT_NE(r.status, DownloadStatus::Done);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(PackageDownloadTest, AFullDiskStopsTheDownloadCleanly)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/big", "body_size": 400000, "chunk_size": 16384})"));
    DownloadResult r;
    {
        FileSizeLimit limit(100000);
        r = DownloadFile(serviceUrl("/big"), target, options);
    }
    EXPECT_EQ(r.status, DownloadStatus::WriteFailed);
    EXPECT_TRUE(r.error.contains(target)) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_TRUE(std::find(reports.begin(), reports.end(), 100) == reports.end());
}

TEST_F(PackageDownloadTest, AnExistingFileIsNeverOverwritten)
{
    ASSERT_TRUE(VendorService::script(R"({"path": "/p", "body": "new"})"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("someone else's");
    existing.close();
    const DownloadResult r = DownloadFile(serviceUrl("/p"), target, options);
    EXPECT_EQ(r.status, DownloadStatus::WriteFailed);
    EXPECT_EQ(readAll(target), QByteArray("someone else's"));
    EXPECT_EQ(VendorService::requests("/p").size(), 0u) << "nothing fetched for a file it cannot make";
}

TEST_F(PackageDownloadTest, CancellingStopsBetweenChunks)
{
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/slow", "body_size": 200000, "chunk_size": 10000, "chunk_delay": 0.05})"));
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    qint64 now = 0;
    options.clock = [&now] { return now += 600; };
    options.progress = [&](int percent) {
        reports.push_back(percent);
        cancel = true;
    };
    const DownloadResult r = DownloadFile(serviceUrl("/slow"), target, options);
    EXPECT_EQ(r.status, DownloadStatus::Cancelled);
    EXPECT_LT(r.received, 200000u);
    EXPECT_FALSE(QFileInfo::exists(target));
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(PackageDownloadTest, AStalledTransferIsGivenUp)
{
    // One second without a byte ends it; the server pauses far longer. (One
    // byte per chunk: libcurl averages its speed over a few seconds.)
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/stall", "body_size": 3, "chunk_size": 1, "chunk_delay": 20})"));
    options.stallSeconds = 1;
    const DownloadResult r = DownloadFile(serviceUrl("/stall"), target, options);
    EXPECT_EQ(r.status, DownloadStatus::Failed);
    EXPECT_EQ(r.received, 1u);
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(PackageDownloadTest, ATricklingTransferIsGivenUpByTheLowSpeedLimitOfEveryTransfer)
{
    // Never a second without a byte, but far below 1 KiB a second: the
    // low-speed limit the programs share ends it (its time shortened here).
    ASSERT_TRUE(VendorService::script(
        R"({"path": "/trickle", "body_size": 40, "chunk_size": 2, "chunk_delay": 1})"));
    EXPECT_EQ(options.stallSeconds, 30);
    options.stallSeconds = 1;
    const DownloadResult r = DownloadFile(serviceUrl("/trickle"), target, options);
    EXPECT_EQ(r.status, DownloadStatus::Failed);
    EXPECT_LT(r.received, 40u);
    EXPECT_FALSE(QFileInfo::exists(target));
}

} // namespace
