/*
 * Drives the rename panel through its real widgets, as a separate dialog for one or several images
 * and embedded in another widget, and checks image names, camera files and messages. A test adds
 * images, opens a dialog through the fixture, types and chooses by simulated keys, presses OK and
 * waits, since the rename goes on after the click returns. The fixture's dialog pointer is shared
 * by the lookup helpers, so a dialog must be open before they are called. Parameterised suites
 * cover the keystroke rules and the numbering.
 */
#include "project/ui/RenamePanel.h"

#include "base/AppState.h"
#include "framework/GuiThreadCheck.h"
#include "project/ProjectWork.h"
#include "project/group/ImageGroup.h"
#include "project/ui/ProjectImportViews.h"

#include "project/ImageRenamingTestKit.h"
#include "support/EventWait.h"
#include "support/UiDriver.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace orvella {
namespace {

using test::ScriptedUser;

class RenamePanelTest : public test::ImageRenamingTestKit
{
public:
    // Where typing starts in a field.
    enum class At { Selection, Start, End };

protected:
    void SetUp() override
    {
        ImageRenamingTestKit::SetUp();
        // The counter is static, so earlier tests in the same process may have raised it; only the
        // difference from this starting value says something about this test.
        m_violations = GuiThreadCheck::violationCount();
        m_owner.resize(900, 700);
        m_owner.show();
        AppState::setDialogParent(&m_owner);
    }
    void TearDown() override
    {
        // The project goes with the test: a rename still running would be left without it.
        EXPECT_TRUE(test::waitUntil([] { return !ProjectWork::isRunning(); }, 60000));
        // Neither the panel's worker nor its messages reached widget code off the GUI thread.
        EXPECT_EQ(GuiThreadCheck::violationCount(), m_violations);
        // The dialog goes before the base fixture tears down, as it was given a raw pointer to the
        // project. If it has already been destroyed, the QPointer is null and the delete does
        // nothing.
        delete m_dialog.data();
        // The owner window is a member of the fixture and dies with it, so the application must
        // not keep its address.
        AppState::setDialogParent(nullptr);
        ImageRenamingTestKit::TearDown();
    }

    // The "Rename Images" dialog for the images, as the light table opens it.
    QDialog *openMultiple(const ImageList &images)
    {
        // Nothing is returned here, so the dialog is picked up by its window title. The cast gives
        // null if no such dialog came, which is why callers assert the result.
        RenamePanel::spawnMultipleRenameDialog(&m_owner, m_project.get(), images, nullptr);
        m_dialog = qobject_cast<QDialog *>(test::waitForWindow(QStringLiteral("Rename Images")));
        return m_dialog;
    }
    QDialog *openSingle(const std::shared_ptr<ImageData> &image)
    {
        RenamePanel::spawnSingleRenameDialog(&m_owner, m_project.get(), image, nullptr);
        m_dialog = qobject_cast<QDialog *>(test::waitForWindow(QStringLiteral("Rename Image")));
        return m_dialog;
    }

    // Finds a widget of the open dialog by object name. A missing one is reported by name and
    // returned as null, but text() and example() dereference the result at once, so they need a
    // name that exists.
    template<typename Widget> Widget *child(const QString &name) const
    {
        Widget *widget = m_dialog ? m_dialog->findChild<Widget *>(name) : nullptr;
        EXPECT_TRUE(widget) << name.toStdString();
        return widget;
    }
    QLineEdit *field(const QString &name) const { return child<QLineEdit>(name); }
    QComboBox *box(const QString &name) const { return child<QComboBox>(name); }
    QString text(const QString &fieldName) const { return field(fieldName)->text(); }
    QString example() const { return child<QLabel>(QStringLiteral("example"))->text(); }
    QPushButton *okButton() const
    {
        return qobject_cast<QPushButton *>(test::findButton(m_dialog, QStringLiteral("OK")));
    }

