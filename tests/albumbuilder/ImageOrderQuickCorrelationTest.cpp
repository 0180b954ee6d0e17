/*
 * Tests the prompt that asks which print to order for an opening whose size the lab does not sell.
 * A question carries the album, the opening, the image and two callbacks, and the prompt ends by
 * running resume or cancel. After OK a second question sets the reach of the answer: Yes stores a
 * link for the album and the lab, while No, or closing that question, binds the one opening. The
 * first fixture asks directly and collects the callbacks in m_answers; the second raises the
 * prompt by placing images on a side and checks what ends up there.
 */
#include "albumbuilder/ImageOrderQuickCorrelation.h"

#include "album/AlbumCompany.h"
#include "album/AlbumFiling.h"
#include "album/AlbumMatPage.h"
#include "album/AlbumPageFile.h"
#include "album/AlbumPlacing.h"
#include "album/BuildAlbum.h"
#include "albumbuilder/AlbumMain.h"
#include "base/settings/DataHome.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"
#include "order/Order.h"

#include "support/AlbumFixture.h"
#include "support/EventWait.h"
#include "support/RecordingAlbumViews.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::AlbumFixture;

// Steps through the prompt's order sizes with the arrow keys until the text is chosen.
void chooseOrderSize(QWidget *prompt, const QString &text)
{
    auto *sizes = prompt->findChild<QComboBox *>();
    ASSERT_NE(sizes, nullptr);
    // findText() gives -1 for a text that is not in the list. The ASSERTs here leave the helper
    // and not the test.
    const int wanted = sizes->findText(text);
    ASSERT_GE(wanted, 0) << text.toStdString();
    sizes->setFocus();
    // Steps toward the wanted entry from either side: from entry 0 to entry 2 takes two presses of
    // Down, and the way back two of Up. The bound on steps ends the loop if the keys do not move
    // the choice, and the check below then fails.
    for (int step = 0; step < sizes->count() && sizes->currentIndex() != wanted; ++step)
        QTest::keyClick(sizes, sizes->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(sizes->currentText(), text);
}

// The test lab sells 2.5x3.5, 4x6, 5x7 and 8x10 and already correlates 5x3 with 8x10. The
// openings asked about are 11x9 ones, which no rule gives a size.
class ImageOrderQuickCorrelationTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        // AlbumCompany is one shared instance, so mats left by an earlier test are dropped before
        // the fixture brings its own.
        AlbumCompany::getInstance().resetAllMats();
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")));
        // Has to be on disk before the album is built, because the album takes its first links
        // from the lab's file.
        AlbumFixture::write(labFile(), "5x3=8x10\n");
        m_views = std::make_unique<test::RecordingAlbumViews>();
        const QString folder = m_albums->writeAlbum(AlbumFixture::record(), {});
        m_album = std::make_unique<BuildAlbum>(AlbumFixture::record(), folder, true);
        ASSERT_TRUE(m_album->pageList().isOpened());
        m_image = m_albums->kit.addImage(QStringLiteral("a.jpg"));
    }
    void TearDown() override
    {
        // The reverse of SetUp: the album goes first, then the views and the fixture that were
        // there before it, and the home last.
        m_album.reset();
        m_views.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    static QString labFile() { return DataHome::getLabAlbumSizeCorrelationsFile(); }

    OrderSizeQuestion question(const QString &albumSize = QStringLiteral("11x9"))
    {
        OrderSizeQuestion asked;
        // A plain pointer: the question does not keep the album alive, so it may be used only
        // while m_album stands.
        asked.strip = m_album.get();
        asked.albumSize = albumSize;
        asked.image = m_image;
        // Together with mat m1 this names the opening. The file of sizes for single openings joins
        // the two into the key m12.
        asked.locationId = QStringLiteral("2");
        asked.matId = QStringLiteral("m1");
        asked.action = QStringLiteral("AddImage");
        // Both callbacks append to m_answers, which so shows which of them ran, how often and in
        // what order.
        asked.resume = [this] {
            m_answers << QStringLiteral("resume");
        };
        asked.cancel = [this] {
            m_answers << QStringLiteral("cancel");
        };
        return asked;
    }

    // Asks the question; the body plays the photographer while the prompt is open. Fails when the
    // prompt never showed.
    void ask(const OrderSizeQuestion &asked, const std::function<void(QWidget *)> &body)
    {
        // The watch has to exist before the prompt does. The prompt must also be gone when ask()
        // returns, so that callers can check the answers straight away.
        const auto watch = test::whenWindowShows(QStringLiteral("Correlate Print Sizes"), body);
        ImageOrderQuickCorrelation::ask(asked);
        EXPECT_TRUE(watch->fired());
        EXPECT_EQ(test::findWindow(QStringLiteral("Correlate Print Sizes")), nullptr);
    }

    // Chooses the order size and answers "Remember Selection?" with the button.
    void answer(const OrderSizeQuestion &asked, const QString &orderSize, int rememberButton)
    {
        // Queued before the prompt opens, because the click on OK leads straight to this question.
        // The number is an index into the buttons No and Yes, so 0 is No and 1 is Yes;
        // CLOSED_OPTION stands for closing the question.
        m_user->answer(QStringLiteral("Remember Selection?"), {rememberButton, false, QString()});
        ask(asked, [&](QWidget *prompt) {
            chooseOrderSize(prompt, orderSize);
            test::clickButton(prompt, QStringLiteral("OK"));
        });
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<test::RecordingAlbumViews> m_views;
    std::unique_ptr<BuildAlbum> m_album;
    std::shared_ptr<ImageData> m_image;
    QStringList m_answers;
};

struct FitCase
{
    const char *name;
    QString albumSize;
    QString chosen;
    QString ordered;
};

// fitLength() works on two texts alone, so these cases need no home, album or window.
class FitLengthTest : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitLengthTest, OnlyALandscapeOpeningTurnsAPortraitOrSquarePrint)
{
    const FitCase &c = GetParam();
    EXPECT_EQ(ImageOrderQuickCorrelation::fitLength(c.albumSize, c.chosen), c.ordered);
}

