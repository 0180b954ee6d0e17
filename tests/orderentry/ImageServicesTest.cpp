/*
 * Drives the lab services dialog with real mouse and key events and checks what ends up in the
 * order and on the crop. The first group of tests builds the dialog directly over a one-image
 * project, which can be made again with other lab options before the dialog opens. Toggles are
 * found by the label they show, and results are read back after a save, a cancel or a close. The
 * last tests start from the editor's button instead, where the dialog is modal, so the code that
 * works it has to be queued before the press.
 */
#include "orderentry/ImageServices.h"

#include "image/CropSet.h"
#include "order/Order.h"
#include "order/OrderFormFile.h"
#include "orderentry/FinishingServicesPanel.h"

#include "editor/ImageEditorFixture.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Image services of their own: 50 "Retouch" (image level), 51 "Black & White" and 52 "Sepia"
// (crop level, the lab's tone services), 53 "Spotting" (initially selected), a separator and 54
// "Glamour" (crop level).
const QString kImageServicesCatalogue = QStringLiteral(
    "<image-service><id>50</id><description>Retouch</description></image-service>"
    "<image-service><id>20</id><description>Black &amp; White</description>"
    "<offered-on-crop-level>true</offered-on-crop-level></image-service>"
    "<image-service><id>21</id><description>Sepia</description>"
    "<offered-on-crop-level>true</offered-on-crop-level></image-service>"
    "<image-service><id>53</id><description>Spotting</description>"
    "<initially-selected>true</initially-selected></image-service>"
    "<image-service><id>0</id><description>SEPERATOR</description></image-service>"
    "<image-service><id>54</id><description>Glamour</description>"
    "<offered-on-crop-level>true</offered-on-crop-level></image-service>");

