// The album builder's View > "Composite Generator": the "Generate Composite Pages" dialog, its
// defaults and refusals, a run that turns album sides into composites of the project, and one such
// composite ordered from the light table on its way to the lab.

#include "albumbuilder/AlbumCompositeGenerator.h"

#include "album/AlbumCompany.h"
#include "album/BuildAlbum.h"
#include "base/XmlDocumentWriter.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "editor/ImageEditor.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lighttable/LightTable.h"
#include "lighttable/LightTablePanel.h"
#include "project/ui/ImageFiling.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "shell/ImageMain.h"
#include "templates/CompositeUtils.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/ColorChooserAnswer.h"
#include "support/EventWait.h"
#include "support/FakeLabUploadServer.h"
#include "support/FakeWebServer.h"
#include "support/FileFixtures.h"
#include "support/OrderRoadSession.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/QuantityEntry.h"
#include "support/ScriptedUser.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <memory>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::waitUntil;

// Opens the generator from the menu over an album laid out to hold the cases of interest: a
// black-and-white image, an image that is itself a composite, a panorama and an empty side. The
// dialog lives in m_dialog, which the helpers act on, so openGenerator() has to succeed before
// type() or press() is used. Results are judged by the folders below the project's Templates
// folder.
class AlbumCompositeGeneratorTest : public test::AlbumMainFixture
{
protected:
    void SetUp() override
    {
        test::AlbumMainFixture::SetUp();
        // The catalogue is written first and the mats held by AlbumCompany dropped afterwards, so
        // what is read next comes from the new files.
        test::AlbumCatalogueBuilder(DataHome::getAlbumCompaniesProgramDirectory()).write(AlbumFixture::compositeCompany());
        AlbumCompany::getInstance().resetAllMats();
        // The run test expects this number again as the longer side of each composite's
        // lowRes.jpg.
        ImagePreferences::setLowResSize(300);
    }
    void TearDown() override
    {
        // The pointer is already null when a run closed and deleted the dialog. One still open
        // after a refusal or a failed assertion is closed before the base fixture goes.
        if (m_dialog)
            m_dialog->close();
        test::AlbumMainFixture::TearDown();
    }

