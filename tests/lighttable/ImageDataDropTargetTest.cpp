/*
 * Checks how a drop target on a widget filters drags and hands dropped images to its listeners. A
 * recorder plays both listener roles and writes down the calls, while simulated drag and drop
 * events carry different kinds of data to the widget. Identifiers in the data are resolved through
 * the project set in AppState, so that project must be in place before a drop. The tests compare
 * the return value of the event with what the recorder received.
 */
#include "lighttable/ImageDataDropTarget.h"

#include "base/AppState.h"
#include "image/ImageData.h"
#include "lighttable/ImageArrayTransfer.h"

#include "support/DragEvents.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"

#include <QMimeData>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// Writes down every call of the target.
class DropTargetRecorder : public ImageDataDropTarget::DnDListener,
                           public ImageDataDropTarget::AlbumImageDropped
{
public:
    void dragOverNotify(const QPoint &point) override { overs.push_back(point); }
    void dragExitNotify() override { ++exits; }
    // Keeps the names in the order received, so a test can tell whether the order of the transfer
    // survived.
    void setImageList(const ImageDataDropTarget::ImageList &images, const QPoint &point) override
    {
        QStringList names;
        for (const auto &image : images)
            names << image->getName();
        dropped.push_back(names);
        dropPoints.push_back(point);
    }
    // Returns a flag that a test can change after the target is built.
    bool isValidTarget() const override { return valid; }
    void setAlbumImageDropped(const ImageDataDropTarget::ImagePtr &image,
                              const QPoint &point,
                              const QString &firstText,
                              const QString &secondText) override
    {
        // The image name is put first, followed by the two texts in the order they were passed.
        // Drop points of both kinds go into one shared list.
        albumDrops.push_back(QStringList{image->getName(), firstText, secondText});
        dropPoints.push_back(point);
    }

    bool valid = true;
    std::vector<QPoint> overs;
    int exits = 0;
    std::vector<QStringList> dropped;
    std::vector<QStringList> albumDrops;
    std::vector<QPoint> dropPoints;
};

class ImageDataDropTargetTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        m_project = std::make_unique<test::OrderTestProject>(projectFolder(QStringLiteral("Drops")));
        // The tests refer to these images by identifiers with a prefix: a.jpg is "id-a.jpg".
        for (const char *name : {"a.jpg", "b.jpg", "c.jpg"})
            m_project->addImage(QString::fromLatin1(name));
        AppState::setProject(m_project->project.get());
        m_widget.resize(300, 200);
    }

    void TearDown() override
    {
        // Cleared before m_project is destroyed with the fixture, so that AppState is not left
        // with a dangling project.
        AppState::setProject(nullptr);
        ProjectFixture::TearDown();
    }

    std::unique_ptr<test::OrderTestProject> m_project;
    QWidget m_widget;
    DropTargetRecorder m_listener;
};

