/*
 * Tests the platform path helpers against the real file system and environment, with
 * ZEFA_TEST_ROOT as the scratch root and TMPDIR expected to be set already. The temporary-folder
 * tests each work under their own base folder, so a link, file or foreign folder planted by one
 * case cannot affect another. Modes are read with lstat, so a planted link shows up as a link
 * rather than as the folder it leads to. The XDG tests change environment variables only through
 * ScopedVariable, which puts back each variable's earlier state when the scope ends.
 */
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QString testRoot()
{
    return qEnvironmentVariable("ZEFA_TEST_ROOT");
}

// Returns 0 when lstat fails, so a missing path fails both the S_ISDIR check and the 0700 check
// instead of crashing the test.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode;
}

// A base folder of its own for each test of the private temporary folder.
QString freshBase(const char *name)
{
    const QString base = testRoot() + QStringLiteral("/base-") + QLatin1String(name);
    QDir().mkpath(base);
    return base;
}

QString ownName()
{
    // The per-user folder name, for example "zefa-1000" for effective uid 1000.
    return QStringLiteral("zefa-%1").arg(::geteuid());
}

} // namespace

TEST(TempDir, IsTmpdirWhenSet)
{
    ASSERT_FALSE(qEnvironmentVariable("TMPDIR").isEmpty());
    // Checks that the result is cleaned: repeated and trailing slashes are removed.
    EXPECT_EQ(platform::tempDir(), QDir::cleanPath(qEnvironmentVariable("TMPDIR")));

    const QByteArray saved = qgetenv("TMPDIR");
    // Puts the original TMPDIR back when the test ends, so later tests that read tempDir() see the
    // runner's value.
    auto restore = qScopeGuard([&] { qputenv("TMPDIR", saved); });
    qputenv("TMPDIR", (testRoot() + QStringLiteral("/other//tmp/")).toLocal8Bit());
    // "<root>/other//tmp/" is expected back as "<root>/other/tmp".
    EXPECT_EQ(platform::tempDir(), testRoot() + QStringLiteral("/other/tmp"));
}

TEST(TempDir, MakesAPrivateFolderUnderTheBase)
{
    const QString base = freshBase("new");
    const QString dir = platform::privateTempDirUnder(base);
    EXPECT_EQ(dir, base + QLatin1Char('/') + ownName());
    EXPECT_TRUE(S_ISDIR(modeOf(dir)));
    // Masking with 07777 drops the file-type bits and keeps the permission, setuid, setgid and
    // sticky bits, so exactly rwx for the owner is required.
    EXPECT_EQ(modeOf(dir) & 07777, 0700u);
    // The same folder the next time.
    EXPECT_EQ(platform::privateTempDirUnder(base), dir);
}

TEST(TempDir, ResetsTheModeOfAnOpenFolderOfOurs)
{
    const QString base = freshBase("open");
    const QString dir = base + QLatin1Char('/') + ownName();
    ASSERT_EQ(::mkdir(QFile::encodeName(dir).constData(), 0777), 0);
    // The umask may clear bits from the mode given to mkdir, so chmod is needed to be sure the
    // folder really starts out open to everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(dir).constData(), 0777), 0);
    EXPECT_EQ(platform::privateTempDirUnder(base), dir);
    EXPECT_EQ(modeOf(dir) & 07777, 0700u);
}

TEST(TempDir, NeverFollowsALinkOrUsesAFileInTheWay)
{
    struct Case {
        const char *name;
        void (*plant)(const QString &path, const QString &elsewhere);
    };
    const Case cases[] = {
        {"link", [](const QString &path, const QString &elsewhere) {
             ASSERT_TRUE(QDir().mkpath(elsewhere));
             // Makes a symbolic link at the expected folder name that points to a real folder
             // elsewhere.
             ASSERT_TRUE(QFile::link(elsewhere, path));
         }},
        {"file", [](const QString &path, const QString &) {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = freshBase(c.name);
        const QString planted = base + QLatin1Char('/') + ownName();
        const QString elsewhere = testRoot() + QStringLiteral("/elsewhere-") + QLatin1String(c.name);
        c.plant(planted, elsewhere);

        const QString dir = platform::privateTempDirUnder(base);
        ASSERT_FALSE(dir.isEmpty());
        EXPECT_NE(dir, planted);
        // The fallback folder is named after the expected folder plus a '-' and a suffix, rather
        // than reusing the planted path.
        EXPECT_TRUE(dir.startsWith(planted + QLatin1Char('-'))) << dir.toStdString();
        EXPECT_TRUE(S_ISDIR(modeOf(dir)));
        EXPECT_EQ(modeOf(dir) & 07777, 0700u);
        // One fallback folder for the whole process.
        EXPECT_EQ(platform::privateTempDirUnder(base), dir);
    }
}

TEST(TempDir, RefusesAFolderOfAnotherUser)
{
    // Only root can give a folder to another owner, so the test is skipped for other users.
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a folder to another user";
    const QString base = freshBase("foreign");
    const QString planted = base + QLatin1Char('/') + ownName();
    ASSERT_EQ(::mkdir(QFile::encodeName(planted).constData(), 0700), 0);
    ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 4242, 4242), 0);

    const QString dir = platform::privateTempDirUnder(base);
    EXPECT_NE(dir, planted);
    EXPECT_TRUE(dir.startsWith(planted + QLatin1Char('-')));
}

