/*
 * Drives the album deletion dialog through its own widgets and checks what is left afterwards, on
 * disk as well as in memory. A test puts albums into the project with addAlbum, then presses
 * buttons while the modal dialog is up, with a scripted user standing in for the message boxes the
 * presses raise. Replies therefore have to be scripted before the press that needs them. The
 * outcome is read from several places that must agree: the dialog's list, a snapshot of the
 * project folder, the print order, the open album and the listener's record of deleted names.
 * Tests that loop over cases share one project, so a round that adds albums again under the same
 * ids first clears away the earlier ones.
 */
#include "albumbuilder/ManageAlbums.h"

#include "albumbuilder/AlbumOpen.h"

#include "albumbuilder/AlbumListsTestKit.h"
#include "support/TestFileReading.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

namespace orvella {
namespace {

using test::AlbumFixture;
using test::AlbumListsTestKit;
using test::ScriptedUser;

// The dialog lists the album with this id ahead of the one with SECOND_ID, so expectations naming
// both read "Zeta", "Alpha" wherever Zeta has the first id.
constexpr char FIRST_ID[] = "1700000000001";
constexpr char SECOND_ID[] = "1700000000002";

class ManageAlbumsTest : public AlbumListsTestKit
{
protected:
    // Runs the body on the dialog while it is open. A failed ASSERT in here or in a body leaves
    // just that lambda, so the calling test carries on with its later checks. The bodies close the
    // dialog themselves, by button or by key.
    void showManageAlbums(const std::function<void(ManageAlbums &)> &body)
    {
        whileShown(QStringLiteral("Manage Albums"), QStringLiteral("Manage Albums"), [&](QWidget *dialog) {
            auto *manage = qobject_cast<ManageAlbums *>(dialog);
            ASSERT_NE(manage, nullptr);
            body(*manage);
        });
    }

    // Selects the album in the list, presses "Delete Album" and answers the question with the
    // option given (0 "Cancel", 1 "Delete Album"), then closes the dialog.
    QStringList deleteAlbum(const QString &name, int option)
    {
        // Scripted ahead of opening the dialog, because the question comes up during the press of
        // "Delete Album" below.
        user->answer(QStringLiteral("Are you sure?"), ScriptedUser::Reply{option, false, QString()});
        QStringList remaining;
        showManageAlbums([&](ManageAlbums &dialog) {
            // indexOf gives -1 for a name that is not listed. The assertion then leaves the lambda
            // with the result still empty, so the caller's comparison of the remaining names fails
            // as well.
            const int row = int(entries(dialog.getAlbumList()).indexOf(name));
            ASSERT_GE(row, 0) << name.toStdString();
            clickRow(dialog.getAlbumList(), row);
            test::clickButton(&dialog, QStringLiteral("Delete Album"));
            QCoreApplication::processEvents();
            // Read while the same dialog is still open, so the result shows whether the dialog
            // refreshed its own list, which a newly built dialog could not tell.
            remaining = entries(dialog.getAlbumList());
            // Cancelled, successful and failed deletions all pass through here, so each of them
            // must leave the dialog with the normal pointer.
            EXPECT_EQ(dialog.cursor().shape(), Qt::ArrowCursor);
            test::clickButton(&dialog, QStringLiteral("Close Window"));
        });
        return remaining;
    }

    // The albums that Open Album lists now.
    QStringList openAlbumEntries()
    {
        // A second dialog built from the album builder's present state. It shows that a deletion
        // reached the stored albums and not just the list of the dialog that did it.
        AlbumOpen dialog(album());
        return entries(dialog.getAlbumList());
    }

