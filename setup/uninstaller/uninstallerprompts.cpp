/*
 * Shows the uninstaller's question and its reports as message boxes with no parent window, all
 * under the one title that title() returns. Only askToUninstall gives back an answer; anything but
 * Yes, such as closing the box, counts as declining.
 */
#include "setup/uninstaller/uninstallerprompts.h"

#include "platform/messagebox.h"

namespace uninstallerprompts {

namespace {

QString title()
{
    return QStringLiteral("Morvik卸载程序");
}

} // namespace

bool askToUninstall()
{
    // No is the default button, so an accidental Enter keeps the installation.
    return platform::showMessageBox(nullptr, QMessageBox::Question, title(),
                                    QStringLiteral("确定要卸载Morvik吗？正在运行的Morvik将被关闭。"),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void reportNotInInstallFolder()
{
    platform::showMessageBox(nullptr, QMessageBox::Warning, title(),
                             QStringLiteral("卸载程序不在Morvik的安装目录中，无法卸载。"), QMessageBox::Ok);
}

void reportIncomplete(const QString &installFolder)
{
    // The folder is put on a line of its own after the text so the user can find it.
    platform::showMessageBox(nullptr, QMessageBox::Warning, title(),
                             QStringLiteral("Morvik未能完全卸载，有些文件无法删除，请检查目录：\n%1").arg(installFolder),
                             QMessageBox::Ok);
}

void reportUninstalled()
{
    platform::showMessageBox(nullptr, QMessageBox::Information, title(), QStringLiteral("Morvik已成功卸载。"),
                             QMessageBox::Ok);
}

void reportUninstalledFolderKept(const QString &installFolder)
{
    // This is still a success report; only the folder stayed, since other files are in it.
    platform::showMessageBox(nullptr, QMessageBox::Information, title(),
                             QStringLiteral("Morvik已卸载。安装目录中还有其他文件，已保留该目录：\n%1").arg(installFolder),
                             QMessageBox::Ok);
}

} // namespace uninstallerprompts
