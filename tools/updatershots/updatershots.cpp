// Photographs the updater's window in its states (idle while nothing is
// known, downloading with a percentage, a failed update) and its message box
// into PNG files: run by tools/screenshots.sh under Xvfb. The updater has no
// chooser.
//
// Usage: zefa_updater_screenshots <output folder>
// The store must be a throwaway one (the script sets it): the tool records an
// installed version and points the service at a closed port, so the check
// leaves the window idle.
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/cupdateframewnd.h"
#include "setup/updater/updatecheck.h"

#include "platform/messagebox.h"
#include "platform/qttranslations.h"

#include "../screenshots/shots.h"

#include <QApplication>
#include <QTextStream>
#include <QWidget>

static void initUpdaterSkin()
{
    Q_INIT_RESOURCE(zefa_updater_skin_110);
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installQtTranslations(app); // as the updater starts
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_updater_screenshots <output folder>\n";
        return 2;
    }
    shots::setOutputFolder(QString::fromLocal8Bit(argv[1]));
    initUpdaterSkin();
    qputenv("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:1");
    CRegistryHelper().WriteString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), QStringLiteral("2.3.2"));

    CUpdateFrameWnd window;
    window.Create(nullptr, QStringLiteral("Morvik升级程序"), 0x96C80000u, 0x100);
    window.CenterWindow();
    QWidget *widget = window.GetWidget();
    shots::shoot(widget, QStringLiteral("updater-idle"));
    window.OnDownloadProgress(42);
    shots::shoot(widget, QStringLiteral("updater-downloading"));
    window.OnDownloadProgress(100);
    window.OnUpdateFinished(UpdateResult::DownloadFailed);
    shots::shoot(widget, QStringLiteral("updater-failed"));
    window.OnUpdateFinished(UpdateResult::MainProgramRunning);
    shots::shoot(widget, QStringLiteral("updater-main-program-running"));

    // Its box, as the check shows it when another version is offered.
    shots::shootModal(QStringLiteral("update-box"), [] {
        platform::showMessageBox(nullptr, QMessageBox::NoIcon, updatetext::kCaption, updatetext::kOutOfDate,
                                 QMessageBox::Ok);
    });
    return shots::failures() == 0 ? 0 : 1;
}
