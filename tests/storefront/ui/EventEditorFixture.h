#pragma once

#include "storefront/StorefrontUploadFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include "base/BackgroundRuns.h"
#include "storefront/ui/AvailableImages.h"
#include "storefront/ui/AvailableImagesLightTable.h"
#include "storefront/ui/ManageImages.h"
#include "storefront/ui/SelectedImages.h"
#include "storefront/ui/SelectedImagesLightTable.h"
#include "storefront/ui/WebAlbumGroup.h"
#include "storefront/ui/WebAlbumManager.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

namespace orvella::test {

// The storefront screen on a shown window over the fake service site and an open project whose
// images have proxies; openEditor shows the event image editor of event "ev1" as a page link
// would.
class EventEditorFixture : public StorefrontUploadFixture
{
protected:
    void SetUp() override
    {
        StorefrontUploadFixture::SetUp();
        store.serveEvent(100, {});
        window.resize(1100, 750);
        manager = std::make_unique<WebAlbumManager>(&window, managerRoles);
        manager->getMainPanel()->resize(1100, 750);
        manager->setProject(&project());
        window.show();
    }

    void TearDown() override
    {
        settle();
        // Hidden first, as the screen hides its content before the project closes.
        window.hide();
        manager.reset();
        StorefrontUploadFixture::TearDown();
    }

    // The background tasks asked for so far have ended and handed their results over.
    static void settle()
    {
        ASSERT_TRUE(BackgroundRuns::waitUntilNoneLeft(60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    // The event's groups with their image names as the service holds them; the editor shown.
    ManageImages *openEditor(const QList<QPair<QString, QStringList>> &groups)
    {
        store.serveEventGroups(groups);
        manager->showManageImages(QStringLiteral("77"), kEvent);
        ManageImages *shown = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            shown = nullptr;
            // The editor shown last; one that was left may wait to be deleted.
            for (ManageImages *found : manager->getMainPanel()->findChildren<ManageImages *>()) {
                if (found->isVisible())
                    shown = found;
            }
            return shown != nullptr;
        })) << "the event's requests: " << store.eventCalls().join("; ").toStdString();
        editor = shown;
        if (shown)
            waitForLayout();
        return shown;
    }

    // Both light tables have laid out what they were given.
    void waitForLayout()
    {
        EXPECT_TRUE(waitUntil([this] {
            return available()->getColumnCount() > 0 && eventTable()->getColumnCount() > 0
                   && available()->getImages().size() == editor->getAvailableImages()->getImageList().size()
                   && eventTable()->getImages() == editor->getSelectedImages()->getImageList();
        }));
    }

    // The main window's roles the screen is made with; none unless a test gives them first.
    LightTableRoles managerRoles;

    AvailableImagesLightTable *available() const { return editor->getAvailableImages()->getLightTable(); }
    SelectedImagesLightTable *eventTable() const { return editor->getSelectedImages()->getLightTable(); }
    SelectedImages &event() const { return *editor->getSelectedImages(); }

    // A point in the middle of the cell of that list index, x pixels from its left edge.
    static QPoint inCell(const LightTable &table, int index, int x = -1)
    {
        const int size = table.look().getCellSize();
        const int columns = std::max(1, table.getColumnCount());
        return QPoint(index % columns * size + (x < 0 ? size / 2 : x), index / columns * size + size / 2);
    }
    // Clicks the cells, the first plainly, the others with Control.
    static void select(LightTable &table, const std::vector<int> &indexes)
    {
        for (std::size_t i = 0; i < indexes.size(); ++i)
            QTest::mouseClick(table.viewport(), Qt::LeftButton, i == 0 ? Qt::NoModifier : Qt::ControlModifier,
                              inCell(table, indexes[i]));
    }

    QStringList groupNames() const
    {
        QStringList list;
        for (const auto &group : event().getGroups())
            list.append(group->getName());
        return list;
    }
    QStringList currentImages() const { return names(event().getImageList()); }

    static ScriptedUser::Reply choose(int option, const QString &text = QString())
    {
        ScriptedUser::Reply reply;
        reply.option = option;
        reply.text = text;
        return reply;
    }
    // The message of that title shown last: its text; null when none showed.
    static QString shownText(const QString &title)
    {
        const auto shown = ScriptedUser::current().shownTitled(title);
        return shown.empty() ? QString() : shown.back().message.text;
    }
    static bool waitForMessage(const QString &title, std::size_t count = 1)
    {
        return waitUntil([&] { return ScriptedUser::current().shownTitled(title).size() >= count; });
    }

    QWidget window;
    std::unique_ptr<WebAlbumManager> manager;
    ManageImages *editor = nullptr;
};

} // namespace orvella::test
