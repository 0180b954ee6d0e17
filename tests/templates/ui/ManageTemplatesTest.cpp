/*
 * Drives the template manager as opened from the browser's button and checks exporting, importing,
 * deleting and group handling by their results on disk and in the lists. Templates are written to
 * the data folder first; inDialog() then opens the dialog, runs a step in it and closes it.
 * Prompts get scripted replies, and the windows shown stay on record. Tests wait on that record to
 * learn when an export or import has ended, comparing counts when the same message comes more than
 * once.
 */
#include "base/settings/PhotographerAccount.h"
#include "canvas/TemplateDesigner.h"
#include "lab/OrvelLab.h"
#include "templates/AllTemplatesGroup.h"
#include "templates/DigitalTemplateThumb.h"
#include "templates/TemplateArchive.h"
#include "templates/TemplateGroup.h"
#include "templates/ui/DigitalTemplateThumbs.h"
#include "templates/ui/ManageTemplates.h"

#include "support/EventWait.h"
#include "support/HostileArchives.h"
#include "support/OutsideTool.h"
#include "support/UiDriver.h"

#include "support/DesignerFixture.h"
#include "base/settings/DataHome.h"

#include <QComboBox>
#include <QFileInfo>
#include <QListWidget>
#include <QTest>

namespace orvella::test {

class ManageTemplatesTest : public DesignerHostFixture
{
protected:
    void SetUp() override
    {
        DesignerHostFixture::SetUp();
        m_out = pathInHome(QStringLiteral("Desktop/out"));
        QDir().mkpath(m_out);
    }

    // Opens the dialog from the browser's button and runs the step in it, then closes it.
    void inDialog(const std::function<void(ManageTemplates &)> &step)
    {
        bool ran = false;
        const std::unique_ptr<WindowWatch> watch = whenWindowShows(QStringLiteral("Manage Templates"), [&](QWidget *window) {
            ran = true;
            auto &dialog = static_cast<ManageTemplates &>(*window);
            // A failed ASSERT in the step returns from the step alone, so Close is still clicked.
            step(dialog);
            clickButton(&dialog, QStringLiteral("Close"));
        });
        clickButton(host().templates(), QStringLiteral("Manage Templates"));
        // Without this, a dialog that did not open would skip the step's checks unnoticed.
        EXPECT_TRUE(ran);
    }

    // A user group holding the templates, chosen on the right.
    static void addGroupHolding(ManageTemplates &dialog, const QString &name)
    {
        // Rules answer in their order, so each name is the default reply of its own prompt.
        ScriptedUser::current().setDefaultReply({0, false, name});
        click(findByToolTip(&dialog, QStringLiteral("Add Group")));
        // The new group has to be the one shown on the right, because >> files the left selection
        // into it. As the whole left list is selected, a second call gives its group the same
        // templates.
        ASSERT_EQ(dialog.rightCombo()->currentText(), name);
        dialog.leftList()->selectAll();
        clickButton(&dialog, QStringLiteral(">>"));
    }

    // Satisfied at once by an earlier window of the same title, so it suits only the first of its
    // kind in a test.
    static bool waitForMessage(const QString &title)
    {
        return waitUntil([&title] { return !ScriptedUser::current().shownTitled(title).empty(); });
    }

    QStringList outFiles() const { return QDir(m_out).entryList(QDir::Files, QDir::Name); }

    QString m_out;
};

TEST_F(ManageTemplatesTest, ExportsTheRightSelectionUnderItsNameAndThenTheNextFree)
{
    writeTemplate(QStringLiteral("1700000000000"), QStringLiteral("Wedding: Blue/Gold\n1.25\n2\n\n"));
    inDialog([this](ManageTemplates &dialog) {
        EXPECT_EQ(dialog.size(), QSize(700, 550));
        EXPECT_EQ(dialog.leftCombo()->currentText(), QStringLiteral("All Templates"));
        addGroupHolding(dialog, QStringLiteral("Weddings"));
        ASSERT_EQ(dialog.rightList()->count(), 1);
        for (int round = 1; round <= 3; ++round) {
            dialog.rightList()->selectAll();
            const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({m_out});
            clickButton(&dialog, QStringLiteral("Export Selected Templates"));
            // Messages add up over the rounds: round 2 waits for two of them, as the first would
            // satisfy a plain wait at once. This also lets one export finish before the next picks
            // its free name.
            EXPECT_TRUE(waitUntil([&] { return int(ScriptedUser::current().shownTitled(QStringLiteral("Complete")).size()) == round; }));
        }
    });
    // The colon and the slash each turn into a space, so "Wedding: Blue/Gold" has two spaces after
    // "Wedding". A taken name gets _1, then _2, and nothing is overwritten.
    EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("Wedding  Blue Gold.ovt"), QStringLiteral("Wedding  Blue Gold_1.ovt"),
                                       QStringLiteral("Wedding  Blue Gold_2.ovt")}));
    const QStringList entries = zipEntryMethods(QDir(m_out).filePath(QStringLiteral("Wedding  Blue Gold.ovt"))).keys();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("description.txt"), QStringLiteral("template.xml"), QStringLiteral("thumb.jpg")}));
}

