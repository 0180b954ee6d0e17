/*
 * Tests the helpers that show messages, build dialogs, and size, centre and enable widgets. Calls
 * that go through UiUtils end at a ScriptedUser, which records each message without opening a
 * window. The QtUserDialogs tests instead build real dialogs from a UserDialogs::Message: a
 * message box where onlyTells() is true, an OptionDialog for questions, lists, fields and check
 * boxes. Because showModal blocks, whatever plays the user is set up before the call and runs
 * while the dialog is open.
 */
#include "base/UiUtils.h"

#include "base/UserDialogs.h"
#include "framework/OptionDialog.h"
#include "framework/QtUserDialogs.h"
#include "framework/WidgetUtils.h"

#include "support/UiDriver.h"
#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

using test::ScriptedUser;
using test::waitUntil;
using test::Worker;
using UD = UserDialogs;

// Tests that look at what was shown wait until the count is right before they read an entry by
// index.
class UiUtilsTest : public test::TempHomeTest
{
protected:
    ScriptedUser &user() { return ScriptedUser::current(); }
};

TEST_F(UiUtilsTest, AQueuedMessageWaitsBehindTheGuiThreadsEventsEvenThere)
{
    QWidget owner;
    // Called on the GUI thread itself, yet nothing may be shown before the call returns. The
    // message waits in the queue, and the screen rectangle travels with it.
    UiUtils::showMessageLater(&owner, "Saved.", "Project", UD::PLAIN_MESSAGE, QRect(1920, 0, 1280, 1024));
    EXPECT_EQ(user().shownCount(), 0u);

    // waitUntil lets events run, which is what brings the queued message up.
    ASSERT_TRUE(waitUntil([&] { return user().shownCount() == 1; }));
    const UD::Message shown = user().shown().at(0).message;
    EXPECT_EQ(shown.parent, &owner);
    ASSERT_TRUE(shown.screen.has_value());
    EXPECT_EQ(*shown.screen, QRect(1920, 0, 1280, 1024));
}

TEST_F(UiUtilsTest, AQueuedMessageWhoseParentWentAwayStillShows)
{
    auto owner = std::make_unique<QWidget>();
    UiUtils::showMessageLater(owner.get(), "Lab updated.", "Update", UD::PLAIN_MESSAGE);
    // Destroys the parent between queueing and showing. The message must then arrive with a null
    // parent and not with a dangling pointer.
    owner.reset();

    ASSERT_TRUE(waitUntil([&] { return user().shownCount() == 1; }));
    EXPECT_EQ(user().shown().at(0).message.parent, nullptr) << "no main window exists in this test";
}

TEST_F(UiUtilsTest, ANonModalMessageIsShownAndReturnsAtOnce)
{
    QWidget owner;
    UiUtils::showNonModalMessage(&owner, "Uploading in the background.", "Upload");

    // No events are run in between, so the message must have been shown by the call itself.
    ASSERT_EQ(user().shownCount(), 1u);
    const ScriptedUser::Shown shown = user().shown().at(0);
    EXPECT_FALSE(shown.modal);
    EXPECT_EQ(shown.message.parent, &owner);
    EXPECT_EQ(shown.message.title, "Upload");
    EXPECT_EQ(shown.buttons, QStringList{"OK"});
}

TEST_F(UiUtilsTest, ThePleaseWaitDialogIsBuiltButNeitherShownNorPlaced)
{
    QWidget window;
    QWidget *inside = new QWidget(&window);
    struct Case
    {
        const char *name;
        QWidget *owner;
        QWidget *expectedParent;
    };
    // Only a window becomes the parent. A widget inside a window leaves the dialog without one,
    // just as passing null does.
    const Case cases[] = {
        {"owned by a window", &window, &window},
        {"a widget inside a window owns nothing", inside, nullptr},
        {"no owner", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The caller owns the result. For the owned case the dialog is deleted at the end of the
        // round, before its parent window goes.
        std::unique_ptr<QDialog> dialog(WidgetUtils::buildPleaseWaitDialog(c.owner));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), c.expectedParent);
        EXPECT_EQ(dialog->windowTitle(), "Updating");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
        // Qt sets this attribute once a widget is given a position, so its absence shows that
        // placing is left to the caller.
        EXPECT_FALSE(dialog->testAttribute(Qt::WA_Moved));
        EXPECT_EQ(dialog->size(), QSize(175, 50));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
        const QLabel *label = dialog->findChild<QLabel *>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "<html><font size=4><b><align=center>Please Wait...");
    }
}

