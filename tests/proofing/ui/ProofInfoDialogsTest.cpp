// The portfolio's two order dialogs as the photographer meets them: "Drop Shipping Information" and
// "Contact Information & Notes", typed into and closed by OK, Cancel or the close box.

#include "proofing/ui/ProofShipToDialogPane.h"
#include "proofing/ui/ProofStudioDialogPane.h"

#include "proofing/ProofLayout.h"

#include "support/DialogDriver.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

// Opens the two order dialogs over a real ProofLayout and checks that what is typed reaches the
// layout when the dialog ends with OK and is dropped when it ends otherwise. A test reads the
// layout back as a list of six texts, opens the dialog through showAndDo, which types and closes
// while the dialog is up, and then compares the lists. The lists are compared position by
// position, so the getters, the typed values and the shown fields must keep one order. The layout
// is shared within a test, so a loop that writes to it has to fill it again on each turn.
enum class Ending { Ok, Cancel, CloseBox };

void endDialog(QDialog *dialog, Ending ending)
{
    switch (ending) {
    case Ending::Ok:
        test::clickButton(dialog, QStringLiteral("OK"));
        break;
    case Ending::Cancel:
        test::clickButton(dialog, QStringLiteral("Cancel"));
        break;
    case Ending::CloseBox:
        // close() sends the dialog a close event, as the window's own close box does, so this path
        // is told apart from pressing Cancel.
        dialog->close();
        break;
    }
}

// The dialogs hold on to the fixture's layout, so a test makes its dialog as a local, which is
// gone before TearDown drops the layout.
class ProofInfoDialogsTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The dialogs edit plain texts of the layout, so these tests give it null for its first
        // two arguments and just a name.
        m_layout = std::make_unique<ProofLayout>(nullptr, nullptr, QStringLiteral("Smith"));
    }

    void TearDown() override
    {
        m_layout.reset();
        // No event loop runs here, so objects handed to deleteLater would still be alive; sending
        // their events by hand destroys them before the base class clears up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        TempHomeTest::TearDown();
    }

    // Shows the dialog and runs the action while it is up. The action must end the dialog itself,
    // because the tests read their results after showDialog has returned.
    static void showAndDo(DialogPane &dialog, const std::function<void()> &action)
    {
        // The driver has to exist before showDialog, or nothing would act on the open dialog.
        test::DialogDriver driver(&dialog, action);
        dialog.showDialog();
        // Without this check an action that never ran would leave the tests comparing lists they
        // had not filled.
        EXPECT_TRUE(driver.acted());
    }

    // Name and state vary between the tests; the other four texts are fixed and differ from those
    // that typeShipTo enters, so a field that was not written shows up.
    void setShipTo(const QString &name, const QString &state)
    {
        m_layout->setShipToName(name);
        m_layout->setShipToAddress1(QStringLiteral("1 Main St"));
        m_layout->setShipToAddress2(QStringLiteral("Suite 2"));
        m_layout->setShipToCity(QStringLiteral("Albany"));
        m_layout->setShipToState(state);
        m_layout->setShipToZip(QStringLiteral("12207"));
    }

    // These six texts all differ from those of typeStudio, for example account "A-100" against
    // "B-200".
    void setStudio()
    {
        m_layout->setStudioContactName(QStringLiteral("Ann Lee"));
        m_layout->setStudioAccountIden(QStringLiteral("A-100"));
        m_layout->setStudioOrderNumber(QStringLiteral("77"));
        m_layout->setStudioContactPhone(QStringLiteral("555-0100"));
        m_layout->setStudioContactEmail(QStringLiteral("ann@example.com"));
        m_layout->setNotesToLab(QStringLiteral("Rush please"));
    }

    // Types a new value into every field of the ship-to dialog.
    static void typeShipTo(ProofShipToDialogPane &dialog)
    {
        test::typeInto(dialog.nameField(), QStringLiteral("Bo Smith"));
        test::typeInto(dialog.address1Field(), QStringLiteral("9 Elm Rd"));
        test::typeInto(dialog.address2Field(), QStringLiteral("Apt 4"));
        test::typeInto(dialog.cityField(), QStringLiteral("Troy"));
        // The state is a combo box and not a line edit, so it takes the focus and then the plain
        // key presses N and Y, which must leave "NY" as its current text.
        dialog.stateBox()->setFocus();
        QTest::keyClicks(dialog.stateBox(), QStringLiteral("NY"));
        test::typeInto(dialog.zipField(), QStringLiteral("12180"));
    }

    static void typeStudio(ProofStudioDialogPane &dialog)
    {
        test::typeInto(dialog.contactNameField(), QStringLiteral("Cy Park"));
        test::typeInto(dialog.accountField(), QStringLiteral("B-200"));
        test::typeInto(dialog.orderNumberField(), QStringLiteral("88"));
        test::typeInto(dialog.phoneField(), QStringLiteral("555-0199"));
        test::typeInto(dialog.emailField(), QStringLiteral("cy@example.com"));
        dialog.notesArea()->setFocus();
        // Ctrl+A selects the old notes so that the first typed letter replaces them; otherwise
        // "Matte" would be added to "Rush please".
        QTest::keyClick(dialog.notesArea(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog.notesArea(), QStringLiteral("Matte"));
    }

    // Reads the layout and not the dialog, in the order name, two address lines, city, state, zip.
    QStringList shipTo() const
    {
        return {m_layout->getShipToName(), m_layout->getShipToAddress1(), m_layout->getShipToAddress2(),
                m_layout->getShipToCity(), m_layout->getShipToState(), m_layout->getShipToZip()};
    }

    // The notes come last, as in the lists that the studio tests build from the dialog.
    QStringList studio() const
    {
        return {m_layout->getStudioContactName(), m_layout->getStudioAccountIden(),
                m_layout->getStudioOrderNumber(), m_layout->getStudioContactPhone(),
                m_layout->getStudioContactEmail(), m_layout->getNotesToLab()};
    }

    std::unique_ptr<ProofLayout> m_layout;
};

