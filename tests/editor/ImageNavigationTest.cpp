/*
 * Exercises the bar that steps through a list of images with two buttons, a chooser and an
 * information window. The fixture opens a project in a real main window, gives the bar four of its
 * five images and keeps the fifth as a marker. Tests give the bar a list and then a current image,
 * act by click, key or direct call, and read the image reached from the main window's editor
 * instead of from the bar. Since that editor shows the fifth image before a step, a step that
 * sends nothing can be told from one that does.
 */
#include "editor/ImageNavigation.h"

#include "base/AppState.h"
#include "editor/ImageDisplayPane.h"
#include "editor/ImageEditor.h"
#include "framework/MainWindowRoles.h"
#include "image/ImageData.h"
#include "shell/ImageMainState.h"

#include "shell/MainWindowFixture.h"
#include "support/EventWait.h"
#include "support/LogCapture.h"
#include "support/RecordExif.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace orvella {
namespace {

using ImagePtr = ImageNavigation::ImagePtr;
using ImageList = ImageNavigation::ImageList;

// One label row of the information window.
using InfoRow = std::pair<QString, QString>;

// A bar as the image editor places it: its four controls on a shown tool bar of the test's own, in
// a real main window with an open project whose images the bar steps through. What reaches the
// main window is what its Edit/Order view then shows (ImageMain::getImageEditor()->getImageData()).
class ImageNavigationTest : public test::MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        start();
        m_project = newProject(QStringLiteral("Trip"));
        for (int number = 1; number <= 5; ++number)
            m_images.push_back(addImage(QStringLiteral("img_%1.jpg").arg(number)));
        ASSERT_TRUE(openOnWorker(m_project).isNull());
        // The fifth image is outside the bar's list: what the main window shows before each step.
        m_outside = m_images.back();
        // The list is left with four images at the indexes 0 to 3, while the fifth stays in the
        // project.
        m_images.pop_back();
        makeBar();
    }

    void TearDown() override
    {
        // Adding the controls to the layout made the tool bar their parent, so deleting it deletes
        // them too. The bar follows, and both are gone before the base fixture's TearDown.
        m_toolBar.reset();
        m_bar.reset();
        MainWindowFixture::TearDown();
    }

    ImagePtr addImage(const QString &name)
    {
        // The information window's tests rely on these values: the path becomes the Location row,
        // /photos/img_2.jpg for the second image, and the size set below becomes 3000x2000.
        auto image = std::make_shared<ImageData>(
            m_project->getProjectDir(), name, QStringLiteral("/photos/") + name, 5, m_project.get());
        image->setImageID(QStringLiteral("id-") + name);
        image->setHighResSize(QSize(3000, 2000));
        m_project->addImage(image);
        return image;
    }

    // The bar of the given form with its controls on a shown tool bar; the old one goes first.
    void makeBar(ImageEditor *view = nullptr)
    {
        // This deletes the old bar's controls along with their parent, so a pointer to a button or
        // to the chooser must not be kept across a call of makeBar.
        m_toolBar.reset();
        const std::shared_ptr<ImageOpening> opening = ImageMainState::window()->roles().images;
        // With a view the bar takes the form that also repaints the view's pane; without one it
        // gets the main window's image opening alone. The new bar is built before the assignment
        // deletes the old one.
        m_bar = view ? std::make_unique<ImageNavigation>(view, opening)
                     : std::make_unique<ImageNavigation>(opening);
        m_toolBar = std::make_unique<QWidget>();
        auto *row = new QHBoxLayout(m_toolBar.get());
        row->addWidget(m_bar->getPreviousButton());
        row->addWidget(m_bar->getNextButton());
        row->addWidget(m_bar->getInfoButton());
        row->addWidget(m_bar->getImageSelector());
        m_toolBar->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_toolBar.get()));
    }

    ImageNavigation &bar() const { return *m_bar; }
    QComboBox &selector() const { return *m_bar->getImageSelector(); }
    ImageEditor &editor() const { return *ImageMain::getImageEditor(); }

    // The list of four with the image at the index current (none for a negative index).
    void showList(int current)
    {
        // The list goes first, because the image's position in it decides the buttons and the
        // chooser's entry.
        bar().setImageList(m_images);
        bar().setImageData(current < 0 ? nullptr : m_images[static_cast<size_t>(current)]);
    }

    // The main window shows the image outside the list, so that any step the bar sends is seen.
    void resetMainWindow()
    {
        window().editImage(m_outside);
        // Confirms the starting point: if the marker were not shown, a case that expects no step
        // could not be judged.
        ASSERT_EQ(editor().getImageData(), m_outside);
    }

    std::pair<bool, bool> buttonStates() const
    {
        // Previous comes first, then next, the order in which the cases write their expected
        // pairs.
        return {bar().getPreviousButton()->isEnabled(), bar().getNextButton()->isEnabled()};
    }

    QStringList selectorEntries() const
    {
        QStringList entries;
        for (int row = 0; row < selector().count(); ++row)
            entries << selector().itemText(row);
        return entries;
    }

    // Opens the chooser's list with a click, walks to the entry with the arrow keys and takes it
    // with Return, as the photographer does.
    void pickInPopup(int row)
    {
        QTest::mouseClick(&selector(), Qt::LeftButton);
        QAbstractItemView *list = selector().view();
        ASSERT_TRUE(test::waitUntil([list] { return list->isVisible(); }));
        // Home makes the walk independent of the current entry: row 3 is then three presses of
        // Down, and row 0 none.
        QTest::keyClick(list, Qt::Key_Home);
        for (int step = 0; step < row; ++step)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        // The list has to be closed again before the caller looks at the result of the pick.
        ASSERT_TRUE(test::waitUntil([list] { return !list->isVisible(); }));
    }

    QDialog *infoWindow() const { return bar().getInfoWindow(); }

    // The information window's rows, label and value, from the top.
    static std::vector<InfoRow> infoRows(QDialog *window)
    {
        std::vector<InfoRow> rows;
        // Without a window or a grid the result is empty, so a comparison of rows fails instead of
        // crashing.
        auto *grid = window ? window->findChild<QGridLayout *>() : nullptr;
        if (!grid)
            return rows;
        // QGridLayout does not lower its row count when items are taken out, so a window rewritten
        // with fewer rows can leave empty ones behind. Those are skipped.
        for (int row = 0; row < grid->rowCount(); ++row) {
            QLayoutItem *label = grid->itemAtPosition(row, 0);
            QLayoutItem *value = grid->itemAtPosition(row, 1);
            if (!label || !value)
                continue;
            rows.emplace_back(qobject_cast<QLabel *>(label->widget())->text(),
                              qobject_cast<QLabel *>(value->widget())->text());
        }
        return rows;
    }

    std::shared_ptr<ImageProject> m_project;
    ImageList m_images; // img_1.jpg to img_4.jpg, the bar's list
    ImagePtr m_outside; // img_5.jpg, of the project but not of the list
    std::unique_ptr<ImageNavigation> m_bar;
    std::unique_ptr<QWidget> m_toolBar;
};

