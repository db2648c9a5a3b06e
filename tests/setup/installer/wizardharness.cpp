#include "wizardharness.h"

#include "setup/common/setupconstants.h"
#include "setup/kit/ccontainerui.h"
#include "setup/kit/ccontrolui.h"
#include "setup/kit/ctablayoutui.h"

#include "platform/registrystore.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace {
QString uninstallKey()
{
    return QStringLiteral("HKEY_LOCAL_MACHINE\\") + kUninstallKeyPath;
}
} // namespace

WizardHarness::WizardHarness()
{
    QDir().mkpath(QDir::homePath() + QStringLiteral("/Desktop"));
    extract = [](const QString &folder, bool, const std::atomic<bool> &, QStringList *made, QString *error) {
        QFile program(folder + QStringLiteral("/ZEFA"));
        if (QDir().mkpath(folder) && program.open(QIODevice::WriteOnly)) {
            *made << QStringLiteral("ZEFA");
            return true;
        }
        *error = QStringLiteral("cannot write into %1").arg(folder);
        return false;
    };
}

InstallerEnvironment WizardHarness::environment()
{
    InstallerEnvironment env;
    env.processes = [this](const QString &folder) -> std::unique_ptr<platform::Processes> {
        processes.folders << folder;
        return std::make_unique<FakeProcesses>(processes);
    };
    env.freeSpace = [this](const QString &folder) {
        freeSpaceAsked << folder;
        return freeBytes;
    };
    env.defaultFolder = defaultFolder();
    env.payloadEntries = [this] { return payloadEntries; };
    env.job.extractPayload = [this](const QString &folder, bool repair, const std::atomic<bool> &stop,
                                    QStringList *made, QString *error) {
        return extract(folder, repair, stop, made, error);
    };
    env.job.installerFile = installerFile;
    env.job.startProgram = [this](const QString &program) {
        started << program;
        return true;
    };
    return env;
}

QString WizardHarness::defaultFolder()
{
    return QDir::homePath() + QStringLiteral("/.local/opt/ZEFA");
}

void WizardHarness::recordInstallation(const std::optional<QString> &version, const std::optional<QString> &location)
{
    platform::RegistryStore store;
    ASSERT_TRUE(store.createKey(uninstallKey()));
    if (version) {
        ASSERT_TRUE(store.setValue(uninstallKey(), QStringLiteral("DisplayVersion"),
                                   platform::RegistryValue::fromString(*version)));
    }
    if (location) {
        ASSERT_TRUE(store.setValue(uninstallKey(), QStringLiteral("InstallLocation"),
                                   platform::RegistryValue::fromString(*location)));
    }
}

QString WizardHarness::storedValue(const QString &name)
{
    const auto value = platform::RegistryStore().value(uninstallKey(), name);
    return value ? value->text().value_or(QString()) : QString();
}

void WizardHarness::forgetInstallation()
{
    const QString hive = platform::RegistryStore().root() + QStringLiteral("/HKEY_LOCAL_MACHINE.json");
    ASSERT_TRUE(!QFile::exists(hive) || QFile::remove(hive));
}

void WizardHarness::create(CInstallationFrameWnd &w)
{
    ASSERT_TRUE(w.Create(nullptr, QStringLiteral("Morvik安装向导"), kStyle, 0x100));
    settle();
}

CControlUI *WizardHarness::control(CInstallationFrameWnd &w, const char *name, int page)
{
    CControlUI *scope = w.GetRoot();
    if (page >= 0)
        scope = static_cast<CTabLayoutUI *>(w.FindControl(QStringLiteral("tab_page")))->GetItemAt(page);
    CControlUI *found = scope ? scope->FindControl(QString::fromLatin1(name)) : nullptr;
    EXPECT_NE(found, nullptr) << name;
    return found;
}

void WizardHarness::click(CControlUI *control)
{
    ASSERT_NE(control, nullptr);
    QWidget *widget = control->GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    settle();
}

int WizardHarness::currentPage(CInstallationFrameWnd &w)
{
    return static_cast<CTabLayoutUI *>(w.FindControl(QStringLiteral("tab_page")))->GetCurSel();
}

QString WizardHarness::text(CInstallationFrameWnd &w, const char *name)
{
    CControlUI *c = w.FindControl(QString::fromLatin1(name));
    return c ? c->GetText() : QString();
}

void WizardHarness::settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
