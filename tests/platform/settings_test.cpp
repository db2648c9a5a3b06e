/*
 * Tests the platform settings: how a service origin is checked and normalized, how the origin,
 * help address and two build defaults can be overridden by environment variables, and where the
 * registry store's root lands for various XDG settings. ScopedEnv changes one variable for a scope
 * and puts it back in its destructor, so nested scopes unwind in reverse order and each test
 * leaves the environment as it found it. Each fallback is taken by calling the getter with its
 * variable unset, then compared with what the getter returns for bad values.
 */
#include "platform/folderrelation.h"
#include "platform/paths.h"
#include "platform/settings.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Sets (or with a null value unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    // Both members are read from the environment before the body changes it; the initializers run
    // in declaration order, so m_wasSet and m_old see the old state.
    ScopedEnv(const char *name, const char *value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // m_wasSet tells an unset variable from one set to an empty value, which qgetenv() alone
    // cannot, so each is restored as it was.
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // The pointer is kept, not copied: the name must outlive the object, as the string literals
    // passed here do.
    const char *m_name;
    bool m_wasSet;
    QByteArray m_old;
};

} // namespace

TEST(ServiceOrigin, NormalizesValidOriginsAndRejectsTheRest)
{
    struct Case {
        const char *input;
        const char *expected; // "" = rejected
    };
    const Case cases[] = {
        {"https://www.example.com", "https://www.example.com"},
        {"https://www.example.com/", "https://www.example.com"},
        {"HTTP://WWW.Example.COM", "http://www.example.com"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
        {"http://[::1]:9000", "http://[::1]:9000"},
        {" https://host ", "https://host"},
        {"ftp://host", ""},
        {"file:///etc", ""},
        {"javascript:alert(1)", ""},
        {"host:8080", ""},
        {"https://", ""},
        {"https://host/path", ""},
        {"https://host?x=1", ""},
        {"https://host#frag", ""},
        {"https://user:pw@host", ""},
        {"http://host:0", ""},
        {"http://host:70000", ""},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(platform::normalizeServiceOrigin(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST(ServiceOrigin, ComesFromTheEnvironmentElseTheHttpsDefault)
{
    {
        ScopedEnv env("ZEFA_SERVICE_ORIGIN", nullptr);
        // With the variable unset the default is an https origin that normalization leaves
        // unchanged.
        const QString origin = platform::serviceOrigin();
        EXPECT_TRUE(origin.startsWith(QLatin1String("https://"))) << origin.toStdString();
        EXPECT_EQ(platform::normalizeServiceOrigin(origin), origin);
    }
    // The lambda's own ScopedEnv is gone before the next block, so the environment is restored
    // when fallback is read.
    const QString fallback = [] {
        ScopedEnv env("ZEFA_SERVICE_ORIGIN", nullptr);
        return platform::serviceOrigin();
    }();
    {
        ScopedEnv env("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:4567/");
        EXPECT_EQ(platform::serviceOrigin(), QStringLiteral("http://127.0.0.1:4567"));
    }
    {
        // A broken value never sends requests somewhere unexpected: the default holds.
        ScopedEnv env("ZEFA_SERVICE_ORIGIN", "ftp://127.0.0.1:4567/x");
        // A rejected value must leave a warning on standard error that names the variable.
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::serviceOrigin(), fallback);
        EXPECT_NE(testing::internal::GetCapturedStderr().find("ZEFA_SERVICE_ORIGIN"), std::string::npos);
    }
}

TEST(HelpArticleUrl, IsAnHttpAddressFromTheEnvironmentElseTheDefault)
{
    const QString fallback = [] {
        ScopedEnv env("ZEFA_HELP_ARTICLE_URL", nullptr);
        return platform::helpArticleUrl();
    }();
    EXPECT_TRUE(fallback.startsWith(QLatin1String("https://"))) << fallback.toStdString();
    {
        ScopedEnv env("ZEFA_HELP_ARTICLE_URL", "http://127.0.0.1:99/help/a?b=1");
        EXPECT_EQ(platform::helpArticleUrl(), QStringLiteral("http://127.0.0.1:99/help/a?b=1"));
    }
    for (const char *bad : {"file:///etc/passwd", "not a url", "/relative"}) {
        SCOPED_TRACE(bad);
        ScopedEnv env("ZEFA_HELP_ARTICLE_URL", bad);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::helpArticleUrl(), fallback);
        // The captured output is dropped; capturing only keeps the expected warnings out of the
        // test log and must be ended by this call.
        testing::internal::GetCapturedStderr();
    }
}

TEST(Secrets, ComeFromTheEnvironmentElseTheBuildDefaults)
{
    {
        ScopedEnv password("ZEFA_LUT_PACK_PASSWORD", nullptr);
        ScopedEnv salt("ZEFA_REPORT_SALT", nullptr);
        EXPECT_EQ(platform::lutPackPassword(), QStringLiteral("kvd|rom8810"));
        // Only the salt's length is checked, not its value.
        EXPECT_EQ(platform::reportSalt().size(), 17) << "the service shares a salt of 17 characters";
    }
    ScopedEnv password("ZEFA_LUT_PACK_PASSWORD", "other|pass");
    ScopedEnv salt("ZEFA_REPORT_SALT", "pepper");
    EXPECT_EQ(platform::lutPackPassword(), QStringLiteral("other|pass"));
    EXPECT_EQ(platform::reportSalt(), QStringLiteral("pepper"));
}

TEST(RegistryRoot, FollowsTheEnvironment)
{
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    {
        ScopedEnv env("ZEFA_REGISTRY_ROOT", (root + QStringLiteral("/store/")).toLocal8Bit().constData());
        // The trailing slash of the variable's value is dropped from the root.
        EXPECT_EQ(platform::registryRoot(), root + QStringLiteral("/store"));
    }
    ScopedEnv unset("ZEFA_REGISTRY_ROOT", nullptr);
    {
        ScopedEnv env("XDG_CONFIG_HOME", (root + QStringLiteral("/cfg")).toLocal8Bit().constData());
        EXPECT_EQ(platform::registryRoot(), root + QStringLiteral("/cfg/zefa-registry"));
    }
    // An unset or relative XDG_CONFIG_HOME is ignored in favour of the home folder's .config.
    for (const char *config : {static_cast<const char *>(nullptr), "relative/cfg"}) {
        SCOPED_TRACE(config ? config : "(unset)");
        ScopedEnv env("XDG_CONFIG_HOME", config);
        EXPECT_EQ(platform::registryRoot(), QDir::homePath() + QStringLiteral("/.config/zefa-registry"));
    }
}

TEST(RegistryRoot, NeverLiesInsideTheApplicationDataFolderWhateverTheXdgVariablesSay)
{
    // The main program removes the application-data folder at every start.
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    ScopedEnv unset("ZEFA_REGISTRY_ROOT", nullptr);
    const QString shared = root + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(shared + QStringLiteral("/ZEFA/config")));
    // The link lets the last case reach the application-data folder by another path, so
    // isInsideFolder must resolve links.
    ASSERT_TRUE(QFile::link(shared + QStringLiteral("/ZEFA"), root + QStringLiteral("/link-to-appdata")));
    struct Case {
        const char *name;
        QString data;
        QString config;
    };
    const Case cases[] = {
        {"one folder for both", shared, shared},
        {"configuration inside the application data", shared, shared + QStringLiteral("/ZEFA/config")},
        {"configuration is the application data", shared, shared + QStringLiteral("/ZEFA")},
        {"configuration through a link into it", shared, root + QStringLiteral("/link-to-appdata")},
        {"data inside the configuration", shared + QStringLiteral("/ZEFA/config"), shared},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv data("XDG_DATA_HOME", c.data.toLocal8Bit().constData());
        ScopedEnv config("XDG_CONFIG_HOME", c.config.toLocal8Bit().constData());
        const QString appData = platform::appDataDir();
        ASSERT_EQ(appData, c.data + QStringLiteral("/ZEFA"));
        const QString store = platform::registryRoot();
        // Both the folder relation and a plain prefix check must fail, so the store is outside the
        // data folder by either test.
        EXPECT_FALSE(platform::isInsideFolder(store, appData)) << store.toStdString();
        EXPECT_FALSE(store.startsWith(appData + QLatin1Char('/'))) << store.toStdString();
        EXPECT_TRUE(store.endsWith(QLatin1String("/zefa-registry"))) << store.toStdString();
    }
}
