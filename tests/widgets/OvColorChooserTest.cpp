/*
 * Runs a colour chooser from opening to closing through its swatch grids, its buttons and its eye
 * dropper. A press in the main grid sets the chooser's colour and puts it at the front of a recent
 * list that outlives the dialog. Closing with a button reports a command to the caller's listener,
 * and the chooser then goes through a deferred delete, so the tests flush such deletes and hold
 * the chooser in a QPointer. The eye dropper works on a captured picture, which its tests replace
 * with a small image of known pixels.
 */
#include "widgets/OvColorChooser.h"

#include "framework/WindowEvent.h"
#include "support/EventWait.h"
#include "support/TempHomeTest.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/CustomSwatchPanel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace orvella {
namespace {

using Panel = CustomSwatchPanel;

// The caller's listener: writes down each command and the colour the chooser had then.
class CallerListener : public WindowViewListener
{
public:
    QPointer<OvColorChooser> chooser;
    QStringList commands;
    QColor colorAtOk;

    void actionPerformed(const WindowEvent &event) override
    {
        commands.append(event.command);
        // The colour must be read during the call, while the chooser still exists; by the time a
        // test checks it after OK, the chooser is gone.
        if (chooser)
            colorAtOk = chooser->getColor();
    }
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}
};

// Gives the middle of a cell in widget coordinates. Cells are square and one pixel apart; with the
// 11 pixel step the palette test expects, cell (16, 4) gives 16 x 11 + 5 = 181 and 4 x 11 + 5 =
// 49.
QPoint cellCentre(int column, int row)
{
    const int step = Panel::kSwatchSize.width() + 1;
    return QPoint(column * step + step / 2, row * step + step / 2);
}

// Delivers the event at once and straight to the widget, wherever the real pointer is. A move
// carries no button, as when hovering; other types carry the left one.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class OvColorChooserTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        mParent = new QWidget;
        mParent->resize(400, 300);
        mParent->show();
    }

    // The order matters: closing queues the chooser's deletion, flushing runs it, and then the
    // parent may go. No event loop runs here, so without the flush the deletion would still be
    // pending when the parent is deleted.
    void TearDown() override
    {
        if (mChooser)
            mChooser->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The capture function is shared by all choosers, so a fake left in place would reach the
        // next test.
        OvColorChooser::setScreenCapture({});
        delete mParent;
        TempHomeTest::TearDown();
    }

    OvColorChooser *open(bool allowTransparent, const QColor &initial = QColor(10, 20, 30))
    {
        mChooser = new OvColorChooser(mParent, "Colour", true, &mListener, &mListener, initial, mParent, true,
                                      allowTransparent, true);
        mListener.chooser = mChooser;
        return mChooser;
    }

    // Returns with the chooser already deleted, so pointers obtained from open must not be used
    // afterwards.
    void closeWithOk()
    {
        mChooser->dialog()->okButton()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QWidget *mParent = nullptr;
    QPointer<OvColorChooser> mChooser;
    CallerListener mListener;
};

