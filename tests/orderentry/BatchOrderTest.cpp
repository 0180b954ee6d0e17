// The "Batch Order" dialog reached from the Tools menu and worked by real input: its checks, a
// batch booked, booked again and removed, and the Invoicing tab refreshed once per batch.

#include "orderentry/BatchOrder.h"

#include "framework/GuiThreadCheck.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "order/Order.h"
#include "order/OrderFormFile.h"
#include "orderentry/InvoiceMain.h"
#include "project/ImageProject.h"

#include "editor/ImageEditorFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/UiDriver.h"
#include "support/WriteCounter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;

// Used both to catch the dialog when it shows and to wait until it has gone, so it must equal the
// window title.
const QString kBatchTitle = QStringLiteral("Batch Order");

// Counts the project's order-change notices.
class NoticeCounter : public ImageProject::OrderListener
{
public:
    void orderChanged(Order *) override { ++notices; }
    int notices = 0;
};

// Opens the editor on a two-image project and works the dialog from inside its modal run. The
// expected totals in the tests rest on those two images.
class BatchOrderTest : public test::ImageEditorFixture
{
protected:
    void TearDown() override
    {
        // Compared with zero rather than with a count taken at the start, so one call from the
        // wrong thread is enough to fail here.
        EXPECT_EQ(GuiThreadCheck::violationCount(), 0);
        EXPECT_EQ(m_threadWarnings.seen(), 0);
        ImageEditorFixture::TearDown();
    }

