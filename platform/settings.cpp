#include "platform/settings.h"

#include "platform/folderrelation.h"
#include "platform/paths.h"

#include "settingsdefaults.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

namespace platform {

namespace {

// The store's own folder under the configuration folder. It is not the
// product's name: the application-data folder is named so, and the two
// folders may share one parent.
const QLatin1String kRegistryFolderName("zefa-registry");

// The variable's value, or `fallback` when it is unset or empty.
QString envOr(const char *name, const char *fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

bool isHttpUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

QString normalizeServiceOrigin(const QString &origin)
{
    const QUrl url(origin.trimmed(), QUrl::StrictMode);
    if (!url.isValid())
        return QString();
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QString();
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return QString();
    if (!url.path().isEmpty() && url.path() != QLatin1String("/"))
        return QString();
    if (url.port() == 0)
        return QString();
    QUrl normalized;
    normalized.setScheme(scheme);
    normalized.setHost(url.host());
    normalized.setPort(url.port());
    return normalized.toString(QUrl::FullyEncoded);
}

QString serviceOrigin()
{
    const QString value = qEnvironmentVariable("ZEFA_SERVICE_ORIGIN");
    if (!value.isEmpty()) {
        const QString normalized = normalizeServiceOrigin(value);
        if (!normalized.isEmpty())
            return normalized;
        std::fprintf(stderr, "zefa: ZEFA_SERVICE_ORIGIN \"%s\" is not a valid http or https origin; using %s\n",
                     qPrintable(value), ZEFA_DEFAULT_SERVICE_ORIGIN);
    }
    return normalizeServiceOrigin(QString::fromUtf8(ZEFA_DEFAULT_SERVICE_ORIGIN));
}

QString helpArticleUrl()
{
    const QString value = qEnvironmentVariable("ZEFA_HELP_ARTICLE_URL");
    if (!value.isEmpty()) {
        if (isHttpUrl(value))
            return value;
        std::fprintf(stderr, "zefa: ZEFA_HELP_ARTICLE_URL \"%s\" is not an http or https address; using %s\n",
                     qPrintable(value), ZEFA_DEFAULT_HELP_ARTICLE_URL);
    }
    return QString::fromUtf8(ZEFA_DEFAULT_HELP_ARTICLE_URL);
}

QString lutPackPassword()
{
    return envOr("ZEFA_LUT_PACK_PASSWORD", ZEFA_DEFAULT_LUT_PACK_PASSWORD);
}

QString reportSalt()
{
    return envOr("ZEFA_REPORT_SALT", ZEFA_DEFAULT_REPORT_SALT);
}

QString tlsCaFile()
{
    return envOr("ZEFA_TLS_CA_FILE", ZEFA_DEFAULT_TLS_CA_FILE);
}

QString registryRoot()
{
    const QString root = qEnvironmentVariable("ZEFA_REGISTRY_ROOT");
    if (!root.isEmpty())
        return QDir::cleanPath(root);
    const QString inConfig = configHome() + QLatin1Char('/') + kRegistryFolderName;
    // The configuration folder may itself lie inside the application-data
    // folder (the XDG variables are free); the store then goes next to that
    // folder, never into it.
    const QString appData = appDataDir();
    if (isInsideFolder(inConfig, appData))
        return QDir::cleanPath(appData + QStringLiteral("/../") + kRegistryFolderName);
    return inConfig;
}

} // namespace platform
