// The light table's pop-up on a real desktop: a thumbnail nobody selected clicked with the right
// button, Tools > "Rename" chosen in the pop-up by the pointer, and the image renamed by the keys,
// as a photographer new to the program goes about it.

#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "project/ImageProject.h"

#include "desktop/DesktopFixture.h"
#include "support/LightTableCells.h"
#include "support/UiDriver.h"
#include "support/desktop/RealClick.h"
#include "support/desktop/RealInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <X11/keysym.h>

namespace orvella::test {
namespace {

// Every wait of the road; it only guards against a hang, so a loaded machine passes.
constexpr int renameDeadlineMs = 120000;

class LightTableRenameDesktopTest : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        ASSERT_TRUE(startOnDesktop(renameDeadlineMs));
        m_project = newProject(QStringLiteral("Smith"));
        for (int index = 0; index < 3; ++index) {
            const QString name = QStringLiteral("IMG_%1.JPG").arg(6101 + index);
            const std::shared_ptr<ImageData> photo = importCardPhoto(*m_project, name, cardLandscape(index));
            ASSERT_TRUE(photo);
            m_photos.push_back(photo);
        }
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        ASSERT_TRUE(showForRealInput(renameDeadlineMs));
        window().showLightTable();
    }

    LightTable &lightTable() const { return *ImageMain::getLightTablePanel()->getLightTable(); }

    // The pop-up menu shown now, none before it shows.
    static QMenu *shownPopup()
    {
        for (QWidget *shown : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(shown);
            if (menu && menu->isVisible())
                return menu;
        }
        return nullptr;
    }

    std::shared_ptr<ImageProject> m_project;
    std::vector<std::shared_ptr<ImageData>> m_photos;
};

TEST_F(LightTableRenameDesktopTest, RenameFromTheRightClickedThumbnailsPopUpRenamesThatImage)
{
    LightTable &table = lightTable();
    ASSERT_TRUE(test::waitUntil(
        [&] { return table.getImages().size() == m_photos.size() && table.isVisible(); }, renameDeadlineMs));
    ASSERT_TRUE(table.getSelectedImages().empty());
    const std::shared_ptr<ImageData> clicked = m_photos[1];
    // The pointer onto the thumbnail once the grid is laid out where the screen shows it.
    const auto thumbnail = [&] {
        return table.viewport()->mapToGlobal(cellCentre(table, clicked->getName()));
    };
    ASSERT_TRUE(test::waitUntil(
        [&] {
            m_input.moveTo(thumbnail());
            return table.getColumnCount() > 0 && QApplication::widgetAt(thumbnail()) == table.viewport();
        },
        renameDeadlineMs));
    m_input.rightClick();
    ASSERT_TRUE(test::waitUntil([] { return shownPopup() != nullptr; }, renameDeadlineMs))
        << "no pop-up over the thumbnail";
    EXPECT_EQ(table.getSelectedImages(), std::vector<std::shared_ptr<ImageData>>{clicked})
        << "the pop-up acts on the image it was opened over";

    ASSERT_TRUE(realPopupChoice(
        m_input, *shownPopup(), {QStringLiteral("Tools"), QStringLiteral("Rename")}, renameDeadlineMs));
    QWidget *dialog = waitForWindow(QStringLiteral("Rename Image"), renameDeadlineMs);
    ASSERT_NE(dialog, nullptr) << "Rename did nothing";
    auto *renameTo = dialog->findChild<QLineEdit *>(QStringLiteral("renameTo"));
    ASSERT_NE(renameTo, nullptr);
    EXPECT_EQ(renameTo->text(), QStringLiteral("IMG_6102"));

    ASSERT_TRUE(realClick(m_input, *renameTo, renameDeadlineMs));
    m_input.tapKeyWith(XK_Control_L, XK_a);
    m_input.typeText(QStringLiteral("Bride"));
    ASSERT_TRUE(
        test::waitUntil([&] { return renameTo->text() == QLatin1String("Bride"); }, renameDeadlineMs));
    ASSERT_TRUE(realClick(m_input, *findButton(dialog, QStringLiteral("OK")), renameDeadlineMs));
    EXPECT_TRUE(
        test::waitUntil([&] { return clicked->getName() == QLatin1String("Bride.JPG"); }, renameDeadlineMs))
        << clicked->getName().toStdString();
    EXPECT_EQ(m_photos[0]->getName(), QStringLiteral("IMG_6101.JPG"));
    EXPECT_EQ(m_photos[2]->getName(), QStringLiteral("IMG_6103.JPG"));
}

} // namespace
} // namespace orvella::test