    // The optional callback can alter the project, for example an image's crop type, as part of
    // opening it. The lab is built from the options given.
    void open(const test::TestLabOptions &options,
              const std::function<void(test::EditorTestProject &)> &prepare = {})
    {
        openEditorProject(
            {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, prepare, test::makeTestLab(options));
    }

    // Tools > "Batch Order Tool"; the body works the open dialog, then "Close" closes it.
    void withDialog(const std::function<void(QWidget *)> &body)
    {
        // The watch is set before the menu item is chosen: the dialog is modal, so the menu call
        // may not return until the dialog closes. The body and the click on Close must therefore
        // run from the callback.
        const auto watch = test::whenWindowShows(kBatchTitle, [&](QWidget *dialog) {
            body(dialog);
            test::clickButton(dialog, QStringLiteral("Close"));
        });
        test::chooseMenuItem(&window(), {QStringLiteral("Tools"), QStringLiteral("Batch Order Tool")});
        // If the dialog never appeared, the body and all its checks would be skipped silently;
        // this makes that case fail.
        EXPECT_TRUE(watch->fired());
        EXPECT_TRUE(test::waitForWindowGone(kBatchTitle));
    }

    static QComboBox *combo(QWidget *dialog, const char *name)
    {
        auto *found = dialog->findChild<QComboBox *>(QString::fromLatin1(name));
        // A non-fatal check, because the ASSERT forms return without a value and do not compile in
        // a function that returns one.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Picks the entry as the keyboard does: typing its first letters into the focused choice.
    static void pick(QWidget *dialog, const char *name, const QString &entry)
    {
        QComboBox *choice = combo(dialog, name);
        choice->setFocus();
        QTest::keyClicks(choice, entry);
        // Keyboard search selects by prefix, so this confirms that the typed letters reached the
        // full entry before the test goes on.
        EXPECT_EQ(choice->currentText(), entry);
    }

    // Types the quantity, clicks Generate and waits for the message of that title.
    static void generate(QWidget *dialog, const QString &quantity, const QString &title)
    {
        // Earlier messages stay in the list, so waiting for "at least one" could be met by an old
        // one. In three successful runs the waits are for 1, 2 and then 3 messages of the title.
        const std::size_t before = shownTitled(title).size();
        test::typeInto(dialog->findChild<QLineEdit *>(QStringLiteral("batchquantity")), quantity);
        test::clickButton(dialog, QStringLiteral("Generate Batch order"));
        EXPECT_TRUE(waitForMessage(title, before + 1)) << title.toStdString();
    }

    std::vector<std::shared_ptr<CropSet>> batchMasks(const ImageData &image) const
    {
        std::vector<std::shared_ptr<CropSet>> masks;
        for (const auto &crop : image.getCropSets()) {
            // Batch masks are told apart by their parent. The image's own first mask has another
            // parent and stays out of the result.
            if (crop->getParent() == CropSet::PARENT_PROOF)
                masks.push_back(crop);
        }
        return masks;
    }

    test::QtThreadWarnings m_threadWarnings;
};

TEST_F(BatchOrderTest, TheToolsMenuOpensTheDialogWithTheProjectsGroupsAndSizes)
{
    // Default lab options: four sizes and no square one, which is why the square choice is
    // expected to be empty.
    open({});
    withDialog([&](QWidget *dialog) {
        EXPECT_EQ(dialog->size(), QSize(BatchOrder::WIDTH, BatchOrder::HEIGHT));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
        EXPECT_TRUE(dialog->isModal());
        EXPECT_EQ(combo(dialog, "batchgroup")->currentText(), QStringLiteral("All Images"));
        QComboBox *rectangular = combo(dialog, "rectangularsize");
        QStringList sizes;
        for (int i = 0; i < rectangular->count(); ++i)
            sizes << rectangular->itemText(i);
        EXPECT_EQ(sizes, QStringList({"8x10", "5x7", "4x6", "Wallets (4)"}))
            << "the project's sizes reversed";
        EXPECT_EQ(rectangular->currentIndex(), 0);
        EXPECT_EQ(combo(dialog, "squaresize")->count(), 0) << "the lab has no square size";
        EXPECT_EQ(dialog->findChild<QLineEdit *>(QStringLiteral("batchquantity"))->text(),
                  QStringLiteral("0"));

        test::clickButton(dialog, QStringLiteral("Batch FAQ"));
        ASSERT_TRUE(waitForMessage(QStringLiteral("Answers to FAQ")));
        // The text and kind are read from the recorded message, so the check does not depend on a
        // message window still being open.
        const UserDialogs::Message faq = shownTitled(QStringLiteral("Answers to FAQ")).front().message;
        EXPECT_EQ(faq.messageKind, UserDialogs::PLAIN_MESSAGE);
        EXPECT_TRUE(faq.text.contains(QStringLiteral("you can remove orders by specifying a quantity of 0")));
    });
}

TEST_F(BatchOrderTest, TheChecksSpeakThroughTheDialogAndBookNothing)
{
    test::TestLabOptions options;
    options.squarePrint = true;
    // Makes 4x6 orderable in twos, so a quantity of 3 is refused while 2 would pass.
    options.orderMultiples = {{QStringLiteral("4x6"), 2}};
    open(options);
    // Each row breaks one rule. The first uses a quantity of 2, a valid multiple, so the empty
    // group alone can cause the message. The first two rows share a title and are told apart by
    // their text.
    const struct
    {
        const char *name;
        bool emptyGroup;
        const char *rectangular;
        const char *quantity;
        const char *title;
        const char *textPart;
    } cases[] = {
        {"an empty group", true, "4x6", "2", "No images", "There are no images in the group you selected."},
        {"no quantity", false, "4x6", "0", "No images", "No quantity was specified."},
        {"the rectangular multiple",
         false,
         "4x6",
         "3",
         "Change Quantity",
         "The print size : <p><p>4x6</font><p><p>Requires that you order in quantities of 2."},
    };
    withDialog([&](QWidget *dialog) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.name);
            QComboBox *group = combo(dialog, "batchgroup");
            group->setFocus();
            // The Trash ends the group list and holds nothing here.
            QTest::keyClick(group, c.emptyGroup ? Qt::Key_End : Qt::Key_Home);
            pick(dialog, "rectangularsize", QString::fromLatin1(c.rectangular));
            generate(dialog, QString::fromLatin1(c.quantity), QString::fromLatin1(c.title));
            // The newest message is last, so back() is the one this row caused, even when an
            // earlier row used the same title.
            const auto shown = shownTitled(QString::fromLatin1(c.title));
            EXPECT_TRUE(shown.back().message.text.contains(QString::fromLatin1(c.textPart)))
                << shown.back().message.text.toStdString();
            EXPECT_EQ(shown.back().message.messageKind, UserDialogs::WARNING_MESSAGE);
        }
        // Checked after all the rows, so a booking by one of them would show up here, as would a
        // success message.
        EXPECT_EQ(kit->order().getTotalNumOrderedPrints(), 0);
        EXPECT_TRUE(shownTitled(QStringLiteral("Success!")).empty());
    });
}