// Holds one project at a time with its single image and that image's first crop. A test that needs
// other lab options calls remake() and then open(), because the dialog is handed the lab, image,
// crop and order that exist at that moment.
class ImageServicesTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        remake({});
    }
    void TearDown() override
    {
        // EXPECT rather than ASSERT, so that a warning still lets the base class tear down.
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // Replaces project, image and crop together, so pointers taken from the former project must be
    // fetched again. Unless told otherwise it also orders one 4x6 print of the crop.
    void remake(test::TestLabOptions options, bool ordered = true)
    {
        // The copy of the options is overwritten here, so a service list passed in by a caller has
        // no effect.
        options.imageServices = kImageServicesCatalogue;
        // Destroys the old project before the new one is built; the assignment alone would
        // construct the new one while the old still existed.
        kit.reset();
        // The counter gives each project its own directory: SetUp() makes p1, the first remake()
        // inside a test p2, so nothing saved earlier is picked up.
        kit = std::make_unique<test::OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/p") + QString::number(++count)), options);
        image = kit->addImage(QStringLiteral("a.jpg"));
        crop = kit->firstCrop(*image);
        if (ordered)
            kit->order().updateQty(image, crop, kit->size(QStringLiteral("4x6")), 1, false);
    }

    std::unique_ptr<ImageServices> open()
    {
        // No parent is given, so the returned pointer is the dialog's sole owner. The order is
        // passed by address, and that is where the tests look for saved services.
        auto dialog = std::make_unique<ImageServices>(*kit->lab, nullptr, image, crop, &kit->order());
        dialog->show();
        dialog->activateWindow();
        // Focus and key events need an active window. A fatal assertion cannot be used in a
        // function that returns a value, hence EXPECT.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }

    // The toggle labelled so, star included.
    static QAbstractButton *toggle(const ImageServices &dialog, const QString &label)
    {
        // The list has a null entry where the catalogue has its separator, so each entry is tested
        // before its text is read.
        for (QAbstractButton *shown : dialog.serviceToggles()) {
            if (shown && test::shownText(shown->text()) == label)
                return shown;
        }
        ADD_FAILURE() << "no toggle " << label.toStdString();
        return nullptr;
    }
    static void click(QAbstractButton *button)
    {
        ASSERT_NE(button, nullptr);
        // Clicks near the left edge at half height. A check box reacts on its indicator and label,
        // and the centre of a widget stretched wide could miss both.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
    }
    // The command strings double as object names, which is how the button is found.
    static void press(ImageServices &dialog, const char *command)
    {
        auto *button = dialog.findChild<QPushButton *>(QString::fromLatin1(command));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    QString imageKey() const { return image->getID(); }
    QString cropId() const { return QString::number(crop->getId()); }
    // Image-level services are kept under the image ID, crop-level ones under the image ID with
    // the crop ID appended directly. With no entry the result is a null string.
    QString stored(const QString &key) const { return kit->order().getLabImageService(key); }

    // Constructed with the fixture, so it is already in place when SetUp() builds the first
    // project.
    test::QtThreadWarnings threadWarnings;
    std::unique_ptr<test::OrderTestProject> kit;
    std::shared_ptr<ImageData> image;
    std::shared_ptr<CropSet> crop;
    int count = 0;
};

TEST_F(ImageServicesTest, TheDialogHasItsSizeTitleButtonsAndTabs)
{
    std::unique_ptr<ImageServices> dialog = open();
    EXPECT_EQ(dialog->windowTitle(), "Services");
    EXPECT_EQ(dialog->size(), QSize(470, 520));
    EXPECT_TRUE(dialog->isModal());
    auto *save = dialog->findChild<QPushButton *>(QStringLiteral("saveandclose"));
    auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancel"));
    ASSERT_TRUE(save && cancel);
    EXPECT_EQ(save->text(), "Save && Close") << "shown as Save & Close";
    EXPECT_EQ(save->toolTip(), "Save and close the lab services");
    EXPECT_EQ(cancel->text(), "Cancel");
    EXPECT_EQ(cancel->toolTip(), "Cancel and close without saving");
    ASSERT_NE(dialog->tabs(), nullptr);
    ASSERT_EQ(dialog->tabs()->count(), 2);
    EXPECT_EQ(dialog->tabs()->tabText(0), "Image Level Services");
    EXPECT_EQ(dialog->tabs()->tabText(1), "Print Services");
    // Services offered on crop level carry a leading star in their label; Retouch and Spotting,
    // which are not, are looked up without one.
    EXPECT_EQ(toggle(*dialog, QStringLiteral("*Glamour"))->text(), "*Glamour");
    // Toggles follow catalogue order: Retouch 0, Black & White 1, Sepia 2, Spotting 3, the
    // separator 4, Glamour 5.
    EXPECT_EQ(dialog->serviceToggles()[4], nullptr) << "the separator is a gap";

    remake({.printLevelServices = false});
    dialog = open();
    EXPECT_EQ(dialog->tabs(), nullptr) << "without print-level services the image level stands alone";
}

TEST_F(ImageServicesTest, ACompositeOnAPrintLevelLabShowsOnlyPrintServices)
{
    // The default lab options give two tabs, so marking the image as composite before opening is
    // what takes the image-level tab away.
    image->setIsCompositeImage(true);
    std::unique_ptr<ImageServices> dialog = open();
    ASSERT_NE(dialog->tabs(), nullptr);
    ASSERT_EQ(dialog->tabs()->count(), 1);
    EXPECT_EQ(dialog->tabs()->tabText(0), "Print Services");
}

TEST_F(ImageServicesTest, SavingStoresEachServiceOnItsLevel)
{
    struct Case
    {
        const char *name;
        bool printLevel;
        QStringList clicks;
        QString imageLevel; // null: no entry
        QString cropLevel;  // under image + crop id; null: no entry
        QString printLevelEach; // for every lab size; null: none
    };
    // With both levels clicked, "50" goes under the image ID and "54" under image plus crop ID.
    // Once the lab has print-level services, the same Glamour click is written per print size and
    // leaves no entry under either key.
    const std::vector<Case> cases = {
        {"image level alone", false, {"Retouch"}, "50", QString(), QString()},
        {"crop level under image and mask", false, {"*Glamour", "Retouch"}, "50", "54", QString()},
        {"crop level as print services of every size", true, {"*Glamour"}, QString(), QString(), "54"},
        {"the initially selected service is never stored", false, {}, QString(), QString(), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case, so services saved by the previous one cannot show as
        // ticked.
        remake({.printLevelServices = c.printLevel});
        std::unique_ptr<ImageServices> dialog = open();
        EXPECT_TRUE(toggle(*dialog, QStringLiteral("Spotting"))->isChecked()) << "initially selected shows on";
        for (const QString &label : c.clicks)
            click(toggle(*dialog, label));
        press(*dialog, ImageServices::SAVE_AND_CLOSE);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stored(imageKey()), c.imageLevel);
        EXPECT_EQ(stored(imageKey() + cropId()), c.cropLevel);
        // Only a 4x6 is ordered, yet the lab's whole size list is checked: the service must also
        // be stored for sizes without a quantity.
        for (const std::shared_ptr<ImageSize> &size : kit->lab->getAvailableSizes())
            EXPECT_EQ(kit->order().getPrintLevelServices(imageKey(), cropId(), size->getID()), c.printLevelEach)
                << size->getID().toStdString();
    }
}

TEST_F(ImageServicesTest, StoredServicesShowOnAndNothingTickedRemovesBothEntries)
{
    remake({.printLevelServices = false});
    // Stored before open(), because the dialog takes its ticks from the order.
    kit->order().addLabImageServices(imageKey(), QStringLiteral("50"));
    kit->order().addLabImageServices(imageKey() + cropId(), QStringLiteral("54"));
    std::unique_ptr<ImageServices> dialog = open();
    EXPECT_TRUE(toggle(*dialog, QStringLiteral("Retouch"))->isChecked());
    EXPECT_TRUE(toggle(*dialog, QStringLiteral("*Glamour"))->isChecked());
    // Spotting stays on after these two clicks. As it is not stored, it does not keep an entry
    // alive and both are removed.
    click(toggle(*dialog, QStringLiteral("Retouch")));
    click(toggle(*dialog, QStringLiteral("*Glamour")));
    press(*dialog, ImageServices::SAVE_AND_CLOSE);
    // isNull() instead of a comparison, since a null QString equals an empty one and the point
    // here is that no entry is left.
    EXPECT_TRUE(stored(imageKey()).isNull());
    EXPECT_TRUE(stored(imageKey() + cropId()).isNull());
}

TEST_F(ImageServicesTest, CancelAndTheCloseBoxWriteNothing)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Cancel");
        remake({.printLevelServices = false});
        // Starting with "50" stored makes a write visible in either direction: Retouch is switched
        // off and Black & White on, so a save would drop the first entry, add a crop entry and set
        // the crop's flag.
        kit->order().addLabImageServices(imageKey(), QStringLiteral("50"));
        std::unique_ptr<ImageServices> dialog = open();
        click(toggle(*dialog, QStringLiteral("Retouch")));
        click(toggle(*dialog, QStringLiteral("*Black & White")));
        if (closeBox)
            dialog->close();
        else
            press(*dialog, ImageServices::CANCEL);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(stored(imageKey()), "50");
        EXPECT_TRUE(stored(imageKey() + cropId()).isNull());
        EXPECT_FALSE(crop->isBlackAndWhite());
    }
}

