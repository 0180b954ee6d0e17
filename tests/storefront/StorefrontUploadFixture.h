#pragma once

#include "base/AppState.h"
#include "base/settings/PhotographerAccount.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/ServiceAddresses.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "project/ImageProject.h"
#include "project/group/ImageGroup.h"
#include "storefront/ActiveUploads.h"
#include "storefront/StorefrontUploadWindows.h"
#include "storefront/UploadStorefrontImages.h"
#include "storefront/WebAlbumPreferences.h"

#include "project/ui/GroupTestProject.h"
#include "support/FakeStorefront.h"
#include "support/MemoryCredentialStore.h"
#include "support/ScriptedStorefrontWindows.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <memory>

namespace orvella::test {

// A new open project whose images have real originals and proxies, the storefront settings fresh,
// the fake service site and the scripted upload windows. Originals are two-coloured: the left half
// red, the right half blue, so a turn shows.
class StorefrontUploadFixture : public GroupTestProject
{
protected:
    static inline const QString kEvent = QStringLiteral("ev1");

    void SetUp() override
    {
        GroupTestProject::SetUp();
        ASSERT_TRUE(store.server.isListening());
        store.server.serveMakerServices();
        ServiceAddresses::setStorefrontAddress(store.server.url(QStringLiteral("/")));
        SystemPreferences::setCredentialStore(std::make_shared<MemoryCredentialStore>());
        PhotographerAccount::setPhotographerID(QStringLiteral("77"));
        WebAlbumPreferences::reloadPreferences();
        ImagePreferences::setLowResSize(1000);
        windows = ScriptedStorefrontWindows::install();
        makeProject({});
    }

    void TearDown() override
    {
        // Messages a run queued last go to this test's user, not the next one's.
        QCoreApplication::sendPostedEvents();
        StorefrontUploadWindows::install(nullptr);
        PhotographerAccount::setPhotographerID(QString(""));
        GroupTestProject::TearDown();
    }

    // An image of the project whose original of the size lies in the photos folder, its proxies
    // built; quarterTurns clockwise turns are applied afterwards.
    std::shared_ptr<ImageData> addPhoto(const QString &name, const QSize &size, int quarterTurns = 0)
    {
        const QString file = photoFile(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QPainter(&picture).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
        EXPECT_TRUE(ImageUtils::saveJPEG(picture, file, 0.9f).ok());
        auto image = std::make_shared<ImageData>(project().getProjectDir(), name, file, 5, &project());
        image->setImageID(QStringLiteral("id-") + name);
        project().addImage(image);
        EXPECT_TRUE(image->updateImages().ok()) << name.toStdString();
        for (int i = 0; i < quarterTurns; ++i)
            image->rotateRight();
        return image;
    }
    QString photoFile(const QString &name) const { return pathInHome(QStringLiteral("photos/") + name); }

    std::shared_ptr<UploadStorefrontImages> eventRun(const QString &groupNames,
                                                     const QString &quality = QStringLiteral("good"),
                                                     const QString &sharpening
                                                     = QStringLiteral("donotsharpen"))
    {
        return std::make_shared<UploadStorefrontImages>(
            &project(), groupNames, kEvent, QStringLiteral("77"), nullptr, active, quality, sharpening);
    }

    static bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qBlue(pixel) < 60; }
    static bool isBlue(QRgb pixel) { return qBlue(pixel) > 200 && qRed(pixel) < 60; }

    FakeStorefront store;
    std::shared_ptr<ScriptedStorefrontWindows> windows;
    std::shared_ptr<ActiveUploads> active = std::make_shared<ActiveUploads>();
};

} // namespace orvella::test
