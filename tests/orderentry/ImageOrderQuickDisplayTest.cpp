/*
 * Drives the quantity rows of the image order panel inside a real editor window and compares what
 * the person sees with what reaches the order file. A shared fixture opens a project on a test
 * lab, types into rows by size name and reads the written order back from disk as sorted text
 * lines. Prompts are met by a scripted user whose answers must be queued before the typing or
 * click that raises them, and whose record of shown messages is checked afterwards. Tables of
 * cases cover order multiples, locked rows and print areas below the minimum; single tests cover
 * the right-button list, album masks, trashed images and prices.
 */
#include "orderentry/ImageOrderQuickDisplay.h"

#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/StudioPreferences.h"
#include "editor/ImageNavigation.h"
#include "lab/Package.h"
#include "order/ImageOrder.h"
#include "order/OrderFormFile.h"

#include "editor/ImageEditorFixture.h"
#include "support/QuantityEntry.h"
#include "support/TestFileReading.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::TestLabOptions;

class ImageOrderQuickDisplayTest : public test::ImageEditorFixture
{
protected:
    // The project of the lab with the options open, its first image shown on the active window.
    void openWith(const TestLabOptions &options,
                  const std::function<void(test::EditorTestProject &)> &prepare = {},
                  const QStringList &names = {QStringLiteral("0.jpg"), QStringLiteral("1.jpg")})
    {
        // An ASSERT in a helper only leaves that helper, so each layer wraps the one below in
        // ASSERT_NO_FATAL_FAILURE. Tests must wrap openWith in the same way, or they would run on
        // without an editor.
        ASSERT_NO_FATAL_FAILURE(openEditorProject(names, prepare, test::makeTestLab(options)));
        window().activateWindow();
        // Qt gives keyboard focus only to widgets of the active window, so typing into a row has
        // to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
        ASSERT_NO_FATAL_FAILURE(edit(kit->images[0]));
    }

    // Fetched from the editor on each call and dereferenced at once, so openWith must have
    // succeeded first.
    ImageOrderQuickDisplay &panel() const { return *editor()->getOrderDisplay(); }

    // A missing row is recorded as a test failure and comes back as null. The row is looked up by
    // size name on each call, so callers get the field as it is now, not one remembered from
    // before an image or mask change.
    QLineEdit *field(const QString &sizeName) const
    {
        QLineEdit *found = test::quantityField(panel(), sizeName);
        EXPECT_NE(found, nullptr) << "no row " << sizeName.toStdString();
        return found;
    }

    // False means the row is missing or the typing did not go through. Callers use ASSERT_TRUE,
    // because the checks that follow make sense only once the quantity has been entered.
    bool type(const QString &sizeName, const QString &text)
    {
        QLineEdit *typed = field(sizeName);
        return typed && test::typeQuantity(panel(), typed, text);
    }

    // The lines of order1.xml as read back: "<image> <size id> <qty>", sorted.
    QStringList writtenLines() const
    {
        // Reads the file of the project's current order, not the order in memory, so a quantity
        // that was accepted but never saved shows up as a difference. No file counts as no lines,
        // which is what a project without orders looks like.
        const QString file = kit->project->getOrderFile(kit->project->getCurrentOrderNumber());
        if (!QFile::exists(file))
            return {};
        IoResult<std::unique_ptr<Order>> read = OrderFormFile::read(file, kit->project.get());
        EXPECT_TRUE(read.ok()) << read.errorMessage().toStdString();
        // ASSERT cannot be used in a function that returns a value. The EXPECT above still fails
        // the test, so an unreadable file does not pass for an empty order even where no lines are
        // expected.
        if (!read.ok())
            return {};
        QStringList lines;
        for (const std::shared_ptr<ImageOrder> &image : read.value()->imageOrders().snapshot()) {
            for (const ImageOrder::Qty &line : image->getOrders()) {
                lines << image->getImage()->getName() + QLatin1Char(' ') + line.getImageSize()->getID()
                             + QLatin1Char(' ') + QString::number(line.getQty());
            }
        }
        // Sorting makes the comparison independent of the order of images and sizes in the file;
        // expected lists must therefore be written in text order.
        lines.sort();
        return lines;
    }

