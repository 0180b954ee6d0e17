#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

namespace orvella::test {

// Local projects of the photographer, written into <home>/Orvella/Projects as the program leaves
// them and listed in its ProjectNameFiles folder: the projects a storefront order names. Every
// image has a low-resolution proxy and an original of its recorded size in <home>/photos/<folder>,
// unless the project says otherwise. Header only, for tests and benchmarks alike.
struct StorefrontProject
{
    QString folder;
    QString iden;
    QString name;
    QStringList images;
    QString labId = QStringLiteral("1");
    // Images whose original is not there (to be located) or whose proxy is missing.
    QStringList withoutOriginal = {};
    QStringList withoutProxy = {};
    // When false, the originals are not written at all (all to be located), for large projects.
    bool writeOriginals = true;
    // The storefront event the images were published to, each with its crop mask (a centred 60 %
    // square), as the event upload leaves them; null for none.
    QString publishedEvent = QStringLiteral("ev1");

    static QByteArray jpeg(const QSize &size)
    {
        QImage picture(size, QImage::Format_RGB888);
        picture.fill(Qt::darkCyan);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPG");
        return bytes;
    }

    static bool write(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

    QString projectDir() const { return QDir::homePath() + QStringLiteral("/Orvella/Projects/") + folder; }

    // False when a file could not be written.
    bool make() const
    {
        const QString dir = projectDir();
        const QString originals = QDir::homePath() + QStringLiteral("/photos/") + folder;
        QDir().mkpath(originals);
        for (const char *sub : {"ImageData", "lowres", "thumbs", "groups"})
            QDir(dir).mkpath(QLatin1String(sub));
        const QString names = QDir::homePath() + QStringLiteral("/Orvella/Projects/ProjectNameFiles");
        QDir().mkpath(names);
        if (!write(names + QLatin1Char('/') + folder, (name + QStringLiteral("|-|-|") + labId).toUtf8()))
            return false;
        const QString projectXml
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project><project-name>%1"
                             "</project-name><project-id>%2</project-id><number-of-orders>1</number-of-orders>"
                             "<current-order-number>1</current-order-number><lab-id>%3</lab-id>"
                             "<project-file-version>1.3</project-file-version></orvella-project>")
                  .arg(name.toHtmlEscaped(), iden, labId);
        if (!write(dir + QStringLiteral("/project.xml"), projectXml.toUtf8())
            || !write(dir + QStringLiteral("/order1.xml"),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-order><order-number>1</order-number>"
                      "<order-version>5.7</order-version><order-name>Order1</order-name></orvella-order>"))
            return false;
        const QString masks = dir + QStringLiteral("/WebAlbums/") + publishedEvent + QStringLiteral("/crop-sets");
        if (!publishedEvent.isNull())
            QDir().mkpath(masks);
        const QByteArray original = jpeg(QSize(60, 40));
        const QByteArray proxy = jpeg(QSize(30, 20));
        for (int i = 0; i < images.size(); ++i) {
            const QString &image = images.at(i);
            const QString id = iden + QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
            const QString originalFile = originals + QLatin1Char('/') + image;
            const QString record
                = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image-data><trash>false</trash>"
                                 "<image-name>%1</image-name><image-id>%2</image-id><image-original-file>%3"
                                 "</image-original-file><image-import-id>1700000000000</image-import-id>"
                                 "<size>60 40</size><orig-size>60 40</orig-size><crop-sets/></image-data>")
                      .arg(image.toHtmlEscaped(), id, originalFile.toHtmlEscaped());
            if (!write(dir + QStringLiteral("/ImageData/") + id + QStringLiteral(".xml"), record.toUtf8()))
                return false;
            if (!withoutProxy.contains(image) && !write(dir + QStringLiteral("/lowres/") + id, proxy))
                return false;
            if (writeOriginals && !withoutOriginal.contains(image) && !write(originalFile, original))
                return false;
            if (!publishedEvent.isNull()
                && !write(masks + QLatin1Char('/') + id, "55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1\n"))
                return false;
        }
        return true;
    }
};

} // namespace orvella::test