TEST_F(UiUtilsTest, ThePleaseWaitDialogAskedForByAWorkerLivesOnTheGuiThread)
{
    QDialog *built = nullptr;
    Worker worker([&] { built = WidgetUtils::buildPleaseWaitDialog(nullptr); });
    // Waiting this way keeps the GUI thread's events running, which the worker needs if the dialog
    // is to be built there. The pointer is read only after the worker has finished.
    ASSERT_TRUE(waitUntil([&] { return worker.isFinished(); }));
    std::unique_ptr<QDialog> dialog(built);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->thread(), QCoreApplication::instance()->thread());
}

TEST_F(UiUtilsTest, EnablingATreeReachesEveryNestedWidgetButNotOwnedWindows)
{
    QWidget panel;
    auto *nested = new QWidget(&panel);
    auto *deep = new QLineEdit(nested);
    auto *button = new QPushButton(&panel);
    auto *owned = new QDialog(&panel);
    // Disabled by itself beforehand, so enabling the panel alone would not bring it back. The call
    // has to reach down two levels.
    deep->setEnabled(false);
    const QList<QWidget *> tree = {&panel, nested, deep, button};
    // Qt disables what lies inside a disabled widget by itself; what counts is each widget's own state.
    const auto disabledItself = [](const QWidget *widget) {
        // Qt sets this attribute on a widget that was disabled explicitly, not on one that is
        // disabled through its parent. isEnabled() could not tell the two apart.
        return widget->testAttribute(Qt::WA_ForceDisabled);
    };

    EXPECT_TRUE(WidgetUtils::enableEntireComponent(&panel, true));
    for (const QWidget *widget : tree)
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();

    EXPECT_TRUE(WidgetUtils::enableEntireComponent(&panel, false));
    for (const QWidget *widget : tree)
        EXPECT_TRUE(disabledItself(widget)) << widget->metaObject()->className();
    // A dialog is a child of the panel as an object but a window of its own, so the walk leaves it
    // out.
    EXPECT_FALSE(disabledItself(owned));
}

TEST_F(UiUtilsTest, FocusCountsInsideTheComponentOnly)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *panel = new QWidget;
    auto *panelLayout = new QVBoxLayout(panel);
    auto *inner = new QLineEdit;
    panelLayout->addWidget(inner);
    auto *outer = new QLineEdit;
    layout->addWidget(panel);
    layout->addWidget(outer);
    window.show();
    window.activateWindow();
    // A widget has keyboard focus only while its window is active, so the focus checks must wait
    // for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    inner->setFocus();
    EXPECT_TRUE(WidgetUtils::componentOrChildHasFocus(panel));
    // A component counts as well when it holds the focus itself, without any children.
    EXPECT_TRUE(WidgetUtils::componentOrChildHasFocus(inner));
    EXPECT_FALSE(WidgetUtils::componentOrChildHasFocus(outer));

    outer->setFocus();
    EXPECT_FALSE(WidgetUtils::componentOrChildHasFocus(panel));
    EXPECT_TRUE(WidgetUtils::componentOrChildHasFocus(&window));
}

