/*
 * Drives the dialog that adds a remote computer by name or by IP address, and checks its warnings,
 * its answers and the thread its look-ups run on. The fixture replaces the dispatcher's two
 * look-ups with tables of its own, records each call under a mutex and can hold name look-ups at a
 * gate. The tests type into the fields, click OK or Cancel and then compare the dialog's state,
 * the panel's getters and the recorded calls. Answers to a name come from another thread, so a
 * test has to wait for their effect before it reads the result.
 */
#include "lan/ui/AddRemoteHostPanel.h"

#include "framework/GuiThreadCheck.h"
#include "lan/FileDispatcher.h"

#include "support/EventWait.h"
#include "support/ScriptedUser.h"
#include "support/TempHomeTest.h"
#include "support/UiDriver.h"

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace orvella {
namespace {

const QString kRemoteHostTitle = QStringLiteral("Add Remote Computer");
const QString kRemoteHostBadIp
    = QStringLiteral("The IP address entered is not valid, each number must be between 0 and 255");

// The computers of a small studio network, as the dispatcher's seam answers for them. Every
// look-up is recorded with the thread it ran on; a gate, when set, holds the name look-ups until
// the test opens it.
class AddRemoteHostPanelTest : public test::TempHomeTest
{
protected:
    // The thread pointer is only compared, never followed, so it does not matter if that thread
    // has ended by the time a test looks.
    struct LookUp
    {
        QString what; // the name, or the address asked about
        QThread *thread;
    };

    void SetUp() override
    {
        TempHomeTest::SetUp();
        FileDispatcher::setHostLookup([this](const QString &name) {
            // Recorded before the gate is tried, so that a test can see that the look-up has begun
            // while it is still held.
            record(m_forward, name);
            // A held look-up takes one permit. The wait gives up after 30 s with a failure, so a
            // gate that is not released cannot block the look-up's thread for good.
            if (m_gate && !m_gate->tryAcquire(1, 30000))
                ADD_FAILURE() << "the gate was never opened";
            const auto known = m_addresses.find(name);
            return known == m_addresses.end() ? QList<QHostAddress>() : QList<QHostAddress>{known->second};
        });
        FileDispatcher::setNameLookup([this](const QHostAddress &address) {
            record(m_reverse, address.toString());
            const auto known = m_names.find(address.toString());
            return known == m_names.end() ? QString() : known->second;
        });
    }

    void TearDown() override
    {
        // Both lambdas hold this fixture's pointer and the dispatcher's hooks are static, so they
        // are cleared before the fixture goes. Otherwise a look-up in a later test would reach a
        // destroyed object.
        FileDispatcher::setHostLookup({});
        FileDispatcher::setNameLookup({});
        TempHomeTest::TearDown();
    }

    void record(std::vector<LookUp> &into, const QString &what)
    {
        // Look-ups write here from their own threads while the test thread reads the lists, so
        // each access goes through the mutex.
        std::lock_guard lock(m_mutex);
        into.push_back({what, QThread::currentThread()});
    }
    void forgetLookUps()
    {
        std::lock_guard lock(m_mutex);
        m_forward.clear();
        m_reverse.clear();
    }
    std::vector<LookUp> forward() const
    {
        // Hands out a copy made under the lock, so that the caller can walk through it while
        // further look-ups are recorded.
        std::lock_guard lock(m_mutex);
        return m_forward;
    }
    std::vector<LookUp> reverse() const
    {
        std::lock_guard lock(m_mutex);
        return m_reverse;
    }
    // Every look-up so far ran off the GUI thread (the test's own).
    void expectNoLookUpOnTheGuiThread() const
    {
        for (const std::vector<LookUp> &lookUps : {forward(), reverse()}) {
            for (const LookUp &lookUp : lookUps)
                EXPECT_NE(lookUp.thread, QThread::currentThread()) << lookUp.what.toStdString();
        }
    }

    // The dialog as the Preferences dialog makes it, shown without blocking the test.
    struct Opened
    {
        // Owns the panel too, as its Qt parent. The panel pointer beside it holds only as long as
        // this dialog lives, also after the dialog has been hidden.
        std::unique_ptr<QDialog> dialog;
        AddRemoteHostPanel *panel;
    };
    static Opened open()
    {
        auto dialog = std::make_unique<QDialog>();
        dialog->setWindowTitle(kRemoteHostTitle);
        auto *panel = new AddRemoteHostPanel(dialog.get());
        dialog->resize(360, 345);
        dialog->show();
        EXPECT_TRUE(test::waitUntil([&] { return dialog->isVisible(); }));
        return {std::move(dialog), panel};
    }

    static QLineEdit *field(const QWidget *dialog, const QString &accessibleName)
    {
        // A missing field is recorded as a failure and still returned as null, so callers must
        // test the pointer before they use it.
        auto *found = qobject_cast<QLineEdit *>(test::findByToolTip(dialog, accessibleName));
        EXPECT_NE(found, nullptr) << accessibleName.toStdString();
        return found;
    }
    static void typeAddress(const QWidget *dialog, const QStringList &numbers)
    {
        for (int index = 0; index < numbers.size(); ++index) {
            // The fields are numbered from 1 and the list from 0, so numbers.at(0) goes into "IP
            // address number 1".
            QLineEdit *number = field(dialog, QStringLiteral("IP address number %1").arg(index + 1));
            if (number)
                test::typeInto(number, numbers.at(index));
        }
    }
    static void typeName(const QWidget *dialog, const QString &name)
    {
        if (QLineEdit *nameField = field(dialog, QStringLiteral("Remote computer name")))
            test::typeInto(nameField, name);
    }

    // Mutable because the const readers forward() and reverse() lock it as well.
    mutable std::mutex m_mutex;
    std::vector<LookUp> m_forward;
    std::vector<LookUp> m_reverse;
    // The look-ups read this map and m_names without the mutex. That works because neither changes
    // after construction; a test that alters them while a look-up may run would have to lock.
    std::map<QString, QHostAddress> m_addresses{{QStringLiteral("studio-mac"), QHostAddress("192.168.1.20")}};
    std::map<QString, QString> m_names{
        {QStringLiteral("192.168.1.20"), QStringLiteral("studio-mac.office.example")},
        {QStringLiteral("192.168.1.10"), QStringLiteral("print-room.office.example")}};
    // Null lets name look-ups through at once. It may be replaced only when no look-up is under
    // way, since the look-up's thread uses it without the lock.
    std::unique_ptr<QSemaphore> m_gate;
};

struct AddRemoteHostCase
{
    const char *name;
    // Chooses which entry is typed: numbers is used when true, hostName when false, and the other
    // is left out of the test.
    bool byAddress;
    QString hostName;
    QStringList numbers;
    // A warning keeps the dialog open; without one it closes with the getters' answers.
    QString warningTitle;
    // With a warning, hostIp and fullName are not compared, as both getters must then answer null.
    QString warningText;
    QString hostIp;
    QString fullName;
    // Counts look-ups from name to address only. Bad numbers and blank names must be refused
    // without one, while an unknown name costs one before its warning.
    std::size_t forwardLookUps;
};

TEST_F(AddRemoteHostPanelTest, OkChecksTheEntryAndFindsTheComputer)
{
    const QString byName = QStringLiteral("Invalid Host Name");
    const QString byIp = QStringLiteral("Invalid IP");
    const std::vector<AddRemoteHostCase> cases = {
        {"a number above 255", true, {}, {"192", "168", "1", "256"}, byIp, kRemoteHostBadIp, {}, {}, 0},
        {"a negative number", true, {}, {"192", "168", "1", "-1"}, byIp, kRemoteHostBadIp, {}, {}, 0},
        {"an empty field", true, {}, {"192", "168", "", "10"}, byIp, kRemoteHostBadIp, {}, {}, 0},
        {"a field that is no number", true, {}, {"192", "x", "1", "10"}, byIp, kRemoteHostBadIp, {}, {}, 0},
        {"an address with a name",
         true,
         {},
         {"192", "168", "1", "10"},
         {},
         {},
         "192.168.1.10",
         "print-room.office.example",
         0},
        {"an address without a name", true, {}, {"10", "0", "0", "7"}, {}, {}, "10.0.0.7", "10.0.0.7", 0},
        {"the lowest and highest numbers",
         true,
         {},
         {"0", "255", "0", "255"},
         {},
         {},
         "0.255.0.255",
         "0.255.0.255",
         0},
        {"no name", false, "", {}, byName, "You need to enter a host name.", {}, {}, 0},
        {"blanks for a name", false, "   ", {}, byName, "You need to enter a host name.", {}, {}, 0},
        {"a name nobody knows", false, "darkroom", {}, byName, "Unable to locate host darkroom", {}, {}, 1},
        {"a known name", false, "studio-mac", {}, {}, {}, "192.168.1.20", "studio-mac.office.example", 1},
    };
    for (const AddRemoteHostCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Done for each case because the messages are counted from zero: "a known name" expects
        // none although the cases before it have shown warnings.
        test::ScriptedUser::install();
        forgetLookUps();
        Opened opened = open();
        QDialog *dialog = opened.dialog.get();
        if (c.byAddress) {
            test::clickButton(dialog, QStringLiteral("Add by IP address"));
            typeAddress(dialog, c.numbers);
        } else {
            typeName(dialog, c.hostName);
        }
        test::clickButton(dialog, QStringLiteral("OK"));

        if (c.warningTitle.isNull()) {
            // A name is answered from another thread after the click has returned, so the closing
            // has to be waited for.
            EXPECT_TRUE(test::waitUntil([&] { return !dialog->isVisible(); }));
            EXPECT_EQ(dialog->result(), QDialog::Accepted);
            EXPECT_EQ(opened.panel->getHostIP(), c.hostIp);
            EXPECT_EQ(opened.panel->getHostName(), c.fullName);
            EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u);
        } else {
            // The warning about an unknown name also comes after the click. ASSERT is needed here
            // because front() below must not be called on an empty list.
            ASSERT_TRUE(test::waitUntil([] { return test::ScriptedUser::current().shownCount() > 0; }));
            const test::ScriptedUser::Shown shown = test::ScriptedUser::current().shown().front();
            EXPECT_EQ(shown.message.title, c.warningTitle);
            EXPECT_EQ(shown.message.text, c.warningText);
            EXPECT_EQ(shown.message.messageKind, UserDialogs::WARNING_MESSAGE);
            EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open";
            // OK is disabled during a look-up, so for an unknown name this also shows that the
            // button comes back for another try.
            EXPECT_TRUE(test::findButton(dialog, QStringLiteral("OK"))->isEnabled());
            EXPECT_TRUE(opened.panel->getHostIP().isNull());
            EXPECT_TRUE(opened.panel->getHostName().isNull());
        }
        EXPECT_EQ(forward().size(), c.forwardLookUps);
        expectNoLookUpOnTheGuiThread();
    }
}

TEST_F(AddRemoteHostPanelTest, TheModeButtonsSwitchWhichEntryIsLive)
{
    Opened opened = open();
    QDialog *dialog = opened.dialog.get();
    const QLineEdit *name = field(dialog, QStringLiteral("Remote computer name"));
    const QLineEdit *first = field(dialog, QStringLiteral("IP address number 1"));
    ASSERT_NE(name, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(name->isEnabled()) << "computer-name mode at the start";
    EXPECT_FALSE(first->isEnabled());

    test::clickButton(dialog, QStringLiteral("Add by IP address"));
    EXPECT_FALSE(name->isEnabled());
    EXPECT_TRUE(first->isEnabled());
    test::clickButton(dialog, QStringLiteral("Add by Computer Name"));
    EXPECT_TRUE(name->isEnabled());
    EXPECT_FALSE(first->isEnabled());
}

TEST_F(AddRemoteHostPanelTest, CancelAfterAFailedOkKeepsNothing)
{
    Opened opened = open();
    QDialog *dialog = opened.dialog.get();
    // A valid address is left in its fields, but the name mode is the one in force.
    test::clickButton(dialog, QStringLiteral("Add by IP address"));
    typeAddress(dialog, {"192", "168", "1", "10"});
    test::clickButton(dialog, QStringLiteral("Add by Computer Name"));
    test::clickButton(dialog, QStringLiteral("OK"));
    // Needs no wait: the empty name is refused within the click, before a look-up would start.
    ASSERT_EQ(test::ScriptedUser::current().shownCount(), 1u);
    EXPECT_EQ(test::ScriptedUser::current().shown().front().message.title, "Invalid Host Name");

    test::clickButton(dialog, QStringLiteral("Cancel"));
    EXPECT_TRUE(test::waitUntil([&] { return !dialog->isVisible(); }));
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(opened.panel->getHostIP().isNull());
    EXPECT_TRUE(opened.panel->getHostName().isNull());
    EXPECT_TRUE(forward().empty());
    EXPECT_TRUE(reverse().empty());
}

TEST_F(AddRemoteHostPanelTest, TheGuiThreadRunsOnWhileTheNameIsLookedUp)
{
    struct GateCase
    {
        const char *name;
        bool cancelMeanwhile;
        QString hostIp;
        QString fullName;
    };
    const std::vector<GateCase> cases = {
        {"the answer closes the dialog", false, "192.168.1.20", "studio-mac.office.example"},
        {"an answer after Cancel is dropped", true, {}, {}},
    };
    // Taken as a baseline, so that violations counted before this test do not fail it.
    const int wrongThreadCalls = GuiThreadCheck::violationCount();
    for (const GateCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before OK is clicked, so that the look-up finds it. A new semaphore has no permits
        // and therefore holds the look-up until release().
        m_gate = std::make_unique<QSemaphore>();
        Opened opened = open();
        QDialog *dialog = opened.dialog.get();
        typeName(dialog, QStringLiteral("studio-mac"));
        QPushButton *ok = qobject_cast<QPushButton *>(test::findButton(dialog, QStringLiteral("OK")));
        ASSERT_NE(ok, nullptr);
        test::click(ok);

        // The click has returned while the look-up is held: it runs elsewhere.
        ASSERT_TRUE(test::waitUntil([&] { return forward().size() == 1; }));
        EXPECT_FALSE(ok->isEnabled()) << "no second OK until the answer";
        EXPECT_TRUE(dialog->isVisible());
        if (c.cancelMeanwhile) {
            // Cancel hides the dialog, but opened still owns it, so the panel and the button exist
            // when the late answer arrives.
            test::clickButton(dialog, QStringLiteral("Cancel"));
            EXPECT_FALSE(dialog->isVisible());
        }
        m_gate->release();
        // The button is the sign of the answer in both cases, even in a hidden dialog. Only after
        // it do the getters show whether the answer was kept or dropped, and only then may the
        // next case replace the gate.
        EXPECT_TRUE(test::waitUntil([&] { return ok->isEnabled(); })) << "the answer came";
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(opened.panel->getHostIP(), c.hostIp);
        EXPECT_EQ(opened.panel->getHostName(), c.fullName);
        EXPECT_EQ(test::ScriptedUser::current().shownCount(), 0u);
        expectNoLookUpOnTheGuiThread();
        // The next case waits for exactly one recorded name look-up; with this case's entry left
        // in, that wait would end before its own look-up had begun.
        forgetLookUps();
    }
    EXPECT_EQ(GuiThreadCheck::violationCount(), wrongThreadCalls)
        << "a widget was touched off the GUI thread";
}

TEST_F(AddRemoteHostPanelTest, TheSectionsDialogSitsModallyOverItsOwnerAndAnswersTheName)
{
    QMainWindow owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    ASSERT_TRUE(test::waitUntil([&] { return owner.isVisible(); }));

    struct OwnerCase
    {
        const char *name;
        QString typed; // null: "Cancel"
        QString answer;
    };
    const std::vector<OwnerCase> cases = {
        {"a known name", "studio-mac", "studio-mac.office.example"},
        {"cancelled", {}, {}},
    };
    for (const OwnerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Shows that the callback ran at all. Without it, a dialog that did not appear would skip
        // the checks inside unnoticed.
        bool looked = false;
        // Must be in place before askForRemoteHost() is called, because that call returns only
        // after the dialog is closed, and it is this callback that closes it.
        const std::unique_ptr<test::WindowWatch> watch
            = test::whenWindowShows(kRemoteHostTitle, [&](QWidget *window) {
                  looked = true;
                  EXPECT_TRUE(window->isModal());
                  EXPECT_EQ(window->parentWidget(), &owner);
                  EXPECT_EQ(window->size(), QSize(360, 345));
                  // Equal limits mean that the user cannot resize the dialog.
                  EXPECT_EQ(window->minimumSize(), window->maximumSize());
                  const QPoint offCentre = window->frameGeometry().center() - owner.frameGeometry().center();
                  // The length is the sum of both distances, so one pixel off in each direction
                  // gives 2 and passes. This leaves room for rounding when odd and even sizes are
                  // halved.
                  EXPECT_LE(offCentre.manhattanLength(), 2)
                      << "centred over the owner: " << window->frameGeometry().x() << ","
                      << window->frameGeometry().y() << " over " << owner.frameGeometry().x() << ","
                      << owner.frameGeometry().y();
                  if (c.typed.isNull()) {
                      test::clickButton(window, QStringLiteral("Cancel"));
                      return;
                  }
                  typeName(window, c.typed);
                  test::clickButton(window, QStringLiteral("OK"));
              });
        EXPECT_EQ(AddRemoteHostPanel::askForRemoteHost(&owner), c.answer);
        EXPECT_TRUE(looked);
    }
}

} // namespace
} // namespace orvella
