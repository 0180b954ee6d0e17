/*
 * The tests operate the template designer's preferences window as a user would, with clicks and
 * keys, and check what reaches DesignerPreferences and its file. Controls write their value into
 * the shared preferences object at once; Save & Close puts it on disk, while a confirmed cancel
 * reloads the file. The fixture owns that object and the window built on it, and a scripted user
 * answers the questions the window asks. Each test acts inside display(), while the dialog is
 * shown, and checks lasting effects after it returns.
 */
#include "labproducts/ui/DesignerPreferencesWindow.h"

#include "base/FileUtils.h"
#include "labproducts/DesignerPreferences.h"
#include "labproducts/RulerPrefsModel.h"
#include "labproducts/SavePrefsModel.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/PreferencesDialogRun.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

using Ruler = RulerPrefsModel;

// Looked for in the log to tell a refused number from one that was stored.
constexpr char kBadNumber[]
    = "Bad number entered for a field under Ruler Preferences in Template Designer Preferences";

class DesignerPreferencesWindowTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        // The temporary home has to exist first, because constructing the preferences already
        // reads or creates the file in it.
        TempHomeTest::SetUp();
        user = test::ScriptedUser::install();
        preferences = std::make_unique<DesignerPreferences>();
        window = std::make_unique<DesignerPreferencesWindow>(*preferences);
    }
    void TearDown() override
    {
        // The window was given a reference to the preferences, so it has to go before them.
        window.reset();
        preferences.reset();
        TempHomeTest::TearDown();
    }

    void display(const std::function<void(QDialog &)> &body) { test::whilePreferencesShown(*window, body); }

    QStringList treeRows() const { return test::treeRows(*window); }

    // Finds the first visible control with exactly this text. Visibility matters because the
    // dialog can hold controls of pages that are not showing. When there is none, it records a
    // failure and returns null, so the pointer is not safe to follow without a check.
    template<typename Control> Control *control(QDialog &dialog, const QString &text)
    {
        for (Control *candidate : dialog.findChildren<Control *>()) {
            if (candidate->text() == text && candidate->isVisible())
                return candidate;
        }
        ADD_FAILURE() << "no control " << text.toStdString();
        return nullptr;
    }

    // The ruler page's field in the cell after the label's row (tolerance, inches, percent).
    QLineEdit *field(QDialog &dialog, int index) { return dialog.findChildren<QLineEdit *>().at(index); }

    bool waitClosed(QDialog &dialog)
    {
        // Closing may take some turns of the event loop, so this waits for it instead of looking
        // once.
        return test::waitUntil([&] { return !dialog.isVisible(); });
    }

    // Sets a value as the program would, around the window. It also writes the file at once, so a
    // later reload keeps it.
    void setRuler(const char *key, const QVariant &value)
    {
        preferences->setPreference(QString::fromLatin1(Ruler::ELEMENT), QString::fromLatin1(key), value);
    }
    QVariant get(const char *key) const { return preferences->getPreference(QString::fromLatin1(key)); }

    std::shared_ptr<test::ScriptedUser> user;
    std::unique_ptr<DesignerPreferences> preferences;
    std::unique_ptr<DesignerPreferencesWindow> window;
};

TEST_F(DesignerPreferencesWindowTest, ListsTheRulerAndSavingPagesAndShowsTheFirst)
{
    display([&](QDialog &dialog) {
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.size(), QSize(680, 540));
        EXPECT_EQ(treeRows(), (QStringList{"Ruler & Guide Lines", "Saving Options"}));
        // Nothing has been clicked yet, so finding a ruler control shows that the first page opens
        // by itself.
        EXPECT_NE(control<QCheckBox>(dialog, "Display Ruler"), nullptr);

        // A failed ASSERT in a lambda leaves just the lambda; the test goes on after display().
        ASSERT_TRUE(test::clickTreeRow(window->tree(), QStringLiteral("Saving Options")));
        QCheckBox *alignment = control<QCheckBox>(dialog, "Enable Alignment Verification");
        ASSERT_NE(alignment, nullptr);
        EXPECT_TRUE(alignment->isChecked());
    });
}

