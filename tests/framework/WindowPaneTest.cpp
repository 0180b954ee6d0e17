/*
 * Drives a pane window through its loading, layout modes, event guard, sizes, help pages and
 * title, and checks the results from outside. ProbePane answers the load, show, hide and drop
 * questions from plain flags and builds a content form whose widgets report through the content
 * listener to the pane's handlers. Those handlers, and LoggingForm on the context side, turn
 * events into short strings, so a test compares a log with the list it expects. The fixture gives
 * each test a fresh, unloaded pane, and the widget pointers can be used only after a successful
 * load.
 */
#include "framework/WindowPane.h"

#include "framework/RecordingListener.h"
#include "framework/TaskWindow.h"
#include "framework/ToolbarForm.h"
#include "framework/WindowEvent.h"
#include "framework/WindowEventBridge.h"
#include "framework/WindowForm.h"
#include "framework/WindowViewListener.h"
#include "support/TempHomeTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSplitter>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

// Readable sizes in failure messages.
inline void PrintTo(const QSize &size, std::ostream *out)
{
    *out << size.width() << "x" << size.height();
}

namespace orvella {
namespace {

// Gives the kind alone for a null command and joins the two otherwise: "action" with "go" becomes
// "action:go". The test is for null, so an empty but non-null command would still add the colon.
QString describe(const QString &kind, const WindowEvent &event)
{
    return event.command.isNull() ? kind : kind + ":" + event.command;
}

// A form for the context side that writes down what its side routes to it.
class LoggingForm : public WindowForm
{
public:
    // The kinds written here are the same as in ProbePane, so one expected string serves for both
    // sides of the pane.
    void handleActionEvent(const WindowEvent &e) override { log.append(describe("action", e)); }
    void handleChangeEvent(const WindowEvent &e) override { log.append(describe("change", e)); }
    void handleDocumentChange(const WindowEvent &e) override { log.append(describe("document", e)); }
    void handleDocumentInsert(const WindowEvent &e) override { log.append(describe("insert", e)); }
    void handleDocumentRemove(const WindowEvent &e) override { log.append(describe("remove", e)); }
    void handleFocusGain(const WindowEvent &e) override { log.append(describe("focusIn", e)); }
    void handleFocusLoss(const WindowEvent &e) override { log.append(describe("focusOut", e)); }

    QStringList log;
};

// A pane whose content form holds a help button, a plain button, a check box and a text field, all
// reporting to the content listener through the framework's own connections.
class ProbePane : public WindowPane
{
public:
    using WindowPane::WindowPane;

    // The answer is looked at before anything is built. A refused load therefore leaves the widget
    // pointers null and adds no half-made form, and the same pane can be loaded later once
    // loadAnswer is true.
    bool loadWindowPane() override
    {
        if (!loadAnswer)
            return false;
        form = loadWindowForm();
        // One column for each of the five widgets below. The cell strings give the column first,
        // so "4,0" is the fifth column of the single row.
        for (int i = 0; i < 5; ++i)
            form->addLayoutColumn(TableLayout::PREFERRED);
        form->addLayoutRow(TableLayout::PREFERRED);
        helpButton = form->loadBtnComponent(QString("Help"), kShowHelpCommand, "0,0", 0);
        goButton = form->loadBtnComponent(QString("Go"), "go", "1,0", 0);
        nestButton = form->loadBtnComponent(QString("Nest"), "nest", "2,0", 0);
        // Neither the check box nor the field is given a command, and their events are logged as a
        // bare kind such as "change" or "insert".
        check = new QCheckBox("Check", form);
        WindowEventBridge::connectChange(check, form->grid().listener());
        form->grid().addComponent(check, "3,0");
        field = new QLineEdit(form);
        WindowEventBridge::connectDocument(field, form->grid().listener());
        WindowEventBridge::connectFocus(field, form->grid().listener());
        form->grid().addComponent(field, "4,0");
        setContentForm(form);
        return true;
    }
    // The three answers are read at the time of the call, so a test can change its mind between
    // two operations on one pane.
    bool showWindowPane() override { return showAnswer; }
    bool hideWindowPane() override { return hideAnswer; }
    bool dropWindowPane() override { return dropAnswer; }

