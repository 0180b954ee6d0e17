#include "base/UiUtils.h"

#include "framework/OptionDialog.h"
#include "framework/QtUserDialogs.h"
#include "base/settings/SystemPreferences.h"
#include "base/UserDialogs.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

namespace orvella {
namespace {

using test::ScriptedUser;
using UD = UserDialogs;

const char *const UiPrefsFile = "Orvella/System Preferences/Preferences.xml";
constexpr int kUiDeadlineMs = 5000;

// Runs the GUI thread's events until the condition holds; the deadline only guards against a hang.
bool eventsUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    QTimer::singleShot(kUiDeadlineMs, &loop, &QEventLoop::quit);
    check.start(1);
    if (!done())
        loop.exec();
    return done();
}

// A thread of the test's own, joined when it goes.
class Worker
{
public:
    explicit Worker(std::function<void()> body)
        : m_thread(QThread::create(std::move(body)))
    {
        m_thread->start();
    }
    ~Worker() { m_thread->wait(); }

    bool isFinished() const { return m_thread->isFinished(); }
    // Blocks the GUI thread: nothing queued for it runs meanwhile.
    void join() { m_thread->wait(); }

private:
    std::unique_ptr<QThread> m_thread;
};

class UiUtilsTest : public test::TempHomeTest
{
protected:
    ScriptedUser &user() { return ScriptedUser::current(); }
};

TEST_F(UiUtilsTest, TwoQueuedMessagesFromAWorkerShowInOrderWithoutBlockingIt)
{
    Worker worker([] {
        UiUtils::showMessageLater(
            nullptr, "<html>The card is full.<p>Free some space.", "Card Full", UD::ERROR_MESSAGE);
        UiUtils::showMessageLater(nullptr, "Export finished.", "Done", UD::INFORMATION_MESSAGE);
    });
    worker.join();
    EXPECT_EQ(user().shownCount(), 0u) << "the worker returned while the GUI thread showed nothing";

    ASSERT_TRUE(eventsUntil([&] { return user().shownCount() == 2; }));
    const std::vector<ScriptedUser::Shown> shown = user().shown();
    EXPECT_EQ(shown[0].message.title, "Card Full");
    EXPECT_EQ(shown[0].message.text, "<html>The card is full.<p>Free some space.");
    EXPECT_EQ(shown[0].message.messageKind, UD::ERROR_MESSAGE);
    EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
    EXPECT_TRUE(shown[0].modal);
    EXPECT_EQ(shown[1].message.title, "Done");
    EXPECT_EQ(shown[1].message.messageKind, UD::INFORMATION_MESSAGE);
}

TEST_F(UiUtilsTest, AQueuedMessageWaitsBehindTheGuiThreadsEventsEvenThere)
{
    QWidget owner;
    UiUtils::showMessageLater(&owner, "Saved.", "Project", UD::PLAIN_MESSAGE, QRect(1920, 0, 1280, 1024));
    EXPECT_EQ(user().shownCount(), 0u);

    ASSERT_TRUE(eventsUntil([&] { return user().shownCount() == 1; }));
    const UD::Message shown = user().shown().at(0).message;
    EXPECT_EQ(shown.parent, &owner);
    ASSERT_TRUE(shown.screen.has_value());
    EXPECT_EQ(*shown.screen, QRect(1920, 0, 1280, 1024));
}

TEST_F(UiUtilsTest, AQueuedMessageWhoseParentWentAwayStillShows)
{
    auto owner = std::make_unique<QWidget>();
    UiUtils::showMessageLater(owner.get(), "Lab updated.", "Update", UD::PLAIN_MESSAGE);
    owner.reset();

    ASSERT_TRUE(eventsUntil([&] { return user().shownCount() == 1; }));
    EXPECT_EQ(user().shown().at(0).message.parent, nullptr) << "no main window exists in this test";
}

TEST_F(UiUtilsTest, AWaitingMessageReturnsOnlyAfterTheUserAnswers)
{
    for (const bool throughWorker : {false, true}) {
        SCOPED_TRACE(throughWorker ? "through a background task" : "straight");
        test::ScriptedUser::install();
        std::atomic<bool> returned = false;
        std::atomic<bool> result = false;
        bool returnedWhileShown = true;
        bool shownOnGuiThread = false;
        user().setWhileShown([&](const UD::Message &) {
            returnedWhileShown = returned;
            shownOnGuiThread = UiUtils::isGuiThread();
        });

        Worker worker([&] {
            result = UiUtils::showMessageAndWait(
                nullptr, "Opening the project.", "Open", UD::PLAIN_MESSAGE, throughWorker);
            returned = true;
        });
        ASSERT_TRUE(eventsUntil([&] { return returned.load(); }));

        EXPECT_TRUE(result);
        EXPECT_EQ(user().shownCount(), 1u);
        EXPECT_FALSE(returnedWhileShown) << "the caller waited for the answer";
        EXPECT_TRUE(shownOnGuiThread);
    }
}

TEST_F(UiUtilsTest, OnTheGuiThreadAWaitingMessageIsShownThereAndReturnsAfterTheAnswer)
{
    bool answered = false;
    user().setWhileShown([&](const UD::Message &) { answered = true; });

    EXPECT_TRUE(UiUtils::showMessageAndWait(nullptr, "Welcome.", "Start", UD::PLAIN_MESSAGE, true));
    EXPECT_TRUE(answered);
    EXPECT_EQ(user().shownCount(), 1u);
}

TEST_F(UiUtilsTest, AnInterruptedWaitGivesFalseAndTheMessageStillShows)
{
    std::atomic<bool> result = true;
    test::LogCapture log;
    {
        Worker worker([&] {
            QThread::currentThread()->requestInterruption();
            result = UiUtils::showMessageAndWait(nullptr, "Stopping.", "Stop", UD::PLAIN_MESSAGE);
        });
        worker.join();
    }
    EXPECT_FALSE(result);
    EXPECT_NE(log.text().find(" COULD NOT WAIT TO SHOW A MESSAGE IN THE UiUtils CLASS "), std::string::npos)
        << log.text();
    EXPECT_TRUE(eventsUntil([&] { return user().shownCount() == 1; }));
}

TEST_F(UiUtilsTest, InvokeAndWaitReportsATaskThatThrows)
{
    const auto failing = [] {
        throw std::runtime_error("the lab file is damaged");
    };
    IoStatus onGuiThread = UiUtils::invokeAndWait(failing);
    EXPECT_FALSE(onGuiThread);
    EXPECT_EQ(onGuiThread.errorMessage(), "the lab file is damaged");

    std::optional<IoStatus> fromWorker;
    Worker worker([&] { fromWorker = UiUtils::invokeAndWait(failing); });
    ASSERT_TRUE(eventsUntil([&] { return worker.isFinished(); }));
    ASSERT_TRUE(fromWorker.has_value());
    EXPECT_FALSE(*fromWorker);
    EXPECT_EQ(fromWorker->errorMessage(), "the lab file is damaged");

    bool ran = false;
    EXPECT_TRUE(UiUtils::invokeAndWait([&] { ran = true; }));
    EXPECT_TRUE(ran) << "on the GUI thread the task runs at once";
}

TEST_F(UiUtilsTest, TheCheckBoxMessageHandsBackOptionAndTickAndStoresNothing)
{
    struct Case
    {
        const char *name;
        ScriptedUser::Reply reply;
        int expectedOption;
        bool expectedTicked;
    };
    const Case cases[] = {
        {"second button, ticked", {1, true, QString()}, 1, true},
        {"first button, not ticked", {0, false, QString()}, 0, false},
        {"closed by the close box, ticked", {UD::CLOSED_OPTION, true, QString()}, UD::CLOSED_OPTION, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        user().answer("Black and White", c.reply);

        const UiUtils::CheckBoxAnswer answer
            = UiUtils::showMessageWithCheckBox(nullptr,
                                               "Black and White also orders the service.",
                                               "Will Preview and Order",
                                               UD::YES_NO_OPTION,
                                               UD::WARNING_MESSAGE,
                                               QIcon(),
                                               {},
                                               0,
                                               "Don't show this message again");

        EXPECT_EQ(answer.option, c.expectedOption);
        EXPECT_EQ(answer.ticked, c.expectedTicked);
        ASSERT_EQ(user().shownCount(), 1u);
        const ScriptedUser::Shown shown = user().shown().at(0);
        EXPECT_EQ(shown.message.checkBoxCaption, "Don't show this message again");
        EXPECT_EQ(shown.buttons, (QStringList{"Yes", "No"}));
        EXPECT_EQ(shown.message.messageKind, UD::WARNING_MESSAGE);
    }
    EXPECT_FALSE(QFile::exists(pathInHome(UiPrefsFile)));
    EXPECT_TRUE(SystemPreferences::getShowNoRotateWarning());
    EXPECT_TRUE(SystemPreferences::getShowBWOrderingWarning());
}

TEST_F(UiUtilsTest, TickingTheNoRotationWarningSavesTheSwitchAtOnce)
{
    user().answer("rotated", {1, true, QString()});

    const int option = UiUtils::showNoRotationWarning(nullptr,
                                                      "These images cannot be rotated.",
                                                      "No Rotation",
                                                      UD::DEFAULT_OPTION,
                                                      UD::WARNING_MESSAGE,
                                                      QIcon(),
                                                      {"Continue", "Cancel"},
                                                      0);

    EXPECT_EQ(option, 1);
    EXPECT_EQ(user().shown().at(0).message.checkBoxCaption, "Don't show this message again");
    EXPECT_EQ(user().shown().at(0).buttons, (QStringList{"Continue", "Cancel"}));
    const test::OutsideToolRun read = test::runOutsideTool(
        "xmllint", {"--xpath", "string(//show-no-rotate-warning)", pathInHome(UiPrefsFile)});
    EXPECT_EQ(read.exitCode, 0) << read.output.toStdString();
    EXPECT_EQ(read.output.trimmed(), "false");
}

TEST_F(UiUtilsTest, AnUntickedNoRotationWarningStoresNothing)
{
    user().answer("rotated", {0, false, QString()});

    EXPECT_EQ(UiUtils::showNoRotationWarning(nullptr,
                                             "These images cannot be rotated.",
                                             "No Rotation",
                                             UD::DEFAULT_OPTION,
                                             UD::WARNING_MESSAGE,
                                             QIcon(),
                                             {},
                                             0),
              0);
    EXPECT_FALSE(QFile::exists(pathInHome(UiPrefsFile)));
}

TEST_F(UiUtilsTest, TheInputPromptReturnsTheFieldsTextWhicheverButtonClosedIt)
{
    struct Case
    {
        const char *name;
        ScriptedUser::Reply reply;
        QString initialText;
        QString expected;
    };
    const Case cases[] = {
        {"edited, then Cancel", {1, false, "Roll 12"}, "Roll", "Roll 12"},
        {"OK without editing", {0, false, QString()}, "Roll", "Roll"},
        {"closed without editing", {UD::CLOSED_OPTION, false, QString()}, "Roll", "Roll"},
        {"no initial text", {0, false, QString()}, QString(), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUser::install();
        user().answer("Group Name", c.reply);

        const QString text = UiUtils::showGetInputText(nullptr,
                                                       "Name the new group:",
                                                       "Group Name",
                                                       UD::QUESTION_MESSAGE,
                                                       UD::OK_CANCEL_OPTION,
                                                       QIcon(),
                                                       {},
                                                       0,
                                                       c.initialText);

        EXPECT_EQ(text, c.expected);
        EXPECT_FALSE(text.isNull());
        ASSERT_EQ(user().shownCount(), 1u);
        EXPECT_EQ(user().shown().at(0).buttons, (QStringList{"OK", "Cancel"}));
        EXPECT_FALSE(user().shown().at(0).message.inputText.isNull()) << "the prompt has a field";
    }
}

TEST_F(UiUtilsTest, AQuestionAskedFromAWorkerIsAnsweredOnTheGuiThread)
{
    bool shownOnGuiThread = false;
    user().setWhileShown([&](const UD::Message &) { shownOnGuiThread = UiUtils::isGuiThread(); });
    user().answer("Trash", {1, true, QString()});
    std::optional<UiUtils::CheckBoxAnswer> answer;

    Worker worker([&] {
        answer = UiUtils::showMessageWithCheckBox(nullptr,
                                                  "Trash the image?",
                                                  "Trash",
                                                  UD::YES_NO_OPTION,
                                                  UD::QUESTION_MESSAGE,
                                                  QIcon(),
                                                  {},
                                                  0,
                                                  "Remember");
    });
    ASSERT_TRUE(eventsUntil([&] { return worker.isFinished(); }));

    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->option, 1);
    EXPECT_TRUE(answer->ticked);
    EXPECT_TRUE(shownOnGuiThread);
}

TEST_F(UiUtilsTest, ANonModalMessageIsShownAndReturnsAtOnce)
{
    QWidget owner;
    UiUtils::showNonModalMessage(&owner, "Uploading in the background.", "Upload");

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
    const Case cases[] = {
        {"owned by a window", &window, &window},
        {"a widget inside a window owns nothing", inside, nullptr},
        {"no owner", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QDialog> dialog(UiUtils::buildPleaseWaitDialog(c.owner));
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->parentWidget(), c.expectedParent);
        EXPECT_EQ(dialog->windowTitle(), "Updating");
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_FALSE(dialog->isModal());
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
    Worker worker([&] { built = UiUtils::buildPleaseWaitDialog(nullptr); });
    ASSERT_TRUE(eventsUntil([&] { return worker.isFinished(); }));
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
    deep->setEnabled(false);
    const QList<QWidget *> tree = {&panel, nested, deep, button};
    // Qt disables what lies inside a disabled widget by itself; what counts is each widget's own state.
    const auto disabledItself = [](const QWidget *widget) {
        return widget->testAttribute(Qt::WA_ForceDisabled);
    };

    EXPECT_TRUE(UiUtils::enableEntireComponent(&panel, true));
    for (const QWidget *widget : tree)
        EXPECT_TRUE(widget->isEnabled()) << widget->metaObject()->className();

    EXPECT_TRUE(UiUtils::enableEntireComponent(&panel, false));
    for (const QWidget *widget : tree)
        EXPECT_TRUE(disabledItself(widget)) << widget->metaObject()->className();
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
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    inner->setFocus();
    EXPECT_TRUE(UiUtils::componentOrChildHasFocus(panel));
    EXPECT_TRUE(UiUtils::componentOrChildHasFocus(inner));
    EXPECT_FALSE(UiUtils::componentOrChildHasFocus(outer));

    outer->setFocus();
    EXPECT_FALSE(UiUtils::componentOrChildHasFocus(panel));
    EXPECT_TRUE(UiUtils::componentOrChildHasFocus(&window));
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
    EXPECT_EQ(UiUtils::getLocationRelativeTo(&placed, &reference), QPoint(200, 175));
}

TEST_F(UiUtilsTest, AWindowTakesItsShareOfTheScreenCentred)
{
    QWidget window;
    const QRect screen = window.screen()->geometry();
    struct Case
    {
        double fraction;
        QRect expected;
    };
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
        UiUtils::setDimensionToPercentageOfScreen(&window, c.fraction);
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
    ASSERT_TRUE(QtUserDialogs::onlyTells(message));

    const std::unique_ptr<QMessageBox> box = QtUserDialogs::buildMessageBox(message);
    EXPECT_EQ(box->windowTitle(), "Card Full");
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
    for (const Kind &kind : {Kind{UD::PLAIN_MESSAGE, QMessageBox::NoIcon},
                             Kind{UD::ERROR_MESSAGE, QMessageBox::Critical},
                             Kind{UD::INFORMATION_MESSAGE, QMessageBox::Information},
                             Kind{UD::QUESTION_MESSAGE, QMessageBox::Question}}) {
        SCOPED_TRACE(kind.messageKind);
        message.messageKind = kind.messageKind;
        EXPECT_EQ(QtUserDialogs::buildMessageBox(message)->icon(), kind.icon);
    }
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

        EXPECT_EQ(dialog->chosenOption(), UD::CLOSED_OPTION);
        dialog->buttons().last()->click();
        EXPECT_EQ(dialog->chosenOption(), int(c.expected.size()) - 1);
    }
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
    ticking->reject();
    EXPECT_EQ(ticking->chosenOption(), UD::CLOSED_OPTION);
    EXPECT_TRUE(ticking->isTicked());

    message.checkBoxCaption = QString();
    message.inputText = "Roll";
    const std::unique_ptr<OptionDialog> typing = QtUserDialogs::buildOptionDialog(message);
    ASSERT_NE(typing->inputField(), nullptr);
    EXPECT_EQ(typing->inputField()->text(), "Roll");
    EXPECT_EQ(typing->inputField()->cursorPosition(), 4);
    typing->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(typing.get()));
    EXPECT_TRUE(typing->inputField()->hasFocus());
    QTest::keyClicks(typing->inputField(), " 12");
    typing->buttons().at(1)->click();
    EXPECT_EQ(typing->chosenOption(), 1);
    EXPECT_EQ(typing->inputText(), "Roll 12");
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
    EXPECT_EQ(dialog->pos(), UiUtils::getLocationRelativeTo(dialog->size(), owner.frameGeometry()));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "not resizable";
    QPushButton *ok = dialog->findChild<QPushButton *>();
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");

    dialog->show();
    QPointer<QDialog> watched = dialog.release();
    ok->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull()) << "OK disposes the dialog";
}

} // namespace
} // namespace orvella
