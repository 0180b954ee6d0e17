#pragma once

#include "support/EditorTestProject.h"
#include "support/FileFixtures.h"

#include "image/ImageData.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>

namespace orvella::test {

// Gives every image of the project an original in the folder, under the image's name: a JPEG of
// 60 x 40 noise pixels of a seed of its own, recorded as the image's size.
inline void writeNoiseOriginals(EditorTestProject &project, const QString &folder)
{
    quint32 seed = 1;
    for (const std::shared_ptr<ImageData> &image : project.images) {
        const QString file = QDir(folder).filePath(image->getName());
        QDir().mkpath(QFileInfo(file).path());
        ASSERT_TRUE(writeNoiseJpeg(file, QSize(60, 40), seed++));
        image->setOriginalImage(file);
        image->setHighResSize(QSize(60, 40));
        image->setHighResOriginalSize(QSize(60, 40));
    }
}

} // namespace orvella::test
