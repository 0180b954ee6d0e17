#pragma once

#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/PassiveImageImporter.h"
#include "project/group/ImageGroup.h"

#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <chrono>
#include <thread>

namespace orvella::test {

// Projects with camera files for the import tests: JPEGs made in code, optionally with an EXIF
// thumbnail (exiftool), and waits that run the GUI thread's queue.
class ImportTestKit : public ProjectFixture
{
protected:
    // Out of line, so that the import's tests do not recompile with every new setting.
    void SetUp() override;
    void TearDown() override
    {
        if (m_project)
            m_project->terminateImport();
        m_project.reset();
        ProjectFixture::TearDown();
    }

    // camera/<relative> of the size; with a preview size, an embedded EXIF thumbnail of it.
    QString
    photo(const QString &relative, const QSize &size = QSize(640, 480), const QSize &preview = QSize()) const
    {
        const QString path = pathInHome(QStringLiteral("camera/") + relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                image.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
        if (QFileInfo(path).suffix().startsWith(QLatin1String("tif"), Qt::CaseInsensitive))
            EXPECT_TRUE(ImageUtils::saveAsTIFF(image, path).ok());
        else
            EXPECT_TRUE(ImageUtils::saveJPEG(image, path, 0.9f).ok());
        if (preview.isValid()) {
            QImage small(preview, QImage::Format_RGB32);
            small.fill(qRgb(200, 40, 40));
            const QString thumb = pathInHome(QStringLiteral("preview.jpg"));
            EXPECT_TRUE(ImageUtils::saveJPEG(small, thumb, 0.9f).ok());
            const OutsideToolRun run = runOutsideTool(
                "exiftool", {"-q", "-overwrite_original", QStringLiteral("-ThumbnailImage<=") + thumb, path});
            EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        }
        return path;
    }

    // Cuts the file to the share of its bytes.
    static void truncate(const QString &path, double share)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.resize(qint64(file.size() * share)));
    }

    PassiveImageImporter &importer() { return *m_project->getImageImporter(); }

    // Waits with the GUI thread's queue running until the generator is idle and empty.
    bool waitForGenerator()
    {
        return waitUntil([this] {
            PassiveImageImporter *running = m_project->getRunningImageImporter();
            return !running || (running->isEmpty() && !running->isLoading());
        });
    }

    QString lowResOf(const ImageData &image) const
    {
        return DataHome::getLowResDir(m_project->getProjectDir()) + QLatin1Char('/') + image.getID();
    }

    std::unique_ptr<ImageProject> m_project;
};

} // namespace orvella::test