    // Types into the field key by key, "\b" being Backspace.
    static void type(QLineEdit *edit, At at, const QString &typed)
    {
        edit->setFocus(Qt::OtherFocusReason);
        // Selecting everything makes the first typed key replace the old content; Home and End
        // only place the cursor and keep it.
        if (at == At::Selection)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        else
            QTest::keyClick(edit, at == At::Start ? Qt::Key_Home : Qt::Key_End);
        // One key event per character lets the field react to every intermediate text, as it would
        // for a person. Characters must be Latin-1, because toLatin1() turns any other into 0.
        for (const QChar c : typed) {
            if (c == QLatin1Char('\b'))
                QTest::keyClick(edit, Qt::Key_Backspace);
            else
                QTest::keyClick(edit, c.toLatin1());
        }
    }
    static void typeOver(QLineEdit *edit, const QString &typed) { type(edit, At::Selection, typed); }
    static void typeAtEnd(QLineEdit *edit, const QString &typed) { type(edit, At::End, typed); }
    // Chooses the position from the chooser's open list with the keyboard.
    static void choose(QComboBox *chooser, const QString &position)
    {
        chooser->setFocus(Qt::OtherFocusReason);
        // Alt+Down opens the list of the combo box, and the keys that follow go to that list
        // instead of the box.
        QTest::keyClick(chooser, Qt::Key_Down, Qt::AltModifier);
        QAbstractItemView *list = chooser->view();
        // A failed assertion leaves only this helper; the calling test goes on with the position
        // unchosen.
        ASSERT_TRUE(test::waitUntil([list] { return list->isVisible(); }));
        QTest::keyClick(list, Qt::Key_Home);
        // Counts down from the first row, reached with Home. The position must be in the list: for
        // an unknown text findText() gives -1, no step is made and the first row is taken.
        for (int row = 0; row < chooser->findText(position); ++row)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    }
    void choose(const QString &boxName, const QString &position) const { choose(box(boxName), position); }

    bool waitForDialogClosed()
    {
        // Hidden and destroyed both count as closed, so this works whether or not the dialog
        // deletes itself on closing.
        return test::waitUntil([this] { return !m_dialog || !m_dialog->isVisible(); }, 60000);
    }

    QWidget m_owner;
    // Guarded, because the dialog may be destroyed while the fixture still refers to it.
    QPointer<QDialog> m_dialog;
    int m_violations = 0;
};

TEST_F(RenamePanelTest, TheSeriesDialogStartsFromTheImageCountAndWaitsForAPosition)
{
    ASSERT_TRUE(openMultiple(addImages(25)));

    EXPECT_EQ(text("baseName"), "Image");
    // The start is padded to the width of the end: 25 images give 01 to 25, whereas 3 images start
    // from a plain 1.
    EXPECT_EQ(text("textNumOne"), "01");
    EXPECT_EQ(text("textNumTwo"), "25");
    for (const char *name : {"baseBox", "numberBox", "imageBox"}) {
        EXPECT_EQ(box(name)->currentText(), "-") << name;
        // The four entries are "-", for a part left out of the name, and the positions 1 to 3.
        EXPECT_EQ(box(name)->count(), 4) << name;
    }
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("renameOriginals"))->isChecked());
    // With no part placed, only the extension is left of the example name.
    EXPECT_EQ(example(), ".jpg");
    ASSERT_TRUE(okButton());
    EXPECT_FALSE(okButton()->isEnabled()) << "a name of the base name alone would be every image's name";
    // Centred over the owner; the frame the window system adds once it shows may shift it a little.
    EXPECT_LE((m_dialog->geometry().center() - m_owner.geometry().center()).manhattanLength(), 8);
}

// What typing into the fields does, on a dialog of 25 images.
struct RenamePanelTyping
{
    // Names the case in failure output and plays no part in the check.
    const char *what;
    QString fieldName;
    RenamePanelTest::At at;
    QString typed;
    // The expected texts of all three fields follow, so each case also shows that typing in one
    // field leaves the others right.
    QString start;
    QString end;
    QString base;

    // GoogleTest finds this by argument-dependent lookup and prints the case's description instead
    // of the raw bytes of the struct.
    friend void PrintTo(const RenamePanelTyping &typing, std::ostream *out) { *out << typing.what; }
};

class RenamePanelTypingTest : public RenamePanelTest, public ::testing::WithParamInterface<RenamePanelTyping>
{
};

// Short names that keep the table of cases below readable.
constexpr RenamePanelTest::At Over = RenamePanelTest::At::Selection;
constexpr RenamePanelTest::At Start = RenamePanelTest::At::Start;
constexpr RenamePanelTest::At End = RenamePanelTest::At::End;