    // The palette is how a row shows its state: a yellow base for a size with an order, white for
    // one without, light gray for a locked one under the old crop settings. The text colour marks
    // sizes of too low a resolution.
    static QColor background(const QLineEdit *quantity) { return quantity->palette().color(QPalette::Base); }
    static QColor textColour(const QLineEdit *quantity) { return quantity->palette().color(QPalette::Text); }
};

TEST_F(ImageOrderQuickDisplayTest, TypingAndPickingFromTheRightButtonsListWriteBothLines)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("2")));
    EXPECT_EQ(background(field(QStringLiteral("4x6"))), QColor(Qt::yellow));

    QTest::mouseClick(editor()->getImageNav()->getNextButton(), Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([this] { return editor()->getImageData() == kit->images[1]; }));
    // Looked up only after the editor has switched images, so the pointer belongs to the row as it
    // stands for the second image.
    QLineEdit *next = field(QStringLiteral("4x6"));
    ASSERT_EQ(next->text(), QStringLiteral("0")) << "the next image has no line yet";

    QTest::mousePress(next, Qt::RightButton, {}, next->rect().center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the right button opens the list";
    auto *list = menu->findChild<QListWidget *>();
    ASSERT_NE(list, nullptr);
    // The list runs from 0 to 10, so an item's index equals its quantity and item 3 stands for
    // "3".
    ASSERT_EQ(list->count(), 11);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("0"));
    EXPECT_EQ(list->item(10)->text(), QStringLiteral("10"));
    QListWidgetItem *three = list->item(3);
    // The item has to be scrolled into view before its rectangle is taken, or the click could land
    // outside the visible part. The click goes to the viewport because item rectangles are in
    // viewport coordinates and the viewport receives the mouse events.
    list->scrollToItem(three);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(three).center());
    // The panel may still have an update outstanding after the click; field and file are compared
    // only once it is done.
    ASSERT_TRUE(test::waitUntil([this] { return !panel().isUpdatePending(); }));
    EXPECT_TRUE(test::waitUntil([] { return QApplication::activePopupWidget() == nullptr; })) << "the list closes";

    EXPECT_EQ(next->text(), QStringLiteral("3"));
    EXPECT_EQ(writtenLines(), (QStringList{"0.jpg 4x6 2", "1.jpg 4x6 3"}));
}