    void handleActionEvent(const WindowEvent &e) override
    {
        // Logged before onNest runs, so a nested event that got past the guard would show up after
        // "action:nest". An empty onNest is skipped, since calling an empty std::function throws.
        log.append(describe("action", e));
        if (e.command == "nest" && onNest)
            onNest();
    }
    void handleChangeEvent(const WindowEvent &e) override { log.append(describe("change", e)); }
    void handleDocumentChange(const WindowEvent &e) override { log.append(describe("document", e)); }
    void handleDocumentInsert(const WindowEvent &e) override { log.append(describe("insert", e)); }
    void handleDocumentRemove(const WindowEvent &e) override { log.append(describe("remove", e)); }
    void handleFocusGain(const WindowEvent &e) override { log.append(describe("focusIn", e)); }
    void handleFocusLoss(const WindowEvent &e) override { log.append(describe("focusOut", e)); }

    bool loadAnswer = true;
    bool showAnswer = true;
    bool hideAnswer = true;
    bool dropAnswer = true;
    // Runs inside the handler of the "nest" command, which is how a test raises a second event
    // while the first is still being handled.
    std::function<void()> onNest;
    QStringList log;
    // These pointers are null until loadWindowPane succeeds. The check box and the field have the
    // form as their Qt parent and are deleted with it.
    WindowForm *form = nullptr;
    QPushButton *helpButton = nullptr;
    QPushButton *goButton = nullptr;
    QPushButton *nestButton = nullptr;
    QCheckBox *check = nullptr;
    QLineEdit *field = nullptr;
};

class WindowPaneTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        m_pane = std::make_unique<ProbePane>(QString("Probe"));
    }
    void TearDown() override
    {
        // The pane goes first, so that its destructor still runs in the environment the base
        // fixture set up.
        m_pane.reset();
        test::TempHomeTest::TearDown();
    }

    // Focus events reach a widget only in an active window, so tests that rely on focus wait here.
    // The ASSERT ends just this helper, not the calling test, which goes on after a failure.
    void showActive()
    {
        m_pane->showWindow();
        QApplication::setActiveWindow(m_pane.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(m_pane.get()));
    }

    std::unique_ptr<ProbePane> m_pane;
};

// The seven guarded callbacks, called on a listener as a widget would, with what the handler logs.
struct GuardedCallback
{
    const char *name;
    std::function<void(WindowViewListener *, const WindowEvent &)> raise;
    // What describe gives for an event without a command, hence no colon.
    QString logged;
};

// Pairs each listener callback with the handler it must end in. The names differ between the two:
// changedUpdate arrives as "document", while stateChanged arrives as "change".
std::vector<GuardedCallback> guardedCallbacks()
{
    return {
        {"action", [](WindowViewListener *l, const WindowEvent &e) { l->actionPerformed(e); }, "action"},
        {"change", [](WindowViewListener *l, const WindowEvent &e) { l->stateChanged(e); }, "change"},
        {"document", [](WindowViewListener *l, const WindowEvent &e) { l->changedUpdate(e); }, "document"},
        {"insert", [](WindowViewListener *l, const WindowEvent &e) { l->insertUpdate(e); }, "insert"},
        {"remove", [](WindowViewListener *l, const WindowEvent &e) { l->removeUpdate(e); }, "remove"},
        {"focusIn", [](WindowViewListener *l, const WindowEvent &e) { l->focusGained(e); }, "focusIn"},
        {"focusOut", [](WindowViewListener *l, const WindowEvent &e) { l->focusLost(e); }, "focusOut"},
    };
}

