// The price-list set-up dialog, opened from Setup > Pricing and worked by real input.

#include "base/settings/DataHome.h"
#include "base/settings/PreferencesFile.h"
#include "base/settings/StudioPreferences.h"
#include "lab/PhotographerLabPrefs.h"
#include "orderentry/ImageOrderQuickDisplay.h"
#include "project/ProjectPreferences.h"

#include "orderentry/SetupDialogFixture.h"
#include "support/TextFit.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

// The menu entry and the window title go to inSetupDialog() as a pair. Each test does its work in
// the callback that helper is given while the dialog is open, and reads what was left behind after
// it returns.
const QString kPricing = QStringLiteral("Pricing");
const QString kPricingTitle = QStringLiteral("Setup Pricing");
const QString kNamePrompt = QStringLiteral("Choose List Name");

// The helpers take the dialog that inSetupDialog() hands to its callback and find widgets by
// object name, so renaming a widget breaks them. In the table, column 0 holds the show box and
// column 1 the list name.
class SetupPricingTest : public test::SetupDialogFixture
{
protected:
    static QTableView *listTable(const QDialog &dialog) { return dialog.findChild<QTableView *>(QStringLiteral("pricelists")); }
    // The click lands in the name column, away from the show box in column 0, so highlighting a
    // row does not also tick it. A failed ASSERT leaves only this helper; the calling test carries
    // on with no row highlighted.
    static void highlightRow(const QDialog &dialog, int row)
    {
        QTableView *table = listTable(dialog);
        ASSERT_NE(table, nullptr);
        const QRect cell = table->visualRect(table->model()->index(row, 1));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }
    // The list names of the table's rows whose "Show*" box is ticked.
    static QStringList shownLists(const QDialog &dialog)
    {
        // The names are read from the model and not from the painted table, in row order. Callers
        // compare the whole result with a one-element list, which also proves that no other row is
        // still ticked.
        QStringList shown;
        const QAbstractItemModel *model = listTable(dialog)->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, 0).data(Qt::CheckStateRole).toInt() == Qt::Checked)
                shown << model->index(row, 1).data().toString();
        }
        return shown;
    }
    static QCheckBox *box(const QDialog &dialog, const QString &name)
    {
        // ASSERT cannot be used in a function that returns a value, so a missing box is recorded
        // as a failure and null still comes back. A caller that wants to go on after that has to
        // test the pointer.
        auto *found = dialog.findChild<QCheckBox *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QString projectPreferencesText() const
    {
        // The path is built and the text fetched anew on each call, so a test can look once while
        // the dialog is open and again after it has closed.
        return fileText(QDir(kit->project->getProjectDir()).filePath(QString::fromLatin1(ProjectPreferences::FILE_NAME)));
    }
};

TEST_F(SetupPricingTest, RemovingIsRefusedWithoutAHighlightedRowAndForTheLastList)
{
    const struct
    {
        bool highlight;
        const char *title;
        const char *message;
    } cases[] = {
        {false, "Select Price List", "Please highlight a price list to remove"},
        {true, "Cannot Remove Price List", "<html>You must keep at least 1 Price List."},
    };
    openWithImage();
    // The path is taken up front, because after each refusal the file behind the only list must
    // still be on disk.
    const QString listFile = onlyList()->getListFile();
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.title);
        ScriptedUser &user = *ScriptedUser::install();
        inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
            if (refused.highlight)
                highlightRow(dialog, 0);
            clickTool(dialog, QStringLiteral("removepricelist"));
            // The message is waited for before the dialog is closed, so the test does not depend
            // on its being up the moment the click returns.
            EXPECT_TRUE(waitForMessage(QString::fromLatin1(refused.title)));
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        const auto shown = user.shownTitled(QString::fromLatin1(refused.title));
        // This has to be an ASSERT: calling front() on an empty result would be undefined
        // behaviour.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown.front().message.text, QString::fromLatin1(refused.message));
        EXPECT_TRUE(QFileInfo::exists(listFile));
    }
}

TEST_F(SetupPricingTest, RefusedListNamesAreAskedAgain)
{
    openWithImage();
    const QString existing = onlyList()->getListName();
    // Three blanks are refused as too short although the text has three characters, so blanks do
    // not count towards the length. The second case repeats the name of the list that is already
    // there.
    const struct
    {
        QString answer;
        const char *message;
    } cases[] = {
        {QStringLiteral("   "), "Please enter a name longer than 1 character."},
        {existing, "A Price List with this name already exists!"},
    };
    for (const auto &refused : cases) {
        SCOPED_TRACE(refused.message);
        ScriptedUser &user = *ScriptedUser::install();
        // The refused answer brings the prompt up again, and the cancel is what ends that round.
        // Hence two prompts but one refusal message per case.
        user.answerInTurn(kNamePrompt, {typed(refused.answer), cancelled()});
        inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
            clickTool(dialog, QStringLiteral("addpricelist"));
            // Counted while the dialog is still open: a refused name must not leave a half-made
            // row in the table. The stored lists are counted separately after closing.
            EXPECT_EQ(listTable(dialog)->model()->rowCount(), 1);
            test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        EXPECT_EQ(user.shownTitled(kNamePrompt).size(), 2u);
        const auto refusals = user.shownTitled(QStringLiteral("Message"));
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_EQ(refusals.front().message.text, QString::fromLatin1(refused.message));
        EXPECT_EQ(PriceList::getPriceLists(kit->lab).size(), 1u);
    }
}

