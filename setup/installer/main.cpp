// The installer `Installation`: one wizard window that installs the payload
// it carries for the current user.
#include "setup/installer/cinstallationframewnd.h"
#include "setup/installer/installerenvironment.h"
#include "setup/installer/installerresources.h"

#include "setup/kit/windowkit.h"

#include "platform/paths.h"
#include "platform/qttranslations.h"
#include "platform/singleinstance.h"

#include <QApplication>
#include <QResource>

int main(int argc, char **argv)
{
    platform::ignoreRelativeXdgFolders();
    // One installer at a time: a second start ends without a window. When
    // the lock cannot be taken at all the installer runs anyway.
    platform::SingleInstance instance(QStringLiteral("Morvik安装向导"));
    if (instance.anotherInstanceRuns("Installation"))
        return 0;

    QApplication app(argc, argv);
    platform::installQtTranslations(app);
    WindowKit::SetInstance(QCoreApplication::applicationFilePath());
    InitInstallerResources();

    // The payload is linked into the program uncompressed: it is unpacked
    // straight from the program's own memory.
    const QResource payload(QStringLiteral(":/payload/payload.7z"));
    const bool usable = payload.isValid() && payload.compressionAlgorithm() == QResource::NoCompression;
    const char *const payloadData = usable ? reinterpret_cast<const char *>(payload.data()) : nullptr;
    const qint64 payloadSize = usable ? payload.size() : 0;
    InstallerEnvironment environment = InstallerEnvironment::system();
    environment.payloadEntries = InstallerEnvironment::payloadLister(payloadData, payloadSize);
    environment.job.extractPayload = InstallerEnvironment::payloadExtractor(payloadData, payloadSize);

    CInstallationFrameWnd wizard(std::move(environment));
    wizard.Create(nullptr, QStringLiteral("Morvik安装向导"), 0x96C80000u, 0x100);
    wizard.CenterWindow();
    wizard.ShowModal();
    return 0;
}
