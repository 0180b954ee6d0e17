/*
 * Drives the display pane of a real editor window, paints it into images and compares single
 * pixels, sizes and crop locations with what is expected. A test writes flat-coloured proxies,
 * shows an image through the editor and grabs the pane. A grab paints at once, while a scale job
 * stores its picture later, so tests that need the final picture wait until no job is in flight.
 * The scale job hooks are static and capture state of the running test, so they have to be
 * replaced before that state goes away. Mouse tests turn crop fractions into pane positions by
 * multiplying with the shown size and adding the 5 pixels left of and above the picture.
 */
#include "editor/ImageDisplayPane.h"

#include "base/settings/DataHome.h"
#include "base/settings/ViewerPreferences.h"
#include "editor/CropSetCropper.h"
#include "editor/ImageEditor.h"
#include "editor/PackageCropSetCropper.h"
#include "framework/GuiThreadCheck.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "image/ImageUtils.h"
#include "lab/Package.h"
#include "shell/ImageMain.h"

#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QSemaphore>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <vector>

namespace orvella {
namespace {

// The three colours lie far enough apart that the default tolerance cannot confuse them: red and
// background differ by 136 in the red channel, blue and background by 136 in the blue one.
const QColor paneTestRed(200, 30, 30);
const QColor paneTestBlue(30, 40, 200);
const QColor paneTestBackground(64, 64, 64);
// Keeps the 3:2 shape of the 3000 x 2000 original: 1100 * 2 / 3 is 733 after rounding.
const QSize paneTestProxy(1100, 733);
const QString paneTestErrorTitle = QStringLiteral("ERROR: Could not locate image");
// Only guards against a hang: a scale job at 400 % on a loaded machine may take seconds.
constexpr int paneTestDeadlineMs = 60000;

// JPEG leaves a flat colour within a few steps of what was written.
bool paneTestNear(const QColor &actual, const QColor &expected, int tolerance = 8)
{
    // Each channel is compared on its own and alpha is ignored. With the default tolerance a red
    // of 193 passes for 200, and 191 does not.
    return std::abs(actual.red() - expected.red()) <= tolerance
           && std::abs(actual.green() - expected.green()) <= tolerance
           && std::abs(actual.blue() - expected.blue()) <= tolerance;
}

std::string paneTestText(const QColor &colour)
{
    return QStringLiteral("(%1, %2, %3)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .toStdString();
}

// A real editor in a window, its project's images with low-resolution proxies of 1100 x 733 in a
// flat colour (high-resolution size 3000 x 2000), and a log of the scale jobs that ended.
class ImageDisplayPaneTest : public test::ProjectFixture
{
protected:
    // The violation count is taken before any widget exists, because TearDown compares against it.
    // The hooks are installed before the window is shown, so jobs started by the first paints are
    // logged too. A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ProjectFixture::SetUp();
        m_violations = GuiThreadCheck::violationCount();
        orders = std::make_unique<test::OrderTestProject>(projectFolder(QStringLiteral("Pane")));
        ImageMain::setLab(orders->lab);
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        // The window owns the editor as its Qt parent, so the raw editor and pane pointers are
        // valid only until window.reset().
        editor = new ImageEditor(window.get());
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(editor);
        pane = editor->getImagePane();
        placePaneUntilTheEditorDoes();
        editor->setProject(orders->project.get());
        logEndedJobs();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    void TearDown() override
    {
        // The hooks go first because they capture this fixture and sometimes locals of the test.
        // The window follows before the lab and the project are taken away, so the editor never
        // outlives the data it shows.
        ImageDisplayPane::setScaleJobHooks({});
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violations)
            << "a widget was touched off the GUI thread";
        window.reset();
        ImageMain::setLab(nullptr);
        orders.reset();
        ProjectFixture::TearDown();
    }

    // The editor's display area, which holds the pane's scroll area.
    ImageEditor::MyPanel *panel() const
    {
        // The cast is unchecked: the object name has to belong to a MyPanel. If no such child
        // exists the result is null.
        return static_cast<ImageEditor::MyPanel *>(
            editor->findChild<QWidget *>(QStringLiteral("imagePanel")));
    }

    // The editor puts its pane into its panel's scroll area once it lays itself out; until then
    // the test puts it where the editor will.
    void placePaneUntilTheEditorDoes()
    {
        // A scroll area puts its widget into a viewport, so the scroll area is the pane's
        // grandparent. Without a parent the holder is null, the cast gives null as well, and the
        // pane is placed here.
        QWidget *holder = pane->parentWidget() ? pane->parentWidget()->parentWidget() : nullptr;
        if (!qobject_cast<QScrollArea *>(holder))
            panel()->setImagePane(pane);
        // Without a layout the panel would not follow the size of the editor, and the tests that
        // resize the window depend on that. Zero margins let it fill the whole editor.
        if (!editor->layout()) {
            auto *area = new QVBoxLayout(editor);
            area->setContentsMargins(0, 0, 0, 0);
            area->addWidget(panel());
        }
    }

    void logEndedJobs()
    {
        // Sets both hooks at once: the empty first one also removes a start hook that a test
        // installed to hold its jobs.
        ImageDisplayPane::setScaleJobHooks({{}, [this](quint64 job, bool stored) {
                                                ended.push_back({job, stored});
                                            }});
    }

    // The format is named explicitly, so it does not depend on how the image's ID ends. The check
    // is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::shared_ptr<ImageData> addImage(const QString &name, const QColor &colour)
    {
        std::shared_ptr<ImageData> image = orders->addImage(name);
        QImage proxy(paneTestProxy, QImage::Format_RGB32);
        proxy.fill(colour);
        EXPECT_TRUE(proxy.save(lowResFile(*image), "JPEG", 95));
        return image;
    }

    QString lowResFile(const ImageData &image) const
    {
        return DataHome::getLowResDir(projectFolder(QStringLiteral("Pane"))) + QLatin1Char('/')
               + image.getID();
    }

    // update() only queues a paint, so callers grab the pane when they need one to have happened.
    void show(const std::shared_ptr<ImageData> &image)
    {
        editor->setImageData(image);
        pane->update();
    }

    // The crop-set cropper of the image's first mask, at the given location.
    CropSetCropper *installCropper(const ImageData &image, const QRectF &location)
    {
        // The location is given in fractions of the picture, so QRectF(0.25, 0.25, 0.5, 0.5) is
        // its middle half in each direction. The pane takes ownership of the cropper, and the
        // returned pointer is only borrowed from it.
        const std::shared_ptr<CropSet> crop = orders->firstCrop(image);
        crop->setCropSetLocation(std::make_shared<QRectF>(location));
        pane->addCropSetCropper(std::make_unique<CropSetCropper>(pane, crop, &pane->cropperEditor(), 1.0));
        return pane->getCropSetCropper();
    }

    QImage grabPane() const { return pane->grab().toImage(); }

    // Paints, then waits until no scale job is in flight: the one this paint started, or one an
    // earlier paint started while the test waited for the layout, has stored its picture.
    QImage paintSettled()
    {
        // The first picture is thrown away, since this grab is there to start the job. Only the
        // second grab can show what the job stored. A timeout is recorded as a failure, but a
        // picture is still returned.
        grabPane();
        const bool stored = test::waitUntil([this] { return !pane->hasScaleJob(); }, paneTestDeadlineMs);
        EXPECT_TRUE(stored) << "no scale job stored its picture";
        return grabPane();
    }

    // Reads widget coordinates as image pixels, which agree at a device pixel ratio of 1.
    QColor pixel(const QImage &painted, int x, int y) const { return painted.pixelColor(x, y); }
    QColor pictureCentre(const QImage &painted) const
    {
        // The picture starts half the margin in from the pane's top left corner, so its centre is
        // that offset plus half its size. The painting has to come from the pane at its present
        // size.
        const QSize size = pane->getImageSize();
        return painted.pixelColor(ImageDisplayPane::MARGIN / 2 + size.width() / 2,
                                  ImageDisplayPane::MARGIN / 2 + size.height() / 2);
    }

    // One entry per finished job; stored is false when the job ended without its picture being
    // taken over.
    struct EndedJob
    {
        quint64 job;
        bool stored;
    };

    std::unique_ptr<test::OrderTestProject> orders;
    std::unique_ptr<QWidget> window;
    ImageEditor *editor = nullptr;    // in the window
    ImageDisplayPane *pane = nullptr; // the editor's
    std::vector<EndedJob> ended;

private:
    int m_violations = 0;
};

TEST_F(ImageDisplayPaneTest, FittedPictureLeavesTheMarginAndFollowsTheWindow)
{
    show(addImage(QStringLiteral("a.jpg"), paneTestRed));
    // The second window is smaller, so the pane also has to shrink after it has once been fitted.
    for (const QSize windowSize : {QSize(1000, 700), QSize(760, 620)}) {
        SCOPED_TRACE(windowSize.width());
        window->resize(windowSize);
        // Hides the member function of the same name, hence the explicit this. It asks for the
        // size on each call, so the wait below sees the layout change.
        const auto panel = [this] {
            return this->panel()->size();
        };
        // The width condition rules out the layout of the previous turn. Just after the resize to
        // 760, a panel still 1000 wide and a pane of 990 would agree with each other and end the
        // wait too early.
        ASSERT_TRUE(test::waitUntil([&] {
            return panel().width() <= windowSize.width() && pane->size() == panel() - QSize(10, 10);
        })) << pane->width()
            << " x " << pane->height() << " in a panel of " << panel().width() << " x " << panel().height();
        const QSize expected = pane->size();
        EXPECT_EQ(pane->getPanelSize(), expected);
        // The pane sits in the middle of the panel, whole, without scroll bars.
        auto *scroll = qobject_cast<QScrollArea *>(pane->parentWidget()->parentWidget());
        ASSERT_NE(scroll, nullptr);
        // The pane is 10 pixels smaller than the panel in each direction, which leaves 5 on each
        // side when centred.
        EXPECT_TRUE(test::waitUntil([&] { return pane->mapTo(this->panel(), QPoint(0, 0)) == QPoint(5, 5); }))
            << pane->mapTo(this->panel(), QPoint(0, 0)).x();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0);

        const QImage painted = paintSettled();
        // A pane of 990 x 690 leaves 980 x 680 for the picture. At 3:2 a height of 680 would need
        // a width of 1020, so the width limits it and the picture becomes about 980 x 653.
        const QSize picture = pane->getImageSize();
        // The 3:2 picture fills the pane less the margin on its limiting side.
        EXPECT_TRUE(std::abs(picture.width() - (expected.width() - 10)) <= 1
                    || std::abs(picture.height() - (expected.height() - 10)) <= 1)
            << picture.width() << " x " << picture.height();
        EXPECT_TRUE(paneTestNear(pixel(painted, 4, 4), paneTestBackground))
            << paneTestText(pixel(painted, 4, 4));
        EXPECT_TRUE(paneTestNear(pixel(painted, 5, 5), paneTestRed)) << paneTestText(pixel(painted, 5, 5));
        // The last picture pixel in each direction: with a width of 980 it lies at x = 5 + 980 - 1
        // = 984. The background is probed two pixels further on, which leaves one pixel for
        // rounding.
        const QPoint last(5 + picture.width() - 1, 5 + picture.height() - 1);
        EXPECT_TRUE(paneTestNear(pixel(painted, last.x(), last.y()), paneTestRed));
        EXPECT_TRUE(paneTestNear(pixel(painted, last.x() + 2, last.y() + 2), paneTestBackground));
    }
}

struct PaneZoomCase
{
    float zoom;
    QSize pane;
    bool rescaled; // the scale job makes a picture of the fitted size; at 100 % the proxy stays
    bool scrolls;  // larger than the panel: scroll bars; smaller: centred in the panel
};

TEST_F(ImageDisplayPaneTest, ZoomSizesThePaneFromTheProxy)
{
    show(addImage(QStringLiteral("a.jpg"), paneTestRed));
    // The pane sizes are the proxy's 1100 x 733 times the zoom, not the original's 3000 x 2000: at
    // 0.5 the height is 366.5, rounded to 367. The cases run on one pane, so 100 % after 50 % also
    // checks that the unscaled proxy comes back. At 100 % the pane is already larger than the 1000
    // x 700 window and has to scroll.
    const std::vector<PaneZoomCase> cases = {
        {2.0f, QSize(2200, 1466), true, true},
        {0.5f, QSize(550, 367), true, false},
        {1.0f, QSize(1100, 733), false, true},
        {4.0f, QSize(4400, 2932), true, true},
    };
    auto *scroll = qobject_cast<QScrollArea *>(pane->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    QWidget *panel = this->panel();
    for (const PaneZoomCase &c : cases) {
        SCOPED_TRACE(c.zoom);
        pane->zoom(c.zoom);
        EXPECT_EQ(pane->getZoom(), c.zoom);
        EXPECT_EQ(pane->size(), c.pane);
        if (c.scrolls) {
            EXPECT_TRUE(test::waitUntil([scroll] {
                return scroll->horizontalScrollBar()->maximum() > 0
                       && scroll->verticalScrollBar()->maximum() > 0;
            }));
        } else {
            // In a panel of 1000 x 700 the 550 x 367 pane would start at (225, 166). The check
            // allows one pixel either way, because an odd difference cannot be halved evenly.
            const QPoint centred((panel->width() - c.pane.width()) / 2,
                                 (panel->height() - c.pane.height()) / 2);
            EXPECT_TRUE(test::waitUntil([&] {
                const QPoint at = pane->mapTo(panel, QPoint(0, 0));
                return std::abs(at.x() - centred.x()) <= 1 && std::abs(at.y() - centred.y()) <= 1;
            })) << pane->mapTo(panel, QPoint(0, 0)).x()
                << ", " << pane->mapTo(panel, QPoint(0, 0)).y();
            EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
        }
        const std::optional<QSize> fitted = pane->getCurrentImageDim();
        ASSERT_TRUE(fitted);
        const QImage painted = paintSettled();
        const QSize drawn = pane->getDisplayedImage().size();
        // Only the longer sides are compared, so rounding of the shorter side does not matter.
        if (c.rescaled)
            EXPECT_EQ(std::max(drawn.width(), drawn.height()), std::max(fitted->width(), fitted->height()));
        else
            EXPECT_EQ(drawn, paneTestProxy);
        EXPECT_TRUE(paneTestNear(pictureCentre(painted), paneTestRed));
    }
}

struct PaneToneCase
{
    const char *name;
    bool blackAndWhite;
    bool sepia;
    QColor atOnce;  // painted before the scale job ends
    QColor settled; // after it
};

TEST_F(ImageDisplayPaneTest, MaskFlagsPreviewBlackAndWhiteAndSepia)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), paneTestRed);
    // The expected tones are computed from the proxy as read back from its JPEG, so the
    // compression error is already in them and a tolerance of 3 is enough below. The pixel (550,
    // 366) is the middle of the 1100 x 733 proxy.
    const QImage proxy = image->getLowResImage(false);
    const QColor grey = ImageUtils::toBlackAndWhite(proxy).pixelColor(550, 366);
    const QColor sepia = ImageUtils::toSepia(proxy).pixelColor(550, 366);
    // Grey shows in the first paint, sepia only once the job has ended. With both flags set, the
    // picture is therefore grey at first and sepia afterwards.
    const std::vector<PaneToneCase> cases = {
        {"neither", false, false, paneTestRed, paneTestRed},
        {"black and white", true, false, grey, grey},
        {"sepia", false, true, paneTestRed, sepia},
        {"both: the grey proxy toned", true, true, grey, sepia},
    };
    show(image);
    // The crop covers 0.4 to 0.5 of each side, which keeps its outline and handles away from the
    // pixel (20, 20) probed below.
    installCropper(*image, QRectF(0.4, 0.4, 0.1, 0.1));
    const std::shared_ptr<CropSet> crop = editor->getCurrentCropSet();
    ASSERT_EQ(crop, orders->firstCrop(*image));
    for (const PaneToneCase &c : cases) {
        SCOPED_TRACE(c.name);
        crop->setIsBlackAndWhite(c.blackAndWhite);
        crop->setIsSepia(c.sepia);
        // Hold the job until the picture painted at once has been looked at.
        QSemaphore gate;
        // The semaphore starts at zero, so a starting job blocks in the hook. This works only
        // because the hook runs off the GUI thread; otherwise the grab below would wait for a
        // release that comes after it.
        ImageDisplayPane::setScaleJobHooks({[&gate](quint64) { gate.acquire(); },
                                            [this](quint64 job, bool stored) {
                                                ended.push_back({job, stored});
                                            }});
        pane->update();
        const QImage atOnce = grabPane();
        EXPECT_TRUE(paneTestNear(pixel(atOnce, 20, 20), c.atOnce, 3)) << paneTestText(pixel(atOnce, 20, 20));
        // Far more permits than needed, so that jobs started by the later paints pass the gate
        // without waiting.
        gate.release(1000);
        const QImage settled = paintSettled();
        EXPECT_TRUE(paneTestNear(pixel(settled, 20, 20), c.settled, 3))
            << paneTestText(pixel(settled, 20, 20));
        // The hook refers to the gate, which dies at the end of this turn, so it has to be
        // replaced first.
        logEndedJobs();
    }
    // If both tones came out equal, the table could not tell the sepia cases from the grey one.
    EXPECT_NE(sepia, grey);
}