TEST_F(UiUtilsTest, CentringOverARectangleNeverGoesNegative)
{
    struct Case
    {
        const char *name;
        QSize size;
        QRect reference;
        QPoint expected;
    };
    // Each coordinate is the reference's start plus half the spare room, cut off at 0. Larger: 10
    // + (200 - 400) / 2 = -90 becomes 0. Inside: 100 + (300 - 100) / 2 = 200 and 100 + (200 - 50)
    // / 2 = 175. Odd sizes: (200 - 101) / 2 = 49 and (100 - 51) / 2 = 24. Second screen: 1920 +
    // (1280 - 200) / 2 = 2460 and (1024 - 100) / 2 = 462.
    const Case cases[] = {
        {"larger than the reference", {400, 300}, {10, 10, 200, 100}, {0, 0}},
        {"inside the reference", {100, 50}, {100, 100, 300, 200}, {200, 175}},
        {"halves cut toward zero", {101, 51}, {0, 0, 200, 100}, {49, 24}},
        {"on a second screen", {200, 100}, {1920, 0, 1280, 1024}, {2460, 462}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UiUtils::getLocationRelativeTo(c.size, c.reference), c.expected);
    }

    QWidget reference;
    reference.setGeometry(100, 100, 300, 200);
    QWidget placed;
    placed.resize(100, 50);
    // The widget version must agree with the plain one, so the numbers repeat the "inside the
    // reference" case.
    EXPECT_EQ(WidgetUtils::getLocationRelativeTo(&placed, &reference), QPoint(200, 175));
}

TEST_F(UiUtilsTest, AWindowTakesItsShareOfTheScreenCentred)
{
    QWidget window;
    // The full screen geometry, not the part left free by panels or docks.
    const QRect screen = window.screen()->geometry();
    struct Case
    {
        double fraction;
        QRect expected;
    };
    // Half of the screen leaves a quarter free on each side: a width of 800 gives 400, placed 200
    // from the left. An odd width rounds up, so 801 gives 401.
    const Case cases[] = {
        {1.0, screen},
        {0.5,
         QRect(screen.x() + screen.width() / 4,
               screen.y() + screen.height() / 4,
               (screen.width() + 1) / 2,
               (screen.height() + 1) / 2)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fraction);
        WidgetUtils::setDimensionToPercentageOfScreen(&window, c.fraction);
        EXPECT_EQ(window.size(), c.expected.size());
        EXPECT_EQ(window.pos(), c.expected.topLeft());
    }
}

TEST_F(UiUtilsTest, TheQtPresenterTellsWithAMessageBox)
{
    QWidget owner;
    UD::Message message;
    message.parent = &owner;
    message.title = "Card Full";
    message.text = "<html>The card is full.<p>Free some space.";
    message.messageKind = UD::WARNING_MESSAGE;
    // A message with no question, list, field or check box merely tells something, and this is
    // what sends it to a plain message box.
    ASSERT_TRUE(QtUserDialogs::onlyTells(message));

    const std::unique_ptr<QMessageBox> box = QtUserDialogs::buildMessageBox(message);
    EXPECT_EQ(box->windowTitle(), "Card Full");
    // The markup is handed over as it is and left for the box to render.
    EXPECT_EQ(box->text(), message.text);
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().at(0)->text(), "OK");
    EXPECT_EQ(box->parentWidget(), &owner);
    EXPECT_FALSE(box->isVisible());

    struct Kind
    {
        int messageKind;
        QMessageBox::Icon icon;
    };
    // Changes the kind alone and reuses the rest of the message. The warning icon was checked
    // above.
    for (const Kind &kind : {Kind{UD::PLAIN_MESSAGE, QMessageBox::NoIcon},
                             Kind{UD::ERROR_MESSAGE, QMessageBox::Critical},
                             Kind{UD::INFORMATION_MESSAGE, QMessageBox::Information},
                             Kind{UD::QUESTION_MESSAGE, QMessageBox::Question}}) {
        SCOPED_TRACE(kind.messageKind);
        message.messageKind = kind.messageKind;
        EXPECT_EQ(QtUserDialogs::buildMessageBox(message)->icon(), kind.icon);
    }
}