    QString templates() const { return kit->project->getProjectDir() + QStringLiteral("/Templates"); }
    QStringList compositeFolders() const
    {
        QStringList folders;
        for (const QString &name : QDir(templates()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            // Folders without a saved composite in them are passed over. When Templates does not
            // exist, or is a plain file, the list is simply empty, which the refusal tests rely
            // on.
            if (CompositeUtils::savedCompositeExists(templates() + QLatin1Char('/') + name))
                folders << templates() + QLatin1Char('/') + name;
        }
        return folders;
    }

    // Sides after the cover: 1 mat 10 with a.jpg (black and white) in its ellipse and b.jpg, a
    // composite, in its turned opening; 2 and 3 the panorama; 4 mat 7 empty.
    void openCompositeAlbum()
    {
        const std::shared_ptr<ImageData> a = kit->images.at(0);
        const std::shared_ptr<ImageData> b = kit->images.at(1);
        // Marked as a composite although it is an ordinary image of the fixture and has no folder
        // of its own under Templates. That is why it counts in the project's composite group but
        // not among the saved composites.
        b->setIsCompositeImage(true);
        // This mark on the crop set is what later shows up as a CropService in the composite's
        // template.
        a->getCropSets().first()->setIsBlackAndWhite(true);
        // An image is tied to its opening by the mat's key with the opening's number behind it, _1
        // for the ellipse and _2 for the turned opening. The third opening of mat 10 gets no
        // image.
        const QList<AlbumPageFile::Image> first{{a->getID(),
                                                 AlbumFixture::matKey("10") + QStringLiteral("_1"),
                                                 a->getCropSets().first()->getId(),
                                                 {}},
                                                {b->getID(),
                                                 AlbumFixture::matKey("10") + QStringLiteral("_2"),
                                                 b->getCropSets().first()->getId(),
                                                 {}}};
        // The two halves of the panorama name each other: s2 gives s3 as its partner and s3 gives
        // s2. Both carry mat 9.
        const QString recordFile = writeAlbum(
            record(QStringLiteral("1700000000021"), QStringLiteral("Wedding")),
            {{QStringLiteral("1.ap"), {QStringLiteral("s1"), AlbumFixture::matKey("10"), {}, first}},
             {QStringLiteral("2.ap"), {QStringLiteral("s2"), AlbumFixture::matKey("9"), QStringLiteral("s3"), {}}},
             {QStringLiteral("3.ap"), {QStringLiteral("s3"), AlbumFixture::matKey("9"), QStringLiteral("s2"), {}}},
             {QStringLiteral("4.ap"), {QStringLiteral("s4"), AlbumFixture::matKey("7"), {}, {}}}});
        ASSERT_NO_FATAL_FAILURE(showColumn());
        ASSERT_NO_FATAL_FAILURE(openAlbum(recordFile));
    }

    // View > "Composite Generator", as a person opens it.
    AlbumCompositeGenerator *openGenerator()
    {
        // The menu gives no handle to the dialog it opens, so the visible top-level windows are
        // searched for one of the right type. When none is found the pointer stays as it was, null
        // on a first call, and callers assert on it.
        chooseFrameItem({QStringLiteral("View"), QStringLiteral("Composite Generator")});
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *shown = dynamic_cast<AlbumCompositeGenerator *>(widget); shown && shown->isVisible())
                m_dialog = shown;
        }
        return m_dialog;
    }

    static void type(QLineEdit *field, const QString &text)
    {
        // The old text is selected and deleted first, because keyClicks() types at the cursor and
        // would otherwise add to the default, turning "4" into "41" for example.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    void press(const char *command)
    {
        // The button is looked up by object name and not by its label. A missing one stops the
        // helper before the click.
        auto *button = m_dialog->findChild<QPushButton *>(QString::fromLatin1(command));
        ASSERT_NE(button, nullptr) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Counts since the scripted user was installed, not since the last press. A test that expects
    // the same title again has to compare with the count from before.
    static size_t shown(const QString &title) { return test::ScriptedUser::current().shownTitled(title).size(); }

    // Becomes null when the dialog is deleted, and the tests use that as the sign that a run ended
    // well.
    QPointer<AlbumCompositeGenerator> m_dialog;
};

// The road of a generated composite from the album builder to the lab: the composites in the light
// table, one of them ordered on the Edit/Order tab, Project > "Create Lab Order" and the order folder
// the upload sends.
class AlbumCompositeGeneratorOrderTest : public AlbumCompositeGeneratorTest
{
protected:
    void SetUp() override
    {
        AlbumCompositeGeneratorTest::SetUp();
        // The session is built on both servers, so each must be listening before it is made. A
        // failure here keeps the test body from running.
        ASSERT_TRUE(m_maker.isListening()) << m_maker.errorString().toStdString();
        ASSERT_TRUE(m_lab.isListening());
        m_road = std::make_unique<test::OrderRoadSession>(m_maker, m_lab);
    }
    void TearDown() override
    {
        // The session refers to both servers and is ended first, while they and the base fixture
        // still exist.
        m_road.reset();
        AlbumCompositeGeneratorTest::TearDown();
    }

    LightTable *lightTable() const { return ImageMain::getLightTablePanel()->getLightTable(); }

    void clickTab(QWidget *page)
    {
        QTabWidget *tabs = window().getTabbedPane();
        const int index = tabs->indexOf(page);
        // indexOf() gives -1 for a widget that is not a tab, which would make the click below land
        // nowhere.
        ASSERT_GE(index, 0);
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        ASSERT_EQ(tabs->currentIndex(), index);
    }

    // View > "Filing / Grouping", then a press on the group's node.
    void pressGroup(const QString &label)
    {
        test::chooseMenuItem(&window(), {QStringLiteral("View"), QStringLiteral("Filing / Grouping")});
        QTreeView *tree = window().getImageFiling()->getTree();
        QModelIndex group;
        // The tree may still be filling, so the model is fetched and searched again on each poll.
        // MatchStartsWith lets a node carry more text after the label, and the wait also needs the
        // tree to be visible, as the node is clicked by position.
        ASSERT_TRUE(waitUntil([&] {
            QAbstractItemModel *model = tree->model();
            const QModelIndexList found = model->match(
                model->index(0, 0), Qt::DisplayRole, label, 1, Qt::MatchStartsWith | Qt::MatchRecursive);
            if (found.isEmpty())
                return false;
            group = found.first();
            return tree->isVisible();
        })) << label.toStdString();
        // A node below a collapsed parent has no rectangle, and one scrolled away lies outside the
        // viewport. Expanding and scrolling therefore come before visualRect() is asked for the
        // place to click.
        tree->expand(group.parent());
        tree->scrollTo(group);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(group).center());
    }

    // The light table's cell of the image double-clicked: the Edit/Order tab shows it.
    void editByDoubleClick(const std::shared_ptr<ImageData> &image)
    {
        const LightTable &table = *lightTable();
        const auto &images = table.getImages();
        const auto found = std::ranges::find(images, image);
        // The position in the list is worked out only after this check, since the end iterator
        // would give the index of a cell that holds no image.
        ASSERT_NE(found, images.end()) << "the light table shows no " << image->getName().toStdString();
        const int at = int(found - images.begin());
        const int columns = table.getColumnCount();
        // The images fill the table row by row. With 4 columns, for example, the image at index 6
        // sits in row 6 / 4 = 1, column 6 % 4 = 2.
        const QPoint cell = table.visualRect(table.model()->index(at / columns, at % columns)).center();
        QTest::mouseClick(lightTable()->viewport(), Qt::LeftButton, {}, cell);
        QTest::mouseDClick(lightTable()->viewport(), Qt::LeftButton, {}, cell);
        // Two conditions, because the tab can change before the editor holds the image; the order
        // panel is used straight after this returns.
        ASSERT_TRUE(waitUntil([this, &image] {
            return window().getTabbedPane()->currentWidget() == editor() && editor()->getImageData() == image;
        }));
    }

    static QStringList filesBelow(const QString &folder)
    {
        QStringList files;
        QDirIterator walk(folder, QDir::Files, QDirIterator::Subdirectories);
        while (walk.hasNext())
            files << walk.next();
        return files;
    }

    // Members are destroyed in reverse order of declaration, so the session, declared last, goes
    // before the servers it refers to even when TearDown() does not reset it.
    test::FakeWebServer m_maker;
    test::FakeLabUploadServer m_lab;
    std::unique_ptr<test::OrderRoadSession> m_road;
};

