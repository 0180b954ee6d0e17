#pragma once

#include "base/settings/PhotographerAccount.h"
#include "storefront/WebAlbumPreferences.h"
#include "storefront/ui/WebAlbumManager.h"

#include "project/ui/GroupTestProject.h"
#include "support/FakeStorefront.h"

#include <QWidget>

#include <memory>

namespace orvella::test {

// The storefront screen of a plain main window over the fake service site, with the account id
// set and the storefront settings read afresh: the ground of the service page panel's tests.
class StorefrontScreenFixture : public GroupTestProject
{
protected:
    void SetUp() override
    {
        GroupTestProject::SetUp();
        ASSERT_TRUE(store.server.isListening());
        store.server.serveMakerServices();
        PhotographerAccount::setPhotographerID(QStringLiteral("77"));
        WebAlbumPreferences::reloadPreferences();
        manager = std::make_unique<WebAlbumManager>(&window);
        window.resize(800, 600);
    }

    void TearDown() override
    {
        manager.reset();
        GroupTestProject::TearDown();
    }

    FakeStorefront store;
    QWidget window;
    std::unique_ptr<WebAlbumManager> manager;
};

} // namespace orvella::test