// The first number is the width. A 10x8 opening lies on its side, so an 8x10 print is turned to
// 10x8; an upright or square opening leaves the print as chosen. Fractions count when the opening
// is judged: 10.5x10 is wider than high, so 4x6 becomes 6x4.
INSTANTIATE_TEST_SUITE_P(Orientation,
                         FitLengthTest,
                         ::testing::Values(FitCase{"LandscapeTurnsPortrait", "10x8", "8x10", "10x8"},
                                           FitCase{"PortraitKeepsLandscape", "8x10", "10x8", "10x8"},
                                           FitCase{"HalvesKeepTheirFraction", "7x5", "3.5x5", "5x3.5"},
                                           FitCase{"SquarePrintTurnsIntoItself", "10x8", "8x8", "8x8"},
                                           FitCase{"LandscapeKeepsLandscape", "10x8", "10x8", "10x8"},
                                           FitCase{"SquareOpeningKeepsPortrait", "10x10", "8x10", "8x10"},
                                           FitCase{"SquareOpeningKeepsLandscape", "10x10", "10x8", "10x8"},
                                           FitCase{"DecimalOpeningSides", "10.5x10", "4x6", "6x4"}),
                         [](const auto &row) { return std::string(row.param.name); });

struct DisplayCase
{
    const char *name;
    QString albumSize;
    QString shown;
};

class AlbumSizeDisplayTest : public ImageOrderQuickCorrelationTest,
                             public ::testing::WithParamInterface<DisplayCase>
{
};