TEST_F(UiUtilsTest, TheQtPresentersMessageBoxBreaksLinesOnlyWhereTheTextDoes)
{
    UD::Message message;
    message.title = "Billing Information Not Found";
    // Wider than half the offscreen screen, within two thirds of it.
    message.text = "<html>The billing information was not found: it has been downloaded<p>to another computer.";
    QtUserDialogs presenter;
    // Starts with the failing value, so the test cannot pass if the timer's code never runs.
    bool wrapped = true;
    // The timer is tied to this object. It is declared after the locals the lambda refers to and
    // so is destroyed before them, which drops a timer that has not fired.
    QObject context;
    // Queued before showModal, which blocks. The box's own event loop then runs it while the box
    // is open.
    QTimer::singleShot(0, &context, [&wrapped, &message] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is open";
            return;
        }
        // The object name Qt gives to the text label inside a QMessageBox.
        const QLabel *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        // As wide as the text's longest line, so that no line breaks before its end.
        QLabel unwrapped(message.text);
        // The comparison label needs the box's font, or the two widths would not be comparable.
        unwrapped.setFont(label->font());
        wrapped = label->contentsRect().width() < unwrapped.sizeHint().width();
        // Closes the box, so that showModal below can return.
        box->buttons().at(0)->click();
    });
    presenter.showModal(message);
    EXPECT_FALSE(wrapped);
}

