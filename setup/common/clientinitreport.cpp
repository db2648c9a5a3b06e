#include "setup/common/clientinitreport.h"

#include "setup/common/cm_d5.h"
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/common/setuphelpers.h"

#include "platform/settings.h"

#include <QUrl>

#include <ctime>

namespace {

QString sessionId()
{
    // The low 32 bits of the 64-bit time, as a signed number.
    const auto seconds = static_cast<quint64>(std::time(nullptr));
    return QString::number(static_cast<qint32>(static_cast<quint32>(seconds)));
}

QString sendReport(const QString &path, const QString &version, const QString &curevent)
{
    const QString sessionid = sessionId();
    const QString mac = GetMacAddress();
    const QString sign = SignRequest(version, mac, sessionid, curevent);
    return HttpGetText(ClientInitReportUrl(path, version, mac, sessionid, curevent, sign), 80);
}

} // namespace

QString SignRequest(const QString &version, const QString &mac, const QString &sessionid,
                    const QString &curevent)
{
    const QByteArray source = ToOemText(version + mac + sessionid + curevent + platform::reportSalt());
    Cm_d5 md5;
    md5.Update(source.constData(), static_cast<quint32>(source.size()));
    md5.Finish();
    return md5.m_hex.toLower();
}

QString ClientInitReportUrl(const QString &path, const QString &version, const QString &mac,
                            const QString &sessionid, const QString &curevent, const QString &sign)
{
    auto encoded = [](const QString &value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    return platform::serviceOrigin() + path +
           QStringLiteral("?version=%1&mac=%2&sessionid=%3&curevent=%4&sign=%5")
               .arg(encoded(version), encoded(mac), encoded(sessionid), encoded(curevent), encoded(sign));
}

namespace update {

QString ReportClientInit(const QString &curevent)
{
    QString version; // stays empty when the value cannot be read
    CRegistryHelper(CRegistryHelper::kUpdaterStringBuffer).ReadString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), version);
    return sendReport(QString::fromLatin1(kReportPath), version, curevent);
}

} // namespace update

namespace installation {

void ReportClientInit(const QString &curevent)
{
    sendReport(QString::fromLatin1(kReportPath), QString::fromLatin1(kVersion), curevent);
}

} // namespace installation
