/*
 * Drives the drop ship dialog with key presses and clicks, then checks what reaches the order
 * data, the change listener and the messages put to the user. The fixture opens a project whose
 * order holds two recipients, binds each dialog to its own data and spy, and runs a test's steps
 * while the dialog is up. Data and spy outlive the dialogs, so values carry over from one dialog
 * to the next within a test unless the test resets them. A test that needs another lab or no
 * project must change that before it makes the dialog.
 */
#include "orderentry/DropShip.h"

#include "base/AppState.h"
#include "order/Order.h"
#include "order/OrderData.h"

#include "support/EventWait.h"
#include "support/ModalDialogRun.h"
#include "support/OrderTestProject.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace orvella {
namespace {

// Counts notifications instead of just noting one, so a test can tell a single report from a
// repeated one. The count runs on until a test sets it back to zero.
class ChangeSpy : public DropShip::DropShipModified
{
public:
    void dropShipChanged() override { ++calls; }
    int calls = 0;
};

// Lab 6 is the default because it is the one whose dialog shows the ship service and the invoice
// button, which several tests use.
class DropShipTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        useLab(QStringLiteral("6"));
    }
    // AppState was given a plain pointer to the kit's project, and the kit is destroyed after
    // TearDown, so the pointer is cleared here first. The warning count is read at the end to
    // cover the whole test.
    void TearDown() override
    {
        AppState::setProject(nullptr);
        EXPECT_EQ(threadWarnings.seen(), 0) << "no widget is touched off the GUI thread";
        ProjectFixture::TearDown();
    }

    // A project of the lab with two recipients kept with its order, open in the program.
    void useLab(const QString &labId)
    {
        // Assigning the new kit destroys the old one and its project, so AppState must let go of
        // that project beforehand. This makes useLab callable again in the middle of a test.
        AppState::setProject(nullptr);
        kit = std::make_unique<test::OrderTestProject>(
            pathInHome(QStringLiteral("Orvella/Projects/p") + labId), test::TestLabOptions{.labId = labId});
        // Ann has a second address line and Bo has none. Switching from Ann to Bo therefore shows
        // whether "Apt 2" is cleared or left behind.
        kit->order().addBillingShippingInfo({{"drop-ship-first-name", "Ann"},
                                             {"drop-ship-last-name", "Lee"},
                                             {"drop-ship-address-1", "1 Elm St"},
                                             {"drop-ship-address-2", "Apt 2"},
                                             {"drop-ship-city", "Dayton"},
                                             {"drop-ship-state", "OH"},
                                             {"drop-ship-zip", "45402"}});
        kit->order().addBillingShippingInfo({{"drop-ship-first-name", "Bo"},
                                             {"drop-ship-last-name", "Park"},
                                             {"drop-ship-address-1", "9 Oak Ave"},
                                             {"drop-ship-city", "Austin"},
                                             {"drop-ship-state", "TX"},
                                             {"drop-ship-zip", "73301"}});
        AppState::setLab(kit->lab, labId, kit->lab->getLabName());
        AppState::setProject(kit->project.get());
    }

    // The dialog works on the fixture's data, which is why tests can read results from it during
    // and after the run. The listener is handed over as a plain pointer to the spy; the spy lives
    // in the fixture and so outlasts dialogs held in a test body.
    std::unique_ptr<DropShip> makeDialog()
    {
        auto dropShip = std::make_unique<DropShip>(nullptr, true, data);
        dropShip->addDropShipChangeListener(&spy);
        return dropShip;
    }

    static void whileShown(DropShip &dropShip, const std::function<void(QDialog &)> &body)
    {
        test::whileModalShown(dropShip, body);
    }

    // Finds a field by its object name, at any depth in the dialog. It returns null when there is
    // no such field, so callers that may meet that must check.
    static QLineEdit *field(const QDialog &dialog, const char *key)
    {
        return dialog.findChild<QLineEdit *>(QString::fromLatin1(key));
    }
    // Returns void because ASSERT needs that. A missing field ends this helper alone, and the test
    // goes on with the failure recorded.
    static void type(const QDialog &dialog, const char *key, const QString &text)
    {
        QLineEdit *edit = field(dialog, key);
        ASSERT_NE(edit, nullptr) << key;
        test::typeInto(edit, text);
    }
    static void chooseState(const QDialog &dialog, const QString &state)
    {
        auto *combo = dialog.findChild<QComboBox *>(QStringLiteral("dsstate"));
        ASSERT_NE(combo, nullptr);
        // Key presses go to the combo box itself, and focus is set first as a user's would be. An
        // empty state would press no key, so callers leave the call out instead.
        combo->setFocus();
        // A closed combo box takes the first entry whose text starts with the typed keys.
        QTest::keyClicks(combo, state);
    }
    static void clickBox(QCheckBox *box)
    {
        ASSERT_NE(box, nullptr);
        // Clicks 8 pixels in from the left at mid-height, which lands on the tick mark. The centre
        // of a box stretched wider than its text may lie outside the area that reacts.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }

    // Declared first, so it is in place before the kit, data and spy are made and goes away after
    // them.
    test::QtThreadWarnings threadWarnings;
    std::unique_ptr<test::OrderTestProject> kit;
    OrderData data;
    ChangeSpy spy;
};

