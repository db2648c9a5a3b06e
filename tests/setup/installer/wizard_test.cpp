// The installer's wizard on the offscreen platform: the checks at start, the
// pages and their refusals, the progress timer and the exit question. The
// install job runs on a payload the harness fakes; its own tests are in
// installjob_test.cpp.
#include "installerboxscript.h"
#include "wizardharness.h"

#include "setup/installer/cinstallationframewnd.h"
#include "setup/installer/installerresources.h"

#include "setup/common/installlist.h"

#include "setup/kit/cbuttonui.h"
#include "setup/kit/ceditui.h"
#include "setup/kit/coptionui.h"
#include "setup/kit/cprogressui.h"

#include "platform/paths.h"
#include "platform/settings.h"

#include "support/childprocess.h"
#include "support/chooserscript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <csignal>
#include <optional>
#include <sys/wait.h>

namespace {

const QString kOlder = QStringLiteral("您使用的安装包版本过旧，是否继续安装？");
const QString kSame = QStringLiteral("您使用的安装包跟本地版本相同，是否需要继续安装？");
const QString kMainRunning = QStringLiteral("检测到Morvik正在运行，安装将关闭Morvik，是否继续？");
const QString kUpdaterRunning = QStringLiteral("检测到Morvik正在升级，安装将关闭升级程序，是否继续？");
const QString kExit = QStringLiteral("确定要退出Morvik安装程序？");
const QString kTerms = QStringLiteral("请选中\"我同意《Morvik用户协议》\"选项后，再进行安装！");
const QString kUnpackTip = QStringLiteral("安装文件解压失败，请检查安装目录和磁盘空间后重试！");
const QString kOverwrite = QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。仍要安装到该文件夹吗？");

void writeFile(const QString &path, const QByteArray &content = "x")
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

// An earlier installation of the product in `folder`, with its list.
void makeInstallation(const QString &folder)
{
    writeFile(folder + QStringLiteral("/ZEFA"));
    ASSERT_TRUE(InstallList({QStringLiteral("ZEFA")}).write(folder));
}

// A copy of sleep running as `path` (the file is made first) until the
// object goes, when it is killed and reaped.
class StandIn
{
public:
    explicit StandIn(const QString &path)
    {
        EXPECT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
        int output = -1;
        m_pid = spawnWithOutput({QFile::encodeName(path).toStdString(), "600"}, &output);
        if (output >= 0)
            ::close(output);
    }
    ~StandIn()
    {
        if (m_pid > 0 && running()) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    StandIn(const StandIn &) = delete;
    StandIn &operator=(const StandIn &) = delete;

    // Not yet ended; an ended one is reaped.
    bool running()
    {
        if (m_pid <= 0 || m_reaped)
            return false;
        if (::waitpid(m_pid, nullptr, WNOHANG) == 0)
            return true;
        m_reaped = true;
        return false;
    }

private:
    pid_t m_pid = 0;
    bool m_reaped = false;
};

class WizardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitInstallerResources(); }
    void SetUp() override { H::forgetInstallation(); }

    WizardHarness h;
    using H = WizardHarness;
};

TEST_F(WizardTest, AFreshMachineStartsPlainlyOnTheAgreement)
{
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    EXPECT_FALSE(w.IsClosed());
    EXPECT_EQ(H::currentPage(w), 0);
    EXPECT_EQ(H::text(w, "quicksetupbtn"), QStringLiteral("接受"));
    EXPECT_EQ(H::text(w, "setup_path"), H::defaultFolder());
    EXPECT_EQ(H::text(w, "over"), QStringLiteral("安装中..."));
    EXPECT_TRUE(h.processes.folders.isEmpty()) << "no installation: no running programs are looked for";
    EXPECT_EQ(w.GetWidget()->size(), QSize(680, 500));
    EXPECT_EQ(w.GetWidget()->windowTitle(), QStringLiteral("Morvik安装向导"));
}

