/*
 * Exercises the template browser inside the designer window: its ratio and image-count filters,
 * the painted cells, loading by double click, the context menu's delete, renaming, and the link to
 * the template store. Tests write template folders first and call host() afterwards, then act on
 * the panel through real mouse events or the browser's own methods. Dialogs are answered by the
 * ScriptedUser, so those answers have to be set before the action that asks. Results are read from
 * the shown records, the painted pixels and the files on disk.
 */
#include "base/net/BrowserControl.h"
#include "base/settings/ServiceAddresses.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "lab/OrvelLab.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/ThumbFlowPanel.h"

#include "support/EventWait.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeWebServer.h"
#include "support/InternetProbes.h"
#include "support/UiDriver.h"

#include "support/DesignerFixture.h"

#include <QComboBox>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

namespace orvella::test {

class DigitalTemplateThumbsTest : public DesignerHostFixture
{
protected:
    // Names in the order the browser lists them. It reads m_host directly, so a test must have
    // called host() before.
    QStringList shownNames() const
    {
        QStringList names;
        for (const auto &record : m_host->templates()->shownTemplates())
            names.append(record->getName());
        return names;
    }

    // Picks an entry by its text, as a user would. A missing text gives index -1, which fails here
    // instead of clearing the combo's selection.
    static void choose(QComboBox *combo, const QString &text)
    {
        const int index = combo->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        combo->setCurrentIndex(index);
    }

