// The run command's start step (scripts/start.sh) on the build tree, under
// the test run's display: the installation laid out in the build tree's
// fashion with a store of its own, the loopback service started, the real
// program shown against it, and everything gone again once the program ends.
#include "support/waituntil.h"
#include "common/constants.h"
#include "platform/registrystore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <curl/curl.h>
#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

size_t appendBody(char *data, size_t size, size_t count, void *body)
{
    static_cast<std::string *>(body)->append(data, size * count);
    return size * count;
}

// GET on loopback; false when nothing answers.
bool httpGet(const std::string &url, std::string *body)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    const CURLcode result = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return result == CURLE_OK;
}

// The paths the service was asked for, in order.
QStringList requestedPaths(const std::string &origin)
{
    std::string body;
    if (!httpGet(origin + "/_control/log", &body))
        return {};
    Json::Value log;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(body.data(), body.data() + body.size(), &log, &errors))
        return {};
    QStringList paths;
    for (const Json::Value &request : log["requests"])
        paths << QString::fromStdString(request["path"].asString());
    return paths;
}

// Processes whose parent is `parent`, by their executable.
QMap<QString, qint64> childrenOf(qint64 parent)
{
    QMap<QString, qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children.insert(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)), pid);
    }
    return children;
}

bool processExists(qint64 pid)
{
    // A zombie counts as gone: its parent merely has not collected it.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

class StartStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_runFolder = qEnvironmentVariable("ZEFA_TEST_ROOT") + QStringLiteral("/run");
        m_script.setProcessChannelMode(QProcess::ForwardedChannels);
        // The test runner starts tests in the background, where SIGINT is
        // ignored and a shell cannot trap it; the script runs with the
        // terminal's default instead.
        std::signal(SIGINT, SIG_DFL);
    }

    void TearDown() override
    {
        if (m_script.state() != QProcess::NotRunning) {
            for (qint64 pid : childrenOf(m_script.processId()))
                ::kill(pid_t(pid), SIGKILL);
            m_script.kill();
            m_script.waitForFinished(10000);
        }
    }

    // The test's environment; as root without the test run's setting that
    // turns the web engine's sandbox off, which the script must make itself.
    static QProcessEnvironment userEnvironment()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (::geteuid() == 0)
            environment.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));
        return environment;
    }

    void startScript(const QProcessEnvironment &environment = userEnvironment())
    {
        m_script.setProcessEnvironment(environment);
        m_script.start(QStringLiteral(ZEFA_TEST_SOURCE_DIR "/scripts/start.sh"),
                       {QStringLiteral("--build-dir"), QStringLiteral(ZEFA_TEST_BUILD_DIR), QStringLiteral("--run-dir"),
                        m_runFolder});
        ASSERT_TRUE(m_script.waitForStarted(10000));
    }

    QString installFolder() const { return m_runFolder + QStringLiteral("/ZEFA"); }

    QString m_runFolder;
    QProcess m_script;
};

TEST_F(StartStepTest, TheProductStartsAgainstTheLoopbackServiceAndEndsWithIt)
{
    // The program ends on a stop request to itself (as the updater asks) or
    // to the script (a terminal's or a session's).
    const struct { const char *name; bool toProgram; int signal; } ends[] = {
        {"SIGTERM to the program", true, SIGTERM},
        {"SIGTERM to the script", false, SIGTERM},
        {"SIGINT to the script", false, SIGINT},
    };
    for (const auto &end : ends) {
        SCOPED_TRACE(end.name);
        // The port of the run before is no sign of this one.
        QFile::remove(m_runFolder + QStringLiteral("/service-port"));
        startScript();
        ASSERT_TRUE(pollUntil([&] { return QFileInfo(m_runFolder + QStringLiteral("/service-port")).size() > 0; }, 30000));
        QFile portFile(m_runFolder + QStringLiteral("/service-port"));
        ASSERT_TRUE(portFile.open(QIODevice::ReadOnly));
        const std::string origin = "http://127.0.0.1:" + portFile.readAll().trimmed().toStdString();

        // The window's two pages were fetched and rendered (their style
        // sheet and scripts asked for) after the version check.
        const auto shown = [&] {
            const QStringList paths = requestedPaths(origin);
            return paths.contains(QStringLiteral("/client/index.html"))
                && paths.contains(QStringLiteral("/client/gallery.html"))
                && paths.count(QStringLiteral("/client/qwebchannel.js")) == 2;
        };
        ASSERT_TRUE(pollUntil(shown, 90000)) << requestedPaths(origin).join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(requestedPaths(origin).first(), QStringLiteral("/api/client/init"));

        // The installation in the run folder, recorded in the run's own store.
        const platform::RegistryStore store(m_runFolder + QStringLiteral("/registry"));
        EXPECT_EQ(store.value(uninstallRegPath, installLocationKey)->text(), installFolder());
        EXPECT_EQ(store.value(uninstallRegPath, displayVersionKey)->text(), QStringLiteral(ZEFA_TEST_PROJECT_VERSION));
        EXPECT_EQ(store.value(uninstallRegPath, channelKey)->text(), QStringLiteral("local"));
        EXPECT_FALSE(platform::RegistryStore().keyExists(uninstallRegPath)) << "the test's own store was touched";
        for (const char *file : {"ZEFA", "update", "zat.dll"})
            EXPECT_TRUE(QFileInfo(installFolder() + QLatin1Char('/') + QLatin1String(file)).isFile()) << file;
        EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("TMPDIR") + QStringLiteral("/ZEFA/5/19.CUBE")));

        const QMap<QString, qint64> children = childrenOf(m_script.processId());
        ASSERT_TRUE(children.contains(installFolder() + QStringLiteral("/ZEFA"))) << children.keys().join(' ').toStdString();
        const qint64 program = children.value(installFolder() + QStringLiteral("/ZEFA"));
        qint64 service = 0;
        for (auto child = children.begin(); child != children.end(); ++child)
            if (child.key().contains(QStringLiteral("python")))
                service = child.value();
        ASSERT_NE(service, 0) << children.keys().join(' ').toStdString();

        ::kill(pid_t(end.toProgram ? program : m_script.processId()), end.signal);
        ASSERT_TRUE(m_script.waitForFinished(30000));
        EXPECT_EQ(m_script.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(m_script.exitCode(), 0);
        EXPECT_TRUE(pollUntil([&] { return !processExists(program) && !processExists(service); }, 10000));
        std::string body;
        EXPECT_FALSE(httpGet(origin + "/_control/health", &body)) << "the service still answers";
        EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("TMPDIR") + QStringLiteral("/ZEFA")));
    }
}

TEST_F(StartStepTest, WithoutADisplayItSaysSoInOneLineAndStartsNothing)
{
    QProcessEnvironment environment = userEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    m_script.setProcessChannelMode(QProcess::SeparateChannels);
    startScript(environment);
    ASSERT_TRUE(m_script.waitForFinished(30000));
    EXPECT_NE(m_script.exitCode(), 0);
    const QByteArray error = m_script.readAllStandardError();
    EXPECT_EQ(error.count('\n'), 1) << error.toStdString();
    EXPECT_TRUE(error.contains("display")) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(m_runFolder));
}

} // namespace