TEST_F(ImageDisplayPaneTest, JobHeldWhileTheImageChangesNeverStores)
{
    const std::shared_ptr<ImageData> red = addImage(QStringLiteral("red.jpg"), paneTestRed);
    const std::shared_ptr<ImageData> blue = addImage(QStringLiteral("blue.jpg"), paneTestBlue);
    // Declared before the guard that releases it, so on leaving the test, even through a failed
    // ASSERT, the guard runs while the semaphore still exists.
    QSemaphore gate;
    // Both values are atomic because the hook writes them on the job's thread while the test reads
    // them. A heldJob of 0 means that no job has started yet.
    std::atomic<int> startedJobs = 0;
    std::atomic<quint64> heldJob = 0;
    ImageDisplayPane::setScaleJobHooks({[&](quint64 job) {
                                            // fetch_add returns the value before the addition, so
                                            // only the first job sees 0 and is held. Later jobs,
                                            // such as the one for the blue image, run through.
                                            if (startedJobs.fetch_add(1) == 0) {
                                                heldJob = job;
                                                gate.acquire();
                                            }
                                        },
                                        [this](quint64 job, bool stored) {
                                            ended.push_back({job, stored});
                                        }});
    // The held job is let go whatever happens below.
    const std::unique_ptr<QSemaphore, void (*)(QSemaphore *)> letGo(&gate,
                                                                    [](QSemaphore *s) { s->release(1000); });

    show(red);
    grabPane();
    // The red image's job has to be at the gate before the image changes; otherwise the blue
    // image's job could be the first one and be held instead.
    ASSERT_TRUE(test::waitUntil([&] { return heldJob.load() != 0; }, paneTestDeadlineMs));
    show(blue);
    // The red job is still blocked here, so this wait can end only if the pane no longer counts
    // that job as its own.
    const QImage blueSettled = paintSettled();
    EXPECT_TRUE(paneTestNear(pictureCentre(blueSettled), paneTestBlue));

    gate.release(1000);
    // Whether the job stored anything is known only once it has ended, so its log entry is awaited
    // before the result is checked.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const EndedJob &job : ended) {
                if (job.job == heldJob.load())
                    return true;
            }
            return false;
        },
        paneTestDeadlineMs))
        << "the held job never ended";
    for (const EndedJob &job : ended) {
        if (job.job == heldJob.load()) {
            EXPECT_FALSE(job.stored);
        }
    }
    EXPECT_TRUE(paneTestNear(pictureCentre(grabPane()), paneTestBlue));
    // Looks at the picture the pane keeps, in that picture's own coordinates, as well as at what
    // it painted.
    EXPECT_TRUE(paneTestNear(pane->getDisplayedImage().pixelColor(10, 10), paneTestBlue));
}

