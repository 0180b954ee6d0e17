/*
 * Tests the look rules of WindowCheck against windows built for the purpose. Each LookBreak builds
 * a window that satisfies the rules, then changes one thing in it and gives the text the check
 * must report. The main test runs every entry through show, clean check, break and wait for the
 * finding. A second test makes sure that measuring tab texts does not disturb the chosen tab.
 */
#include "support/WindowCheck.h"
#include "support/DarkLook.h"
#include "support/EventWait.h"

#include "widgets/EmptyNote.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace orvella {
namespace {

using test::WindowCheck;

// A window whole by the look's rules, and one step that breaks it for one of them, as the
// screenshot run met it: the check passes the first and names the window and the widget for the
// second.
struct LookBreak
{
    // Labels the case in the failure trace and is not compared with anything.
    const char *fault;
    std::function<std::unique_ptr<QWidget>()> build;
    std::function<void(QWidget &)> breakIt;
    // Searched for as a part of the joined findings, so it may stop before a measured value, as
    // the one ending in "stands at" does.
    QString finding;
};

std::unique_ptr<QWidget> lookWindow(const QString &title)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(title);
    return window;
}

// Looks up by type and object name together and gives null if no child matches both, so the name
// must equal the one passed to lookAdd().
template<typename Kind> Kind *lookChild(QWidget &window, const char *name)
{
    return window.findChild<Kind *>(QString::fromLatin1(name));
}

// Builds the widget, names it and puts it in the row, which hands it to the layout's window as a
// child. The name serves lookChild() and also appears in the expected findings.
template<typename Kind, typename... Arguments>
Kind *lookAdd(QLayout &row, const char *name, Arguments &&...arguments)
{
    auto *widget = new Kind(std::forward<Arguments>(arguments)...);
    widget->setObjectName(QString::fromLatin1(name));
    row.addWidget(widget);
    return widget;
}

// A tab's picture that carries its word, as the projection's tabs do, in the ink given.
QIcon lookWordPicture(const QString &word, const QColor &ink)
{
    // The background stays transparent, so the word is seen against the tab's own colour and the
    // ink alone decides whether it can be read.
    QPixmap picture(80, 20);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(picture.rect(), Qt::AlignCenter, word);
    return QIcon(picture);
}

// The tabs have an empty text; their words exist only in the pictures and the tool tips. The
// finding quotes "Images" even so.
std::unique_ptr<QWidget> lookTabs(const QIcon &frames, const QIcon &images)
{
    auto window = lookWindow(QStringLiteral("Projection"));
    // The projection's own dark grey, whatever the theme.
    QPalette colours = window->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        colours.setColor(role, QColor(64, 64, 64));
    window->setPalette(colours);
    auto *rows = new QHBoxLayout(window.get());
    auto *tabs = lookAdd<QTabWidget>(*rows, "templatePanel");
    tabs->setTabPosition(QTabWidget::West);
    tabs->setDocumentMode(true);
    tabs->setIconSize(QSize(80, 20));
    tabs->addTab(new QLabel(QStringLiteral("Frames")), frames, QString());
    tabs->setTabToolTip(0, QStringLiteral("Frames"));
    tabs->addTab(new QLabel(QStringLiteral("Images")), images, QString());
    tabs->setTabToolTip(1, QStringLiteral("Images"));
    window->resize(300, 200);
    return window;
}

