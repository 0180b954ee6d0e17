/*
 * Works the editor's crop panel with the mouse and compares three views of a mask: the panel's
 * widgets, the editor's current mask and the record file on disk. The fixture builds an editor
 * over a lab project, and its helpers add an image with given masks, show it, click by object name
 * and read the saved masks back. An image is shown by setting it and then refreshing the mask
 * list, and a mask or an order changed behind the editor's back needs that refresh again. Some
 * tests put croppers of their own into the pane, over a display of fixed size, so that drags and
 * fits have exact numbers.
 */
#include "editor/ImageEditor.h"

#include "base/AppState.h"
#include "base/settings/PreferencesFile.h"
#include "editor/CropSetCropper.h"
#include "editor/CropSetListCellRenderer.h"
#include "editor/ImageDisplayPane.h"
#include "editor/PackageCropSetCropper.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "lab/Package.h"
#include "order/Order.h"
#include "project/PassiveImageImporter.h"

#include "editor/ImageEditorProxyLoader.h"
#include "editor/ImageEditorTones.h"
#include "support/EditorTestProject.h"
#include "support/EventWait.h"
#include "support/OrderTestProject.h"
#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"
#include "support/ScriptedUser.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;

// One mask of an image made by the test: kind, orientation and rectangle (fractions).
// Holds every proxy load of the editor at its gate while it lives; opened when it goes, the
// loaders then go on (their state is shared with them, so it outlives the test).
class MasksTestLoaderGate
{
public:
    // The hook keeps its own share of the state, so a loader still inside it never reads a
    // destroyed mutex. The wait tests the flag first: a loader that gets here after the release
    // passes straight through.
    MasksTestLoaderGate()
    {
        ImageEditorProxyLoader::setGateForTests([state = m_state](const ImageData &) {
            std::unique_lock lock(state->mutex);
            state->opened.wait(lock, [&state] { return state->released; });
        });
    }
    // The hook is taken out first, so that later loads do not meet the gate at all. Then the flag
    // is set and the loaders already waiting are woken.
    ~MasksTestLoaderGate()
    {
        ImageEditorProxyLoader::setGateForTests({});
        {
            // The flag changes under the mutex. Without it, a loader that had just read false but
            // was not yet asleep could miss the wake-up and wait for good.
            const std::lock_guard lock(m_state->mutex);
            m_state->released = true;
        }
        // Several loaders may be waiting, so all of them are woken.
        m_state->opened.notify_all();
    }
    // A copy would share the state, and whichever of the two went first would open the gate for
    // both.
    MasksTestLoaderGate(const MasksTestLoaderGate &) = delete;
    MasksTestLoaderGate &operator=(const MasksTestLoaderGate &) = delete;

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable opened;
        // Condition variables can wake without a signal, so the waiting loaders go by this flag
        // and not by the wake-up itself.
        bool released = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// Left empty, this is a horizontal edit/order mask over the middle of the picture. On 3000 x 2000
// pixels it covers 2400 x 1600, a ratio of 1.5, which is also the image's own. The case tables
// write it as a pair of empty braces.
struct MasksTestCrop
{
    int parent = CropSet::PARENT_EDIT_ORDER;
    int type = CropSet::CROP_HORIZONTAL;
    QRectF rect = QRectF(0.1, 0.1, 0.8, 0.8);
};

// The option is the index of the button in the dialog: with "Cancel" and "Continue", 0 cancels and
// 1 continues. The tick is for dialogs with a check box.
ScriptedUser::Reply reply(int option, bool ticked = false)
{
    ScriptedUser::Reply answer;
    answer.option = option;
    answer.ticked = ticked;
    return answer;
}

// A picture of 300 x 200 pixels for croppers the test installs in the editor's pane.
class MasksTestDisplay : public Cropper::Display
{
public:
    // Croppers turn fractions into pixels with this size: a mask 0.8 wide is 240 pixels wide here.
    // The picture fills the whole component, so there is no border to reckon with.
    QSizeF getCurrentImageDimension() const override { return QSizeF(300, 200); }
    QSize getComponentSize() const override { return QSize(300, 200); }
    void repaint() override {}
    void setCursorShape(Qt::CursorShape) override {}
    bool isClipped() const override { return false; }
    void setClip(bool) override {}
    bool hasCropperOutsideBounds() const override { return false; }
};

// A square crop of a 3000 x 2000 image.
const QRectF masksTestSquare(0.3, 0.2, 0.4, 0.6);

// The editor over a project of the test lab, its crop panel shown and driven by the mouse.
class ImageEditorMasksTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        // Dialogs need someone to answer them from the first moment, so the scripted user is
        // installed before the editor exists.
        ScriptedUser::install();
        m_kit = std::make_unique<test::OrderTestProject>(projectFolder(QStringLiteral("Masks")));
        // The application state and the editor both hold plain pointers to the project. It is
        // known to the application before the editor is built, and handed to the editor once the
        // panel is up.
        AppState::setProject(m_kit->project.get());
        m_editor = std::make_unique<ImageEditor>(nullptr);
        m_editor->resize(900, 700);
        m_panel = m_editor->buildCropsPanel();
        ASSERT_NE(m_panel, nullptr);
        m_panel->adjustSize();
        m_editor->show();
        m_panel->show();
        m_editor->setProject(m_kit->project.get());
    }

    void TearDown() override
    {
        // The editor goes first, while the project it points to is still alive. The application's
        // pointer is cleared next, and only then is the project destroyed.
        m_editor.reset();
        AppState::setProject(nullptr);
        m_kit.reset();
        ProjectFixture::TearDown();
    }

    // A fresh project in a folder of that name; the editor lets go of the old one first.
    void replaceProject(const QString &name)
    {
        m_editor->setProject(nullptr);
        m_kit = std::make_unique<test::OrderTestProject>(projectFolder(name));
        AppState::setProject(m_kit->project.get());
        m_editor->setProject(m_kit->project.get());
    }

    // An image of 3000 x 2000 pixels with these masks, all of order 1, in the project.
    std::shared_ptr<ImageData> addImage(const std::vector<MasksTestCrop> &crops)
    {
        // The path of the original is empty, so there is no camera file behind this image; what
        // can be shown comes from the proxies written below.
        auto image = std::make_shared<ImageData>(m_kit->project->getProjectDir(),
                                                 QStringLiteral("IMG_0001.jpg"),
                                                 QString(),
                                                 1,
                                                 m_kit->project.get());
        image->setImageID(QStringLiteral("id-IMG_0001"));
        image->setHighResSize(QSize(3000, 2000));
        test::EditorTestProject::writeProxies(*image, QSize(1100, 733), 0);
        m_kit->project->addImage(image, false);
        // Every mask gets a rectangle of its own, so moving one cannot move another that was made
        // from the same table entry.
        for (const MasksTestCrop &c : crops)
            image->addCropSet(
                std::make_shared<CropSet>(
                    CropSet::getNewId(), std::make_shared<QRectF>(c.rect), c.type, c.parent, 0.0, 1),
                false);
        return image;
    }

    // Sets the image first and then fills the list, since the list is made from the masks of the
    // image shown. Tests read rows, current mask and cropper after this.
    void show(const std::shared_ptr<ImageData> &image)
    {
        m_editor->setImageData(image);
        m_editor->updateCropSetList();
    }

    // The same, shown in the editor.
    std::shared_ptr<ImageData> showImage(const std::vector<MasksTestCrop> &crops)
    {
        std::shared_ptr<ImageData> image = addImage(crops);
        show(image);
        return image;
    }

    QAbstractButton *button(const char *name) const
    {
        auto *found = m_panel->findChild<QAbstractButton *>(QString::fromLatin1(name));
        // A function that returns a value cannot use the fatal assertions, so a missing button is
        // only recorded here, with its name.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QListWidget *list() const { return m_panel->findChild<QListWidget *>(QStringLiteral("cropSetList")); }
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    void clickRow(int row)
    {
        // Item rectangles are in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QListWidget *l = list();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }

    // The record's file passes xmllint; its masks read back.
    static std::vector<std::shared_ptr<CropSet>> savedCrops(ImageData &image)
    {
        // The masks come from the file on disk, not from the image in memory, so a change that was
        // not written does not show up here.
        const QString file = image.getDataFile();
        const test::OutsideToolRun lint
            = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        pugi::xml_document document;
        EXPECT_TRUE(document.load_file(QFile::encodeName(file).constData()));
        std::vector<std::shared_ptr<CropSet>> crops;
        // The path takes each element below crop-sets whatever its name is, in document order, so
        // index 0 is the first mask written.
        for (const pugi::xpath_node &node : document.select_nodes("//crop-sets/*")) {
            IoResult<std::shared_ptr<CropSet>> crop = CropSet::openCropSetNode(node.node());
            EXPECT_TRUE(crop.ok());
            // A mask that does not parse fails the check above and is left out, so the result can
            // be shorter than the file's list.
            if (crop)
                crops.push_back(crop.value());
        }
        return crops;
    }

    std::unique_ptr<test::OrderTestProject> m_kit;
    std::unique_ptr<ImageEditor> m_editor;
    QWidget *m_panel = nullptr;
};

TEST_F(ImageEditorMasksTest, ChoosesTheMaskToShowAndNeverListsCompositeMasks)
{
    const struct
    {
        // Without the preference an ordered mask is chosen over the first one, and with "FALSE"
        // the first one wins. The index in "current" counts the rows on the panel: in the
        // composite case the image has two masks, the list has one row, and row 0 is the image's
        // second mask.
        const char *name;
        const char *preferOrdered; // null: absent
        std::vector<MasksTestCrop> crops;
        int ordered; // the mask with a quantity, -1 none
        QStringList rows;
        int current;
        int saved; // masks in the record afterwards, -1 not checked
    } cases[] = {
        {"the ordered second mask", nullptr, {{}, {}}, 1, {"Crop Mask", "Crop Mask"}, 1, -1},
        {"ordered masks not preferred", "FALSE", {{}, {}}, 1, {"Crop Mask", "Crop Mask"}, 0, -1},
        {"a composite mask is left out",
         nullptr,
         {{CropSet::PARENT_COMPOSITE}, {CropSet::PARENT_ALBUM}},
         -1,
         {"Album Mask"},
         0,
         -1},
        {"an image without masks gets one, saved", nullptr, {}, -1, {"Crop Mask"}, 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Preferences outlive a row, so a row without a value removes what the row before may have
        // put there.
        if (c.preferOrdered)
            PreferencesFile::putPreference(QStringLiteral("prefer-ordered-crop-mask"),
                                             QString::fromLatin1(c.preferOrdered));
        else
            PreferencesFile::removePreference(QStringLiteral("prefer-ordered-crop-mask"));
        replaceProject(QString::fromLatin1(c.name));
        const std::shared_ptr<ImageData> image = addImage(c.crops);
        // The print is ordered before the image is shown, since the choice of the mask is made
        // while the list is filled.
        if (c.ordered >= 0)
            m_kit->order().updateQty(
                image, image->getCropSets().at(c.ordered), m_kit->size(QStringLiteral("4x6")), 2);
        show(image);

        EXPECT_EQ(rows(), c.rows);
        EXPECT_EQ(list()->currentRow(), c.current);
        ASSERT_NE(m_editor->getCurrentCropSet(), nullptr);
        // The row is looked up in the list without composites, because that is the list the panel
        // shows.
        EXPECT_EQ(m_editor->getCurrentCropSet(), m_editor->getCropListNoComposites().at(c.current));
        // The cropper in the pane has to work on the very same mask, or a drag would change one
        // that is not selected.
        EXPECT_EQ(m_editor->getCropSetCropper()->getCropSet(), m_editor->getCurrentCropSet());
        // The mask made for an image that had none must be in the record as well, not just on the
        // screen.
        if (c.saved >= 0) {
            EXPECT_EQ(int(savedCrops(*image).size()), c.saved);
        }
    }
}

TEST_F(ImageEditorMasksTest, AnImageStillQueuedGetsNoMaskFromTheScreen)
{
    // The generator makes the masks of a record it holds; the screen must not add a second one.
    PassiveImageImporter *importer = m_kit->project->getImageImporter();
    // With the import suspended, the record stays in the queue and is not built while the test
    // looks.
    importer->suspendImport();
    // The editor's proxy loader would have the generator build the record at once: held back, the
    // record stays queued while the screen looks at it.
    const MasksTestLoaderGate gate;
    const QString original = writeFile(QStringLiteral("camera/IMG_0002.jpg"), QByteArray("not decoded"));
    auto image = std::make_shared<ImageData>(
        m_kit->project->getProjectDir(), QStringLiteral("IMG_0002.jpg"), original, 1, m_kit->project.get());
    image->setImageID(QStringLiteral("id-IMG_0002"));
    m_kit->project->addImage(image, false);
    importer->add(image, original);
    // Makes sure that the image is still queued, since without that the test would prove nothing.
    ASSERT_TRUE(importer->contains(*image));

    m_editor->setImageData(image);
    m_editor->updateCropSetList();

    // An image that is not queued would get a mask at this point. Here there must be none, and so
    // no row, no current mask and no cropper either.
    EXPECT_TRUE(image->getCropSets().isEmpty());
    EXPECT_EQ(list()->count(), 0);
    EXPECT_EQ(m_editor->getCurrentCropSet(), nullptr);
    EXPECT_EQ(m_editor->getCropSetCropper(), nullptr);
    // The Add button must hold back as well while the record is queued.
    click("addCropSet");
    EXPECT_TRUE(image->getCropSets().isEmpty());
    // The importer is joined while the gate is still shut, since the gate goes only at the end of
    // this scope.
    importer->terminateAndJoin(false);
}

TEST_F(ImageEditorMasksTest, TheTogglesFollowTheMaskShown)
{
    // Both sizes of the package are oblong, so a square mask cannot suit it. The row for "P1"
    // relies on this.
    m_kit->addPackage(QStringLiteral("Mixed Package"), QStringLiteral("P1"), {{"4x6", 1}, {"5x7", 2}});
    // On 3000 x 2000 pixels this is 900 wide and 1600 high, so it is upright even though the image
    // is not. The square mask used in the table comes to 1200 pixels each way.
    const QRectF vertical(0.35, 0.1, 0.3, 0.8);
    // The letters stand for the horizontal, vertical and square toggles. The package row is the
    // odd one: its mask is stored as square, but the panel selects horizontal, as the image is
    // landscape, and disables square.
    const struct
    {
        const char *name;
        MasksTestCrop crop;
        const char *sizeId; // null: a plain print mask
        bool composite;
        const char *checked; // the orientation toggle selected, "" none
        const char *enabled; // the orientation toggles enabled
        bool tilts;
    } cases[] = {
        {"horizontal", {}, nullptr, false, "H", "HVS", true},
        {"vertical",
         {CropSet::PARENT_EDIT_ORDER, CropSet::CROP_VERTICAL, vertical},
         nullptr,
         false,
         "V",
         "HVS",
         true},
        {"square",
         {CropSet::PARENT_EDIT_ORDER, CropSet::CROP_SQUARE, masksTestSquare},
         nullptr,
         false,
         "S",
         "HVS",
         true},
        {"any orientation", {CropSet::PARENT_EDIT_ORDER, 4}, nullptr, false, "", "", true},
        {"square mask of a package of oblong sizes on a landscape image",
         {CropSet::PARENT_EDIT_ORDER, CropSet::CROP_SQUARE, masksTestSquare},
         "P1",
         false,
         "H",
         "HV",
         true},
        {"a composite image cannot be tilted", {}, nullptr, true, "H", "HVS", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::shared_ptr<ImageData> image = showImage({c.crop});
        image->setIsCompositeImage(c.composite);
        // The size and the composite flag are set after the image was shown, so the panel knows of
        // them only after the refresh below.
        if (c.sizeId)
            image->getCropSets().first()->setImageSizeID(QString::fromLatin1(c.sizeId));
        m_editor->updateCropSetList();
        QString checked;
        QString enabled;
        // Collects one letter for each toggle, always in the order H, V, S, so a whole state fits
        // in a string such as "HV".
        for (const auto &[letter, name] :
             {std::pair{'H', "horizontalCrop"}, {'V', "verticalCrop"}, {'S', "squareCrop"}}) {
            if (button(name)->isChecked())
                checked += QLatin1Char(letter);
            if (button(name)->isEnabled())
                enabled += QLatin1Char(letter);
        }
        EXPECT_EQ(checked, QString::fromLatin1(c.checked));
        EXPECT_EQ(enabled, QString::fromLatin1(c.enabled));
        EXPECT_EQ(button("rotateMaskRight")->isEnabled(), c.tilts);
        EXPECT_EQ(button("rotateMaskLeft")->isEnabled(), c.tilts);
        // A click on a disabled button does nothing, so the tilt must change in just those rows
        // where tilting is allowed.
        const double before = m_editor->getCurrentCropSet()->getCropSetRotation();
        click("rotateMaskRight");
        EXPECT_EQ(m_editor->getCurrentCropSet()->getCropSetRotation() != before, c.tilts);
    }
}

TEST_F(ImageEditorMasksTest, ASizeButtonPutsAMaskOfAnyOrientationBackToTheImagesShape)
{
    const std::shared_ptr<ImageData> image = showImage({{CropSet::PARENT_EDIT_ORDER, 4}});
    // The expression catches all the size buttons by the start of their names. None may be
    // selected yet, even though this mask is 0.8 wide and high.
    for (QAbstractButton *size : m_panel->findChildren<QAbstractButton *>(QRegularExpression("^cropSize")))
        EXPECT_FALSE(size->isChecked()) << size->objectName().toStdString();
    click("cropSizeD");
    // The image is landscape, so the mask turns horizontal, and the orientation toggles work
    // again.
    EXPECT_EQ(m_editor->getCurrentCropSet()->getCropType(), CropSet::CROP_HORIZONTAL);
    EXPECT_TRUE(button("horizontalCrop")->isChecked());
    EXPECT_TRUE(button("verticalCrop")->isEnabled());
    EXPECT_TRUE(button("cropSizeD")->isChecked());
    ASSERT_EQ(savedCrops(*image).size(), 1u);
    EXPECT_EQ(savedCrops(*image)[0]->getCropType(), CropSet::CROP_HORIZONTAL);
    // Button D stands for 0.8 of the image. A mask with the image's own ratio of 1.5 reaches that
    // in both directions, so the saved height is 0.8.
    EXPECT_NEAR(savedCrops(*image)[0]->getHeight(), 0.8, 1e-9);
}

TEST_F(ImageEditorMasksTest, PreviewCropSwitchesThePanesClipMode)
{
    showImage({{}});
    ImageDisplayPane *pane = m_editor->getImagePane();
    // The first click turns clipping on and the second turns it off. Pane and button must agree
    // after each.
    for (bool clipped : {true, false}) {
        click("previewCrop");
        EXPECT_EQ(pane->isClipped(), clipped);
        EXPECT_EQ(button("previewCrop")->isChecked(), clipped);
    }
}

TEST_F(ImageEditorMasksTest, ClickingARowMakesItsMaskCurrent)
{
    // Neither mask is a composite one, so rows and masks have the same indices here.
    const std::shared_ptr<ImageData> image = showImage({{}, {CropSet::PARENT_ALBUM}});
    clickRow(1);
    EXPECT_EQ(m_editor->getCurrentCropSet(), image->getCropSets().at(1));
    // The cropper has to change along with the current mask, since drags in the pane go through
    // it.
    EXPECT_EQ(m_editor->getCropSetCropper()->getCropSet(), image->getCropSets().at(1));
    clickRow(0);
    EXPECT_EQ(m_editor->getCurrentCropSet(), image->getCropSets().at(0));
}

TEST_F(ImageEditorMasksTest, EachChangeOnThePanelRewritesTheRecord)
{
    const std::shared_ptr<ImageData> image = showImage({{}});
    // The steps build on one another and run in this order. The tilt made in the second step is
    // still there in the fourth, where the new mask takes it over, and the last step removes what
    // the fourth added.
    const struct
    {
        const char *button;
        // An assertion that fails in a check leaves only that check. It still guards the index
        // that follows it, so the size comes first.
        std::function<void(const std::vector<std::shared_ptr<CropSet>> &)> check;
    } steps[] = {
        {"cropSizeD",
         [](const auto &saved) {
             ASSERT_EQ(saved.size(), 1u);
             EXPECT_NEAR(saved[0]->getHeight(), 0.8, 1e-9);
             // The mask is centred: a height of 0.8 leaves 0.2, half of it above, so it starts at
             // 0.1.
             EXPECT_NEAR(saved[0]->getY(), 0.1, 1e-9);
         }},
        {"rotateMaskRight",
         [](const auto &saved) {
             ASSERT_EQ(saved.size(), 1u);
             // One click adds 0.01, which the panel shows as one degree.
             EXPECT_NEAR(saved[0]->getCropSetRotation(), 0.01, 1e-9);
         }},
        {"fullSizeCrop",
         [](const auto &saved) {
             ASSERT_EQ(saved.size(), 1u);
             // The mask is already tilted by one step, and the corners of a turned rectangle need
             // room. The largest mask that fits can therefore be a little lower than the image, so
             // a range is checked and not 1.0.
             EXPECT_LE(saved[0]->getHeight(), 1.0);
             EXPECT_GT(saved[0]->getHeight(), 0.9);
         }},
        {"addCropSet",
         [](const auto &saved) {
             ASSERT_EQ(saved.size(), 2u);
             EXPECT_EQ(saved[1]->getParent(), CropSet::PARENT_EDIT_ORDER);
             EXPECT_NEAR(saved[1]->getCropSetRotation(), 0.01, 1e-9);
         }},
        {"removeCropSet",
         [](const auto &saved) {
             EXPECT_EQ(saved.size(), 1u);
         }},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.button);
        click(step.button);
        step.check(savedCrops(*image));
    }
    // Nothing is ordered for these masks, so neither removing nor changing one asks a question.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

TEST_F(ImageEditorMasksTest, SizeButtonDStaysSelectedUntilTheMasksSizeChanges)
{
    showImage({{}});
    click("cropSizeD");
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    EXPECT_NEAR(m_editor->getCropSetCurrentPercentageSize(), 0.8, 1e-9);
    EXPECT_TRUE(button("cropSizeD")->isChecked());
    // The fit lays the mask on whole pixels of the picture on screen.
    EXPECT_NEAR(crop->getCropSetAspectRatio(QSize(3000, 2000)), 1.5, 0.005);

    ImageDisplayPane *pane = m_editor->getImagePane();
    const QSizeF shown = pane->getCurrentImageDimension();
    // The drags below need a picture in the pane. Without one its width is below 1 and they would
    // prove nothing.
    if (shown.width() < 1)
        FAIL() << "the pane shows no picture to drag on";
    // A move keeps the size and the selection; dragging the bottom-right corner up shrinks it.
    const QRectF r = m_editor->getCropSetCropper()->getCurrentRect();
    // The press lies near the middle of the mask, far from its corners, so the cropper moves the
    // mask and does not resize it.
    const QPoint inside = r.center().toPoint() + QPoint(5, 5);
    QTest::mousePress(pane, Qt::LeftButton, {}, inside);
    QTest::mouseMove(pane, inside + QPoint(3, 0));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, inside + QPoint(3, 0));
    EXPECT_TRUE(button("cropSizeD")->isChecked());
    const QPoint corner = r.bottomRight().toPoint() + QPoint(5, 5);
    // A press at the corner takes hold of the size. Dragging it up by 20 pixels makes the mask
    // lower, and it no longer measures 0.8.
    QTest::mousePress(pane, Qt::LeftButton, {}, corner);
    QTest::mouseMove(pane, corner - QPoint(0, 20));
    QTest::mouseRelease(pane, Qt::LeftButton, {}, corner - QPoint(0, 20));
    EXPECT_GT(std::fabs(m_editor->getCropSetCurrentPercentageSize() - 0.8), 0.001);
    EXPECT_FALSE(button("cropSizeD")->isChecked());
}

TEST_F(ImageEditorMasksTest, AMoveKeepsTheSizeButtonAResizeClearsIt)
{
    showImage({{}});
    click("cropSizeD");
    // The cropper as the pane drives it, over a picture of 300 x 200: the mask at (30, 20, 240, 160).
    MasksTestDisplay display;
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    // The cropper gets the editor's own current mask, so what the drags do to it is what the panel
    // and the percentage report.
    auto owned
        = std::make_unique<CropSetCropper>(&display, crop, &m_editor->getImagePane()->cropperEditor(), 1.0);
    // The pane takes over ownership in the next statement, so a plain pointer is kept for driving
    // the cropper.
    CropSetCropper *cropper = owned.get();
    m_editor->getImagePane()->addCropSetCropper(std::move(owned));
    // The mask's bottom-right corner is at (270, 180). The press at (280, 180) is 10 pixels to its
    // right and still takes hold of it, while (150, 100) is the middle of the mask and moves it.
    const struct
    {
        const char *name;
        QPoint press;
        QPoint release;
        bool dStaysSelected;
    } drags[] = {
        {"a move", QPoint(150, 100), QPoint(160, 100), true},
        {"a corner dragged up by 20 pixels", QPoint(280, 180), QPoint(280, 160), false},
    };
    for (const auto &drag : drags) {
        SCOPED_TRACE(drag.name);
        // The three calls make one drag and have to come in this order. The second row starts from
        // the mask the first one moved.
        cropper->mousePressed(drag.press);
        cropper->mouseDragged(drag.release);
        cropper->mouseReleased(drag.release);
        EXPECT_EQ(button("cropSizeD")->isChecked(), drag.dStaysSelected);
        // The button must be selected just while the size is within 0.001 of 0.8, so the two can
        // never tell different stories.
        EXPECT_EQ(std::fabs(m_editor->getCropSetCurrentPercentageSize() - 0.8) <= 0.001, drag.dStaysSelected);
    }
}

TEST_F(ImageEditorMasksTest, ThirtyFiveRightTiltsReachTheLimit)
{
    // Small enough to stay inside the picture at 35 degrees.
    const std::shared_ptr<ImageData> image
        = showImage({{CropSet::PARENT_EDIT_ORDER, CropSet::CROP_HORIZONTAL, QRectF(0.35, 0.35, 0.3, 0.3)}});
    auto *tilt = m_panel->findChild<QLineEdit *>(QStringLiteral("cropTilt"));
    ASSERT_NE(tilt, nullptr);
    EXPECT_EQ(tilt->text(), QString::fromUtf8("0°"));
    // Each click adds 0.01, so 35 of them make 0.35, shown as 35 degrees. The mask is 900 x 600
    // pixels; turned that far it needs about 1081 x 1008, so the edge of the image does not stop
    // the turning early.
    for (int i = 0; i < 35; ++i)
        click("rotateMaskRight");
    EXPECT_EQ(tilt->text(), QString::fromUtf8("35°"));
    // At the limit only the button that would go further is disabled. One click back enables it
    // again.
    EXPECT_FALSE(button("rotateMaskRight")->isEnabled());
    EXPECT_TRUE(button("rotateMaskLeft")->isEnabled());
    // Adding 0.01 many times is not exact in floating point, hence the small tolerance.
    EXPECT_NEAR(savedCrops(*image).at(0)->getCropSetRotation(), 0.35, 1e-9);
    click("rotateMaskLeft");
    EXPECT_EQ(tilt->text(), QString::fromUtf8("34°"));
    EXPECT_TRUE(button("rotateMaskRight")->isEnabled());
}

TEST_F(ImageEditorMasksTest, OrientationTogglesAskBeforeOrderedPrintsChange)
{
    // Going between square and oblong loses the ordered prints, since they are not made in the
    // other shape, while horizontal to vertical keeps them and turns them. An album mask is never
    // changed itself: after Continue a second mask appears with the new type. Without orders the
    // mask of the order tab changes with no question.
    const struct
    {
        const char *name;
        MasksTestCrop crop;
        int orderedQuantity;
        const char *toggle;
        int reply;            // 0 Cancel, 1 Continue
        const char *question; // null: none asked
        const char *says;
        int typeAfter;
        bool linesAfter;
        QStringList rowsAfter;
    } cases[] = {
        {"ordered square to horizontal, cancelled",
         {CropSet::PARENT_EDIT_ORDER, CropSet::CROP_SQUARE, masksTestSquare},
         3,
         "horizontalCrop",
         0,
         "Remove Orders?",
         "<html>There are square prints ordered for this Crop Mask. <p>Switching to a horizontal Crop Mask "
         "will "
         "remove these orders!</p><p>Do you wish to continue?</p></html>",
         CropSet::CROP_SQUARE,
         true,
         {"Crop Mask"}},
        {"ordered square to horizontal, continued",
         {CropSet::PARENT_EDIT_ORDER, CropSet::CROP_SQUARE, masksTestSquare},
         3,
         "horizontalCrop",
         1,
         "Remove Orders?",
         "<html>There are square prints ordered for this Crop Mask. <p>Switching to a horizontal Crop Mask "
         "will "
         "remove these orders!</p><p>Do you wish to continue?</p></html>",
         CropSet::CROP_HORIZONTAL,
         false,
         {"Crop Mask"}},
        {"ordered horizontal to vertical",
         {},
         2,
         "verticalCrop",
         1,
         "Replace Orders?",
         "<html>There are horizontal prints ordered for this Crop Mask. Switching to <p>a vertical Crop Mask "
         "will "
         "change these to vertical print orders!</p><p>Do you wish to continue?</p></html>",
         CropSet::CROP_VERTICAL,
         true,
         {"Crop Mask"}},
        {"ordered horizontal to square",
         {},
         2,
         "squareCrop",
         1,
         "Remove Orders?",
         "<html>There are horizontal prints ordered for this Crop Mask. <p>Switching to a square Crop Mask "
         "will "
         "remove these orders!</p><p>Do you wish to continue?</p></html>",
         CropSet::CROP_SQUARE,
         false,
         {"Crop Mask"}},
        {"unordered horizontal to vertical",
         {},
         0,
         "verticalCrop",
         1,
         nullptr,
         nullptr,
         CropSet::CROP_VERTICAL,
         false,
         {"Crop Mask"}},
        {"an album mask, cancelled",
         {CropSet::PARENT_ALBUM},
         0,
         "verticalCrop",
         0,
         "Create New Crop Set?",
         "<html>You cannot change the crop type for an album crop.<p>Attempting to change the crop type for "
         "an album "
         "crop<br>will cause a new crop set to be created. Would you <br>like to continue?",
         CropSet::CROP_HORIZONTAL,
         false,
         {"Album Mask"}},
        {"an album mask, continued",
         {CropSet::PARENT_ALBUM},
         0,
         "verticalCrop",
         1,
         "Create New Crop Set?",
         "<html>You cannot change the crop type for an album crop.<p>Attempting to change the crop type for "
         "an album "
         "crop<br>will cause a new crop set to be created. Would you <br>like to continue?",
         CropSet::CROP_VERTICAL,
         false,
         {"Album Mask", "Crop Mask"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scripted user starts at zero messages, so the counts below belong to this row
        // alone.
        ScriptedUser::install();
        // For a row without a question the answer is filed under "-", so there is always a valid
        // title to pass.
        ScriptedUser::current().answer(QString::fromLatin1(c.question ? c.question : "-"), reply(c.reply));
        replaceProject(QString::fromLatin1(c.name));
        const std::shared_ptr<ImageData> image = showImage({c.crop});
        const std::shared_ptr<CropSet> first = image->getCropSets().first();
        if (c.orderedQuantity > 0) {
            m_kit->order().updateQty(image, first, m_kit->size(QStringLiteral("4x6")), c.orderedQuantity);
            // The print was ordered after the image had been shown, so the panel is refreshed
            // before the toggle is clicked.
            m_editor->updateCropSetList();
        }
        const int typeBefore = first->getCropType();
        // Showing the mask and ordering a print must not have changed its type yet, or the toggle
        // would be tested from the wrong start.
        EXPECT_EQ(typeBefore, c.crop.type);

        click(c.toggle);
        if (c.question) {
            ASSERT_TRUE(test::waitUntil([] { return ScriptedUser::current().shownCount() == 1; }));
        }
        // What follows the answer, and a second question if there were one, runs here, before the
        // counts and the mask are read.
        QCoreApplication::processEvents();

        const auto shown = ScriptedUser::current().shown();
        ASSERT_EQ(shown.size(), c.question ? 1u : 0u);
        if (c.question) {
            EXPECT_EQ(shown[0].message.title, QString::fromLatin1(c.question));
            EXPECT_EQ(shown[0].message.text, QString::fromLatin1(c.says));
            EXPECT_EQ(shown[0].buttons, (QStringList{"Cancel", "Continue"}));
        }
        EXPECT_EQ(rows(), c.rowsAfter);
        // After the album mask is continued, the current mask is the new one, so this looks at a
        // different mask than "first" in that row.
        EXPECT_EQ(m_editor->getCurrentCropSet()->getCropType(), c.typeAfter);
        EXPECT_EQ(m_editor->getCurrentCropType(), c.typeAfter);
        if (c.rowsAfter.size() > 1) {
            EXPECT_EQ(first->getCropType(), typeBefore) << "the album mask keeps its type";
            // The new mask belongs to the order tab but stays with the order number of the album
            // mask it came from.
            EXPECT_EQ(m_editor->getCurrentCropSet()->getParent(), CropSet::PARENT_EDIT_ORDER);
            EXPECT_EQ(m_editor->getCurrentCropSet()->getOrderNumber(), first->getOrderNumber());
            EXPECT_EQ(savedCrops(*image).size(), 2u);
        }
        // This asks about the original mask. Turning horizontal prints into vertical ones keeps
        // the lines, so it is true there, and also after Cancel.
        EXPECT_EQ(m_kit->order().cropSetHasOrders(*image, *first), c.linesAfter);
    }
}

TEST_F(ImageEditorMasksTest, RemovingAnOrderedMaskAsksOnlyWhenOtherOrdersHoldIt)
{
    const struct
    {
        const char *name;
        bool inSecondOrder;
        int reply; // of the question: 0 Cancel, 1 OK
        bool asked;
        bool removed;
    } cases[] = {
        {"in the current order only", false, 0, false, true},
        {"in two orders, cancelled", true, 0, true, false},
        {"in two orders, confirmed", true, 1, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        // The answer is filed under the beginning of the title only; the full title is checked
        // below.
        ScriptedUser::current().answer(QStringLiteral("Remove Crop Mask"), reply(c.reply));
        replaceProject(QString::fromLatin1(c.name));
        Order *first = m_kit->project->getCurrentOrder();
        Order *second = nullptr;
        if (c.inSecondOrder) {
            // Adding an order makes it the current one. That is how the pointer to it is obtained,
            // and why the first order is made current again afterwards. The angle brackets in the
            // name are there to show that the message escapes them.
            m_kit->project->addOrder(
                std::make_unique<Order>(2, QStringLiteral("Wedding <Smith>"), m_kit->project.get()));
            second = m_kit->project->getCurrentOrder();
            m_kit->project->setCurrentOrder(first);
        }
        // There are two masks, because the only mask of an image cannot be removed.
        const std::shared_ptr<ImageData> image = showImage({{}, {}});
        const std::shared_ptr<CropSet> ordered = image->getCropSets().at(1);
        // The mask to be removed has a print in the first order, which is the current one, and in
        // some rows another in the second.
        first->updateQty(image, ordered, m_kit->size(QStringLiteral("4x6")), 1);
        if (second)
            second->updateQty(image, ordered, m_kit->size(QStringLiteral("5x7")), 1);
        clickRow(1);
        ASSERT_EQ(m_editor->getCurrentCropSet(), ordered);

        click("removeCropSet");

        // Nothing is waited for: the question must have been asked and answered by the time the
        // click returns.
        const auto shown = ScriptedUser::current().shown();
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(shown[0].message.title, QStringLiteral("Remove Crop Mask and the Crop Mask's Orders?"));
            EXPECT_TRUE(shown[0].message.text.contains(QStringLiteral("<p>Order1</p>")));
            EXPECT_TRUE(shown[0].message.text.contains(QStringLiteral("<p>Wedding &lt;Smith&gt;</p>")));
            EXPECT_EQ(shown[0].buttons, (QStringList{"Cancel", "OK"}));
        }
        EXPECT_EQ(image->getCropSets().contains(ordered), !c.removed);
        if (c.removed) {
            EXPECT_EQ(savedCrops(*image).size(), 1u);
        }
        EXPECT_EQ(rows().size(), c.removed ? 1 : 2);
        // Confirming takes the prints out of both orders, while Cancel leaves both as they were.
        // In the row with one order the prints go without a question.
        EXPECT_EQ(first->cropSetHasOrders(*image, *ordered), !c.removed);
        if (second) {
            EXPECT_EQ(second->cropSetHasOrders(*image, *ordered), !c.removed);
        }
    }
}

TEST_F(ImageEditorMasksTest, RemoveIsDisabledForTheOnlyMask)
{
    showImage({{}});
    EXPECT_FALSE(button("removeCropSet")->isEnabled());
    click("addCropSet");
    EXPECT_EQ(rows().size(), 2);
    EXPECT_TRUE(button("removeCropSet")->isEnabled());
    // The mask just added is the current one, so Remove would act on it.
    EXPECT_EQ(list()->currentRow(), 1);
}

TEST_F(ImageEditorMasksTest, BlackAndWhiteOrdersItsServiceAndTellsOnce)
{
    const std::shared_ptr<ImageData> image = showImage({{}});
    const std::shared_ptr<CropSet> crop = image->getCropSets().first();
    m_kit->order().updateQty(image, crop, m_kit->size(QStringLiteral("4x6")), 1);
    m_kit->order().updateQty(image, crop, m_kit->size(QStringLiteral("8x10")), 1);
    // The tick asks for the message not to be shown again. The first step raises it, and the two
    // after it must then stay silent, which is why a single message is expected in the end.
    ScriptedUser::current().answer(QStringLiteral("Will Preview and Order"), reply(0, true));
    // This is the number of the mask alone, as print services are filed by image, mask and size.
    // The check at the end of each step puts the image's ID in front of it to form the key for the
    // whole mask.
    const QString cropKey = QString::number(crop->getId());
    // The steps run on from one another. Black and white is switched on while sepia is still on,
    // so it has to clear sepia and replace service "21" with "20" on each print; switching it off
    // leaves no service at all.
    const struct
    {
        const char *name;
        bool sepia;
        bool on;
        bool bwAfter;
        bool sepiaAfter;
        const char *service; // each of the mask's prints' services afterwards
    } steps[] = {
        {"Sep on", true, true, false, true, "21"},
        {"B&W on clears sepia", false, true, true, false, "20"},
        {"B&W off", false, false, false, false, nullptr},
    };
    // The toggles' work, on toggles of the test's own.
    ImageEditorTones tones(*m_editor, nullptr);
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.sepia)
            tones.setSepia(step.on);
        else
            tones.setBlackAndWhite(step.on);
        EXPECT_EQ(crop->isBlackAndWhite(), step.bwAfter);
        EXPECT_EQ(crop->isSepia(), step.sepiaAfter);
        // The lab allows print-level services: there its order document reads them.
        for (const char *size : {"4x6", "8x10"}) {
            // Both ordered sizes are checked, since a change to the mask must reach all of its
            // prints.
            EXPECT_EQ(
                m_kit->order().getPrintLevelServices(image->getID(), cropKey, QString::fromLatin1(size)),
                step.service ? QString::fromLatin1(step.service) : QString())
                << size;
        }
        // The service belongs to the prints only. Under the mask's own key there must be nothing,
        // or it would be ordered in two places.
        EXPECT_FALSE(m_kit->order().hasServices(image->getID() + cropKey));
    }
    const auto shown = ScriptedUser::current().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.title, QStringLiteral("Will Preview and Order"));
    EXPECT_EQ(shown[0].message.checkBoxCaption, QStringLiteral("Don't show this message again"));
    EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("show-bw-ordering-warning")),
              QStringLiteral("false"));
    // Reading the preferences again shows that the choice is in the file and not just in memory.
    PreferencesFile::reloadPrefs();
    EXPECT_EQ(PreferencesFile::getPreference(QStringLiteral("show-bw-ordering-warning")),
              QStringLiteral("false"));
}