TEST_P(RenamePanelTypingTest, TheFieldsTakeOnlyWhatTheyMayHold)
{
    const RenamePanelTyping &typing = GetParam();
    ASSERT_TRUE(openMultiple(addImages(25)));
    type(field(typing.fieldName), typing.at, typing.typed);

    EXPECT_EQ(text("textNumOne"), typing.start);
    EXPECT_EQ(text("textNumTwo"), typing.end);
    EXPECT_EQ(text("baseName"), typing.base);
}

// With 25 images the two numbers stay 24 apart: a start of 101 gives the end 125, and an end of
// 250 gives the start 226. "7a" after 01 makes 017 and so 041, the letter being dropped. Two
// Backspaces on 01 leave 0, hence the end 24. An end of 2 would put the start at -22, so both
// fields keep their values.
INSTANTIATE_TEST_SUITE_P(
    Keys,
    RenamePanelTypingTest,
    ::testing::Values(
        RenamePanelTyping{"a new start moves the end", "textNumOne", Over, "101", "101", "125", "Image"},
        RenamePanelTyping{"a letter in the start", "textNumOne", End, "7a", "017", "041", "Image"},
        RenamePanelTyping{"a letter in the end", "textNumTwo", End, "x", "01", "25", "Image"},
        RenamePanelTyping{"the start's last digit stays", "textNumOne", End, "\b\b", "0", "24", "Image"},
        RenamePanelTyping{"a new end moves the start", "textNumTwo", End, "0", "226", "250", "Image"},
        RenamePanelTyping{"an end below the count less one", "textNumTwo", Over, "2", "01", "25", "Image"},
        RenamePanelTyping{
            "the end drops zeros beyond the start's width", "textNumTwo", Start, "0", "01", "25", "Image"},
        RenamePanelTyping{"a semicolon in the base name", "baseName", End, ";s", "01", "25", "Images"},
        RenamePanelTyping{"a slash in the base name", "baseName", Over, "a/b", "01", "25", "ab"}));

TEST_F(RenamePanelTest, APositionIsHeldByOneChooserAndTheExampleFollows)
{
    ASSERT_TRUE(openMultiple(addImages(3)));
    // The number alone is enough for OK, since it differs from image to image.
    choose(QStringLiteral("numberBox"), QStringLiteral("1"));
    EXPECT_EQ(box(QStringLiteral("numberBox"))->currentText(), "1");
    EXPECT_TRUE(okButton()->isEnabled());
    EXPECT_EQ(example(), "1.jpg");

    choose(QStringLiteral("baseBox"), QStringLiteral("2"));
    // The parts are joined in order of position, not of choosing: number 1, base name 2, image
    // name 3. The image name stands as a placeholder because it differs per image.
    choose(QStringLiteral("imageBox"), QStringLiteral("3"));
    EXPECT_EQ(example(), "1Image<Image Name Here>.jpg");
    typeAtEnd(field(QStringLiteral("baseName")), QStringLiteral("s "));
    EXPECT_EQ(example(), "1Images<Image Name Here>.jpg") << "the base name is shown trimmed as it is typed";

    // Position 1 belongs to the number until now. Taking it for the image name sets the number
    // back to "-", and the base name stays second.
    choose(QStringLiteral("imageBox"), QStringLiteral("1"));
    EXPECT_EQ(box(QStringLiteral("numberBox"))->currentText(), "-");
    EXPECT_EQ(example(), "<Image Name Here>Images.jpg");
    EXPECT_TRUE(okButton()->isEnabled());

    // Only the base name is placed now, which would give all three images the same name, so OK is
    // disabled again.
    choose(QStringLiteral("imageBox"), QStringLiteral("-"));
    EXPECT_FALSE(okButton()->isEnabled());
}

// 25 images renamed from the start as it stands (null) or as typed.
struct RenamePanelSeries
{
    // Null rather than empty marks the untouched field, and the test asks isNull() for that
    // reason.
    QString typedStart;
    // The number the first image gets; with a null typed start it must equal the panel's own
    // default, 1.
    int first;

    friend void PrintTo(const RenamePanelSeries &series, std::ostream *out)
    {
        *out << "from " << series.first;
    }
};

class RenamePanelSeriesTest : public RenamePanelTest, public ::testing::WithParamInterface<RenamePanelSeries>
{
};