// The entries hold functions and not windows, because the table is initialised before main() and
// widgets need a running QApplication.
const LookBreak lookBreaks[] = {
    {"a button restyled to a line and padding beside its toggles",
     [] {
         auto window = lookWindow(QStringLiteral("Edit Image"));
         auto *row = new QHBoxLayout(window.get());
         lookAdd<QPushButton>(*row, "bw", QStringLiteral("Black && White"))->setCheckable(true);
         lookAdd<QPushButton>(*row, "sepia", QStringLiteral("Sepia"))->setCheckable(true);
         lookAdd<QPushButton>(*row, "services", QStringLiteral("Services"));
         // At their own sizes, as the editors lay them out: the text takes much of the face.
         row->addStretch();
         return window;
     },
     [](QWidget &window) {
         // Only this button gets the style, and its two checkable neighbours keep the theme's look
         // for comparison.
         lookChild<QPushButton>(window, "services")
             ->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #808080; padding: 2px 1px; }"));
     },
     QStringLiteral("\"Edit Image\": QPushButton services \"Services\" is painted as a framed label")},
    {"tab words in dark ink on a dark tab",
     [] { return lookTabs(lookWordPicture(QStringLiteral("Frames"), Qt::white),
                          lookWordPicture(QStringLiteral("Images"), Qt::white)); },
     [](QWidget &window) {
         // The tab added first is the chosen one, so tab 1 is measured as not chosen. Its ink is
         // now a dark blue on the grey of 64 set in lookTabs().
         lookChild<QTabWidget>(window, "templatePanel")
             ->setTabIcon(1, lookWordPicture(QStringLiteral("Images"), QColor(20, 40, 120)));
     },
     QStringLiteral("\"Projection\": QTabBar qt_tabwidget_tabbar tab \"Images\" (not chosen) stands at")},
    {"a tab's text faint only while another tab is chosen",
     [] {
         auto window = lookWindow(QStringLiteral("Services"));
         auto *rows = new QHBoxLayout(window.get());
         auto *tabs = lookAdd<QTabWidget>(*rows, "levels");
         tabs->addTab(new QLabel(QStringLiteral("Image level")), QStringLiteral("Image Level Services"));
         tabs->addTab(new QLabel(QStringLiteral("Prints")), QStringLiteral("Print Services"));
         window->resize(400, 200);
         return window;
     },
     [](QWidget &window) {
         QTabBar *bar = lookChild<QTabWidget>(window, "levels")->tabBar();
         // A shade of the tab's own colour, on a light theme or a dark one.
         const QColor tab = bar->palette().color(QPalette::Button);
         // Stays close to the tab's colour on either kind of theme: darker(150) divides the
         // brightness by 1.5 and lighter(170) multiplies it by 1.7, so a grey of 60 gives a text
         // of 102.
         const QColor faint = tab.lightness() > 128 ? tab.darker(150) : tab.lighter(170);
         bar->setStyleSheet(QStringLiteral("QTabBar::tab:!selected { color: %1; }").arg(faint.name()));
     },
     QStringLiteral("\"Services\": QTabBar qt_tabwidget_tabbar tab \"Image Level Services\" (not chosen)")},
    {"a list whose rows went, with no note",
     [] {
         auto window = lookWindow(QStringLiteral("Manage Templates"));
         auto *rows = new QHBoxLayout(window.get());
         lookAdd<QListWidget>(*rows, "templates")->addItem(QStringLiteral("Classic Portrait"));
         // Empty from the start but with a note, so the unbroken window also shows that an empty
         // list with a note passes.
         auto *noted = lookAdd<QListWidget>(*rows, "groups");
         EmptyNote::attach(noted, QStringLiteral("This group holds no templates yet."));
         return window;
     },
     [](QWidget &window) { lookChild<QListWidget>(window, "templates")->clear(); },
     QStringLiteral("\"Manage Templates\": QListWidget templates is empty and says nothing of what goes there")},
    {"a chooser with no entries and no placeholder",
     [] {
         auto window = lookWindow(QStringLiteral("Setup Packages"));
         auto *row = new QHBoxLayout(window.get());
         // The chooser has no entries even in the unbroken window; the placeholder is what lets it
         // pass until it is removed.
         lookAdd<QComboBox>(*row, "selectpackage")->setPlaceholderText(QStringLiteral("No packages yet"));
         return window;
     },
     [](QWidget &window) { lookChild<QComboBox>(window, "selectpackage")->setPlaceholderText(QString()); },
     QStringLiteral("\"Setup Packages\": QComboBox selectpackage has nothing to choose")},
    {"a strip that shows nothing once its line goes",
     [] {
         auto window = lookWindow(QStringLiteral("Edit / Order"));
         auto *row = new QHBoxLayout(window.get());
         auto *strip = lookAdd<QScrollArea>(*row, "orderStrip");
         strip->setWidgetResizable(true);
         auto *content = new QWidget;
         (new QHBoxLayout(content))->addWidget(new QLabel(QStringLiteral("(1)-4x6")));
         strip->setWidget(content);
         window->resize(300, 120);
         return window;
     },
     [](QWidget &window) {
         QWidget *content = lookChild<QScrollArea>(window, "orderStrip")->widget();
         // Deleting the label also takes it out of its parent and layout, which leaves the strip
         // with an empty content widget.
         delete content->findChild<QLabel *>();
     },
     QStringLiteral("\"Edit / Order\": QScrollArea orderStrip is blank and says nothing of what goes there")},
};