// Every way an existing installation can meet the wizard at start.
TEST_F(WizardTest, AnExistingInstallationIsComparedAndItsProgramsOffered)
{
    const QString installed = QDir::homePath() + QStringLiteral("/Apps/ZEFA");
    makeInstallation(installed);
    struct Row
    {
        const char *name;
        std::optional<QString> version;
        std::optional<QString> location;
        QStringList running;
        std::vector<InstallerBoxScript::Step> boxes;
        bool closes;
        const char *button;
        QString folder;
        QStringList killed;
    };
    const Row rows[] = {
        {"older installed", QStringLiteral("1.0.0"), installed, {}, {}, false, "一键升级", installed, {}},
        {"no DisplayVersion", std::nullopt, installed, {}, {}, false, "一键升级", installed, {}},
        {"2.3.1 is older", QStringLiteral("2.3.1"), installed, {}, {}, false, "一键升级", installed, {}},
        {"same, go on", QStringLiteral("2.3.2"), installed, {}, {{kSame, 4, true, 1}}, false, "覆盖安装", installed, {}},
        {"same, cancel", QStringLiteral("2.3.2"), installed, {}, {{kSame, 4, true, 2}}, true, "覆盖安装", installed, {}},
        {"same, closed", QStringLiteral("2.3.2"), installed, {}, {{kSame, 4, true, 0}}, true, "覆盖安装", installed, {}},
        {"2.3.2.0 is the same", QStringLiteral("2.3.2.0"), installed, {}, {{kSame, 4, true, 1}}, false, "覆盖安装",
         installed, {}},
        {"2.3.10 is newer", QStringLiteral("2.3.10"), installed, {}, {{kOlder, 4, true, 1}}, false, "覆盖安装",
         installed, {}},
        {"2.4 is newer, cancel", QStringLiteral("2.4"), installed, {}, {{kOlder, 4, true, 2}}, true, "覆盖安装",
         installed, {}},
        {"no InstallLocation offers the default folder", QStringLiteral("1.0.0"), std::nullopt, {}, {}, false,
         "一键升级", H::defaultFolder(), {}},
        {"main program running, end it", QStringLiteral("1.0.0"), installed, {QStringLiteral("ZEFA")},
         {{kMainRunning, 3, false, 1}}, false, "一键升级", installed, {QStringLiteral("ZEFA")}},
        {"main program running, closed box", QStringLiteral("1.0.0"), installed, {QStringLiteral("ZEFA")},
         {{kMainRunning, 3, false, 0}}, true, "一键升级", H::defaultFolder(), {}},
        // Declining does not stop the version comparison: its question comes too.
        {"updater running, declined, same version", QStringLiteral("2.3.2"), installed, {QStringLiteral("update")},
         {{kUpdaterRunning, 3, false, 0}, {kSame, 4, true, 1}}, true, "覆盖安装", H::defaultFolder(), {}},
        {"both running, both ended", QStringLiteral("2.3.10"), installed,
         {QStringLiteral("update"), QStringLiteral("ZEFA")},
         {{kMainRunning, 3, false, 1}, {kUpdaterRunning, 3, false, 1}, {kOlder, 4, true, 1}}, false, "覆盖安装",
         installed, {QStringLiteral("ZEFA"), QStringLiteral("update")}},
        {"main declined: the updater is not asked about", QStringLiteral("1.0.0"), installed,
         {QStringLiteral("ZEFA"), QStringLiteral("update")}, {{kMainRunning, 3, false, 0}}, true, "一键升级",
         H::defaultFolder(), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        H::forgetInstallation();
        H::recordInstallation(row.version, row.location);
        WizardHarness harness;
        harness.processes.running = row.running;
        InstallerBoxScript boxes(row.boxes);
        CInstallationFrameWnd w(harness.environment());
        H::create(w);
        EXPECT_EQ(w.IsClosed(), row.closes);
        if (row.closes) {
            EXPECT_EQ(w.GetCloseCode(), 1);
        }
        EXPECT_EQ(H::text(w, "quicksetupbtn"), QString::fromUtf8(row.button));
        EXPECT_EQ(H::text(w, "setup_path"), row.folder);
        EXPECT_EQ(harness.processes.killed, row.killed);
        EXPECT_EQ(harness.processes.folders, row.location ? QStringList{*row.location} : QStringList{})
            << "running programs are looked for in the recorded folder, when it holds an installation";
    }
}

// A recorded folder may have been edited, or written by a damaged install:
// only one that holds an earlier installation of the product is offered.
TEST_F(WizardTest, TheRecordedFolderIsOfferedOnlyWhenItHoldsAnEarlierInstallation)
{
    const QString home = QDir::homePath();
    writeFile(home + QStringLiteral("/ZEFA/photos/a.jpg"));
    writeFile(home + QStringLiteral("/update/notes.txt"));
    makeInstallation(home + QStringLiteral("/Apps/ZEFA"));
    makeInstallation(home + QStringLiteral("/Apps/Other"));
    writeFile(home + QStringLiteral("/Old/ZEFA/Uninstall"));
    ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/Linked")));
    ASSERT_TRUE(QFile::link(home + QStringLiteral("/Apps/ZEFA"), home + QStringLiteral("/Linked/ZEFA")));
    const struct
    {
        const char *name;
        QString recorded;
        QString offered;
    } rows[] = {
        {"the home folder", home, H::defaultFolder()},
        {"a ZEFA folder of the user's", home + QStringLiteral("/ZEFA"), H::defaultFolder()},
        {"an installation not named ZEFA", home + QStringLiteral("/Apps/Other"), H::defaultFolder()},
        {"a link to an installation", home + QStringLiteral("/Linked/ZEFA"), H::defaultFolder()},
        {"a folder that is not there", home + QStringLiteral("/Gone/ZEFA"), H::defaultFolder()},
        {"empty", QString(), H::defaultFolder()},
        {"an installation with its list", home + QStringLiteral("/Apps/ZEFA"), home + QStringLiteral("/Apps/ZEFA")},
        {"an installation from before lists", home + QStringLiteral("/Old/ZEFA"), home + QStringLiteral("/Old/ZEFA")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        H::forgetInstallation();
        H::recordInstallation(QStringLiteral("1.0.0"), row.recorded);
        WizardHarness harness;
        CInstallationFrameWnd w(harness.environment());
        H::create(w);
        EXPECT_EQ(H::text(w, "setup_path"), row.offered);
        EXPECT_EQ(harness.processes.folders,
                  row.offered == H::defaultFolder() ? QStringList{} : QStringList{row.recorded})
            << "running programs are looked for only in an earlier installation";
    }
}

// A running program of the recorded folder's name is the installation's only
// when it runs that installation's own file: anything else is neither asked
// about nor ended. Real processes: copies of sleep under the product's name.
TEST_F(WizardTest, OnlyTheInstallationsOwnRunningProgramsAreOfferedAndEnded)
{
    const QString home = QDir::homePath();
    const QString installed = home + QStringLiteral("/Apps/ZEFA");
    makeInstallation(installed);
    const struct
    {
        const char *name;
        QString recorded;
        QString program; // the running copy
        bool asked;
    } rows[] = {
        {"a recorded folder that holds no installation", home + QStringLiteral("/tools"),
         home + QStringLiteral("/tools/ZEFA"), false},
        {"another file of that name inside the installation", installed,
         installed + QStringLiteral("/Cache/ZEFA"), false},
        {"the installation's own program", installed, installed + QStringLiteral("/ZEFA"), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        H::forgetInstallation();
        H::recordInstallation(QStringLiteral("1.0.0"), row.recorded);
        StandIn program(row.program);
        ASSERT_TRUE(program.running());
        InstallerEnvironment environment = h.environment();
        environment.processes = InstallerEnvironment::system().processes;
        std::vector<InstallerBoxScript::Step> boxes;
        if (row.asked)
            boxes.push_back({kMainRunning, 3, false, 1});
        {
            InstallerBoxScript script(boxes);
            CInstallationFrameWnd w(environment);
            H::create(w);
            EXPECT_FALSE(w.IsClosed());
        }
        EXPECT_EQ(program.running(), !row.asked);
    }
}

TEST_F(WizardTest, TheRecordedFolderIsReadWhole)
{
    // Longer than the 129 characters a fixed buffer would keep.
    const QString deep = QDir::homePath() + QLatin1Char('/') + QString(160, QLatin1Char('d')) + QStringLiteral("/ZEFA");
    makeInstallation(deep);
    H::recordInstallation(QStringLiteral("1.0.0"), deep);
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    EXPECT_EQ(H::text(w, "setup_path"), deep);
}

TEST_F(WizardTest, TheTermsMustBeTickedToGoOn)
{
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    auto *terms = static_cast<COptionUI *>(H::control(w, "checkbox_terms"));
    EXPECT_TRUE(terms->IsSelected());
    H::click(terms);
    EXPECT_FALSE(terms->IsSelected());
    {
        InstallerBoxScript boxes({{kTerms, 3, false, 1}});
        H::click(H::control(w, "quicksetupbtn"));
    }
    EXPECT_EQ(H::currentPage(w), 0);
    H::click(terms);
    H::click(H::control(w, "quicksetupbtn"));
    EXPECT_EQ(H::currentPage(w), 1);
    H::click(H::control(w, "cancelbtn"));
    EXPECT_EQ(H::currentPage(w), 0) << "返回 goes back to the agreement";
}

TEST_F(WizardTest, TheChosenFolderGetsAZefaFolderAndAtMost150Characters)
{
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    H::click(H::control(w, "quicksetupbtn"));
    const QString caption = QStringLiteral("选择程序安装目录");
    const auto kind = platform::ChooserRequest::ExistingDirectory;
    // 145 + "/ZEFA" = 150 characters: accepted; one more is refused.
    const QString fits = QStringLiteral("/") + QString(144, QLatin1Char('f'));
    const QString tooLong = fits + QLatin1Char('g');
    const struct
    {
        const char *name;
        QString chosen;
        QString expected;
        bool refused;
    } rows[] = {
        {"a folder", QStringLiteral("/home/u/Apps"), QStringLiteral("/home/u/Apps/ZEFA"), false},
        {"the root", QStringLiteral("/"), QStringLiteral("/ZEFA"), false},
        {"cancelled keeps the folder", QString(), QStringLiteral("/ZEFA"), false},
        {"150 characters", fits, fits + QStringLiteral("/ZEFA"), false},
        {"151 characters", tooLong, fits + QStringLiteral("/ZEFA"), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ChooserScript chooser({{kind, caption, row.chosen}});
        std::vector<InstallerBoxScript::Step> tips;
        if (row.refused)
            tips.push_back({QStringLiteral("安装目录过长，请重新选择后再试！"), 3, false, 1});
        InstallerBoxScript boxes(tips);
        H::click(H::control(w, "changePathbtn"));
        EXPECT_EQ(H::text(w, "setup_path"), row.expected);
        EXPECT_EQ(chooser.shown().size(), 1u);
    }
}

TEST_F(WizardTest, TheFolderAndItsFreeSpaceAreCheckedBeforeTheInstall)
{
    const quint64 mib = quint64(1) << 20;
    const struct
    {
        const char *name;
        bool emptyFolder;
        std::optional<quint64> freeBytes;
        const char *refusal; // nullptr: the install starts
    } rows[] = {
        {"empty folder", true, 100 * mib, "安装路径不能为空！"},
        {"query fails", false, std::nullopt, "安装路径的磁盘空间检查出错！"},
        {"17 MiB and some KiB", false, 18 * mib - 1, "安装路径的磁盘空间不足！"},
        {"18 MiB exactly", false, 18 * mib, nullptr},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        H::forgetInstallation();
        WizardHarness harness;
        harness.freeBytes = row.freeBytes;
        InstallerEnvironment environment = harness.environment();
        if (row.emptyFolder)
            environment.defaultFolder.clear();
        CInstallationFrameWnd w(environment);
        H::create(w);
        H::click(H::control(w, "quicksetupbtn"));
        {
            std::vector<InstallerBoxScript::Step> boxes;
            if (row.refusal)
                boxes.push_back({QString::fromUtf8(row.refusal), 3, false, 1});
            InstallerBoxScript script(boxes);
            H::click(H::control(w, "setupbtn"));
        }
        EXPECT_EQ(H::currentPage(w), row.refusal ? 1 : 2);
        EXPECT_EQ(w.isInstallRunning() || w.isInstallFinished(), row.refusal == nullptr);
        if (!row.emptyFolder) {
            EXPECT_EQ(harness.freeSpaceAsked, QStringList{H::defaultFolder()});
        }
        // The job on the harness's payload ends by itself.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isInstallRunning(); }, 10000));
    }
}

// The main program clears its application-data folder at every start and
// fills its other folders; the home folder holds the user's own things. The
// install folder may neither be, hold nor lie inside one of the first, nor be
// or hold the home folder: refused when it is chosen, and for a preset folder
// when the install starts, before its free space is asked for.
TEST_F(WizardTest, PlacesTheProductKeepsForItselfAreRefused)
{
    const QString root = qEnvironmentVariable("ZEFA_TEST_ROOT");
    const QString home = QDir::homePath();
    const QString dataTip = QStringLiteral("不能安装到Morvik的用户数据文件夹中，请重新选择安装目录！");
    const QString cacheTip = QStringLiteral("不能安装到Morvik的缓存文件夹中，请重新选择安装目录！");
    const QString looksTip = QStringLiteral("不能安装到Morvik的外观文件夹中，请重新选择安装目录！");
    const QString storeTip = QStringLiteral("不能安装到Morvik的设置存储文件夹中，请重新选择安装目录！");
    const QString homeTip = QStringLiteral("不能安装到用户主文件夹或其上级文件夹，请重新选择安装目录！");
    ASSERT_TRUE(QDir().mkpath(platform::dataHome()));
    ASSERT_TRUE(QFile::link(platform::dataHome(), home + QStringLiteral("/data-link")));
    const struct
    {
        const char *name;
        const char *variable; // set to `value` for the row; nullptr: none
        QString value;
        std::function<QString()> chosen; // the folder picked, once the variable is set
        QString tip;                     // empty: accepted
    } rows[] = {
        {"the application-data folder", nullptr, {}, [] { return platform::dataHome(); }, dataTip},
        {"inside the application-data folder", nullptr, {},
         [] { return platform::appDataDir() + QStringLiteral("/photos"); }, dataTip},
        {"the application-data folder through a link", nullptr, {},
         [home] { return home + QStringLiteral("/data-link"); }, dataTip},
        {"the cache folder", nullptr, {}, [] { return platform::cacheHome(); }, cacheTip},
        {"around the cache folder", "XDG_CACHE_HOME", home + QStringLiteral("/ZEFA/cache"), [home] { return home; },
         cacheTip},
        {"inside the looks folder", nullptr, {}, [] { return platform::looksDir(); }, looksTip},
        // "." below a folder that is not made yet names the same place.
        {"the cache folder through \".\" below a folder not yet made", "XDG_CACHE_HOME",
         root + QStringLiteral("/later/cache"), [root] { return root + QStringLiteral("/later/cache/./ZEFA"); },
         cacheTip},
        {"inside the store", nullptr, {}, [] { return platform::registryRoot(); }, storeTip},
        {"the store itself", "ZEFA_REGISTRY_ROOT", root + QStringLiteral("/store/ZEFA"),
         [root] { return root + QStringLiteral("/store"); }, storeTip},
        {"the home folder", "HOME", root + QStringLiteral("/users/ZEFA"),
         [root] { return root + QStringLiteral("/users"); }, homeTip},
        {"around the home folder", "HOME", root + QStringLiteral("/users/ZEFA/me"),
         [root] { return root + QStringLiteral("/users"); }, homeTip},
        {"inside the home folder", nullptr, {}, [home] { return home + QStringLiteral("/Apps"); }, QString()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray saved = row.variable ? qgetenv(row.variable) : QByteArray();
        const auto restore = qScopeGuard([&] {
            if (row.variable)
                qputenv(row.variable, saved);
        });
        if (row.variable)
            qputenv(row.variable, QFile::encodeName(row.value));
        const QString folder = row.chosen() + QStringLiteral("/ZEFA");
        std::vector<InstallerBoxScript::Step> tips;
        if (!row.tip.isEmpty())
            tips.push_back({row.tip, 3, false, 1});
        {
            SCOPED_TRACE("chosen");
            WizardHarness harness;
            CInstallationFrameWnd w(harness.environment());
            H::create(w);
            H::click(H::control(w, "quicksetupbtn"));
            const QString preset = H::text(w, "setup_path");
            ChooserScript chooser({{platform::ChooserRequest::ExistingDirectory, QStringLiteral("选择程序安装目录"),
                                    row.chosen()}});
            InstallerBoxScript boxes(tips);
            H::click(H::control(w, "changePathbtn"));
            EXPECT_EQ(H::text(w, "setup_path"), row.tip.isEmpty() ? folder : preset);
        }
        {
            SCOPED_TRACE("preset");
            WizardHarness harness;
            InstallerEnvironment environment = harness.environment();
            environment.defaultFolder = folder;
            CInstallationFrameWnd w(environment);
            H::create(w);
            H::click(H::control(w, "quicksetupbtn"));
            {
                InstallerBoxScript boxes(tips);
                H::click(H::control(w, "setupbtn"));
            }
            EXPECT_EQ(H::currentPage(w), row.tip.isEmpty() ? 2 : 1);
            EXPECT_EQ(harness.freeSpaceAsked.isEmpty(), !row.tip.isEmpty());
            EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isInstallRunning(); }, 10000));
        }
    }
}

// Installing into a folder of the user's that holds anything asks first;
// any answer but yes goes back to the folder page with nothing written. An
// empty or missing folder is not asked about, nor is an earlier installation
// of the product (the questions at start announced installing over it).
TEST_F(WizardTest, AFolderOfTheUsersThatHoldsAnythingIsUsedOnlyAfterAsking)
{
    const struct
    {
        const char *name;
        std::function<void(const QString &)> prepare;
        std::optional<int> answer; // nothing: not asked
        bool installs;
    } rows[] = {
        {"missing", [](const QString &) {}, std::nullopt, true},
        {"empty", [](const QString &folder) { ASSERT_TRUE(QDir().mkpath(folder)); }, std::nullopt, true},
        {"the user's files, yes", [](const QString &folder) { writeFile(folder + QStringLiteral("/photos/a.jpg")); },
         1, true},
        {"the user's files, no", [](const QString &folder) { writeFile(folder + QStringLiteral("/photos/a.jpg")); }, 2,
         false},
        {"the user's files, box closed",
         [](const QString &folder) { writeFile(folder + QStringLiteral("/ZEFA.png"), "the user's"); }, 0, false},
        {"a hidden file only", [](const QString &folder) { writeFile(folder + QStringLiteral("/.notes")); }, 2, false},
        {"an earlier installation",
         [](const QString &folder) {
             makeInstallation(folder);
             writeFile(folder + QStringLiteral("/photos/a.jpg"));
         },
         std::nullopt, true},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        H::forgetInstallation(); // an earlier row's job recorded its install
        const QString folder = QDir::homePath() + QStringLiteral("/row%1/ZEFA").arg(++n);
        row.prepare(folder);
        const bool existed = QFileInfo::exists(folder);
        WizardHarness harness;
        InstallerEnvironment environment = harness.environment();
        environment.defaultFolder = folder;
        CInstallationFrameWnd w(environment);
        H::create(w);
        H::click(H::control(w, "quicksetupbtn"));
        {
            std::vector<InstallerBoxScript::Step> boxes;
            if (row.answer)
                boxes.push_back({kOverwrite, 4, true, *row.answer});
            InstallerBoxScript script(boxes);
            H::click(H::control(w, "setupbtn"));
        }
        EXPECT_EQ(H::currentPage(w), row.installs ? 2 : 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isInstallRunning(); }, 10000));
        EXPECT_EQ(w.isInstallFinished(), row.installs);
        if (!row.installs) {
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/ZEFA"))) << "nothing unpacked";
            EXPECT_EQ(QFileInfo::exists(folder), existed);
        }
    }
}

