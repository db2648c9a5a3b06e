// Photographs the installer as the user sees it: the wizard's four pages, its
// message box, with a tip and with a question, and the folder chooser, into
// PNG files; and the uninstaller's question and its report of a kept
// folder. Run by tools/screenshots.sh under Xvfb, with a throwaway home
// folder and store.
//
// Usage: zefa_installer_screenshots <output folder>
// Nothing is installed: the pages are selected and filled in directly.
#include "setup/installer/cinstallationframewnd.h"
#include "setup/installer/cmessageboxframewnd.h"
#include "setup/installer/installerresources.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/clabelui.h"
#include "setup/kit/cprogressui.h"
#include "setup/kit/ctablayoutui.h"
#include "setup/kit/ctextui.h"

#include "setup/uninstaller/uninstallerprompts.h"

#include "platform/qttranslations.h"

#include "shots.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTextStream>

namespace {

using shots::shoot;

void shootWizard()
{
    // A fresh machine: no installation recorded, so the wizard asks nothing.
    CInstallationFrameWnd wizard(InstallerEnvironment::system());
    wizard.Create(nullptr, QStringLiteral("Morvik安装向导"), 0x96C80000u, 0x100);
    wizard.GetWidget()->move(40, 40);
    auto *tabs = static_cast<CTabLayoutUI *>(wizard.FindControl(QStringLiteral("tab_page")));

    shoot(wizard.GetWidget(), QStringLiteral("installer-0-agreement"));
    tabs->SelectItem(1);
    shoot(wizard.GetWidget(), QStringLiteral("installer-1-folder"));
    // The folder button's chooser (Qt's own), cancelled.
    shots::shootModal(QStringLiteral("Installation-chooser"), [&] {
        QWidget *button = wizard.FindControl(QStringLiteral("changePathbtn"))->GetWidget();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    });

    tabs->SelectItem(2);
    static_cast<CProgressUI *>(wizard.FindControl(QStringLiteral("progress_bar")))->SetValue(40);
    wizard.FindControl(QStringLiteral("progress_text"))->SetText(QStringLiteral("安装进度:40%"));
    shoot(wizard.GetWidget(), QStringLiteral("installer-2-progress"));

    tabs->SelectItem(3);
    shoot(wizard.GetWidget(), QStringLiteral("installer-3-finish-installing"));
    auto *over = static_cast<CButtonUI *>(wizard.FindControl(QStringLiteral("over")));
    over->SetText(QStringLiteral("安装完成"));
    over->SetBkColor(0xFF33CC00u);
    shoot(wizard.GetWidget(), QStringLiteral("installer-3-finish-done"));

    // The box over the wizard, as ShowMessageBox makes it.
    const struct
    {
        const char *name;
        const char *text;
        int font;
        bool cancel;
    } boxes[] = {
        {"installer-box-question", "确定要退出Morvik安装程序？", 4, true},
        {"installer-box-tip", "安装路径的磁盘空间不足！", 3, false},
        // The longest question and tip.
        {"installer-box-overwrite",
         "所选文件夹已存在，其中的文件可能被覆盖。\n将覆盖其中的ZEFA.png、update、zat.dll等5个文件。\n仍要安装到该文件夹吗？", 4,
         true},
        {"installer-box-refused", "不能安装到用户主文件夹或其上级文件夹，请重新选择安装目录！", 3, false},
    };
    for (const auto &b : boxes) {
        CMessageBoxFrameWnd box;
        box.Create(&wizard, QString::fromUtf8(CInstallationFrameWnd::kMessageBoxTitle), 0x96C80000u, 0x100);
        box.m_msgCancel->SetVisible(b.cancel);
        box.SetMessage(QString::fromUtf8(b.text), b.font);
        shoot(box.GetWidget(), QString::fromLatin1(b.name));
    }
}

// The uninstaller's question, asked before it removes anything; it has no
// chooser.
void shootUninstaller()
{
    shots::shootModal(QStringLiteral("Uninstall-box"), [] { uninstallerprompts::askToUninstall(); });
    shots::shootModal(QStringLiteral("Uninstall-kept"), [] {
        uninstallerprompts::reportUninstalledFolderKept(QDir::homePath() + QStringLiteral("/.local/opt/ZEFA"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::installQtTranslations(app); // as the installer and the uninstaller start
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_installer_screenshots <output folder>\n";
        return 2;
    }
    shots::setOutputFolder(QString::fromLocal8Bit(argv[1]));
    InitInstallerResources();
    shootWizard();
    shootUninstaller();
    return shots::failures() == 0 ? 0 : 1;
}
