/*
 * Follows a click on a link widget to its two effects: the address is handed to an opener, then
 * the listeners are told in the order they were added. The fixture replaces the opener with one
 * that appends to a log, and the listeners append to the same log, so a single list comparison
 * proves both content and order. Other tests cover what doesn't count as a click, the HTML built
 * for the label and the cursor shape.
 */
#include "widgets/HyperLinkButton.h"

#include "framework/WindowEvent.h"
#include "framework/WindowViewListener.h"
#include "support/TempHomeTest.h"
#include "base/net/BrowserControl.h"

#include <QApplication>
#include <QEnterEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orvella {
namespace {

// Opened addresses and listener calls go to one log, so the tests see their order.
class HyperLinkButtonTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The opener is held outside the fixture and captures this, so it must be replaced in
        // TearDown before the log goes away; with it in place a click only writes to the log.
        BrowserControl::setOpener([this](const QString &address) { log.append("open " + address); });
    }
    void TearDown() override
    {
        BrowserControl::setOpener({});
        TempHomeTest::TearDown();
    }

    QStringList log;
};

class Listener : public WindowViewListener
{
public:
    Listener(QStringList &log, QString name)
        : m_log(log)
        , m_name(std::move(name))
    {}
    void actionPerformed(const WindowEvent &event) override
    {
        // A null command is spelled out so that the log tells it apart from an empty one.
        m_log.append(m_name + " " + (event.command.isNull() ? QString("<null>") : event.command));
        sources.push_back(event.source);
    }
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

    std::vector<QPointer<QWidget>> sources;

private:
    QStringList &m_log;
    QString m_name;
};

TEST_F(HyperLinkButtonTest, AClickOpensTheAddressThenTellsEveryListener)
{
    struct Case
    {
        const char *name;
        // A factory, because a QWidget can't be copied into the table and each row needs a fresh
        // link.
        std::function<std::unique_ptr<HyperLinkButton>()> make;
        QString command;
        QStringList expected;
    };
    const std::vector<Case> cases = {
        {"text is the address",
         [] { return std::make_unique<HyperLinkButton>("https://example.test/help"); },
         QString(),
         {"open https://example.test/help", "a <null>", "b <null>"}},
        {"own address and a command",
         [] { return std::make_unique<HyperLinkButton>("Help", "https://example.test/a?b=1"); },
         "help",
         {"open https://example.test/a?b=1", "a help", "b help"}},
        {"null address still notifies",
         [] { return std::make_unique<HyperLinkButton>("Help", QString()); },
         "help",
         {"a help", "b help"}},
        {"empty address still notifies",
         [] { return std::make_unique<HyperLinkButton>("Help", QString("")); },
         QString(),
         {"a <null>", "b <null>"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share the fixture's log, so entries from the previous row must go first.
        log.clear();
        std::unique_ptr<HyperLinkButton> link = c.make();
        // A row without a command leaves the setter uncalled, so the event must carry a null
        // command.
        if (!c.command.isNull())
            link->setActionCommand(c.command);
        Listener a(log, "a");
        Listener b(log, "b");
        link->addActionListener(&a);
        link->addActionListener(&b);
        link->resize(200, 30);
        link->show();
        QTest::mouseClick(link.get(), Qt::LeftButton);
        EXPECT_EQ(log, c.expected);
        ASSERT_EQ(a.sources.size(), 1u);
        EXPECT_EQ(a.sources.front(), link.get());
    }
}

TEST_F(HyperLinkButtonTest, ARemovedListenerAndAReleaseOutsideAreNotClicks)
{
    HyperLinkButton link("Help", "https://example.test/");
    Listener a(log, "a");
    Listener b(log, "b");
    link.addActionListener(&a);
    link.addActionListener(&b);
    link.removeActionListener(&a);
    link.resize(200, 30);
    link.show();

    QTest::mousePress(&link, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The link is 30 high, so y = 100 is below it; the press began inside, but this release must
    // neither open nor notify.
    QTest::mouseRelease(&link, Qt::LeftButton, Qt::NoModifier, QPoint(10, 100));
    EXPECT_TRUE(log.isEmpty()) << log.join(", ").toStdString();

    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"open https://example.test/", "b <null>"}));
}

TEST_F(HyperLinkButtonTest, TheLinkHtmlCarriesTheTextAsHrefAndTheExtraTags)
{
    HyperLinkButton link("Photaria Home", "https://example.test/");
    // The href repeats the label, not the address given to the constructor; the click test shows
    // that the address is what gets opened.
    EXPECT_EQ(link.text(), QString("<html><a href=Photaria Home>Photaria Home</a>"));
    link.setExtraHtmlTagString("<font size=2>");
    EXPECT_EQ(link.text(), QString("<html><font size=2><a href=Photaria Home>Photaria Home</a>"));
    EXPECT_EQ(link.textFormat(), Qt::RichText);
}

TEST_F(HyperLinkButtonTest, TheHandCursorShowsOnlyWhileThePointerIsOver)
{
    HyperLinkButton link("Help");
    link.resize(200, 30);
    link.show();
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
    // The enter and leave events are sent by hand, so the test doesn't have to move the real
    // pointer.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), link.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(log.isEmpty());
}

} // namespace
} // namespace orvella