TEST_P(AlbumSizeDisplayTest, TheFieldShowsTheSmallerWholeSideFirstAndTheListTheLabsSizesBackwards)
{
    const DisplayCase &c = GetParam();
    ask(question(c.albumSize), [&](QWidget *prompt) {
        EXPECT_EQ(prompt->size(), QSize(325, 225));
        auto *field = prompt->findChild<QLineEdit *>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), c.shown);
        EXPECT_TRUE(field->isReadOnly());
        auto *sizes = prompt->findChild<QComboBox *>();
        ASSERT_NE(sizes, nullptr);
        QStringList entries;
        // The entries are read in the order shown, so the comparison below checks their sequence
        // as well as their texts.
        for (int index = 0; index < sizes->count(); ++index)
            entries << sizes->itemText(index);
        EXPECT_EQ(entries, QStringList({"Select..", "8x10", "5x7", "4x6", "2.5x3.5"}));
        // The prompt opens with no size chosen; this first entry is not a size.
        EXPECT_EQ(sizes->currentText(), "Select..");
        test::clickButton(prompt, QStringLiteral("Cancel"));
    });
}

// Only the parts before the decimal point are compared. 11x9.5 compares 11 with 9 and is shown as
// 9.5x11, fraction kept; 10.5x10 compares 10 with 10 and stays, although fitLength() treats it as
// lying on its side.
INSTANTIATE_TEST_SUITE_P(Sizes,
                         AlbumSizeDisplayTest,
                         ::testing::Values(DisplayCase{"LandscapeTurns", "10x8", "8x10"},
                                           DisplayCase{"PortraitStays", "8x10", "8x10"},
                                           DisplayCase{"EqualWholePartsStay", "10.5x10", "10.5x10"},
                                           DisplayCase{"SmallerWholePartTurns", "11x9.5", "9.5x11"},
                                           DisplayCase{"SquareStays", "10x10", "10x10"}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ImageOrderQuickCorrelationTest, OkWithoutAChoiceWarnsAndKeepsThePromptOpen)
{
    ask(question(), [&](QWidget *prompt) {
        test::clickButton(prompt, QStringLiteral("OK"));
        EXPECT_TRUE(prompt->isVisible());
        // Going to a size and back to the first entry has to count as no choice, just like leaving
        // the list alone.
        chooseOrderSize(prompt, QStringLiteral("5x7"));
        chooseOrderSize(prompt, QStringLiteral("Select.."));
        test::clickButton(prompt, QStringLiteral("OK"));
        EXPECT_TRUE(prompt->isVisible());
        // A warning is not an answer: neither callback may run while the prompt stays open.
        EXPECT_TRUE(m_answers.isEmpty());
        test::clickButton(prompt, QStringLiteral("Cancel"));
    });

    const auto warnings = m_user->shownTitled(QStringLiteral("Please Select"));
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings.front().message.text, "Please select an Order Size to correlate with the Album Size.");
    EXPECT_EQ(warnings.front().message.messageKind, UserDialogs::WARNING_MESSAGE);
    // The warning comes before the second question, which is not reached without a size.
    EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Remember Selection?")).empty());
    EXPECT_EQ(m_answers, QStringList({"cancel"}));
}