TEST_F(SetupPricingTest, ANewListBecomesTheShownOneAndRemovingItSelectsTheFirstRow)
{
    openWithImage();
    const std::shared_ptr<PriceList> first = onlyList();
    ScriptedUser &user = ScriptedUser::current();
    // Both answers are laid down before the dialog opens, because the prompts come up inside
    // clickTool() and the lines after it already rely on the outcome.
    user.answer(kNamePrompt, typed(QStringLiteral("Retail")));
    user.answer(QStringLiteral("Delete List?"), {1, false, QString()});
    inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
        clickTool(dialog, QStringLiteral("addpricelist"));
        const auto lists = PriceList::getPriceLists(kit->lab);
        // Inside the lambda a failed ASSERT leaves only the lambda, so the checks after
        // inSetupDialog() still run. It guards lists.back(), which needs a list to return.
        ASSERT_EQ(lists.size(), 2u);
        const std::shared_ptr<PriceList> retail = lists.back();
        EXPECT_EQ(retail->getListName(), QStringLiteral("Retail")) << "lists come in the order they were made";
        // Only one list is shown at a time: adding Retail takes the tick from the first list. The
        // choice is stored twice, in the project's preferences and as the lab's default, and both
        // are checked before Save & Close.
        EXPECT_EQ(shownLists(dialog), QStringList{QStringLiteral("Retail")});
        EXPECT_TRUE(projectPreferencesText().contains(retail->getListID()));
        EXPECT_EQ(PhotographerLabPrefs::getDefaultPriceListID(*kit->lab), retail->getListID());

        highlightRow(dialog, 1);
        clickTool(dialog, QStringLiteral("removepricelist"));
        // The file is gone while the dialog is still open, so removal takes effect at once and
        // does not wait for Save & Close.
        EXPECT_FALSE(QFileInfo::exists(retail->getListFile()));
        EXPECT_EQ(shownLists(dialog), QStringList{first->getListName()});
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto questions = user.shownTitled(QStringLiteral("Delete List?"));
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions.front().message.text,
              QStringLiteral("<html>Are you sure you want to delete the price list:<p><p>Retail"));
    EXPECT_EQ(questions.front().message.initialButton, 1);
    EXPECT_EQ(PriceList::getPriceLists(kit->lab).size(), 1u);
    EXPECT_TRUE(projectPreferencesText().contains(first->getListID()));
    EXPECT_EQ(PhotographerLabPrefs::getDefaultPriceListID(*kit->lab), first->getListID());
}

TEST_F(SetupPricingTest, TickingARowsShowBoxMakesItsListTheShownOne)
{
    openWithImage();
    const std::shared_ptr<PriceList> first = onlyList();
    // The second list is made before the dialog opens, so the table starts with two rows. Creating
    // it this way does not make it the shown one, as the first check in the dialog confirms.
    const std::shared_ptr<PriceList> retail
        = PriceList::createPriceList(kit->lab->getAvailableSizes(), kit->lab, kit->project.get(), QStringLiteral("Retail"));
    inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
        EXPECT_EQ(shownLists(dialog), QStringList{first->getListName()});
        QTableView *table = listTable(dialog);
        const QModelIndex box = table->model()->index(1, 0);
        // A click on the box itself, as the style places it in the cell.
        QStyleOptionViewItem option;
        // The option needs both the cell's rectangle and the check-indicator feature; without the
        // feature the style would lay out no box and there would be no place to click. Qt's
        // standard delegate toggles only when the click hits that rectangle, so the middle of the
        // cell would not do.
        option.rect = table->visualRect(box);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QRect indicator = table->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, table);
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, indicator.center());
        EXPECT_EQ(shownLists(dialog), QStringList{QStringLiteral("Retail")});
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    EXPECT_TRUE(projectPreferencesText().contains(retail->getListID()));
}

