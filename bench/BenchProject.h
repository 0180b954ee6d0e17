#pragma once

// The record generator of the benchmarks and of the light table's tests: a project folder of the
// given number of image records, each with a tiny low-resolution proxy and, when asked, a thumbnail
// of a given longer side, 50 groups and 5 orders, and its registry line, as the program writes
// them; and the lab the project is bound to.

#include "lab/LabCatalogueReader.h"
#include "lab/OrvelLab.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

#include <pugixml.hpp>

#include <algorithm>
#include <iostream>
#include <memory>
#include <vector>

namespace orvella::bench {

// A benchmark runs offscreen unless a platform is named, in a home of its own: a process of a
// benchmark's run, in that run's home. Before the application is made.
inline void startInHome(const QString &home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("HOME", QFile::encodeName(home));
}

// The same in a home that the caller keeps for the run. False when no temporary folder could be
// made.
inline bool startInTemporaryHome(const QTemporaryDir &home)
{
    if (!home.isValid())
        return false;
    startInHome(home.path());
    return true;
}

constexpr int kGroups = 50;
constexpr int kOrders = 5;
// The middle of the timings; -1 for none.
inline qint64 median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

inline const QString kLabId = QStringLiteral("42");
inline const QString kFolderName = QStringLiteral("01022024030405");

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::cerr << "cannot write " << path.toStdString() << std::endl;
        return false;
    }
    return true;
}

inline QString imageId(int index)
{
    return QStringLiteral("1%1").arg(index, 12, 10, QLatin1Char('0'));
}

// The project's lab, id kLabId, with one print size.
inline std::shared_ptr<OrvelLab> makeLab()
{
    const QByteArray xml = QStringLiteral("<catalogue><lab-id>%1</lab-id><lab-name>Bench Lab</lab-name><prints>"
                                          "<print><width>4</width><height>6</height><price>1.0</price><description>"
                                          "4x6</description><id>4x6</id><min-resolution><x-pixel-min>100"
                                          "</x-pixel-min><y-pixel-min>100</y-pixel-min></min-resolution></print>"
                                          "</prints></catalogue>")
                               .arg(kLabId)
                               .toUtf8();
    pugi::xml_document document;
    document.load_buffer(xml.constData(), static_cast<std::size_t>(xml.size()));
    IoResult<std::shared_ptr<OrvelLab>> lab = LabCatalogueReader::read(document, QStringLiteral("bench.lab"));
    return lab ? lab.value() : nullptr;
}

inline QByteArray jpegBytes(const QSize &size, const QColor &colour)
{
    QByteArray bytes;
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(colour);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    return bytes;
}

// The records name their originals in the originals folder (which need not exist). With thumbSide
// above 0 every record also gets a landscape thumbnail of that longer side (3:2, as its 6000 x 4000
// original).
inline bool makeProject(const QString &folder,
                        int images,
                        int thumbSide = 0,
                        const QString &originalsFolder = QStringLiteral("/photos"))
{
    const QDir project(folder);
    for (const char *sub : {"ImageData", "lowres", "thumbs", "groups"})
        project.mkpath(QLatin1String(sub));
    QDir(folder + QStringLiteral("/../ProjectNameFiles")).mkpath(QStringLiteral("."));
    writeBytes(folder + QStringLiteral("/../ProjectNameFiles/") + kFolderName,
               QByteArray("Bench|-|-|") + kLabId.toUtf8() + "|-|-|1.3|-|-|");

    const QByteArray proxy = jpegBytes(QSize(8, 6), Qt::darkCyan);
    const QByteArray thumb = thumbSide > 0 ? jpegBytes(QSize(thumbSide, thumbSide * 2 / 3), Qt::darkCyan)
                                           : QByteArray();
    if (!writeBytes(folder + QStringLiteral("/project.xml"),
                    QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-project>"
                                   "<project-name>Bench</project-name><project-id>1700000000000</project-id>"
                                   "<number-of-orders>%1</number-of-orders><current-order-number>1"
                                   "</current-order-number><lab-id>%2</lab-id><check-resolution>true"
                                   "</check-resolution><project-file-version>1.3</project-file-version>"
                                   "<pidnorlith>false</pidnorlith></orvella-project>")
                        .arg(kOrders)
                        .arg(kLabId)
                        .toUtf8()))
        return false;
    for (int i = 0; i < images; ++i) {
        const QString id = imageId(i);
        const QByteArray record
            = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<image-data><trash>false</trash>"
                             "<image-name>IMG_%1.JPG</image-name><image-id>%2</image-id><image-original-file>"
                             "%3/IMG_%1.JPG</image-original-file><image-import-id>1700000000000"
                             "</image-import-id><size>6000 4000</size><orig-size>6000 4000</orig-size><crop-sets/>"
                             "<events><event>size 6000 4000</event></events><exif-data><exif type=\""
                             "DateTimeOriginal\">2024:05:06 07:08:09</exif></exif-data></image-data>")
                  .arg(i, 5, 10, QLatin1Char('0'))
                  .arg(id, originalsFolder)
                  .toUtf8();
        if (!writeBytes(folder + QStringLiteral("/ImageData/") + id + QStringLiteral(".xml"), record)
            || !writeBytes(folder + QStringLiteral("/lowres/") + id, proxy)
            || (thumbSide > 0 && !writeBytes(folder + QStringLiteral("/thumbs/") + id, thumb)))
            return false;
    }
    // Fifty groups of consecutive images; the images from the last group's end on are in none.
    const int perGroup = images / (kGroups + 1);
    for (int g = 0; g < kGroups; ++g) {
        QString list;
        for (int i = g * perGroup; i < (g + 1) * perGroup; ++i)
            list += QStringLiteral("<image-name>") + imageId(i) + QStringLiteral("</image-name>");
        const QString name = QStringLiteral("Group %1").arg(g + 1, 2, 10, QLatin1Char('0'));
        if (!writeBytes(folder + QStringLiteral("/groups/") + name,
                        (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-group>"
                                        "<image-group-name>")
                         + name + QStringLiteral("</image-group-name><image-list>") + list
                         + QStringLiteral("</image-list><mutex-groups/></orvella-group>"))
                            .toUtf8()))
            return false;
    }
    for (int n = 1; n <= kOrders; ++n) {
        if (!writeBytes(folder + QStringLiteral("/order%1.xml").arg(n),
                        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<orvella-order><order-number>%1"
                                       "</order-number><order-version>5.7</order-version><order-name>Order%1"
                                       "</order-name><master-paper-type-id></master-paper-type-id></orvella-order>")
                            .arg(n)
                            .toUtf8()))
            return false;
    }
    return true;
}

} // namespace orvella::bench