// Pins the defaults that the other tests build on: they leave the start at 1, the prefix at
// "Wedding" and often the end at the last page, and type only what they want to differ.
TEST_F(AlbumCompositeGeneratorTest, TheDialogStartsFromTheAlbumAndEscapeClosesIt)
{
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    EXPECT_EQ(m_dialog->windowTitle(), QStringLiteral("Generate Composite Pages"));
    EXPECT_EQ(m_dialog->prefixField()->text(), QStringLiteral("Wedding"));
    EXPECT_EQ(m_dialog->startField()->text(), QStringLiteral("1"));
    EXPECT_EQ(m_dialog->endField()->text(), QString::number(m_dialog->pageCount()));
    EXPECT_EQ(m_dialog->pageCount(), 4) << "the sides after the cover, to the last laid-out one";
    EXPECT_EQ(m_dialog->borderSizeBox()->currentText(), QStringLiteral("2"));
    EXPECT_EQ(m_dialog->borderSizeBox()->count(), 16);
    EXPECT_EQ(m_dialog->borderColorButton()->property("swatch").value<QColor>(), QColor(Qt::white));
    // The background starts from the open album's mat colour, while the border starts white
    // whatever the album.
    EXPECT_EQ(m_dialog->backgroundColorButton()->property("swatch").value<QColor>(),
              album().getBuildAlbum()->getMatColor());
    EXPECT_FALSE(m_dialog->shadowsBox()->isChecked());
    // The opacity field stays hidden as long as the shadows box is not ticked.
    EXPECT_FALSE(m_dialog->opacityField()->isVisible());

    QTest::keyClick(m_dialog, Qt::Key_Escape);
    // Either outcome counts as closed. The null test comes first so that a deleted dialog is not
    // asked whether it is visible.
    EXPECT_TRUE(waitUntil([this] { return m_dialog.isNull() || !m_dialog->isVisible(); }));
}

TEST_F(AlbumCompositeGeneratorTest, TheColourChoosersSetTheSwatchTheyWereOpenedFor)
{
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    const QColor background = m_dialog->backgroundColorButton()->property("swatch").value<QColor>();
    // Prepared before the press, because the answer has to be waiting when the chooser opens.
    const auto chosen = test::ColorChooserAnswer::choose(QColor(255, 0, 0));
    ASSERT_NO_FATAL_FAILURE(press("setbordercolor"));
    ASSERT_TRUE(waitUntil([&] { return chosen->fired(); }));
    EXPECT_EQ(chosen->answeredTitle(), QStringLiteral("Choose Color"));
    EXPECT_TRUE(waitUntil([this] {
        return m_dialog->borderColorButton()->property("swatch").value<QColor>() == QColor(255, 0, 0);
    }));
    // Both buttons lead to the same kind of chooser, so each half of the test also checks the
    // swatch that was not asked for.
    EXPECT_EQ(m_dialog->backgroundColorButton()->property("swatch").value<QColor>(), background);

    const auto cancelled = test::ColorChooserAnswer::cancel();
    ASSERT_NO_FATAL_FAILURE(press("setbackgroundcolor"));
    ASSERT_TRUE(waitUntil([&] { return cancelled->fired(); }));
    // After a cancel there is no change to wait for. Pending events are run instead, so a colour
    // set late would still be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(m_dialog->backgroundColorButton()->property("swatch").value<QColor>(), background);
    EXPECT_EQ(m_dialog->borderColorButton()->property("swatch").value<QColor>(), QColor(255, 0, 0));
}

TEST_F(AlbumCompositeGeneratorTest, NamesArePaddedByTheNumberOfPages)
{
    struct Case
    {
        int pages;
        int page;
        const char *name;
    };
    // The width is the number of digits in the page count: 12 pages give two, 9 give one and 120
    // give three. Page 7 of 120 becomes 007, and 107 already fills the width.
    const Case cases[] = {{12, 3, "Wedding_03"}, {12, 12, "Wedding_12"}, {9, 3, "Wedding_3"}, {120, 7, "Wedding_007"},
                          {120, 42, "Wedding_042"}, {120, 107, "Wedding_107"}};
    for (const Case &c : cases)
        EXPECT_EQ(AlbumCompositeGenerator::createCompositeName(QStringLiteral("Wedding"), c.page, c.pages),
                  QString::fromLatin1(c.name))
            << c.pages << " " << c.page;
}

