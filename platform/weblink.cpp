#include "weblink.h"

#include <QDesktopServices>
#include <QTextStream>
#include <QUrl>

namespace platform {

bool openWebLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        QTextStream(stderr) << "not a web link, not opened: " << url.toDisplayString() << "\n";
        return false;
    }
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace platform