TEST_P(RenamePanelSeriesTest, OkRenamesEveryImageAndItsOriginalInTurn)
{
    const auto &[typedStart, first] = GetParam();
    const ImageList images = addImages(25);
    ASSERT_TRUE(openMultiple(images));
    if (!typedStart.isNull())
        typeOver(field(QStringLiteral("textNumOne")), typedStart);
    choose(QStringLiteral("numberBox"), QStringLiteral("1"));
    test::clickButton(m_dialog, QStringLiteral("OK"));
    ASSERT_TRUE(waitForDialogClosed());

    QStringList expected;
    // Two digits are the least width, not the greatest: from 1 the names run 01.jpg to 25.jpg,
    // from 101 they run 101.jpg to 125.jpg.
    for (int i = 0; i < 25; ++i)
        expected.append(ImageRenaming::padNumber(first + i, 2) + QStringLiteral(".jpg"));
    EXPECT_EQ(names(images), expected);
    EXPECT_EQ(cameraFiles(), expected);
    // These camera files hold their first name as content, so the last file shows that image 25
    // itself got the last number and the files were not mixed up.
    EXPECT_EQ(cameraBytes(expected.back()), "IMG_25.jpg");
    // A rename that succeeds ends without any message to the user.
    EXPECT_EQ(ScriptedUser::current().shownCount(), 0u);
}

// One series keeps the proposed start, the other types a start wider than the two digits proposed.
INSTANTIATE_TEST_SUITE_P(Starts,
                         RenamePanelSeriesTest,
                         ::testing::Values(RenamePanelSeries{QString(), 1},
                                           RenamePanelSeries{QStringLiteral("101"), 101}));