// One trip down the quantity road: a quantity already there, the text typed over it, the answers
// to the prompts, and what the person and order1.xml see afterwards.
struct RoadCase
{
    // Also becomes the name of the generated test, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char *name;
    int multiple; // of 4x6
    // An empty string means that nothing is entered beforehand.
    const char *before;
    const char *typed;
    std::vector<std::pair<const char *, const char *>> answers; // text part -> reply
    // Each prompt shown as its text and proposed quantity.
    std::vector<std::pair<const char *, const char *>> prompts;
    const char *numbersOnly; // the "Numbers Only" text, or null
    // Kept apart from the written lines because the two can differ: letters typed over 2 leave "0"
    // in the field while the file still holds 2.
    const char *fieldText;
    QStringList lines;
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const RoadCase &road, std::ostream *out)
{
    *out << road.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the one the fixture already has.
class QuantityRoadTest : public ImageOrderQuickDisplayTest, public ::testing::WithParamInterface<RoadCase>
{};

TEST_P(QuantityRoadTest, RecordsWhatThePersonSettlesOn)
{
    const RoadCase &road = GetParam();
    TestLabOptions options;
    options.orderMultiples = {{QStringLiteral("4x6"), road.multiple}};
    ASSERT_NO_FATAL_FAILURE(openWith(options));
    // Entered before the answers are queued. Each starting quantity in the table is a multiple its
    // case accepts, so this step raises no prompt that would disturb the list checked below.
    if (*road.before) {
        ASSERT_TRUE(type(QStringLiteral("4x6"), QString::fromLatin1(road.before)));
    }
    // Each answer is tied to a part of the prompt's text, so the first and second prompt of one
    // case can get different replies. A prompt without a queued answer ends with its proposed
    // quantity: 5 with a multiple of 4 is asked about, then 4 is proposed and recorded.
    for (const auto &[part, reply] : road.answers)
        ScriptedUser::current().answer(QString::fromLatin1(part), {0, false, QString::fromLatin1(reply)});

    ASSERT_TRUE(type(QStringLiteral("4x6"), QString::fromLatin1(road.typed)));

    std::vector<std::pair<QString, QString>> prompts;
    for (const ScriptedUser::Shown &shown : ScriptedUser::current().shown()) {
        // Null input text marks a message that asks for no input. The whole-number prompt proposes
        // an empty but non-null string, so it is kept; testing with isEmpty would drop it.
        if (!shown.message.inputText.isNull())
            prompts.emplace_back(shown.message.text, shown.message.inputText);
    }
    std::vector<std::pair<QString, QString>> expected;
    for (const auto &[text, proposed] : road.prompts)
        expected.emplace_back(QString::fromLatin1(text), QString::fromLatin1(proposed));
    // Compares number, order, wording and proposed quantity in one go, so an extra or missing
    // prompt fails too.
    EXPECT_EQ(prompts, expected);
    for (const ScriptedUser::Shown &shown : ScriptedUser::current().shownTitled(QStringLiteral("Enter Quantity")))
        EXPECT_EQ(shown.buttons, QStringList{QStringLiteral("OK")});

    // With a null text the message must not have appeared at all; otherwise the test waits for it
    // before reading its wording.
    if (road.numbersOnly) {
        ASSERT_TRUE(waitForMessage(QStringLiteral("Numbers Only")));
        EXPECT_EQ(shownTitled(QStringLiteral("Numbers Only")).front().message.text, QString::fromLatin1(road.numbersOnly));
    } else {
        EXPECT_TRUE(shownTitled(QStringLiteral("Numbers Only")).empty());
    }
    EXPECT_EQ(field(QStringLiteral("4x6"))->text(), QString::fromLatin1(road.fieldText));
    EXPECT_EQ(writtenLines(), road.lines);
}

const char kMultipleOf2[] = "<html>Please enter in a quantity <p>that is a multiple of 2.";
const char kMultipleOf4[] = "<html>Please enter in a quantity <p>that is a multiple of 4.";
// Follows an answer such as "x" or "-2" to the multiple prompt, and proposes nothing.
const char kWholeOf2[] = "<html>Please enter in a whole number that is a multiple of 2.";

// The proposal is the nearest multiple but not zero: with 4, 5 gives 4, 7 gives 8, and 1 gives 4
// although 0 is nearer. The tie of 3 between 2 and 4 goes down to 2. An empty reply cancels, which
// records zero and removes the earlier line of 2. Text that is no whole number, or 99999999999,
// which exceeds a 32-bit int, leaves the earlier line in the file, while an emptied field removes
// it.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    QuantityRoadTest,
    ::testing::Values(
        RoadCase{"PlainQuantity", 1, "", "4", {}, {}, nullptr, "4", {"0.jpg 4x6 4"}},
        RoadCase{"ThreeOfTwoProposesTwo", 2, "", "3", {{"a quantity <p>that", "3"}},
                 {{kMultipleOf2, "3"}, {"<html>3 is not a multiple of 2. <p>How about a quantity of 2?", "2"}},
                 nullptr, "2", {"0.jpg 4x6 2"}},
        RoadCase{"FiveOfFourProposesFour", 4, "", "5", {},
                 {{kMultipleOf4, "5"}, {"<html>5 is not a multiple of 4. <p>How about a quantity of 4?", "4"}},
                 nullptr, "4", {"0.jpg 4x6 4"}},
        RoadCase{"SevenOfFourProposesEight", 4, "", "7", {},
                 {{kMultipleOf4, "7"}, {"<html>7 is not a multiple of 4. <p>How about a quantity of 8?", "8"}},
                 nullptr, "8", {"0.jpg 4x6 8"}},
        RoadCase{"OneOfFourProposesFour", 4, "", "1", {},
                 {{kMultipleOf4, "1"}, {"<html>1 is not a multiple of 4. <p>How about a quantity of 4?", "4"}},
                 nullptr, "4", {"0.jpg 4x6 4"}},
        RoadCase{"CancellingRecordsZero", 2, "2", "3", {{"a quantity <p>that", ""}}, {{kMultipleOf2, "3"}},
                 nullptr, "0", {}},
        RoadCase{"AnAnswerOfLettersAsksForAWholeNumber", 2, "", "3",
                 {{"a quantity <p>that", "x"}, {"whole number", "6"}}, {{kMultipleOf2, "3"}, {kWholeOf2, ""}},
                 nullptr, "6", {"0.jpg 4x6 6"}},
        RoadCase{"ANegativeAnswerAsksForAWholeNumber", 2, "", "3",
                 {{"a quantity <p>that", "-2"}, {"whole number", ""}}, {{kMultipleOf2, "3"}, {kWholeOf2, ""}},
                 nullptr, "0", {}},
        RoadCase{"Letters", 1, "2", "ab", {}, {}, "<html>Please use whole numbers only!", "0", {"0.jpg 4x6 2"}},
        RoadCase{"Negative", 1, "2", "-5", {}, {}, "<html>Please use whole numbers only!", "0", {"0.jpg 4x6 2"}},
        RoadCase{"BeyondAWholeNumber", 1, "2", "99999999999", {}, {}, "<html>Cannot create an order that large",
                 "0", {"0.jpg 4x6 2"}},
        RoadCase{"EmptiedField", 1, "2", "", {}, {}, nullptr, "0", {}}),
    [](const ::testing::TestParamInfo<RoadCase> &param) { return std::string(param.param.name); });