TEST_F(DesignerPreferencesWindowTest, TheDefaultGuidesShowTheirValueInTheChosenUnit)
{
    // Set before the dialog is shown, so that the fields are filled from these values.
    setRuler(Ruler::DEFAULT_GUIDES, true);
    setRuler(Ruler::INCHES_SELECTED, false);
    setRuler(Ruler::VALUE, 0.05);
    display([&](QDialog &dialog) {
        QLineEdit *inches = field(dialog, 1);
        QLineEdit *percent = field(dialog, 2);
        // One key holds the value for both units. In percent it is a fraction, so 0.05 shows as
        // 5.0, and the inches field shows 0.0 because the stored number isn't in inches.
        EXPECT_EQ(percent->text(), "5.0");
        EXPECT_EQ(inches->text(), "0.0");
        EXPECT_TRUE(percent->isEnabled());
        EXPECT_FALSE(inches->isEnabled());

        // The inches unit with 0.25 typed stores 0.25 in inches; back to percent, 5 stores 0.05.
        test::click(dialog.findChildren<QRadioButton *>().at(0));
        EXPECT_TRUE(inches->isEnabled());
        test::typeInto(inches, QStringLiteral("0.25"));
        // Inches are stored as typed, without conversion. The unit flag must change along with the
        // value, since the number means nothing without it.
        EXPECT_DOUBLE_EQ(get(Ruler::VALUE).toDouble(), 0.25);
        EXPECT_TRUE(get(Ruler::INCHES_SELECTED).toBool());
        test::click(dialog.findChildren<QRadioButton *>().at(1));
        test::typeInto(percent, QStringLiteral("5"));
        // 5 divided by 100. The comparison allows for rounding in the last digits.
        EXPECT_DOUBLE_EQ(get(Ruler::VALUE).toDouble(), 0.05);
        EXPECT_FALSE(get(Ruler::INCHES_SELECTED).toBool());

        // Unticking the default guides disables both units and both fields at once.
        test::click(control<QCheckBox>(dialog, "Enable Default Guide Lines"));
        EXPECT_FALSE(get(Ruler::DEFAULT_GUIDES).toBool());
        for (QRadioButton *unit : dialog.findChildren<QRadioButton *>())
            EXPECT_FALSE(unit->isEnabled());
        EXPECT_FALSE(inches->isEnabled());
        // This is the telling check of the two fields: percent was in use until now, while inches
        // was already disabled by the choice of unit.
        EXPECT_FALSE(percent->isEnabled());
    });
}

TEST_F(DesignerPreferencesWindowTest, TheToleranceTakesWholeNumbersOfZeroAndMore)
{
    struct Case
    {
        const char *typed;
        int stored;
        bool refused;
    };
    // The rows run in order on the same field, so a refused text leaves what an earlier row
    // stored: "-1" and "abc" both keep the 25 of the first row. Empty text is accepted and stores
    // 0.
    const Case cases[] = {{"25", 25, false}, {"-1", 25, true}, {"abc", 25, true}, {"", 0, false}};
    display([&](QDialog &dialog) {
        QLineEdit *tolerance = field(dialog, 0);
        EXPECT_EQ(tolerance->text(), "10");
        tolerance->setFocus(Qt::OtherFocusReason);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.typed);
            // A new capture for each row, or the message from "-1" would still be found when the
            // empty text is checked.
            const test::LogCapture log;
            // Typed over the whole text, which each first key replaces.
            QTest::keyClick(tolerance, Qt::Key_A, Qt::ControlModifier);
            // Typing an empty string would send no keys and leave the old text, so the selected
            // text is deleted with a key instead.
            if (*c.typed)
                QTest::keyClicks(tolerance, QString::fromLatin1(c.typed));
            else
                QTest::keyClick(tolerance, Qt::Key_Delete);
            // Read straight after the keys: the value is stored while typing, without leaving the
            // field or saving.
            EXPECT_EQ(get(Ruler::SNAP_TO_GRID_DEFAULT_VALUE).toInt(), c.stored);
            EXPECT_EQ(log.text().find(kBadNumber) != std::string::npos, c.refused) << log.text();
            // A refused text stays in the field, so field and preference can differ: "-1" is shown
            // while 25 is stored.
            EXPECT_EQ(tolerance->text(), QString::fromLatin1(c.typed));
        }
    });
}

