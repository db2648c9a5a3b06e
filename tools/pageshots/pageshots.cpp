// Photographs the loopback service's home and gallery pages in a web view of
// the sizes the main window gives its pages (1920 x 990 and 1440 x 718), into
// PNG files: run by tools/pageshots.sh under Xvfb, against a running service.
//
// Usage: zefa_pageshots <service origin> <output folder>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTextStream>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <functional>
#include <memory>

namespace {

int g_failures = 0;

bool waitUntil(const std::function<bool()> &done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}

QVariant runScript(QWebEnginePage *page, const QString &script)
{
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, [result](const QVariant &value) { *result = {true, value}; });
    waitUntil([&] { return result->first; });
    return result->second;
}

struct Shot
{
    QString name;
    QString page;
    QSize size;
    bool loggedIn;
    QString script; // run once the page shows everything
};

void shoot(const QString &origin, const QString &outDir, const Shot &shot)
{
    // A fresh off-the-record profile: the login state is only what the shot sets.
    QWebEngineProfile profile;
    auto page = std::make_unique<QWebEnginePage>(&profile);
    QWebEngineView view;
    view.setPage(page.get());
    view.resize(shot.size);
    view.move(0, 0);
    view.show();
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page->load(QUrl(origin + "/client/" + shot.page + ".html?channel="));
    const auto picturesShown = [&] {
        return runScript(page.get(), "document.images.length > 0 && "
                                     "Array.from(document.images).every(i => i.complete && i.naturalWidth > 0)")
            .toBool();
    };
    if (!waitUntil([&] { return loaded; }) || !waitUntil(picturesShown)) {
        QTextStream(stderr) << shot.name << ": the page did not show its pictures\n";
        ++g_failures;
        return;
    }
    if (shot.loggedIn)
        runScript(page.get(), "toLogin()");
    if (!shot.script.isEmpty())
        runScript(page.get(), shot.script);
    waitUntil(picturesShown);
    QTest::qWait(600); // transitions and the note's slide-in
    const QString path = outDir + "/" + shot.name + ".png";
    if (!view.grab().save(path)) {
        QTextStream(stderr) << shot.name << ": cannot save " << path << "\n";
        ++g_failures;
        return;
    }
    QTextStream(stdout) << path << "\n";
    view.setPage(nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    if (argc != 3) {
        QTextStream(stderr) << "usage: zefa_pageshots <service origin> <output folder>\n";
        return 2;
    }
    const QString origin = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const QSize large(1920, 990), small(1440, 718);
    const QString note = QStringLiteral("updateNote('2.3.2','2.3.1')");
    const QString selectThree = QStringLiteral(
        "for (const i of [1, 6, 11]) document.querySelector('.card:nth-child(' + i + ') .check').click()");
    const Shot shots[] = {
        {"home-large", "index", large, false, note},
        {"home-small", "index", small, true, QString()},
        {"gallery-large", "gallery", large, true, selectThree},
        {"gallery-small", "gallery", small, false, QString()},
        {"gallery-small-portraits", "gallery", small, false,
         "document.querySelector('.filter[data-group=portrait]').click()"},
    };
    for (const Shot &shot : shots)
        shoot(origin, outDir, shot);
    return g_failures == 0 ? 0 : 1;
}
