#pragma once

#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "shell/ImageMain.h"

#include "image/ImageFileNames.h"
#include "support/OrderTestProject.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella::test {

// A project of the test lab (OrderTestProject.h's catalogue, made the current lab) for the image
// editor's tests, not yet open: one record per name, each with the id "id-<name>", a 3000 x 2000
// high-resolution size, one horizontal crop mask of the Edit/Order kind and, in the project's
// lowres and thumbs folders, a proxy of the given size and a 60-pixel thumbnail, both of a colour of
// their own (proxyColour). Made on the GUI thread before the project is opened.
class EditorTestProject
{
public:
    explicit EditorTestProject(const QStringList &names,
                               const QSize &proxySize = QSize(1100, 733),
                               std::shared_ptr<OrvelLab> testLab = makeTestLab())
        : lab(std::move(testLab))
        , m_proxySize(proxySize)
    {
        ImageMain::setLab(lab);
        std::unique_ptr<ImageProject> made = ImageProject::createProject(QStringLiteral("Editor"));
        EXPECT_NE(made, nullptr) << "the project could not be made";
        project = std::shared_ptr<ImageProject>(std::move(made));
        if (!project)
            return;
        for (const QString &name : names)
            addImage(name);
    }

    // The colour of the index-th image's proxy and thumbnail.
    static QColor proxyColour(int index) { return QColor::fromHsv((index * 47) % 360, 200, 220); }

    std::shared_ptr<ImageData> addImage(const QString &name)
    {
        const int index = int(images.size());
        const QString folder = project->getProjectDir();
        auto image
            = std::make_shared<ImageData>(folder, name, QStringLiteral("/photos/") + name, 1, project.get());
        image->setImageID(QStringLiteral("id-") + name);
        image->setHighResSize(QSize(3000, 2000));
        image->setHighResOriginalSize(QSize(3000, 2000));
        writeProxies(*image, m_proxySize, index);
        auto crop = std::make_shared<CropSet>(CropSet::getNewId(),
                                              std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8),
                                              CropSet::CROP_HORIZONTAL,
                                              CropSet::PARENT_EDIT_ORDER,
                                              0.0,
                                              1);
        image->addCropSet(crop, false);
        project->addImage(image, false);
        images.push_back(image);
        return image;
    }

    Order &order() const { return *project->getCurrentOrder(); }
    std::shared_ptr<ImageSize> size(const QString &id) const { return lab->getImageSize(id); }
    // One print of the image's first mask at the size, in the current order.
    void orderPrint(const std::shared_ptr<ImageData> &image,
                    const QString &sizeId = QStringLiteral("4x6")) const
    {
        EXPECT_TRUE(order().updateQty(image, image->getCropSets().first(), size(sizeId), 1));
    }

    // The record's proxy of the size and its 60-pixel thumbnail, in the colour of the index; the
    // project's lowres and thumbs folders are made when missing.
    static void writeProxies(const ImageData &image, const QSize &proxySize, int index)
    {
        const QString folder = ImageFileNames(image).projectFolder();
        EXPECT_TRUE(QDir().mkpath(DataHome::getLowResDir(folder)));
        EXPECT_TRUE(QDir().mkpath(DataHome::getThumbsDir(folder)));
        writePicture(DataHome::getLowResDir(folder) + QLatin1Char('/') + image.getID(), proxySize, index);
        writePicture(DataHome::getThumbsDir(folder) + QLatin1Char('/') + image.getID(),
                     proxySize.scaled(60, 60, Qt::KeepAspectRatio),
                     index);
    }

    std::shared_ptr<ImageData> image(const QString &name) const
    {
        for (const std::shared_ptr<ImageData> &record : images) {
            if (record->getName() == name)
                return record;
        }
        ADD_FAILURE() << "no image " << name.toStdString();
        return nullptr;
    }

    std::shared_ptr<ImageProject> project;
    std::shared_ptr<OrvelLab> lab;
    std::vector<std::shared_ptr<ImageData>> images;

private:
    static void writePicture(const QString &path, const QSize &size, int index)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(proxyColour(index));
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, path, 0.9f).ok()) << path.toStdString();
    }

    QSize m_proxySize;
};

} // namespace orvella::test
