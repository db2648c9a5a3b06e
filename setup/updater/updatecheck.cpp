#include "setup/updater/updatecheck.h"

#include "setup/common/clientinitreport.h"
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/updatereply.h"

#include "platform/messagebox.h"

#include <cstdio>

namespace {

const QString kDisplayVersion = QStringLiteral("DisplayVersion");
const QString kShowMsg = QStringLiteral("ShowMSG");

void showBox(const QString &text)
{
    platform::showMessageBox(nullptr, QMessageBox::NoIcon, updatetext::kCaption, text, QMessageBox::Ok);
}

void warnIfNotStored(bool stored, const QString &name)
{
    if (!stored)
        std::fprintf(stderr, "update: %s could not be stored\n", qPrintable(name));
}

} // namespace

UpdateCheckResult RunUpdateCheck()
{
    UpdateCheckResult result;
    CRegistryHelper registry(CRegistryHelper::kUpdaterStringBuffer);
    registry.ReadString(kUninstallKeyPath, kDisplayVersion, result.installed);
    if (result.installed.isEmpty()) {
        warnIfNotStored(registry.WriteString(kUninstallKeyPath, kDisplayVersion, updatetext::kFirstVersion),
                        kDisplayVersion);
        result.outcome = UpdateCheckOutcome::FirstVersionRecorded;
        return result;
    }

    const QString text = update::ReportClientInit(QStringLiteral("update"));
    if (!ParseUpdateReply(text, &result.reply))
        return result;

    const std::optional<int> code = ReplyCode(result.reply);
    if (code && IsNoUpdateCode(*code)) {
        quint32 show = 0;
        registry.ReadDword(kUninstallKeyPath, kShowMsg, show);
        if (show == 1)
            showBox(updatetext::kUpToDate);
        warnIfNotStored(registry.WriteDword(kUninstallKeyPath, kShowMsg, 0), kShowMsg);
        result.outcome = UpdateCheckOutcome::UpToDate;
        return result;
    }
    if (code != 200)
        return result;

    if (ReplyVersionText(result.reply, "newversion") == result.installed) {
        showBox(updatetext::kUpToDate);
        result.outcome = UpdateCheckOutcome::UpToDate;
        return result;
    }
    showBox(updatetext::kOutOfDate);
    result.outcome = UpdateCheckOutcome::UpdateOffered;
    return result;
}