TEST_F(ImageServicesTest, BlackAndWhiteSetsTheMasksFlagOnSaveOnly)
{
    remake({.printLevelServices = false});
    // Set directly on the crop, with no service stored, to show that saving overwrites a tone that
    // was there before.
    crop->setIsSepia(true);
    std::unique_ptr<ImageServices> dialog = open();
    click(toggle(*dialog, QStringLiteral("*Black & White")));
    EXPECT_FALSE(crop->isBlackAndWhite()) << "nothing before saving";
    press(*dialog, ImageServices::SAVE_AND_CLOSE);
    EXPECT_TRUE(crop->isBlackAndWhite());
    EXPECT_FALSE(crop->isSepia()) << "the tones are set afresh from the toggles";
    // "20" is the catalogue ID of Black & White. It stands alone, so the earlier sepia flag did
    // not bring Sepia's "21" along.
    EXPECT_EQ(stored(imageKey() + cropId()), "20");
}

TEST_F(ImageServicesTest, NotesAreLockedWithoutAToggleAndAnEmptiedAreaKeepsTheStoredNotes)
{
    remake({.printLevelServices = false, .showImageNotes = true});
    std::unique_ptr<ImageServices> dialog = open();
    QPlainTextEdit *notes = dialog->notesArea();
    ASSERT_NE(notes, nullptr);
    // The prompt is real text in the area, not a Qt placeholder, which toPlainText() would not
    // return.
    EXPECT_EQ(notes->toPlainText(), "Add notes for lab retouching services.");
    EXPECT_TRUE(notes->isEnabled()) << "the initially selected service is on";
    click(toggle(*dialog, QStringLiteral("Spotting")));
    EXPECT_FALSE(notes->isEnabled()) << "no toggle on";
    click(toggle(*dialog, QStringLiteral("Retouch")));
    // A disabled area would ignore the click and the keys below, so the test stops here if it is
    // still locked.
    ASSERT_TRUE(notes->isEnabled());
    // Mouse events of a scroll area arrive at its viewport, so the click goes there and not to the
    // widget itself.
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    EXPECT_EQ(notes->toPlainText(), "") << "the prompt goes on first focus";
    QTest::keyClicks(notes, QStringLiteral("soften the shadows"));
    press(*dialog, ImageServices::SAVE_AND_CLOSE);
    EXPECT_EQ(kit->order().getImageNotes(imageKey()), "soften the shadows");

    // Stored notes fill the area and are never cleared by focus; emptied, they stay stored.
    dialog = open();
    // Fetched again because the former area went away with the former dialog. Retouch was saved as
    // on, so this one is open for editing at once.
    notes = dialog->notesArea();
    EXPECT_EQ(notes->toPlainText(), "soften the shadows");
    QTest::mouseClick(notes->viewport(), Qt::LeftButton);
    EXPECT_EQ(notes->toPlainText(), "soften the shadows");
    notes->selectAll();
    QTest::keyClick(notes, Qt::Key_Delete);
    EXPECT_EQ(notes->toPlainText(), "");
    press(*dialog, ImageServices::SAVE_AND_CLOSE);
    EXPECT_EQ(kit->order().getImageNotes(imageKey()), "soften the shadows");
}