// A mask without orders locks nothing. Once it has one, rows that its shape does not suit become
// read-only, and the package P1 is locked as well even though it contains the ordered 4x6.
TEST_F(ImageOrderQuickDisplayTest, SizesOfAnotherAspectRatioLockOnceAMaskHasOrders)
{
    // 4 / 6.05 is about 0.661 and 4 / 6 about 0.667, a difference of roughly 0.006, so the extra
    // size counts as the same shape and must stay editable beside 4x6.
    TestLabOptions options;
    // Within 0.01 of 4x6's ratio.
    options.extraPrints = QStringLiteral(
        "<print><width>4.0</width><height>6.05</height><price>1.0</price><description>4x6.05</description>"
        "<id>4x6.05</id><is-standard-print-size>true</is-standard-print-size>"
        "<product-group>Standard Products</product-group></print>");
    ASSERT_NO_FATAL_FAILURE(openWith(options, [](test::EditorTestProject &made) {
        auto package = std::make_shared<Package>(QStringLiteral("P1"), made.lab->getLabID());
        package->setID(QStringLiteral("P1"));
        package->addImageSize(made.size(QStringLiteral("4x6")), 2);
        made.project->addPackage(package);
        made.lab->addPackageToSizeList(package);
        // Done last, once both the project and the lab's size list hold the package.
        made.lab->resetAvailableSizesIDMap(made.project.get());
        // The second image's mask belongs to an album page.
        made.images[1]->getCropSets().first()->setParent(CropSet::PARENT_ALBUM);
    }));
    const QStringList names{"Wallets (4)", "4x6", "5x7", "8x10", "4x6.05", "P1"};
    for (const QString &name : names)
        EXPECT_FALSE(field(name)->isReadOnly()) << name.toStdString() << ": nothing ordered locks nothing";

    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("1")));
    const QStringList editableOnEditMask{"4x6", "4x6.05"};
    for (const QString &name : names)
        EXPECT_EQ(field(name)->isReadOnly(), !editableOnEditMask.contains(name)) << name.toStdString();
    EXPECT_EQ(background(field(QStringLiteral("5x7"))), QColor(Qt::white)) << "locked rows stay white";

    // The setting is global, so the panel is told to work out its rows again, and the value is put
    // back below. The checks in between are EXPECTs, so a failed one still reaches that reset.
    ImagePreferences::setUseOldStyleCropSettings(true);
    panel().updateEditability();
    EXPECT_EQ(background(field(QStringLiteral("5x7"))), QColor(Qt::lightGray));
    EXPECT_EQ(background(field(QStringLiteral("4x6"))), QColor(Qt::yellow));
    EXPECT_EQ(background(field(QStringLiteral("4x6.05"))), QColor(Qt::white));
    ImagePreferences::setUseOldStyleCropSettings(false);

    // On an album mask even 4x6.05 locks, although its shape matches. The ordered row itself stays
    // editable, so its quantity can still be changed.
    ASSERT_NO_FATAL_FAILURE(edit(kit->images[1]));
    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("1")));
    for (const QString &name : names)
        EXPECT_EQ(field(name)->isReadOnly(), name != QLatin1String("4x6"))
            << name.toStdString() << ": an album mask with orders locks every empty row";
}