TEST_F(ImageDisplayPaneTest, PreviewCropPaintsTheCropOnlyAndAClickIntoItEndsIt)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), paneTestRed);
    show(image);
    CropSetCropper *cropper = installCropper(*image, QRectF(0.25, 0.25, 0.5, 0.5));
    paintSettled();
    const QSizeF shown = pane->getCurrentImageDimension();
    // The crop in pane coordinates. For a shown size of 980 x 653 it is 490 x 326 at (250, 168).
    const QRect crop(int(5 + 0.25 * shown.width()),
                     int(5 + 0.25 * shown.height()),
                     int(0.5 * shown.width()),
                     int(0.5 * shown.height()));
    // The outline lies on the crop's edge; these points keep clear of it.
    const QPoint inside = crop.center();
    // Twenty pixels left of the crop but still on the picture, so it is background only while the
    // preview hides the rest.
    const QPoint outside(crop.left() - 20, crop.center().y());
    const QPoint corner = crop.topLeft();

    // Goes through the editor's button if there is one, which also lets the test check that the
    // button pops out again. Without it the pane is switched directly.
    QAbstractButton *toggle = editor->findChild<QAbstractButton *>(QStringLiteral("previewCrop"));
    if (toggle)
        QTest::mouseClick(toggle, Qt::LeftButton);
    else
        pane->setClip(true);
    ASSERT_TRUE(pane->isClipped());
    // With the cropper disabled, the click below ends the preview and does not start a drag of the
    // mask.
    EXPECT_FALSE(cropper->isEnabled());
    const QImage clipped = grabPane();
    EXPECT_TRUE(paneTestNear(pixel(clipped, inside.x(), inside.y()), paneTestRed));
    EXPECT_TRUE(paneTestNear(pixel(clipped, outside.x(), outside.y()), paneTestBackground))
        << paneTestText(pixel(clipped, outside.x(), outside.y()));
    EXPECT_TRUE(paneTestNear(pixel(clipped, 20, 20), paneTestBackground));
    // No handle while clipped: the corner shows the outline colour at most one pixel wide.
    EXPECT_FALSE(paneTestNear(pixel(clipped, corner.x() + 2, corner.y() + 2), QColor(0, 255, 0), 60));

    QTest::mouseClick(pane, Qt::LeftButton, Qt::NoModifier, inside);
    EXPECT_FALSE(pane->isClipped());
    EXPECT_TRUE(cropper->isEnabled());
    if (toggle) {
        EXPECT_FALSE(toggle->isChecked());
    }
    // Probes the same points as in the clipped picture, so a difference can only come from the end
    // of the preview.
    const QImage restored = grabPane();
    EXPECT_TRUE(paneTestNear(pixel(restored, outside.x(), outside.y()), paneTestRed));
    EXPECT_TRUE(paneTestNear(pixel(restored, corner.x() + 2, corner.y() + 2), QColor(0, 255, 0), 60))
        << "the handle at the corner: " << paneTestText(pixel(restored, corner.x() + 2, corner.y() + 2));
}