TEST_F(SetupPricingTest, PricesAreReadAsNumbersAndShownWithTwoDecimals)
{
    openWithImage();
    const std::shared_ptr<PriceList> list = onlyList();
    ScriptedUser &user = ScriptedUser::current();
    inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
        QLineEdit *fives = field(dialog, QStringLiteral("5x7"));
        // Three entries in a row: 1.25 is kept, abc is turned down and 1.25 returns, and 2.5 is
        // accepted and redrawn as 2.50. Only abc may raise a message, which is why exactly one is
        // expected afterwards.
        typeAndLeave(fives, QStringLiteral("1.25"));
        EXPECT_EQ(fives->text(), QStringLiteral("1.25"));
        typeAndLeave(fives, QStringLiteral("abc"));
        EXPECT_EQ(fives->text(), QStringLiteral("1.25")) << "the old text comes back";
        typeAndLeave(fives, QStringLiteral("2.5"));
        EXPECT_EQ(fives->text(), QStringLiteral("2.50"));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto refusals = user.shownTitled(QStringLiteral("Message"));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals.front().message.text, QStringLiteral("Please use numbers only."));
    // The two decimals belong to the display alone: the field reads 2.50 while the file holds 2.5.
    EXPECT_TRUE(fileText(list->getListFile()).contains(QStringLiteral("<price>2.5</price>")));
}

TEST_F(SetupPricingTest, ASizeBoxWritesItsFlagAndTheAllBoxSavesOncePerBoxThatChanged)
{
    openWithImage();
    const std::shared_ptr<PriceList> list = onlyList();
    const QString listFile = list->getListFile();
    inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
        test::click(box(dialog, QStringLiteral("visible:5x7")));
        // Read before the dialog closes, so unticking a size must write the list at once.
        EXPECT_TRUE(fileText(listFile).contains(QStringLiteral("<visible>false</visible>")));
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });

    // A new scripted user starts the second visit, so the failures counted at the end come from
    // the heading box alone.
    ScriptedUser &user = *ScriptedUser::install();
    inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
        QCheckBox *heading = dialog.findChild<QCheckBox *>(QStringLiteral("all"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), QStringLiteral("All:"));
        EXPECT_TRUE(test::TextFit::overflowing(&dialog).isEmpty())
            << test::TextFit::overflowing(&dialog).join("\n").toStdString();
        EXPECT_FALSE(heading->isChecked()) << "one size is not offered";
        // From here on every save of the list fails, and says so.
        ASSERT_TRUE(QFile::remove(listFile));
        ASSERT_TRUE(QDir().mkdir(listFile));
        test::click(heading);
        for (const char *size : {"Wallets (4)", "4x6", "5x7", "8x10"}) {
            const QCheckBox *sizeBox = box(dialog, QStringLiteral("visible:") + QLatin1String(size));
            EXPECT_TRUE(sizeBox && sizeBox->isChecked()) << size;
        }
        EXPECT_TRUE(waitForMessage(QStringLiteral("Message")));
        // Events are run once more so that a second failure message, if there were one, could
        // still appear before the count.
        QCoreApplication::processEvents();
        // The blocking directory goes before the dialog closes, so that a save made on closing
        // would not add another failure.
        QDir(listFile).removeRecursively();
        test::clickButton(&dialog, QStringLiteral("Save & Close"));
    });
    const auto failures = user.shownTitled(QStringLiteral("Message"));
    // Of the four sizes only 5x7 was unticked, so ticking the heading changes one box and must
    // save once, not four times.
    ASSERT_EQ(failures.size(), 1u) << "one save, for the one box that changed";
    EXPECT_TRUE(failures.front().message.text.startsWith(QStringLiteral("<html>Could not save price list:<p><p>")));
}

TEST_F(SetupPricingTest, SwitchingThePriceColumnOffIsWrittenOnClosingEitherWay)
{
    openWithImage();
    ImageOrderQuickDisplay &panel = *editor()->getOrderDisplay();
    // isVisibleTo() asks whether the label would show if the panel did, so the count does not
    // depend on the editor window being on screen.
    auto pricesShown = [&panel] {
        const QList<QLabel *> labels = panel.findChildren<QLabel *>();
        return std::count_if(labels.begin(), labels.end(), [&panel](const QLabel *label) {
            return label->text().startsWith(QLatin1Char('$')) && label->isVisibleTo(&panel);
        });
    };
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "button");
        // The pass before has switched the column off, so it is switched on and saved again here.
        // Waiting until prices are really shown keeps the later wait for zero from succeeding at
        // once, and the click on the box below is sure to switch off and not on.
        StudioPreferences::setIsEditOrderPricingVisible(true);
        PreferencesFile::saveSystemPreferences();
        editor()->reloadImageOrderQuickDisplay();
        ASSERT_TRUE(waitUntil([&] { return pricesShown() > 0; }));
        inSetupDialog(kPricing, kPricingTitle, [&](QDialog &dialog) {
            test::click(box(dialog, QStringLiteral("showPriceList")));
            if (closeBox)
                dialog.close();
            else
                test::clickButton(&dialog, QStringLiteral("Save & Close"));
        });
        EXPECT_TRUE(fileText(DataHome::getSystemPrefFile())
                        .contains(QStringLiteral("<show-pricing>false</show-pricing>")));
        EXPECT_TRUE(waitUntil([&] { return pricesShown() == 0; })) << "the Edit/Order panel drops its $ column";
    }
}

} // namespace
} // namespace orvella
