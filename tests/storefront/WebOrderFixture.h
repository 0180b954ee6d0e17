#pragma once

#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "project/ImageProject.h"
#include "storefront/WebAlbumUtils.h"
#include "storefront/WebOrder.h"

#include "base/settings/ServiceAddresses.h"
#include "support/FakeStorefront.h"
#include "support/OrderTestProject.h"
#include "support/TempHomeTest.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <memory>

namespace orvella::test {

// A project of the test lab whose images were published to the event "ev1", and the fake
// storefront holding customer orders for it.
class WebOrderFixture : public TempHomeTest
{
protected:
    static inline const QString kEvent = QStringLiteral("ev1");
    // A published mask: type 1, a centred 60 % square of the image.
    static inline const QString kPublished = QStringLiteral("55 0.2 0.2 0.6 0.6 1 4 0.0 -1 -1");

    void SetUp() override
    {
        TempHomeTest::SetUp();
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        makeProject({});
    }

    void makeProject(const TestLabOptions &options)
    {
        lab.reset();
        lab = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/p1")), options);
    }
    ImageProject &project() const { return *lab->project; }

    // A lab print element of the test catalogue's form.
    static QString print(const char *width, const char *height, const char *id)
    {
        return QStringLiteral("<print><width>%1</width><height>%2</height><price>1.0</price>"
                              "<description>%3</description><id>%3</id><order-multiple>1</order-multiple>"
                              "<is-standard-print-size>true</is-standard-print-size>"
                              "<product-group>Standard Products</product-group></print>")
            .arg(QString::fromLatin1(width), QString::fromLatin1(height), QString::fromLatin1(id));
    }

    // An image of the project published with the mask (none for a null token line).
    std::shared_ptr<ImageData> publishedImage(const QString &name,
                                              const QString &mask = kPublished,
                                              const QSize &highRes = QSize(3000, 2000))
    {
        std::shared_ptr<ImageData> image = lab->addImage(name);
        image->setHighResSize(highRes);
        if (!mask.isNull()) {
            EXPECT_TRUE(WebAlbumUtils::saveWebCropSet(kEvent, *image, mask, project().getProjectDir()).ok());
        }
        return image;
    }

    // The image's masks of the web kind in the order.
    static QList<std::shared_ptr<CropSet>> webMasks(const ImageData &image, const Order &order)
    {
        QList<std::shared_ptr<CropSet>> masks;
        for (const std::shared_ptr<CropSet> &crop : image.getCropSets()) {
            if (crop->getParent() == CropSet::PARENT_WEB && crop->getOrderNumber() == order.getOrderNumber())
                masks.append(crop);
        }
        return masks;
    }

    // Every file below the project folder with its bytes.
    QMap<QString, QByteArray> projectFiles() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(project().getProjectDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                files.insert(path, file.readAll());
        }
        return files;
    }

    FakeStorefront store;
    std::unique_ptr<OrderTestProject> lab;
};

} // namespace orvella::test