TEST_F(ImageDisplayPaneTest, AnUnreadableProxyOrThumbnailIsToldOncePerImageShown)
{
    // The pane paints the proxy and the order strip the thumbnail; each is told on its own.
    const struct
    {
        const char *name;
        bool proxyReadable;
        bool thumbnailWritten;
    } cases[] = {{"unreadable proxy", false, true}, {"missing thumbnail", true, false}};
    const QString thumbs = DataHome::getThumbsDir(projectFolder(QStringLiteral("Pane")));
    ASSERT_TRUE(QDir().mkpath(thumbs));
    // A running count over both cases; it is brought up to date at the end of each turn, so the
    // checks compare with what was told before.
    int told = shownWithTitle(paneTestErrorTitle);
    for (const auto &test : cases) {
        SCOPED_TRACE(test.name);
        const std::shared_ptr<ImageData> broken
            = addImage(QStringLiteral("broken %1.jpg").arg(test.name), paneTestRed);
        const std::shared_ptr<ImageData> good = addImage(QStringLiteral("good %1.jpg").arg(test.name), paneTestBlue);
        if (!test.proxyReadable) {
            // addImage has just written a good proxy. It is truncated and overwritten, so the file
            // exists but cannot be decoded, and the block closes it before the image is shown.
            QFile file(lowResFile(*broken));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not a picture");
        }
        if (test.thumbnailWritten) {
            QImage thumbnail(60, 40, QImage::Format_RGB32);
            thumbnail.fill(paneTestRed);
            ASSERT_TRUE(thumbnail.save(thumbs + QLatin1Char('/') + broken->getID(), "JPEG"));
        }
        // Ordered, so that the strip shows the thumbnail.
        const std::shared_ptr<CropSet> crop = orders->firstCrop(*broken);
        ASSERT_TRUE(orders->order().updateQty(broken, crop, orders->size(QStringLiteral("4x6")), 2, false));
        // Remembered, like the quantity of 2 above, to check at the end that reporting the error
        // changed neither the masks nor the order.
        const qsizetype masks = broken->getCropSets().size();

        show(broken);
        // Several paints in a row, since the message must come once per showing and not once per
        // paint. The background is compared with tolerance 0 because no JPEG is involved in it.
        for (int paint = 0; paint < 3; ++paint) {
            const QImage painted = grabPane();
            if (!test.proxyReadable) {
                EXPECT_TRUE(paneTestNear(pixel(painted, 5, 5), paneTestBackground, 0));
                EXPECT_TRUE(
                    paneTestNear(pixel(painted, pane->width() / 2, pane->height() / 2), paneTestBackground, 0));
            }
        }
        pane->repaint();
        QCoreApplication::processEvents();
        // Shown again as the current image (a new size, the proxy loader's check): still told once.
        editor->checkSetImage(broken);
        pane->update();
        grabPane();
        EXPECT_EQ(shownWithTitle(paneTestErrorTitle), told + 1);

        // Showing another image in between is what makes the next showing count as a new one. The
        // good image has no thumbnail file either, but it is not ordered, and it adds nothing to
        // the count.
        show(good);
        paintSettled();
        show(broken);
        grabPane();
        grabPane();
        EXPECT_EQ(shownWithTitle(paneTestErrorTitle), told + 2) << "told again once the image is shown again";
        told = shownWithTitle(paneTestErrorTitle);

        EXPECT_EQ(broken->getCropSets().size(), masks);
        EXPECT_EQ(orders->firstCrop(*broken), crop);
        EXPECT_EQ(orders->order().getQty(*broken, *crop, *orders->size(QStringLiteral("4x6"))), 2);
    }
}