// A click on a locked row with the default-c-auto-crop-mask setting.
struct LockedClickCase
{
    const char *name;
    // -1 asks, 0 adds a mask without asking and 1 only selects the row's text.
    int setting;
    // The index of the pressed button, 0 for adding and 1 for declining. When the choice is
    // remembered, the same number becomes the stored setting.
    int answer; // to "Add Crop Mask", when asked
    bool remember;
    bool asks;
    bool adds;
    const char *stored; // in Preferences.xml, or null for the key as it was
};

void PrintTo(const LockedClickCase &click, std::ostream *out)
{
    *out << click.name;
}

class LockedClickTest : public ImageOrderQuickDisplayTest, public ::testing::WithParamInterface<LockedClickCase>
{};

TEST_P(LockedClickTest, OffersANewMaskAsTheSettingSays)
{
    const LockedClickCase &click = GetParam();
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    ImagePreferences::setCAutoCropMask(click.setting);
    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("1")));
    // Queued for each case, including those that should not ask; the count of shown prompts below
    // tells whether it was needed.
    ScriptedUser::current().answer(QStringLiteral("Add Crop Mask"), {click.answer, click.remember, QString()});
    const auto masks = kit->images[0]->getCropSets().size();
    QLineEdit *locked = field(QStringLiteral("5x7"));
    // The order on 4x6 above is what locks this row. Were it editable, the click would not test
    // the offer of a new mask.
    ASSERT_TRUE(locked->isReadOnly());

    QTest::mouseClick(locked, Qt::LeftButton);

    const std::vector<ScriptedUser::Shown> asked = shownTitled(QStringLiteral("Add Crop Mask"));
    // Fatal on a mismatch, because front() below needs an entry.
    ASSERT_EQ(asked.size(), click.asks ? 1u : 0u);
    if (click.asks) {
        EXPECT_EQ(asked.front().buttons,
                  (QStringList{QStringLiteral("Add new mask now"), QStringLiteral("Don't add new mask now")}));
        EXPECT_EQ(asked.front().message.checkBoxCaption, QStringLiteral("Remember my preference"));
    }
    EXPECT_EQ(kit->images[0]->getCropSets().size(), click.adds ? masks + 1 : masks);
    if (click.adds) {
        // The added mask must also become the current one. Having no orders yet, it unlocks the
        // row that was clicked.
        EXPECT_NE(editor()->getCurrentCropSet(), kit->images[0]->getCropSets().first());
        EXPECT_FALSE(field(QStringLiteral("5x7"))->isReadOnly()) << "the new mask has no orders";
    }
    // The whole text ends up selected whether or not a mask was added. The row is looked up again
    // instead of using the pointer taken before the click.
    EXPECT_EQ(field(QStringLiteral("5x7"))->selectedText(), field(QStringLiteral("5x7"))->text());
    const QByteArray preferences = test::fileBytes(DataHome::getSystemPrefFile());
    if (click.stored) {
        // The value has to follow the opening tag directly, so a stored -1 does not pass for 1.
        EXPECT_TRUE(preferences.contains(QByteArray(QByteArray("<default-c-auto-crop-mask>") + click.stored)))
            << preferences.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    LockedClickTest,
    ::testing::Values(LockedClickCase{"AskedAndAdded", -1, 0, false, true, true, nullptr},
                      LockedClickCase{"AskedAndRemembered", -1, 0, true, true, true, "0"},
                      LockedClickCase{"AskedAndDeclinedForGood", -1, 1, true, true, false, "1"},
                      LockedClickCase{"AddsUnasked", 0, 0, false, false, true, nullptr},
                      LockedClickCase{"OnlySelects", 1, 0, false, false, false, nullptr}),
    [](const ::testing::TestParamInfo<LockedClickCase> &param) { return std::string(param.param.name); });