TEST(FreshPrivateFolder, IsANewFolderOfOursEachTimeOrNoneWithTheReason)
{
    const QString base = freshBase("fresh");
    const QString first = platform::makeFreshPrivateFolder(base + QStringLiteral("/ZEFA"));
    const QString second = platform::makeFreshPrivateFolder(base + QStringLiteral("/ZEFA"));
    for (const QString &dir : {first, second}) {
        EXPECT_TRUE(dir.startsWith(base + QStringLiteral("/ZEFA-"))) << dir.toStdString();
        EXPECT_TRUE(S_ISDIR(modeOf(dir)));
        EXPECT_EQ(modeOf(dir) & 07777, 0700u);
    }
    EXPECT_NE(first, second);

    // Under a file nothing can be made.
    QFile file(base + QStringLiteral("/file"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QString reason;
    // Creating a folder below a regular file fails, so an empty string is expected back and the
    // reason must be filled in.
    EXPECT_EQ(platform::makeFreshPrivateFolder(file.fileName() + QStringLiteral("/ZEFA"), &reason), QString());
    EXPECT_FALSE(reason.isEmpty());
}

TEST(ProgramDir, IsTheFolderOfTheRunningExecutable)
{
    const QString dir = platform::programDir();
    EXPECT_TRUE(QFileInfo(dir).isAbsolute());
    // platform_paths_test is this test program's own file name, so it must lie in the folder that
    // programDir() returns.
    EXPECT_TRUE(QFileInfo::exists(dir + QStringLiteral("/platform_paths_test"))) << dir.toStdString();
}

TEST(AppDataDir, IsTheProductFolderInTheDataLocation)
{
    EXPECT_EQ(platform::appDataDir(), qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/ZEFA"));
    EXPECT_EQ(platform::cacheDir(), qEnvironmentVariable("XDG_CACHE_HOME") + QStringLiteral("/ZEFA"));
    EXPECT_EQ(platform::looksDir(), platform::tempDir() + QStringLiteral("/ZEFA"));
}

// Sets an environment variable for one scope.
class ScopedVariable
{
public:
    // m_had is recorded separately from m_old because qgetenv returns an empty array both for an
    // unset variable and for one set to "".
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        // A null QByteArray means the variable should be unset; an empty but non-null one sets it
        // to "". The loop at 204 relies on this to test both cases.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

TEST(XdgFolders, TakeAbsoluteValuesAndIgnoreRelativeOrEmptyOnes)
{
    const QString home = QDir::homePath();
    struct Case {
        const char *variable;
        QString (*folder)();
        const char *fallback;
    };
    const Case cases[] = {
        {"XDG_DATA_HOME", platform::dataHome, "/.local/share"},
        {"XDG_CACHE_HOME", platform::cacheHome, "/.cache"},
        {"XDG_CONFIG_HOME", platform::configHome, "/.config"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable);
        {
            ScopedVariable set(c.variable, "/abs/olute//place/");
            EXPECT_EQ(c.folder(), QStringLiteral("/abs/olute/place"));
        }
        // A relative value, a "./" value, an empty value and an unset variable must all fall back
        // to the folder under the home directory.
        for (const QByteArray &ignored : {QByteArray("rel"), QByteArray("./rel"), QByteArray(""), QByteArray()}) {
            SCOPED_TRACE(ignored.isNull() ? "unset" : ignored.constData());
            ScopedVariable set(c.variable, ignored);
            EXPECT_EQ(c.folder(), home + QLatin1String(c.fallback));
        }
    }
    // With relative values set, appDataDir() and cacheDir() must also build on the home-directory
    // fallback.
    ScopedVariable data("XDG_DATA_HOME", "rel");
    ScopedVariable cache("XDG_CACHE_HOME", "rel");
    EXPECT_EQ(platform::appDataDir(), home + QStringLiteral("/.local/share/ZEFA"));
    EXPECT_EQ(platform::cacheDir(), home + QStringLiteral("/.cache/ZEFA"));
}

TEST(XdgFolders, RelativeValuesLeaveTheEnvironmentSoQtAgrees)
{
    ScopedVariable data("XDG_DATA_HOME", "rel/data");
    ScopedVariable cache("XDG_CACHE_HOME", "/abs/cache");
    ScopedVariable config("XDG_CONFIG_HOME", "rel");
    // Unsets the relative variables and leaves the absolute one as it is. The ScopedVariable
    // destructors restore all three when the test ends.
    platform::ignoreRelativeXdgFolders();
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_DATA_HOME"));
    EXPECT_EQ(qgetenv("XDG_CACHE_HOME"), QByteArray("/abs/cache"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"));
    // Qt now reads the same environment as dataHome() and configHome(), so both must give the same
    // folder.
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation), platform::dataHome());
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), platform::configHome());
}

TEST(ExecutableName, CarriesNoSuffixOnLinux)
{
    // With an empty suffix, executableName returns the base name unchanged.
    EXPECT_EQ(platform::executableSuffix(), QString());
    EXPECT_EQ(platform::executableName(QStringLiteral("update")), QStringLiteral("update"));
}