TEST_F(ImageDisplayPaneTest, RecordWithoutProxyOrSizePaintsThePlaceholderFitted)
{
    // Just imported: neither proxies nor sizes yet.
    auto image = std::make_shared<ImageData>(projectFolder(QStringLiteral("Pane")),
                                             QStringLiteral("new.jpg"),
                                             QString(),
                                             1,
                                             orders->project.get());
    image->setImageID(QStringLiteral("id-new.jpg"));
    orders->project->addImage(image, false);
    // Precondition of the test: with a known size this would be an ordinary image, not a fresh
    // record.
    ASSERT_FALSE(image->getHighResSize());
    show(image);
    paintSettled();
    const QImage placeholder = image->getLowResImage(false);
    ASSERT_FALSE(placeholder.isNull());
    const QSize drawn = pane->getImageSize();
    // The placeholder has to fill the pane less the 10 pixels of margin in one direction exactly,
    // and keep its own proportions within 0.02.
    const QSize box = pane->size() - QSize(10, 10);
    EXPECT_TRUE(drawn.width() == box.width() || drawn.height() == box.height())
        << drawn.width() << " x " << drawn.height();
    EXPECT_NEAR(
        double(drawn.width()) / drawn.height(), double(placeholder.width()) / placeholder.height(), 0.02);
    // A proxy that does not exist yet is no error here, unlike the unreadable proxy file in the
    // test above.
    EXPECT_EQ(shownWithTitle(paneTestErrorTitle), 0);
}