    // An album has two parts on disk: its folder, and this small file with the album's name in it,
    // filed under the id. For FIRST_ID the path ends in /AlbumNames/1700000000001. Deletion tests
    // check both parts.
    QString nameFile(const QString &albumId) const
    {
        return albumsFolder() + QStringLiteral("/AlbumNames/") + albumId;
    }
};

TEST_F(ManageAlbumsTest, TheDialogListsTheAlbumsAndExplainsDeleting)
{
    // The later id goes in first and has the name that sorts first. The expected order "Zeta",
    // "Alpha" can then come neither from the order of adding nor from sorting by name.
    addAlbum(QString::fromLatin1(SECOND_ID), QStringLiteral("Alpha"));
    addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"));

    showManageAlbums([this](ManageAlbums &dialog) {
        EXPECT_EQ(dialog.size(), QSize(500, 390));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.parentWidget(), &window());
        // The offset is less than half of 500 x 390, so the dialog's middle lies about 50 right of
        // and 60 below the window's middle. manhattanLength adds both deviations: 5 across and 3
        // down still pass, 5 and 4 do not.
        EXPECT_LE((dialog.pos() - (window().geometry().center() - QPoint(200, 135))).manhattanLength(), 8);
        EXPECT_EQ(entries(dialog.getAlbumList()), QStringList({"Zeta", "Alpha"}));
        EXPECT_EQ(dialog.getAlbumList()->toolTip(), " This is a list of your albums");
        EXPECT_EQ(test::findButton(&dialog, "Close Window")->toolTip(), "Close the Manage Albums window.");

        QWidget *help = test::findByToolTip(&dialog, QStringLiteral("Delete Album FAQ"));
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->size(), QSize(15, 15));
        test::click(help);
        QCoreApplication::processEvents();
        const auto faq = user->shownTitled(QStringLiteral("Delete Album FAQ"));
        ASSERT_EQ(faq.size(), 1u);
        EXPECT_EQ(faq[0].message.text, ManageAlbums::faqText());
        // The FAQ has to belong to this dialog, not to the main window beneath it.
        EXPECT_EQ(faq[0].message.parent, &dialog);

        test::clickButton(&dialog, QStringLiteral("Close Window"));
    });
}