TEST_F(ManageTemplatesTest, ALabsTemplateOfTheLabStopsTheExportUnlessThePrivilegedAccountAsks)
{
    AppState::setLab(std::make_shared<OrvelLab>(QStringLiteral("5"), QStringLiteral("Five")), QStringLiteral("5"),
                     QStringLiteral("Five"));
    writeTemplate(QStringLiteral("1"), QStringLiteral("Own\n1.0\n1\n\n"));
    // The fourth line carries the lab's ID. Here it is 5, the lab set above, while the template
    // before leaves it blank.
    writeTemplate(QStringLiteral("2"), QStringLiteral("Labs\n1.0\n1\n5\n"));
    inDialog([this](ManageTemplates &dialog) {
        addGroupHolding(dialog, QStringLiteral("Both"));
        dialog.rightList()->selectAll();
        {
            const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({m_out});
            clickButton(&dialog, QStringLiteral("Export Selected Templates"));
        }
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Cannot Export")).size(), 1u);
        // One template of the lab stops the whole selection, so the photographer's own is not
        // written either.
        EXPECT_TRUE(outFiles().isEmpty());

        // Changed while the dialog is open, so the export has to look at the account when it is
        // asked, not when the dialog was built.
        PhotographerAccount::setPhotographerID(QStringLiteral("6093"));
        dialog.rightList()->selectAll();
        const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({m_out});
        clickButton(&dialog, QStringLiteral("Export Selected Templates"));
        EXPECT_TRUE(waitForMessage(QStringLiteral("Complete")));
    });
    EXPECT_EQ(outFiles(), (QStringList{QStringLiteral("Labs.ovt"), QStringLiteral("Own.ovt")}));
}

