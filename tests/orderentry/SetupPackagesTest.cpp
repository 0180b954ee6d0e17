// The package set-up dialog, opened from Setup > Packages and worked by real input.

#include "framework/GuiThreadCheck.h"
#include "framework/PrintPreview.h"
#include "orderentry/InvoiceMain.h"
#include "orderentry/InvoiceOrderTable.h"
#include "orderentry/SetupPackages.h"
#include "project/ProjectWork.h"

#include "orderentry/SetupDialogFixture.h"
#include "support/EventWait.h"
#include "support/OutsideTool.h"
#include "support/QtThreadWarnings.h"
#include "support/QuantityEntry.h"
#include "support/UiDriver.h"
#include "support/WindowCheck.h"

#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// Works the package dialog and follows what a change there reaches: the project's packages, their
// files, the price lists, the orders, the invoice and the printed summary. Tests open a project,
// script the answers to the coming prompts, then act inside inSetupDialog, whose call returns once
// the dialog is closed. Answers therefore have to be set before the step that raises the prompt.
// Checks inside the body see the state while the dialog is open, and those after it see what
// closing left behind. Tests that need an existing package pass withFam to openWithImage.
const QString kPackages = QStringLiteral("Packages");
const QString kPackagesTitle = QStringLiteral("Setup Packages");
const QString kDescriptionPrompt = QStringLiteral("Set Package Description");

// Adds lookups that read the live project on each call, and a ready-made package, to the dialog
// fixture.
class SetupPackagesTest : public test::SetupDialogFixture
{
protected:
    // Matches the description exactly, case included, and returns null when no package has it.
    // Callers that dereference the result rely on the package being there.
    std::shared_ptr<Package> package(const QString &description) const
    {
        for (const auto &held : kit->project->getPackages()) {
            if (held->getDescription() == description)
                return held;
        }
        return nullptr;
    }
    // Sizes are compared by ID. A size the package does not hold gives 0, the same as one held
    // with a count of 0.
    static int quantityOf(const Package &package, const QString &sizeId)
    {
        for (const auto &[size, count] : package.getContents()) {
            if (size->getID() == sizeId)
                return count;
        }
        return 0;
    }
    // A package "Fam" of two 4x6 prints, known to the project and the lab before it opens.
    static void withFam(test::EditorTestProject &kit)
    {
        auto fam = std::make_shared<Package>(QStringLiteral("Fam"), kit.lab->getLabID());
        // New packages take the current time in milliseconds as their ID, so this fixed past value
        // cannot collide with one made during a test.
        fam->setID(QStringLiteral("1700000000001"));
        fam->addImageSize(kit.lab->getImageSize(QStringLiteral("4x6")), 2);
        // Saved only after the size is added, so the file on disk already lists the two 4x6
        // prints.
        fam->savePackage();
        kit.project->addPackage(fam);
        kit.lab->addPackageToSizeList(fam);
        // The reset comes last, when the project and the lab's size list both hold the package.
        kit.lab->resetAvailableSizesIDMap(kit.project.get());
    }
};