// Every finding of the look's rules over the windows on the screen.
QStringList lookScreenFaults()
{
    QStringList found;
    // Goes over all top-level widgets of the application, so a window left over from elsewhere
    // would add its findings here.
    for (const QWidget *window : QApplication::topLevelWidgets())
        found << WindowCheck::lookFaults(window);
    return found;
}

TEST(WindowCheckLookTest, eachLookRuleFailsTheWindowItBreaksAndPassesItWhole)
{
    // Declared before the loop, so the dark look outlives every window built under it.
    const test::DarkLook dark;
    for (const LookBreak &c : lookBreaks) {
        SCOPED_TRACE(c.fault);
        // Owned by this pass of the loop, so the window is gone before the next case looks at the
        // whole screen.
        const std::unique_ptr<QWidget> window = c.build();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The window must be without findings before the break, or a later finding would not prove
        // that the break caused it.
        EXPECT_TRUE(lookScreenFaults().isEmpty()) << lookScreenFaults().join('\n').toStdString();

        c.breakIt(*window);
        // Checked repeatedly for up to five seconds, since style, layout and repaint changes can
        // take effect only after events are processed.
        EXPECT_TRUE(test::waitUntil([&c] { return lookScreenFaults().join('\n').contains(c.finding); }, 5000))
            << lookScreenFaults().join('\n').toStdString();
        // The general check must report the same finding, not just the look rules called on their
        // own.
        EXPECT_TRUE(WindowCheck::faults(window.get()).join('\n').contains(c.finding)) << "the screenshot run's check";
    }
}

// Measuring a tab in the state it is not shown in leaves the bar as it was, its tab widget told
// nothing.
TEST(WindowCheckLookTest, measuringTheTabsKeepsTheChosenTab)
{
    const std::unique_ptr<QWidget> window = lookTabs(lookWordPicture(QStringLiteral("Frames"), Qt::white),
                                                     lookWordPicture(QStringLiteral("Images"), Qt::white));
    auto *tabs = lookChild<QTabWidget>(*window, "templatePanel");
    // Chosen before the counter is connected, so this change is not counted; index 1 also differs
    // from the default 0, to which a careless restore could fall back.
    tabs->setCurrentIndex(1);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    int told = 0;
    QObject::connect(tabs, &QTabWidget::currentChanged, tabs, [&told] { ++told; });
    // The result is not used, as only the side effects of measuring matter here.
    WindowCheck::faintTabTexts(window.get());
    EXPECT_EQ(tabs->currentIndex(), 1);
    // The bar is compared separately from the tab widget, because the two could drift apart if the
    // bar were switched with its signals blocked.
    EXPECT_EQ(tabs->tabBar()->currentIndex(), 1);
    EXPECT_EQ(told, 0);
}

} // namespace
} // namespace orvella
