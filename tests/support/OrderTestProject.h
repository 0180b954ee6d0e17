#pragma once

#include "project/ImageProject.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageDimensions.h"
#include "image/ImageSize.h"
#include "lab/OrvelLab.h"
#include "lab/Package.h"
#include "order/Order.h"

#include "support/CatalogueText.h"
#include "support/EventWait.h"
#include "support/ServiceText.h"

#include <QDir>
#include <QMap>
#include <QRectF>
#include <QSize>
#include <QString>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <functional>
#include <memory>

namespace orvella::test {

// The switches of the test lab's catalogue.
struct TestLabOptions
{
    QString labId = QStringLiteral("1");
    bool printLevelServices = true;
    bool bwOnCropLevel = true;
    bool requirePassword = false;
    bool squarePrint = false; // adds the print size 8x8
    bool showImageNotes = false;
    // By print-size id: the order multiple (1 when absent) and the minimum pixels (none when absent).
    QMap<QString, int> orderMultiples = {};
    QMap<QString, QSize> minimumPixels = {};
    // By print-size id: the catalogue price (1.0 when absent), written as it stands.
    QMap<QString, QString> prices = {};
    // More print elements, whole, after the standard sizes.
    QString extraPrints = {};
    // The image-service and order-service elements, whole (ServiceText states one shortly); null
    // keeps the standard ones.
    QString imageServices = {};
    QString orderServices = {};
    // The product-group elements, whole; null gives the catalogue no product-groups element.
    QString productGroups = {};
    // The local port of upload connections (upload-order-client-port); -1 leaves the key out.
    int uploadOrderClientPort = -1;
    // The Create Lab Order wizard's switches; a limit of 0 leaves the catalogue without one.
    bool showOrderIdField = false;
    bool requireAccountNumber = false;
    bool dropShip = false;
    bool orderServicesInternal = false;
    int maxImagesInOrder = 0;
    // The catalogue's max-upload-size in MB; null leaves the element out.
    QString maxUploadSize = {};
    // include-album-previews-in-order.
    bool albumPreviewsInOrder = false;
    // show-td: the composite designer's switch; true leaves the element out (its default).
    bool showCompositeDesigner = true;
};

// A small lab catalogue: sizes W (2.5x3.5, "Wallets (4)"), 4x6, 5x7 and 8x10; the image service
// 50 "Retouch"; the order services 20 "Black & White" (excludes 21 and 40), 21 "Sepia"
// (excludes 20), 30 "Lustre" and 31 "Metallic" (paper types; 31 is the master and excludes 30
// and 40), 40 "Coating" and 41 "Rush" (order level only).
inline std::shared_ptr<OrvelLab> makeTestLab(const TestLabOptions &options = {})
{
    auto flag = [](bool on) {
        return on ? QStringLiteral("true") : QStringLiteral("false");
    };
    auto print = [&options](const char *width, const char *height, const char *description, const char *id) {
        const QString sizeId = QString::fromLatin1(id);
        const QSize minimum = options.minimumPixels.value(sizeId);
        const QString resolution
            = minimum.isEmpty() ? QString()
                                : QStringLiteral("<min-resolution><x-pixel-min>%1</x-pixel-min>"
                                                 "<y-pixel-min>%2</y-pixel-min></min-resolution>")
                                      .arg(minimum.width())
                                      .arg(minimum.height());
        return QStringLiteral("<print><width>%1</width><height>%2</height><price>%7</price>"
                              "<description>%3</description><id>%4</id><order-multiple>%5</order-multiple>"
                              "<is-standard-print-size>true</is-standard-print-size>"
                              "<product-group>Standard Products</product-group>%6</print>")
            .arg(QString::fromLatin1(width), QString::fromLatin1(height), QString::fromLatin1(description), sizeId)
            .arg(options.orderMultiples.value(sizeId, 1))
            .arg(resolution, options.prices.value(sizeId, QStringLiteral("1.0")));
    };
    const QString standardImageServices
        = QStringLiteral("<image-service><id>50</id><description>Retouch</description></image-service>");
    const QString standardOrderServices = QStringLiteral(
        "<order-service><id>20</id><description>Black &amp; White</description>"
        "<exclusive-ids><exclusive-id>21</exclusive-id><exclusive-id>40</exclusive-id></exclusive-ids>"
        "</order-service>"
        "<order-service><id>21</id><description>Sepia</description>"
        "<exclusive-ids><exclusive-id>20</exclusive-id></exclusive-ids></order-service>"
        "<order-service><id>30</id><description>Lustre</description><paper-type>true</paper-type>"
        "</order-service>"
        "<order-service><id>31</id><description>Metallic</description><paper-type>true</paper-type>"
        "<master-paper-type>true</master-paper-type><exclusive-ids><exclusive-id>30</exclusive-id>"
        "<exclusive-id>40</exclusive-id></exclusive-ids></order-service>"
        "<order-service><id>40</id><description>Coating</description></order-service>"
        "<order-service><id>41</id><description>Rush</description>"
        "<sizes><size>ORDER_LEVEL_ONLY</size></sizes></order-service>");
    const QString xml
        = QStringLiteral("<orvella-lab><lab-id>") + options.labId
          + QStringLiteral("</lab-id><lab-name>Test Lab</lab-name>")
          + QStringLiteral("<allow-print-level-services>") + flag(options.printLevelServices)
          + QStringLiteral(
              "</allow-print-level-services><bw-id>20</bw-id><sepia-id>21</sepia-id><bw-croplevel>")
          + flag(options.bwOnCropLevel) + QStringLiteral("</bw-croplevel><require-account-password>")
          + flag(options.requirePassword) + QStringLiteral("</require-account-password><prints>")
          + print("2.5", "3.5", "Wallets (4)", "W") + print("4.0", "6.0", "4x6", "4x6")
          + print("5.0", "7.0", "5x7", "5x7") + print("8.0", "10.0", "8x10", "8x10")
          + (options.squarePrint ? print("8.0", "8.0", "8x8", "8x8") : QString()) + options.extraPrints
          + QStringLiteral("</prints><show-image-notes>") + flag(options.showImageNotes)
          + QStringLiteral("</show-image-notes><image-services>")
          + (options.imageServices.isNull() ? standardImageServices : options.imageServices)
          + QStringLiteral("</image-services><order-services>")
          + (options.orderServices.isNull() ? standardOrderServices : options.orderServices)
          + QStringLiteral("</order-services><show-order-id-field>") + flag(options.showOrderIdField)
          + QStringLiteral("</show-order-id-field><require-account-number>") + flag(options.requireAccountNumber)
          + QStringLiteral("</require-account-number><drop-ship>") + flag(options.dropShip)
          + QStringLiteral("</drop-ship><ol-services-internal>") + flag(options.orderServicesInternal)
          + QStringLiteral("</ol-services-internal><include-album-previews-in-order>")
          + flag(options.albumPreviewsInOrder) + QStringLiteral("</include-album-previews-in-order>")
          + (options.showCompositeDesigner ? QString() : QStringLiteral("<show-td>false</show-td>"))
          + (options.maxImagesInOrder > 0 ? QStringLiteral("<max-num-images-in-order>%1</max-num-images-in-order>")
                                                .arg(options.maxImagesInOrder)
                                          : QString())
          + (options.maxUploadSize.isNull()
                 ? QString()
                 : QStringLiteral("<max-upload-size>") + options.maxUploadSize + QStringLiteral("</max-upload-size>"))
          + (options.productGroups.isNull()
                 ? QString()
                 : QStringLiteral("<product-groups>") + options.productGroups + QStringLiteral("</product-groups>"))
          + (options.uploadOrderClientPort == -1
                 ? QString()
                 : QStringLiteral("<upload-order-client-port>%1</upload-order-client-port>")
                       .arg(options.uploadOrderClientPort))
          + QStringLiteral("</orvella-lab>");
    return labFromCatalogueText(xml);
}

// A bare project in the given folder bound to the test lab, with a current order "Order1" whose
// file is order1.xml, and helpers that add images with crop masks.
class OrderTestProject
{
public:
    explicit OrderTestProject(const QString &folder,
                              const TestLabOptions &options = {},
                              double fileVersion = ImageProject::CURRENT_PROJECT_FILE_VERSION,
                              ImageProject::Groups groups = ImageProject::Groups::None)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        project = std::make_unique<ImageProject>(folder, fileVersion, groups);
        lab = makeTestLab(options);
        project->setLab(lab);
        project->addOrder(std::make_unique<Order>(1, QStringLiteral("Order1"), project.get()));
    }