TEST_F(ImageDisplayPaneTest, DragOnThePaneMovesTheCropMask)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), paneTestRed);
    show(image);
    CropSetCropper *cropper = installCropper(*image, QRectF(0.2, 0.2, 0.4, 0.4));
    paintSettled();
    const std::shared_ptr<CropSet> crop = cropper->getCropSet();
    const QSizeF shown = pane->getCurrentImageDimension();
    // The point at 0.4 of each side is the middle of a crop that reaches from 0.2 to 0.6, so the
    // press lands clear of the handles and moves the mask.
    const QPoint start(5 + int(0.4 * shown.width()), 5 + int(0.4 * shown.height()));
    const QPoint step(25, 15);

    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(pane, start + step);
    QTest::mouseMove(pane, start + 2 * step);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, start + 2 * step);

    const QRectF moved = *crop->getCropSetLocation();
    // Two steps of (25, 15) make (50, 30) pixels. At a shown width of 980, x goes from 0.2 to
    // about 0.251. The tight tolerance means that a move may not be rounded to whole pixels.
    EXPECT_NEAR(moved.x(), 0.2 + 50 / shown.width(), 1e-9);
    EXPECT_NEAR(moved.y(), 0.2 + 30 / shown.height(), 1e-9);
    EXPECT_NEAR(moved.width(), 0.4, 1e-9);
    EXPECT_NEAR(moved.height(), 0.4, 1e-9);

    // The bottom-right handle, where it is painted, follows the mouse down to the point under it.
    const QPoint corner(5 + int((moved.x() + moved.width()) * shown.width()),
                        5 + int((moved.y() + moved.height()) * shown.height()));
    const QPoint end = corner + QPoint(0, 20);
    QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, corner);
    QTest::mouseMove(pane, end);
    QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, end);
    const QRectF resized = *crop->getCropSetLocation();
    // Taking 5 off the mouse position turns it into picture coordinates, in which the crop's lower
    // edge is expected within a pixel.
    EXPECT_NEAR((resized.y() + resized.height()) * shown.height(), end.y() - 5, 1.0);
    // The top edge stays, at the whole pixel the cropper anchors it to.
    EXPECT_NEAR(resized.y() * shown.height(), moved.y() * shown.height(), 1.0);
}