TEST_F(WindowPaneTest, ModesFollowTheLayoutOperations)
{
    // Preparing the help side is not a load: the mode stays 0 until loadWindow runs as the first
    // step.
    ASSERT_TRUE(m_pane->loadHelpWindowPane(300, 200));
    EXPECT_EQ(m_pane->windowPaneMode(), 0);
    EXPECT_FALSE(m_pane->windowPaneLoaded());

    // Each step starts from the state the previous one left, so the order is part of the test. The
    // modes are 1 for single, 2 for double and 3 for double with help.
    struct Step
    {
        const char *name;
        std::function<void(WindowPane &)> run;
        int mode;
        bool contextShown;
        bool helpOnContext;
    };
    const std::vector<Step> steps = {
        {"load", [](WindowPane &p) { p.loadWindow(); }, 1, false, false},
        {"double", [](WindowPane &p) { p.setDoublePane(); }, 2, true, false},
        {"single", [](WindowPane &p) { p.setSinglePane(); }, 1, false, false},
        {"help", [](WindowPane &p) { p.showHelpContext(); }, 3, true, true},
        {"hide task window", [](WindowPane &p) { p.hideTaskWindow(); }, 1, false, false},
        {"help again", [](WindowPane &p) { p.showHelpContext(); }, 3, true, true},
        {"double keeps the help form", [](WindowPane &p) { p.setDoublePane(); }, 2, true, true},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.run(*m_pane);
        EXPECT_EQ(m_pane->windowPaneMode(), step.mode);
        EXPECT_EQ(m_pane->inSinglePaneMode(), step.mode == 1);
        EXPECT_EQ(m_pane->inDoublePaneMode(), step.mode == 2);
        EXPECT_EQ(m_pane->inDoublePaneHelp(), step.mode == 3);
        // This test never calls showWindow, and isVisible would be false for a child of a hidden
        // frame. isHidden tells just whether the context form itself was hidden.
        EXPECT_EQ(!m_pane->contextForm()->isHidden(), step.contextShown);
        EXPECT_EQ(m_pane->contextForm()->windowForm() == m_pane->helpWindowView(), step.helpOnContext);
        EXPECT_TRUE(m_pane->windowPaneLoaded());
    }
}

// Covers the two points where showing can stop. A refused load leaves mode 0, while a refused show
// comes after the load and leaves a loaded but invisible pane.
TEST_F(WindowPaneTest, AFailedLoadLeavesTheFrameUnloadedAndHidden)
{
    m_pane->loadAnswer = false;
    m_pane->showWindow();
    EXPECT_FALSE(m_pane->windowPaneLoaded());
    EXPECT_EQ(m_pane->windowPaneMode(), 0);
    EXPECT_FALSE(m_pane->isVisible());

    // The same pane is used again, which also proves that a failed load can be repeated.
    m_pane->loadAnswer = true;
    m_pane->showAnswer = false;
    m_pane->showWindow();
    EXPECT_TRUE(m_pane->windowPaneLoaded());
    EXPECT_FALSE(m_pane->isVisible()) << "showWindowPane refused";
}

TEST_F(WindowPaneTest, ShowHelpTogglesTheHelpPageAndStillReachesTheHandler)
{
    ASSERT_TRUE(m_pane->loadHelpWindowPane(300, 200));
    showActive();
    ASSERT_TRUE(m_pane->inSinglePaneMode());

    // The first press goes from single pane to help, the second back again. Going back also takes
    // the help form off the context side, so windowForm is null afterwards.
    QTest::mouseClick(m_pane->helpButton, Qt::LeftButton);
    EXPECT_TRUE(m_pane->inDoublePaneHelp());
    EXPECT_TRUE(m_pane->helpWindowTpa()->isVisible());

    QTest::mouseClick(m_pane->helpButton, Qt::LeftButton);
    EXPECT_TRUE(m_pane->inSinglePaneMode());
    EXPECT_EQ(m_pane->contextForm()->windowForm(), nullptr);
    // The pane acts on the command itself and still hands it on, once for each press.
    EXPECT_EQ(m_pane->log, QStringList({"action:show-help", "action:show-help"}));
    EXPECT_FALSE(m_pane->windowPaneLocked()) << "the guard is released after each event";
}