TEST_F(ImageNavigationTest, TheControlsCarryTheirIconsToolTipsAndSizes)
{
    struct Control
    {
        QPushButton *button;
        const char *toolTip;
        QSize size;
    };
    const std::vector<Control> controls = {
        {bar().getPreviousButton(), "Previous Image", {25, 15}},
        {bar().getNextButton(), "Next Image", {25, 15}},
        {bar().getInfoButton(), "Show image information", {20, 15}},
    };
    for (const Control &control : controls) {
        SCOPED_TRACE(control.toolTip);
        EXPECT_EQ(control.button->toolTip(), QString::fromLatin1(control.toolTip));
        EXPECT_FALSE(control.button->icon().isNull());
        EXPECT_EQ(control.button->size(), control.size);
    }
    EXPECT_EQ(selector().toolTip(), "Select image to view");
    // A bar that was never given a list has an empty chooser.
    EXPECT_EQ(selector().count(), 0);
}

TEST_F(ImageNavigationTest, TheStepButtonsFollowThePositionOfTheCurrentImage)
{
    struct Case
    {
        const char *name;
        int listSize; // -1: no list was ever given
        int current;  // -1: no image
        bool previous;
        bool next;
    };
    // Previous needs an image before the current one and Next one after it. Index 1 of four has
    // both, index 3 has just the previous one, and a lone image has neither.
    const std::vector<Case> cases = {
        {"a new bar", -1, -1, false, false},
        {"a list but no image", 4, -1, false, false},
        {"the only image", 1, 0, false, false},
        {"the first of four", 4, 0, false, true},
        {"the second of four", 4, 1, true, true},
        {"the last of four", 4, 3, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new bar for each case, so that no list, image or button state is carried over from the
        // case before.
        makeBar();
        if (c.listSize >= 0)
            bar().setImageList(ImageList(m_images.begin(), m_images.begin() + c.listSize));
        if (c.current >= 0)
            bar().setImageData(m_images[static_cast<size_t>(c.current)]);
        EXPECT_EQ(buttonStates(), std::make_pair(c.previous, c.next));
        if (c.current >= 0) {
            EXPECT_EQ(selector().currentIndex(), c.current) << "the chooser shows the current image";
        }
    }
}

// Each case starts with img_2.jpg of the four current and the main window showing img_5.jpg.
TEST_F(ImageNavigationTest, StepsAndPicksReachTheMainWindowOnlyWhenTheyChooseAnotherImage)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
        int reached; // the image of the list the main window shows after; -1: it still shows img_5.jpg
        std::pair<bool, bool> buttons;
        const char *log = nullptr; // a line the step writes to the log
    };
    // Makes an action that sets the bar's current image without a step. A case runs it at once, as
    // in current(2)(), to start from an image other than img_2.jpg.
    const auto current = [this](int index) {
        return [index, this] {
            bar().setImageData(m_images[static_cast<size_t>(index)]);
        };
    };
    // The buttons are those expected after the act. A step by button sets them for the new
    // position, so Next to the last gives {true, false}. A pick in the chooser leaves them as they
    // were: index 3 still has {true, true} until setImageData tells the bar of the new image.
    const std::vector<Case> cases = {
        {"Next", [this] { QTest::mouseClick(bar().getNextButton(), Qt::LeftButton); }, 2, {true, true}},
        {"Previous to the first",
         [this] { QTest::mouseClick(bar().getPreviousButton(), Qt::LeftButton); },
         0,
         {false, true}},
        {"Next to the last",
         [&, this] {
             // From index 2, Next leads to 3, the end of the list, so Next is disabled afterwards.
             current(2)();
             QTest::mouseClick(bar().getNextButton(), Qt::LeftButton);
         },
         3,
         {true, false}},
        {"a step before the first",
         [&, this] {
             // At the first image the Previous button is disabled and would swallow a click, so
             // move is called directly.
             current(0)();
             bar().move(-1);
         },
         -1,
         {false, true}},
        {"a step past the last, no wrap",
         [&, this] {
             // Index 3 plus 1 is 4, past the end of the four: the main window must be told
             // nothing, and the first image must not come round again.
             current(3)();
             bar().move(1);
         },
         -1,
         {true, false}},
        {"a refresh", [this] { bar().move(0); }, -1, {true, true}},
        {"an image outside the list keeps the buttons and the chooser",
         [this] {
             // The image is in no entry, so the chooser stays at index 1 and the buttons stay as
             // they were for img_2.jpg.
             bar().setImageData(m_outside);
             EXPECT_EQ(selector().currentIndex(), 1);
         },
         -1,
         {true, true}},
        {"Previous from an image outside the list",
         [this] {
             bar().setImageData(m_outside);
             QTest::mouseClick(bar().getPreviousButton(), Qt::LeftButton);
         },
         -1,
         {true, true}},
        {"Next from an image outside the list goes to the first",
         [this] {
             // An image outside the list behaves as if it stood just before the first: Next
             // reaches index 0, while Previous in the case above reaches nothing.
             bar().setImageData(m_outside);
             QTest::mouseClick(bar().getNextButton(), Qt::LeftButton);
         },
         0,
         {false, true}},
        {"a refill of the list",
         [this] {
             // img_2.jpg is now the last of three, yet both buttons stay enabled: a new list alone
             // neither sends a step nor sets the buttons again. That waits for the next
             // setImageData.
             bar().setImageList({m_images[3], m_images[2], m_images[1]});
         },
         -1,
         {true, true}},
        {"another entry picked in the list", [this] { pickInPopup(3); }, 3, {true, true}},
        {"the current entry picked in the list", [this] { pickInPopup(1); }, -1, {true, true}},
        {"Down on the chooser", [this] { QTest::keyClick(&selector(), Qt::Key_Down); }, 2, {true, true}},
        {"a step onto a missing entry",
         [this] {
             // img_2.jpg is at index 0 of two, so Next is enabled and leads to the null entry at
             // index 1. The main window is told nothing and a line is logged, but the buttons
             // already stand as for the last position.
             bar().setImageList({m_images[1], nullptr});
             bar().setImageData(m_images[1]);
             QTest::mouseClick(bar().getNextButton(), Qt::LeftButton);
         },
         -1,
         {true, false},
         " TRYING TO MOVE IN IMAGE NAVIGATION TO AN IMAGE OUT OF BOUNDS "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeBar();
        // The order matters: the bar gets its image, then the main window is put back to the
        // marker, and the log capture is made last, just before the act.
        showList(1);
        resetMainWindow();
        test::LogCapture log;
        c.act();
        // Lets events that the act posted arrive before the results are read.
        QCoreApplication::processEvents();
        const ImagePtr expected = c.reached < 0 ? m_outside : m_images[static_cast<size_t>(c.reached)];
        EXPECT_EQ(editor().getImageData()->getName(), expected->getName());
        // The documents' rules learn the image the main window's editor shows.
        EXPECT_EQ(AppState::getEditorImage(), editor().getImageData());
        EXPECT_EQ(buttonStates(), c.buttons);
        // Cases without a log text do not look at the log at all.
        if (c.log) {
            EXPECT_NE(log.text().find(c.log), std::string::npos) << log.text();
        }
    }
}