TEST_F(AlbumCompositeGeneratorTest, RefusedValuesWarnAndGenerateNothing)
{
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    const int n = m_dialog->pageCount();
    struct Case
    {
        QString start;
        QString end;
        QString prefix;
        const char *title;
    };
    // One case for each way a value can be refused. The start fails at 0, past the last page and
    // as text; the end fails before the start and past the last page; the name fails when blank,
    // with a slash in it and as dots alone.
    const Case cases[] = {
        {QStringLiteral("0"), QString::number(n), QStringLiteral("Wedding"), "Incorrect Start Page Value"},
        {QString::number(n + 1), QString::number(n), QStringLiteral("Wedding"), "Incorrect Start Page Value"},
        {QStringLiteral("x"), QString::number(n), QStringLiteral("Wedding"), "Incorrect Start Page Value"},
        {QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Wedding"), "Incorrect End Page Value"},
        {QStringLiteral("1"), QString::number(n + 1), QStringLiteral("Wedding"), "Incorrect End Page Value"},
        {QStringLiteral("1"), QString::number(n), QStringLiteral("  "), "Enter Name"},
        {QStringLiteral("1"), QString::number(n), QStringLiteral("a/b"), "No Special Characters"},
        {QStringLiteral("1"), QString::number(n), QStringLiteral("..."), "Choose Different Name"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        // All three fields are typed again for each case, so a bad value from the case before
        // cannot cause the refusal.
        type(m_dialog->startField(), c.start);
        type(m_dialog->endField(), c.end);
        type(m_dialog->prefixField(), c.prefix);
        // Three of the cases share a title, so the count from before the press is needed to see
        // that this press brought exactly one message.
        const size_t before = shown(QString::fromLatin1(c.title));
        ASSERT_NO_FATAL_FAILURE(press("generatepages"));
        EXPECT_EQ(shown(QString::fromLatin1(c.title)), before + 1);
        EXPECT_TRUE(compositeFolders().isEmpty());
    }
    // A name that equals a project image without its extension, in any case, is refused.
    kit->images.at(0)->setName(QStringLiteral("Party_2.JPG"));
    type(m_dialog->startField(), QStringLiteral("1"));
    type(m_dialog->endField(), QString::number(n));
    // Pages 1 to 4 with this prefix give party_1 to party_4, and party_2 matches Party_2.JPG once
    // case and extension are set aside. A clash on a single page refuses the whole run.
    type(m_dialog->prefixField(), QStringLiteral("party"));
    const size_t before = shown(QStringLiteral("Choose Different Name"));
    ASSERT_NO_FATAL_FAILURE(press("generatepages"));
    EXPECT_EQ(shown(QStringLiteral("Choose Different Name")), before + 1);
    EXPECT_TRUE(compositeFolders().isEmpty());
    EXPECT_TRUE(m_dialog->isVisible());
}

TEST_F(AlbumCompositeGeneratorTest, ARunMakesOneCompositeASideAndTellsHowItWent)
{
    test::QtThreadWarnings warnings;
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    // Switched on so that the message appears at the end of the run. The answer scripted below
    // also leaves the switch off, which is checked after the run.
    MessageSwitches::setShowCompositeGeneratorInaccurateMessage(true);
    test::ScriptedUser::current().answer(QStringLiteral("Approximation Message"), {0, true, QString()});
    // A check box reacts to clicks on its indicator and label only, and the widget can be wider
    // than both. A point 4 pixels from the left edge falls on the indicator, where the middle
    // might miss.
    QTest::mouseClick(m_dialog->shadowsBox(), Qt::LeftButton, {}, QPoint(4, m_dialog->shadowsBox()->height() / 2));
    ASSERT_TRUE(m_dialog->shadowsBox()->isChecked());
    // The bar's texts while the run goes: the panorama advances it by two.
    QStringList texts;
    // The progress window comes and goes during the run, and a QPointer turns null with it, so the
    // timer does not touch a deleted bar.
    QPointer<QProgressBar> bar;
    QTimer poll;
    // Runs from a timer because the test itself is held up while the run goes on. It looks for the
    // window until the bar is found and then notes a text only when it differs from the last, so
    // the list holds the steps in order.
    QObject::connect(&poll, &QTimer::timeout, &poll, [&texts, &bar] {
        if (!bar) {
            if (QWidget *progress = test::findWindow(QStringLiteral("Generating Composites")))
                bar = progress->findChild<QProgressBar *>();
        }
        if (bar && (texts.isEmpty() || texts.back() != bar->text()))
            texts << bar->text();
    });
    poll.start(1);
    ASSERT_NO_FATAL_FAILURE(press("generatepages"));
    // This message comes once the pages are done, so the polling stops only after the bar has had
    // its last text.
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("Approximation Message")) == 1; }));
    poll.stop();
    ASSERT_FALSE(texts.isEmpty()) << "no \"Generating Composites\" was seen";
    EXPECT_EQ(texts.front(), QStringLiteral("Page 1 of 4"));
    // The panorama covers sides 2 and 3 in one step, so the bar goes from page 2 straight to page
    // 4.
    EXPECT_FALSE(texts.contains(QStringLiteral("Page 3 of 4"))) << texts.join(", ").toStdString();
    EXPECT_TRUE(waitUntil([this] { return m_dialog.isNull(); })) << "a run that ends well closes the dialog";
    // Side 1 holds b.jpg, which is a composite and is left out of the result. The run ends with
    // this notice and without the "Success" message.
    EXPECT_EQ(shown(QStringLiteral("Composite images removed.")), 1u);
    EXPECT_EQ(shown(QStringLiteral("Success")), 0u);
    EXPECT_FALSE(MessageSwitches::getShowCompositeGeneratorInaccurateMessage());

    // Side 1 and the panorama (sides 2 and 3 as one); side 4 has no layout yet is in the range.
    const QStringList folders = compositeFolders();
    ASSERT_EQ(folders.size(), 3) << folders.join(' ').toStdString();
    QStringList names;
    // The folder names are not compared. The readable name is taken from inside each folder and
    // the list sorted, as the order of the folders need not follow the names.
    for (const QString &folder : folders)
        names << CompositeUtils::getTemplateDescription(folder);
    names.sort();
    // The number is that of the side and not a running count: the panorama takes the number of its
    // first side, so 3 is skipped and the last side is still 4.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Wedding_1"), QStringLiteral("Wedding_2"),
                                  QStringLiteral("Wedding_4")}));
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const QString id = CompositeUtils::getCompositeImageDataID(folder);
        // The id stored with the template must lead to an image record of the project, otherwise
        // the folder would be a composite that the project does not list.
        const std::shared_ptr<ImageData> record = kit->project->getImageData(id);
        ASSERT_NE(record, nullptr);
        EXPECT_TRUE(record->isCompositeImage());
        EXPECT_EQ(record->getName(), CompositeUtils::getTemplateDescription(folder) + QStringLiteral(".comp"));
        // xmllint and identify read the files independently of the program's own code, so an error
        // shared by its writer and its reader would still show.
        const test::OutsideToolRun width = test::runOutsideTool(
            QStringLiteral("xmllint"),
            {QStringLiteral("--xpath"), QStringLiteral("string(/DigitalTemplate/TemplateWidth)"),
             folder + QStringLiteral("/template.xml")});
        const bool panorama = CompositeUtils::getTemplateDescription(folder) == QLatin1String("Wedding_2");
        EXPECT_EQ(width.output.trimmed(), panorama ? QStringLiteral("24.0") : QStringLiteral("12.0"))
            << "a panorama is twice as wide";
        const test::OutsideToolRun size = test::runOutsideTool(
            QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), folder + QStringLiteral("/lowRes.jpg")});
        const QStringList sides = size.output.trimmed().split(QLatin1Char(' '));
        ASSERT_EQ(sides.size(), 2) << size.output.toStdString();
        // Which side is longer depends on the composite's shape, so the larger of the two is
        // compared with the low-resolution size set in SetUp().
        EXPECT_EQ(std::max(sides[0].toInt(), sides[1].toInt()), 300);
    }
    // They are the project's "Composite Images", and what the project's opening lists.
    const ImageGroup::ImageList grouped = kit->project->getCompositeImagesGroup()->getImageDataList();
    // The group goes by the mark on the image record and so includes b.jpg. The list of saved
    // composites below goes by the folders under Templates and holds three.
    EXPECT_EQ(grouped.size(), 4u) << "the three made and b.jpg";
    const auto listed = CompositeUtils::getSavedCompositeImageDatas(*kit->project);
    ASSERT_TRUE(listed.ok()) << listed.errorMessage().toStdString();
    EXPECT_EQ(listed.value().size(), 3u);
    EXPECT_EQ(warnings.seen(), 0);

    // Closed and opened again, the project lists them once more as its composites.
    ASSERT_TRUE(kit->project->saveProjectNow().ok());
    // Saved before it is closed, so what the second opening finds has come from the disk. The kit
    // keeps its own pointer to the closed project, which is why its folder can still be asked for.
    ASSERT_TRUE(ImageMain::closeProject());
    ImageProject::OpenResult reopened = ImageProject::getProject(kit->project->getProjectDir(), nullptr);
    ASSERT_TRUE(reopened) << reopened.message.toStdString();
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        const std::shared_ptr<ImageData> again
            = reopened.project->getImageData(CompositeUtils::getCompositeImageDataID(folder));
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(again->isCompositeImage());
        const ImageGroup::ImageList listedAgain = reopened.project->getCompositeImagesGroup()->getImageDataList();
        // Compared by pointer: the group must list the very record that the project returns for
        // the id.
        EXPECT_NE(std::ranges::find(listedAgain, again), listedAgain.end());
    }
}