    // The middle of a cell in the panel's own coordinates, as the mouse helpers expect. Like
    // shownNames, it needs the host to exist.
    QPoint cellCentre(int index) const { return m_host->templates()->panel()->cellRect(index).center(); }
};

TEST_F(DigitalTemplateThumbsTest, FiltersByRatioWithReciprocalsAndByNumberOfImages)
{
    // The description's lines are the name, the ratio and the number of images. A ratio of 0.0
    // belongs to no particular format.
    writeTemplate(QStringLiteral("1"), QStringLiteral("Portrait\n0.8\n3\n\n"));
    writeTemplate(QStringLiteral("2"), QStringLiteral("Landscape\n1.25\n0\n\n"));
    writeTemplate(QStringLiteral("3"), QStringLiteral("Any\n0.0\n3\n\n"));
    writeTemplate(QStringLiteral("4"), QStringLiteral("Square\n1.0\n2\n\n"));
    DigitalTemplateThumbs *browser = host().templates();
    QStringList ratios;
    for (int i = 0; i < browser->ratioCombo()->count(); ++i)
        ratios.append(browser->ratioCombo()->itemText(i));
    // 0.8 and 1.25 are reciprocals (1 / 1.25 = 0.8), so portrait and landscape share the one entry
    // 8x10. The entry 11x14, about 0.786, is offered although no template here has that ratio.
    EXPECT_EQ(ratios, (QStringList{QStringLiteral("All Ratios"), QStringLiteral("Square"), QStringLiteral("11x14"),
                                   QStringLiteral("8x10")}));
    EXPECT_EQ(browser->imagesCombo()->count(), 11);
    EXPECT_EQ(shownNames().size(), 4);
    EXPECT_EQ(browser->panel()->cellRect(0).size(), QSize(140, 140));
    // Fits a 5 pixel margin, a 140 pixel cell and a 5 pixel gap: 5 + 140 + 5 = 150.
    EXPECT_EQ(browser->panel()->cellRect(1).topLeft(), QPoint(150, 5));

    choose(browser->ratioCombo(), QStringLiteral("8x10"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Portrait"), QStringLiteral("Landscape")}));
    // Both filters apply together: Landscape has the right ratio but 0 images, so only Portrait is
    // left. Lifting the ratio filter then brings back Any, which also has 3 images.
    choose(browser->imagesCombo(), QStringLiteral("3"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Portrait")});
    choose(browser->ratioCombo(), QStringLiteral("All Ratios"));
    EXPECT_EQ(shownNames(), (QStringList{QStringLiteral("Portrait"), QStringLiteral("Any")}));
    choose(browser->imagesCombo(), QStringLiteral("All"));
    EXPECT_EQ(shownNames().size(), 4);
}

TEST_F(DigitalTemplateThumbsTest, CellsShowTheirThumbnailsOnceLoaded)
{
    writeTemplate(QStringLiteral("1"), QStringLiteral("Green\n1.0\n1\n\n"), QSizeF(8, 10), 0, Qt::green);
    ThumbFlowPanel *panel = host().templates()->panel();
    // Thumbnails may arrive after the panel is first painted, so the panel is grabbed again until
    // the picture's colour appears. The limits are loose because JPEG does not keep pure green
    // exactly.
    ASSERT_TRUE(waitUntil([panel] {
        const QImage shot = panel->grab().toImage();
        const QColor centre = shot.pixelColor(panel->cellRect(0).center() - QPoint(0, 3));
        return centre.green() > 200 && centre.red() < 60;
    }));
    const QImage shot = panel->grab().toImage();
    // Two pixels inside the cell's corner is the cell's black ground, beside the picture; the
    // point (2, 2) of the panel lies in the white margin outside the cell.
    EXPECT_EQ(shot.pixelColor(panel->cellRect(0).topLeft() + QPoint(2, 2)), QColor(Qt::black));
    EXPECT_EQ(shot.pixelColor(QPoint(2, 2)), QColor(Qt::white));
}

// A tall picture keeps above its caption: no row of the cell holds both the picture's green and
// the caption's white.
TEST_F(DigitalTemplateThumbsTest, ATallPictureStandsAboveItsCaptionNotUnderIt)
{
    writeTemplate(QStringLiteral("1"),
                  QStringLiteral("Classic Portrait 8x10\n0.8\n1\n\n"),
                  QSizeF(8, 10),
                  0,
                  Qt::green);
    ThumbFlowPanel *panel = host().templates()->panel();
    ASSERT_TRUE(waitUntil([panel] {
        const QColor centre = panel->grab().toImage().pixelColor(panel->cellRect(0).center());
        return centre.green() > 200 && centre.red() < 60;
    }));
    const QImage shot = panel->grab().toImage();
    const QRect cell = panel->cellRect(0);
    // Both start at values no row of the cell can have, one below zero and one past the bottom, so
    // the two asserts after the loop prove that green and white were really found.
    int lowestGreen = -1;
    int highestWhite = cell.bottom() + 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Rows are visited from top to bottom, so the last assignment is the lowest green row.
            // White needs all three channels above 150, which keeps the picture's green from
            // counting as caption.
            if (pixel.green() > 150 && pixel.red() < 100)
                lowestGreen = y;
            if (pixel.red() > 150 && pixel.green() > 150 && pixel.blue() > 150)
                highestWhite = qMin(highestWhite, y);
        }
    }
    ASSERT_GE(lowestGreen, 0);
    ASSERT_LE(highestWhite, cell.bottom());
    EXPECT_LT(lowestGreen, highestWhite);
}

TEST_F(DigitalTemplateThumbsTest, ADoubleClickLoadsTheTemplateAsANewComposite)
{
    writeTemplate(QStringLiteral("1"), QStringLiteral("Portrait\n0.8\n1\n\n"));
    ThumbFlowPanel *panel = host().templates()->panel();
    // A plain click comes first, as it does when a user double-clicks.
    QTest::mouseClick(panel, Qt::LeftButton, {}, cellCentre(0));
    QTest::mouseDClick(panel, Qt::LeftButton, {}, cellCentre(0));
    DigitalCanvas *canvas = host().designer().getDigitalCanvas();
    ASSERT_NE(canvas, nullptr);
    // 8 by 10 agrees with the ratio of 0.8 in the description.
    EXPECT_EQ(canvas->getCanvasWidth(), 8.0);
    EXPECT_EQ(canvas->getCanvasHeight(), 10.0);
    EXPECT_EQ(QFileInfo(canvas->getCanvasDir()).absolutePath(), QFileInfo(m_folder + QStringLiteral("/Templates")).absoluteFilePath());
}

TEST_F(DigitalTemplateThumbsTest, DeletingAfterTheQuestionRemovesTheFolderAndBothGroupsEntries)
{
    const QString doomed = writeTemplate(QStringLiteral("100"), QStringLiteral("Doomed\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("200"), QStringLiteral("Kept\n1.0\n1\n\n"));
    TemplateDesigner &designer = host().designer();
    QStringList files;
    // One and Two list both templates while Three stays empty, so the delete meets groups with the
    // entry and a group without it.
    for (const QString &name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}) {
        IoResult<std::shared_ptr<TemplateGroup>> group
            = TemplateGroup::create(name, *designer.getAllTemplatesGroup());
        ASSERT_TRUE(group.ok());
        if (name != QLatin1String("Three"))
            group.value()->addAll(designer.getAllTemplatesGroup()->getGroupList());
        designer.getUserGroups().push_back(group.value());
        files.append(group.value()->getGroupFile());
    }
    // The groups were pushed straight into the designer's list, so the browser has to be told to
    // refresh its combo.
    host().templates()->updateGroupCombo();
    ThumbFlowPanel *panel = host().templates()->panel();

    // The second value of each answer aside, the first is the button's position: 0 is Cancel for
    // the first question, 1 is Yes for the second.
    ScriptedUser::current().answerInTurn(QStringLiteral("Are You Sure?"), {{0, false, QString()}, {1, false, QString()}});
    bool menuShown = false;
    // Runs while the context menu is open: finds it among the top-level widgets, checks its
    // entries and triggers the third. The order of the entries is checked first because the delete
    // action is picked by position.
    const auto pickDelete = [&menuShown] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *menu = qobject_cast<QMenu *>(top); menu && menu->isVisible()) {
                menuShown = true;
                QStringList items;
                for (QAction *action : menu->actions())
                    items.append(action->text());
                EXPECT_EQ(items, (QStringList{QStringLiteral("Load Template"), QStringLiteral("Rename"),
                                              QStringLiteral("Delete Template")}));
                menu->actions().at(2)->trigger();
                // Triggering an action from code does not close the menu, so it is closed here to
                // let the mouse event that opened it finish.
                menu->close();
            }
        }
    };
    // Scheduled before the click, because the menu is open only while the mouse event is being
    // handled; a timer set after the click would come too late.
    QTimer::singleShot(0, pickDelete);
    QTest::mousePress(panel, Qt::RightButton, {}, cellCentre(0));
    QTest::mouseRelease(panel, Qt::RightButton, {}, cellCentre(0));
    EXPECT_TRUE(menuShown);
    EXPECT_TRUE(QFileInfo::exists(doomed)) << "Cancel keeps the template";
    const auto asked = ScriptedUser::current().shownTitled(QStringLiteral("Are You Sure?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Yes")}));
    // Cancel is the preselected button, so a stray Return does not delete anything.
    EXPECT_EQ(asked.front().message.initialButton, 0);

    // The same path again, this time meeting the scripted Yes.
    QTimer::singleShot(0, pickDelete);
    QTest::mousePress(panel, Qt::RightButton, {}, cellCentre(0));
    QTest::mouseRelease(panel, Qt::RightButton, {}, cellCentre(0));
    EXPECT_FALSE(QFileInfo::exists(doomed));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("Kept")});
    // Only One and Two ever listed the template. The folder name is looked for between tag
    // brackets, so 100 is matched as a whole entry, and 200 must have survived the rewrite.
    for (const QString &file : files.mid(0, 2)) {
        QFile group(file);
        ASSERT_TRUE(group.open(QIODevice::ReadOnly));
        const QByteArray text = group.readAll();
        EXPECT_FALSE(text.contains(">100<")) << file.toStdString();
        EXPECT_TRUE(text.contains(">200<")) << file.toStdString();
    }
}