TEST_F(ImageNavigationTest, TheChooserHoldsTheNamesOfTheLatestList)
{
    struct Case
    {
        const char *name;
        ImageList list;
        QStringList entries;
    };
    const std::vector<Case> cases = {
        {"the list", m_images, {"img_1.jpg", "img_2.jpg", "img_3.jpg", "img_4.jpg"}},
        {"a shorter list in another order", {m_images[2], m_images[0]}, {"img_3.jpg", "img_1.jpg"}},
        {"no images", {}, {}},
    };
    // An image is current while the lists change, and neither the second list nor the empty one
    // contains it.
    showList(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        bar().setImageList(c.list);
        EXPECT_EQ(selectorEntries(), c.entries);
        // The lists are compared by pointer and in order, so copies of the images would not do.
        EXPECT_EQ(bar().getImageList(), c.list);
    }
    // Both buttons were enabled by showList(1). An image outside a filled list leaves them alone,
    // but with an empty list both must end disabled.
    bar().setImageData(m_images[0]);
    EXPECT_EQ(buttonStates(), std::make_pair(false, false)) << "an empty list has no steps";
}

// A view of the test's own, so that only the bar repaints its pane: the step itself goes to the
// main window's view.
TEST_F(ImageNavigationTest, TheViewsFormRepaintsTheViewsDisplayPaneAfterAStep)
{
    ImageEditor view(nullptr);
    ImageDisplayPane *pane = view.getImagePane();
    ASSERT_NE(pane, nullptr);
    if (!view.isAncestorOf(pane))
        FAIL() << "the view does not hold its display pane";
    // Counts the paint events that reach the pane. Returning false passes every event on, so the
    // pane still paints as usual.
    struct PaintCounter : QObject
    {
        int paints = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints;
            return false;
        }
    } counter;
    // Installed before the view is shown, so that the window's first paints are counted; the wait
    // further down depends on seeing one.
    pane->installEventFilter(&counter);
    view.resize(800, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    makeBar(&view);
    showList(1);
    resetMainWindow();
    // The first paints of the new window are over before the step.
    ASSERT_TRUE(test::waitUntil([&counter] { return counter.paints > 0; }));
    QCoreApplication::processEvents();
    // From here on a count above zero means a repaint that came after the step.
    counter.paints = 0;

    QTest::mouseClick(bar().getNextButton(), Qt::LeftButton);
    EXPECT_EQ(editor().getImageData(), m_images[2])
        << "the step goes to the main window as in the editor's form";
    // Qt delivers a requested repaint through the event loop, so the count has to be waited for.
    EXPECT_TRUE(test::waitUntil([&counter] { return counter.paints > 0; }));
    // The counter is declared after the view and destroyed before it, so the filter is taken off
    // while both still exist.
    pane->removeEventFilter(&counter);
}

