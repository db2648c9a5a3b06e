#include "shots.h"

#include <QDir>
#include <QScreen>
#include <QTest>
#include <QTextStream>
#include <QWidget>

namespace shots {

namespace {
QString g_outDir;
int g_failures = 0;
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
        QTextStream(stderr) << name << ": window not exposed\n";
        ++g_failures;
        return;
    }
    if (afterShow)
        afterShow();
    QTest::qWait(150);
    savePng(widget->screen()->grabWindow(widget->winId()), name);
}

} // namespace shots