TEST_F(AlbumCompositeGeneratorTest, AFailedRunSaysSoAndLeavesTheDialogOpen)
{
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    // A file where the composites' folder belongs: no composite folder can be made.
    QDir(templates()).removeRecursively();
    // writeFile() is given a path relative to the home folder, so the absolute path is converted
    // first. The Templates folder had to be removed before a file could take its name.
    writeFile(QDir(homePath()).relativeFilePath(templates()), "in the way");
    ASSERT_NO_FATAL_FAILURE(press("generatepages"));
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("Error Generating Composites")) == 1; }));
    // Only the beginning is compared, because the text goes on with details of the error.
    EXPECT_TRUE(test::ScriptedUser::current()
                    .shownTitled(QStringLiteral("Error Generating Composites"))
                    .front()
                    .message.text.startsWith(QStringLiteral("<html>There was an error generating your composite <p>")));
    QCoreApplication::processEvents();
    EXPECT_FALSE(m_dialog.isNull());
    EXPECT_TRUE(m_dialog->isVisible());
    EXPECT_EQ(shown(QStringLiteral("Success")), 0u);
    // A progress window left standing would cover a dialog that the user still needs. Deleted and
    // hidden both count as gone.
    EXPECT_TRUE(waitUntil([] {
        const QWidget *progress = test::findWindow(QStringLiteral("Generating Composites"));
        return !progress || !progress->isVisible();
    }));
}