// The question names the user's files the payload would replace, a few of
// them and then how many there are.
TEST_F(WizardTest, TheQuestionNamesTheFilesTheInstallWouldReplace)
{
    const QString start = QStringLiteral("所选文件夹已存在，其中的文件可能被覆盖。");
    const QString end = QStringLiteral("仍要安装到该文件夹吗？");
    const struct
    {
        const char *name;
        QStringList files; // the user's, besides photos/a.jpg
        QString middle;
    } rows[] = {
        {"none of the payload's names", {}, QString()},
        {"one", {"ZEFA.png"}, QStringLiteral("\n将覆盖其中的ZEFA.png。\n")},
        {"a few", {"update", "ZEFA.png", "docs/readme.txt"},
         QStringLiteral("\n将覆盖其中的ZEFA.png、docs/readme.txt、update。\n")},
        {"many", {"update", "ZEFA.png", "ZEFA", "zat.dll", "docs/readme.txt"},
         QStringLiteral("\n将覆盖其中的ZEFA、ZEFA.png、docs/readme.txt等5个文件。\n")},
    };
    int n = 0;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString folder = QDir::homePath() + QStringLiteral("/named%1/ZEFA").arg(++n);
        writeFile(folder + QStringLiteral("/photos/a.jpg"));
        for (const QString &file : row.files)
            writeFile(folder + QLatin1Char('/') + file, "the user's");
        WizardHarness harness;
        harness.payloadEntries = QStringList{"ZEFA", "update", "Uninstall", "zat.dll", "ZEFA.png", "docs/",
                                             "docs/readme.txt"};
        InstallerEnvironment environment = harness.environment();
        environment.defaultFolder = folder;
        CInstallationFrameWnd w(environment);
        H::create(w);
        H::click(H::control(w, "quicksetupbtn"));
        {
            InstallerBoxScript script({{start + row.middle + end, 4, true, 2}});
            H::click(H::control(w, "setupbtn"));
        }
        EXPECT_EQ(H::currentPage(w), 1);
        for (const QString &file : row.files)
            EXPECT_EQ(QFile(folder + QLatin1Char('/') + file).size(), 10) << file.toStdString();
    }
}