// Checks that the extra controls and the taller window go together: 485 pixels with them, 415
// without.
TEST_F(DropShipTest, OnlyThePartnerLabOffersShipServiceAndInvoice)
{
    struct Case
    {
        const char *labId;
        int height;
        bool offered;
    };
    // Lab 16 ends in 6, so a match on just part of the lab ID would fail here.
    for (const Case &c : {Case{"6", 485, true}, Case{"1", 415, false}, Case{"16", 415, false}}) {
        SCOPED_TRACE(c.labId);
        // Replaces the lab opened by SetUp, and has to come before makeDialog so that the dialog
        // is built for the lab of this case.
        useLab(QString::fromLatin1(c.labId));
        std::unique_ptr<DropShip> dropShip = makeDialog();
        whileShown(*dropShip, [&](QDialog &dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Drop Ship Information");
            EXPECT_TRUE(dialog.isModal());
            EXPECT_EQ(dialog.size(), QSize(450, c.height));
            EXPECT_EQ(test::findButton(&dialog, QStringLiteral("Attach Invoice")) != nullptr, c.offered);
            // The two controls are withheld differently. The invoice button doesn't exist for
            // other labs, while the service box is there for every lab in the table and merely
            // hidden, so the test asks for visibility rather than presence.
            auto *service = dialog.findChild<QComboBox *>(QStringLiteral("service"));
            ASSERT_NE(service, nullptr);
            EXPECT_EQ(service->isVisible(), c.offered);
            EXPECT_NE(test::findButton(&dialog, QStringLiteral("Save & Close")), nullptr);
            EXPECT_NE(test::findButton(&dialog, QStringLiteral("Do Not Drop Ship")), nullptr);
        });
    }
}