TEST_F(RenamePanelTest, WithOriginalsUntickedOnlyTheRecordsAreRenamed)
{
    const ImageList images = addImages(3);
    ASSERT_TRUE(openMultiple(images));
    choose(QStringLiteral("baseBox"), QStringLiteral("1"));
    choose(QStringLiteral("numberBox"), QStringLiteral("2"));
    // The box starts ticked, so a single click clears it.
    test::click(child<QCheckBox>(QStringLiteral("renameOriginals")));
    test::clickButton(m_dialog, QStringLiteral("OK"));
    ASSERT_TRUE(waitForDialogClosed());

    EXPECT_EQ(names(images), QStringList({"Image1.jpg", "Image2.jpg", "Image3.jpg"}));
    // The image names in the project and the file names on disk now differ, which is what clearing
    // the box asks for.
    EXPECT_EQ(cameraFiles(), QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
}

TEST_F(RenamePanelTest, ARefusedRenameLeavesTheDialogOpenForCorrection)
{
    const ImageList images = addImages(3);
    // This image is in the project but not among those renamed. The second new name, party2.jpg,
    // differs from it only in case, and that already counts as a conflict.
    addImage(QStringLiteral("PARTY2.JPG"));
    ASSERT_TRUE(openMultiple(images));
    typeOver(field(QStringLiteral("baseName")), QStringLiteral("party"));
    choose(QStringLiteral("baseBox"), QStringLiteral("1"));
    choose(QStringLiteral("numberBox"), QStringLiteral("2"));
    QAbstractButton *ok = test::findButton(m_dialog, QStringLiteral("OK"));
    test::click(ok);
    // Checked right after the click, before any waiting, so OK has to be disabled by the click
    // itself and not by the later end of the rename.
    EXPECT_FALSE(ok->isEnabled()) << "a second OK while the rename runs";

    ASSERT_TRUE(test::waitUntil([] { return shownWithTitle("Can't rename images") == 1; }, 60000));
    EXPECT_TRUE(lastShownText("Can't rename images").startsWith("One or more of the new names conflicts"));
    EXPECT_TRUE(m_dialog && m_dialog->isVisible());
    // The message can appear before the button is enabled again, so this needs a wait of its own.
    EXPECT_TRUE(test::waitUntil([ok] { return ok->isEnabled(); }, 60000)) << "OK again once it is over";
    // The refusal covers the whole series: images 1 and 3 keep their names too, although only the
    // second conflicts.
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
}

TEST_F(RenamePanelTest, EscapeOrTheCloseBoxLeavesEveryNameAsItWas)
{
    const ImageList images = addImages(3);
    const struct
    {
        const char *name;
        // How this case leaves the dialog; all else is the same for both.
        std::function<void(QDialog &)> leave;
    } cases[] = {
        {"Escape", [](QDialog &dialog) { test::pressKey(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_Escape); }},
        {"the close box", [](QDialog &dialog) { dialog.close(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openMultiple(images));
        // Sets up a rename that OK would accept, so unchanged names show that leaving discarded it
        // and not that there was nothing to do.
        typeOver(field(QStringLiteral("baseName")), QStringLiteral("party"));
        choose(QStringLiteral("baseBox"), QStringLiteral("1"));
        choose(QStringLiteral("numberBox"), QStringLiteral("2"));
        // The Escape case sends its key to the focused widget. With the focus in a text field, the
        // key has to get from there to the dialog.
        field(QStringLiteral("baseName"))->setFocus(Qt::OtherFocusReason);
        c.leave(*m_dialog);
        ASSERT_TRUE(waitForDialogClosed());
        EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
        EXPECT_EQ(cameraFiles(), QStringList({"IMG_1.jpg", "IMG_2.jpg", "IMG_3.jpg"}));
        // The next pass waits for a window with the same title and must not find this one.
        delete m_dialog.data();
    }
}

TEST_F(RenamePanelTest, TheSingleDialogRenamesTheImageToTheTypedName)
{
    const ImageList images = addImages(2);
    ASSERT_TRUE(openSingle(images[0]));
    EXPECT_EQ(m_dialog->size(), QSize(255, 130));
    // The field offers the name without its extension; ".jpg" is put back on OK, so "First Dance"
    // becomes "First Dance.jpg".
    EXPECT_EQ(text("renameTo"), "IMG_1");
    EXPECT_TRUE(child<QCheckBox>(QStringLiteral("renameOriginals"))->isChecked());

    test::typeInto(field(QStringLiteral("renameTo")), QStringLiteral("First Dance"));
    test::clickButton(m_dialog, QStringLiteral("OK"));
    ASSERT_TRUE(waitForDialogClosed());
    EXPECT_EQ(images[0]->getName(), "First Dance.jpg");
    // The box for originals was left ticked, so the camera file follows the image, and the second
    // image's file is untouched.
    EXPECT_EQ(cameraFiles(), QStringList({"First Dance.jpg", "IMG_2.jpg"}));
}

TEST_F(RenamePanelTest, HelpExplainsThePanel)
{
    ASSERT_TRUE(openMultiple(addImages(2)));
    test::clickButton(m_dialog, QStringLiteral("Help"));
    ASSERT_TRUE(test::waitUntil([] { return shownWithTitle("Rename Help") == 1; }));
    // Only the beginning is compared, so later wording of the help can change without breaking the
    // test.
    EXPECT_TRUE(lastShownText("Rename Help").startsWith("<html>The rename panel allows you to rename all"));
}

TEST_F(RenamePanelTest, TheEmbeddedPanelRenamesTheCurrentGroupAsItIsAtOk)
{
    const ImageList images = addImages(4);
    m_project->addGroup(QStringLiteral("Wedding"));
    ImageGroup *wedding = m_project->getGroupObjectByName(QStringLiteral("Wedding"));
    ASSERT_TRUE(wedding);
    // The second and fourth images form the group, so the first and third show whether anything
    // outside it is renamed.
    wedding->addImage(images[1]);
    wedding->addImage(images[3]);
    m_project->setCurrentGroup(wedding);

    QWidget toolBox;
    // The panel is a child of toolBox, which deletes it when the test ends. No dialog is opened
    // here, so the fixture's dialog pointer stays null.
    auto *panel = new RenamePanel(images, RenamePanel::EMBEDDED, m_project.get(), nullptr, nullptr, &toolBox);
    toolBox.show();
    auto *start = panel->findChild<QLineEdit *>(QStringLiteral("textNumOne"));
    auto *end = panel->findChild<QLineEdit *>(QStringLiteral("textNumTwo"));
    ASSERT_TRUE(start && end);
    EXPECT_EQ(end->text(), "4");

    // The Tool Box hands over the viewed group and resets the panel when its tab is chosen.
    panel->setImageList(addImages(12, QStringLiteral("more_%1.jpg")));
    EXPECT_EQ(end->text(), "12");
    // A reset goes back to the defaults for the list now set, 12 images, and not for the 4 given
    // at construction.
    panel->resetDefaults();
    EXPECT_EQ(start->text(), "01");
    EXPECT_EQ(end->text(), "12");

    choose(panel->findChild<QComboBox *>(QStringLiteral("numberBox")), QStringLiteral("2"));
    choose(panel->findChild<QComboBox *>(QStringLiteral("baseBox")), QStringLiteral("1"));
    test::clickButton(panel, QStringLiteral("OK"));

    // The panel was last given 12 other images, yet OK renames the two in the current group. The
    // names still take two digits, from the 01 in the start field. The wait is for the second
    // image of the group.
    ASSERT_TRUE(test::waitUntil([&] { return images[3]->getName() == QLatin1String("Image02.jpg"); }, 60000));
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "Image01.jpg", "IMG_3.jpg", "Image02.jpg"}));
    EXPECT_TRUE(toolBox.isVisible()) << "the embedded panel closes nothing";
}

