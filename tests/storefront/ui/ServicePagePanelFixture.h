#pragma once

#include "base/WaitClock.h"
#include "browser/Browser.h"
#include "shell/ImageMain.h"
#include "storefront/ui/WebAlbumManager.h"

#include "storefront/StorefrontUploadFixture.h"
#include "support/EventWait.h"
#include "support/RecordingPageView.h"

#include <QCoreApplication>
#include <QWidget>

#include <memory>

namespace orvella::test {

// A service page panel of a storefront screen over the fake site, whose page reader runs the
// pages' actions; the visible view a recording one that keeps every address it is sent.
class ServicePagePanelFixture : public StorefrontUploadFixture
{
protected:
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        manager = std::make_unique<WebAlbumManager>(&window);
        manager->setProject(&project());
        Browser::Options options;
        options.clock = &clock;
        options.makeView = [this](Browser &, const QString &) {
            view = new RecordingPageView;
            return Browser::View{view, view};
        };
        panel = std::make_unique<Browser>(
            *manager, QStringLiteral("browser_page_welcome_screen"), QStringList(), options);
    }

    void TearDown() override
    {
        panel.reset();
        manager.reset();
        ImageMain::setLab(nullptr);
        StorefrontUploadFixture::TearDown();
    }

    // Shows the page in the panel (its query after the id) and waits until its reader has read
    // it; the number of addresses the visible view was sent before.
    qsizetype showPage(int id, const FakeStorefront::Page &page, const QString &query = QString())
    {
        store.setPage(id, page);
        runHandedOver();
        const qsizetype mark = view->loaded().size();
        const qsizetype before = store.readerRequests(FakeStorefront::path(id)).size();
        panel->setPage(store.pageUrl(id, query + QStringLiteral("&n=%1").arg(++m_loads)));
        EXPECT_TRUE(test::waitUntil([&] { return store.readerRequests(FakeStorefront::path(id)).size() > before; }, 60000));
        return mark;
    }
    // Two pages behind the page read last have been read: its action, which runs on the
    // page-loading thread after the read, has ended.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            const qsizetype welcome = store.readerRequests(FakeStorefront::path(0)).size();
            panel->setPage(store.pageUrl(0, QStringLiteral("&n=%1").arg(++m_loads)));
            EXPECT_TRUE(test::waitUntil([&] { return store.readerRequests(FakeStorefront::path(0)).size() > welcome; }, 60000));
        }
        runHandedOver();
    }
    // The reader hands each address it sends the visible view to the GUI thread's queue before it
    // reads the page, so a read the server has seen may leave that address waiting there: a wait
    // that found its condition at once ran no events. Runs what was handed over so far.
    static void runHandedOver() { QCoreApplication::sendPostedEvents(); }

    QWidget window;
    WaitClock clock{WaitClock::Kind::Manual};
    std::unique_ptr<WebAlbumManager> manager;
    std::unique_ptr<Browser> panel;
    RecordingPageView *view = nullptr;

private:
    int m_loads = 0;
};

} // namespace orvella::test