TEST_F(ImageDataDropTargetTest, TakesOnlyTransfersOfThisProcessAndHandsEachKindToItsListener)
{
    struct Case
    {
        const char *name;
        bool withAlbumListener;
        // A factory, because QMimeData cannot be copied and the table therefore cannot hold the
        // objects as plain values.
        std::function<std::unique_ptr<QMimeData>()> data;
        // The two results can differ. A drag is accepted for the type of data alone, whereas the
        // drop succeeds if something could be delivered: unknown identifiers, a missing album
        // listener or kind 3 give true here and false for the drop.
        bool dragAccepted;
        bool dropDone;
        std::vector<QStringList> dropped;
        std::vector<QStringList> albumDrops;
    };
    const std::vector<Case> cases{
        {"an image list, in its order",
         false,
         [] {
             return std::make_unique<ImageArrayTransfer>(1, QStringList{"id-c.jpg", "id-a.jpg"});
         },
         true,
         true,
         {{"c.jpg", "a.jpg"}},
         {}},
        {"identifiers the project does not know are left out",
         false,
         [] {
             return std::make_unique<ImageArrayTransfer>(1, QStringList{"id-x.jpg", "id-b.jpg"});
         },
         true,
         true,
         {{"b.jpg"}},
         {}},
        {"only unknown identifiers",
         false,
         [] { return std::make_unique<ImageArrayTransfer>(1, QStringList{"id-x.jpg"}); },
         true,
         false,
         {},
         {}},
        {"an album image reaches the album listener",
         true,
         [] {
             // For an album image the identifier is the middle element, with a text on either
             // side. The listener should get b.jpg together with "page 3" and "opening 1".
             return std::make_unique<ImageArrayTransfer>(2, QStringList{"page 3", "id-b.jpg", "opening 1"});
         },
         true,
         true,
         {},
         {{"b.jpg", "page 3", "opening 1"}}},
        {"an album image without an album listener",
         false,
         [] {
             return std::make_unique<ImageArrayTransfer>(2, QStringList{"page 3", "id-b.jpg", "opening 1"});
         },
         true,
         false,
         {},
         {}},
        {"kind 3 is ignored",
         true,
         [] { return std::make_unique<ImageArrayTransfer>(3, QStringList{"id-a.jpg"}); },
         true,
         false,
         {},
         {}},
        {"data of another process under our type",
         true,
         [] {
             auto data = std::make_unique<QMimeData>();
             // The MIME type matches, but the object is a plain QMimeData and not an
             // ImageArrayTransfer. It must be refused as early as the drag, even though its bytes
             // name a known image.
             data->setData(QString::fromLatin1(ImageArrayTransfer::MIME_TYPE), QByteArray("1\nid-a.jpg"));
             return data;
         },
         false,
         false,
         {},
         {}},
        {"text",
         true,
         [] {
             auto data = std::make_unique<QMimeData>();
             data->setText(QStringLiteral("id-a.jpg"));
             return data;
         },
         false,
         false,
         {},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget widget;
        DropTargetRecorder listener;
        // One recorder serves as both listeners, or the album listener is null; a call to the
        // wrong method then shows up in the other list.
        new ImageDataDropTarget(&widget, listener, c.withAlbumListener ? &listener : nullptr);
        const std::unique_ptr<QMimeData> data = c.data();

        // Drag and drop use slightly different points, so a position passed on from the wrong
        // event would be noticed.
        EXPECT_EQ(test::dragMoveTo(&widget, QPoint(40, 50), data.get()), c.dragAccepted);
        EXPECT_EQ(test::dropAt(&widget, QPoint(41, 52), data.get()), c.dropDone);
        EXPECT_EQ(listener.dropped, c.dropped);
        EXPECT_EQ(listener.albumDrops, c.albumDrops);
        if (c.dropDone) {
            EXPECT_EQ(listener.dropPoints, std::vector<QPoint>{QPoint(41, 52)});
        }
        // A refused drag must not reach the listener at all, while an accepted one is reported
        // once with its position.
        EXPECT_EQ(listener.overs,
                  c.dragAccepted ? std::vector<QPoint>{QPoint(40, 50)} : std::vector<QPoint>{});
    }
}

TEST_F(ImageDataDropTargetTest, TellsTheListenerWhereTheDragIsAndWhenItLeaves)
{
    new ImageDataDropTarget(&m_widget, m_listener);
    EXPECT_TRUE(m_widget.acceptDrops());
    const ImageProject &project = *m_project->project;
    // Built from image pointers this time, with a null in the middle. The null must be dropped and
    // the order of the other two kept.
    const ImageArrayTransfer transfer(
        {project.getImageData("id-c.jpg"), nullptr, project.getImageData("id-a.jpg")});
    EXPECT_EQ(transfer.kind(), ImageArrayTransfer::IMAGE_LIST);
    EXPECT_EQ(transfer.elements(), QStringList({"id-c.jpg", "id-a.jpg"}))
        << "in order, missing ones left out";

    EXPECT_TRUE(test::dragMoveTo(&m_widget, QPoint(10, 20), &transfer));
    EXPECT_TRUE(test::dragMoveTo(&m_widget, QPoint(30, 40), &transfer));
    test::dragLeave(&m_widget);
    EXPECT_EQ(m_listener.overs, std::vector<QPoint>({QPoint(10, 20), QPoint(30, 40)}));
    EXPECT_EQ(m_listener.exits, 1);
    // A drag that leaves must not count as a drop.
    EXPECT_TRUE(m_listener.dropped.empty());
}

TEST_F(ImageDataDropTargetTest, ATargetThatTakesNoDropsNowRefusesTheDragAndTheDrop)
{
    new ImageDataDropTarget(&m_widget, m_listener);
    // Changed after the target was built, so the target has to ask the listener during the drag
    // and cannot rely on an earlier answer.
    m_listener.valid = false;
    const ImageArrayTransfer transfer({m_project->project->getImageData("id-a.jpg")});

    EXPECT_FALSE(test::dragMoveTo(&m_widget, QPoint(10, 20), &transfer));
    // The drop is refused in its own right, and neither the drag position nor the images reach the
    // listener.
    EXPECT_FALSE(test::dropAt(&m_widget, QPoint(10, 20), &transfer));
    EXPECT_TRUE(m_listener.overs.empty());
    EXPECT_TRUE(m_listener.dropped.empty());
}

} // namespace
} // namespace orvella