    Order &order() const { return *project->getCurrentOrder(); }
    QString orderFile() const { return project->getOrderFile(1); }

    // An image "<name>" with id "id-<name>", a high-resolution size of 3000 x 2000 and one
    // horizontal crop mask of the edit/order kind for order 1.
    // With an original file, the image points at it and, as an import does, records its size.
    std::shared_ptr<ImageData> addImage(const QString &name, const QString &originalFile = QString())
    {
        auto image = std::make_shared<ImageData>(m_folder, name, originalFile, 1, project.get());
        image->setImageID(QStringLiteral("id-") + name);
        image->setHighResSize(QSize(3000, 2000));
        image->setHighResOriginalSize(originalFile.isNull() ? std::optional<QSize>(QSize(2000, 3000))
                                                            : ImageDimensions::getImageDimensions(originalFile));
        project->addImage(image, false);
        addCrop(*image, CropSet::PARENT_EDIT_ORDER);
        return image;
    }

    std::shared_ptr<CropSet> addCrop(ImageData &image, int parent, int cropType = CropSet::CROP_HORIZONTAL)
    {
        auto crop = std::make_shared<CropSet>(
            CropSet::getNewId(), std::make_shared<QRectF>(0.1, 0.1, 0.8, 0.8), cropType, parent, 0.0, 1);
        image.addCropSet(crop, false);
        return crop;
    }