TEST_F(OvColorChooserTest, PaletteCellsAndToolTips)
{
    Panel::MainSwatchPanel grid;
    // 31 columns by 9 rows at a step of 11, less the gap after the last cell: 340 x 98.
    EXPECT_EQ(grid.getPreferredSize(), QSize(31 * 11 - 1, 9 * 11 - 1));
    struct Case
    {
        int column;
        int row;
        QRgb rgb;
        const char *tip;
    };
    const std::vector<Case> cases = {
        {0, 0, 0xFFFFFF, "255, 255, 255"},
        {0, 8, 0x000000, "0, 0, 0"},
        {23, 3, 0x99F433, "153, 244, 51"},
        {16, 4, 0xFF0000, "255, 0, 0"},
        {30, 8, 0x333333, "51, 51, 51"},
        {1, 0, 0xCCFFFF, "204, 255, 255"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
        const QColor color = grid.getColorForCell(c.column, c.row);
        EXPECT_EQ(color.rgba(), 0xFF000000u | c.rgb);
        const QPoint at = cellCentre(c.column, c.row);
        EXPECT_EQ(grid.getColorForLocation(at.x(), at.y()), color);
        EXPECT_EQ(grid.getToolTipText(at.x(), at.y()), QString(c.tip));
    }
    // Past the last column, and at -1 below, there is no cell: the colour is invalid and the tip
    // null.
    EXPECT_FALSE(grid.getColorForLocation(31 * 11 + 2, 0).isValid());
    EXPECT_TRUE(grid.getToolTipText(-1, 0).isNull());
}

TEST_F(OvColorChooserTest, PressingThePaletteSelectsAndRemembersNewestFirst)
{
    OvColorChooser *chooser = open(false);
    Panel *panel = chooser->swatchPanel();
    auto *recent = panel->recentSwatchPanel();
    QTest::mouseClick(panel->mainSwatchPanel(), Qt::LeftButton, {}, cellCentre(16, 4));
    EXPECT_EQ(chooser->getColor(), QColor(255, 0, 0));
    QTest::mouseClick(panel->mainSwatchPanel(), Qt::LeftButton, {}, cellCentre(16, 4));
    EXPECT_EQ(recent->recentColors().at(0), QColor(255, 0, 0));
    EXPECT_EQ(recent->recentColors().at(1), QColor(255, 0, 0)) << "duplicates stay";

    // 36 different colours leave the 35 newest, the newest in the top-left cell.
    std::vector<QColor> picked;
    // Clicks 0 to 30 walk along row 2 and 31 to 35 take the first five cells of row 3.
    for (int i = 0; i < 36; ++i) {
        const int column = i % 31;
        const int row = i / 31 + 2;
        QTest::mouseClick(panel->mainSwatchPanel(), Qt::LeftButton, {}, cellCentre(column, row));
        picked.push_back(panel->mainSwatchPanel()->getColorForCell(column, row));
    }
    ASSERT_EQ(recent->recentColors().size(), 35u);
    // The order is reversed: entry 0 is picked 35, entry 34 is picked 1, and picked 0 has fallen
    // off the end.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ(recent->recentColors().at(std::size_t(i)), picked.at(std::size_t(35 - i))) << i;

    // A press in the recent grid selects without changing the list.
    const auto before = recent->recentColors();
    QTest::mouseClick(recent, Qt::LeftButton, {}, cellCentre(1, 0));
    EXPECT_EQ(chooser->getColor(), before.at(1));
    EXPECT_EQ(recent->recentColors(), before);
}

TEST_F(OvColorChooserTest, RecentColoursCarryToTheNextDialogAndOkReachesTheCaller)
{
    OvColorChooser *first = open(false);
    QTest::mouseClick(first->swatchPanel()->mainSwatchPanel(), Qt::LeftButton, {}, cellCentre(5, 6));
    closeWithOk();
    EXPECT_EQ(mListener.commands, QStringList{"OK"});
    EXPECT_EQ(mListener.colorAtOk, QColor(0x00, 0x33, 0x99));
    EXPECT_TRUE(mChooser.isNull()) << "the chooser goes once its dialog is closed";

    // The recent list survives the first chooser, and the new initial colour is not put at its
    // front.
    OvColorChooser *second = open(false, QColor(1, 2, 3));
    EXPECT_EQ(second->getColor(), QColor(1, 2, 3));
    EXPECT_EQ(second->swatchPanel()->recentSwatchPanel()->recentColors().at(0), QColor(0x00, 0x33, 0x99));
    second->dialog()->cancelButton()->click();
    EXPECT_EQ(mListener.commands, (QStringList{"OK", "cancel"}));
}

TEST_F(OvColorChooserTest, AModalCallerDoesNotBlockTheChooser)
{
    // A style dialog is modal while its tint editor is open; clicks from the window system must
    // still reach the chooser's buttons.
    QDialog modalCaller(mParent);
    modalCaller.setModal(true);
    modalCaller.show();
    mChooser = new OvColorChooser(&modalCaller, "Colour", true, &mListener, &mListener, QColor(10, 20, 30),
                                  &modalCaller, true, false, true);
    mListener.chooser = mChooser;
    QDialog *dialog = mChooser->dialog();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    QPushButton *ok = mChooser->dialog()->okButton();
    // The click goes to the window, not to the button, so that Qt applies the modal block as it
    // does to real input; mapTo turns the button's centre into dialog coordinates.
    QTest::mouseClick(dialog->windowHandle(), Qt::LeftButton, {}, ok->mapTo(dialog, ok->rect().center()));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mListener.commands, QStringList{"OK"});
}

TEST_F(OvColorChooserTest, TransparentOnlyWhereAllowed)
{
    struct Case
    {
        bool allowed;
        QString label;
    };
    for (const Case &c : std::vector<Case>{{true, "<html>Transparent"}, {false, ""}}) {
        SCOPED_TRACE(c.allowed);
        OvColorChooser *chooser = open(c.allowed, QColor(9, 9, 9));
        Panel *panel = chooser->swatchPanel();
        EXPECT_EQ(panel->transparentLabel()->text(), c.label);
        // Read before the click, since the list carries over from earlier dialogs and its front
        // entry isn't known in advance.
        const QColor firstRecent = panel->recentSwatchPanel()->recentColors().at(0);
        QTest::mouseClick(panel->transSwatchPanel(), Qt::LeftButton, {},
                          panel->transSwatchPanel()->getIconPosition().topLeft());
        if (c.allowed) {
            EXPECT_EQ(chooser->getColor(), QColor(0, 0, 0, 0));
            EXPECT_EQ(panel->recentSwatchPanel()->recentColors().at(0), QColor(0, 0, 0, 0));
            EXPECT_EQ(panel->recentSwatchPanel()->getToolTipText(1, 1), QString("Transparent"));
        } else {
            EXPECT_EQ(chooser->getColor(), QColor(9, 9, 9));
            EXPECT_EQ(panel->recentSwatchPanel()->recentColors().at(0), firstRecent);
        }
        closeWithOk();
    }
}