TEST_F(ImageEditorMasksTest, AFailedSaveIsToldOnceAndTheNextChangeWritesAgain)
{
    const std::shared_ptr<ImageData> image = showImage({{}});
    const QString folder = QFileInfo(image->getDataFile()).absolutePath();
    // Root writes into read-only folders; a file where the folder belongs stops every write.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // Opening for writing creates an empty file under the folder's name, so no record can be
    // written below that path.
    QFile blocker(folder);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    click("cropSizeD");
    ASSERT_TRUE(test::waitUntil([] { return ScriptedUser::current().shownCount() == 1; }));
    // These two saves fail as well but must not be told again; the first message stands for all of
    // them.
    click("cropSizeE");
    click("rotateMaskRight");
    QCoreApplication::processEvents();
    const auto shown = ScriptedUser::current().shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message.title, QStringLiteral("Crop Mask Not Saved"));
    EXPECT_TRUE(shown[0].message.text.startsWith(
        QStringLiteral("<html>The crop masks of IMG_0001.jpg could not be saved:<p>")));

    // The file is cleared away and the folder made again, so that the next save can succeed.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    click("cropSizeC");
    const auto saved = savedCrops(*image);
    ASSERT_EQ(saved.size(), 1u);
    // The tilt was made while saving failed. That it is in the file now shows that a save writes
    // the mask as it stands and not just the last change.
    EXPECT_NEAR(saved[0]->getCropSetRotation(), 0.01, 1e-9);
    // Button C is 0.7 of the image, so the last click was saved along with the tilt.
    EXPECT_NEAR(saved[0]->getCropSetPercentageSize(QSize(3000, 2000)), 0.7, 1e-6);
    QCoreApplication::processEvents();
    // A save that succeeds says nothing, so the count stays at one.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 1u);
}