TEST_F(ImageOrderQuickDisplayTest, ALockedRowOfATrashedImageAsksToRestoreItFirst)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // With 0 a click on a locked row would add a mask unasked, so an unchanged number of masks
    // shows that the trash check comes first.
    ImagePreferences::setCAutoCropMask(0);
    // Placed before the image is trashed, as this order is what locks 5x7.
    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("1")));
    kit->images[0]->setTrash(true);
    const auto masks = kit->images[0]->getCropSets().size();
    QTest::mouseClick(field(QStringLiteral("5x7")), Qt::LeftButton);
    ASSERT_TRUE(waitForMessage(QStringLiteral("Remove From Trash")));
    EXPECT_EQ(shownTitled(QStringLiteral("Remove From Trash")).front().message.text,
              QStringLiteral("<html>Please remove this image from the trash before <p>placing an order for it."));
    EXPECT_EQ(kit->images[0]->getCropSets().size(), masks) << "no mask for a trashed image";
}

TEST_F(ImageOrderQuickDisplayTest, EmptyingAnAlbumMasksRowAsksAndNoKeepsTheOrder)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}, [](test::EditorTestProject &made) {
        made.images[0]->getCropSets().first()->setParent(CropSet::PARENT_ALBUM);
    }));
    ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("2")));
    // No (1) goes first, since it leaves the order of 2 in place for the Yes (0) round to delete.
    for (const int answer : {1, 0}) {
        SCOPED_TRACE(answer);
        // Installs a scripted user for each round, so the prompt is counted per round and must
        // appear exactly once in both.
        ScriptedUser::install()->answer(QStringLiteral("Deleting Album Image Order"), {answer, false, QString()});
        // The person comes back to the row: its focus saves the text a refusal puts back.
        field(QStringLiteral("4x6"))->clearFocus();
        ASSERT_TRUE(type(QStringLiteral("4x6"), QStringLiteral("0")));
        const std::vector<ScriptedUser::Shown> asked = shownTitled(QStringLiteral("Deleting Album Image Order"));
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_EQ(asked.front().buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        if (answer == 1) {
            EXPECT_EQ(field(QStringLiteral("4x6"))->text(), QStringLiteral("2"));
            EXPECT_EQ(writtenLines(), QStringList{"0.jpg 4x6 2"});
        } else {
            EXPECT_EQ(field(QStringLiteral("4x6"))->text(), QStringLiteral("0"));
            EXPECT_EQ(writtenLines(), QStringList{});
        }
    }
}

// A quantity typed for a size whose print area is below the lab's minimum.
struct RedSizeCase
{
    const char *name;
    int cropType;
    // Width by height for the upright print, so QSize(1800, 2500) is 1800 wide and 2500 high.
    QSize minimum; // of 8x10
    int answer;
    QStringList buttons;
    const char *area;    // as the text writes it
    // A horizontal mask's minimum is written with its sides swapped, 1800 by 2500 as "2500x1800";
    // a vertical mask's is written as it stands.
    const char *minText; // as the text writes it
    QStringList lines;
};

void PrintTo(const RedSizeCase &red, std::ostream *out)
{
    *out << red.name;
}

class RedSizeTest : public ImageOrderQuickDisplayTest, public ::testing::WithParamInterface<RedSizeCase>
{};

