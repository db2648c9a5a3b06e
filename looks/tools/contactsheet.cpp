// Development tool: renders every look of every category on a few drawn
// pictures, one PNG per category with the look captions, so the looks can
// be judged by eye. Not part of the product.
//
// usage: zefa-looks-contactsheet <looks folder> <output folder>
// where <looks folder> holds ZEFA/<c>/<n>.cube as the build writes them.

#include "sceneimages.h"

#include "looks/lookchart.h"
#include "looks/looktable.h"

#include "common/constants.h"
#include "common/lookslot.h"
#include "lut/applylutfile.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <vector>

using namespace zefa::looks;

namespace {

constexpr int kThumbW = 220;
constexpr int kThumbH = 150;
constexpr int kGap = 4;
constexpr int kCaptionH = 30;
constexpr int kColumns = 2;

QImage toQImage(const cv::Mat &bgr)
{
    cv::Mat rgb;
    cv::cvtColor(bgr, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, static_cast<int>(rgb.step), QImage::Format_RGB888).copy();
}

void drawRow(QPainter &p, int x, int y, const QString &caption, const std::vector<cv::Mat> &pictures)
{
    p.setPen(Qt::white);
    p.drawText(QRect(x, y, kThumbW * 4, kCaptionH), Qt::AlignLeft | Qt::AlignVCenter, caption);
    for (size_t i = 0; i < pictures.size(); ++i)
        p.drawImage(x + static_cast<int>(i) * (kThumbW + kGap), y + kCaptionH, toQImage(pictures[i]));
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <looks folder> <output folder>\n", argv[0]);
        return 2;
    }
    const QString looksDir = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    const std::vector<cv::Mat> pictures = {
        [] { cv::Mat m; cv::resize(LookChart::image(40, 11), m, {kThumbW, kThumbH}, 0, 0, cv::INTER_AREA); return m; }(),
        SceneImages::gradients(kThumbW, kThumbH),
        SceneImages::portrait(kThumbW, kThumbH),
        SceneImages::landscape(kThumbW, kThumbH),
    };

    const int cellW = 4 * (kThumbW + kGap) + 16;
    const int cellH = kCaptionH + kThumbH + 10;
    const int rows = kLooksPerCategory / kColumns + 1;
    QFont font("WenQuanYi Micro Hei");
    font.setPixelSize(18);

    for (int c = 0; c < kCategoryCount; ++c) {
        QImage sheet(kColumns * cellW + 16, rows * cellH + 50, QImage::Format_RGB888);
        sheet.fill(QColor(40, 40, 40));
        QPainter p(&sheet);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(16, 8, sheet.width(), 34), Qt::AlignLeft | Qt::AlignVCenter,
                   QString("%1  %2").arg(c).arg(lutCategoryNames[c]));
        drawRow(p, 16, 50, QString::fromUtf8("原图 (original)"), pictures);
        for (int n = 0; n < kLooksPerCategory; ++n) {
            // Through the table file and the program's own engine, exactly
            // as the editor shows the look at full strength.
            const LookDescription &look = lookAt(c, n);
            const QByteArray table = QDir(looksDir).filePath(QString("ZEFA/%1/%2.cube").arg(c).arg(n)).toLocal8Bit();
            if (!QFileInfo::exists(QString::fromLocal8Bit(table))) {
                std::fprintf(stderr, "Missing look table %s\n", table.constData());
                return 1;
            }
            std::vector<cv::Mat> looked;
            for (const cv::Mat &pic : pictures)
                looked.push_back(applyLutFile(pic, table.constData()));
            const int slot = n + kColumns;  // the first row holds the originals
            const QString caption =
                QString("%1  %2  (%3)").arg(n).arg(lookSlot(c, n).caption, QString::fromStdString(look.name));
            drawRow(p, 16 + (slot % kColumns) * cellW, 50 + (slot / kColumns) * cellH, caption, looked);
        }
        p.end();
        const QString file = QDir(outDir).filePath(QString("looks-%1.png").arg(c));
        if (!sheet.save(file)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