TEST_F(UiUtilsTest, TheQtPresenterAsksWithTheButtonsInTheirOrder)
{
    struct Case
    {
        const char *name;
        int optionKind;
        QStringList buttonTexts;
        int initialButton;
        QStringList expected;
        int expectedDefault;
    };
    // Without explicit texts the option kind supplies the buttons; with them the kind is ignored.
    // The initial button is an index into that order, and -1 falls back to the first button.
    const Case cases[] = {
        {"yes and no", UD::YES_NO_OPTION, {}, -1, {"Yes", "No"}, 0},
        {"yes, no and cancel", UD::YES_NO_CANCEL_OPTION, {}, 2, {"Yes", "No", "Cancel"}, 2},
        {"OK and cancel", UD::OK_CANCEL_OPTION, {}, 0, {"OK", "Cancel"}, 0},
        {"explicit texts win", UD::YES_NO_OPTION, {"Trash Image", "Cancel"}, 1, {"Trash Image", "Cancel"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UD::Message message;
        message.title = "Select an Option";
        message.text = "Delete this image?";
        message.messageKind = UD::QUESTION_MESSAGE;
        message.optionKind = c.optionKind;
        message.buttonTexts = c.buttonTexts;
        message.initialButton = c.initialButton;
        // Having a question to ask is what routes the message to an OptionDialog.
        ASSERT_FALSE(QtUserDialogs::onlyTells(message));

        const std::unique_ptr<OptionDialog> dialog = QtUserDialogs::buildOptionDialog(message);
        EXPECT_EQ(dialog->windowTitle(), "Select an Option");
        EXPECT_TRUE(dialog->isModal());
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->messageLabel()->text(), "Delete this image?");
        EXPECT_FALSE(dialog->iconLabel()->pixmap().isNull());
        QStringList texts;
        for (const QPushButton *button : dialog->buttons())
            texts.append(button->text());
        EXPECT_EQ(texts, c.expected);
        EXPECT_TRUE(dialog->buttons().at(c.expectedDefault)->isDefault());
        EXPECT_EQ(dialog->checkBox(), nullptr);
        EXPECT_EQ(dialog->inputField(), nullptr);

        // Until a button is pressed the answer counts as closed. After that it is the button's
        // index: the last of "Yes", "No", "Cancel" gives 2. The dialog need not be visible for
        // click() to work.
        EXPECT_EQ(dialog->chosenOption(), UD::CLOSED_OPTION);
        dialog->buttons().last()->click();
        EXPECT_EQ(dialog->chosenOption(), int(c.expected.size()) - 1);
    }
}

TEST_F(UiUtilsTest, TheQtPresentersListIsAReadOnlyWrappingAreaUnderTheText)
{
    UD::Message message;
    message.title = "Relink Complete";
    message.text = "<html>0 files successfully relinked.";
    message.listText = "Unable to relink the following images:\nIMG_0001.jpg, IMG_0002.jpg";
    // The list alone is enough to need an OptionDialog, even though nothing is asked.
    ASSERT_FALSE(QtUserDialogs::onlyTells(message)) << "a plain message box has no room for the list";

    const std::unique_ptr<OptionDialog> dialog = QtUserDialogs::buildOptionDialog(message);
    ASSERT_NE(dialog->listArea(), nullptr);
    EXPECT_EQ(dialog->listArea()->toPlainText(), message.listText);
    EXPECT_TRUE(dialog->listArea()->isReadOnly());
    EXPECT_EQ(dialog->listArea()->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    // A shared parent shows that text and list are laid out together in one container.
    EXPECT_EQ(dialog->messageLabel()->parentWidget(), dialog->listArea()->parentWidget());
    // The list is output and must not be mistaken for typed input, which stays empty without a
    // field.
    EXPECT_EQ(dialog->inputText(), QString());
}

TEST_F(UiUtilsTest, TheQtPresentersCheckBoxAndFieldSitOnTheMessageGrid)
{
    UD::Message message;
    message.text = "Black and White also orders the service.";
    message.optionKind = UD::YES_NO_OPTION;
    message.checkBoxCaption = "Don't show this message again";

    const std::unique_ptr<OptionDialog> ticking = QtUserDialogs::buildOptionDialog(message);
    ASSERT_NE(ticking->checkBox(), nullptr);
    EXPECT_EQ(ticking->checkBox()->text(), "Don't show this message again");
    EXPECT_FALSE(ticking->checkBox()->isChecked());
    EXPECT_EQ(ticking->messageLabel()->parentWidget(), ticking->checkBox()->parentWidget());
    EXPECT_EQ(ticking->inputText(), QString()) << "no field, nothing to read";
    ticking->checkBox()->setChecked(true);
    // Dismissing the dialog yields the closed option, but the tick is kept and can still be read.
    ticking->reject();
    EXPECT_EQ(ticking->chosenOption(), UD::CLOSED_OPTION);
    EXPECT_TRUE(ticking->isTicked());

    // The same message is used again: clearing the caption takes the check box away, and setting
    // an input text adds the field.
    message.checkBoxCaption = QString();
    message.inputText = "Roll";
    const std::unique_ptr<OptionDialog> typing = QtUserDialogs::buildOptionDialog(message);
    ASSERT_NE(typing->inputField(), nullptr);
    EXPECT_EQ(typing->inputField()->text(), "Roll");
    // The cursor stands behind the four letters of "Roll", so typing " 12" below appends and gives
    // "Roll 12".
    EXPECT_EQ(typing->inputField()->cursorPosition(), 4);
    typing->show();
    // The field can have the focus only once its window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(typing.get()));
    EXPECT_TRUE(typing->inputField()->hasFocus());
    QTest::keyClicks(typing->inputField(), " 12");
    // The second button is "No". The typed text remains readable whichever button ends the dialog.
    typing->buttons().at(1)->click();
    EXPECT_EQ(typing->chosenOption(), 1);
    EXPECT_EQ(typing->inputText(), "Roll 12");
}

TEST_F(UiUtilsTest, TheQtPresentersQuestionsAreSizedToTheirTextAsItsMessageBoxesAre)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Half the usable width of the screen is the limit at which long texts have to wrap.
    const int half = screen->availableGeometry().width() / 2;
    UD::Message message;
    message.title = "Rename Image?";
    message.messageKind = UD::QUESTION_MESSAGE;
    message.buttonTexts = {"Cancel", "Skip Image", "Rename"};
    message.checkBoxCaption = "Remember for the rest of this folder";
    struct Case
    {
        const char *name;
        QString text;
        bool wraps;
    };
    const QString sentence
        = "by pressing the \"Rename\" button (Note: this will not change your original "
          "High-Res image's name), or skip adding this image by pressing \"Skip Image\". "
          "If you would like to stop adding images all together, press the \"Cancel\" button.";
    // One text must be wider than the limit and the other must fit, while buttons and check box
    // stay the same. A difference in size then comes from the text alone.
    for (const Case &c :
         {Case{"a long paragraph wraps at half the screen",
               "<html>There is already an image named the same: <p><p>IMG_0001.JPG<p><p>" + sentence,
               true},
          Case{"a short question keeps its lines", "<html>Rename the image?<p>IMG_0001.JPG", false}}) {
        SCOPED_TRACE(c.name);
        message.text = c.text;
        const std::unique_ptr<OptionDialog> dialog = QtUserDialogs::buildOptionDialog(message);
        dialog->show();
        // Sizes are final only once the dialog is up, so the measuring waits for it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QLabel *label = dialog->messageLabel();
        // A label without word wrap reports the width of its longest line, which is the yardstick
        // for both cases.
        QLabel unwrapped(c.text);
        unwrapped.setFont(label->font());
        if (c.wraps) {
            // Guards the test itself: on a wide screen or with a narrow font the text might fit
            // and prove nothing.
            EXPECT_GT(unwrapped.sizeHint().width(), half) << "the case must need wrapping";
            EXPECT_LE(label->width(), half);
            // The extra 200 leaves room for what stands beside the text, such as the icon and
            // margins.
            EXPECT_LE(dialog->width(), half + 200);
            // Every wrapped line is shown.
            EXPECT_GE(label->height(), label->heightForWidth(label->width()));
        } else {
            EXPECT_GE(label->contentsRect().width(), unwrapped.sizeHint().width());
        }
        // The buttons and the box fit in.
        for (const QPushButton *button : dialog->buttons())
            EXPECT_TRUE(
                dialog->rect().contains(QRect(button->mapTo(dialog.get(), QPoint(0, 0)), button->size())))
                << button->text().toStdString();
        // Closes this dialog before the next round opens its own.
        dialog->reject();
    }
}

TEST_F(UiUtilsTest, TheQtPresentersFieldStandsAboveItsCheckBoxAndBothAreRead)
{
    UD::Message message;
    message.title = "Group Name?";
    message.text = "<html><P>Please enter in a name for this group.";
    message.buttonTexts = QStringList{"OK", "Cancel"};
    message.inputText = "";
    message.checkBoxCaption = "Make this a default group";

    QtUserDialogs presenter;
    // Registered before showModal, which blocks until the handler has pressed a button. The
    // returned watch is held so that fired() can tell afterwards whether the handler ran.
    const std::unique_ptr<test::WindowWatch> answering = test::whenWindowShows("Group Name?", [](QWidget *window) {
        auto *dialog = dynamic_cast<OptionDialog *>(window);
        ASSERT_NE(dialog, nullptr);
        ASSERT_NE(dialog->inputField(), nullptr);
        ASSERT_NE(dialog->checkBox(), nullptr);
        // geometry() is relative to the parent, so the top and bottom comparisons below need a
        // common one.
        EXPECT_EQ(dialog->inputField()->parentWidget(), dialog->checkBox()->parentWidget());
        EXPECT_LT(dialog->messageLabel()->geometry().bottom(), dialog->inputField()->geometry().top());
        EXPECT_LT(dialog->inputField()->geometry().bottom(), dialog->checkBox()->geometry().top());
        QTest::keyClicks(dialog->inputField(), "Kids");
        // Aims near the left edge, at the tick box itself. The middle of a stretched check box can
        // lie outside the part that reacts to clicks.
        QTest::mouseClick(dialog->checkBox(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, dialog->checkBox()->height() / 2));
        QTest::mouseClick(dialog->buttons().at(0), Qt::LeftButton);
    });
    const UD::Answer answer = presenter.showModal(message);
    EXPECT_TRUE(answering->fired());
    // Index 0 is "OK". Button, text and tick all come back in one answer.
    EXPECT_EQ(answer.option, 0);
    EXPECT_EQ(answer.text, "Kids");
    EXPECT_TRUE(answer.ticked);
}

TEST_F(UiUtilsTest, TheQtPresenterReturnsTheButtonPressedOrClosedWithoutOne)
{
    QtUserDialogs presenter;
    UD::Message question;
    question.title = "Select an Option";
    question.text = "Delete these images?";
    question.optionKind = UD::YES_NO_OPTION;
    question.checkBoxCaption = "Remember";

    struct Case
    {
        const char *name;
        std::function<void(OptionDialog *)> act;
        int expectedOption;
        bool expectedTicked;
    };
    // Pressing "No" gives its index, 1. Closing the window gives the closed option instead of an
    // index, yet the tick made before is still reported.
    const Case cases[] = {
        {"No pressed", [](OptionDialog *dialog) { dialog->buttons().at(1)->click(); }, 1, false},
        {"ticked, then closed",
         [](OptionDialog *dialog) {
             dialog->checkBox()->setChecked(true);
             dialog->close();
         },
         UD::CLOSED_OPTION,
         true},
    };
    QObject context;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Runs once the dialog's own loop has started.
        QTimer::singleShot(0, &context, [&c] {
            QWidget *open = QApplication::activeModalWidget();
            auto *dialog = dynamic_cast<OptionDialog *>(open);
            if (!dialog) {
                ADD_FAILURE() << "no option dialog is open";
                // Closes whatever else is open, since showModal would otherwise wait forever and
                // the failure would never be reported.
                if (open)
                    open->close();
                return;
            }
            c.act(dialog);
        });
        const UD::Answer answer = presenter.showModal(question);
        EXPECT_EQ(answer.option, c.expectedOption);
        EXPECT_EQ(answer.ticked, c.expectedTicked);
    }
}