TEST_F(ImageEditorMasksTest, APackageMaskGetsThePackageCropperWhoseFitKeepsItsCropsInside)
{
    const std::shared_ptr<Package> package = m_kit->addPackage(
        QStringLiteral("Portrait Package"), QStringLiteral("P1"), {{"4x6", 1}, {"5x7", 2}});
    const std::shared_ptr<ImageData> image = showImage({{}});
    // The package's ID turns the plain mask into a package mask, which the editor learns of only
    // at the refresh below.
    image->getCropSets().first()->setImageSizeID(QStringLiteral("P1"));
    m_editor->updateCropSetList();
    // The cast is null for a plain cropper, so this shows which class the editor chose.
    auto *installed = dynamic_cast<PackageCropSetCropper *>(m_editor->getCropSetCropper());
    ASSERT_NE(installed, nullptr);

    // A package whose first sub-crop sticks out 0.05 on the right of a 300 x 200 picture.
    MasksTestDisplay display;
    const std::shared_ptr<CropSet> crop = m_editor->getCurrentCropSet();
    *crop->getCropSetLocation() = QRectF(0.3, 0.1, 0.6, 0.8);
    // The sub-crop starts at 0.45 and is 0.6 wide, so it ends at 1.05, which is 15 pixels past the
    // right edge of 300. The package's own rectangle ends at 0.9 and is inside.
    auto sub = std::make_shared<CropSetCropper>(
        &display,
        std::make_shared<CropSet>(std::make_shared<QRectF>(0.45, 0.2, 0.6, 0.6), 1, 1),
        &m_editor->getImagePane()->cropperEditor(),
        1.0);
    auto packageCropper = std::make_unique<PackageCropSetCropper>(&display,
                                                                  crop,
                                                                  &m_editor->getImagePane()->cropperEditor(),
                                                                  1.0,
                                                                  package,
                                                                  PackageCropSetCropper::Croppers{sub});
    // The pane takes over the cropper in the next line, so a plain pointer is kept for the check
    // before the fit.
    PackageCropSetCropper *fitted = packageCropper.get();
    m_editor->getImagePane()->addCropSetCropper(std::move(packageCropper));
    ASSERT_TRUE(fitted->hasCropperOutsideBounds());

    m_editor->ensureCropperBounds();

    const QRectF after = *crop->getCropSetLocation();
    // The whole package moves left by the 0.05 that stuck out, from 0.3 to 0.25, and keeps its
    // width and height.
    EXPECT_NEAR(after.x(), 0.25, 1e-9);
    EXPECT_NEAR(after.width(), 0.6, 1e-9);
    EXPECT_NEAR(after.height(), 0.8, 1e-9);
    // The moved package gets its croppers again, each of its prints inside the picture.
    auto *refitted = dynamic_cast<PackageCropSetCropper *>(m_editor->getCropSetCropper());
    ASSERT_NE(refitted, nullptr);
    EXPECT_EQ(refitted->getCroppers().size(), 1u);
    EXPECT_FALSE(refitted->isOutsideBounds());
    EXPECT_FALSE(refitted->hasCropperOutsideBounds());
    // The croppers are new, but they still work on the same mask object.
    EXPECT_EQ(m_editor->getCurrentCropSet(), crop);
}

TEST(CropSetListCellRendererTest, AMaskRowReadsCropMaskAndItsRowOtherRowsTheirText)
{
    QStandardItemModel model;
    model.appendRow(new QStandardItem(QStringLiteral("Album Mask")));
    auto *maskRow = new QStandardItem(QStringLiteral("ignored"));
    // The mask under the user role is what makes this a mask row. It takes the place of the item's
    // own text, so "ignored" must not appear.
    maskRow->setData(
        QVariant::fromValue(std::make_shared<CropSet>(std::make_shared<QRectF>(0, 0, 1, 1), 1, 2)),
        Qt::UserRole);
    model.appendRow(maskRow);
    EXPECT_EQ(CropSetListCellRenderer::textFor(model.index(0, 0)), QStringLiteral("Album Mask"));
    EXPECT_EQ(CropSetListCellRenderer::textFor(model.index(1, 0)), QStringLiteral("Crop Mask 1"));
}

} // namespace
} // namespace orvella