TEST_F(WizardTest, TheProgressPageFollowsTheTimerAloneAndGivesWayToTheFinishPage)
{
    // The job takes its time: the pages must not wait for it.
    std::atomic<bool> release{false};
    h.extract = [&](const QString &, bool, const std::atomic<bool> &stop, QStringList *, QString *error) {
        while (!release && !stop)
            QThread::msleep(5);
        *error = QStringLiteral("held");
        return false;
    };
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    H::click(H::control(w, "quicksetupbtn"));
    H::click(H::control(w, "setupbtn"));
    ASSERT_EQ(H::currentPage(w), 2);
    auto *bar = static_cast<CProgressUI *>(H::control(w, "progress_bar"));
    EXPECT_EQ(H::text(w, "progress_text"), QString());
    // The real timer's first tick, a second after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->GetValue() == 10; }, 5000));
    EXPECT_EQ(H::text(w, "progress_text"), QStringLiteral("安装进度:10%"));
    w.KillTimer(CInstallationFrameWnd::IDT_INSTALL_PROGRESS); // the test ticks from here on
    for (int percent = 20; percent <= 100; percent += 10) {
        w.PostMessage(WM_TIMER, CInstallationFrameWnd::IDT_INSTALL_PROGRESS, 0);
        H::settle();
        EXPECT_EQ(bar->GetValue(), percent);
        EXPECT_EQ(H::text(w, "progress_text"), QStringLiteral("安装进度:%1%").arg(percent));
        EXPECT_EQ(H::currentPage(w), 2);
    }
    w.PostMessage(WM_TIMER, CInstallationFrameWnd::IDT_INSTALL_PROGRESS, 0);
    H::settle();
    EXPECT_EQ(H::currentPage(w), 3) << "the 11th tick shows the finish page";
    EXPECT_EQ(H::text(w, "over"), QStringLiteral("安装中..."));
    EXPECT_TRUE(w.isInstallRunning());

    // The finish button does nothing while the job runs.
    H::click(H::control(w, "over"));
    EXPECT_FALSE(w.IsClosed());
    // Then the job fails: its tip, and the finish button closes the wizard.
    {
        InstallerBoxScript tip({{kUnpackTip, 3, false, 1}});
        release = true;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isInstallRunning(); }, 5000));
    }
    EXPECT_TRUE(w.isInstallFinished());
    EXPECT_EQ(H::text(w, "over"), QStringLiteral("安装失败"));
    EXPECT_EQ(static_cast<CButtonUI *>(H::control(w, "over"))->GetBkColor(), 0xFFFB8F61u) << "not green";
    EXPECT_FALSE(H::control(w, "checkbox_starting")->IsVisible()) << "the shown finish page offers no start either";
    H::click(H::control(w, "over"));
    EXPECT_TRUE(w.IsClosed());
    EXPECT_EQ(w.GetCloseCode(), 1);
    EXPECT_TRUE(h.started.isEmpty());
}