TEST_F(ImageDisplayPaneTest, PlainCropperTakesTheMouseWhileShown)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), paneTestRed);
    show(image);
    CropSetCropper *maskCropper = installCropper(*image, QRectF(0.2, 0.2, 0.4, 0.4));
    paintSettled();
    const std::shared_ptr<CropSet> crop = maskCropper->getCropSet();
    const QRectF before = *crop->getCropSetLocation();
    const QSizeF shown = pane->getCurrentImageDimension();
    // The point lies inside the mask, which spans 0.2 to 0.6, and inside the plain cropper's 0.3
    // to 0.5, so either could take the drag.
    const QPoint start(5 + int(0.4 * shown.width()), 5 + int(0.4 * shown.height()));
    const auto drag = [this, start] {
        QTest::mousePress(pane, Qt::LeftButton, Qt::NoModifier, start);
        QTest::mouseMove(pane, start + QPoint(30, 30));
        QTest::mouseRelease(pane, Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 30));
    };

    // Lives on the stack and is only lent to the pane, so removeCropper() has to be called before
    // the test ends.
    Cropper plain(pane);
    plain.setPercentageRectangle(std::make_shared<QRectF>(0.3, 0.3, 0.2, 0.2));
    pane->setCropper(&plain);
    drag();
    EXPECT_EQ(*crop->getCropSetLocation(), before);
    EXPECT_NEAR(plain.getPercentageRectangle()->x(), 0.3 + 30 / shown.width(), 1e-9);

    // Disabled by hand, so that the check after removeCropper() proves that the call enables it
    // again.
    maskCropper->setEnabled(false);
    pane->removeCropper();
    EXPECT_EQ(pane->getCropper(), nullptr);
    EXPECT_TRUE(maskCropper->isEnabled());
    drag();
    EXPECT_NEAR(crop->getCropSetLocation()->x(), before.x() + 30 / shown.width(), 1e-9);
}

struct PanePackageCase
{
    const char *name;
    bool package;
    QRectF subCrop;
    bool outside;
};

