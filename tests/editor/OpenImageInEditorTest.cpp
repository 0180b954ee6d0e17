/*
 * Runs the round trip through an external image editor with an opened project and a stub program,
 * from the button or F6 to the rebuilt proxies. A typical test installs the stub, opens the
 * project, scripts answers by message title and puts the outside edit into a callback that runs
 * while "Please Wait. Opening Image..." is shown; runRoundTrip() then drives it to the end.
 * Results are read from the stub's recorded arguments, the counts of shown messages, the proxy
 * bytes and the saved record. Watches for dialogs and file choosers are armed before the step that
 * opens them.
 */
#include "editor/OpenImageInEditor.h"

#include "editor/ImageDisplayPane.h"
#include "image/CropSet.h"
#include "image/ImageSize.h"
#include "order/Order.h"

#include "base/settings/DataHome.h"
#include "base/settings/ImagePreferences.h"
#include "editor/OpenImageInEditorFixture.h"
#include "support/QtThreadWarnings.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::ScriptedUser;

const QString kSetupTitle = QStringLiteral("External Editor Setup");

class OpenImageInEditorTest : public test::OpenImageInEditorFixture
{
protected:
    // While "Please Wait. Opening Image..." is open, the photographer saves the original anew.
    void whileEditing(std::function<void()> edit)
    {
        // The callback is called for other messages too, hence the check of the title. It outlives
        // this call, so edit is moved into it, and whatever edit captures by reference must live
        // until the round trip ends.
        ScriptedUser::current().setWhileShown([edit = std::move(edit)](const UserDialogs::Message &message) {
            if (message.title == pleaseWaitTitle())
                edit();
        });
    }
    // Asks the record at each call, so after a test has changed the path this gives the new one.
    QString original() const { return image()->getOriginalFile(); }
};

