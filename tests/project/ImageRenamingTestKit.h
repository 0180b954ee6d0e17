#pragma once

#include "base/XmlUtils.h"
#include "image/ImageData.h"
#include "project/ImageProject.h"
#include "project/group/TrashGroup.h"

#include "support/ProjectFixture.h"

#include <QDir>
#include <QStringList>

#include <memory>
#include <vector>

namespace orvella::test {

// A project whose images have originals on disk, in the folder "camera" of the home folder: each
// original holds its own name as its bytes, so a test sees which file ended up where.
class ImageRenamingTestKit : public ProjectFixture
{
protected:
    using ImageList = std::vector<std::shared_ptr<ImageData>>;

    void SetUp() override
    {
        ProjectFixture::SetUp();
        ASSERT_TRUE(QDir().mkpath(camera()));
        m_project = ImageProject::createProject(QStringLiteral("Renaming"));
        ASSERT_TRUE(m_project);
    }
    void TearDown() override
    {
        m_project.reset();
        ProjectFixture::TearDown();
    }

    QString camera() const { return pathInHome(QStringLiteral("camera")); }
    QString inCamera(const QString &name) const { return QDir(camera()).filePath(name); }

    void writeCameraFile(const QString &name, const QByteArray &bytes) const
    {
        writeFile(QStringLiteral("camera/") + name, bytes);
    }

    // An image of the project whose original camera/<name> exists (unless told otherwise) and
    // holds its name; its record is written.
    std::shared_ptr<ImageData> addImage(const QString &name, bool withOriginal = true)
    {
        if (withOriginal)
            writeCameraFile(name, name.toUtf8());
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), name, inCamera(name), 1, m_project.get());
        image->setImageID(ImageData::generateImageID());
        m_project->addImage(image);
        EXPECT_TRUE(image->saveData().ok());
        return image;
    }

    // Images named by the pattern with %1 running from 1.
    ImageList addImages(int count, const QString &pattern = QStringLiteral("IMG_%1.jpg"))
    {
        ImageList images;
        for (int i = 1; i <= count; ++i)
            images.push_back(addImage(pattern.arg(i)));
        return images;
    }

    std::shared_ptr<ImageData> addTrashedImage(const QString &name)
    {
        std::shared_ptr<ImageData> image = addImage(name);
        m_project->getTrash().addImageNoAlbumOrOrderChecks(image);
        return image;
    }

    // The names of the camera folder, sorted.
    QStringList cameraFiles() const { return QDir(camera()).entryList(QDir::Files, QDir::Name); }
    // The bytes of camera/<name>.
    QByteArray cameraBytes(const QString &name) const { return fileBytes(inCamera(name)); }

    // The name the image's record file holds.
    static QString savedName(ImageData &image)
    {
        const std::unique_ptr<pugi::xml_document> record = readXml(image.getDataFile());
        return XmlUtils::getNodeValue(record->document_element(), QStringLiteral("image-name"));
    }

    static QStringList names(const ImageList &images)
    {
        QStringList result;
        for (const auto &image : images)
            result.append(image->getName());
        return result;
    }

    std::unique_ptr<ImageProject> m_project;
};

} // namespace orvella::test