TEST_F(ProofInfoDialogsTest, ShipToShowsThePortfolioAndOnlyOkWritesTheTypedFields)
{
    const QStringList typed = {QStringLiteral("Bo Smith"), QStringLiteral("9 Elm Rd"), QStringLiteral("Apt 4"),
                               QStringLiteral("Troy"), QStringLiteral("NY"), QStringLiteral("12180")};
    for (const Ending ending : {Ending::Ok, Ending::Cancel, Ending::CloseBox}) {
        // A failure names the ending by its number: 0 for OK, 1 for Cancel, 2 for the close box.
        SCOPED_TRACE(int(ending));
        // The OK turn leaves "Bo Smith" in the layout. Without filling it again, the Cancel turn
        // would start from the typed values and could not tell a dropped edit from a written one.
        setShipTo(QStringLiteral("Ann Lee"), QStringLiteral("CA"));
        const QStringList before = shipTo();
        ProofShipToDialogPane dialog(nullptr, nullptr, *m_layout);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Drop Shipping Information"));
        QStringList shown;
        // The fields are read before the typing, which overwrites them, and compared once the
        // dialog has closed.
        showAndDo(dialog, [&] {
            shown = {dialog.nameField()->text(), dialog.address1Field()->text(), dialog.address2Field()->text(),
                     dialog.cityField()->text(), dialog.stateBox()->currentText(), dialog.zipField()->text()};
            typeShipTo(dialog);
            endDialog(&dialog, ending);
        });
        EXPECT_EQ(shown, before);
        EXPECT_EQ(shipTo(), ending == Ending::Ok ? typed : before);
        // The pass code tells the caller that the dialog was confirmed, so the close box must
        // count as a cancel.
        EXPECT_EQ(dialog.hasPassCode(), ending == Ending::Ok);
    }
}

TEST_F(ProofInfoDialogsTest, ShipToShowsWhatThePortfolioHoldsAgainAfterACancelledEdit)
{
    setShipTo(QStringLiteral("Ann Lee"), QStringLiteral("CA"));
    // One dialog object is shown twice here. The first showing leaves "Bo Smith" and "NY" in its
    // widgets, so the second finds "Ann Lee" and "CA" only if showing fills the fields again from
    // the layout.
    ProofShipToDialogPane dialog(nullptr, nullptr, *m_layout);
    showAndDo(dialog, [&] {
        typeShipTo(dialog);
        endDialog(&dialog, Ending::Cancel);
    });
    QString name;
    QString state;
    showAndDo(dialog, [&] {
        name = dialog.nameField()->text();
        state = dialog.stateBox()->currentText();
        endDialog(&dialog, Ending::Cancel);
    });
    EXPECT_EQ(name, QStringLiteral("Ann Lee"));
    EXPECT_EQ(state, QStringLiteral("CA"));
}