// Through the main window: the editor's " Services " button.
class ImageServicesButtonTest : public test::ImageEditorFixture
{
protected:
    void TearDown() override
    {
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ImageEditorFixture::TearDown();
    }

    QPushButton *servicesButton() const
    {
        return editor()->findChild<QPushButton *>(QStringLiteral("servicesButton"));
    }

    test::QtThreadWarnings threadWarnings;
};

TEST_F(ImageServicesButtonTest, WithoutQuantitiesThePressAsksForAnOrderFirst)
{
    // Nothing is ordered after opening, and that missing quantity is what the press has to run
    // into.
    openEditorProject({QStringLiteral("a.jpg")});
    edit(kit->images.front());
    QTest::mouseClick(servicesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Place order first!")));
    EXPECT_TRUE(shownTitled(QStringLiteral("Place order first!"))
                    .front()
                    .message.text.startsWith(QStringLiteral("<html>Please place an order for a print")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog opens";
}

TEST_F(ImageServicesButtonTest, APartnerGalleryCompositeHasItsServicesAlready)
{
    test::TestLabOptions options;
    options.labId = QStringLiteral("6");
    openEditorProject(
        {QStringLiteral("a.jpg")},
        [this](test::EditorTestProject &project) {
            // Changes the project through the callback: the image becomes a composite whose
            // original path points into a gallery folder under the home directory.
            const std::shared_ptr<ImageData> &composite = project.images.front();
            composite->setIsCompositeImage(true);
            composite->setOriginalImage(homePath() + QStringLiteral("/gallery/a.jpg"));
            // The folder has to exist before a file can be written into it.
            QDir().mkpath(homePath() + QStringLiteral("/gallery"));
            writeFile(QStringLiteral("gallery/brn"), QByteArray());
            // With a print ordered, the request to place an order first cannot be what stops the
            // press.
            project.orderPrint(composite);
        },
        test::makeTestLab(options));
    edit(kit->images.front());
    QTest::mouseClick(servicesButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Services already defined")));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "no dialog opens";
}

TEST_F(ImageServicesButtonTest, AClickAndSaveAndCloseStoreTheServiceInTheOrderFile)
{
    openEditorProject({QStringLiteral("a.jpg")});
    const std::shared_ptr<ImageData> image = kit->images.front();
    kit->orderPrint(image);
    edit(image);
    bool seen = false;
    // The press below does not return while the modal dialog is open. A timer queued beforehand
    // fires inside the dialog's own event loop and can work it from there.
    QTimer::singleShot(0, editor(), [&seen] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Services");
        auto *services = dynamic_cast<ImageServices *>(dialog);
        ASSERT_NE(services, nullptr);
        // This project does not use the catalogue above but the fixture's default lab, whose first
        // service is expected to be stored as "50".
        QAbstractButton *retouch = services->serviceToggles().front();
        QTest::mouseClick(retouch, Qt::LeftButton, {}, QPoint(8, retouch->height() / 2));
        // Closing the dialog ends its event loop, which lets the press on the services button
        // return.
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveandclose")), Qt::LeftButton);
        seen = true;
    });
    QTest::mouseClick(servicesButton(), Qt::LeftButton);
    // A failed assertion inside the callback leaves only the callback, so this flag is what tells
    // the test that it ran to its end.
    ASSERT_TRUE(seen);
    const QString orderFile = kit->project->getOrderFile(1);
    // The file may be written after the press has returned, so it is read anew until the service
    // appears. A read that fails counts as not yet there.
    EXPECT_TRUE(test::waitUntil([&] {
        IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(orderFile, kit->project.get());
        return read && read.value()->getLabImageService(image->getID()) == QLatin1String("50");
    })) << "order1.xml holds the service";
}

} // namespace
} // namespace orvella