// A failed install stops the progress where it was: its tip shows over the
// progress page, and then the finish page offers no start of a program that
// is not there, nor the start artwork.
TEST_F(WizardTest, AFailedInstallStopsTheProgressAndOffersNoStart)
{
    h.extract = [](const QString &, bool, const std::atomic<bool> &, QStringList *, QString *error) {
        *error = QStringLiteral("broken");
        return false;
    };
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    H::click(H::control(w, "quicksetupbtn"));
    auto *bar = static_cast<CProgressUI *>(H::control(w, "progress_bar"));
    int pageDuringTip = -1;
    int valueAtTip = -1;
    // The timer's ticks, as they come: through the window's queue.
    const auto tick = [&w] {
        for (int i = 0; i < 11; ++i)
            w.PostMessage(WM_TIMER, CInstallationFrameWnd::IDT_INSTALL_PROGRESS, 0);
    };
    {
        InstallerBoxScript tip({{kUnpackTip, 3, false, 1, [&] {
                                     pageDuringTip = H::currentPage(w);
                                     valueAtTip = bar->GetValue();
                                     tick(); // ticks queued while the tip shows
                                 }}});
        H::click(H::control(w, "setupbtn"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.isInstallRunning(); }, 10000));
    }
    EXPECT_EQ(pageDuringTip, 2) << "the tip shows over the stopped progress";
    EXPECT_LT(valueAtTip, 100);
    EXPECT_EQ(bar->GetValue(), valueAtTip) << "the progress stays where the install failed";
    EXPECT_EQ(H::currentPage(w), 3) << "the finish page follows the tip";
    tick();
    H::settle();
    EXPECT_EQ(bar->GetValue(), valueAtTip);
    EXPECT_EQ(H::currentPage(w), 3);

    EXPECT_FALSE(H::control(w, "checkbox_starting")->IsVisible()) << "nothing to start";
    QStringList grounds;
    for (const SkinImage &image : H::control(w, "page_starting_lauch")->GetImages())
        grounds << image.file;
    EXPECT_EQ(grounds, QStringList{QStringLiteral("background_failed.png")}) << "not the start artwork";
    EXPECT_EQ(H::text(w, "over"), QStringLiteral("安装失败"));
    H::click(H::control(w, "over"));
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(h.started.isEmpty());
}