TEST_F(WindowPaneTest, BothListenersDropEveryGuardedEventWhileHushedOrBusy)
{
    // The frame is loaded but not shown, because the callbacks are raised straight on the
    // listeners and need no visible widget.
    ASSERT_TRUE(m_pane->loadWindow());
    auto *contextForm = new LoggingForm;
    m_pane->setContextForm(contextForm);

    struct Side
    {
        const char *name;
        WindowViewListener *listener;
        QStringList *log;
    };
    // Built after the context form is in place, since it keeps pointers to both listeners and both
    // logs. With seven callbacks for each side the loops below make 14 rounds.
    const std::vector<Side> sides = {
        {"content", m_pane->contentPaneListener(), &m_pane->log},
        {"context", m_pane->contextPaneListener(), &contextForm->log},
    };
    WindowEvent nest;
    nest.command = "nest";

    for (const Side &side : sides) {
        for (const GuardedCallback &callback : guardedCallbacks()) {
            SCOPED_TRACE(std::string(side.name) + " " + callback.name);
            m_pane->log.clear();
            contextForm->log.clear();
            const WindowEvent event;

            // Delivery is proved first. Without it, an empty log in the later checks could also
            // mean that the callback was never connected.
            callback.raise(side.listener, event);
            EXPECT_EQ(*side.log, QStringList({callback.logged})) << "free: delivered";

            side.log->clear();
            m_pane->grabWindowLock();
            EXPECT_TRUE(m_pane->windowPaneLocked());
            callback.raise(side.listener, event);
            EXPECT_TRUE(side.log->isEmpty()) << "hushed: dropped";
            m_pane->freeWindowLock();
            // Gives a queued delivery its chance to run after the release, so the empty log means
            // the event was lost and not merely late.
            QCoreApplication::processEvents();
            EXPECT_TRUE(side.log->isEmpty()) << "dropped, not queued";

            // Raised from inside a handler of the same pane: the pane is busy.
            m_pane->log.clear();
            // Captures this round's side, callback and event by reference. They outlive the call,
            // because the handler runs within the actionPerformed below. The nested event has no
            // command, so it cannot start onNest again.
            m_pane->onNest = [&] {
                callback.raise(side.listener, event);
            };
            // The outer event comes in through the content listener even in the rounds for the
            // context side. The empty context log then shows that one guard covers both sides.
            m_pane->contentPaneListener()->actionPerformed(nest);
            QCoreApplication::processEvents();
            EXPECT_EQ(m_pane->log, QStringList({"action:nest"}));
            EXPECT_TRUE(contextForm->log.isEmpty());
            EXPECT_FALSE(m_pane->windowPaneLocked());
        }
    }
}

TEST_F(WindowPaneTest, WhileHushedPressesEditsAndFocusChangesDoNothing)
{
    showActive();
    m_pane->grabWindowLock();
    QTest::mouseClick(m_pane->goButton, Qt::LeftButton);
    m_pane->check->click();
    m_pane->field->setFocus();
    // Typing "ab" and deleting one character leaves "a", so the field takes its edits even though
    // the pane hears nothing of them.
    QTest::keyClicks(m_pane->field, "ab");
    QTest::keyClick(m_pane->field, Qt::Key_Backspace);
    // Tries a focus loss while hushed as well, and leaves the field without focus so that it can
    // gain it again further down.
    m_pane->goButton->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_pane->log.isEmpty()) << m_pane->log.join(", ").toStdString();
    EXPECT_EQ(m_pane->field->text(), "a") << "the widgets themselves still work";

    m_pane->freeWindowLock();
    QTest::mouseClick(m_pane->goButton, Qt::LeftButton);
    m_pane->check->click();
    m_pane->field->setFocus();
    QTest::keyClicks(m_pane->field, "b");
    QTest::keyClick(m_pane->field, Qt::Key_Backspace);
    // One typed "b" gives one insert and one Backspace gives one remove. Only the events after the
    // release are in the log.
    EXPECT_EQ(m_pane->log, QStringList({"action:go", "change", "focusIn", "insert", "remove"}));
}