TEST_F(ImageNavigationTest, TheInformationWindowDescribesTheCurrentImageInPlainText)
{
    // The tags are given out of order, with an empty one and one that looks like HTML, to test
    // sorting, skipping and plain text at once.
    test::giveExif(*m_images[1],
                   {{"Model", "X-Pro2"},
                    {"Artist", "<b>Ann</b>"},
                    {"Flash", ""},
                    {"DateTimeOriginal", "2024:05:01 10:00:00"}});
    test::giveExif(*m_images[2], {{"ISO", "200"}});
    showList(1);
    QTest::mouseClick(bar().getInfoButton(), Qt::LeftButton);
    QDialog *window = infoWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([window] { return window->isVisible(); }));
    EXPECT_EQ(window->windowTitle(), "Image Information");
    EXPECT_EQ(window->parentWidget(), ImageMain::mainWindow());
    // The window must not block the bar, since the test steps on while it is open.
    EXPECT_FALSE(window->isModal());
    EXPECT_EQ(window->size(), QSize(450, 200));
    // Name, size and location come first, then the tags by name: Artist, DateTimeOriginal, Model.
    // Flash has an empty value and gets no row.
    EXPECT_EQ(infoRows(window),
              (std::vector<InfoRow>{{"Name: ", "img_2.jpg"},
                                    {"Size: ", "3000x2000"},
                                    {"Location: ", "/photos/img_2.jpg"},
                                    {"Artist: ", "<b>Ann</b>"},
                                    {"DateTimeOriginal: ", "2024:05:01 10:00:00"},
                                    {"Model: ", "X-Pro2"}}));
    // With Qt's automatic text format <b>Ann</b> would be drawn as a bold Ann; plain text shows
    // the tag's value as it is.
    for (QLabel *label : window->findChildren<QLabel *>())
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
    auto *scroll = window->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->verticalScrollBar()->singleStep(), 8);

    // A step: the main window shows the next image and the view tells the bar.
    QTest::mouseClick(bar().getNextButton(), Qt::LeftButton);
    ASSERT_EQ(editor().getImageData(), m_images[2]);
    bar().setImageData(editor().getImageData());
    EXPECT_EQ(infoWindow(), window) << "the open window is rewritten, not replaced";
    // Six rows have become four. A row left over from img_2.jpg, such as Artist, would make the
    // comparison fail.
    EXPECT_EQ(infoRows(window),
              (std::vector<InfoRow>{{"Name: ", "img_3.jpg"},
                                    {"Size: ", "3000x2000"},
                                    {"Location: ", "/photos/img_3.jpg"},
                                    {"ISO: ", "200"}}));
}