TEST_F(DigitalTemplateThumbsTest, RenameAsksAgainAfterAnEmptyAnswerAndRewritesTheDescription)
{
    const QString folder = writeTemplate(QStringLiteral("1"), QStringLiteral("Old\n0.8\n3\n5\n"));
    // The lab's ID is the 5 on the description's fourth line, and it is set before the host is
    // built.
    AppState::setLab(std::make_shared<OrvelLab>(QStringLiteral("5"), QStringLiteral("Five")), QStringLiteral("5"),
                     QStringLiteral("Five"));
    ThumbFlowPanel *panel = host().templates()->panel();
    // Selects the template that renameTemplate will act on.
    QTest::mouseClick(panel, Qt::LeftButton, {}, cellCentre(0));
    // The empty text is confirmed with button 0 and must lead to a second question, so two Rename
    // dialogs are counted below.
    ScriptedUser::current().answerInTurn(QStringLiteral("Please enter in a new name:"),
                                         {{0, false, QStringLiteral("")}, {0, false, QStringLiteral("New Name")}});
    host().templates()->renameTemplate();
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Rename")).size(), 2u);
    QFile description(folder + QStringLiteral("/description.txt"));
    ASSERT_TRUE(description.open(QIODevice::ReadOnly));
    // Only the first line changes; the ratio, the image count and the 5 are written back as they
    // were.
    EXPECT_EQ(description.readAll(), QByteArray("New Name\n0.8\n3\n5\n"));
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("New Name")});

    ScriptedUser::install();
    // Button 1 cancels here, unlike in the delete question where 0 does. The answer still carries
    // a text, which must not become the name.
    ScriptedUser::current().answer(QStringLiteral("Rename"), {1, false, QStringLiteral("Cancelled")});
    host().templates()->renameTemplate();
    EXPECT_EQ(shownNames(), QStringList{QStringLiteral("New Name")});
}