// A refused save must change nothing but show one message. Starting values of both true and false
// appear among the refused cases, so switching drop shipping on or off by mistake would both be
// caught.
TEST_F(DropShipTest, SaveAndCloseNamesTheFirstMissingValueAndLeavesDropShippingAsItWas)
{
    struct Case
    {
        const char *name;
        bool dropShipBefore;
        QString fullName, address1, city, state, zip;
        // Null and empty differ here: the complete case passes QString(), which is null, whereas a
        // text of "" would count as an expected message.
        QString message; // null: accepted
    };
    // The cases follow the order of the checks: name, address, city, state, zip. With everything
    // empty, just the name is asked for; with a name alone, the address is next.
    const std::vector<Case> cases = {
        {"nothing typed: the name first", false, "", "", "", "", "", "Please enter a shipping Name."},
        {"a name only", true, "Ann Lee", "", "", "", "", "Please enter an Address in field 1."},
        {"no city", false, "Ann Lee", "1 Elm St", "", "OH", "45402", "Please enter a City."},
        {"no state", false, "Ann Lee", "1 Elm St", "Dayton", "", "45402", "Please select a State."},
        {"only the zip missing",
         false,
         "Ann Lee",
         "1 Elm St",
         "Dayton",
         "OH",
         "",
         "Please enter a Zip Code."},
        {"only the zip missing, on before",
         true,
         "Ann Lee",
         "1 Elm St",
         "Dayton",
         "OH",
         "",
         "Please enter a Zip Code."},
        {"complete", false, "Ann Lee", "1 Elm St", "Dayton", "OH", "45402", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case with a fresh record of messages, so the count of one below refers to
        // this case alone.
        test::ScriptedUser::install();
        // A new dialog fills its fields from the data, so values from the previous case would
        // otherwise make an incomplete form look complete.
        data = OrderData();
        data.setDropShip(c.dropShipBefore);
        spy.calls = 0;
        std::unique_ptr<DropShip> dropShip = makeDialog();
        bool openAfterSave = false;
        whileShown(*dropShip, [&](QDialog &dialog) {
            type(dialog, "setdsname", c.fullName);
            type(dialog, "setdsaddress1", c.address1);
            type(dialog, "setdscity", c.city);
            // Without a state the combo box is left untouched, which is what the "no state" case
            // relies on.
            if (!c.state.isEmpty())
                chooseState(dialog, c.state);
            type(dialog, "setdszip", c.zip);
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
            // Read inside the body, while the dialog is still being driven. Once whileShown has
            // returned, the dialog's visibility no longer tells whether the save closed it.
            openAfterSave = dialog.isVisible();
        });
        const auto shown = test::ScriptedUser::current().shown();
        if (c.message.isNull()) {
            EXPECT_TRUE(shown.empty());
            EXPECT_TRUE(data.getDropShip());
            EXPECT_FALSE(openAfterSave);
            // One save gives exactly one notification, and a refused save gives none.
            EXPECT_EQ(spy.calls, 1);
            EXPECT_EQ(data.getDropShipName(), "Ann Lee");
            EXPECT_EQ(data.getDropShipState(), "OH");
            EXPECT_EQ(data.getDropShipZip(), "45402");
        } else {
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].message.text, c.message);
            EXPECT_EQ(shown[0].message.title, "Incomplete");
            EXPECT_EQ(data.getDropShip(), c.dropShipBefore) << "drop shipping unchanged";
            EXPECT_TRUE(openAfterSave) << "the dialog stays open";
            EXPECT_EQ(spy.calls, 0);
        }
    }
}