TEST_F(BatchOrderTest, ABatchOf2On4x6IsBookedOnceOnOneMaskPerImageAndZeroRemovesIt)
{
    test::TestLabOptions options;
    options.squarePrint = true;
    open(options);
    // The mask list shows the masks of the image being edited. It starts with one, the image's
    // own, which is the base for the counts below.
    edit(kit->images.front());
    auto *masksListed = editor()->findChild<QListWidget *>(QStringLiteral("cropSetList"));
    ASSERT_NE(masksListed, nullptr);
    ASSERT_EQ(masksListed->count(), 1);
    // With the Invoicing tab showing, each batch refreshes it once and writes the order file once.
    clickTab(QStringLiteral("Invoicing"));
    InvoiceMain *invoice = window().getInvoiceMain();
    // The tab's first build must be over before the spy is attached, or its signal would be
    // counted as a refresh made by a batch.
    ASSERT_TRUE(QTest::qWaitFor([invoice] { return invoice->getOrderTable() && !invoice->isBuilding(); }));
    QSignalSpy refreshes(invoice, &InvoiceMain::paneBuilt);
    NoticeCounter notices;
    // The listener is a local object while the project belongs to the fixture, so it has to be
    // removed before this test body ends.
    kit->project->addOrderChangedListener(&notices);
    const QFileInfo orderFile(kit->project->getOrderFile(1));
    const std::shared_ptr<ImageSize> four = kit->size(QStringLiteral("4x6"));

    std::vector<std::vector<std::shared_ptr<CropSet>>> madeFirst;
    withDialog([&](QWidget *dialog) {
        // The first round books 2 prints, the second repeats it and must replace rather than add,
        // and the third removes everything. The editor's mask count goes from 1 to 2, stays at 2
        // and returns to 1.
        for (const char *quantity : {"2", "2", "0"}) {
            SCOPED_TRACE(quantity);
            refreshes.clear();
            notices.notices = 0;
            // Created before the click and anew in each round, so it sees the writes of one batch
            // alone.
            test::WriteCounter writes({orderFile.absolutePath()});
            pick(dialog, "rectangularsize", QStringLiteral("4x6"));
            generate(dialog, QString::fromLatin1(quantity), QStringLiteral("Success!"));
            EXPECT_EQ(shownTitled(QStringLiteral("Success!")).back().message.text,
                      QStringLiteral("<html>Batch order complete!"));
            // The signal may already have arrived while the success message was awaited, and
            // wait() sees only later ones; hence the count is tested first.
            ASSERT_TRUE(refreshes.count() > 0 || refreshes.wait(10000));
            QTest::qWait(50); // a second rebuild would have been queued by now
            writes.drain();
            EXPECT_EQ(refreshes.count(), 1);
            EXPECT_EQ(notices.notices, 1);
            EXPECT_EQ(writes.writesOf(orderFile.absolutePath() + QLatin1Char('/') + orderFile.fileName()), 1);
            EXPECT_EQ(masksListed->count(), QByteArray(quantity) == "0" ? 1 : 2)
                << "the editor lists the batch mask";

            // Read back from disk rather than taken from memory, so the checks below also prove
            // that the batch was saved.
            IoResult<std::unique_ptr<Order>> written
                = OrderFormFile::read(orderFile.absoluteFilePath(), kit->project.get());
            ASSERT_TRUE(written.ok());
            for (const std::shared_ptr<ImageData> &image : kit->images) {
                const auto masks = batchMasks(*image);
                if (QByteArray(quantity) == "0") {
                    EXPECT_TRUE(masks.empty()) << "the masks go with their lines";
                    EXPECT_FALSE(written.value()->hasOrders(*image));
                    continue;
                }
                // One mask per image even after the second round, which must reuse or replace the
                // first round's mask instead of adding another.
                ASSERT_EQ(masks.size(), 1u);
                const CropSet &mask = *masks.front();
                const CropSet &base = *image->getCropSets().front();
                EXPECT_EQ(mask.getCropType(), CropSet::CROP_HORIZONTAL);
                // A horizontal 4x6 has the ratio 6 / 4 = 1.5. The expected rectangle is derived
                // from the image's own mask and its full-resolution size.
                EXPECT_EQ(*mask.getCropSetLocation(),
                          CropSet::getWidthRect(*base.getCropSetLocation(), 1.5, *image->getHighResSize()));
                EXPECT_EQ(written.value()->getQty(*image, mask, *four), 2);
            }
            if (QByteArray(quantity) != "0") {
                // Two images with 2 prints each make 4; adding the repeated batch to the first
                // would give 8.
                EXPECT_EQ(written.value()->getTotalNumOrderedPrints(), 4) << "never billed twice";
            }
        }
    });
    // A failed ASSERT inside the dialog body leaves just that lambda, so this removal is still
    // reached.
    kit->project->removeOrderChangedListener(&notices);
}