// A camera's many tags in the small window: it opens wholly on the screen, even from a button at
// the screen's bottom, and a scroll bar reaches the last row.
TEST_F(ImageNavigationTest, TheInformationWindowStaysOnTheScreenAndScrollsToItsLastRow)
{
    // Twenty tags from Tag00 to Tag19. The numbers are padded to two digits because the rows are
    // sorted as text, where Tag9 would come after Tag19 and take the last place.
    QMap<QString, QString> tags;
    for (int tag = 0; tag < 20; ++tag)
        tags.insert(QStringLiteral("Tag%1").arg(tag, 2, 10, QLatin1Char('0')), QStringLiteral("value"));
    test::giveExif(*m_images[1], tags);
    showList(1);
    QWidget *main = ImageMain::mainWindow();
    const QRect screen = main->screen()->availableGeometry();
    // QRect::bottom() is the last row inside the rectangle, hence the + 1. On a screen with rows 0
    // to 1079, a frame 600 high goes to y 480 and ends exactly at 1079.
    main->move(main->x(), screen.bottom() - main->frameGeometry().height() + 1);
    QTest::mouseClick(bar().getInfoButton(), Qt::LeftButton);
    QDialog *window = infoWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(test::waitUntil([window] { return window->isVisible(); }));
    // The frame's geometry includes the title bar and borders, so these have to be on the screen
    // as well.
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().y() << " + " << window->frameGeometry().height() << " past "
        << screen.bottom();
    auto *scroll = window->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(test::waitUntil([scroll] { return scroll->verticalScrollBar()->isVisible(); }));
    QScrollBar *down = scroll->verticalScrollBar();
    down->setValue(down->maximum());
    QLabel *last = nullptr;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Tag19: "))
            last = label;
    }
    ASSERT_NE(last, nullptr);
    // The label's rectangle in the viewport's coordinates. contains() asks for all of it, so a
    // last row that is cut off at the edge fails.
    const QRect shown(last->mapTo(scroll->viewport(), QPoint(0, 0)), last->size());
    EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << "the last row is reached";
}