TEST_F(WindowPaneTest, ALoadOrDropInsideAHandlerDoesNotEndItsGuard)
{
    ASSERT_TRUE(m_pane->loadWindow());
    // The drop is refused, so goButton still exists when the handler clicks it. If dropWindow
    // released the guard on its way out, "action:go" would follow in the log.
    m_pane->dropAnswer = false;
    m_pane->onNest = [this] {
        m_pane->dropWindow();
        m_pane->goButton->click();
    };
    m_pane->nestButton->click();
    EXPECT_EQ(m_pane->log, QStringList({"action:nest"}));
    EXPECT_FALSE(m_pane->windowPaneLocked());
}

TEST_F(WindowPaneTest, ToolAndTaskButtonsCarryIconTipAndCommand)
{
    ASSERT_TRUE(m_pane->loadWindow());
    m_pane->showToolbar();
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    const QIcon icon(pixmap);

    struct Case
    {
        const char *name;
        // Both loaders have the same signature, so a member pointer lets one loop body check them
        // both.
        QPushButton *(WindowPane::*load)(const QIcon &, const QString &, const QString &);
    };
    const std::vector<Case> cases
        = {{"tool", &WindowPane::loadToolButton}, {"task", &WindowPane::loadTaskButton}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_pane->log.clear();
        QPushButton *button
            = (m_pane.get()->*c.load)(icon, QString("Tip ") + c.name, QString("cmd-") + c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(m_pane->getContentToolbar()->isAncestorOf(button));
        EXPECT_EQ(button->toolTip(), QString("Tip ") + c.name);
        // Copies of a QIcon share their cache key, so equal keys mean the button carries the very
        // icon passed in and not one with similar pixels.
        EXPECT_EQ(button->icon().cacheKey(), icon.cacheKey());
        button->click();
        EXPECT_EQ(m_pane->log, QStringList({QString("action:cmd-") + c.name}));
    }
}

TEST_F(WindowPaneTest, ShowWindowResetsTheCurrentSizesToTheDefaults)
{
    m_pane->setDefaultContentSize(620, 260);
    // Sizes set before showing do not survive: the content returns to 620x260, and the context,
    // for which no default was given, returns to 0x0.
    m_pane->setContentSize(QSize(100, 100));
    m_pane->setContextSize(QSize(50, 50));
    showActive();
    EXPECT_EQ(m_pane->sizes().contentSize(), QSize(620, 260));
    EXPECT_EQ(m_pane->sizes().contextSize(), QSize(0, 0));
    EXPECT_EQ(m_pane->size(), QSize(620, 260));
}

TEST_F(WindowPaneTest, AResizedFrameKeepsItsContentWidthWhenBackToSinglePane)
{
    m_pane->setDefaultContentSize(500, 200);
    ASSERT_TRUE(m_pane->loadHelpWindowPane(200, 200));
    showActive();
    m_pane->showHelpContext();
    // 500 for the content plus 200 for the help side makes 700.
    EXPECT_EQ(m_pane->size(), QSize(700, 200));
    EXPECT_EQ(m_pane->contextForm()->width(), 200);

    m_pane->resize(900, 240);
    // Lets the layout settle before widths are read.
    QCoreApplication::processEvents();
    const int contentWidth = m_pane->contentForm()->width();
    // 900 minus the 200 the context side keeps leaves 700. Both sides take the new height of 240.
    EXPECT_EQ(contentWidth, 700) << "extra width goes to the content side";
    EXPECT_EQ(m_pane->sizes().contextSize(), QSize(200, 240));
    EXPECT_EQ(m_pane->sizes().contentSize().width(), contentWidth);

    m_pane->setSinglePane();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pane->contentForm()->width(), contentWidth);
    // The frame shrinks from 900 to 700, giving up the context width instead of stretching the
    // content over it.
    EXPECT_EQ(m_pane->width(), contentWidth);
}