TEST_F(UiUtilsTest, TheQtPresentersNonModalMessageSitsOverItsOwner)
{
    QWidget owner;
    owner.setGeometry(100, 100, 600, 400);
    UD::Message message;
    message.parent = &owner;
    message.title = "Upload";
    message.text = "Uploading in the background.";

    std::unique_ptr<QDialog> dialog = QtUserDialogs::buildNonModalDialog(message);
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Upload");
    EXPECT_EQ(dialog->parentWidget(), &owner);
    // Centred over the owner including its window frame, by the same arithmetic that the centring
    // test checks with numbers.
    EXPECT_EQ(dialog->pos(), UiUtils::getLocationRelativeTo(dialog->size(), owner.frameGeometry()));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
    QPushButton *ok = dialog->findChild<QPushButton *>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");

    dialog->show();
    // Pressing OK makes the dialog delete itself, so the unique_ptr must give it up first or it
    // would be deleted twice. The QPointer turns null when that happens.
    QPointer<QDialog> watched = dialog.release();
    ok->click();
    // The deletion is only scheduled by the click, and no event loop runs here to carry it out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "OK disposes the dialog";
}

TEST_F(UiUtilsTest, TheStartUpPutsTheQtDialogsInFront)
{
    QtUserDialogs::install();
    const bool qtInFront = std::dynamic_pointer_cast<QtUserDialogs>(UiUtils::userDialogs()) != nullptr;
    // Puts the scripted user back before anything is checked, so code that runs later does not
    // open real dialogs that wait for an answer.
    ScriptedUser::install();
    EXPECT_TRUE(qtInFront);
}

} // namespace
} // namespace orvella
