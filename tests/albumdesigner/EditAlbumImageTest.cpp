/*
 * Drives the pane in which the designer edits one placed image, and reads the outcome back from
 * the crop, the album side and the order. SetUp opens an album and keeps the side with id m1, the
 * crop in its opening kEditLocation and the image; the pane works on these same objects, so a test
 * can set up the crop directly and then call openPane. Showing the image loads the controls from
 * the crop, and returning to the designer ends the edit. Tests that loop over cases therefore
 * return before they open the pane again.
 */
#include "albumdesigner/EditAlbumImage.h"

#include "album/AlbumMatPage.h"
#include "album/BuildAlbum.h"
#include "albumdesigner/FullScreenAlbumDesigner.h"
#include "designer/ImageDisplay.h"
#include "editor/CropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/LabServicesManager.h"
#include "lab/OrvelLab.h"
#include "order/Order.h"
#include "orderentry/ImageServices.h"

#include "albumbuilder/AlbumMainFixture.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "widgets/ServicesButton.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella::test {

namespace {

const QString kEditLocation = QStringLiteral("C1_M2_S3_7_1");

} // namespace

class EditAlbumImageTest : public AlbumMainFixture
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(AlbumMainFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(openAlbum(writeThreeSides(AlbumFixture::record())));
        // Entries that are not mat pages fail the cast and are skipped; the side is then picked by
        // its id.
        for (const auto &page : album().getBuildAlbum()->getMatList()) {
            if (auto side = std::dynamic_pointer_cast<AlbumMatPage>(page); side && side->getMatID() == "m1")
                m_side = side;
        }
        ASSERT_TRUE(m_side);
        // Taken from the project and not from the page, so the tests rely on the first image being
        // the one placed in that opening.
        m_image = kit->images.front();
        m_crop = m_side->getCropSet(kEditLocation);
        ASSERT_TRUE(m_crop);
        m_designer = std::make_unique<FullScreenAlbumDesigner>(&window(), album());
        m_designer->resize(1000, 720);
        m_designer->show();
        // A window is painted only once it is exposed, and openPane waits for a painted picture.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_designer.get()));
    }
    void TearDown() override
    {
        // The designer refers to the main window and the album builder, so it goes before the base
        // class takes them down.
        m_designer.reset();
        // One test registers a services manager that refers to its own local variables, so the
        // services are installed anew after each test.
        ImageServices::install();
        AlbumMainFixture::TearDown();
    }

    EditAlbumImage &pane() const { return m_designer->getEditPane(); }
    ImageDisplay &display() const { return *pane().getImageDisplay(); }

    // The designer hands the placed image to the pane, which paints it.
    void openPane()
    {
        m_designer->showEditImage(*m_side, m_crop, m_image);
        ASSERT_EQ(m_designer->centralWidget(), &pane());
        // The size stays empty until the picture has been painted. pictureAt reads it without a
        // check, so this wait must come before any mouse work on the picture.
        ASSERT_TRUE(test::waitUntil([this] { return display().getCurrentImageDim().has_value(); }));
    }

    QPushButton *button(const QString &text) const
    {
        auto *found = qobject_cast<QPushButton *>(findButton(&pane(), text));
        // ASSERT macros cannot be used in a function that returns a value. A missing button is
        // reported here and comes back as null.
        EXPECT_NE(found, nullptr) << text.toStdString();
        return found;
    }
    // Whether the "Services" button shows its blue line.
    bool servicesChosen() const
    {
        auto *services = qobject_cast<ServicesButton *>(button(QStringLiteral("Services")));
        EXPECT_NE(services, nullptr);
        return services && services->servicesChosen();
    }
    QPushButton *rotateButton(bool right) const
    {
        // The two rotate buttons are told apart by their tool tips.
        auto *found = qobject_cast<QPushButton *>(findByToolTip(
            &pane(), right ? QStringLiteral("Rotate mask right") : QStringLiteral("Rotate mask left")));
        EXPECT_NE(found, nullptr);
        return found;
    }
    // Takes the first line edit found in the pane to be the angle field, so another one added
    // before it would break these tests.
    QString angleText() const { return pane().findChild<QLineEdit *>()->text(); }

    // A point of the picture in the view's coordinates, the picture's size being 1 by 1.
    QPoint pictureAt(double x, double y) const
    {
        // Works only after openPane. On a picture 600 pixels wide, x = 0.5 gives 300 pixels, to
        // which the picture's offset in the view is added.
        const QSize d = *display().getCurrentImageDim();
        return display().getTranslate() + QPoint(int(x * d.width()), int(y * d.height()));
    }

    std::shared_ptr<AlbumMatPage> m_side;
    std::shared_ptr<ImageData> m_image;
    std::shared_ptr<CropSet> m_crop;
    std::unique_ptr<FullScreenAlbumDesigner> m_designer;
};

