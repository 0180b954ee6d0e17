/*
 * Plays a photographer in the dialog that settles a mismatch between the size an image's record
 * holds and the size its file really has. The fixture sets up a 300 x 200 record over a 200 x 300
 * JPEG and routes the dialog's decodes through a counting decoder. A test hands repair() a play,
 * which runs inside the open dialog: it waits for OK to be enabled, clicks turns and leaves. The
 * tests then read what came of it: the outcome, the record, the template files, the rotated JPEG
 * and the messages shown. Tear-down checks that no decode ran on the GUI thread.
 */
#include "editor/RotateMismatchPanel.h"

#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "framework/GuiThreadCheck.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageUtils.h"

#include "image/ImageFileNames.h"
#include "support/EditorTestProject.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ProjectFixture.h"
#include "support/QtThreadWarnings.h"
#include "support/ScriptedUser.h"
#include "support/TestFileReading.h"
#include "support/UiDriver.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QThread>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <new>

namespace orvella {
namespace {

using Outcome = RotateMismatchPanel::Outcome;

// The window watch finds the dialog by this title, so it must match the title the dialog sets, or
// no play runs.
const QString kRepairTitle = QStringLiteral("Image Sizes Do Not Match");
// Not square on purpose: a quarter turn gives 200 x 300, so a missing or doubled swap of width and
// height shows up in the size checks.
const QSize kRecordedSize(300, 200);

// Red on the left half, blue on the right: which way a picture was turned shows at a glance.
QImage twoColourPicture(const QSize &size)
{
    // Starts all blue, then paints the columns left of the middle red. At 300 x 200 that is x = 0
    // to 149, so x = 150 is already blue.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    return picture;
}

bool isReddish(QRgb pixel)
{
    // JPEG is lossy, so the colours are told apart by wide margins instead of equality: pure red
    // (255, 0, 0) passes even when it is somewhat smeared, pure blue (0, 0, 255) fails both
    // halves.
    return qRed(pixel) > 150 && qBlue(pixel) < 100;
}

// The picture turned by the degrees (a multiple of 90, clockwise positive), pixel for pixel.
QImage turned(QImage picture, int degrees)
{
    // The sign gives the direction and the size the number of quarter turns: 180 makes two
    // clockwise, -90 makes one the other way, 0 returns the picture untouched.
    for (int turn = 0; turn < std::abs(degrees) / 90; ++turn)
        picture = ImageUtils::rotate(picture, degrees > 0);
    return picture;
}

// One image whose original was turned clockwise outside the program: its record says 300 x 200,
// the file is 200 x 300. Every decode of the dialog passes through a seam that notes its thread.
class RotateMismatchPanelTest : public test::ProjectFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so the project kit lives wholly
        // inside it.
        ProjectFixture::SetUp();
        kit = std::make_unique<test::EditorTestProject>(QStringList{QStringLiteral("a.jpg")});
        ASSERT_TRUE(kit->project);
        prepare(kit->images.front());
        useDecoder([](const QString &file) { return ImageUtils::getImage(file); });
        // The count is compared with its value at the start of the test instead of with zero, so
        // earlier violations are not charged to this one.
        violationsBefore = GuiThreadCheck::violationCount();
    }
    void TearDown() override
    {
        // The decoder is static and its lambda holds this fixture, so it is taken out before
        // anything it uses goes away.
        RotateMismatchPanel::setDecoderForTests({});
        EXPECT_EQ(decodesOnGui.load(), 0) << "a full decode ran on the GUI thread";
        EXPECT_EQ(GuiThreadCheck::violationCount(), violationsBefore);
        EXPECT_EQ(threadWarnings.seen(), 0);
        kit.reset();
        ProjectFixture::TearDown();
    }

    // The record says 300 x 200; its original was turned clockwise since and is 200 x 300.
    void prepare(const std::shared_ptr<ImageData> &record)
    {
        // Later helpers work on this member, so preparing another record also redirects repair()
        // and rotatedCopy() to it. A table test can therefore call this again for each case.
        image = record;
        image->setHighResOriginalSize(kRecordedSize);
        const QString original = pathInHome(QStringLiteral("photos/") + image->getName());
        ASSERT_TRUE(QDir().mkpath(QFileInfo(original).absolutePath()));
        // The clockwise turn brings the red left half to the top: the file is 200 x 300 with red
        // in the upper rows. The tests that look at pixels rely on that.
        ASSERT_TRUE(ImageUtils::saveJPEG(turned(twoColourPicture(kRecordedSize), 90), original, 0.95f).ok());
        image->setOriginalImage(original);
        // The thumbnail stays unturned and keeps the 3:2 shape of the recorded size, so it shows
        // the picture as the record knows it while the original no longer agrees.
        ASSERT_TRUE(ImageUtils::saveJPEG(twoColourPicture(QSize(60, 40)), image->getThumbFile(), 0.95f).ok());
        ASSERT_TRUE(image->saveData().ok());
    }