class EyeDropperTest : public OvColorChooserTest
{
protected:
    void SetUp() override
    {
        OvColorChooserTest::SetUp();
        QImage screen(400, 300, QImage::Format_ARGB32);
        screen.fill(QColor(10, 10, 10));
        // The alpha of 128 lets the preview test show that a sampled colour is made opaque.
        screen.setPixelColor(50, 60, QColor(200, 100, 50, 128));
        screen.setPixelColor(70, 80, QColor(1, 2, 3));
        // The lambda holds its own copy of the image, so it stays valid after SetUp returns.
        OvColorChooser::setScreenCapture([screen] { return screen; });
    }

    // Switches the eye dropper on and waits for the capture.
    void switchOn(OvColorChooser *chooser)
    {
        chooser->swatchPanel()->getEyeDropperButton()->click();
        EXPECT_EQ(chooser->dialog()->pos(), QPoint(-500, -500)) << "off the screen before the capture";
        EXPECT_FALSE(chooser->eyeDropperWindow()->isVisible());
        // The capture comes later than the click, when the dialog is already out of the picture,
        // and the eye dropper window appears after it. A failed ASSERT here leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(test::waitUntil([&] { return chooser->eyeDropperWindow()->isVisible(); }));
        EXPECT_TRUE(chooser->previewWindow()->isVisible());
    }
};

TEST_F(EyeDropperTest, MovePreviewsAndEscapeRestores)
{
    OvColorChooser *chooser = open(false, QColor(5, 6, 7));
    const QPoint home = chooser->dialog()->pos();
    switchOn(chooser);
    EXPECT_EQ(chooser->rgbLabel()->text(), QString("RGB Value"));
    sendMouse(chooser->eyeDropperWindow(), QEvent::MouseMove, QPoint(50, 60));
    EXPECT_EQ(chooser->getColor(), QColor(200, 100, 50)) << "made opaque";
    EXPECT_EQ(chooser->rgbLabel()->text(), QString("<html><span align=center>  R: 200  G: 100  B: 50"));

    // Escape undoes the previewed colour as well as the move of the dialog.
    QTest::keyClick(chooser->previewWindow(), Qt::Key_Escape);
    EXPECT_FALSE(chooser->isEyeDropperOn());
    EXPECT_FALSE(chooser->eyeDropperWindow()->isVisible());
    EXPECT_EQ(chooser->getColor(), QColor(5, 6, 7));
    EXPECT_EQ(chooser->dialog()->pos(), home);
}

TEST_F(EyeDropperTest, ClickPicksTheOpaqueColourAndRemembersIt)
{
    OvColorChooser *chooser = open(false);
    switchOn(chooser);
    sendMouse(chooser->eyeDropperWindow(), QEvent::MouseButtonPress, QPoint(70, 80));
    EXPECT_EQ(chooser->getColor(), QColor(1, 2, 3));
    EXPECT_EQ(chooser->swatchPanel()->recentSwatchPanel()->recentColors().at(0), QColor(1, 2, 3));
    EXPECT_FALSE(chooser->isEyeDropperOn());
    EXPECT_FALSE(chooser->eyeDropperWindow()->isVisible());
}

TEST_F(EyeDropperTest, AnEmptyCaptureSwitchesTheEyeDropperOffAgain)
{
    // Replaces the fixture's picture with a null image, so there is nothing to sample and the
    // dialog must come back without the eye dropper window.
    OvColorChooser::setScreenCapture([] { return QImage(); });
    OvColorChooser *chooser = open(false);
    const QPoint home = chooser->dialog()->pos();
    chooser->swatchPanel()->getEyeDropperButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return !chooser->isEyeDropperOn(); }));
    EXPECT_FALSE(chooser->eyeDropperWindow()->isVisible());
    EXPECT_EQ(chooser->dialog()->pos(), home);
}

TEST(OvColorChooserPreview, StaysOnTheScreen)
{
    struct Case
    {
        QRect dialog;
        QPoint expected;
    };
    // With a 150 x 50 preview the first row gives (415, 420). At the origin the same sum gives x =
    // 75 - 160 = -85, held at 0, and y = 75 - 55 = 20. The third row has the same corner but a
    // smaller dialog, and its y of 0 shows that the offset depends on the dialog's size.
    const std::vector<Case> cases = {
        {QRect(500, 400, 300, 200), QPoint(500 + 75 - 160, 400 + 75 - 55)},
        {QRect(0, 0, 300, 200), QPoint(0, 20)},
        {QRect(0, 0, 160, 60), QPoint(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog.x() << "," << c.dialog.y());
        EXPECT_EQ(OvColorChooser::previewLocation(QSize(150, 50), c.dialog), c.expected);
    }
}

} // namespace
} // namespace orvella