TEST_F(ImageNavigationTest, TheInformationButtonClosesAnOpenWindowAndOpensANewOne)
{
    showList(1);
    enum class After { None, Shown, Hidden };
    struct Step
    {
        const char *name;
        std::function<void()> act;
        After after;
        bool sameAsLast; // the window is the one of the step before
    };
    // Looks the button up when it runs, and serves both to open and to close: what a click does
    // depends on whether a window is open.
    const auto clickInfo = [this] {
        QTest::mouseClick(bar().getInfoButton(), Qt::LeftButton);
    };
    // The steps build on each other and must stay in this order. Hiding and revealing keep the
    // same window, while the button, the close box, Escape and killInfo each end it, so that the
    // next click has to make a new one.
    const std::vector<Step> steps = {
        {"the button opens it", clickInfo, After::Shown, false},
        {"hidden while another tab is chosen", [this] { bar().hideInfo(); }, After::Hidden, true},
        {"shown again", [this] { bar().revealInfo(); }, After::Shown, true},
        {"the button closes it", clickInfo, After::None, false},
        {"the button opens a new one", clickInfo, After::Shown, false},
        {"the close box ends it", [this] { infoWindow()->close(); }, After::None, false},
        {"the button opens a new one after the close box", clickInfo, After::Shown, false},
        {"Escape ends it", [this] { QTest::keyClick(infoWindow(), Qt::Key_Escape); }, After::None, false},
        {"the button opens one once more", clickInfo, After::Shown, false},
        {"the view ends it", [this] { bar().killInfo(); }, After::None, false},
    };
    // A QPointer turns null when its object is deleted, so the end of a window can be observed
    // without touching a dangling pointer.
    QPointer<QDialog> last;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        const QPointer<QDialog> now = infoWindow();
        // The bar must forget the window at once, but its deletion may come later through the
        // event loop, so that part is waited for.
        if (step.after == After::None) {
            EXPECT_TRUE(now.isNull());
            EXPECT_TRUE(test::waitUntil([&last] { return last.isNull(); })) << "the window is disposed of";
        } else {
            ASSERT_FALSE(now.isNull());
            // After a step that ended the window, last is null and differs from any open window,
            // which matches the false of the steps that open one. The first step starts from null
            // in the same way.
            EXPECT_EQ(now == last, step.sameAsLast);
            const bool shown = step.after == After::Shown;
            EXPECT_TRUE(test::waitUntil([&now, shown] { return now->isVisible() == shown; }));
            // Checked for hidden, revealed and new windows alike: the size and the first row must
            // survive hiding and be the same in each new window.
            EXPECT_EQ(now->size(), QSize(450, 200));
            EXPECT_EQ(infoRows(now).front(), InfoRow("Name: ", "img_2.jpg"));
        }
        // Set in both branches, so that a closed window leaves null here for the step after it.
        last = now;
    }
}

} // namespace
} // namespace orvella
