/*
 * Drives the New Composite dialog the way a user would and checks the composite, the stored
 * preferences or the warning that results. Each test goes through run(), which has the designer
 * open the dialog and hands it to a step that types into the fields and presses a button or key.
 * Whatever the step leaves open is rejected, so the designer's state can be read as soon as run()
 * returns.
 */
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "project/ProjectPreferences.h"
#include "templates/ui/CreateNewComposite.h"

#include "support/EventWait.h"
#include "support/UiDriver.h"

#include "support/DesignerFixture.h"

#include <QFileInfo>
#include <QLineEdit>

namespace orvella::test {

class CreateNewCompositeTest : public DesignerHostFixture
{
protected:
    // Opens New Composite from the designer, lets the step fill and press, and closes what stays.
    void run(const std::function<void(QWidget *dialog)> &step)
    {
        // Set by the callback and checked right after the designer's call returns, so a dialog
        // that never appeared fails the test instead of skipping the step's checks unnoticed.
        bool ran = false;
        // The watch has to be in place before the designer is asked for the dialog, and it is kept
        // in a local so that it lives through that call.
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("New Composite"), [&](QWidget *dialog) {
            ran = true;
            step(dialog);
            // Queued, so the dialog closes from its event loop after this callback has returned
            // and not in the middle of it.
            if (dialog->isVisible())
                QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
        });
        host().designer().createNewDigitalCanvas(QString(), QString());
        EXPECT_TRUE(ran);
    }

    // Finds an entry by its place among the dialog's line edits: 0 is the name, 1 the width and 2
    // the height. Adding or reordering line edits in the dialog shifts these numbers.
    static QLineEdit *field(QWidget *dialog, int index)
    {
        return dialog->findChildren<QLineEdit *>().at(index);
    }
};

TEST_F(CreateNewCompositeTest, ProposesTheNextFreeNameAndCreatesTheTypedComposite)
{
    // With Composite and Composite_001 both taken, the next free proposal is Composite_002.
    image(QStringLiteral("c0"), QStringLiteral("Composite.comp"), true);
    image(QStringLiteral("c1"), QStringLiteral("Composite_001.comp"), true);
    run([](QWidget *dialog) {
        EXPECT_EQ(dialog->size(), QSize(370, 255));
        EXPECT_EQ(field(dialog, 0)->text(), QStringLiteral("Composite_002"));
        EXPECT_EQ(field(dialog, 1)->text(), QStringLiteral("10"));
        EXPECT_EQ(field(dialog, 2)->text(), QStringLiteral("8"));
        // The typed extension is dropped and the spaces around the width are trimmed: the
        // composite is called Holiday, and 12 is stored without blanks. The height keeps its
        // proposal of 8.
        typeInto(field(dialog, 0), QStringLiteral("Holiday.psd"));
        typeInto(field(dialog, 1), QStringLiteral(" 12 "));
        clickButton(dialog, QStringLiteral("Create Composite"));
        EXPECT_FALSE(dialog->isVisible());
    });
    DigitalCanvas *canvas = host().designer().getDigitalCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getDescription(), QStringLiteral("Holiday"));
    EXPECT_EQ(canvas->getCanvasWidth(), 12.0);
    EXPECT_EQ(canvas->getCanvasHeight(), 8.0);
    EXPECT_TRUE(QFileInfo(canvas->getCanvasDescriptionFile()).isFile());
    EXPECT_EQ(QFileInfo(canvas->getCanvasDir()).absolutePath(), QFileInfo(m_folder + QStringLiteral("/Templates")).absoluteFilePath());
    const ProjectPreferences *preferences = m_project->getProjectPreferences();
    EXPECT_EQ(preferences->getUserCompositeName(), QStringLiteral("Holiday"));
    // The height was not touched, yet it is stored along with the width that was.
    EXPECT_EQ(preferences->getCompositeLastUsedWidth(), QStringLiteral("12"));
    EXPECT_EQ(preferences->getCompositeLastUsedHeight(), QStringLiteral("8"));
}

TEST_F(CreateNewCompositeTest, AcceptingEveryProposalStoresNothingAndEnterCreates)
{
    // Return in the height field stands in for the button. No entry differs from its proposal, so
    // the name and width preferences stay empty although a composite is made.
    run([](QWidget *dialog) { pressKey(field(dialog, 2), Qt::Key_Return); });
    ASSERT_NE(host().designer().getDigitalCanvas(), nullptr);
    EXPECT_EQ(host().designer().getDigitalCanvas()->getDescription(), QStringLiteral("Composite"));
    EXPECT_TRUE(m_project->getProjectPreferences()->getUserCompositeName().isEmpty());
    EXPECT_TRUE(m_project->getProjectPreferences()->getCompositeLastUsedWidth().isEmpty());
}

TEST_F(CreateNewCompositeTest, EachRefusedEntryShowsItsWarningAndCreatesNothing)
{
    image(QStringLiteral("p1"), QStringLiteral("IMG_0001.jpg"));
    struct Case
    {
        QString name;
        QString width;
        QString height;
        QString title;
        QString word; // a part of the message
    };
    // One entry is wrong in each row. The name img_0001 clashes with IMG_0001.jpg, so case and
    // extension do not make a name different, and 0.99 lies just under the smallest size of 1. The
    // last row has a valid width of 1, so the height is what gets refused; its message says "than
    // 1" where the width's says "then 1", which tells the two apart.
    const std::vector<Case> cases = {
        {QStringLiteral("  "), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Enter Name"), QStringLiteral("Please enter in a name")},
        {QStringLiteral("a/b"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("No Special Characters"), QStringLiteral("&quot;")},
        {QStringLiteral("!!!"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Choose Different Name"), QStringLiteral("more then just")},
        {QStringLiteral("img_0001"), QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("Choose Different Name"), QStringLiteral("already used")},
        {QStringLiteral("Fine"), QStringLiteral("ten"), QStringLiteral("8"), QStringLiteral("Numbers Only"), QStringLiteral(" then 1")},
        {QStringLiteral("Fine"), QStringLiteral("0.99"), QStringLiteral("8"), QStringLiteral("Numbers Only"), QStringLiteral(" then 1")},
        {QStringLiteral("Fine"), QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("Numbers Only"), QStringLiteral(" than 1")},
    };
    for (const Case &c : cases) {
        // Three rows share the title Numbers Only and each expects exactly one such message, so
        // every row starts with a fresh scripted user.
        ScriptedUser::install();
        run([&c](QWidget *dialog) {
            typeInto(field(dialog, 0), c.name);
            typeInto(field(dialog, 1), c.width);
            typeInto(field(dialog, 2), c.height);
            clickButton(dialog, QStringLiteral("Create Composite"));
            // Waited for inside the step, because run() rejects the dialog as soon as the step is
            // over. The dialog must still be open after the warning, so the user can correct the
            // entry.
            EXPECT_TRUE(waitUntil([&c] { return !ScriptedUser::current().shownTitled(c.title).empty(); }))
                << c.title.toStdString();
            EXPECT_TRUE(dialog->isVisible()) << c.name.toStdString();
        });
        const auto shown = ScriptedUser::current().shownTitled(c.title);
        ASSERT_EQ(shown.size(), 1u) << c.name.toStdString();
        EXPECT_TRUE(shown.front().message.text.contains(c.word)) << shown.front().message.text.toStdString();
        EXPECT_EQ(host().designer().getDigitalCanvas(), nullptr) << c.name.toStdString();
    }
}

} // namespace orvella::test