TEST_F(ImageDisplayPaneTest, OnlyAPackageSubCropOutsideTheImageCountsAndTheTypeReachesTheSubCrops)
{
    const std::shared_ptr<ImageData> image = addImage(QStringLiteral("a.jpg"), paneTestRed);
    show(image);
    paintSettled();
    // A left edge of 0.9 and a width of 0.2 end at 1.1, a tenth beyond the picture. The last two
    // cases use the same rectangle, so only the kind of cropper explains their different results.
    const std::vector<PanePackageCase> cases = {
        {"package, sub-crop inside", true, QRectF(0.3, 0.3, 0.2, 0.2), false},
        {"package, sub-crop over the right edge", true, QRectF(0.9, 0.3, 0.2, 0.2), true},
        {"single mask over the right edge", false, QRectF(0.9, 0.3, 0.2, 0.2), false},
    };
    for (const PanePackageCase &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<CropSet> mask = orders->firstCrop(*image);
        // Made anew in each turn as horizontal, so the switch to vertical below is a real change
        // for it.
        const auto subMask = std::make_shared<CropSet>(
            std::make_shared<QRectF>(c.subCrop), CropSet::CROP_HORIZONTAL, CropSet::PARENT_EDIT_ORDER);
        if (c.package) {
            auto package = std::make_shared<Package>(QStringLiteral("Combo"), QStringLiteral("1"));
            package->addImageSize(std::make_shared<ImageSize>(4.0, 6.0), 1);
            auto cropper
                = std::make_unique<PackageCropSetCropper>(pane, mask, &pane->cropperEditor(), 1.5, package);
            // The sub-croppers are set before the package cropper is moved into the pane, because
            // the local pointer is null afterwards.
            cropper->setCroppers(
                {std::make_shared<CropSetCropper>(pane, subMask, &pane->cropperEditor(), 1.0)});
            pane->addCropSetCropper(std::move(cropper));
        } else {
            mask->setCropSetLocation(std::make_shared<QRectF>(c.subCrop));
            pane->addCropSetCropper(
                std::make_unique<CropSetCropper>(pane, mask, &pane->cropperEditor(), 1.0));
        }
        EXPECT_EQ(pane->hasCropperOutsideBounds(), c.outside);

        pane->setCropType(CropSet::CROP_VERTICAL);
        EXPECT_EQ(mask->getCropType(), CropSet::CROP_VERTICAL);
        if (c.package) {
            EXPECT_EQ(subMask->getCropType(), CropSet::CROP_VERTICAL);
        }
    }
}

TEST_F(ImageDisplayPaneTest, ZoomChooserSizesThePane)
{
    QComboBox *chooser = nullptr;
    // Finds the chooser by its contents, as the editor may have other combo boxes; findText gives
    // -1 where the entry is missing.
    for (QComboBox *box : editor->findChildren<QComboBox *>()) {
        if (box->findText(QStringLiteral("200%")) >= 0)
            chooser = box;
    }
    if (!chooser)
        FAIL() << "the editor's tool bar has no zoom chooser";
    show(addImage(QStringLiteral("a.jpg"), paneTestRed));
    ASSERT_EQ(chooser->currentText(), QStringLiteral("Zoom To Fit"));
    // Steps down with the keyboard, as a user would. The bound on the index ends the loop at the
    // last entry if 200% cannot be reached.
    while (chooser->currentText() != QStringLiteral("200%") && chooser->currentIndex() + 1 < chooser->count())
        QTest::keyClick(chooser, Qt::Key_Down);
    EXPECT_FLOAT_EQ(pane->getZoom(), 2.0f);
    EXPECT_EQ(pane->size(), QSize(2200, 1466));
    // Home selects the first entry, which has to be the fitting one: the pane takes the panel's
    // fitted size again.
    QTest::keyClick(chooser, Qt::Key_Home);
    EXPECT_EQ(pane->size(), pane->getPanelSize());
}

struct PaneBackgroundCase
{
    const char *name;
    std::optional<int> setting;
    QColor expected;
};

TEST_F(ImageDisplayPaneTest, BackgroundIsTheLightTableColourAndAloneWhileTheDisplayIsOff)
{
    show(addImage(QStringLiteral("a.jpg"), paneTestRed));
    // The absent setting has to come first, because a colour once written stays set for the
    // following turns. The cast is needed because 0xFF008000 does not fit into a positive int.
    const std::vector<PaneBackgroundCase> cases = {
        {"absent: built in", std::nullopt, paneTestBackground},
        {"opaque green", int(0xFF008000u), QColor(0, 128, 0)},
        {"without alpha: opaque all the same", 0x0000FF, QColor(0, 0, 255)},
    };
    // With the display off no picture may cover the background, so the corner and the centre are
    // both compared exactly.
    pane->setDisplayEnabled(false);
    for (const PaneBackgroundCase &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            ViewerPreferences::setLightTableBackgroundColor(*c.setting);
        pane->setupColorAttributes();
        const QImage painted = grabPane();
        EXPECT_EQ(pixel(painted, 5, 5), c.expected) << paneTestText(pixel(painted, 5, 5));
        EXPECT_EQ(pixel(painted, pane->width() / 2, pane->height() / 2), c.expected);
        EXPECT_TRUE(pane->getDisplayedImage().isNull());
    }
    // The picture has to come back without the image being shown anew.
    pane->setDisplayEnabled(true);
    EXPECT_TRUE(paneTestNear(pictureCentre(paintSettled()), paneTestRed));
}

} // namespace
} // namespace orvella