TEST_P(RedSizeTest, AsksPrintAreaTooSmall)
{
    const RedSizeCase &red = GetParam();
    TestLabOptions options;
    options.minimumPixels = {{QStringLiteral("8x10"), red.minimum}};
    ASSERT_NO_FATAL_FAILURE(openWith(options, [&red](test::EditorTestProject &made) {
        const std::shared_ptr<CropSet> crop = made.images[0]->getCropSets().first();
        // The rectangle set below is in fractions of the image: 0.4 of 3000 is 1200 wide and 0.8
        // of 2000 is 1600 high. The largest 8x10 shape inside is 1200 x 1500, which the message
        // writes as "1500x1200".
        crop->setCropType(red.cropType);
        // The click on the row fits the mask to 8x10 first: a horizontal mask of the 3000 x 2000
        // image becomes 2500 x 2000, this vertical one 1200 x 1500.
        if (red.cropType == CropSet::CROP_VERTICAL)
            crop->setCropSetLocation(std::make_shared<QRectF>(0.3, 0.1, 0.4, 0.8));
    }));
    // The row must be marked before anything is typed, while 4x6, which has no minimum here, stays
    // black.
    ASSERT_EQ(textColour(field(QStringLiteral("8x10"))), ImageOrderQuickDisplay::lowResolutionColor());
    EXPECT_EQ(textColour(field(QStringLiteral("4x6"))), QColor(Qt::black));
    ScriptedUser::current().answer(QStringLiteral("Print area too small"), {red.answer, false, QString()});

    ASSERT_TRUE(type(QStringLiteral("8x10"), QStringLiteral("2")));

    const std::vector<ScriptedUser::Shown> asked = shownTitled(QStringLiteral("Print area too small"));
    ASSERT_EQ(asked.size(), 1u);
    const UserDialogs::Message &message = asked.front().message;
    EXPECT_EQ(asked.front().buttons, red.buttons);
    EXPECT_EQ(message.initialButton, 1) << "Continue is preselected";
    EXPECT_EQ(message.checkBoxCaption, QStringLiteral("Don't show this message again for the rest of this project"));
    EXPECT_TRUE(message.text.contains(QStringLiteral("resolution <p>of ") + QString::fromLatin1(red.area)))
        << message.text.toStdString();
    EXPECT_TRUE(message.text.contains(QStringLiteral("minimum resolution of <p>") + QString::fromLatin1(red.minText)
                                      + QStringLiteral(" to make a 8x10 print")))
        << message.text.toStdString();
    EXPECT_EQ(writtenLines(), red.lines);
    // Only Cancel leaves the order empty and the field at 0; both "Set to min size" and Continue
    // record the quantity of 2.
    EXPECT_EQ(field(QStringLiteral("8x10"))->text(), red.lines.isEmpty() ? QStringLiteral("0") : QStringLiteral("2"));
}

// Offered when the whole image would meet the minimum; otherwise the first button is Cancel.
// Continue is at index 1 in both lists, so one check of the preselected button serves each case.
const QStringList kSetToMin{QStringLiteral("Set to min size"), QStringLiteral("Continue")};
const QStringList kCancel{QStringLiteral("Cancel"), QStringLiteral("Continue")};

// The vertical cases show the split. A minimum of 1100x1800 is missed by the 1200 x 1500 mask but
// met by the 3000 x 2000 image, so enlarging is offered. At 1100x2100 the image's 2000 pixels of
// height fall short as well, so Cancel is offered and the text names the whole image's size.
INSTANTIATE_TEST_SUITE_P(
    Cases,
    RedSizeTest,
    ::testing::Values(
        RedSizeCase{"HorizontalWholeImageWouldDoContinue", CropSet::CROP_HORIZONTAL, QSize(1800, 2500), 1, kSetToMin,
                    "2500x2000", "2500x1800", {"0.jpg 8x10 2"}},
        RedSizeCase{"HorizontalWholeImageWouldDoSetToMin", CropSet::CROP_HORIZONTAL, QSize(1800, 2500), 0, kSetToMin,
                    "2500x2000", "2500x1800", {"0.jpg 8x10 2"}},
        RedSizeCase{"VerticalWholeImageWouldDo", CropSet::CROP_VERTICAL, QSize(1100, 1800), 1, kSetToMin,
                    "1500x1200", "1100x1800", {"0.jpg 8x10 2"}},
        RedSizeCase{"HorizontalTooSmallCancel", CropSet::CROP_HORIZONTAL, QSize(2100, 2500), 0, kCancel, "3000x2000",
                    "2500x2100", {}},
        RedSizeCase{"VerticalTooSmallContinue", CropSet::CROP_VERTICAL, QSize(1100, 2100), 1, kCancel, "3000x2000",
                    "1100x2100", {"0.jpg 8x10 2"}}),
    [](const ::testing::TestParamInfo<RedSizeCase> &param) { return std::string(param.param.name); });

