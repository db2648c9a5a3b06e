// Photographs the updater's window in its states (idle while nothing is
// known, downloading with a percentage, a failed update) into PNG files: run
// by tools/screenshots.sh under Xvfb.
//
// Usage: zefa_updater_screenshots <output folder>
// The store must be a throwaway one (the script sets it): the tool records an
// installed version and points the service at a closed port, so the check
// leaves the window idle.
#include "setup/common/cregistryhelper.h"
#include "setup/common/setupconstants.h"
#include "setup/updater/cupdateframewnd.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QWidget>

static void initUpdaterSkin()
{
    Q_INIT_RESOURCE(zefa_updater_skin_110);
}

namespace {

int g_failures = 0;

void shoot(QWidget *window, const QString &path)
{
    QTest::qWait(150);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    if (shot.isNull() || !shot.save(path)) {
        QTextStream(stderr) << "cannot save " << path << "\n";
        ++g_failures;
        return;
    }
    QTextStream(stdout) << path << "\n";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_updater_screenshots <output folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]) + QStringLiteral("/updater-");
    initUpdaterSkin();
    qputenv("ZEFA_SERVICE_ORIGIN", "http://127.0.0.1:1");
    CRegistryHelper().WriteString(kUninstallKeyPath, QStringLiteral("DisplayVersion"), QStringLiteral("2.3.2"));

    CUpdateFrameWnd window;
    window.Create(nullptr, QStringLiteral("Morvik升级程序"), 0x96C80000u, 0x100);
    window.CenterWindow();
    QWidget *widget = window.GetWidget();
    if (!QTest::qWaitForWindowExposed(widget)) {
        QTextStream(stderr) << "the window was not shown\n";
        return 1;
    }
    shoot(widget, out + "idle.png");
    window.OnDownloadProgress(42);
    shoot(widget, out + "downloading.png");
    window.OnDownloadProgress(100);
    window.OnUpdateFinished(UpdateResult::DownloadFailed);
    shoot(widget, out + "failed.png");
    window.OnUpdateFinished(UpdateResult::MainProgramRunning);
    shoot(widget, out + "main-program-running.png");
    return g_failures == 0 ? 0 : 1;
}