TEST_F(DesignerPreferencesWindowTest, SaveAndCloseWritesTheFileAndTellsTheDesigner)
{
    // Connected before the dialog opens, so that a signal sent while it is open is counted.
    QSignalSpy saved(window.get(), &DesignerPreferencesWindow::saved);
    display([&](QDialog &dialog) {
        // Ruler is true by default, so one click makes it false, the value looked for in the file
        // below.
        test::click(control<QCheckBox>(dialog, "Display Ruler"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
        EXPECT_TRUE(waitClosed(dialog));
    });
    EXPECT_EQ(saved.count(), 1);
    EXPECT_FALSE(preferences->changesMade());
    // Read from disk and not from the object, which would show the edit even if nothing had been
    // saved.
    const QString file = FileUtils::readFileToString(DesignerPreferences::getDesignerPrefsFile()).value();
    EXPECT_TRUE(file.contains(QStringLiteral("<Ruler>false</Ruler>"))) << file.toStdString();
    // Saving must close the dialog without asking anything.
    EXPECT_TRUE(user->shown().empty());
}

TEST_F(DesignerPreferencesWindowTest, CancelAsksOnlyAfterAnEditAndYesReloadsTheFile)
{
    enum class Close { CancelButton, CloseBox, Escape };
    struct Case
    {
        const char *name;
        Close how;
        bool edit;
        int answer; // 0 "No", 1 "Yes"
    };
    // The first row has an answer ready that must go unused. The next three give the same answer
    // through three ways of closing, which must all ask the same question. The last row refuses
    // and must leave the dialog open with its edit.
    const Case cases[] = {
        {"no edit", Close::CancelButton, false, 1},
        {"edit, Yes", Close::CancelButton, true, 1},
        {"edit, close box, Yes", Close::CloseBox, true, 1},
        {"edit, Escape, Yes", Close::Escape, true, 1},
        {"edit, No", Close::CancelButton, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new user for each row, so that the questions are counted from zero.
        user = test::ScriptedUser::install();
        user->answer(QStringLiteral("Cancel without saving?"), {c.answer, false, QString()});
        // Starts from the file again, so that an edit left in memory by an earlier row can't pass
        // for an edit in this one.
        preferences->loadPrefs();
        display([&](QDialog &dialog) {
            if (c.edit) {
                // Ticked and ticked back: still an edit.
                test::click(control<QCheckBox>(dialog, "Display Ruler"));
                test::click(control<QCheckBox>(dialog, "Display Ruler"));
                // Serves as the marker: true in the file, false in memory after this click, so its
                // value later tells whether the file was reloaded.
                test::click(control<QCheckBox>(dialog, "Display Layer Guide Lines"));
            }
            switch (c.how) {
            case Close::CancelButton:
                test::clickButton(&dialog, QStringLiteral("Cancel"));
                break;
            case Close::CloseBox:
                dialog.close();
                break;
            case Close::Escape:
                test::pressKey(&dialog, Qt::Key_Escape);
                break;
            }
            if (c.answer == 1) {
                EXPECT_TRUE(waitClosed(dialog));
            } else {
                // The dialog is visible before the question as well, so the test first waits until
                // it has been asked and answered.
                EXPECT_TRUE(test::waitUntil([&] { return user->shownCount() == 1; }));
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_FALSE(get(Ruler::LAYER_GUIDES).toBool());
            }
        });
        const std::vector<test::ScriptedUser::Shown> asked = user->shownTitled(QStringLiteral("Cancel without saving?"));
        // Exactly one question after an edit, so closing must not ask again once it has been
        // confirmed.
        ASSERT_EQ(asked.size(), c.edit ? 1U : 0U);
        if (c.edit) {
            EXPECT_EQ(asked[0].buttons, (QStringList{"No", "Yes"}));
            // An index into the buttons above: 1 is "Yes", the button the question starts on.
            EXPECT_EQ(asked[0].message.initialButton, 1);
            EXPECT_EQ(asked[0].message.text,
                      "<html>Do you want to continue closing without saving your changes?");
        }
        if (c.answer == 1) {
            // After Yes the marker is true again because the file was reloaded; without an edit it
            // was never changed.
            EXPECT_TRUE(get(Ruler::LAYER_GUIDES).toBool());
        }
    }
}

TEST_F(DesignerPreferencesWindowTest, TheLabLoginTakesOnlyTheLabPasswordAndOutlivesTheDialog)
{
    struct Attempt
    {
        const char *name;
        QString password; // null: Cancel
        bool loggedIn;
        bool invalidLogin;
    };
    // The attempts share one preferences object, so each starts from the login state the one
    // before left. That is why a right password stands before the wrong one and before the cancel:
    // both must end an existing login, but only the wrong password brings the error message.
    const Attempt attempts[] = {
        {"upper case", QStringLiteral("QUORBELIX"), false, true},
        {"right", QStringLiteral("quorbelix"), true, false},
        {"wrong while logged in, then cancel", QStringLiteral("quorbeli"), false, true},
        {"right again", QStringLiteral("quorbelix"), true, false},
        {"cancel while logged in", QString(), false, false},
    };
    // Spans all attempts, as the check at the end is that no typed password reaches the log.
    const test::LogCapture log;
    for (const Attempt &attempt : attempts) {
        SCOPED_TRACE(attempt.name);
        user = test::ScriptedUser::install();
        // Has to be set up before the shortcut is pressed, because it handles the login window
        // while that is open. The returned object is kept so that fired() can confirm that the
        // window appeared.
        const std::unique_ptr<test::WindowWatch> login
            = test::whenWindowShows(QStringLiteral("Lab-Only Login"), [&](QWidget *shown) {
                  const QList<QLineEdit *> fields = shown->findChildren<QLineEdit *>();
                  int visibleFields = 0;
                  for (QLineEdit *each : fields)
                      visibleFields += each->isVisible() ? 1 : 0;
                  EXPECT_EQ(visibleFields, 1);
                  // Tests for null and not for empty: a null password stands for pressing Cancel
                  // without typing.
                  if (!attempt.password.isNull()) {
                      for (QLineEdit *each : fields) {
                          if (each->isVisible())
                              test::typeInto(each, attempt.password);
                      }
                      test::clickButton(shown, QStringLiteral("OK"));
                  }
                  // Reached directly when nothing was typed, and after OK when the login window
                  // has stayed open. Without this it would remain open and block the rest of the
                  // attempt.
                  if (shown->isVisible())
                      test::clickButton(shown, QStringLiteral("Cancel"));
              });
        display([&](QDialog &) {
            test::pressKey(window->tree(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            EXPECT_TRUE(login->fired());
            // No lab is loaded: only the default-size page joins while logged in.
            QStringList rows{"Ruler & Guide Lines", "Saving Options"};
            if (attempt.loggedIn)
                rows << "Default Size Setup";
            EXPECT_EQ(treeRows(), rows);
            // Adding or removing a page must not move the selection from the first row.
            EXPECT_EQ(window->tree()->currentItem()->text(0), "Ruler & Guide Lines");
        });
        // Checked after the dialog has closed: the login is kept in the preferences object, not in
        // the window's dialog.
        EXPECT_EQ(preferences->isLabLoggedIn(), attempt.loggedIn);
        EXPECT_EQ(!user->shownTitled(QStringLiteral("Invalid Login")).empty(), attempt.invalidLogin);
    }
    // The shortened attempt is the beginning of the right password, so this one search would find
    // either of them.
    EXPECT_EQ(log.text().find("quorbeli"), std::string::npos);
    EXPECT_EQ(log.text().find("QUORBELIX"), std::string::npos);
}

} // namespace
} // namespace orvella
