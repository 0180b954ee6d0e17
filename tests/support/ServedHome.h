#pragma once

#include "image/ImageData.h"
#include "project/ImageProject.h"

#include "support/ProjectFixture.h"

#include <QFileInfo>
#include <QSize>

namespace orvella::test {

// Bytes of a file sent between installations: a pattern that shows a byte lost, doubled or moved.
inline QByteArray transferPatternBytes(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int index = 0; index < size; ++index)
        bytes[index] = char((index * 31 + seed) & 0xFF);
    return bytes;
}

// The bytes of an original: a JPEG's first bytes (the file server serves and replaces only images
// as recorded originals), then the pattern.
inline QByteArray transferImageBytes(int size, int seed)
{
    QByteArray bytes = transferPatternBytes(size, seed);
    bytes.replace(0, 4, QByteArray("\xFF\xD8\xFF\xE0", 4));
    return bytes;
}

// The data home of an installation whose file server other computers use: projects whose image
// records, written as the program writes them, name originals that lie outside the data home.
class ServedHomeFixture : public ProjectFixture
{
protected:
    // A file beside the data home, not in it.
    QString writeOutside(const QString &name, const QByteArray &bytes) const
    {
        return writeFile(QStringLiteral("outside/") + name, bytes);
    }

    // A project of the data home whose records name these originals; its folder.
    QString writeServedProject(const QString &folderName, const QStringList &originals) const
    {
        const QString folder = writeProjectXml(
            folderName, projectAttributes(folderName, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1.3")));
        ImageProject project(folder);
        for (qsizetype index = 0; index < originals.size(); ++index) {
            ImageData record(folder, QFileInfo(originals.at(index)).fileName(), originals.at(index),
                             1700000000000 + index, &project);
            record.setImageID(QString::number(31700000000000 + index));
            record.setHighResSize(QSize(600, 400));
            record.setHighResOriginalSize(QSize(600, 400));
            const IoStatus saved = record.saveData(false);
            EXPECT_TRUE(saved) << saved.errorMessage().toStdString();
        }
        return folder;
    }
};

} // namespace orvella::test