// Follows one package through the whole program: made with two 4x6 prints, priced at 9.5, ordered
// once, billed at $9.50 and named in the printed summary.
TEST_F(SetupPackagesTest, APackageMadeAndPricedThroughTheSetupMenuIsOfferedBilledAndPrinted)
{
    openWithImage();
    ScriptedUser::current().answer(kDescriptionPrompt, typed(QStringLiteral("Fam")));
    // Taken after the project is open and compared after the dialog closes, so only violations
    // raised in between fail the check.
    const int violationsBefore = GuiThreadCheck::violationCount();
    const test::QtThreadWarnings threadWarnings;

    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        clickTool(dialog, QStringLiteral("addpackage"));
        typeAndLeave(field(dialog, QStringLiteral("4x6")), QStringLiteral("2"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    // A null here has to end the test, because the next line dereferences the package.
    ASSERT_NE(package(QStringLiteral("Fam")), nullptr);
    EXPECT_EQ(quantityOf(*package(QStringLiteral("Fam")), QStringLiteral("4x6")), 2);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(threadWarnings.seen(), 0);

    inSetupDialog(QStringLiteral("Pricing"), QStringLiteral("Setup Pricing"), [&](QDialog &dialog) {
        // The pricing dialog's field is found by the package's description, as its object name.
        test::typeInto(field(dialog, QStringLiteral("Fam")), QStringLiteral("9.5"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });

    ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
    QLineEdit *famField = test::quantityField(panel, QStringLiteral("Fam"));
    ASSERT_NE(famField, nullptr) << "the Edit/Order panel lists the package";
    // The rebuilt rows show once the panel's layout has run.
    EXPECT_TRUE(waitUntil([&panel] {
        // The labels are fetched anew on each pass, since a rebuild of the rows can replace them
        // while the wait is running.
        const QList<QLabel *> labels = panel.findChildren<QLabel *>();
        return std::any_of(labels.begin(), labels.end(), [&panel](const QLabel *label) {
            return label->text() == QLatin1String("$9.50") && label->isVisibleTo(&panel);
        });
    })) << "the package's row shows its price";

    // One "Fam" typed on Edit/Order is billed at that price and printed in the order summary.
    ASSERT_TRUE(test::typeQuantity(panel, test::quantityField(panel, QStringLiteral("Fam")), QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(clickTab(QStringLiteral("Invoicing")));
    InvoiceMain *invoice = window().getInvoiceMain();
    // Both conditions are needed before the table is used: building has ended and the table
    // exists.
    ASSERT_TRUE(waitUntil([invoice] { return !invoice->isBuilding() && invoice->getOrderTable(); }));
    const QAbstractItemModel &bill = *invoice->getOrderTable()->getTable()->model();
    // The subtotal is the last column, so its index follows from the column count. The header
    // check below confirms that before the amount is read.
    const int subTotal = bill.columnCount() - 1;
    EXPECT_EQ(bill.headerData(subTotal, Qt::Horizontal).toString(), QStringLiteral("SubTotal"));
    // One package at 9.50 gives $9.50, so the price typed as 9.5 also shows with two decimals.
    EXPECT_EQ(bill.index(0, subTotal).data().toString(), QStringLiteral("$9.50"));

    const QString pdf = pathInHome(QStringLiteral("summary.pdf"));
    PrintPreview::setPrintDialog([&pdf](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    });
    test::clickButton(invoice, QStringLiteral(" Print Order Summary "));
    QWidget *print = test::waitForWindow(QStringLiteral("Print"), 5000);
    ASSERT_NE(print, nullptr);
    test::clickButton(print, QStringLiteral("Print"));
    EXPECT_TRUE(test::waitUntil([] { return !shownTitled(QStringLiteral("Success!")).empty(); }, 60000));
    EXPECT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
    PrintPreview::setPrintDialog({});
    const test::OutsideToolRun text
        = test::runOutsideTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.output.toStdString();
    EXPECT_TRUE(text.output.contains(QStringLiteral("Fam"))) << text.output.toStdString();
    test::clickButton(print, QStringLiteral("Close"));
}

// Each refused description must bring its message and then the same prompt again, and cancelling
// that second prompt must add nothing.
TEST_F(SetupPackagesTest, RefusedDescriptionsAreAskedAgain)
{
    // "Fam-12345" has nine characters, one over the limit. Three blanks would fit by length but
    // are refused with the same message. "fAM" differs from the existing "Fam" only in case, so
    // the check for duplicates ignores case.
    const struct
    {
        const char *answer;
        const char *message;
    } cases[] = {
        {"Fam-12345", "Description must be between 1 and 8 characters long"},
        {"   ", "Description must be between 1 and 8 characters long"},
        {"fAM", "A package with that description already exists."},
    };
    openWithImage({}, withFam);
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.answer);
        // A fresh user for each case starts the record of shown messages empty, so the counts
        // below hold for this case alone.
        ScriptedUser &user = *ScriptedUser::install();
        // The first answer is the refused one. The second cancels, which ends the asking.
        user.answerInTurn(kDescriptionPrompt, {typed(QString::fromLatin1(refused.answer)), cancelled()});
        inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
            clickTool(dialog, QStringLiteral("addpackage"));
            // The one entry is the package from withFam.
            EXPECT_EQ(dialog.findChild<QComboBox *>()->count(), 1) << "nothing was added";
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        // Two prompts match the two answers: the refused text and the cancel.
        EXPECT_EQ(user.shownTitled(kDescriptionPrompt).size(), 2u);
        const auto refusals = user.shownTitled(QStringLiteral("Message"));
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals.front().message.text, QString::fromLatin1(refused.message));
    }
}

// Checks that the ID is the time of creation in milliseconds and that the package file follows
// each edit before the dialog is saved.
TEST_F(SetupPackagesTest, ANewPackageIsNamedByTheTimeItWasMadeAndItsFileWrittenAtEachFocusLoss)
{
    openWithImage();
    ScriptedUser::current().answer(kDescriptionPrompt, typed(QStringLiteral("Duo")));
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        // The two clock readings enclose the click, scripted prompt included, so the ID must lie
        // between them.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        clickTool(dialog, QStringLiteral("addpackage"));
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        const std::shared_ptr<Package> made = package(QStringLiteral("Duo"));
        ASSERT_NE(made, nullptr) << "the project's list holds the new package while the dialog is open";
        // Text that is not a number converts to 0 and so fails the lower bound.
        const qint64 id = made->getID().toLongLong();
        EXPECT_GE(id, before);
        EXPECT_LE(id, after);

        typeAndLeave(field(dialog, QStringLiteral("5x7")), QStringLiteral("3"));
        EXPECT_TRUE(fileText(made->getPackageFile()).contains(QStringLiteral("5x7")));
        // A quantity of 0 takes the size out of the file rather than storing it with a zero count.
        typeAndLeave(field(dialog, QStringLiteral("5x7")), QStringLiteral("0"));
        EXPECT_FALSE(fileText(made->getPackageFile()).contains(QStringLiteral("5x7")));
        // The 5x7 is gone by now, and a package without sizes would stop the save, so another size
        // is entered before closing.
        typeAndLeave(field(dialog, QStringLiteral("8x10")), QStringLiteral("1"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
}

// Text, a negative number and a fraction each bring one message, and the package keeps its two 4x6
// prints.
TEST_F(SetupPackagesTest, AnInvalidQuantityIsRefusedAndTheOldNumberKept)
{
    openWithImage({}, withFam);
    for (const char *text : {"abc", "-2", "1.5"}) {
        SCOPED_TRACE(text);
        // Installed anew for each text, so exactly one message is expected in each pass.
        ScriptedUser &user = *ScriptedUser::install();
        inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
            typeAndLeave(field(dialog, QStringLiteral("4x6")), QString::fromLatin1(text));
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        const auto refusals = user.shownTitled(QStringLiteral("Message"));
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals.front().message.text, QStringLiteral("Please enter a valid quantity"));
        // The project is shared by the passes, so a wrong value taken in one of them would also
        // show in the next.
        EXPECT_EQ(quantityOf(*package(QStringLiteral("Fam")), QStringLiteral("4x6")), 2);
    }
}

// With no package to hold the number, the dialog shows a hint, leaves the field at 0 and creates
// nothing.
TEST_F(SetupPackagesTest, AQuantityFieldUsedBeforeAnyPackageExistsSaysToAddOneFirst)
{
    openWithImage();
    ScriptedUser &user = ScriptedUser::current();
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        ASSERT_EQ(dialog.findChild<QComboBox *>()->count(), 0);
        QLineEdit *fours = field(dialog, QStringLiteral("4x6"));
        test::click(fours);
        // The focus stays in the field after the key, so the hint must come without the field
        // being left.
        QTest::keyClicks(fours, QStringLiteral("2"));
        ASSERT_TRUE(test::waitUntil(
            [&] { return !user.shownTitled(QStringLiteral("Add a Package First")).empty(); }));
        const QString text = user.shownTitled(QStringLiteral("Add a Package First")).front().message.text;
        EXPECT_TRUE(text.contains(QStringLiteral("add a package"))) << text.toStdString();
        EXPECT_EQ(fours->text(), QStringLiteral("0")) << "nothing is taken as typed";
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_TRUE(kit->project->getPackages().empty());
}

// With a multiple of 2 set for 5x7, typing 3 brings the prompt. Its answer, 4, replaces the 3 in
// the field and is what the package stores.
TEST_F(SetupPackagesTest, AQuantityOffTheSizesMultipleRunsTheMultiplePrompts)
{
    test::TestLabOptions options;
    options.orderMultiples = {{QStringLiteral("5x7"), 2}};
    openWithImage(options, withFam);
    ScriptedUser &user = ScriptedUser::current();
    user.answer(QStringLiteral("Enter Quantity"), typed(QStringLiteral("4")));
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        QLineEdit *sevens = field(dialog, QStringLiteral("5x7"));
        // Tab makes the field take its value, and the prompt is answered by the time the next line
        // reads the text.
        typeAndLeave(sevens, QStringLiteral("3"));
        EXPECT_EQ(sevens->text(), QStringLiteral("4"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto prompts = user.shownTitled(QStringLiteral("Enter Quantity"));
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts.front().message.text, QStringLiteral("<html>Please enter in a quantity <p>that is a multiple of 2."));
    EXPECT_EQ(quantityOf(*package(QStringLiteral("Fam")), QStringLiteral("5x7")), 4);
}

// Deletion has to reach the package file, the order in memory and on disk, and both price lists,
// in memory and on disk.
TEST_F(SetupPackagesTest, DeletingAnOrderedPackageClearsItFromOrdersAndPriceLists)
{
    openWithImage({}, withFam);
    // A second list beside the one the Edit/Order panel made, both pricing the package.
    PriceList::createPriceList(kit->lab->getAvailableSizes(), kit->lab, kit->project.get(), QStringLiteral("Retail"));
    // This shared pointer keeps the package object alive after the project drops it, so its ID and
    // file path can still be used in the checks below.
    const std::shared_ptr<Package> fam = package(QStringLiteral("Fam"));
    kit->order().updateQty(kit->images.front(), kit->images.front()->getCropSets().first(), fam, 3);
    // Confirms that the order file names the package first, as its absence after the deletion
    // would otherwise prove nothing.
    ASSERT_TRUE(fileText(kit->project->getOrderFile(1)).contains(fam->getID()));
    ScriptedUser &user = ScriptedUser::current();
    // Option 1 is the second button, Delete, in the list of buttons checked below.
    user.answer(QStringLiteral("Delete Package?"), {1, false, QString()});
    const int violationsBefore = GuiThreadCheck::violationCount();
    const test::QtThreadWarnings threadWarnings;

    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        clickTool(dialog, QStringLiteral("delpackage"));
        // Checked inside the body, before Save & Close, because the file's removal does not wait
        // for the save.
        EXPECT_FALSE(QFileInfo::exists(fam->getPackageFile())) << "the file goes at once";
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
    EXPECT_EQ(threadWarnings.seen(), 0);

    const auto questions = user.shownTitled(QStringLiteral("Delete Package?"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().message.text,
              QStringLiteral("Are you sure you want to delete package Fam?\n\nNOTE: There are one or more orders "
                             "for this package\nthat will be removed if you choose to delete this package."));
    EXPECT_EQ(questions.front().buttons, QStringList({QStringLiteral("Cancel"), QStringLiteral("Delete")}));
    // Index 0 is Cancel, so the destructive choice is not the one preselected.
    EXPECT_EQ(questions.front().message.initialButton, 0);
    EXPECT_EQ(kit->order().getImageSizeQty(*kit->images.front(), *fam), 0);
    EXPECT_FALSE(fileText(kit->project->getOrderFile(1)).contains(fam->getID()));
    const auto lists = PriceList::getPriceLists(kit->lab);
    ASSERT_EQ(lists.size(), 2u);
    for (const auto &list : lists) {
        EXPECT_FALSE(fileText(list->getListFile()).contains(QStringLiteral("Fam"))) << list->getListName().toStdString();
        // The file and the list's own sizes are checked apart, since either could still hold the
        // package when the other does not.
        EXPECT_FALSE(std::any_of(list->getSizes().begin(), list->getSizes().end(),
                                 [&fam](const auto &size) { return size->equals(*fam); }));
    }
}

// A failed write must leave the dialog open with a message, and a second save must succeed once
// the cause is gone.
TEST_F(SetupPackagesTest, APriceListThatCannotBeWrittenStopsTheSaveWithItsMessage)
{
    openWithImage({}, withFam);
    const QString listFile = onlyList()->getListFile();
    ScriptedUser &user = ScriptedUser::current();
    user.answer(QStringLiteral("Delete Package?"), {1, false, QString()});
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        ASSERT_TRUE(QFile::remove(listFile));
        // A directory under the list's own name cannot be opened as a file for writing, which
        // makes the save fail.
        ASSERT_TRUE(QDir().mkdir(listFile));
        clickTool(dialog, QStringLiteral("delpackage"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Error Saving Package")));
        // The wait cursor marks a save in progress, so its end is awaited before the dialog is
        // used again.
        EXPECT_TRUE(waitUntil([&dialog] { return dialog.cursor().shape() != Qt::WaitCursor; }));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        // Clears the way for the list file to be written again, so the next click can save and
        // close the dialog.
        QDir(listFile).removeRecursively();
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto failures = user.shownTitled(QStringLiteral("Error Saving Package"));
    // Two saves but one failure: the second raised no error.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures.front().message.text.startsWith(
        QStringLiteral("<html>There was an error saving your package. Please <p>report the following error to Orvella: <p><p>")));
    EXPECT_FALSE(fileText(listFile).contains(QStringLiteral("Fam"))) << "the second save went through";
}

// Once the last package is deleted, the chooser is empty and the quantity fields read 0 and accept
// neither typing nor focus.
TEST_F(SetupPackagesTest, DeletingTheOnlyPackageLeavesNothingToEdit)
{
    openWithImage({}, withFam);
    ScriptedUser &user = ScriptedUser::current();
    user.answer(QStringLiteral("Delete Package?"), {1, false, QString()});
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        QLineEdit *fours = field(dialog, QStringLiteral("4x6"));
        EXPECT_EQ(fours->text(), QStringLiteral("2"));
        clickTool(dialog, QStringLiteral("delpackage"));
        EXPECT_EQ(dialog.findChild<QComboBox *>()->count(), 0);
        // The empty chooser says what to do rather than stand blank.
        EXPECT_EQ(dialog.findChild<QComboBox *>()->placeholderText(), QStringLiteral("No packages yet: add one with +"));
        EXPECT_TRUE(test::WindowCheck::silentEmptyPanes(&dialog).isEmpty())
            << test::WindowCheck::silentEmptyPanes(&dialog).join('\n').toStdString();
        for (QLineEdit *quantity : dialog.findChildren<QLineEdit *>()) {
            // A line edit that belongs to the chooser itself is not a quantity field, so the rules
            // below do not apply to it.
            if (quantity->parent() == dialog.findChild<QComboBox *>())
                continue;
            EXPECT_EQ(quantity->text(), QStringLiteral("0")) << quantity->objectName().toStdString();
            EXPECT_TRUE(quantity->isReadOnly());
            EXPECT_EQ(quantity->focusPolicy(), Qt::NoFocus);
        }
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_EQ(package(QStringLiteral("Fam")), nullptr);
}

// Both ways of closing are refused while a package has no sizes. Adding one size is then enough to
// save and price it.
TEST_F(SetupPackagesTest, AnEmptyPackageStopsTheSaveAndTheDialogStaysUsable)
{
    openWithImage();
    ScriptedUser &user = ScriptedUser::current();
    user.answer(kDescriptionPrompt, typed(QStringLiteral("Solo")));
    const QString listFile = onlyList()->getListFile();
    // The text before the dialog opens is kept so that the refused saves can be shown to leave the
    // price list unchanged.
    const QString listBefore = fileText(listFile);
    inSetupDialog(kPackages, kPackagesTitle, [&](QDialog &dialog) {
        // No size is entered after this, so "Solo" exists but is empty when the save is asked for.
        clickTool(dialog, QStringLiteral("addpackage"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Empty Package(s)")));
        // The close box asks the same, once the refused save has ended.
        ASSERT_TRUE(waitUntil([&dialog] { return dialog.cursor().shape() != Qt::WaitCursor; }));
        dialog.close();
        // The 2 waits for a second message of this title, as the first is already on record and
        // would satisfy a plain wait.
        ASSERT_TRUE(waitForMessage(QStringLiteral("Empty Package(s)"), 2));
        EXPECT_TRUE(waitUntil([&dialog] { return dialog.cursor().shape() != Qt::WaitCursor; }));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(fileText(listFile), listBefore) << "no price list is written";

        // Back in the dialog, as a person clicks into it.
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        // One 8x10 ends the emptiness, and leaving the field with Tab stores it before the save.
        typeAndLeave(field(dialog, QStringLiteral("8x10")), QStringLiteral("1"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto warnings = user.shownTitled(QStringLiteral("Empty Package(s)"));
    // One warning came from the button and one from the close box. The last save added none.
    ASSERT_EQ(warnings.size(), 2u);
    // Compared with the dialog's own text function, while the check below pins the opening words
    // literally, so a change to that function is noticed too.
    EXPECT_EQ(warnings.front().message.text, SetupPackages::emptyPackagesText({QStringLiteral("Solo")}));
    EXPECT_TRUE(warnings.front().message.text.startsWith(
        QStringLiteral("The following packages contain no sizes:\n\n  Solo\n\nSaving empty Packages")));
    EXPECT_EQ(warnings.front().buttons, QStringList{QStringLiteral("Ok")});
    EXPECT_TRUE(fileText(listFile).contains(QStringLiteral("Solo"))) << "the completed package is priced";
}

} // namespace
} // namespace orvella