TEST_F(BatchOrderTest, OneConfirmedSizeSkipsTheImagesOfTheOtherCropType)
{
    // A lab without a square size leaves the square choice empty.
    open({}, [](test::EditorTestProject &project) {
        // The last image becomes square and the first stays rectangular, so one chosen size can
        // serve only one of the two.
        project.images.back()->getCropSets().front()->setCropType(CropSet::CROP_SQUARE);
    });
    const QString question = QStringLiteral("You have not selected a size for square images.");
    withDialog([&](QWidget *dialog) {
        // The answer is a button index: 1 is Cancel and 0 is OK, in the order of the button list
        // checked below.
        ScriptedUser::current().answer(question, {1, false, QString()});
        pick(dialog, "rectangularsize", QStringLiteral("5x7"));
        generate(dialog, QStringLiteral("1"), QStringLiteral("No Size Selected"));
        EXPECT_EQ(shownTitled(QStringLiteral("No Size Selected")).back().buttons,
                  QStringList({QStringLiteral("OK"), QStringLiteral("Cancel")}));
        EXPECT_EQ(kit->order().getTotalNumOrderedPrints(), 0) << "cancelled";

        // The same question is now answered with OK, so the batch goes ahead with the rectangular
        // size alone.
        ScriptedUser::install()->answer(question, {0, false, QString()});
        generate(dialog, QStringLiteral("1"), QStringLiteral("Success!"));
        EXPECT_EQ(
            shownTitled(QStringLiteral("Success!")).back().message.text,
            QStringLiteral("<html>Batch order complete!<p>1 images were skipped: no size was chosen for "
                           "their crop type."));
        // The first image gets its mask and one 5x7 print. The square one is counted as skipped
        // and ends with neither a mask nor an order line.
        EXPECT_EQ(batchMasks(*kit->images.front()).size(), 1u);
        EXPECT_TRUE(batchMasks(*kit->images.back()).empty());
        EXPECT_EQ(kit->order().getImageSizeQty(*kit->images.front(), *kit->size(QStringLiteral("5x7"))), 1);
        EXPECT_FALSE(kit->order().hasOrders(*kit->images.back()));
    });
}

} // namespace
} // namespace orvella
