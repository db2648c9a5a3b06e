#include "app/start/programstart.h"

#include "app/resources/appresources.h"
#include "app/start/lutpack.h"
#include "app/start/quitonsignals.h"
#include "app/start/updaterhandover.h"
#include "app/window/ravqt.h"
#include "common/constants.h"
#include "common/optionstore.h"
#include "net/netsession.h"
#include "net/versioncheck.h"
#include "platform/clearablefolder.h"
#include "platform/paths.h"
#include "platform/qttranslations.h"
#include "platform/removetree.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QWebEngineProfile>

#include <opencv2/core/mat.hpp>

namespace {

// The program's own folder in the application-data location, which may hold
// what an earlier version left there (the web pages' storage among it). A
// link standing there goes as a link; nothing behind one, nor inside a
// mount there, is touched. When the program runs from there (or around
// it), or the store records the installation there, it is left alone.
void removeAppDataFolder()
{
    const QString folder = platform::appDataDir();
    if (!folder.isEmpty() && platform::isClearableFolder(folder))
        platform::removeTree(folder);
}

// The folders the program clears or fills: the application-data folder,
// its cache folder, in which the web engine keeps its HTTP cache, and the
// looks folder. The uninstaller names them alike.
QStringList clearedFolders()
{
    return {platform::appDataDir(), platform::cacheDir(), platform::looksDir()};
}

void unpackLooks()
{
    removeLooksOfEndedRuns();
    const QString pack = lutPackPath();
    if (!QFile::exists(pack))
        return;
    unpackLooksForRun(pack);
    removeAppDataFolder();
}

} // namespace

int runMainProgram(int argc, char **argv, const ProgramStartHooks &hooks)
{
    const auto stepDone = [&hooks](const char *step) {
        if (hooks.stepDone)
            hooks.stepDone(step);
    };

    platform::ignoreRelativeXdgFolders();
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL);
    // The web views share their OpenGL contexts with the window's.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    platform::installQtTranslations(app);
    qRegisterMetaType<cv::Mat>("cv::Mat");
    NetSession network;
    QuitOnSignals quitOnSignals;

    // The installation recorded in the store is never cleared, wherever
    // this copy runs from.
    platform::setRecordedInstallFolder([] { return readSetting(uninstallRegPath, installLocationKey); });

    // One copy per session, and one per folder it clears or fills, whatever
    // the session: a copy started where the runtime folder differs (su, ssh,
    // a second login) would otherwise empty the looks, the web engine's
    // cache and the application data of the one running.
    platform::SingleInstance instance(mainInstanceKey, clearedFolders());
    if (instance.anotherInstanceRuns("ZEFA"))
        return 1;
    stepDone("instance");

    if (checkClientVersion()) {
        // Asked to stop while the update message was up (a session ending,
        // Ctrl+C, a running updater ending us): end without starting the
        // updater, which would otherwise begin an update nobody waits for.
        if (quitOnSignals.received())
            return 0;
        if (startUpdater())
            return 0;
    }
    stepDone("version-check");

    QFont font;
    font.setFamily(applicationFontFamily);
    QApplication::setFont(font);
    initAppResources();
    QApplication::setWindowIcon(QIcon(applicationIconPath));
    QWebEngineProfile::defaultProfile()->setUseForGlobalCertificateVerification(true);

    unpackLooks();
    stepDone("looks");

    int exitCode = 0;
    {
        RAVQT window;
        window.setWindowTitle(mainWindowTitle);
        window.setWindowIcon(QIcon(applicationIconPath));
        window.show();
        if (hooks.windowShown)
            hooks.windowShown(window);
        // A stop request read while the start's own boxes ran has already
        // ended their loops; the event loop would not see it again.
        if (!quitOnSignals.received())
            exitCode = app.exec();
        removeUnpackedLooks();
    }
    return exitCode;
}
