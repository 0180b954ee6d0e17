// The road of one order's group on a real desktop: a project of twenty photos, a group made in
// the filing column, and three photos dragged onto it from the light table by real input, each
// drag carried by the program's own drag loop. After each drop the column's labels are read off
// the screen: the row's pixels as the X server shows them, against what the column paints now.

#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"
#include "project/ui/ImageFiling.h"

#include "desktop/DesktopFixture.h"
#include "support/LightTableCells.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"
#include "support/desktop/RealDrag.h"
#include "support/desktop/RealInput.h"
#include "support/desktop/ScreenPaintCheck.h"
#include "support/desktop/XServerView.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int groupDropDeadlineMs = 120000;
constexpr int groupDropPhotos = 20;
const QString groupDropGroup = QStringLiteral("Selects");

QImage groupDropPhoto(int index)
{
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv((index * 37) % 360, 150, 230));
    QPainter painter(&picture);
    painter.setBrush(QColor::fromHsv((index * 37 + 150) % 360, 170, 110));
    painter.drawEllipse(QPointF(300, 430), 360, 200);
    return picture;
}

class GroupDropDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ScriptedUser::current().answer(QStringLiteral("Group Name?"),
                                       ScriptedUser::Reply{0, false, groupDropGroup});
        ASSERT_TRUE(startOnDesktop(groupDropDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        for (int index = 0; index < groupDropPhotos; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(6101 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, groupDropPhoto(index));
            ASSERT_TRUE(photo);
            m_photos.push_back(photo);
        }
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        window().createMenuBar();
        window().setGeometry(QRect(40, 60, 1500, 1000));
        window().showLightTable();
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window(), groupDropDeadlineMs));
    }

    LightTable &lightTable() const { return *ImageMain::getLightTablePanel()->getLightTable(); }

    // The filing column's node whose label starts with the text, its parent open.
    static QModelIndex filingNode(QTreeView &tree, const QString &start)
    {
        QAbstractItemModel *model = tree.model();
        const QModelIndexList found = model->match(
            model->index(0, 0), Qt::DisplayRole, start, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
        if (found.isEmpty())
            return QModelIndex();
        tree.expand(found.first().parent());
        tree.scrollTo(found.first());
        return found.first();
    }

    // A place on the screen outside every window, where the pointer rests between the steps.
    void parkPointer() { m_input.moveTo(QPoint(2150, 1250)); }

    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_photos;
};

TEST_F(GroupDropDesktopTest, EachDropOntoAGroupCountsUngroupedAnewOnTheScreen)
{
    test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Filing / Grouping")});
    ImageFiling *filing = window().getImageFiling();
    ASSERT_TRUE(test::waitUntil([filing] { return filing->isVisible() && filing->width() > 0; },
                                groupDropDeadlineMs));
    clickButton(filing, QStringLiteral("Add Group"));
    ASSERT_NE(m_project->getGroupObjectByName(groupDropGroup), nullptr);
    QTreeView &tree = *filing->getTree();
    const auto labelOf = [&tree](const QString &name) {
        const QModelIndex node = filingNode(tree, name + QStringLiteral(" ("));
        return node.isValid() ? node.data().toString() : QString();
    };
    const QString ungrouped = QStringLiteral("Ungrouped");
    ASSERT_TRUE(test::waitUntil(
        [&] { return labelOf(ungrouped) == QStringLiteral("Ungrouped (%1)").arg(groupDropPhotos); },
        groupDropDeadlineMs))
        << labelOf(ungrouped).toStdString();
    parkPointer();
    ASSERT_TRUE(showsWhatItPaints(m_screen, *tree.viewport()));
    LightTable &table = lightTable();
    ASSERT_TRUE(
        test::waitUntil([&] { return table.getImages().size() == m_photos.size(); }, groupDropDeadlineMs));

    for (int dropped = 1; dropped <= 3; ++dropped) {
        const std::shared_ptr<ImageData> &photo = m_photos[std::size_t(dropped - 1)];
        SCOPED_TRACE(photo->getName().toStdString());
        const QPoint cell = table.viewport()->mapToGlobal(cellCentre(table, photo->getName()));
        const QPoint onto = tree.visualRect(filingNode(tree, groupDropGroup + QStringLiteral(" ("))).center();
        RealDrag drag(m_input, cell, tree.viewport(), onto);
        ASSERT_TRUE(drag.run(groupDropDeadlineMs)) << drag.failure().toStdString();
        EXPECT_EQ(table.getSelectedImages(), LightTable::ImageList{photo}) << "the press chose the photo";
        parkPointer();
        const QString count = QStringLiteral("Ungrouped (%1)").arg(groupDropPhotos - dropped);
        EXPECT_TRUE(test::waitUntil([&] { return labelOf(ungrouped) == count; }, groupDropDeadlineMs))
            << labelOf(ungrouped).toStdString();
        EXPECT_EQ(labelOf(groupDropGroup), groupDropGroup + QStringLiteral(" (%1)").arg(dropped));
        EXPECT_TRUE(showsWhatItPaints(m_screen, *tree.viewport()))
            << "after the drop that makes " << count.toStdString();
    }
}

} // namespace
} // namespace orvella::test