TEST_F(WindowPaneTest, HideAndCloseFollowTheSubclassAnswers)
{
    struct Case
    {
        const char *name;
        bool answer;
    };
    for (const Case &c : std::vector<Case>{{"refused", false}, {"agreed", true}}) {
        SCOPED_TRACE(c.name);
        // Each round needs an unloaded pane in its first state, because the agreed round ends with
        // the pane dropped.
        m_pane = std::make_unique<ProbePane>();
        m_pane->showWindow();
        ASSERT_TRUE(m_pane->isVisible());

        m_pane->hideAnswer = c.answer;
        EXPECT_EQ(m_pane->hideWindow(), c.answer);
        EXPECT_EQ(m_pane->isVisible(), !c.answer);
        EXPECT_TRUE(m_pane->windowPaneLoaded()) << "hiding keeps the pane loaded";

        // An agreed hide left the frame invisible, so it is shown again before closing is tried.
        // Unlike hiding, an agreed close also unloads the pane.
        m_pane->showWindow();
        m_pane->dropAnswer = c.answer;
        EXPECT_EQ(m_pane->close(), c.answer);
        EXPECT_EQ(m_pane->isVisible(), !c.answer);
        EXPECT_EQ(m_pane->windowPaneLoaded(), !c.answer);
    }
}

TEST_F(WindowPaneTest, HelpPagesComeFromTheBuiltInResources)
{
    EXPECT_FALSE(m_pane->loadHelpResource("folio-wizard-0.htm").isNull());
    EXPECT_TRUE(m_pane->loadHelpResource("no-such-page.htm").isNull());

    // The link is loaded once before the help side exists and once after. The page text is
    // compared only after the second call.
    m_pane->loadHelpWindowLink("folio-wizard-0.htm");
    ASSERT_TRUE(m_pane->loadHelpWindowPane(300, 200));
    EXPECT_EQ(m_pane->sizes().defaultContextSize(), QSize(300, 200));
    EXPECT_EQ(m_pane->sizes().maximumContextSize(), QSize(300, 200));
    QTextEdit *page = m_pane->helpWindowTpa();
    EXPECT_TRUE(page->isReadOnly());
    // 300 - 44 = 256 and 200 - 4 = 196.
    EXPECT_EQ(page->sizeHint(), QSize(256, 196)) << "the page is 44 narrower and 4 lower than the side";

    m_pane->loadHelpWindowLink("folio-wizard-0.htm");
    const QString shown = page->toPlainText();
    EXPECT_TRUE(shown.contains("Choose your proofing product")) << shown.toStdString();
    m_pane->loadHelpWindowLink("no-such-page.htm");
    EXPECT_EQ(page->toPlainText(), shown) << "a missing page changes nothing";
}

TEST_F(WindowPaneTest, TitleAndIconReachTheFrame)
{
    EXPECT_EQ(m_pane->windowTitle(), "Probe");
    EXPECT_EQ(m_pane->windowText(), "Probe");
    ProbePane untitled;
    // A pane without a title reports a null string, not just an empty one.
    EXPECT_TRUE(untitled.windowText().isNull());
    m_pane->setWindowText("Renamed");
    EXPECT_EQ(m_pane->windowTitle(), "Renamed");

    ProbePane withIcon(nullptr, QString("Iconic"), QString("Back16.gif"));
    EXPECT_FALSE(withIcon.windowPaneIcon().isNull());
    EXPECT_FALSE(withIcon.windowIcon().isNull());
}

} // namespace
} // namespace orvella