TEST_F(ProofInfoDialogsTest, ShipToKeepsAnEmptyOrUnknownStateEmptyAndStoresEmptyTexts)
{
    // "ZZ" stands for a state that the box does not offer: it is shown as no text, and OK then
    // replaces it in the layout with an empty text.
    for (const QString &state : {QString(""), QStringLiteral("ZZ")}) {
        SCOPED_TRACE(state.toStdString());
        setShipTo(QString(""), state);
        // The four setters share one signature, so a list of member pointers can call them in
        // turn; setShipTo has already handled name and state.
        for (auto setter : {&ProofLayout::setShipToAddress1, &ProofLayout::setShipToAddress2,
                            &ProofLayout::setShipToCity, &ProofLayout::setShipToZip})
            (m_layout.get()->*setter)(QString(""));
        ProofShipToDialogPane dialog(nullptr, nullptr, *m_layout);
        QStringList shown;
        showAndDo(dialog, [&] {
            shown = {dialog.nameField()->text(), dialog.address1Field()->text(), dialog.address2Field()->text(),
                     dialog.cityField()->text(), dialog.stateBox()->currentText(), dialog.zipField()->text()};
            endDialog(&dialog, Ending::Ok);
        });
        EXPECT_EQ(shown, QStringList(6, QString("")));
        // Qt counts a null and an empty string as equal, so comparing lists would not notice a
        // null. The second check demands a stored text that is empty but not null.
        for (const QString &value : shipTo()) {
            EXPECT_TRUE(value.isEmpty());
            EXPECT_FALSE(value.isNull());
        }
    }
}

TEST_F(ProofInfoDialogsTest, StudioShowsThePortfolioAndOnlyOkWritesTheTypedFields)
{
    const QStringList typed = {QStringLiteral("Cy Park"), QStringLiteral("B-200"), QStringLiteral("88"),
                               QStringLiteral("555-0199"), QStringLiteral("cy@example.com"), QStringLiteral("Matte")};
    for (const Ending ending : {Ending::Ok, Ending::Cancel, Ending::CloseBox}) {
        SCOPED_TRACE(int(ending));
        // Filled anew for each ending, since the OK turn has overwritten all six texts.
        setStudio();
        const QStringList before = studio();
        ProofStudioDialogPane dialog(nullptr, nullptr, *m_layout);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Contact Information & Notes"));
        QStringList shown;
        showAndDo(dialog, [&] {
            shown = {dialog.contactNameField()->text(), dialog.accountField()->text(),
                     dialog.orderNumberField()->text(), dialog.phoneField()->text(), dialog.emailField()->text(),
                     dialog.notesArea()->toPlainText()};
            typeStudio(dialog);
            endDialog(&dialog, ending);
        });
        EXPECT_EQ(shown, before);
        EXPECT_EQ(studio(), ending == Ending::Ok ? typed : before);
        EXPECT_EQ(dialog.hasPassCode(), ending == Ending::Ok);
    }
}

TEST_F(ProofInfoDialogsTest, AnEmptyStudioRecordShowsEmptyFieldsAndStoresEmptyTexts)
{
    // The layout is as SetUp made it, with no studio text ever set, so this covers values that
    // start unset and not ones that were cleared.
    ProofStudioDialogPane dialog(nullptr, nullptr, *m_layout);
    QStringList shown;
    showAndDo(dialog, [&] {
        shown = {dialog.contactNameField()->text(), dialog.accountField()->text(),
                 dialog.orderNumberField()->text(), dialog.phoneField()->text(), dialog.emailField()->text(),
                 dialog.notesArea()->toPlainText()};
        endDialog(&dialog, Ending::Ok);
    });
    EXPECT_EQ(shown, QStringList(6, QString("")));
    for (const QString &value : studio()) {
        EXPECT_TRUE(value.isEmpty());
        EXPECT_FALSE(value.isNull());
    }
}

TEST_F(ProofInfoDialogsTest, StudioFieldsEmptiedByTheUserAreStoredAsEmptyTexts)
{
    setStudio();
    ProofStudioDialogPane dialog(nullptr, nullptr, *m_layout);
    showAndDo(dialog, [&] {
        for (QLineEdit *field : {dialog.contactNameField(), dialog.accountField(), dialog.orderNumberField(),
                                 dialog.phoneField(), dialog.emailField()}) {
            // Typing "x" replaces the old text and one Backspace removes it: "A-100" becomes "x"
            // and then nothing. The field is thus emptied by real keys, as a user would do it.
            test::typeInto(field, QStringLiteral("x"));
            QTest::keyClick(field, Qt::Key_Backspace);
        }
        dialog.notesArea()->setFocus();
        QTest::keyClick(dialog.notesArea(), Qt::Key_A, Qt::ControlModifier);
        // The notes hold more than one character, so they are selected as a whole and deleted with
        // one key.
        QTest::keyClick(dialog.notesArea(), Qt::Key_Delete);
        endDialog(&dialog, Ending::Ok);
    });
    for (const QString &value : studio()) {
        EXPECT_TRUE(value.isEmpty());
        EXPECT_FALSE(value.isNull());
    }
}

} // namespace
} // namespace orvella