TEST_F(EditAlbumImageTest, ShowingThePlacedImageSetsTheControlsFromTheCrop)
{
    // The crop is changed before the pane opens, because showing the image is what loads the
    // controls.
    m_crop->setIsSepia(true);
    m_crop->setCropSetRotation(-0.12);
    ASSERT_NO_FATAL_FAILURE(openPane());
    EXPECT_TRUE(pane().isEditing());
    EXPECT_TRUE(m_designer->isEditing());
    EXPECT_EQ(display().getImageData(), m_image);
    EXPECT_EQ(display().getCropper()->getCropSet(), m_crop);
    // A rotation is kept in hundredths, so -0.12 reads as 12 degrees to the left.
    EXPECT_EQ(angleText(), QStringLiteral("-12°"));
    EXPECT_TRUE(button(QStringLiteral("Sepia"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("Black & White"))->isChecked());
    EXPECT_TRUE(rotateButton(false)->isEnabled());
    EXPECT_TRUE(rotateButton(true)->isEnabled());
    EXPECT_TRUE(button(QStringLiteral("<< Return To Designer"))->isVisible());
    // The external editor is not offered here.
    EXPECT_EQ(findButton(&pane(), QStringLiteral("Open in external editor")), nullptr);
}

TEST_F(EditAlbumImageTest, AMaskAtALimitCannotTurnFurtherThatWay)
{
    // The limits are 0.35 either way, with right positive. At a limit only the button that turns
    // back stays enabled.
    const struct
    {
        const char *name;
        double rotation;
        bool left;
        bool right;
        const char *text;
    } cases[] = {
        {"level", 0.0, true, true, "0°"},
        {"right limit", 0.35, true, false, "35°"},
        {"left limit", -0.35, false, true, "-35°"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_crop->setCropSetRotation(c.rotation);
        ASSERT_NO_FATAL_FAILURE(openPane());
        EXPECT_EQ(rotateButton(false)->isEnabled(), c.left);
        EXPECT_EQ(rotateButton(true)->isEnabled(), c.right);
        EXPECT_EQ(angleText(), QString::fromUtf8(c.text));
        // Ends this edit, so that the next round opens the pane afresh with its own rotation.
        QTest::mouseClick(button(QStringLiteral("<< Return To Designer")), Qt::LeftButton);
    }
}

TEST_F(EditAlbumImageTest, ReturningStoresTheMovedCropSavesItAndRefitsTheOpening)
{
    enum class Way { Button, DoubleClickOnPane, DoubleClickOnPicture };
    const struct
    {
        const char *name;
        Way way;
    } cases[] = {
        {"return button", Way::Button},
        {"double click beside the picture", Way::DoubleClickOnPane},
        {"double click on the picture", Way::DoubleClickOnPicture},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A crop smaller than the image, so that it can move.
        *m_crop->getCropSetLocation() = QRectF(0.2, 0.2, 0.4, 0.4);
        // The side is told of the reset crop so that it refits the opening now. Without this,
        // later rounds would take their "before" rectangle from the crop the previous round had
        // moved.
        m_side->cropSetSaved(m_image->getID(), *m_crop);
        const QRectF openingBefore = m_side->getImageRectangles().value(kEditLocation);
        ASSERT_NO_FATAL_FAILURE(openPane());

        // The photographer drags the crop to the right and down.
        QTest::mousePress(&display(), Qt::LeftButton, {}, pictureAt(0.4, 0.4));
        QTest::mouseMove(&display(), pictureAt(0.45, 0.42));
        QTest::mouseMove(&display(), pictureAt(0.5, 0.45));
        QTest::mouseRelease(&display(), Qt::LeftButton, {}, pictureAt(0.5, 0.45));
        // Copied now, because the result is compared after the edit has ended.
        const QRectF moved = *display().getCropper()->getPercentageRectangle();
        // The drag starts at the crop's centre, (0.4, 0.4), and goes 0.1 right and 0.05 down, so
        // the left edge should go from 0.2 to about 0.3. The bound of 0.25 leaves room for
        // rounding to whole pixels.
        ASSERT_GT(moved.x(), 0.25);
        // The data file is deleted so that finding it again below proves that returning wrote it.
        ASSERT_TRUE(QFile::remove(m_image->getDataFile()));

        switch (c.way) {
        case Way::Button:
            QTest::mouseClick(button(QStringLiteral("<< Return To Designer")), Qt::LeftButton);
            break;
        case Way::DoubleClickOnPane:
            // Five pixels from the left edge at half height, which lies on the pane beside the
            // picture.
            QTest::mouseDClick(&pane(), Qt::LeftButton, {}, QPoint(5, pane().height() / 2));
            break;
        case Way::DoubleClickOnPicture:
            // The moved crop ends near (0.7, 0.65), so this point is on the picture but outside
            // the crop.
            QTest::mouseDClick(&display(), Qt::LeftButton, {}, pictureAt(0.9, 0.9));
            break;
        }

        EXPECT_FALSE(pane().isEditing());
        EXPECT_FALSE(m_designer->isEditing());
        EXPECT_NE(m_designer->centralWidget(), &pane());
        EXPECT_EQ(m_designer->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(*m_crop->getCropSetLocation(), moved);
        // The image looks the crop up by id, which shows that its own record moved too and not
        // only the object held here.
        EXPECT_EQ(*m_image->getCropSet(m_crop->getId())->getCropSetLocation(), moved);
        EXPECT_TRUE(QFile::exists(m_image->getDataFile()));
        EXPECT_NE(m_side->getImageRectangles().value(kEditLocation), openingBefore);
    }
}

TEST_F(EditAlbumImageTest, BlackAndWhiteAndSepiaExcludeEachOtherAndTheOrderFollows)
{
    // Two print sizes are ordered, to show that a change of tone reaches more than one print of
    // the crop.
    kit->order().updateQty(m_image, m_crop, kit->size(QStringLiteral("4x6")), 1);
    kit->order().updateQty(m_image, m_crop, kit->size(QStringLiteral("8x10")), 1);
    ASSERT_NO_FATAL_FAILURE(openPane());
    // Here the crop's id alone is the key, since the image's id is passed beside it.
    const QString cropKey = QString::number(m_crop->getId());
    // These steps build on each other: each starts from the tone the one before left, so they
    // cannot be reordered. Sepia puts service 21 on the prints and black and white 20, and a null
    // service means that none is left.
    const struct
    {
        const char *name;
        const char *toggle;
        bool bwAfter;
        bool sepiaAfter;
        const char *service; // each of the mask's prints' services afterwards
    } steps[] = {
        {"sepia on", "Sepia", false, true, "21"},
        {"black and white on turns sepia off", "Black & White", true, false, "20"},
        {"sepia on turns black and white off", "Sepia", false, true, "21"},
        {"sepia off", "Sepia", false, false, nullptr},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        QTest::mouseClick(button(QString::fromLatin1(step.toggle)), Qt::LeftButton);
        EXPECT_EQ(m_crop->isBlackAndWhite(), step.bwAfter);
        EXPECT_EQ(m_crop->isSepia(), step.sepiaAfter);
        EXPECT_EQ(button(QStringLiteral("Black & White"))->isChecked(), step.bwAfter);
        EXPECT_EQ(button(QStringLiteral("Sepia"))->isChecked(), step.sepiaAfter);
        // The lab allows print-level services: there its order document reads them.
        for (const char *size : {"4x6", "8x10"}) {
            EXPECT_EQ(
                kit->order().getPrintLevelServices(m_image->getID(), cropKey, QString::fromLatin1(size)),
                step.service ? QString::fromLatin1(step.service) : QString())
                << size;
        }
        // The view shows the new tone.
        EXPECT_TRUE(test::waitUntil([this] { return display().getCurrentImageDim().has_value(); }));
    }
}

TEST_F(EditAlbumImageTest, TheServicesBorderTellsWhetherTheImageHasServices)
{
    const struct
    {
        const char *name;
        bool imageLevel;
        bool cropLevel;
        bool chosen;
    } cases[] = {
        {"none", false, false, false},
        {"image level", true, false, true},
        {"crop level", false, true, true},
    };
    // Services for a whole crop are filed under the image's id with the crop's id joined to it,
    // unlike the key for prints.
    const QString cropKey = m_image->getID() + QString::number(m_crop->getId());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one order, so both levels are emptied first; otherwise the image's
        // service would still count in the crop round.
        kit->order().removeLabImageServices(m_image->getID());
        kit->order().removeLabImageServices(cropKey);
        if (c.imageLevel)
            kit->order().addLabImageServices(m_image->getID(), QStringLiteral("20"));
        if (c.cropLevel)
            kit->order().addLabImageServices(cropKey, QStringLiteral("21"));
        ASSERT_NO_FATAL_FAILURE(openPane());
        EXPECT_EQ(servicesChosen(), c.chosen);
        QTest::mouseClick(button(QStringLiteral("<< Return To Designer")), Qt::LeftButton);
    }
}

TEST_F(EditAlbumImageTest, ServicesOpensTheLabsManagerOverTheDesignerAndTheBorderFollows)
{
    QWidget *owner = nullptr;
    Order *asked = nullptr;
    // Stands in for the lab's dialog. It captures local variables by reference, so it must not be
    // called once this test has returned.
    LabServicesManager::set([&](OrvelLab &,
                                QWidget *over,
                                const std::shared_ptr<ImageData> &image,
                                const std::shared_ptr<CropSet> &crop,
                                Order *order) {
        owner = over;
        asked = order;
        // The photographer picks sepia for the crop.
        crop->setIsSepia(true);
        order->addLabImageServices(image->getID(), QStringLiteral("21"));
    });
    ASSERT_NO_FATAL_FAILURE(openPane());
    ASSERT_FALSE(servicesChosen());
    QTest::mouseClick(button(QStringLiteral("Services")), Qt::LeftButton);
    // The dialog must belong to the designer's window and not to the main window.
    EXPECT_EQ(owner, m_designer.get());
    EXPECT_EQ(asked, &kit->order());
    // The handler changed the order and the crop behind the pane's back, so these checks show that
    // the pane reads both again afterwards.
    EXPECT_TRUE(servicesChosen());
    EXPECT_TRUE(button(QStringLiteral("Sepia"))->isChecked());
    EXPECT_FALSE(button(QStringLiteral("Black & White"))->isChecked());
}

TEST_F(EditAlbumImageTest, ACompositesCropDoesNotRotate)
{
    m_image->setIsCompositeImage(true);
    ASSERT_NO_FATAL_FAILURE(openPane());
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        // Messages pile up over the rounds, so each round waits for one more than it began with.
        const std::size_t before = ScriptedUser::current().shownCount();
        // Pressed without a release, because a press is what would start the turning and its
        // repeat.
        QTest::mousePress(rotateButton(right), Qt::LeftButton);
        ASSERT_TRUE(test::waitUntil([before] { return ScriptedUser::current().shownCount() == before + 1; }));
        EXPECT_EQ(ScriptedUser::current().shown().back().message.text,
                  QStringLiteral("Cannot rotate crops on composite images."));
        // With the timer running, a held button would go on trying to turn the crop.
        EXPECT_FALSE(pane().getRotateRepeatTimer().isActive());
        QTest::mouseRelease(rotateButton(right), Qt::LeftButton);
        EXPECT_EQ(m_crop->getCropSetRotation(), 0.0);
        EXPECT_EQ(angleText(), QStringLiteral("0°"));
    }
}

TEST(EditAlbumImageRepeat, AHeldButtonWaitsLongerOnAMac)
{
    // The platform is passed in, so both delays can be checked on one machine.
    EXPECT_EQ(EditAlbumImage::rotateRepeatFirstDelay(false), 300);
    EXPECT_EQ(EditAlbumImage::rotateRepeatFirstDelay(true), 500);
    EXPECT_EQ(EditAlbumImage::ROTATE_REPEAT_INTERVAL, 100);
}

// The steps are counted as the repeat timer fires; its intervals are read, not timed.
TEST_F(EditAlbumImageTest, AHeldRotateButtonStepsAtOnceThenRepeatsUntilTheLimit)
{
    // The start decides how many steps are left: from 0.0 there are 35 steps of 0.01 to the limit,
    // and from 0.31 there are four, 0.32 to 0.35.
    const struct
    {
        const char *name;
        bool right;
        double start;
        double firstStep;
        double limit;
        const char *limitText;
    } cases[] = {
        {"right from level", true, 0.0, 0.01, 0.35, "35°"},
        {"right near the limit", true, 0.31, 0.32, 0.35, "35°"},
        {"left near the limit", false, -0.31, -0.32, -0.35, "-35°"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        m_crop->setCropSetRotation(c.start);
        *m_crop->getCropSetLocation() = QRectF(0.3, 0.3, 0.3, 0.3);
        ASSERT_NO_FATAL_FAILURE(openPane());
        QPushButton *held = rotateButton(c.right);
        QPushButton *other = rotateButton(!c.right);
        int steps = 0;
        QLineEdit *angle = pane().findChild<QLineEdit *>();
        // Connected after the pane has opened, so the text set on opening is not counted. From
        // here each change of the angle text is one step.
        const QMetaObject::Connection counting
            = QObject::connect(angle, &QLineEdit::textChanged, angle, [&steps] { ++steps; });

        QTest::mousePress(held, Qt::LeftButton);
        // The first step comes with the press itself, before the timer has fired.
        EXPECT_NEAR(m_crop->getCropSetRotation(), c.firstStep, 1e-9);
        EXPECT_EQ(steps, 1);
        const QTimer &repeat = pane().getRotateRepeatTimer();
        EXPECT_TRUE(repeat.isActive());
        EXPECT_EQ(repeat.interval(), 300);

        // Tests for at least two, since the timer may fire more than once before the condition is
        // looked at.
        ASSERT_TRUE(test::waitUntil([&] { return steps >= 2; }));
        // The long first delay applies once; after the first repeat the timer goes on at 100 ms.
        EXPECT_EQ(repeat.interval(), 100);
        // The button is still held down, so it is the limit that ends the turning and disables it.
        ASSERT_TRUE(test::waitUntil([&] { return !held->isEnabled(); }));
        EXPECT_NEAR(m_crop->getCropSetRotation(), c.limit, 1e-9);
        EXPECT_EQ(angleText(), QString::fromUtf8(c.limitText));
        // Rounded because the difference is not exact in floating point: (0.35 - 0.31) * 100 may
        // fall just short of 4, and a plain cast would give 3.
        EXPECT_EQ(steps, int(std::lround(std::fabs(c.limit - c.start) * 100)));
        EXPECT_TRUE(other->isEnabled());
        EXPECT_FALSE(repeat.isActive());
        // The counter is local to this round, so the connection that refers to it must end before
        // the next round.
        QObject::disconnect(counting);
        QTest::mouseRelease(held, Qt::LeftButton);
        QTest::mouseClick(button(QStringLiteral("<< Return To Designer")), Qt::LeftButton);
    }
}

TEST_F(EditAlbumImageTest, ReleasingARotateButtonStopsTheRepeatAndTellsTheSide)
{
    ASSERT_NO_FATAL_FAILURE(openPane());
    int told = 0;
    // Counts how often the crop tells its listeners that it was saved.
    struct Listener : CropSet::CropSetSavedNotify
    {
        int &count;
        explicit Listener(int &c)
            : count(c)
        {}
        void cropSetSaved(const QString &, CropSet &) override { ++count; }
    } listener(told);
    m_crop->addListener(&listener);
    QPushButton *right = rotateButton(true);
    QTest::mousePress(right, Qt::LeftButton);
    // 0.015 lies between the first step, 0.01, and the second, 0.02, so the wait ends only after
    // the timer has repeated at least once.
    ASSERT_TRUE(test::waitUntil([this] { return m_crop->getCropSetRotation() > 0.015; }));
    // Turning alone saves nothing; the listeners hear of it once, on release, however many steps
    // were made.
    EXPECT_EQ(told, 0);
    QTest::mouseRelease(right, Qt::LeftButton);
    // The listener lives on the stack, so it is taken off the crop before the test ends.
    m_crop->removeListener(&listener);
    EXPECT_FALSE(pane().getRotateRepeatTimer().isActive());
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(right->isEnabled());
    EXPECT_EQ(angleText(), m_crop->getCropSetRotationText());
}

} // namespace orvella::test
