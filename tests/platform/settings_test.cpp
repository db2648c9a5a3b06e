#include "platform/paths.h"
#include "platform/settings.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Sets (or with a null value unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char *name, const char *value)
        : m_name(name), m_wasSet(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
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
        const QString origin = platform::serviceOrigin();
        EXPECT_TRUE(origin.startsWith(QLatin1String("https://"))) << origin.toStdString();
        EXPECT_EQ(platform::normalizeServiceOrigin(origin), origin);
    }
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
        testing::internal::GetCapturedStderr();
    }
}

TEST(Secrets, ComeFromTheEnvironmentElseTheBuildDefaults)
{
    {
        ScopedEnv password("ZEFA_LUT_PACK_PASSWORD", nullptr);
        ScopedEnv salt("ZEFA_REPORT_SALT", nullptr);
        EXPECT_EQ(platform::lutPackPassword(), QStringLiteral("kvd|rom8810"));
        EXPECT_FALSE(platform::reportSalt().isEmpty());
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
        EXPECT_EQ(platform::registryRoot(), root + QStringLiteral("/store"));
    }
    ScopedEnv unset("ZEFA_REGISTRY_ROOT", nullptr);
    {
        ScopedEnv env("XDG_CONFIG_HOME", (root + QStringLiteral("/cfg")).toLocal8Bit().constData());
        EXPECT_EQ(platform::registryRoot(), root + QStringLiteral("/cfg/ZEFA/registry"));
    }
    for (const char *config : {static_cast<const char *>(nullptr), "relative/cfg"}) {
        SCOPED_TRACE(config ? config : "(unset)");
        ScopedEnv env("XDG_CONFIG_HOME", config);
        EXPECT_EQ(platform::registryRoot(), QDir::homePath() + QStringLiteral("/.config/ZEFA/registry"));
    }
    // The main program removes the application-data folder at start: the store never lies there.
    EXPECT_FALSE(platform::registryRoot().startsWith(platform::appDataDir() + QLatin1Char('/')));
}