TEST_F(ImageOrderQuickCorrelationTest, YesRemembersTheTurnedSizeForAlbumAndLabAndResumes)
{
    // The opening is 11 wide and 9 high, so the upright 8x10 is turned, and 10x8 is what gets
    // stored.
    answer(question(), QStringLiteral("8x10"), 1);

    const auto asked = m_user->shownTitled(QStringLiteral("Remember Selection?"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.front().message.text, "<html><p>Remember your selection for the next time?");
    EXPECT_EQ(asked.front().buttons, QStringList({"No", "Yes"}));
    // Yes, at index 1, is the button chosen beforehand.
    EXPECT_EQ(asked.front().message.initialButton, 1);
    EXPECT_EQ(m_answers, QStringList({"resume"}));
    // The album started from the lab's correlations.
    EXPECT_EQ(test::fileBytes(m_album->getAlbumSizeCorrelationsFile()), "11x9=10x8\n5x3=8x10\n");
    // Both files hold the old link and the new one in text order, so 11x9 stands before 5x3.
    EXPECT_EQ(test::fileBytes(labFile()), "11x9=10x8\n5x3=8x10\n");
    EXPECT_EQ(m_album->getLabSizeCorrelations().value("11x9"), "10x8");
    // Yes also binds the opening that was asked about, besides storing the link.
    EXPECT_EQ(m_album->getUncorrelatedOrderSize("m1", "2"), "10x8");
    // Another opening of the size now finds it through the correlation.
    EXPECT_EQ(m_album->getOrderSize("11x9", "m7", "1"), "10x8");
}

TEST_F(ImageOrderQuickCorrelationTest, NoBindsOnlyThisOpeningWritesNoCorrelationAndResumes)
{
    answer(question(), QStringLiteral("5x7"), 0);

    EXPECT_EQ(m_answers, QStringList({"resume"}));
    // The album's own file is not even created, and the lab's keeps its single line.
    EXPECT_FALSE(QFileInfo::exists(m_album->getAlbumSizeCorrelationsFile()));
    EXPECT_EQ(test::fileBytes(labFile()), "5x3=8x10\n");
    EXPECT_FALSE(m_album->getLabSizeCorrelations().contains("11x9"));
    // The same opening is not asked about again; another one still is.
    EXPECT_EQ(m_album->getOrderSize("11x9", "m1", "2"), "7x5");
    EXPECT_TRUE(m_album->getOrderSize("11x9", "m1", "1").isNull());
    // The binding is on disk too, under mat id m1 followed by location 2, with 5x7 turned to 7x5
    // for the opening of 11x9.
    EXPECT_EQ(AlbumFiling::openUncorrelatedOrders(m_album->getUnCorrelatedOrderFile()).value("m12"), "7x5");
}

TEST_F(ImageOrderQuickCorrelationTest, ClosingTheRememberQuestionCountsAsNo)
{
    // The photographer has already pressed OK on the size, so closing the second question does not
    // undo the choice: the drop resumes and the one opening is bound.
    answer(question(), QStringLiteral("5x7"), UserDialogs::CLOSED_OPTION);

    EXPECT_EQ(m_answers, QStringList({"resume"}));
    EXPECT_FALSE(QFileInfo::exists(m_album->getAlbumSizeCorrelationsFile()));
    EXPECT_EQ(m_album->getOrderSize("11x9", "m1", "2"), "7x5");
}

TEST_F(ImageOrderQuickCorrelationTest, CancelAndTheCloseBoxRunOnlyTheQuestionsCancel)
{
    for (const bool closeBox : {false, true}) {
        // Both rounds share one album and one list of answers. Without this the second round would
        // find two cancels.
        m_answers.clear();
        ask(question(), [&](QWidget *prompt) {
            // A size is chosen first, to show that leaving the prompt drops it.
            chooseOrderSize(prompt, QStringLiteral("5x7"));
            if (closeBox)
                prompt->close();
            else
                test::clickButton(prompt, QStringLiteral("Cancel"));
        });

        EXPECT_EQ(m_answers, QStringList({"cancel"})) << closeBox;
        // No size was bound to the opening, so it would be asked about again.
        EXPECT_TRUE(m_album->getOrderSize("11x9", "m1", "2").isNull()) << closeBox;
        EXPECT_TRUE(m_user->shownTitled(QStringLiteral("Remember Selection?")).empty());
    }
    EXPECT_EQ(test::fileBytes(labFile()), "5x3=8x10\n");
}

// The real prompt over the album builder window, raised by a drop into an opening of a size that
// the lab does not sell (3x5): answered, the drop completes at the chosen size.
class CorrelatePrintSizesPlacingTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_user = test::ScriptedUser::install();
        AlbumCompany::getInstance().resetAllMats();
        AlbumCompany::getInstance().resetCompanyAttributes();
        test::AlbumCatalogueBuilder::Company company = AlbumFixture::albumCompany();
        // The mats are added before the fixture is built from the company. Mat 10 has a single 3x5
        // opening; mat 11 has a 4x6 and a 5x7, which the lab sells, and then a 3x5, which it does
        // not.
        AlbumFixture::albumSize(company).mats.append(test::AlbumCatalogueBuilder::Mat{
            QStringLiteral("10"), {{"1", "3", "5", "0", "0", "Rectangle", ""}}});
        AlbumFixture::albumSize(company).mats.append(
            test::AlbumCatalogueBuilder::Mat{QStringLiteral("11"),
                                             {{"1", "4", "6", "-3", "-3", "Rectangle", ""},
                                              {"2", "5", "7", "3", "-3", "Rectangle", ""},
                                              {"3", "3", "5", "0", "3", "Rectangle", ""}}});
        m_albums = std::make_unique<AlbumFixture>(pathInHome(QStringLiteral("Project")), company);
        // AlbumMain receives a plain pointer to the window, so the window is made before it and
        // destroyed after it.
        m_window = std::make_unique<QWidget>();
        m_main = std::make_unique<AlbumMain>(m_window.get());
        // The mat keys end in the numbers added above, so side m1 has mat 10 and side m2 has mat
        // 11.
        const QString folder
            = m_albums->writeAlbum(AlbumFixture::record(),
                                   {{"1.ap", AlbumPageFile::Content{"m1", "C1_M2_S3_10", {}, {}}},
                                    {"2.ap", AlbumPageFile::Content{"m2", "C1_M2_S3_11", {}, {}}}});
        m_main->startBuildAlbum(AlbumFixture::record(), AlbumFiling::getAlbumRecordFile(folder));
        ASSERT_NE(m_main->getBuildAlbum(), nullptr);
    }
    void TearDown() override
    {
        // Goes before the window it points to and before the fixture whose album it has open.
        m_main.reset();
        m_window.reset();
        m_albums.reset();
        TempHomeTest::TearDown();
    }

    // An image of the project with a 150 x 100 thumbnail.
    std::shared_ptr<ImageData> image(const QString &name)
    {
        std::shared_ptr<ImageData> added = m_albums->kit.addImage(name);
        QImage thumb(150, 100, QImage::Format_RGB32);
        thumb.fill(Qt::darkCyan);
        // Saved at the path that the image itself gives for its thumbnail. A failed save fails the
        // test but still returns the image.
        EXPECT_TRUE(ImageUtils::saveJPEG(thumb, added->getThumbFile(), 1.0f).ok());
        return added;
    }

    std::shared_ptr<test::ScriptedUser> m_user;
    std::unique_ptr<AlbumFixture> m_albums;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<AlbumMain> m_main;
};

