#include "shots.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

namespace shots {

namespace {
QString g_outDir;
int g_failures = 0;

void fail(const QString &name, const char *what)
{
    QTextStream(stderr) << name << ": " << what << "\n";
    ++g_failures;
}

void grab(QWidget *widget, const QString &name)
{
    if (!QTest::qWaitForWindowExposed(widget)) {
        fail(name, "window not exposed");
        return;
    }
    QTest::qWait(150);
    savePng(widget->screen()->grabWindow(widget->winId()), name);
}
} // namespace

void setOutputFolder(const QString &folder)
{
    g_outDir = folder;
    QDir().mkpath(g_outDir);
}

int failures()
{
    return g_failures;
}

void savePng(const QPixmap &shot, const QString &name)
{
    const QString path = g_outDir + QLatin1Char('/') + name + QStringLiteral(".png");
    if (shot.isNull() || !shot.save(path)) {
        QTextStream(stderr) << name << ": cannot save " << path << "\n";
        ++g_failures;
        return;
    }
    QTextStream(stdout) << path << "\n";
}

void shoot(QWidget *widget, const QString &name, const std::function<void()> &afterShow)
{
    widget->move(40, 40);
    widget->show();
    if (!QTest::qWaitForWindowExposed(widget)) {
        fail(name, "window not exposed");
        return;
    }
    if (afterShow)
        afterShow();
    grab(widget, name);
}

void shootModal(const QString &name, const std::function<void()> &open)
{
    bool shot = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        poll.stop();
        if (!shot) {
            shot = true;
            grab(modal, name);
        }
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        poll.start();
    });
    poll.start(20);
    open();
    // A dialog started from a queued event comes up after `open` returns.
    const bool cameUp = QTest::qWaitFor([&shot] { return shot; }, 5000);
    poll.stop();
    if (!cameUp)
        fail(name, "no dialog came up");
}

} // namespace shots