    // The decoder the dialog's workers call, counted by thread.
    void useDecoder(RotateMismatchPanel::Decoder decoder)
    {
        RotateMismatchPanel::setDecoderForTests([this, decoder](const QString &file) {
            // Counted before the decoder runs, so a decode that fails or throws is counted too.
            // The counters are atomic because workers raise them while the test's thread reads
            // them.
            decodes.fetch_add(1);
            // The application object lives on the GUI thread, which makes its thread the one to
            // compare with. A hit is just counted here; tear-down reports it.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                decodesOnGui.fetch_add(1);
            return decoder(file);
        });
    }

    // Opens the dialog and plays the photographer in it; the dialog must have closed once the
    // play is over, or it is closed for them and the test fails.
    Outcome repair(RotateMismatchPanel::Mode mode, const std::function<void(QDialog &)> &play)
    {
        // The watch has to be in place before the dialog opens, since repair() below returns only
        // when the dialog is done. The play is held by reference, which is fine because the watch
        // ends with this function.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(kRepairTitle, [&](QWidget *window) { playAndClose(window, play); });
        const Outcome outcome = RotateMismatchPanel::repair(nullptr, image, mode);
        // Without this a dialog that never opened would pass unseen, because the expectations
        // inside the play would not have run.
        EXPECT_TRUE(watch->fired());
        return outcome;
    }
    void playAndClose(QWidget *window, const std::function<void(QDialog &)> &play)
    {
        // A failed ASSERT inside the play leaves the play early, with the dialog perhaps still
        // open. The wait that follows catches that case and closes the dialog, so that repair()
        // can return and the test ends instead of hanging.
        auto *dialog = qobject_cast<QDialog *>(window);
        ASSERT_NE(dialog, nullptr);
        play(*dialog);
        if (!test::waitUntil([dialog] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "the dialog stayed open";
            dialog->done(QDialog::Rejected);
        }
    }

    static QAbstractButton *turnButton(const QDialog &dialog, bool right)
    {
        // The turn buttons are looked up by their tool tips, so the tips are part of what these
        // tests fix. Null comes back if the widget found is no button.
        return qobject_cast<QAbstractButton *>(
            test::findByToolTip(&dialog, right ? QStringLiteral("Turn right") : QStringLiteral("Turn left")));
    }
    static const RotateMismatchPanel::ImagePanel *picture(const QDialog &dialog, const char *name)
    {
        return dialog.findChild<const RotateMismatchPanel::ImagePanel *>(QString::fromLatin1(name));
    }
    static QString labelText(const QDialog &dialog, const char *name)
    {
        const auto *label = dialog.findChild<const QLabel *>(QString::fromLatin1(name));
        // A missing label yields an empty string, which fails the comparison with a size such as
        // "300 x 200" without touching a null pointer.
        return label ? label->text() : QString();
    }
    // Waits until the decode is over and the choice is open.
    static void waitForChoice(const QDialog &dialog)
    {
        // OK's enabled state is the signal for the end of the decode, whether it succeeded or
        // failed; the tests with failing decoders wait here as well.
        QAbstractButton *ok = test::findButton(&dialog, QStringLiteral("OK"));
        ASSERT_NE(ok, nullptr);
        ASSERT_TRUE(test::waitUntil([ok] { return ok->isEnabled(); })) << "OK waits for the decode";
    }
    // "L" and "R": clicks of the turn buttons.
    static void turns(const QDialog &dialog, const QString &clicks)
    {
        // A character other than "R" clicks left, and each click is one quarter turn. An empty
        // string clicks nothing, which the "no turn" cases use.
        for (const QChar click : clicks)
            test::click(turnButton(dialog, click == QLatin1Char('R')));
    }
    // Turns and presses OK.
    static std::function<void(QDialog &)> turnAndAccept(const QString &clicks)
    {
        // The clicks are captured by value because the returned function runs long after this
        // call, once the dialog is open.
        return [clicks](QDialog &dialog) {
            waitForChoice(dialog);
            turns(dialog, clicks);
            test::clickButton(&dialog, QStringLiteral("OK"));
        };
    }

    static std::vector<test::ScriptedUser::Shown> shownTitled(const QString &title)
    {
        return test::ScriptedUser::current().shownTitled(title);
    }

    QString rotatedCopy() const
    {
        // The copy is named after the image's ID, so the path follows the record last prepared.
        // Calling it does not create the folder or the file.
        return QDir(DataHome::getOrvellaHome())
            .filePath(QStringLiteral("Rotated Images/") + image->getID());
    }

    std::unique_ptr<test::EditorTestProject> kit;
    // The record under repair, replaced by each call of prepare().
    std::shared_ptr<ImageData> image;
    std::atomic<int> decodes = 0;
    std::atomic<int> decodesOnGui = 0;
    int violationsBefore = 0;
    // Lives as long as the fixture, so it also covers set-up; tear-down expects that it saw
    // nothing.
    test::QtThreadWarnings threadWarnings;
};

TEST_F(RotateMismatchPanelTest, TheTurnButtonsTurnTheRecordedPictureAndSwapTheRecordedSize)
{
    struct Case
    {
        const char *clicks;
        int rotation;
        const char *sizeLabel;
    };
    // The rotation is the net turn in its shortest form: "RRR" is 270 degrees clockwise, the same
    // as -90, and "LLLL" comes round to 0. An odd number of clicks swaps the size label, an even
    // number leaves it at 300 x 200.
    const Case cases[] = {
        {"LLLL", 0, "300 x 200"},
        {"RR", 180, "300 x 200"},
        {"RRR", -90, "200 x 300"},
        {"L", -90, "200 x 300"},
        {"R", 90, "200 x 300"},
        {"LLL", 90, "200 x 300"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicks);
        repair(RotateMismatchPanel::EDITOR_MODE, [&](QDialog &dialog) {
            EXPECT_EQ(labelText(dialog, "recordedSize"), QStringLiteral("300 x 200"));
            waitForChoice(dialog);
            // Taken before the first click, as the reference that the expected turn is applied to.
            const QImage before = picture(dialog, "recordedPicture")->getImage();
            ASSERT_FALSE(before.isNull()) << "the thumbnail as recorded";
            turns(dialog, QString::fromLatin1(c.clicks));
            // Exact equality is possible because quarter turns merely move pixels. Three clicks to
            // the right must therefore give the very picture that one turn to the left gives.
            EXPECT_EQ(picture(dialog, "recordedPicture")->getImage(), turned(before, c.rotation));
            EXPECT_EQ(labelText(dialog, "recordedSize"), QString::fromLatin1(c.sizeLabel));
            // Leaving by Cancel keeps the record unturned, so the next case starts at 300 x 200
            // again, as its first expectation checks.
            test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
    }
}

TEST_F(RotateMismatchPanelTest, TheDialogShowsTheRecordedPictureAsRecordedAndTheCurrentFileAsItIs)
{
    // A record turned once clockwise: its thumbnail is turned back to the original's state.
    image->addEvent(QStringLiteral("rotate"), QStringLiteral("90"));
    // Read after the rotate event was added. The dialog is expected to undo that event, so what it
    // shows is this thumbnail turned by -90.
    const QImage thumbnail = image->getThumbImage();
    repair(RotateMismatchPanel::EDITOR_MODE, [&](QDialog &dialog) {
        EXPECT_EQ(dialog.size(), QSize(430, 400));
        EXPECT_EQ(picture(dialog, "recordedPicture")->getImage(), turned(thumbnail, -90));
        EXPECT_NE(test::findButton(&dialog, QStringLiteral("Cancel")), nullptr);
        EXPECT_FALSE(turnButton(dialog, false)->icon().isNull());
        waitForChoice(dialog);
        EXPECT_TRUE(turnButton(dialog, true)->isEnabled());
        EXPECT_EQ(labelText(dialog, "currentSize"), QStringLiteral("200 x 300")) << "read from the header";
        const QImage current = picture(dialog, "currentPicture")->getImage();
        // The longer side is the height here, since the file is 200 x 300. It must come to the
        // thumbnail size preference plus 70.
        EXPECT_EQ(std::max(current.width(), current.height()), ImagePreferences::getThumbSize() + 70);
        // Five rows below the top edge at mid-width is red only in the turned file. In an unturned
        // one, red ends just left of the middle and this pixel would be blue.
        EXPECT_TRUE(isReddish(current.pixel(current.width() / 2, 5))) << "the file as it is, turned";
        test::clickButton(&dialog, QStringLiteral("Cancel"));
    });
    // One full decode serves the whole dialog; showing the current size must not cost a second
    // one.
    EXPECT_EQ(decodes.load(), 1);
}

TEST_F(RotateMismatchPanelTest, OkInEditorModeTurnsTheRecordBackByTheChosenTurn)
{
    struct Case
    {
        const char *name;
        const char *clicks;
        bool composite;
        QStringList events;
        QSize size;
    };
    // The event written runs against the click: one turn right records "rotate -90". A half turn
    // becomes two events of 90 degrees, not one of 180, and leaves the size as it was. A composite
    // image gets neither event nor new size, although OK still reports success.
    const Case cases[] = {
        {"a quarter turn right", "R", false, {QStringLiteral("rotate -90")}, QSize(200, 300)},
        {"a half turn",
         "RR",
         false,
         {QStringLiteral("rotate -90"), QStringLiteral("rotate -90")},
         kRecordedSize},
        {"a quarter turn left", "L", false, {QStringLiteral("rotate 90")}, QSize(200, 300)},
        {"no turn", "", false, {}, kRecordedSize},
        {"a composite image", "R", true, {}, kRecordedSize},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own image (case0.jpg, case1.jpg and so on), because the events that
        // OK adds would otherwise pile up in one record and spoil the next comparison.
        prepare(kit->addImage(QStringLiteral("case%1.jpg").arg(index++)));
        image->setIsCompositeImage(c.composite);
        const Outcome outcome
            = repair(RotateMismatchPanel::EDITOR_MODE, turnAndAccept(QString::fromLatin1(c.clicks)));
        EXPECT_TRUE(outcome.result);
        // Editor mode changes the record and hands back no copy; a copy belongs to order mode.
        EXPECT_TRUE(outcome.rotatedCopy.isEmpty());
        // The caller saves the record with its own refresh.
        ASSERT_TRUE(image->saveData().ok());
        // The saved file is read back instead of the object in memory, so the test also proves
        // that the turn survives saving.
        IoResult<std::unique_ptr<pugi::xml_document>> saved = XmlUtils::getDocument(image->getDataFile());
        ASSERT_TRUE(saved.ok()) << saved.errorMessage().toStdString();
        const pugi::xml_node record = saved.value()->child("image-data");
        QStringList events;
        for (const pugi::xml_node event : record.child("events").children("event")) {
            // Event nodes without text are passed over, so an untouched record gives an empty
            // list.
            if (*event.text().get())
                events << QString::fromUtf8(event.text().get());
        }
        EXPECT_EQ(events, c.events);
        // The record stores the size as width, a space and height: "200 300" after a quarter turn.
        EXPECT_EQ(XmlUtils::getNodeValue(record.child("orig-size")),
                  QString::number(c.size.width()) + QLatin1Char(' ') + QString::number(c.size.height()));
    }
}

TEST_F(RotateMismatchPanelTest, ReturnIsOkAndNeverTheCancelThatAsks)
{
    const Outcome outcome = repair(RotateMismatchPanel::EDITOR_MODE, [](QDialog &dialog) {
        waitForChoice(dialog);
        turns(dialog, QStringLiteral("R"));
        // When nothing in the dialog has the focus, the key goes to the dialog itself, whose
        // default button then has to answer.
        QWidget *focus = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        EXPECT_NE(focus, test::findButton(&dialog, QStringLiteral("Cancel")));
        test::pressKey(focus, Qt::Key_Return);
    });
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(shownTitled(QStringLiteral("Cancel Update")).empty());
    // The recorded turn proves that Return took the path of OK and did not merely close the
    // dialog.
    EXPECT_EQ(image->getEvents().filter(QStringLiteral("rotate")), QStringList{QStringLiteral("rotate -90")});
}

// Cancel may hold the focus (it does while OK waits for the picture): Return still answers OK.
TEST_F(RotateMismatchPanelTest, ReturnOnTheFocusedCancelStillAnswersOk)
{
    const Outcome outcome = repair(RotateMismatchPanel::EDITOR_MODE, [](QDialog &dialog) {
        waitForChoice(dialog);
        QAbstractButton *cancel = test::findButton(&dialog, QStringLiteral("Cancel"));
        ASSERT_NE(cancel, nullptr);
        cancel->setFocus();
        // In Qt an auto-default button becomes the dialog's default as soon as it gets the focus.
        // Cancel must not do so, or Return would ask about cancelling. The check sits after
        // setFocus() for that reason.
        EXPECT_FALSE(static_cast<QPushButton *>(cancel)->isDefault());
        test::pressKey(cancel, Qt::Key_Return);
    });
    EXPECT_TRUE(outcome.result);
    EXPECT_TRUE(shownTitled(QStringLiteral("Cancel Update")).empty());
}

TEST_F(RotateMismatchPanelTest, CancelAndTheCloseBoxBothAskBeforeTheDialogCloses)
{
    struct Case
    {
        const char *name;
        RotateMismatchPanel::Mode mode;
        // Called twice per case, first against the answer "No" and then against "Yes", so it must
        // work again on a dialog that stayed open.
        std::function<void(QDialog &)> leave;
    };
    const Case cases[] = {
        {"Cancel",
         RotateMismatchPanel::EDITOR_MODE,
         [](QDialog &dialog) {
             test::clickButton(&dialog, QStringLiteral("Cancel"));
         }},
        {"Cancel Order",
         RotateMismatchPanel::ORDER_MODE,
         [](QDialog &dialog) {
             test::clickButton(&dialog, QStringLiteral("Cancel Order"));
         }},
        {"the close box",
         RotateMismatchPanel::EDITOR_MODE,
         [](QDialog &dialog) {
             dialog.close();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new scripted user per case starts the list of shown messages afresh; the count of two
        // below would otherwise grow from case to case.
        test::ScriptedUser::install();
        const Outcome outcome = repair(c.mode, [&](QDialog &dialog) {
            waitForChoice(dialog);
            // A turn is chosen first, so that there is something to throw away. The checks after
            // the loop show that it never reached the record.
            test::click(turnButton(dialog, true));
            // The reply is the index of the button in the order shown, Yes = 0 and No = 1, which
            // the check of the button list below confirms.
            test::ScriptedUser::current().setDefaultReply({1, false, QString()}); // "No"
            c.leave(dialog);
            EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog";
            test::ScriptedUser::current().setDefaultReply({0, false, QString()}); // "Yes"
            c.leave(dialog);
        });
        EXPECT_FALSE(outcome.result);
        EXPECT_TRUE(outcome.rotatedCopy.isEmpty());
        const auto asked = shownTitled(QStringLiteral("Cancel Update"));
        // One question for each attempt to leave, the refused one and the accepted one.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].buttons, (QStringList{QStringLiteral("Yes"), QStringLiteral("No")}));
        EXPECT_EQ(asked[0].message.initialButton, 1) << "No is the default";
        EXPECT_EQ(asked[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_TRUE(asked[0].message.text.startsWith(
            QStringLiteral("<html>Are you sure you want to cancel updating<p>the image in ")));
    }
    // The three cases share one record, so these checks after the loop cover them together.
    EXPECT_TRUE(image->getEvents().filter(QStringLiteral("rotate")).isEmpty());
    EXPECT_EQ(image->getHighResOriginalSize(), kRecordedSize);
    EXPECT_FALSE(QFileInfo::exists(rotatedCopy())) << "nothing written";
}

TEST_F(RotateMismatchPanelTest, OkUpdatesTheImagesEntriesInEveryTemplateThatHoldsIt)
{
    image->addCropSet(std::make_shared<CropSet>(CropSet::getNewId(),
                                                std::make_shared<QRectF>(0, 0, 1, 1),
                                                CropSet::CROP_HORIZONTAL,
                                                CropSet::PARENT_COMPOSITE,
                                                0.0,
                                                1),
                      false);
    // Builds one template entry: the image's ID first, then whatever children the case wants.
    // Leaving children out is how the "lacking" case is made.
    const auto entry = [](const char *id, const char *children) -> QByteArray {
        return QByteArray("<ImageData><Image>") + id + "</Image>" + children + "</ImageData>";
    };
    const QByteArray full = "<TemplateImageOrgWidth>300</TemplateImageOrgWidth><TemplateImageOrgHeight>200"
                            "</TemplateImageOrgHeight><TemplateImageRotation>0.0</TemplateImageRotation>";
    struct Case
    {
        const char *folder;
        QByteArray bytes;
        // Whether OK must change the file. If not, it is compared byte for byte, so even a
        // harmless reformatting on saving would fail.
        bool rewritten;
    };
    // "both" mixes the image's entry with a foreign one, "other" has just the foreign one,
    // "broken" never closes its root element, and "lacking" has an entry, one level deeper, with
    // no height and no rotation, which the update has to add.
    const Case cases[] = {
        {"both",
         "<?xml version=\"1.0\"?>\n<Template><ImageDataID>c1</ImageDataID>\n  " + entry("id-a.jpg", full) + "\n  "
             + entry("id-other", full) + "\n</Template>\n",
         true},
        {"other", "<Template>" + entry("id-other", full) + "</Template>\n", false},
        {"broken", "<Template>" + entry("id-a.jpg", full), false},
        {"lacking",
         "<Template><Layer>" + entry("id-a.jpg", "<TemplateImageOrgWidth>300</TemplateImageOrgWidth>")
             + "</Layer></Template>",
         true},
    };
    const QString templates
        = QDir(ImageFileNames(*image).projectFolder()).filePath(QStringLiteral("Templates/"));
    for (const Case &c : cases)
        writeFile(QDir(homePath()).relativeFilePath(templates + c.folder + QStringLiteral("/template.xml")),
                  c.bytes);
    // Links lead out of the project: neither a linked folder nor a linked file is followed.
    const QByteArray outsideBytes = "<Template>" + entry("id-a.jpg", full) + "</Template>";
    // This file holds an entry for the very image being repaired, so following either link would
    // change its bytes and be noticed.
    const QString outside = writeFile(QStringLiteral("outside/template.xml"), outsideBytes);
    ASSERT_TRUE(QFile::link(QFileInfo(outside).absolutePath(), templates + QStringLiteral("linkedFolder")));
    ASSERT_TRUE(QDir().mkpath(templates + QStringLiteral("linkedFile")));
    ASSERT_TRUE(QFile::link(outside, templates + QStringLiteral("linkedFile/template.xml")));

    Outcome outcome;
    {
        // Captures the log just around the repair, so the lines looked for come from this run.
        const test::LogCapture log;
        outcome = repair(RotateMismatchPanel::EDITOR_MODE, turnAndAccept(QStringLiteral("R")));
        // A template that cannot be parsed is logged by name and does not stop the others: the
        // repair still succeeds and the good files are rewritten.
        EXPECT_NE(log.text().find(" COULD NOT UPDATE TEMPLATE "), std::string::npos);
        EXPECT_NE(log.text().find(QString(templates + QStringLiteral("broken/template.xml")).toStdString()),
                  std::string::npos)
            << "the line names the file";
    }
    ASSERT_TRUE(outcome.result);
    EXPECT_EQ(test::fileBytes(outside), outsideBytes);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        const QString file = templates + c.folder + QStringLiteral("/template.xml");
        if (!c.rewritten) {
            EXPECT_EQ(test::fileBytes(file), c.bytes) << "left byte for byte";
            continue;
        }
        // A separate tool checks that the file is well-formed, so the program's own XML code is
        // not the sole judge of what it wrote.
        const test::OutsideToolRun lint
            = test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file});
        EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
        ASSERT_TRUE(document.ok());
        // The search covers every depth, since the "lacking" entry sits inside a Layer element.
        for (const pugi::xpath_node &found : document.value()->select_nodes("//ImageData")) {
            const pugi::xml_node imageEntry = found.node();
            const bool mine = XmlUtils::getNodeValue(imageEntry.child("Image")) == QStringLiteral("id-a.jpg");
            // After one turn right the image's own entry goes from 300 x 200 at 0.0 to 200 x 300
            // at -90.0. The foreign entry in the same file must keep its values.
            EXPECT_EQ(XmlUtils::getNodeValue(imageEntry.child("TemplateImageOrgWidth")),
                      mine ? QStringLiteral("200") : QStringLiteral("300"));
            EXPECT_EQ(XmlUtils::getNodeValue(imageEntry.child("TemplateImageOrgHeight")),
                      mine ? QStringLiteral("300") : QStringLiteral("200"));
            EXPECT_EQ(XmlUtils::getNodeValue(imageEntry.child("TemplateImageRotation")),
                      mine ? QStringLiteral("-90.0") : QStringLiteral("0.0"));
            // Exactly one rotation element: an existing one is replaced, not joined by a second,
            // and a missing one is added once.
            EXPECT_EQ(test::childNames(imageEntry).count(QStringLiteral("TemplateImageRotation")), 1);
        }
    }
}

TEST_F(RotateMismatchPanelTest, OkInOrderModeWritesTheFileTurnedBackAsAWholeJpeg)
{
    struct Case
    {
        const char *clicks;
        QSize size;
        bool redOnTheLeft; // else red on top
        bool redOnTheRight;
    };
    // The file has red on top. "R" says the file was turned right, so the copy is turned back left
    // and red lands on the left; "L" is the mirror case, with red on the right. No turn and a half
    // turn both give the file's own 200 x 300 with red still on top.
    const Case cases[] = {
        {"R", kRecordedSize, true, false},
        {"L", kRecordedSize, false, true},
        {"", QSize(200, 300), false, false},
        {"RR", QSize(200, 300), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicks);
        // Removes the copy of the previous case, so the file examined below was written by this
        // one.
        QFile::remove(rotatedCopy());
        const Outcome outcome
            = repair(RotateMismatchPanel::ORDER_MODE, turnAndAccept(QString::fromLatin1(c.clicks)));
        EXPECT_TRUE(outcome.result);
        ASSERT_EQ(outcome.rotatedCopy, rotatedCopy());
        const test::OutsideToolRun identify
            = test::runOutsideTool(QStringLiteral("identify"),
                                   {QStringLiteral("-format"), QStringLiteral("%m %w %h %Q"), rotatedCopy()});
        // An outside tool reads format, width, height and quality, for example "JPEG 300 200 100"
        // after one turn right.
        EXPECT_EQ(identify.output.trimmed(),
                  QStringLiteral("JPEG %1 %2 100").arg(c.size.width()).arg(c.size.height()));
        const QImage copy(rotatedCopy(), "JPEG");
        ASSERT_FALSE(copy.isNull());
        const int midY = copy.height() / 2;
        if (c.redOnTheLeft || c.redOnTheRight) {
            // Both edges are sampled five pixels in, at mid-height, so a copy turned the wrong way
            // fails twice.
            EXPECT_EQ(isReddish(copy.pixel(5, midY)), c.redOnTheLeft);
            EXPECT_EQ(isReddish(copy.pixel(copy.width() - 5, midY)), c.redOnTheRight);
        } else {
            EXPECT_TRUE(isReddish(copy.pixel(copy.width() / 2, 5))) << "unturned";
        }
    }
    EXPECT_TRUE(image->getEvents().filter(QStringLiteral("rotate")).isEmpty()) << "the record stays";
    EXPECT_EQ(image->getHighResOriginalSize(), kRecordedSize);
}

TEST_F(RotateMismatchPanelTest, AFailedWriteOfTheCopySaysSoAndGivesNoCopy)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &copy)> block;
    };
    // Root writes into read-only folders; a file or folder where the copy goes stops every write.
    const Case cases[] = {
        {"the folder is a file",
         [](const QString &copy) {
             // An empty file takes the folder's name, so the folder for the copy cannot be made.
             QFile file(QFileInfo(copy).absolutePath());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         }},
        {"the copy's name is a folder",
         [](const QString &copy) {
             // A folder takes the copy's own name, so no file can be opened there for writing.
             ASSERT_TRUE(QDir().mkpath(copy));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString home = DataHome::getOrvellaHome();
        // The first case leaves a file under this name and the second a folder. Removing both
        // kinds lets the next block, or a repeated run of it, start clean.
        QDir(QDir(home).filePath(QStringLiteral("Rotated Images"))).removeRecursively();
        QFile::remove(QDir(home).filePath(QStringLiteral("Rotated Images")));
        c.block(rotatedCopy());
        test::ScriptedUser::install();
        const Outcome outcome = repair(RotateMismatchPanel::ORDER_MODE, turnAndAccept(QStringLiteral("R")));
        EXPECT_TRUE(outcome.rotatedCopy.isEmpty()) << "the caller cancels the order";
        const auto told = shownTitled(QStringLiteral("Unable to Write Image"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].message.messageKind, UserDialogs::WARNING_MESSAGE);
        EXPECT_TRUE(told[0].message.text.startsWith(
            QStringLiteral("<html>We were unable to write the rotated high-resolution image <p>")));
        // Asks for a file, not for mere existence, because in the second case a folder of that
        // name is there by design.
        EXPECT_FALSE(QFileInfo(rotatedCopy()).isFile());
    }
}

TEST_F(RotateMismatchPanelTest, AWorkerOpensTheDialogOnTheGuiThreadAndWaitsForTheCopy)
{
    Outcome outcome;
    // The fixture's repair() is not used here because the call has to come from the worker; the
    // watch and the play stay on the test's thread.
    const std::unique_ptr<test::WindowWatch> watch = test::whenWindowShows(
        kRepairTitle, [&](QWidget *window) { playAndClose(window, turnAndAccept(QStringLiteral("R"))); });
    test::Worker builder(
        [&] { outcome = RotateMismatchPanel::repair(nullptr, image, RotateMismatchPanel::ORDER_MODE); });
    // The wait keeps the GUI thread handling events, which the dialog needs in order to open and
    // be played while the worker is held in repair(). The outcome is read only after the worker
    // has finished.
    ASSERT_TRUE(test::waitUntil([&] { return builder.isFinished(); }, 60000));
    EXPECT_TRUE(watch->fired());
    EXPECT_TRUE(outcome.result);
    EXPECT_EQ(outcome.rotatedCopy, rotatedCopy());
    EXPECT_EQ(QImage(rotatedCopy(), "JPEG").size(), kRecordedSize);
    EXPECT_GE(decodes.load(), 1);
}

TEST_F(RotateMismatchPanelTest, AFailedDecodeLeavesTheDialogWithoutTheCurrentPicture)
{
    struct Case
    {
        const char *name;
        int failingCalls; // the first calls that fail; the others decode
        std::function<ImageResult<QImage>()> failure;
        int decodeCalls;
        const char *message; // null: none
        int messageKind;
    };
    const auto outOfMemory = [] {
        return ImageResult<QImage>(ImageFailure::outOfMemory(QStringLiteral("no memory")));
    };
    // Running out of memory earns one more try, whether reported as a result or thrown: two
    // failures end in "Image Too Big", one failure is made good silently. A corrupt file is not
    // tried again, so its single call leads straight to the message.
    const Case cases[] = {
        {"out of memory twice", 2, outOfMemory, 2, "Image Too Big", UserDialogs::ERROR_MESSAGE},
        {"std::bad_alloc twice",
         2,
         []() -> ImageResult<QImage> { throw std::bad_alloc(); },
         2,
         "Image Too Big",
         UserDialogs::ERROR_MESSAGE},
        {"out of memory once", 1, outOfMemory, 2, nullptr, 0},
        {"a corrupt file",
         1,
         [] { return ImageResult<QImage>(ImageFailure::corrupt(QStringLiteral("not a JPEG"))); },
         1,
         "Unable to Load Image",
         UserDialogs::ERROR_MESSAGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::ScriptedUser::install();
        // The counter belongs to the fixture and would carry over from the case before.
        decodes = 0;
        // Shared because the decoder is copied into the seam, and its copies must count together;
        // atomic because workers call it.
        auto calls = std::make_shared<std::atomic<int>>(0);
        useDecoder([calls, c](const QString &file) {
            // fetch_add() gives the number of earlier calls. With failingCalls = 1, call 0 fails
            // and call 1 decodes.
            if (calls->fetch_add(1) < c.failingCalls)
                return c.failure();
            return ImageUtils::getImage(file);
        });
        repair(RotateMismatchPanel::EDITOR_MODE, [&](QDialog &dialog) {
            waitForChoice(dialog);
            if (c.message) {
                // The message may come after OK has been enabled, so it is waited for, not
                // expected at once.
                EXPECT_TRUE(
                    test::waitUntil([&] { return !shownTitled(QString::fromLatin1(c.message)).empty(); }));
                EXPECT_TRUE(picture(dialog, "currentPicture")->getImage().isNull());
            } else {
                EXPECT_FALSE(picture(dialog, "currentPicture")->getImage().isNull());
            }
            EXPECT_TRUE(turnButton(dialog, false)->isEnabled()) << "the photographer may still choose";
            test::clickButton(&dialog, QStringLiteral("Cancel"));
        });
        EXPECT_EQ(decodes.load(), c.decodeCalls);
        if (c.message) {
            const auto told = shownTitled(QString::fromLatin1(c.message));
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].message.messageKind, c.messageKind);
        }
        // Adds up both titles, so that a second message of the other kind, or one after a
        // successful retry, is caught as well.
        EXPECT_EQ(shownTitled(QStringLiteral("Image Too Big")).size()
                      + shownTitled(QStringLiteral("Unable to Load Image")).size(),
                  c.message ? 1u : 0u);
    }
}

TEST_F(RotateMismatchPanelTest, OkInOrderModeReadsTheFileAgainWhenTheFirstReadFailed)
{
    auto calls = std::make_shared<std::atomic<int>>(0);
    useDecoder([calls](const QString &file) {
        // Just the first read fails. An input/output failure is reported without a second try, so
        // the next read can only come from pressing OK.
        if (calls->fetch_add(1) == 0)
            return ImageResult<QImage>(ImageFailure::inputOutput(QStringLiteral("busy")));
        return ImageUtils::getImage(file);
    });
    const Outcome outcome = repair(RotateMismatchPanel::ORDER_MODE, turnAndAccept(QStringLiteral("R")));
    const auto told = shownTitled(QStringLiteral("Unable to Load Image"));
    ASSERT_EQ(told.size(), 1u);
    EXPECT_TRUE(told[0].message.text.endsWith(
        QStringLiteral("It is recommended that you cancel <p>the order and try again.")));
    ASSERT_EQ(outcome.rotatedCopy, rotatedCopy());
    EXPECT_EQ(QImage(rotatedCopy(), "JPEG").size(), kRecordedSize);
    // One failed read for the display and one good read for the copy.
    EXPECT_EQ(decodes.load(), 2);
}

} // namespace
} // namespace orvella