TEST_F(AlbumCompositeGeneratorTest, ASideBecomesGreyLayersAtItsOpeningsWithTheChosenLook)
{
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false);
    // The start keeps its default of 1, so the range is side 1 alone, the one with mat 10 and its
    // two images.
    type(m_dialog->endField(), QStringLiteral("1"));
    // The list of 16 sizes starts at 0, so index 5 is the size 5 that each layer's Border shows
    // below.
    m_dialog->borderSizeBox()->setCurrentIndex(5);
    QTest::mouseClick(m_dialog->shadowsBox(), Qt::LeftButton, {}, QPoint(4, m_dialog->shadowsBox()->height() / 2));
    ASSERT_NO_FATAL_FAILURE(press("generatepages"));
    ASSERT_TRUE(waitUntil([this] { return m_dialog.isNull(); }));
    EXPECT_EQ(shown(QStringLiteral("Approximation Message")), 0u) << "switched off";

    const QStringList folders = compositeFolders();
    ASSERT_EQ(folders.size(), 1) << "start = end makes exactly one composite";
    const QString file = folders.front() + QStringLiteral("/template.xml");
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    ASSERT_TRUE(document.ok());
    // Nodes in pugixml are handles into the document and own nothing, so the document has to stay
    // alive for as long as the root and the layers are used.
    const pugi::xml_node root = document.value()->document_element();
    EXPECT_EQ(XmlUtils::getNodeValue(root.child("TemplateWidth")), QStringLiteral("12.0"));
    EXPECT_EQ(XmlUtils::getNodeValue(root.child("TemplateHeight")), QStringLiteral("12.0"));
    std::vector<pugi::xml_node> layers;
    for (const pugi::xml_node &layer : root.children("Layer"))
        layers.push_back(layer);
    ASSERT_EQ(layers.size(), 4u) << "the background and one layer an opening";
    // Starts at 1 because layer 0 is the background. Layers 1 to 3 are the openings of mat 10 in
    // order: the ellipse, the turned one and the empty one.
    for (size_t k = 1; k < layers.size(); ++k) {
        SCOPED_TRACE(k);
        const pugi::xml_node &layer = layers[k];
        EXPECT_EQ(XmlUtils::getNodeValue(layer.child("ColorR")), QStringLiteral("192"));
        EXPECT_EQ(XmlUtils::getNodeValue(layer.child("ColorG")), QStringLiteral("192"));
        const pugi::xml_node shadow = layer.child("ImageShadow");
        ASSERT_TRUE(shadow);
        const pugi::xml_node area = layer.child("ImageArea");
        EXPECT_STREQ(area.child("Border").text().get(), "5.0");
    }
    // Layer 2 is the turned opening, by 12 degrees. Layer 1 is checked as well, so a rotation
    // applied to the whole side would not pass.
    EXPECT_EQ(XmlUtils::getNodeValue(layers[2].child("LayerRotation")), QStringLiteral("12.0"));
    EXPECT_EQ(XmlUtils::getNodeValue(layers[1].child("LayerRotation")), QStringLiteral("0.0"));
    // The shape is compared as raw XML text, which is enough to tell an ellipse from the other
    // shapes without reading its geometry.
    const auto shapeOf = [](const pugi::xml_node &layer) {
        return QString::fromUtf8(XmlDocumentWriter::toRawBytes(layer.child("ImageArea").child("ImageAreaShape")));
    };
    EXPECT_TRUE(shapeOf(layers[1]).contains(QStringLiteral("ellipse"))) << shapeOf(layers[1]).toStdString();
    EXPECT_FALSE(shapeOf(layers[2]).contains(QStringLiteral("ellipse")));
    const QString placed = XmlUtils::getNodeValue(layers[1].child("ImageArea").child("Image"));
    EXPECT_EQ(placed, kit->images.at(0)->getImageID());
    EXPECT_EQ(XmlUtils::getNodeValue(layers[2].child("ImageArea").child("Image")), QStringLiteral(""))
        << "a composite is never put inside a composite";
    // Read back at 72 pixels per inch, as it was built: 864 x 864, shadows of blur 18 and offsets 5.
    const std::unique_ptr<TemplateDesigner> reader = TemplateDesigner::getRenderingInstance(nullptr, QSize(600, 600));
    // 12 inches at 72 pixels per inch make 12 x 72 = 864 pixels a side. The shadow values below
    // are in those pixels, so another resolution would change them.
    DigitalCanvas::Result back = DigitalCanvas::getRenderingInstance(file, reader.get(), 12.0, 12.0, 72);
    ASSERT_TRUE(back.ok()) << back.errorMessage().toStdString();
    EXPECT_EQ(back.value()->getSize(), QSize(864, 864));
    ASSERT_EQ(back.value()->getLayers().size(), 4u);
    for (size_t k = 1; k < 4; ++k) {
        ImageShadow *shadow = back.value()->getLayers()[k]->getShadow();
        ASSERT_NE(shadow, nullptr);
        EXPECT_EQ(shadow->getShadowRadius(), 18) << k;
        EXPECT_EQ(shadow->getShadowOffsetX(), 5) << k;
        EXPECT_EQ(shadow->getShadowOffsetY(), 5) << k;
    }
    back.value()->flush();
    // The query asks for the service wherever it stands in the template. It comes from a.jpg,
    // whose crop set was marked black and white when the album was written.
    const test::OutsideToolRun service = test::runOutsideTool(
        QStringLiteral("xmllint"), {QStringLiteral("--xpath"), QStringLiteral("string(//CropService/id)"), file});
    EXPECT_EQ(service.output.trimmed(), QStringLiteral("20")) << "the lab's black-and-white service";
}