TEST_F(RenamePanelTest, ALostOriginalIsLocatedInItsDialogWhileTheRenameWaits)
{
    // The import views the main window installs, which show the "Locate Image" dialog.
    struct InstalledViews
    {
        // Installed for the life of this object, so an assertion that leaves the test early still
        // removes the views. The destructor's body runs before its members are destroyed, so the
        // installed pointer is withdrawn while the views still exist.
        InstalledViews() { ImportViews::install(&views); }
        ~InstalledViews() { ImportViews::install(nullptr); }
        ProjectImportViews views;
    } installed;
    const ImageList images{addImage(QStringLiteral("IMG_1.jpg"), false),
                           addImage(QStringLiteral("IMG_2.jpg"))};
    ASSERT_TRUE(QDir().mkpath(inCamera(QStringLiteral("moved"))));
    // The content "one" differs from the usual content, the file's own name, so the check at the
    // end can tell that this very file was renamed.
    writeCameraFile(QStringLiteral("moved/IMG_1.jpg"), "one");
    ASSERT_TRUE(openMultiple(images));
    choose(QStringLiteral("numberBox"), QStringLiteral("1"));

    // Both reactions are set up before OK is clicked, because the dialogs they answer come up
    // while the rename is under way.
    const auto chooser = test::acceptNextFileChooser({inCamera(QStringLiteral("moved/IMG_1.jpg"))});
    const auto locate = test::whenWindowShows(QStringLiteral("Locate Image"), [](QWidget *dialog) {
        test::clickButton(dialog, QStringLiteral("Locate Image..."));
    });
    test::clickButton(m_dialog, QStringLiteral("OK"));
    ASSERT_TRUE(waitForDialogClosed());

    EXPECT_TRUE(locate->fired());
    EXPECT_EQ(names(images), QStringList({"1.jpg", "2.jpg"}));
    // The located file is renamed where it was found, in "moved", and is not brought back to the
    // camera folder.
    EXPECT_EQ(fileBytes(inCamera(QStringLiteral("moved/1.jpg"))), "one");
    EXPECT_EQ(cameraBytes(QStringLiteral("2.jpg")), "IMG_2.jpg");
}

TEST_F(RenamePanelTest, InAnOldProjectThePanelIsDisabledAndAClickSaysWhy)
{
    // The images belong to the fixture's project and are the kind other tests rename; the dialog
    // below is given the old project, and that alone disables the panel.
    const ImageList images = addImages(2);
    ImageProject oldProject(pathInHome(QStringLiteral("old")), 1.2);
    RenamePanel::spawnMultipleRenameDialog(&m_owner, &oldProject, images, nullptr);
    m_dialog = qobject_cast<QDialog *>(test::waitForWindow(QStringLiteral("Rename Images")));
    ASSERT_TRUE(m_dialog);

    auto *panel = m_dialog->findChild<RenamePanel *>();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->isEnabled());
    // Each descendant is checked too, so no single field or button stays usable inside the
    // disabled panel.
    for (QWidget *widget : panel->findChildren<QWidget *>())
        EXPECT_FALSE(widget->isEnabled()) << widget->metaObject()->className();

    // The click lands on a disabled field and must still bring up the explanation.
    test::click(field(QStringLiteral("baseName")));
    ASSERT_TRUE(test::waitUntil([] { return shownWithTitle("Cannot Rename Image(s)") == 1; }, 60000));
    EXPECT_EQ(
        lastShownText("Cannot Rename Image(s)"),
        "<html>Unfortunately, you can only rename <p>images in projects created by version<p> 4.0 or later.");
    EXPECT_EQ(names(images), QStringList({"IMG_1.jpg", "IMG_2.jpg"}));
}

} // namespace
} // namespace orvella
