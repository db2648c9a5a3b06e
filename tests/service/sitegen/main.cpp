// Writes the generated part of the loopback service's web site into a site
// folder of the build tree: the web-channel script from Qt's own resources,
// the sample photos and their thumbnails, the sample account's picture, the
// site's icon and the gallery's list of photos (client/gallery.json).
//
// Usage: zefa_sitegen <site folder>
// The output is deterministic: the same source gives the same bytes.
#include "common/constants.h"
#include "sitegen/samplephotos.h"
#include "sitegen/siteicon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTextStream>
#include <QWebChannel>

namespace {

int g_failures = 0;

void fail(const QString &what)
{
    QTextStream(stderr) << "zefa_sitegen: " << what << "\n";
    ++g_failures;
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        fail("cannot write " + path);
}

void writeImage(const QString &path, const QImage &image, const char *format, int quality)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, format, quality) || !file.commit())
        fail("cannot write " + path);
}

// The page side of the web channel ships inside the WebChannel library.
void writeWebChannelScript(const QString &site)
{
    QFile script(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!script.open(QIODevice::ReadOnly)) {
        fail("Qt's qwebchannel.js resource is missing");
        return;
    }
    writeBytes(site + "/client/qwebchannel.js", script.readAll());
}

} // namespace

int main(int argc, char **argv)
{
    // Painting on images needs no display; the image writers are plugins.
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: zefa_sitegen <site folder>\n";
        return 2;
    }
    const QString site = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Referencing the channel keeps the library, and with it the script
    // resource, linked in.
    QWebChannel channel;
    writeWebChannelScript(site);

    QJsonArray list;
    for (const sitegen::SamplePhoto &photo : sitegen::samplePhotos()) {
        const QImage image = photo.draw(photo.size);
        const QString picture = "/pictures/" + photo.id + ".jpg";
        const QString thumbnail = "/pictures/thumbs/" + photo.id + ".jpg";
        writeImage(site + picture, image, "JPG", 90);
        writeImage(site + thumbnail, image.scaledToWidth(640, Qt::SmoothTransformation), "JPG", 85);
        list.append(QJsonObject{
            {"id", photo.id},
            {"title", photo.title},
            {"name", sitegen::downloadName(photo)},
            {"category", photo.category},
            {"categoryName", lutCategoryNames[photo.category]},
            {"group", photo.group},
            {"picture", picture},
            {"thumbnail", thumbnail},
            {"width", photo.size.width()},
            {"height", photo.size.height()},
        });
    }
    writeImage(site + "/pictures/avatar.png", sitegen::drawAvatar(160), "PNG", -1);
    writeImage(site + "/client/icon.png", sitegen::drawSiteIcon(64), "PNG", -1);
    const QJsonObject gallery{{"photos", list}, {"avatar", "/pictures/avatar.png"}};
    writeBytes(site + "/client/gallery.json", QJsonDocument(gallery).toJson(QJsonDocument::Indented));
    return g_failures == 0 ? 0 : 1;
}