TEST_F(AlbumCompositeGeneratorOrderTest, AGeneratedCompositeOrderedFromTheLightTableGoesToTheLabWithItsFiles)
{
    // The originals of the images the side places.
    QTemporaryDir originals;
    // The folder is deleted together with this object. It is declared at the top of the test so
    // that the originals are still there when the order is packed near the end.
    ASSERT_TRUE(originals.isValid());
    quint32 seed = 1;
    for (const std::shared_ptr<ImageData> &image : kit->images) {
        const QString file = originals.filePath(image->getName());
        // Written at the size the record already gives for the image, so the crops saved with it
        // still fit. A different seed for each image keeps the pictures from being the same.
        ASSERT_TRUE(test::writeNoiseJpeg(file, *image->getHighResSize(), seed++));
        image->setOriginalImage(file);
    }

    // ---- The album builder: View > "Composite Generator", side 1 only, "Generate Pages".
    ASSERT_NO_FATAL_FAILURE(openCompositeAlbum());
    ASSERT_NE(openGenerator(), nullptr);
    MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false);
    type(m_dialog->endField(), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(press("generatepages"));
    // Generating and uploading involve full-size pictures, so these waits allow 60 seconds instead
    // of the helper's usual time.
    ASSERT_TRUE(test::waitUntil([this] { return m_dialog.isNull(); }, 60000));
    const QStringList folders = compositeFolders();
    ASSERT_EQ(folders.size(), 1);
    const std::shared_ptr<ImageData> composite
        = kit->project->getImageData(CompositeUtils::getCompositeImageDataID(folders.front()));
    ASSERT_NE(composite, nullptr);
    ASSERT_EQ(composite->getName(), QStringLiteral("Wedding_1.comp"));

    // ---- The main window's light table, "Composite Images", the composite double-clicked.
    window().activateWindow();
    // Typed keys go to the focus widget of the active window, and the closed dialog may have left
    // another one active. The quantity typed further down depends on this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    ASSERT_NO_FATAL_FAILURE(clickTab(ImageMain::getLightTablePanel()));
    ASSERT_NO_FATAL_FAILURE(pressGroup(QString::fromLatin1(ImageGroup::COMPOSITE_IMAGES_NAME)));
    // all_of() holds for an empty list too, so the list must also have something in it. Without
    // that the wait could end before the group's images are shown.
    ASSERT_TRUE(waitUntil([this] {
        const auto &images = lightTable()->getImages();
        return !images.empty()
               && std::ranges::all_of(images, [](const auto &image) { return image->isCompositeImage(); });
    }));
    ASSERT_NO_FATAL_FAILURE(editByDoubleClick(composite));

    // ---- One 8x10 typed on the Edit/Order tab.
    ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
    // The field for this print size is looked up in the order panel, which shows the composite
    // because editByDoubleClick() waited for it.
    QLineEdit *field = test::quantityField(panel, QStringLiteral("8x10"));
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(test::typeQuantity(panel, field, QStringLiteral("1")));

    // ---- Project > "Create Lab Order": the studio, "Next >", "Finish"; the lab's first reply held
    // while the order lies in its folder.
    test::chooseMenuItem(&window(), {QStringLiteral("Project"), QStringLiteral("Create Lab Order")});
    QWidget *wizard = test::waitForWindow(QStringLiteral("Create Lab Order"), 60000);
    ASSERT_NE(wizard, nullptr);
    test::typeInto(wizard->findChild<QLineEdit *>(QStringLiteral("Studio Name")),
                   QStringLiteral("Lee Studio"));
    test::clickButton(wizard, QStringLiteral("Next >"));
    ASSERT_NE(test::findButton(wizard, QStringLiteral("Finish")), nullptr) << "page two";
    // Set before "Finish" starts the upload. The lab then keeps its first reply back, which holds
    // the upload at a known point while its archive is read from the folder.
    m_lab.holdNextReply();
    test::clickButton(wizard, QStringLiteral("Finish"));
    ASSERT_TRUE(test::waitUntil([this] { return m_lab.isHolding(); }, 60000));

    const QString uploads = pathInHome(QStringLiteral("Orvella/Uploads"));
    const QStringList parts = filesBelow(uploads);
    // The whole order must be packed as one file, since the checks below look for the pictures,
    // the masks and order.xml in the same archive.
    ASSERT_EQ(parts.size(), 1) << parts.join(u',').toStdString();
    // -Z1 makes unzip print the bare entry names, one to a line, which is what the split below
    // relies on.
    const test::OutsideToolRun listing
        = test::runOutsideTool(QStringLiteral("unzip"), {QStringLiteral("-Z1"), parts.first()});
    ASSERT_EQ(listing.exitCode, 0) << listing.output.toStdString();
    const QStringList entries = listing.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_TRUE(entries.contains(QStringLiteral("a.jpg"))) << listing.output.toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("b.jpg"))) << "a composite is never placed in a composite";
    // The openings' high-resolution masks, each beside the picture it cuts.
    QStringList masks;
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1String("HR_")) && entry.endsWith(QLatin1String("_mask")))
            masks << entry;
    }
    EXPECT_FALSE(masks.isEmpty()) << listing.output.toStdString();
    // "_mask" has five characters, so chopping five gives the name of the picture: HR_x_mask
    // belongs to HR_x, and both must be in the archive.
    for (const QString &mask : masks)
        EXPECT_TRUE(entries.contains(mask.chopped(5))) << mask.toStdString();

    QTemporaryDir unpacked;
    ASSERT_TRUE(unpacked.isValid());
    // Just order.xml is unpacked, into a folder of its own away from the upload. An exit code
    // other than 0 also covers an archive without that entry.
    ASSERT_EQ(test::runOutsideTool(QStringLiteral("unzip"),
                                   {QStringLiteral("-q"), parts.first(), QStringLiteral("order.xml"),
                                    QStringLiteral("-d"), unpacked.path()})
                  .exitCode,
              0);
    // The composite's line of the order document, by xmllint.
    const auto valueOf = [document = unpacked.filePath(QStringLiteral("order.xml"))](const QString &path) {
        // The path is asked below the one image-info whose name is the composite's, so values of
        // another image in the order cannot satisfy a check.
        const QString query = QStringLiteral("string(//image-info[name='Wedding_1.comp']/%1)").arg(path);
        return test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), query, document})
            .output.trimmed();
    };
    EXPECT_EQ(valueOf(QStringLiteral("DigitalTemplate/TemplateWidth")), QStringLiteral("12.0"))
        << "the composite's template is in the order";
    EXPECT_EQ(valueOf(QStringLiteral("image-sizes/image-size[size-id='8x10']/qty")), QStringLiteral("1"));

    // Let go only after the archive has been read. Once the upload goes on, the test no longer
    // counts on finding the file in its folder.
    m_lab.release();
    // The message alone is not enough: the fake lab must also be idle, so that no request is still
    // running when the servers are destroyed.
    ASSERT_TRUE(test::waitUntil(
        [this] {
            return !test::ScriptedUser::current().shownTitled(QStringLiteral("Upload Successful")).empty()
                   && m_lab.isIdle();
        },
        60000));
    EXPECT_TRUE(test::waitForWindowGone(QStringLiteral("Create Lab Order"), 60000));
}

} // namespace
} // namespace orvella