TEST_F(ImageOrderQuickDisplayTest, TickingTheBoxTurnsTheProjectsCheckOffForTheNextRedSize)
{
    TestLabOptions options;
    options.minimumPixels = {{QStringLiteral("8x10"), QSize(2100, 2500)}};
    ASSERT_NO_FATAL_FAILURE(openWith(options));
    // Continue with the box ticked: the order goes through and the check is switched off for the
    // whole project, not just for this image.
    ScriptedUser::current().answer(QStringLiteral("Print area too small"), {1, true, QString()});
    ASSERT_TRUE(type(QStringLiteral("8x10"), QStringLiteral("1")));
    ASSERT_EQ(shownTitled(QStringLiteral("Print area too small")).size(), 1u);
    // The project file is read straight from disk, so pending saves have to finish first.
    kit->project->waitForSaves();
    const QByteArray project = test::fileBytes(kit->project->getProjectDir() + QStringLiteral("/project.xml"));
    EXPECT_TRUE(project.contains("<check-resolution>false</check-resolution>")) << project.toStdString();

    ASSERT_NO_FATAL_FAILURE(edit(kit->images[1]));
    ASSERT_TRUE(type(QStringLiteral("8x10"), QStringLiteral("1")));
    // The scripted user's record runs on through the test, so a count still at 1 means the second
    // image raised no prompt.
    EXPECT_EQ(shownTitled(QStringLiteral("Print area too small")).size(), 1u) << "the next red size asks nothing";
    EXPECT_EQ(writtenLines(), (QStringList{"0.jpg 8x10 1", "1.jpg 8x10 1"}));
}

TEST_F(ImageOrderQuickDisplayTest, PricesHideAndComeBackAndAnEmptyGroupIsOneRowHigh)
{
    ASSERT_NO_FATAL_FAILURE(openWith({}));
    // Searches the panel afresh on each call, since a reload may replace the labels. isVisibleTo
    // asks whether a label would show whenever the panel does, so the result does not depend on
    // the window's own state.
    const auto shownPrices = [this] {
        const QList<QLabel *> labels = panel().findChildren<QLabel *>();
        return std::count_if(labels.begin(), labels.end(), [this](const QLabel *label) {
            return label->text().startsWith(QLatin1Char('$')) && label->isVisibleTo(&panel());
        });
    };
    const auto rows = panel().findChildren<QLineEdit *>().size();
    ASSERT_EQ(rows, 4);
    EXPECT_EQ(shownPrices(), rows);
    // The height is one row of 22 more than there are sizes: four sizes give 110, and none gives
    // the 22 checked at the end.
    EXPECT_EQ(panel().sizeHint().height(), 22 * (rows + 1));

    // Changing the preference is followed by a reload, which applies it to the rows. It is global,
    // so it is switched back on below.
    StudioPreferences::setIsEditOrderPricingVisible(false);
    editor()->reloadImageOrderQuickDisplay();
    EXPECT_EQ(shownPrices(), 0);
    StudioPreferences::setIsEditOrderPricingVisible(true);
    editor()->reloadImageOrderQuickDisplay();
    EXPECT_EQ(shownPrices(), rows);

    panel().setProductGroup(ProductGroup(QStringLiteral("Canvas")));
    // Checked without returning to the event loop, so the old rows must be gone from the panel by
    // the time setProductGroup returns.
    EXPECT_TRUE(panel().findChildren<QLineEdit *>().isEmpty());
    EXPECT_EQ(panel().sizeHint().height(), 22);
}

} // namespace
} // namespace orvella