TEST_F(DigitalTemplateThumbsTest, GetMoreTemplatesAsksForTheInternetThenOpensTheStore)
{
    FakeWebServer web;
    ASSERT_TRUE(web.isListening());
    web.setReply(QStringLiteral("/probe"), QByteArray("ok"));
    ServiceAddresses::setMakerSiteAddress(web.url(QStringLiteral("")));
    // A space and an ampersand in the ID show whether it is encoded: 5 & 6 has to become 5+%26+6,
    // or the ampersand would start a new query parameter.
    AppState::setLab(std::make_shared<OrvelLab>(QStringLiteral("5 & 6"), QStringLiteral("Lab")), QStringLiteral("5 & 6"),
                     QStringLiteral("Lab"));
    FakeDesktopOpener opener(pathInHome(QStringLiteral("opener")));

    // Nothing listens on the closed port, so the probe fails and the browser has to ask for a
    // connection. The scripted answer 0 is Cancel, after which no address may have been opened.
    InternetProbes::pointAt(QStringLiteral("http://127.0.0.1:") + QString::number(FakeWebServer::closedPort()) + QStringLiteral("/"));
    ScriptedUser::current().answer(QStringLiteral("Please connect to the Internet"), {0, false, QString()});
    clickButton(host().templates(), QStringLiteral("Get More Templates"));
    ASSERT_TRUE(waitUntil(
        [] { return !ScriptedUser::current().shownTitled(QStringLiteral("Please connect to the Internet")).empty(); }));
    const auto asked = ScriptedUser::current().shownTitled(QStringLiteral("Please connect to the Internet"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Continue")}));
    EXPECT_EQ(asked.front().message.initialButton, 1);
    EXPECT_TRUE(opener.recorded().isEmpty());

    // The probe now reaches the local server, so the same button goes on to the store.
    InternetProbes::pointAt(web.url(QStringLiteral("/probe")));
    clickButton(host().templates(), QStringLiteral("Get More Templates"));
    const QByteArray expected = web.url(QStringLiteral("/templates/?lid=5+%26+6&m=2")).toUtf8();
    // END comes after the address in the record, so waiting for it avoids comparing a half-written
    // one.
    EXPECT_TRUE(waitUntil([&] { return opener.recorded().contains("END"); }));
    EXPECT_EQ(opener.recorded(), expected + "\nEND 1\n");
}

TEST_F(DigitalTemplateThumbsTest, TheStoreAddressHasOneSlashBeforeItsPathWhateverTheSiteEndsWith)
{
    AppState::setLab(std::make_shared<OrvelLab>(QStringLiteral("7"), QStringLiteral("Lab")), QStringLiteral("7"),
                     QStringLiteral("Lab"));
    // One trailing slash, none and two must all give the same address. Calling the static method
    // after each change also shows that the site is looked up at the call and not remembered, and
    // no host window is needed.
    const char *sites[] = {"https://maker.example/", "https://maker.example", "https://maker.example//"};
    for (const char *site : sites) {
        ServiceAddresses::setMakerSiteAddress(QString::fromLatin1(site));
        EXPECT_EQ(DigitalTemplateThumbs::getTemplateStoreAddress(),
                  QStringLiteral("https://maker.example/templates/?lid=7&m=2"))
            << site;
    }
}

} // namespace orvella::test