TEST_F(CorrelatePrintSizesPlacingTest, ADropIntoAnUnsoldSizeAsksAndIsPlacedAtTheChosenSize)
{
    BuildAlbum &album = *m_main->getBuildAlbum();
    const std::shared_ptr<AlbumMatPage> side = album.findMat(QStringLiteral("m1"));
    ASSERT_NE(side, nullptr);
    // The test takes the first location as the target, so the side must have this one opening and
    // no other.
    ASSERT_EQ(side->getLocationIDs().size(), 1);
    const QString location = side->getLocationIDs().first();
    const std::shared_ptr<ImageData> dropped = image(QStringLiteral("a.jpg"));
    // Has to be ready before the drop, since the drop leads to the prompt and on to this question.
    m_user->answer(QStringLiteral("Remember Selection?"), {1, false, QString()});

    bool asked = false;
    const auto watch = test::whenWindowShows(QStringLiteral("Correlate Print Sizes"), [&](QWidget *prompt) {
        asked = true;
        EXPECT_EQ(prompt->findChild<QLineEdit *>()->text(), "3x5");
        EXPECT_EQ(prompt->parentWidget(), m_window.get());
        // Left of and above the owner's centre.
        const QRect bounds = m_window->frameGeometry();
        // The halves are decimal here and the result is cut at the end: with the window at x = 0
        // and 801 wide, 400.5 - 155 = 245.5 becomes 245.
        EXPECT_EQ(prompt->pos(),
                  QPoint(int(bounds.x() + bounds.width() / 2.0 - 155),
                         int(bounds.y() + bounds.height() / 2.0 - 175)));
        // Nothing is placed while the photographer chooses.
        EXPECT_TRUE(side->getImageTable().empty());
        chooseOrderSize(prompt, QStringLiteral("5x7"));
        test::clickButton(prompt, QStringLiteral("OK"));
    });
    // The middle of the opening's outline is used as the drop point, so the image is sure to land
    // in that opening.
    side->setImageList({dropped}, side->getOpeningShapes().value(location).boundingRect().center());
    // Lets work that the drop has left in the event queue finish before the side is examined.
    QCoreApplication::processEvents();

    EXPECT_TRUE(asked);
    EXPECT_EQ(test::findWindow(QStringLiteral("Correlate Print Sizes")), nullptr);
    ASSERT_EQ(side->getImageTable().size(), 1u);
    EXPECT_EQ(side->getImageTable().begin()->second, dropped);
    const std::shared_ptr<CropSet> crop = side->getCropSet(location);
    ASSERT_NE(crop, nullptr);
    // A 3x5 opening is upright, so 5x7 stays as chosen, and exactly one print of it is ordered.
    EXPECT_EQ(cropOrderMap(m_albums->kit.order(), *dropped, *crop), (QMap<QString, int>{{"5x7", 1}}));
    // No links were written in SetUp, so the new one is the whole of both files.
    EXPECT_EQ(test::fileBytes(DataHome::getLabAlbumSizeCorrelationsFile()), "3x5=5x7\n");
    EXPECT_EQ(test::fileBytes(album.getAlbumSizeCorrelationsFile()), "3x5=5x7\n");
}

