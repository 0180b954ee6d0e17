#pragma once

#include "base/AppState.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/DataHome.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "lab/PriceList.h"

#include "support/OrderTestProject.h"
#include "support/ProjectionFrames.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace orvella::test {

// The projection's stage: a current project with its built-in groups, bound to the test lab (sizes W, 4x6, 5x7, 8x10, 16x20
// and 30x40, and a package), its current order, and two price lists of the lab, "Wall Prints"
// (8x10, 16x20 and 30x40) and "Retail" (every size). The projection settings store starts empty.
// Header only.
class ProjectionFixture : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ProjectionPreferences::resetForTests();
        AppState::resetForTests();
        TestLabOptions options;
        options.extraPrints = QStringLiteral(
            "<print><width>16.0</width><height>20.0</height><price>30.0</price><description>16x20</description>"
            "<id>16x20</id><order-multiple>1</order-multiple><is-standard-print-size>true</is-standard-print-size>"
            "<product-group>Standard Products</product-group></print>"
            "<print><width>30.0</width><height>40.0</height><price>90.0</price><description>30x40</description>"
            "<id>30x40</id><order-multiple>1</order-multiple><is-standard-print-size>true</is-standard-print-size>"
            "<product-group>Standard Products</product-group></print>");
        kit = std::make_unique<OrderTestProject>(pathInHome(QStringLiteral("Orvella/Projects/Wall")),
                                                 options,
                                                 ImageProject::CURRENT_PROJECT_FILE_VERSION,
                                                 ImageProject::Groups::BuiltIn);
        AppState::setLab(kit->lab, kit->lab->getLabID(), QStringLiteral("Test Lab"));
        AppState::setProject(kit->project.get());
        kit->addPackage(QStringLiteral("Family Pack"), QStringLiteral("P1"), {{QStringLiteral("5x7"), 2}});
        wallPrints = PriceList::createPriceList({kit->size(QStringLiteral("8x10")), kit->size(QStringLiteral("16x20")),
                                                 kit->size(QStringLiteral("30x40"))},
                                                kit->lab, kit->project.get(), QStringLiteral("Wall Prints"));
        retail = PriceList::createPriceList(kit->lab->getAvailableSizes(), kit->lab, kit->project.get(),
                                            QStringLiteral("Retail"));
    }

    void TearDown() override
    {
        AppState::resetForTests();
        wallPrints.reset();
        retail.reset();
        kit.reset();
        ProjectionPreferences::resetForTests();
        TempHomeTest::TearDown();
    }

    // A project image "<name>" of 6000 x 4000 pixels (or the size given) whose proxy is a plain
    // colour, without crop masks.
    std::shared_ptr<ImageData> addImage(const QString &name, const QSize &size = QSize(6000, 4000),
                                        const QColor &colour = QColor(200, 60, 40))
    {
        const QString folder = kit->project->getProjectDir();
        auto image = std::make_shared<ImageData>(folder, name + QStringLiteral(".jpg"), QString(), 1, kit->project.get());
        image->setImageID(QStringLiteral("id-") + name);
        image->setHighResSize(size);
        image->setHighResOriginalSize(size);
        QImage proxy(size.scaled(QSize(600, 600), Qt::KeepAspectRatio), QImage::Format_RGB32);
        proxy.fill(colour);
        const QString lowRes = DataHome::getLowResDir(folder);
        QDir().mkpath(lowRes);
        EXPECT_TRUE(ImageUtils::saveJPEG(proxy, QDir(lowRes).filePath(image->getImageID()), 0.95f).ok());
        kit->project->addImage(image, false);
        return image;
    }

    // Area 40 x 30 inches, resolution 1024 x 768: 25.6 pixels per inch both ways.
    static void storeWall(double areaWidth = 40, double areaHeight = 30, int width = 1024, int height = 768)
    {
        ProjectionPreferences::setArea(areaWidth, areaHeight);
        ProjectionPreferences::setResolution(width, height);
        ProjectionPreferences::savePreferences();
    }

    using FrameLayerKind = ProjectionFrameLayer;

    // A frame folder of "Projection Templates" (see writeProjectionFrame); answers its
    // template.xml.
    QString writeFrame(const QString &name, double width, double height, const std::vector<FrameLayerKind> &layers)
    {
        const QString file = writeProjectionFrame(*kit->project, name, width, height, layers);
        EXPECT_FALSE(file.isEmpty()) << "the frame " << name.toStdString() << " could not be written";
        return file;
    }

    // The three frames of the stage: "Gallery" 10 x 8 (photo, frame), "Square" 10 x 10 (photo,
    // frame, text on top) and "Ornate" 8 x 10 (frame and text only), with a group file "Wide"
    // holding "Gallery".
    void writeFrames()
    {
        using K = FrameLayerKind;
        writeFrame(QStringLiteral("Gallery"), 10, 8, {K::Photo, K::Frame});
        writeFrame(QStringLiteral("Square"), 10, 10, {K::Photo, K::Frame, K::Text});
        writeFrame(QStringLiteral("Ornate"), 8, 10, {K::Frame, K::Text});
        const QDir groups(QDir(ProjectionPreferences::getProjectionTemplateDir()).filePath(QStringLiteral("Groups")));
        EXPECT_TRUE(QDir().mkpath(groups.path()));
        QFile group(groups.filePath(QStringLiteral("Wide.xml")));
        EXPECT_TRUE(group.open(QIODevice::WriteOnly));
        group.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?><TemplateGroup><GroupName>Wide</GroupName>"
                    "<DigitalTemplateThumb>Gallery</DigitalTemplateThumb></TemplateGroup>");
    }

    static QString listPath(const PriceList &list)
    {
        return QDir(PriceList::getListDirectory()).filePath(list.getListFile());
    }

    QString settingsPath() const
    {
        return pathInHome(QStringLiteral("Orvella/System Preferences/ProjectionSalesPreferences.xml"));
    }

    std::unique_ptr<OrderTestProject> kit;
    std::shared_ptr<PriceList> wallPrints;
    std::shared_ptr<PriceList> retail;
};

} // namespace orvella::test