TEST_F(ManageTemplatesTest, ImportsIntoNewFoldersAndTheChosenGroup)
{
    const QString source = writeTemplate(QStringLiteral("1"), QStringLiteral("Party\n1.0\n1\n\n"));
    const DigitalTemplateThumb record(source);
    ASSERT_TRUE(TemplateArchive::exportTemplate(record, m_out).ok());
    const QString archive = QDir(m_out).filePath(QStringLiteral("Party.OVT"));
    // The upper-case extension checks that the import matches it without regard to case.
    ASSERT_TRUE(QFile::rename(QDir(m_out).filePath(QStringLiteral("Party.ovt")), archive));
    inDialog([&](ManageTemplates &dialog) {
        addGroupHolding(dialog, QStringLiteral("Parties"));
        // The same archive twice must give two separate templates: with the one filed by
        // addGroupHolding() the right list reaches 3.
        for (int round = 1; round <= 2; ++round) {
            const std::unique_ptr<WindowWatch> chooser = acceptNextFileChooser({archive});
            clickButton(&dialog, QStringLiteral("Import Templates"));
            EXPECT_TRUE(waitUntil([&] { return int(ScriptedUser::current().shownTitled(QStringLiteral("Import Complete")).size()) == round; }));
        }
        EXPECT_EQ(dialog.rightList()->count(), 3);
    });
    const auto done = ScriptedUser::current().shownTitled(QStringLiteral("Import Complete"));
    EXPECT_EQ(done.front().message.text, QStringLiteral("1 templates imported Successfully!"));
    EXPECT_EQ(QDir(DataHome::getDigitalTemplateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4)
        << "the source, two imports and Groups";
    // The source and two imports; the Groups folder counted above is no template.
    EXPECT_EQ(host().designer().getAllTemplatesGroup()->getGroupList().size(), 3u);
}

TEST_F(ManageTemplatesTest, SubFolderArchivesCountNothingAndHostileOnesEndInAnError)
{
    writeBytes(pathInHome(QStringLiteral("Desktop/out/inner.ovt")), "x");
    QDir().mkpath(pathInHome(QStringLiteral("Desktop/nested/deeper")));
    writeBytes(pathInHome(QStringLiteral("Desktop/nested/deeper/a.ovt")), "x");
    const QString hostile = pathInHome(QStringLiteral("Desktop/hostile.ovt"));
    // An ordinary entry comes before the one whose name climbs out of its folder, so something may
    // already be unpacked when the import fails.
    ASSERT_TRUE(writeArchive(hostile, rawZip({storedZipEntry("template.xml", "<DigitalTemplate/>"),
                                               storedZipEntry("../escape", "x")})));
    inDialog([&](ManageTemplates &dialog) {
        // Called directly, without the chooser. The archive under nested lies one folder deeper
        // and is not picked up, yet the run still ends as complete with a count of 0.
        dialog.importArchives({pathInHome(QStringLiteral("Desktop/nested"))});
        EXPECT_TRUE(waitForMessage(QStringLiteral("Import Complete")));
        dialog.importArchives({hostile});
        EXPECT_TRUE(waitForMessage(QStringLiteral("Error Importing")));
    });
    EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Import Complete")).front().message.text,
              QStringLiteral("0 templates imported Successfully!"));
    // Neither run may leave a template folder behind, not even the one that failed partway.
    EXPECT_EQ(QDir(DataHome::getDigitalTemplateDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Groups")});
    EXPECT_FALSE(QFileInfo::exists(pathInHome(QStringLiteral("Desktop/escape"))));
    // Taken from a new template's folder, "../escape" would land here, in the template directory
    // itself.
    EXPECT_FALSE(QFileInfo::exists(DataHome::getDigitalTemplateDir() + QStringLiteral("/escape")));
}

TEST_F(ManageTemplatesTest, DeletingTheSelectionRemovesTheFoldersAndTheirEntriesAfterTheQuestion)
{
    const QString doomed = writeTemplate(QStringLiteral("1"), QStringLiteral("Doomed\n1.0\n1\n\n"));
    writeTemplate(QStringLiteral("2"), QStringLiteral("Kept\n1.0\n1\n\n"));
    inDialog([&](ManageTemplates &dialog) {
        addGroupHolding(dialog, QStringLiteral("Both"));
        // Option 0 declines and option 1 confirms; in that order the first call has to leave the
        // folder and the second to remove it.
        ScriptedUser::current().answerInTurn(QStringLiteral("Are your sure?"),
                                             {{0, false, QString()}, {1, false, QString()}});
        dialog.deleteTemplates({host().designer().getAllTemplatesGroup()->getGroupList().front()});
        EXPECT_TRUE(QFileInfo::exists(doomed));
        const auto asked = ScriptedUser::current().shownTitled(QStringLiteral("Are your sure?"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_TRUE(asked.front().message.text.contains(QStringLiteral("delete the 1<p>selected template(s)?")));
        dialog.deleteTemplates({host().designer().getAllTemplatesGroup()->getGroupList().front()});
        EXPECT_FALSE(QFileInfo::exists(doomed));
        ASSERT_EQ(dialog.leftList()->count(), 1);
        EXPECT_EQ(dialog.leftList()->item(0)->text(), QStringLiteral("Kept"));
        ASSERT_EQ(dialog.rightList()->count(), 1);
        QFile group(host().designer().getUserGroups().front()->getGroupFile());
        ASSERT_TRUE(group.open(QIODevice::ReadOnly));
        // Read back from disk, so the change must be saved and not just made in memory. The
        // brackets match 1 as a whole element text, not as part of a longer number.
        EXPECT_FALSE(group.readAll().contains(">1<"));
    });
}

TEST_F(ManageTemplatesTest, GroupsAreMadeAndDeletedAndTheBrowserListsThemAfterClosing)
{
    writeTemplate(QStringLiteral("1"), QStringLiteral("One\n1.0\n1\n\n"));
    QString file;
    inDialog([&](ManageTemplates &dialog) {
        // With no group yet, both removing one and filing templates get a notice instead of
        // acting.
        ScriptedUser::current().answer(QStringLiteral("No Groups"), {0, false, QString()});
        click(findByToolTip(&dialog, QStringLiteral("Remove Group")));
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("No Groups")).size(), 1u);
        clickButton(&dialog, QStringLiteral(">>"));
        EXPECT_EQ(ScriptedUser::current().shownTitled(QStringLiteral("Add Group First")).size(), 1u);
        addGroupHolding(dialog, QStringLiteral("Kept"));
        addGroupHolding(dialog, QStringLiteral("Dropped"));
        // Noted before the deletion, since the group is gone afterwards. back() is the group made
        // last, which is also the one chosen on the right and so the one Remove Group takes.
        file = host().designer().getUserGroups().back()->getGroupFile();
        ScriptedUser::current().answer(QStringLiteral("Delete Group?"), {1, false, QString()});
        click(findByToolTip(&dialog, QStringLiteral("Remove Group")));
        EXPECT_EQ(dialog.rightCombo()->count(), 1);
    });
    EXPECT_FALSE(QFileInfo::exists(file));
    QComboBox *groups = host().templates()->groupCombo();
    // One entry that is no user group, plus Kept; Dropped must not linger in the browser.
    ASSERT_EQ(groups->count(), 2);
    EXPECT_EQ(groups->itemText(1), QStringLiteral("Kept"));
}

} // namespace orvella::test