// The exit question from every place that asks it, with every answer.
TEST_F(WizardTest, EveryWayOutAsksFirst)
{
    struct Way
    {
        const char *name;
        int page;
        std::function<void(CInstallationFrameWnd &)> leave;
    };
    const Way ways[] = {
        {"close_btn on the agreement", 0, [](CInstallationFrameWnd &w) { H::click(H::control(w, "close_btn", 0)); }},
        {"取消 on the agreement", 0, [](CInstallationFrameWnd &w) { H::click(H::control(w, "quickexitbtn")); }},
        {"close_btn on the folder page", 1,
         [](CInstallationFrameWnd &w) { H::click(H::control(w, "close_btn", 1)); }},
        {"close_btn on the progress page", 2,
         [](CInstallationFrameWnd &w) { H::click(H::control(w, "close_btn", 2)); }},
        {"close_btn on the finish page", 3,
         [](CInstallationFrameWnd &w) { H::click(H::control(w, "close_btn", 3)); }},
        {"the window manager's close", 0,
         [](CInstallationFrameWnd &w) {
             w.GetWidget()->close();
             H::settle();
         }},
        {"the window manager's close while minimised", 1,
         [](CInstallationFrameWnd &w) {
             H::click(H::control(w, "min_btn", 1));
             EXPECT_TRUE(w.IsMinimized());
             w.GetWidget()->close();
             H::settle();
             EXPECT_FALSE(w.IsMinimized()) << "restored before the question";
         }},
    };
    for (const Way &way : ways) {
        for (const int answer : {2, 0, 1}) {
            SCOPED_TRACE(std::string(way.name) + ", answer " + std::to_string(answer));
            H::forgetInstallation(); // an earlier round's job recorded its install
            WizardHarness harness;
            CInstallationFrameWnd w(harness.environment());
            H::create(w);
            if (way.page >= 1)
                H::click(H::control(w, "quicksetupbtn"));
            if (way.page >= 2)
                H::click(H::control(w, "setupbtn"));
            if (way.page >= 3) {
                w.KillTimer(CInstallationFrameWnd::IDT_INSTALL_PROGRESS);
                for (int tick = 0; tick < 11; ++tick)
                    w.PostMessage(WM_TIMER, CInstallationFrameWnd::IDT_INSTALL_PROGRESS, 0);
                H::settle();
            }
            ASSERT_EQ(H::currentPage(w), way.page);
            {
                InstallerBoxScript boxes({{kExit, 4, true, answer}});
                way.leave(w);
            }
            H::settle();
            EXPECT_EQ(w.IsClosed(), answer == 1);
            if (answer == 1) {
                EXPECT_EQ(w.GetCloseCode(), 1);
            }
        }
    }
}

TEST_F(WizardTest, ClosingDuringTheInstallStopsTheJobAndWaitsForIt)
{
    std::atomic<bool> unpacking{false};
    std::atomic<bool> sawStop{false};
    h.extract = [&](const QString &, bool, const std::atomic<bool> &stop, QStringList *, QString *error) {
        unpacking = true;
        while (!stop)
            QThread::msleep(5);
        sawStop = true;
        *error = QStringLiteral("cancelled");
        return false;
    };
    CInstallationFrameWnd w(h.environment());
    H::create(w);
    H::click(H::control(w, "quicksetupbtn"));
    H::click(H::control(w, "setupbtn"));
    ASSERT_TRUE(w.isInstallRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return unpacking.load(); }, 5000)) << "the job reaches its unpacking";
    {
        InstallerBoxScript boxes({{kExit, 4, true, 1}});
        H::click(H::control(w, "close_btn", 2));
    }
    EXPECT_TRUE(w.IsClosed());
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(w.isInstallRunning()) << "the close waited for the job";
    EXPECT_FALSE(w.isInstallFinished()) << "a stopped job reports nothing, not even its failure";
    EXPECT_TRUE(H::storedValue(QStringLiteral("InstallLocation")).isEmpty());
}

} // namespace