TEST_F(ManageAlbumsTest, TheDialogOpensWithTheFocusOffDeleteAndReturnClosesIt)
{
    addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"));
    const auto before = AlbumFixture::snapshot(kit->project->getProjectDir());

    showManageAlbums([this](ManageAlbums &dialog) {
        // focusWidget is null when no child has been given the focus. The key press then goes to
        // the dialog itself, so there is a receiver either way.
        QWidget *focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        EXPECT_NE(focus, test::findButton(&dialog, "Delete Album"));
        // With no row selected, Delete would warn instead of asking, and the missing question
        // checked below would prove nothing about the Return key.
        dialog.getAlbumList()->setCurrentRow(0);
        QTest::keyClick(focus, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(user->shownTitled(QStringLiteral("Are you sure?")).empty());
        // Return has closed the dialog by now, which is why this body ends without pressing "Close
        // Window".
        EXPECT_FALSE(dialog.isVisible());
    });

    EXPECT_EQ(AlbumFixture::snapshot(kit->project->getProjectDir()), before);
}

TEST_F(ManageAlbumsTest, DeleteWithoutAnAlbumToDeleteWarnsAndAsksNothing)
{
    struct Case
    {
        // False leaves the project without albums. That works only in the first case, since the
        // album added by a later one stays for the rest of the loop.
        bool withAlbum;
        bool selectFirstRow;
        const char *title;
        const char *text;
    };
    // The first case clicks the placeholder row "You have no Albums.", so having a selected row
    // must not be taken for having an album. The second has a real album but no selection.
    const Case cases[] = {
        {false, true, "No Albums", "You have no albums to delete."},
        {true, false, "Select Album", "Please select an album to delete."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        if (c.withAlbum)
            addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"));
        // Taken after the album is added, so that the comparison at the end of the round covers
        // the dialog's doings alone.
        const auto before = AlbumFixture::snapshot(kit->project->getProjectDir());
        showManageAlbums([&](ManageAlbums &dialog) {
            if (!c.withAlbum) {
                EXPECT_EQ(entries(dialog.getAlbumList()), QStringList({"You have no Albums."}));
            }
            if (c.selectFirstRow)
                clickRow(dialog.getAlbumList(), 0);
            test::clickButton(&dialog, QStringLiteral("Delete Album"));
            QCoreApplication::processEvents();
            test::clickButton(&dialog, QStringLiteral("Close Window"));
        });
        // The scripted user is shared by both rounds. Counting exactly one warning works because
        // the two cases have different titles.
        const auto warnings = user->shownTitled(QString::fromLatin1(c.title));
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].message.text, QString::fromLatin1(c.text));
        EXPECT_EQ(warnings[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_TRUE(user->shownTitled(QStringLiteral("Are you sure?")).empty());
        EXPECT_EQ(AlbumFixture::snapshot(kit->project->getProjectDir()), before);
    }
}

TEST_F(ManageAlbumsTest, CancelInTheQuestionChangesNothing)
{
    // One print is ordered for an image inside the album, so that a deletion carried out in spite
    // of Cancel would show in the order's total of 1.
    const std::shared_ptr<ImageData> image = kit->images.front();
    orderPrint(image, QStringLiteral("4x6"));
    addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"), {image});
    addAlbum(QString::fromLatin1(SECOND_ID), QStringLiteral("Alpha"));
    const auto before = AlbumFixture::snapshot(kit->project->getProjectDir());

    EXPECT_EQ(deleteAlbum(QStringLiteral("Zeta"), 0), QStringList({"Zeta", "Alpha"}));

    const auto question = user->shownTitled(QStringLiteral("Are you sure?"));
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0].buttons, QStringList({"Cancel", "Delete Album"}));
    // An index into the buttons above: 1 is "Delete Album", so the deleting choice is the
    // preselected one.
    EXPECT_EQ(question[0].message.initialButton, 1);
    EXPECT_EQ(question[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
    EXPECT_TRUE(question[0].message.text.startsWith(
        "<html>WARNING: Deleting this album will remove all the image orders<p>specific to this album"));
    EXPECT_EQ(AlbumFixture::snapshot(kit->project->getProjectDir()), before);
    EXPECT_EQ(kit->project->getCurrentOrder()->getTotalNumOrderedPrints(), 1);
    EXPECT_TRUE(listener.deleted.isEmpty());
}

TEST_F(ManageAlbumsTest, DeleteTakesTheAlbumsPrintsOutAndClosesItOnlyWhenItIsTheOpenOne)
{
    struct Case
    {
        const char *open; // the album open in the album builder
        // An empty name stands for no open album. Deleting Zeta while it is open must close it,
        // whereas an open Alpha must stay open.
        const char *openAfter;
    };
    const Case cases[] = {{"Zeta", ""}, {"Alpha", "Alpha"}};
    const std::shared_ptr<ImageData> inZeta = kit->images.at(0);
    const std::shared_ptr<ImageData> inAlpha = kit->images.at(1);
    const std::shared_ptr<ImageSize> size = kit->lab->getImageSize(QStringLiteral("4x6"));
    Order &order = *kit->project->getCurrentOrder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.open);
        const QString zeta = addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"), {inZeta});
        const QString alpha = addAlbum(QString::fromLatin1(SECOND_ID), QStringLiteral("Alpha"), {inAlpha});
        orderPrint(inZeta, QStringLiteral("4x6"));
        // Alpha's print survives the first round, as the check for a quantity of 1 demands.
        // Ordering it again in the second round could raise that quantity, so it is ordered only
        // when none is there.
        if (order.getImageSizeQty(*inAlpha, *size) == 0)
            orderPrint(inAlpha, QStringLiteral("4x6"));
        openAlbum(AlbumFiling::getAlbumRecordFile(QString::fromLatin1(c.open) == "Zeta" ? zeta : alpha));
        // Drops names noted in the previous round, so that the expected list holds this round's
        // deletion and nothing older.
        listener.deleted.clear();

        EXPECT_EQ(deleteAlbum(QStringLiteral("Zeta"), 1), QStringList({"Alpha"}));

        EXPECT_EQ(order.getImageSizeQty(*inZeta, *size), 0);
        EXPECT_EQ(order.getImageSizeQty(*inAlpha, *size), 1);
        // The image must be released in both rounds, including the one where Zeta is not the open
        // album and its pages are not loaded in the builder beforehand.
        EXPECT_FALSE(inZeta->isInAlbum());
        EXPECT_EQ(openAlbumName(), QString::fromLatin1(c.openAfter));
        EXPECT_FALSE(QFileInfo::exists(zeta));
        EXPECT_FALSE(QFileInfo::exists(nameFile(QString::fromLatin1(FIRST_ID))));
        EXPECT_TRUE(QFileInfo::exists(AlbumFiling::getAlbumRecordFile(alpha)));
        EXPECT_EQ(listener.deleted, QStringList({"Zeta"}));
        EXPECT_EQ(openAlbumEntries(), QStringList({"Alpha"}));
        EXPECT_TRUE(user->shownTitled(QStringLiteral("Could not remove orders!")).empty());
        // Alpha is still open after the second case, so it is closed before its files go. Removing
        // both its folder and its name file lets the next round add the same id afresh.
        album().closeAlbumFile();
        QDir(alpha).removeRecursively();
        QFile::remove(nameFile(QString::fromLatin1(SECOND_ID)));
    }
}

