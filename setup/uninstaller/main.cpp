// The uninstaller "Uninstall": asks, ends the installation's running
// programs and takes the installation it lives in away.
#include "setup/uninstaller/uninstaller.h"

#include "platform/messagebox.h"
#include "platform/paths.h"
#include "platform/procprocesses.h"
#include "platform/qttranslations.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installQtTranslations(app);
    const QString title = QStringLiteral("Morvik卸载程序");
    const Uninstaller uninstaller(platform::programDir());
    if (!uninstaller.isRemovableFolder()) {
        platform::showMessageBox(nullptr, QMessageBox::Warning, title,
                                 QStringLiteral("卸载程序不在Morvik的安装目录中，无法卸载。"), QMessageBox::Ok);
        return 1;
    }
    if (platform::showMessageBox(nullptr, QMessageBox::Question, title,
                                 QStringLiteral("确定要卸载Morvik吗？正在运行的Morvik将被关闭。"),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return 0;
    platform::ProcProcesses processes(uninstaller.installFolder());
    uninstaller.endRunningPrograms(processes);
    QStringList failures;
    if (!uninstaller.run(&failures)) {
        for (const QString &failure : failures)
            std::fprintf(stderr, "Uninstall: %s\n", qPrintable(failure));
        platform::showMessageBox(nullptr, QMessageBox::Warning, title,
                                 QStringLiteral("Morvik未能完全卸载，请手动删除目录：\n%1")
                                     .arg(uninstaller.installFolder()),
                                 QMessageBox::Ok);
        return 1;
    }
    platform::showMessageBox(nullptr, QMessageBox::Information, title, QStringLiteral("Morvik已成功卸载。"),
                             QMessageBox::Ok);
    return 0;
}