// Guards which button Return triggers: the dialog has two closing buttons, and the wrong one would
// also close it without any message.
TEST_F(DropShipTest, ReturnInAFieldSavesAndClosesRatherThanLeavingDropShippingOff)
{
    // Starts switched off, so a true value afterwards can come from the save alone.
    data.setDropShip(false);
    std::unique_ptr<DropShip> dropShip = makeDialog();
    whileShown(*dropShip, [&](QDialog &dialog) {
        type(dialog, "setdsname", QStringLiteral("Ann Lee"));
        type(dialog, "setdsaddress1", QStringLiteral("1 Elm St"));
        type(dialog, "setdscity", QStringLiteral("Dayton"));
        chooseState(dialog, QStringLiteral("OH"));
        type(dialog, "setdszip", QStringLiteral("45402"));
        // Sent to the zip field after all required values are in; an incomplete form would bring
        // up a message and stay open.
        test::pressKey(field(dialog, "setdszip"), Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_TRUE(test::ScriptedUser::current().shown().empty());
    EXPECT_TRUE(data.getDropShip()) << "Return is Save & Close, not Do Not Drop Ship";
    EXPECT_EQ(data.getDropShipZip(), "45402");
    EXPECT_EQ(spy.calls, 1);
}

TEST_F(DropShipTest, TheSavedRecipientsSayWhenThereAreNone)
{
    const QString none = QStringLiteral("No recipients saved with this order yet.");
    // Counts matching labels that are visible, adding each true as one. A note that exists but is
    // hidden doesn't count, and a note shown twice would give two.
    const auto notes = [&none](const QDialog &dialog) {
        int shown = 0;
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            shown += label->text() == none && label->isVisible();
        return shown;
    };
    // The order of the two passes matters: the second clears the project and nothing puts it back,
    // so the pass with an order has to go first.
    for (const bool withOrder : {true, false}) {
        SCOPED_TRACE(withOrder);
        if (!withOrder)
            AppState::setProject(nullptr);
        std::unique_ptr<DropShip> dropShip = makeDialog();
        whileShown(*dropShip, [&](QDialog &dialog) {
            // The recipients' check boxes are named by position, so "0" is there exactly when at
            // least one recipient is listed.
            EXPECT_EQ(dialog.findChild<QCheckBox *>(QStringLiteral("0")) != nullptr, withOrder);
            EXPECT_EQ(notes(dialog), withOrder ? 0 : 1);
        });
    }
}

// Runs through pick, switch and unpick in one dialog, checking the form and the data along the
// way. Service and invoice are set beforehand because they aren't part of a recipient and must
// survive all three steps.
TEST_F(DropShipTest, APickedRecipientFillsTheFormAndUnpickingEmptiesItButKeepsServiceAndInvoice)
{
    data.setDropShipService(QStringLiteral("Express"));
    data.setDropShipInvoice(QStringLiteral("/invoices/1.pdf"));
    std::unique_ptr<DropShip> dropShip = makeDialog();
    whileShown(*dropShip, [&](QDialog &dialog) {
        auto *ann = dialog.findChild<QCheckBox *>(QStringLiteral("0"));
        auto *bo = dialog.findChild<QCheckBox *>(QStringLiteral("1"));
        ASSERT_TRUE(ann && bo);
        // The label is built from the name, city and state, and the boxes keep the order in which
        // the recipients were added.
        EXPECT_EQ(ann->text(), "Ann Lee (Dayton, OH)");
        EXPECT_EQ(bo->text(), "Bo Park (Austin, TX)");
        EXPECT_EQ(dialog.findChild<QComboBox *>(QStringLiteral("service"))->currentText(), "Express");

        // Picking writes to the data at once; no save comes between the click and these checks.
        clickBox(ann);
        EXPECT_EQ(data.getDropShipName(), "Ann Lee");
        EXPECT_EQ(data.getDropShipAddress2(), "Apt 2");
        clickBox(bo);
        EXPECT_FALSE(ann->isChecked()) << "one recipient at a time";
        EXPECT_EQ(field(dialog, "setdsname")->text(), "Bo Park");
        EXPECT_EQ(data.getDropShipAddress(), "9 Oak Ave");
        // Bo has no second address line, so Ann's "Apt 2" must be replaced by an empty value
        // rather than kept.
        EXPECT_EQ(data.getDropShipAddress2(), "");
        EXPECT_EQ(data.getDropShipCity(), "Austin");
        EXPECT_EQ(data.getDropShipState(), "TX");
        EXPECT_EQ(data.getDropShipZip(), "73301");

        // A second click on the ticked box unpicks Bo, leaving no recipient chosen.
        clickBox(bo);
        // The loop covers the text fields; the state is a combo box, so its clearing is checked
        // through the data below.
        for (const char *key : {"setdsname", "setdsaddress1", "setdsaddress2", "setdscity", "setdszip"})
            EXPECT_EQ(field(dialog, key)->text(), "") << key;
        EXPECT_EQ(data.getDropShipName(), "");
        EXPECT_EQ(data.getDropShipCity(), "");
        EXPECT_EQ(data.getDropShipState(), "");
        EXPECT_EQ(data.getDropShipService(), "Express");
        EXPECT_EQ(data.getDropShipInvoice(), "/invoices/1.pdf");
    });
}

// Separates the two ways out of the dialog: the close box leaves the switch on, Do Not Drop Ship
// turns it off. In both cases the typed name stays.
TEST_F(DropShipTest, DoNotDropShipKeepsTheAddressAndTheCloseBoxLeavesTheSwitch)
{
    data.setDropShip(true);
    std::unique_ptr<DropShip> dropShip = makeDialog();
    whileShown(*dropShip, [&](QDialog &dialog) {
        type(dialog, "setdsname", QStringLiteral("Cy Moss"));
        dialog.close();
    });
    EXPECT_TRUE(data.getDropShip()) << "the close box leaves it";
    // Closing by the close box still notifies the listener once, although the switch has not
    // moved.
    EXPECT_EQ(spy.calls, 1);

    // Shows the same dialog object a second time, so the count goes on from one to two.
    whileShown(*dropShip, [&](QDialog &dialog) {
        EXPECT_EQ(field(dialog, "setdsname")->text(), "Cy Moss");
        test::clickButton(&dialog, QStringLiteral("Do Not Drop Ship"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_FALSE(data.getDropShip());
    EXPECT_EQ(data.getDropShipName(), "Cy Moss");
    EXPECT_EQ(spy.calls, 2);

    // A new dialog has no widgets left over from the first, so the name it shows must have come
    // from the data.
    std::unique_ptr<DropShip> again = makeDialog();
    whileShown(*again, [&](QDialog &dialog) { EXPECT_EQ(field(dialog, "setdsname")->text(), "Cy Moss"); });
}

// Attaches one file successfully first, so the failed attempt afterwards has an earlier invoice
// that it could wrongly replace or clear.
TEST_F(DropShipTest, AnInvoiceIsAttachedOnlyWhenItsFileIsThere)
{
    const QString kept = pathInHome(QStringLiteral("invoice-1.pdf"));
    const QString vanishing = pathInHome(QStringLiteral("invoice-2.pdf"));
    // Both files have to exist when they are chosen; the second is removed later, during the run.
    for (const QString &path : {kept, vanishing}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4");
    }
    std::unique_ptr<DropShip> dropShip = makeDialog();
    whileShown(*dropShip, [&](QDialog &dialog) {
        {
            // The watch is set before the click because the click is what opens the chooser. The
            // block ends this watch before the next one is set up.
            std::unique_ptr<test::WindowWatch> chooser = test::acceptNextFileChooser({kept});
            test::clickButton(&dialog, QStringLiteral("Attach Invoice"));
            EXPECT_TRUE(chooser->fired());
        }
        EXPECT_EQ(data.getDropShipInvoice(), kept);

        // The file goes between the chooser's approval and the dialog's look at it.
        std::unique_ptr<test::WindowWatch> chooser
            = test::whenWindowShows(QStringLiteral("Attach Invoice"), [&](QWidget *window) {
                  auto *files = qobject_cast<QFileDialog *>(window);
                  ASSERT_NE(files, nullptr);
                  // fileSelected is emitted when the chooser accepts the name, so the file is
                  // still there while the user is choosing. The chooser is also the connection's
                  // context, so the connection ends with it.
                  QObject::connect(files, &QFileDialog::fileSelected, files, [](const QString &file) {
                      QFile::remove(file);
                  });
                  // These are the object names inside Qt's own file dialog. A native platform
                  // chooser has no such child widgets, and the ASSERT below would then stop the
                  // steps.
                  auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                  auto *buttons = files->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                  ASSERT_TRUE(name && buttons);
                  name->setText(vanishing);
                  EXPECT_EQ(buttons->button(QDialogButtonBox::Open)->text(), "Attach");
                  test::click(buttons->button(QDialogButtonBox::Open));
              });
        test::clickButton(&dialog, QStringLiteral("Attach Invoice"));
        EXPECT_FALSE(QFile::exists(vanishing));
        EXPECT_TRUE(chooser->fired());
        // The message may arrive after the click has returned, so the test waits for it instead of
        // looking once.
        EXPECT_TRUE(test::waitUntil([] {
            return !test::ScriptedUser::current().shownTitled(QStringLiteral("Could not file file")).empty();
        }));
        const auto shown = test::ScriptedUser::current().shownTitled(QStringLiteral("Could not file file"));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].message.text, "We could not file the file, please try again.");
        // The data still names invoice-1.pdf from the first attempt, neither emptied nor changed
        // to the vanished file.
        EXPECT_EQ(data.getDropShipInvoice(), kept) << "the invoice stays as it was";
    });
}

} // namespace
} // namespace orvella