TEST_F(ManageAlbumsTest, AFolderThatIsNoPlainAlbumFolderOfTheProjectIsKept)
{
    struct Case
    {
        const char *what;
        // Gets a path outside the albums folder that a case may use as the target of a link. The
        // returned name file also tells the loop which folder belongs to the album.
        std::function<QString(const QString &outside)> make; // makes the album, returns its name file
    };
    const QString albums = albumsFolder();
    const Case cases[] = {
        {"the album folder is a link to a folder outside",
         [&](const QString &outside) {
             // Frees the path first, so that the album folder can be moved there. The link then
             // put in its old place has the album's id as its name and leads out of the project.
             QDir(outside).removeRecursively();
             EXPECT_TRUE(
                 QDir().rename(addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta")), outside));
             EXPECT_TRUE(QFile::link(outside, albums + QLatin1Char('/') + QLatin1String(FIRST_ID)));
             return nameFile(QString::fromLatin1(FIRST_ID));
         }},
        {"the Albums folder is a link to a folder outside",
         [&](const QString &outside) {
             addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"));
             // Here the album folder is a real one, but its parent is the link. Looking at the
             // last part of the path alone would not reveal that.
             const QString moved = outside + QStringLiteral("-albums");
             EXPECT_TRUE(QDir().rename(albums, moved));
             EXPECT_TRUE(QFile::link(moved, albums));
             return nameFile(QString::fromLatin1(FIRST_ID));
         }},
        {"the name file is named by no album id",
         [&](const QString &) {
             // No link in this case: the folder sits where albums belong, but "Zeta" takes the
             // place of the numeric id in both paths.
             AlbumFixture::write(albums + QStringLiteral("/Zeta/keep.txt"), "kept");
             AlbumFixture::write(nameFile(QStringLiteral("Zeta")), "Zeta\n");
             return nameFile(QStringLiteral("Zeta"));
         }},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Gives outside1, outside2 and outside3, so that what one case leaves behind is not in the
        // way of the next.
        const QString outside = pathInHome(QStringLiteral("outside%1").arg(++round));
        const QString names = c.make(outside);
        // Folder and name file share their last path part: /AlbumNames/Zeta leads to the folder
        // Zeta under the albums folder. The canonical path taken next resolves links, so the
        // snapshot covers the real files outside.
        const QString folder = albums + QLatin1Char('/') + QFileInfo(names).fileName();
        // Its files stay; clearing the album's pages may have rewritten them.
        const QStringList kept = AlbumFixture::snapshot(QFileInfo(folder).canonicalFilePath()).keys();
        // With nothing to keep, the comparison after the deletion would pass without proving
        // anything.
        ASSERT_FALSE(kept.isEmpty());

        EXPECT_EQ(deleteAlbum(QStringLiteral("Zeta"), 1), QStringList({"You have no Albums."}));

        // The path is resolved anew, and canonicalFilePath is empty for a path that does not
        // exist. The link therefore has to survive along with the files behind it.
        EXPECT_EQ(AlbumFixture::snapshot(QFileInfo(folder).canonicalFilePath()).keys(), kept);
        // Although the folder is kept, the name file goes, and the album vanishes from the list
        // with it.
        EXPECT_FALSE(QFileInfo::exists(names));
        // Whatever the link led to stays; the project's own links go for the next case.
        QFile::remove(albums + QLatin1Char('/') + QLatin1String(FIRST_ID));
        // Order matters: removing a link with QFile::remove takes the link and not its target.
        // Once the albums path is no longer a link, the recursive removal below cannot reach the
        // folder outside.
        if (QFileInfo(albums).isSymLink())
            QFile::remove(albums);
        QDir(albums).removeRecursively();
    }
}

TEST_F(ManageAlbumsTest, AnAlbumThatCannotBeLoadedWarnsAndIsDeletedAllTheSame)
{
    struct Case
    {
        const char *what;
        // Damages the record after both albums are in place. It returns void because a fatal
        // assertion, as used in the first case, can only stand in such a function.
        std::function<void(const QString &recordFile)> spoil;
    };
    const Case cases[] = {
        {"no record",
         [](const QString &recordFile) {
             ASSERT_TRUE(QFile::remove(recordFile));
         }},
        {"a record of another album's id",
         [](const QString &recordFile) {
             QByteArray bytes = test::fileBytes(recordFile);
             // Zeta's record now names Alpha's id, while its folder and name file still have
             // Zeta's own.
             bytes.replace(FIRST_ID, SECOND_ID);
             AlbumFixture::write(recordFile, bytes);
         }},
    };
    const std::shared_ptr<ImageData> inZeta = kit->images.at(0);
    const std::shared_ptr<ImageData> inAlpha = kit->images.at(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both cases raise a warning of the same title, so a new scripted user is needed per round
        // for the count of one to hold.
        user = ScriptedUser::install();
        listener.deleted.clear();
        const QString zeta = addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"), {inZeta});
        const QString alpha = addAlbum(QString::fromLatin1(SECOND_ID), QStringLiteral("Alpha"), {inAlpha});
        c.spoil(AlbumFiling::getAlbumRecordFile(zeta));
        // Kept to show that deletion goes by the album chosen in the list: a record claiming
        // Alpha's id must not cost Alpha any of its files.
        const auto alphaFiles = AlbumFixture::snapshot(alpha);

        EXPECT_EQ(deleteAlbum(QStringLiteral("Zeta"), 1), QStringList({"Alpha"}));

        const auto warning = user->shownTitled(QStringLiteral("Could not remove orders!"));
        ASSERT_EQ(warning.size(), 1u);
        EXPECT_TRUE(warning[0].message.text.startsWith("<html>Orders for the album were locked"));
        // Unlike the FAQ, this warning belongs to the main window and not to the dialog.
        EXPECT_EQ(warning[0].message.parent, &window());
        EXPECT_FALSE(QFileInfo::exists(zeta));
        EXPECT_FALSE(QFileInfo::exists(nameFile(QString::fromLatin1(FIRST_ID))));
        EXPECT_EQ(listener.deleted, QStringList({"Zeta"}));
        EXPECT_EQ(AlbumFixture::snapshot(alpha), alphaFiles);
        QDir(alpha).removeRecursively();
        QFile::remove(nameFile(QString::fromLatin1(SECOND_ID)));
    }
}

TEST_F(ManageAlbumsTest, AFolderThatCannotBeDeletedIsReportedAndTheAlbumStaysListed)
{
    // Folder permissions do not hold root back, so the deletion would succeed and the expected
    // failure would not occur.
    if (geteuid() == 0)
        GTEST_SKIP() << "root deletes inside read-only folders";
    const QString zeta = addAlbum(QString::fromLatin1(FIRST_ID), QStringLiteral("Zeta"));
    // Read and execute permission still let the folder be listed and entered, but removing an
    // entry needs write permission on the folder itself.
    ASSERT_TRUE(QFile::setPermissions(zeta, QFile::ReadOwner | QFile::ExeOwner));

    EXPECT_EQ(deleteAlbum(QStringLiteral("Zeta"), 1), QStringList({"Zeta"}));

    // Given back before the next fatal assertion can end the test, so that the folder can be
    // cleared away whatever the outcome.
    QFile::setPermissions(zeta, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const auto error = user->shownTitled(QStringLiteral("Could not delete album!"));
    ASSERT_EQ(error.size(), 1u);
    EXPECT_TRUE(error[0].message.text.contains(zeta));
    // After a failed deletion the name file has to remain and the listener must hear nothing;
    // otherwise the album would vanish while its folder still existed.
    EXPECT_TRUE(QFileInfo::exists(nameFile(QString::fromLatin1(FIRST_ID))));
    EXPECT_TRUE(listener.deleted.isEmpty());
}

} // namespace
} // namespace orvella