TEST_F(OpenImageInEditorTest, WithoutAProgramTheButtonOpensTheSetupDialogWhoseCloseEndsSilently)
{
    ASSERT_NO_FATAL_FAILURE(openProject());
    QSize size;
    QString heading;
    QString program;
    QStringList buttons;
    // Everything about the dialog is copied out in this callback, while it is open; the checks
    // after the round trip work on the copies.
    const auto watch = test::whenWindowShows(kSetupTitle, [&](QWidget *dialog) {
        size = dialog->size();
        for (const QLabel *label : dialog->findChildren<QLabel *>()) {
            if (label->objectName() == QLatin1String("programLabel"))
                program = label->text();
            else if (label->text().contains(QLatin1String("External Image Editor Setup")))
                heading = label->text();
        }
        for (const char *text : {"Locate Program...", "Test Opening Images", "Close"}) {
            if (test::findButton(dialog, QString::fromLatin1(text)))
                buttons << QString::fromLatin1(text);
        }
        // Testing without a program brings a warning and leaves the setup open, so Close can still
        // be clicked afterwards.
        test::clickButton(dialog, QStringLiteral("Test Opening Images"));
        EXPECT_TRUE(waitForMessage(QStringLiteral("Locate Program First")));
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    test::click(externalEditorButton());
    ASSERT_TRUE(watch->fired());
    ASSERT_TRUE(waitForRoundTrips());

    EXPECT_EQ(size, QSize(450, 200));
    EXPECT_TRUE(heading.startsWith(QLatin1String("<html><font size=4><b>External Image Editor Setup</font></b>")))
        << heading.toStdString();
    EXPECT_EQ(program, QStringLiteral("Press the Locate Program button"));
    EXPECT_EQ(buttons.size(), 3) << buttons.join(QLatin1Char(',')).toStdString();
    const std::vector<ScriptedUser::Shown> warned = shownTitled(QStringLiteral("Locate Program First"));
    ASSERT_EQ(warned.size(), 1u);
    EXPECT_EQ(warned.front().message.text,
              QStringLiteral("<html>Please select a program first by pressing <p>the Locate Program button."));
    EXPECT_EQ(countTitled(pleaseWaitTitle()), 0u);
    EXPECT_EQ(ImagePreferences::getExternalEditorPath(), QString());
}

// The whole round trip as a new user meets it: the button, the setup, the program located, Close,
// the question and OK.
TEST_F(OpenImageInEditorTest, ANewUserLocatesTheProgramClosesTheSetupAndUpdatesTheImage)
{
    const QString stub = installStubEditor();
    // Installing the stub also stores it as the program. The empty path undoes that, so the round
    // trip begins with the setup as for a new user.
    ImagePreferences::setExternalEditorPath(QStringLiteral(""));
    ASSERT_NO_FATAL_FAILURE(openProject());
    const QByteArray proxiesBefore = proxyBytes(*image());
    answer(pleaseWaitTitle(), 1);
    whileEditing([this] { writePicture(original(), kOriginalSize, Qt::red); });

    QByteArray preferencesAfterLocate;
    QString programShown;
    const auto watch = test::whenWindowShows(kSetupTitle, [&](QWidget *dialog) {
        // The chooser is opened by the click, so the watch that accepts the stub's path has to
        // exist before it.
        const auto chooser = test::acceptNextFileChooser({stub});
        test::clickButton(dialog, QStringLiteral("Locate Program..."));
        EXPECT_TRUE(chooser->fired());
        // The preferences are read before Close is clicked, which proves that choosing the program
        // stores it at once and does not wait for the dialog to end.
        preferencesAfterLocate
            = fileBytes(DataHome::SYSTEM_PREFERENCES_PATH() + QStringLiteral("/Preferences.xml"));
        if (const QLabel *label = dialog->findChild<QLabel *>(QStringLiteral("programLabel")))
            programShown = label->text();
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    test::click(externalEditorButton());
    ASSERT_TRUE(watch->fired());
    ASSERT_TRUE(waitForRoundTrips());

    EXPECT_TRUE(preferencesAfterLocate.contains(QFileInfo(stub).absoluteFilePath().toUtf8()))
        << preferencesAfterLocate.toStdString();
    // The label shows the bare file name, while the preferences hold the absolute path.
    EXPECT_EQ(programShown, QStringLiteral("stub-editor"));
    // The first entry is the number of arguments the stub received, the second the argument
    // itself.
    EXPECT_EQ(stubArguments(), (QStringList{QStringLiteral("1"), original()}));
    EXPECT_EQ(countTitled(pleaseWaitTitle()), 1u);
    EXPECT_TRUE(waitForMessage(QStringLiteral("Success")));
    EXPECT_NE(proxyBytes(*image()), proxiesBefore);
}

TEST_F(OpenImageInEditorTest, TheProgramGetsExactlyTheOriginalsPathAsItsOneArgument)
{
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    // The blank in the folder's name puts even plain.jpg to the test: a command line cut at blanks
    // would pass "odd" and "folder/plain.jpg" as two arguments, and the count would no longer be
    // 1.
    const QString folder = pathInHome(QStringLiteral("odd folder"));
    // The names hold characters that a shell would act on: blanks, quotes, a semicolon and two
    // forms of command substitution.
    for (const QString &name : {QStringLiteral("plain.jpg"), QStringLiteral("two  blanks.jpg"),
                               QStringLiteral("quotes \" and '.jpg"), QStringLiteral("semi;colon.jpg"),
                               QStringLiteral("$(touch x).jpg"), QStringLiteral("`touch x`.jpg")}) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + QLatin1Char('/') + name;
        writePicture(path, kOriginalSize, Qt::darkCyan);
        {
            // The path is changed under the image's lock, and the braces release it before the
            // round trip starts, so that nothing there has to wait for a lock held by the test.
            QMutexLocker lock(&image()->getLock());
            image()->setOriginalImage(path);
        }
        // The last start's record is removed, so the arguments checked below can only come from
        // this start.
        QFile::remove(stubArgumentsFile());
        ASSERT_NO_FATAL_FAILURE(runRoundTrip());
        EXPECT_EQ(stubArguments(), (QStringList{QStringLiteral("1"), path}));
    }
    // A shell that ran the "touch x" in the last two names would leave a file x in its working
    // folder. The likely folders are searched, since the argument check alone would not show such
    // a side effect.
    for (const QString &where : {QDir::currentPath(), homePath(), folder, pathInHome(QStringLiteral("bin"))})
        EXPECT_FALSE(QFileInfo::exists(where + QStringLiteral("/x"))) << where.toStdString();
}

// "Setup" in the question opens the setup dialog, whose test opens the image once more and whose
// Close then ends the round trip.
TEST_F(OpenImageInEditorTest, SetupFromTheQuestionTestsTheProgramAndItsCloseEndsTheRoundTrip)
{
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    // Option 2 is the question's "Setup"; 0 is Cancel and 1 is OK.
    answer(pleaseWaitTitle(), 2);
    QStringList testedWith;
    const auto watch = test::whenWindowShows(kSetupTitle, [&](QWidget *dialog) {
        // The program has already run once for the question. Removing its record makes sure that
        // testedWith comes from the dialog's own test.
        QFile::remove(stubArgumentsFile());
        test::clickButton(dialog, QStringLiteral("Test Opening Images"));
        EXPECT_TRUE(waitForMessage(QStringLiteral("Testing...")));
        testedWith = stubArguments();
        test::clickButton(dialog, QStringLiteral("Close"));
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_TRUE(watch->fired());
    EXPECT_EQ(testedWith, (QStringList{QStringLiteral("1"), original()}));
    // A count of 1 shows that closing the setup does not bring the question back.
    EXPECT_EQ(countTitled(pleaseWaitTitle()), 1u);
    EXPECT_EQ(countTitled(QStringLiteral("Success")), 0u);
}

struct UnstartableCase
{
    const char *name;
    bool setupFirst; // no program stored: the round trip begins with the setup dialog
};

class OpenImageInEditorUnstartableTest : public OpenImageInEditorTest,
                                         public ::testing::WithParamInterface<UnstartableCase>
{};

// The setup opens once: after the error unless the round trip began with it.
TEST_P(OpenImageInEditorUnstartableTest, AProgramThatCannotStartIsReportedAndTheSetupOpensOnce)
{
    const UnstartableCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openProject());
    // This file exists but holds plain text, unlike bin/missing, which is not there at all. Both
    // have to end in the same error message.
    const QString notAProgram = writeFile(QStringLiteral("bin/readme.txt"), "no program");
    ImagePreferences::setExternalEditorPath(c.setupFirst ? QStringLiteral("")
                                                          : pathInHome(QStringLiteral("bin/missing")));
    int setups = 0;
    std::unique_ptr<test::WindowWatch> later;
    const auto first = test::whenWindowShows(kSetupTitle, [&](QWidget *dialog) {
        ++setups;
        if (c.setupFirst) {
            const auto chooser = test::acceptNextFileChooser({notAProgram});
            test::clickButton(dialog, QStringLiteral("Locate Program..."));
        }
        test::clickButton(dialog, QStringLiteral("Close"));
        // Armed after the first setup was told to close, this watch counts and closes a second
        // one. An unwanted setup thus shows as setups == 2 and does not stay open waiting for a
        // click.
        later = test::whenWindowShows(kSetupTitle, [&](QWidget *again) {
            ++setups;
            test::clickButton(again, QStringLiteral("Close"));
        });
    });
    test::click(externalEditorButton());
    ASSERT_TRUE(waitForMessage(QStringLiteral("Error Opening Image")));
    ASSERT_TRUE(waitForRoundTrips());
    // With the missing program the order is error, then setup; with the text file it is setup,
    // then error, and no setup after that. Both give 1.
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(countTitled(QStringLiteral("Error Opening Image")), 1u);
    EXPECT_EQ(countTitled(pleaseWaitTitle()), 0u);
}

// The last argument names the runs after their cases; googletest would otherwise number them. Such
// names may hold letters, digits and underscores, but no blanks.
INSTANTIATE_TEST_SUITE_P(Programs, OpenImageInEditorUnstartableTest,
                         ::testing::Values(UnstartableCase{"MissingProgram", false},
                                           UnstartableCase{"FileThatIsNoProgramChosenInTheSetup", true}),
                         [](const auto &tested) { return tested.param.name; });

struct AnswerCase
{
    const char *name;
    int option; // in "Please Wait. Opening Image..."
    bool rebuilt;
};

class OpenImageInEditorAnswerTest : public OpenImageInEditorTest, public ::testing::WithParamInterface<AnswerCase>
{};

TEST_P(OpenImageInEditorAnswerTest, CancelReadsNothingAndOkRebuildsTheProxiesOnAWorker)
{
    const AnswerCase &c = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    // Counts the decodes and, separately, those that happen on the GUI thread. It is declared
    // before the round trip and outlives it, so the counters can be read at the end.
    const test::RecordingDecoder decoder;
    OpenImageInEditor::setImageDecoder(decoder.decoder());
    const QByteArray before = proxyBytes(*image());
    answer(pleaseWaitTitle(), c.option);
    // The file is rewritten in both cases, so unchanged proxies after Cancel are due to the answer
    // and not to an unchanged file.
    whileEditing([this] { writePicture(original(), kOriginalSize, Qt::red); });
    // The count runs on across tests, so the value from before the round trip is the one to
    // compare with.
    const int violations = GuiThreadCheck::violationCount();
    const test::QtThreadWarnings warnings;

    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(proxyBytes(*image()) != before, c.rebuilt);
    const std::vector<ScriptedUser::Shown> success = shownTitled(QStringLiteral("Success"));
    ASSERT_EQ(success.size(), c.rebuilt ? 1u : 0u);
    if (c.rebuilt) {
        EXPECT_EQ(success.front().message.text, QStringLiteral("Update Success!"));
    }
    // Cancel must end the round trip before the file is decoded, and OK must decode it exactly
    // once, off the GUI thread.
    EXPECT_EQ(*decoder.decodes, c.rebuilt ? 1 : 0);
    EXPECT_EQ(*decoder.onGuiThread, 0);
    EXPECT_EQ(GuiThreadCheck::violationCount(), violations);
    EXPECT_EQ(warnings.seen(), 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenImageInEditorAnswerTest,
                         ::testing::Values(AnswerCase{"Cancel", 0, false}, AnswerCase{"OK", 1, true}),
                         [](const auto &tested) { return tested.param.name; });

class OpenImageInEditorShownTest : public OpenImageInEditorTest, public ::testing::WithParamInterface<bool>
{};

// The parameter: the photographer moved the editor to b.jpg while editing a.jpg.
TEST_P(OpenImageInEditorShownTest, TheEditorShowsTheUpdatedImageOnlyWhenItShowsThatImage)
{
    const bool showsOther = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    answer(pleaseWaitTitle(), 1);
    whileEditing([this, showsOther] {
        writePicture(original(), kOriginalSize, Qt::red);
        // Moving to the second image while the question is open makes the edited image and the
        // shown image differ when the update arrives.
        if (showsOther)
            window().editImage(kit->images[1]);
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    ASSERT_TRUE(waitForMessage(QStringLiteral("Success")));
    // The update must not pull the editor back: after the move it still shows images[1], otherwise
    // images[0].
    EXPECT_EQ(editor()->getImageData(), kit->images[showsOther ? 1 : 0]);
    if (!showsOther) {
        // The pane may take up the new picture later than the message appears, so it is polled.
        // Until it has a picture, the null check keeps the poll going.
        EXPECT_TRUE(test::waitUntil([this] {
            const QImage shown = editor()->getImagePane()->getDisplayedImage();
            if (shown.isNull())
                return false;
            const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
            // Qt::red is 255, 0, 0; the bounds leave room for the losses of JPEG and scaling.
            return centre.red() > 200 && centre.green() < 60;
        })) << "the editor shows the edited picture";
    }
}

INSTANTIATE_TEST_SUITE_P(Views, OpenImageInEditorShownTest, ::testing::Bool(),
                         [](const auto &tested) {
                             return std::string(tested.param ? "EditorMovedOn" : "EditorShowsTheImage");
                         });

TEST_F(OpenImageInEditorTest, ASizeChangedOutsideRefitsTheMasksFromTheFilesHeader)
{
    installStubEditor();
    std::shared_ptr<CropSet> unordered;
    std::shared_ptr<CropSet> squareAt4x6;
    std::shared_ptr<CropSet> squareAt8x8;
    ASSERT_NO_FATAL_FAILURE(openProject(
        [&](test::EditorTestProject &project) {
            const std::shared_ptr<ImageData> &record = project.images.front();
            // This crop set gets no order line, while the two squares below are ordered in
            // different print sizes. The three together show how the refit depends on the order.
            unordered = record->getCropSets().first();
            // The loop goes over the addresses of the outer pointers, so the new crop sets are
            // stored there and can be checked after the round trip.
            for (std::shared_ptr<CropSet> *crop : {&squareAt4x6, &squareAt8x8}) {
                *crop = std::make_shared<CropSet>(CropSet::getNewId(), std::make_shared<QRectF>(0.2, 0.2, 0.5, 0.5),
                                                  CropSet::CROP_SQUARE, CropSet::PARENT_EDIT_ORDER, 0.0, 1);
                record->addCropSet(*crop, false);
            }
            EXPECT_TRUE(project.order().updateQty(record, squareAt4x6, project.size(QStringLiteral("4x6")), 1));
            EXPECT_TRUE(project.order().updateQty(record, squareAt8x8, project.size(QStringLiteral("8x8")), 1));
        },
        test::makeTestLab({.squarePrint = true})));
    const QByteArray before = proxyBytes(*image());
    answer(pleaseWaitTitle(), 1);
    answer(QStringLiteral("Image Size Changed"), 1);
    // The squares' masks are relative: 0.5 by 0.5 of a 400 by 200 picture covers 200 by 100
    // pixels, which is no square, so the masks cannot stay as they are.
    whileEditing([this] { writePicture(original(), QSize(400, 200), Qt::red); });

    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(countTitled(QStringLiteral("Image Size Changed")), 1u);
    // When the size has changed, the size question takes the place of the success message.
    EXPECT_EQ(countTitled(QStringLiteral("Success")), 0u);
    EXPECT_EQ(image()->getHighResOriginalSize(), QSize(400, 200));
    EXPECT_EQ(image()->getHighResSize(), QSize(400, 200));
    EXPECT_NE(proxyBytes(*image()), before);
    // Without an order the mask falls back to the whole picture, 0 to 1 in both directions.
    EXPECT_EQ(*unordered->getCropSetLocation(), QRectF(0, 0, 1, 1));
    // The shape follows the ordered print: 4x6 turns the square into a horizontal crop on the wide
    // picture, while 8x8 keeps it square.
    EXPECT_EQ(squareAt4x6->getCropType(), CropSet::CROP_HORIZONTAL);
    EXPECT_EQ(squareAt8x8->getCropType(), CropSet::CROP_SQUARE);
    const QString saved = QString::fromUtf8(fileBytes(image()->getDataFile()));
    EXPECT_TRUE(saved.contains(QLatin1String("400"))) << saved.toStdString();
}

struct BadReadCase
{
    const char *name;
    // An empty function tests as false, and the test then leaves the decoder alone.
    std::function<ImageResult<QImage>(const QString &)> decode; // none: the real decoder
    bool corruptFile;
    const char *title;
};

class OpenImageInEditorBadReadTest : public OpenImageInEditorTest, public ::testing::WithParamInterface<BadReadCase>
{};

TEST_P(OpenImageInEditorBadReadTest, AnEditThatCannotBeReadChangesNothingAndTheNextOneWorks)
{
    const BadReadCase &c = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    if (c.decode)
        OpenImageInEditor::setImageDecoder(c.decode);
    const QByteArray proxies = proxyBytes(*image());
    const QRectF mask = *image()->getCropSets().first()->getCropSetLocation();
    answer(pleaseWaitTitle(), 1);
    whileEditing([this, corrupt = c.corruptFile] {
        if (corrupt) {
            ASSERT_TRUE(FileUtils::writeFile(original(), "these bytes are no picture"));
        } else {
            // The new size would raise "Image Size Changed" if the round trip went on after the
            // failed read. That the question does not appear shows that it stopped first.
            writePicture(original(), QSize(500, 100), Qt::red);
        }
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(countTitled(QString::fromLatin1(c.title)), 1u);
    EXPECT_EQ(countTitled(QStringLiteral("Success")), 0u);
    EXPECT_EQ(countTitled(QStringLiteral("Image Size Changed")), 0u);
    // Proxies, stored size and mask must all be as before, since a record updated halfway would no
    // longer match its proxies.
    EXPECT_EQ(proxyBytes(*image()), proxies);
    EXPECT_EQ(image()->getHighResOriginalSize(), kOriginalSize);
    EXPECT_EQ(*image()->getCropSets().first()->getCropSetLocation(), mask);

    // The program carries on: the next round trip with a good file updates the image.
    OpenImageInEditor::setImageDecoder({});
    whileEditing([this] { writePicture(original(), kOriginalSize, Qt::blue); });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_TRUE(waitForMessage(QStringLiteral("Success")));
}

// Lack of memory comes in two forms, a returned failure and a thrown std::bad_alloc, and both must
// lead to the same message. The corrupt file goes through the real decoder.
INSTANTIATE_TEST_SUITE_P(
    Reads, OpenImageInEditorBadReadTest,
    ::testing::Values(BadReadCase{"CorruptFile", {}, true, "Bad Image File"},
                      BadReadCase{"OutOfMemory",
                                  [](const QString &file) -> ImageResult<QImage> {
                                      return ImageFailure::outOfMemory(QStringLiteral("injected for ") + file);
                                  },
                                  false, "Image Too Big"},
                      BadReadCase{"AllocationThrows",
                                  [](const QString &) -> ImageResult<QImage> { throw std::bad_alloc(); },
                                  false, "Image Too Big"}),
    [](const auto &tested) { return tested.param.name; });

TEST_F(OpenImageInEditorTest, OneFailureForWantOfMemoryIsTriedAgain)
{
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    // The counter is shared because the decoder function is copied, and atomic because decoding
    // runs on a worker.
    auto failures = std::make_shared<std::atomic<int>>(0);
    const test::RecordingDecoder decoder;
    OpenImageInEditor::setImageDecoder(decoder.decoder([failures](const QString &file) -> ImageResult<QImage> {
        // fetch_add returns the value before the addition: the first call gets 0 and fails, the
        // second gets 1 and decodes the file. That makes the two decodes expected below.
        if (failures->fetch_add(1) == 0)
            return ImageFailure::outOfMemory(QStringLiteral("once"));
        return ImageUtils::getImage(file);
    }));
    answer(pleaseWaitTitle(), 1);
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(*decoder.decodes, 2);
    EXPECT_EQ(countTitled(QStringLiteral("Image Too Big")), 0u);
    EXPECT_TRUE(waitForMessage(QStringLiteral("Success")));
}

class OpenImageInEditorMissingTest : public OpenImageInEditorTest, public ::testing::WithParamInterface<bool>
{};

// The parameter: the photographer cancels instead of putting the file back.
TEST_P(OpenImageInEditorMissingTest, AnOriginalMissingAtOkIsAskedForUntilItIsBackOrCancelled)
{
    const bool cancel = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    const QByteArray proxies = proxyBytes(*image());
    const QString moved = original() + QStringLiteral(".moved");
    answer(pleaseWaitTitle(), 1);
    // One scripted answer serves each showing of this question: 1 cancels, 0 looks for the file
    // again.
    answer(QStringLiteral("Could Not Locate Image"), cancel ? 1 : 0);
    int asked = 0;
    ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        if (message.title == pleaseWaitTitle()) {
            // The file is moved away only once the question is open, so the program could still be
            // started with it, and the loss is noticed at OK.
            QFile::rename(original(), moved);
        } else if (message.title == QLatin1String("Could Not Locate Image")) {
            EXPECT_TRUE(message.text.contains(original().toHtmlEscaped()));
            // The file comes back at the second question.
            if (++asked == 2)
                QFile::rename(moved, original());
        }
    });
    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(countTitled(QStringLiteral("Could Not Locate Image")), cancel ? 1u : 2u);
    EXPECT_EQ(countTitled(QStringLiteral("Success")), cancel ? 0u : 1u);
    // Equal proxy bytes stand for no rebuild, which is right after Cancel alone.
    EXPECT_EQ(proxyBytes(*image()) == proxies, cancel);
}

INSTANTIATE_TEST_SUITE_P(Answers, OpenImageInEditorMissingTest, ::testing::Bool(),
                         [](const auto &tested) {
                             return std::string(tested.param ? "Cancel" : "FilePutBack");
                         });

TEST_F(OpenImageInEditorTest, AReadOnlyOriginalIsCopiedToAFreeWritableFolder)
{
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject());
    const QString readOnly = original();
    // setPermissions replaces the whole set of permissions, so leaving out the write flags makes
    // the file read-only.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    // This folder already holds a file of the original's name, so a copy placed there would
    // overwrite it.
    const QString occupied = writeFile(QStringLiteral("occupied/a.jpg"), "another file of that name");
    // The chooser returns a file, but its folder is what counts: choosing free/notes.txt puts the
    // copy at free/a.jpg.
    const QString freeFolderFile = writeFile(QStringLiteral("free/notes.txt"), "a file of the folder");
    const QString projectFile = kit->project->getProjectDir() + QStringLiteral("/project.xml");
    const QDateTime projectWritten = QFileInfo(projectFile).lastModified();
    answer(QStringLiteral("Cannot save to location"), 1);
    const auto first = test::acceptNextFileChooser({occupied});
    std::unique_ptr<test::WindowWatch> second;
    ScriptedUser::current().setWhileShown([&](const UserDialogs::Message &message) {
        // The second chooser's watch is armed when the refusal of the occupied folder is shown.
        // Armed earlier, it could have answered the first chooser.
        if (message.title == QLatin1String("Could not locate"))
            second = test::acceptNextFileChooser({freeFolderFile});
    });

    ASSERT_NO_FATAL_FAILURE(runRoundTrip());
    EXPECT_EQ(countTitled(QStringLiteral("Cannot save to location")), 1u);
    EXPECT_EQ(countTitled(QStringLiteral("Could not locate")), 1u);
    const QString copy = pathInHome(QStringLiteral("free/a.jpg"));
    EXPECT_EQ(image()->getOriginalFile(), copy);
    EXPECT_EQ(fileBytes(copy), fileBytes(readOnly));
    EXPECT_EQ(fileBytes(occupied), "another file of that name");
    EXPECT_EQ(stubArguments(), (QStringList{QStringLiteral("1"), copy}));
    EXPECT_TRUE(fileBytes(image()->getDataFile()).contains(copy.toUtf8()));
    // The project may still be saving, so its file's time is read after the saves have ended.
    kit->project->waitForSaves();
    EXPECT_GT(QFileInfo(projectFile).lastModified(), projectWritten);
}

class OpenImageInEditorKeyTest : public OpenImageInEditorTest, public ::testing::WithParamInterface<bool>
{};

// The parameter: the image is a composite.
TEST_P(OpenImageInEditorKeyTest, F6OpensTheImageButNotACompositeImage)
{
    const bool composite = GetParam();
    installStubEditor();
    ASSERT_NO_FATAL_FAILURE(openProject([composite](test::EditorTestProject &project) {
        project.images.front()->setIsCompositeImage(composite);
    }));
    EXPECT_EQ(externalEditorButton()->isEnabled(), !composite);
    // The key goes to the window and not to the button, so the composite must be turned away on
    // this path as well.
    QTest::keyClick(&window(), Qt::Key_F6);
    ASSERT_TRUE(waitForRoundTrips());
    EXPECT_EQ(countTitled(pleaseWaitTitle()), composite ? 0u : 1u);
    if (composite) {
        EXPECT_FALSE(QFileInfo::exists(stubArgumentsFile()));
    } else {
        EXPECT_EQ(stubArguments(), (QStringList{QStringLiteral("1"), original()}));
    }
}

// The generator gives the two runs readable names in place of numbers.
INSTANTIATE_TEST_SUITE_P(Images, OpenImageInEditorKeyTest, ::testing::Bool(),
                         [](const auto &tested) {
                             return std::string(tested.param ? "Composite" : "Photo");
                         });

} // namespace
} // namespace orvella