    std::shared_ptr<CropSet> firstCrop(const ImageData &image) const { return image.getCropSets().first(); }
    std::shared_ptr<ImageSize> size(const QString &id) const { return lab->getImageSize(id); }

    // Orders the image's first crop mask in the size, with the services ("--"-joined ids) on that
    // print when given.
    void orderPrint(const std::shared_ptr<ImageData> &image, const QString &sizeId, int qty = 1,
                    const QString &services = QString())
    {
        const std::shared_ptr<CropSet> crop = firstCrop(*image);
        order().updateQty(image, crop, size(sizeId), qty, false);
        if (!services.isNull())
            order().addPrintLevelServices(image->getID(), QString::number(crop->getId()), sizeId, services, false);
    }
    // The services on the print of the image's first crop mask in the size; null when none.
    QString printServices(const ImageData &image, const QString &sizeId) const
    {
        return order().getPrintLevelServices(image.getID(), QString::number(firstCrop(image)->getId()), sizeId);
    }

    // A package of the lab's sizes, known to the project and merged into the lab's size list.
    std::shared_ptr<Package> addPackage(const QString &description,
                                        const QString &id,
                                        const std::vector<std::pair<QString, int>> &contents)
    {
        auto package = std::make_shared<Package>(description, lab->getLabID());
        package->setID(id);
        for (const auto &[sizeId, count] : contents)
            package->addImageSize(lab->getImageSize(sizeId), count);
        project->addPackage(package);
        lab->addPackageToSizeList(package);
        lab->resetAvailableSizesIDMap(project.get());
        return package;
    }

    std::unique_ptr<ImageProject> project;
    std::shared_ptr<OrvelLab> lab;

private:
    QString m_folder;
};

} // namespace orvella::test
