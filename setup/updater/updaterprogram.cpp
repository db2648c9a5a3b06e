#include "setup/updater/updaterprogram.h"

#include "setup/kit/windowkit.h"
#include "setup/updater/cupdateframewnd.h"

#include "setup/common/endedupdates.h"

#include "platform/paths.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QStringList>

#include <cstdio>

namespace {
constexpr quint32 kWindowStyle = 0x96C80000u; // popup, visible, caption, system menu
constexpr quint32 kWindowExStyle = 0x100u;
} // namespace

int RunUpdater(int argc, char **argv)
{
    platform::ignoreRelativeXdgFolders();
    QApplication app(argc, argv);
    platform::installQtTranslations(app);
    Q_INIT_RESOURCE(zefa_updater_skin_110);
    WindowKit::SetInstance(QCoreApplication::applicationFilePath());

    platform::SingleInstance instance(kUpdaterInstanceKey);
    if (instance.anotherInstanceRuns("update"))
        return 0;
    // Before anything else: a move-in that a killed update cut short is
    // undone, and the folders that ended updates left go.
    const SettledUpdates settled = settleEndedUpdates(WindowKit::GetInstancePath(), false, "update");
    for (const QString &failure : settled.failures)
        std::fprintf(stderr, "update: %s\n", qPrintable(failure));

    CUpdateFrameWnd window;
    window.SetKeptAtStart(settled.kept.value(0));
    window.Create(nullptr, QStringLiteral("Morvik升级程序"), kWindowStyle, kWindowExStyle);
    window.CenterWindow();
    window.ShowModal();
    window.WaitForDownload();
    return 0;
}