TEST_F(CorrelatePrintSizesPlacingTest, CancelInAReLayOfThreeLeavesOutOnlyTheImageThatNeededTheSize)
{
    const std::shared_ptr<AlbumMatPage> side = m_main->getBuildAlbum()->findMat(QStringLiteral("m2"));
    ASSERT_NE(side, nullptr);
    // Three images for three openings. The first two get sizes the lab sells, and c.jpg is left
    // with the 3x5.
    const AlbumPlacing::ImageList images{
        image(QStringLiteral("a.jpg")), image(QStringLiteral("b.jpg")), image(QStringLiteral("c.jpg"))};
    int asked = 0;
    const auto watch = test::whenWindowShows(QStringLiteral("Correlate Print Sizes"), [&](QWidget *prompt) {
        ++asked;
        EXPECT_EQ(prompt->findChild<QLineEdit *>()->text(), "3x5");
        test::clickButton(prompt, QStringLiteral("Cancel"));
    });
    AlbumPlacing::ReplaceValues values;
    values.toPlace = images;

    side->replaceMatImages(values);
    // Placing can go on after replaceMatImages() returns, so the test waits for two images. Events
    // then run once more, so that a third image or a second question already queued would show
    // before the counts are read.
    EXPECT_TRUE(test::waitUntil([&] { return side->getImageTable().size() == 2; }));
    QCoreApplication::processEvents();

    EXPECT_EQ(asked, 1);
    EXPECT_EQ(test::findWindow(QStringLiteral("Correlate Print Sizes")), nullptr);
    QStringList placed;
    for (const auto &[location, held] : side->getImageTable())
        placed << held->getName();
    // The table goes by location, so the names are sorted to keep the check free of that order.
    placed.sort();
    EXPECT_EQ(placed, QStringList({"a.jpg", "b.jpg"}));
    // Cancelling leaves no trace of c.jpg: it is not marked as being in the album and has no
    // prints ordered.
    EXPECT_FALSE(images.at(2)->isInAlbum());
    EXPECT_FALSE(m_albums->kit.order().hasOrders(*images.at(2)));
}

} // namespace
} // namespace orvella
