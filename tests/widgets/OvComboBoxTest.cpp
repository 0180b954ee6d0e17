/*
 * Checks how a combo box keeps colours and separator flags per row, and how these reach the rows
 * of the open list and the closed box. Tests build a box, set options, then ask its delegate for a
 * CellLook through openCell or closedBox, which lets colours be compared without drawing. Some
 * tests paint into an image instead, to confirm that the pixels agree with the computed look. The
 * paint-selected mode is state held by the box: it changes the closed look but not the open rows,
 * so a test sets it before reading the closed look.
 */
#include "widgets/OvComboBox.h"

#include "support/TempHomeTest.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace orvella {
namespace {

using ItemPtr = OvComboBox::ItemPtr;

const QColor kRed(200, 0, 0);
const QColor kBlue(0, 0, 200);
const QColor kGreen(0, 160, 0);
const QColor kYellow(230, 230, 0);

class OvComboBoxTest : public test::TempHomeTest
{
protected:
    // A box of the given texts, each a distinct item.
    static std::unique_ptr<OvComboBox> boxOf(const QStringList &texts)
    {
        QList<ItemPtr> items;
        for (const QString &text : texts)
            items.append(OvComboBox::makeItem(text));
        return std::make_unique<OvComboBox>(items);
    }

    static OvComboBox::CellLook openCell(const OvComboBox &box, int row, bool selected = false)
    {
        // The row goes in twice, first to pick the item and then as its position in the list.
        // closedBox passes -1 as the position, and that is what asks for the look of the closed
        // box.
        return renderer(box).getListCellRendererComponent(box.view()->palette(), row, row, selected);
    }

    static OvComboBox::CellLook closedBox(const OvComboBox &box, bool selected = false)
    {
        return renderer(box).getListCellRendererComponent(box.view()->palette(), box.currentIndex(), -1, selected);
    }

    // The delegate still belongs to the box, so the returned reference is good only while that box
    // keeps it.
    static const OvComboBox::OvCellRenderer &renderer(const OvComboBox &box)
    {
        const auto *cellRenderer = dynamic_cast<const OvComboBox::OvCellRenderer *>(box.itemDelegate());
        EXPECT_NE(cellRenderer, nullptr);
        return *cellRenderer;
    }

    // Paints one row of the open list the way its view does and answers the picture.
    static QImage paintOpenRow(const OvComboBox &box, int row, const QSize &size)
    {
        QImage image(size, QImage::Format_ARGB32);
        // Magenta is none of the colours the tests look for, so a pixel the delegate leaves
        // untouched cannot pass for a painted one.
        image.fill(Qt::magenta);
        QStyleOptionViewItem option;
        option.initFrom(box.view());
        option.rect = QRect(QPoint(0, 0), size);
        // Replaces the state that initFrom took from the view, so focus or hover there cannot
        // alter the picture. State_Selected stays off, which makes the row show its own options
        // and not the highlight.
        option.state = QStyle::State_Enabled;
        option.widget = box.view();
        QPainter painter(&image);
        renderer(box).paint(&painter, option, box.model()->index(row, box.modelColumn()));
        return image;
    }
};

// Options belong to a position, not to the item that stood there when they were set. Position 3
// holds "d" when it is coloured; after the insertion the list reads new, a, b, c, d, so "c" now
// sits at 3 and takes over red, blue and the line, while "d" at 4 is back to plain defaults.
TEST_F(OvComboBoxTest, OptionsStayWithTheirIndexWhenItemsAreInsertedBefore)
{
    auto box = boxOf({"a", "b", "c", "d"});
    box->setBackground(3, kRed);
    box->setForeground(3, kBlue);
    box->setIsSeparator(3, true);

    box->insertItem(0, OvComboBox::makeItem("new"));

    EXPECT_EQ(box->getRenderOptions(3).getBackground(), kRed);
    const OvComboBox::CellLook atThree = openCell(*box, 3);
    EXPECT_EQ(atThree.text, "c");
    EXPECT_EQ(atThree.background, kRed);
    EXPECT_EQ(atThree.foreground, kBlue);
    EXPECT_TRUE(atThree.separatorLine);
    const OvComboBox::CellLook movedOn = openCell(*box, 4);
    EXPECT_EQ(movedOn.text, "d");
    EXPECT_EQ(movedOn.background, QColor(Qt::white));
    EXPECT_FALSE(movedOn.separatorLine);
}

// The first option set on a row fixes its other values from the defaults of that moment. Row 0
// gets its foreground while the default background is yellow and keeps yellow; row 1 has had
// nothing set, so it follows the later change to green.
TEST_F(OvComboBoxTest, NewOptionsTakeTheDefaultsOfTheirMoment)
{
    auto box = boxOf({"a", "b"});
    box->setDefaultBackground(kYellow);
    box->setForeground(0, kBlue);
    box->setDefaultBackground(kGreen);

    EXPECT_EQ(box->getRenderOptions(0).getBackground(), kYellow);
    EXPECT_EQ(box->getRenderOptions(0).getForeground(), kBlue);
    EXPECT_EQ(box->getRenderOptions(1).getBackground(), kGreen);
    EXPECT_EQ(box->getRenderOptions(1).getForeground(), QColor(Qt::black));
    EXPECT_FALSE(box->getRenderOptions(1).isSeparator());
}

// Clearing separators must reset one flag and leave the rest of the options in place. Row 0 has
// just the flag, row 1 has the flag and a red background, and the red has to survive.
TEST_F(OvComboBoxTest, RemovingSeparatorsKeepsColours)
{
    auto box = boxOf({"a", "b", "c"});
    box->setIsSeparator(0, true);
    box->setBackground(1, kRed);
    box->setIsSeparator(1, true);

    box->removeAllSeparators();

    for (int index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(box->getRenderOptions(index).isSeparator());
        EXPECT_FALSE(openCell(*box, index).separatorLine);
    }
    EXPECT_EQ(box->getRenderOptions(1).getBackground(), kRed);
}

TEST_F(OvComboBoxTest, SeparatorLineShowsOnlyInTheOpenList)
{
    auto box = boxOf({"a", "b", "c"});
    box->setIsSeparator(1, true);
    // The separator is made the current row so that the open and the closed look are asked about
    // the same item, and a difference can come only from the place it is shown in.
    box->setCurrentIndex(1);

    struct Case
    {
        const char *name;
        int mode;
        bool selected;
    };
    const std::vector<Case> cases = {
        {"mode 0", 0, false}, {"mode 1", 1, false}, {"mode 2", 2, false}, {"selected", 1, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box->setPaintSelected(c.mode);
        EXPECT_TRUE(openCell(*box, 1, c.selected).separatorLine);
        EXPECT_FALSE(closedBox(*box, c.selected).separatorLine);
        EXPECT_FALSE(openCell(*box, 0, c.selected).separatorLine);
    }

    const QSize size(80, 20);
    const QImage separator = paintOpenRow(*box, 1, size);
    const QImage plain = paintOpenRow(*box, 0, size);
    // In a row 20 pixels high the line is the bottom pixel row, y = 19. Finding another colour at
    // y = 18 proves it is one pixel thick, and x = 0, 40 and 79 are the two ends and the middle of
    // the 80-pixel width, so a line with margins would fail.
    for (int x : {0, 40, 79}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(separator.pixelColor(x, 19), OvComboBox::separatorColor());
        EXPECT_NE(separator.pixelColor(x, 18), OvComboBox::separatorColor());
        EXPECT_NE(plain.pixelColor(x, 19), OvComboBox::separatorColor());
    }
}

TEST_F(OvComboBoxTest, OpenListPaintsEachRowInItsOptions)
{
    auto box = boxOf({"a", "b"});
    box->setBackground(1, kGreen);
    const QSize size(60, 18);
    // The sample sits near the corner because it has to hit background and not the glyph.
    EXPECT_EQ(paintOpenRow(*box, 1, size).pixelColor(2, 2), kGreen);
    EXPECT_EQ(paintOpenRow(*box, 0, size).pixelColor(2, 2), QColor(Qt::white));
}

// Lookup compares pointers, not texts. The list holds other, first, equal, first at 0 to 3, so
// "first" is found at 1 although it is also at 3, and "equal" is found at 2 although the item at 1
// has the same text.
TEST_F(OvComboBoxTest, GetIndexAnswersByIdentity)
{
    const ItemPtr other = OvComboBox::makeItem("x");
    const ItemPtr first = OvComboBox::makeItem("same");
    const ItemPtr equal = OvComboBox::makeItem("same");
    OvComboBox box(QList<ItemPtr>{other, first, equal, first});

    struct Case
    {
        const char *name;
        ItemPtr item;
        int index;
    };
    const std::vector<Case> cases = {
        {"distinct object with equal text", equal, 2},
        {"object added twice: first position", first, 1},
        {"other", other, 0},
        {"equal text never added", OvComboBox::makeItem("same"), -1},
        {"null", nullptr, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.getIndex(c.item), c.index);
    }
}

// The closed box finds its options by looking up the shown item, and that lookup stops at the
// first position of the object. With the same pointer at 1 and 2 and row 2 current, the closed box
// is red from row 1, while the open list goes by row and paints row 2 blue.
TEST_F(OvComboBoxTest, ClosedBoxOfAnObjectAddedTwiceShowsItsFirstOptions)
{
    const ItemPtr twice = OvComboBox::makeItem("twice");
    OvComboBox box(QList<ItemPtr>{OvComboBox::makeItem("x"), twice, twice});
    // Mode 2 is needed here, since it is the mode in which the closed box uses the options of the
    // shown item.
    box.setPaintSelected(2);
    box.setBackground(1, kRed);
    box.setBackground(2, kBlue);
    box.setCurrentIndex(2);

    EXPECT_EQ(closedBox(box).background, kRed);
    EXPECT_EQ(openCell(box, 2).background, kBlue);
}

TEST_F(OvComboBoxTest, PaintSelectedModesColourTheClosedBox)
{
    auto box = boxOf({"a", "b"});
    box->setDefaultBackground(kYellow);
    box->setDefaultForeground(kGreen);
    box->setBackground(1, kRed);
    box->setForeground(1, kBlue);
    box->setCurrentIndex(1);
    // Selected looks take the highlight pair from the palette of the list view, even for the
    // closed box, so the expected values come from there and not from the box.
    const QPalette list = box->view()->palette();

    struct Case
    {
        const char *name;
        int mode;
        bool selected;
        QColor background;
        QColor foreground;
    };
    // The colours for mode 0 are read from the box's own palette once, before the loop starts to
    // change modes. They stay valid as long as switching modes leaves those two roles alone.
    const std::vector<Case> cases = {
        {"0: platform colours", 0, false, box->palette().color(QPalette::Button),
         box->palette().color(QPalette::ButtonText)},
        {"1: defaults", 1, false, kYellow, kGreen},
        {"2: the shown item's options", 2, false, kRed, kBlue},
        {"0 selected", 0, true, list.color(QPalette::Highlight), list.color(QPalette::HighlightedText)},
        {"1 selected", 1, true, list.color(QPalette::Highlight), list.color(QPalette::HighlightedText)},
        {"2 selected", 2, true, list.color(QPalette::Highlight), list.color(QPalette::HighlightedText)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        box->setPaintSelected(c.mode);
        EXPECT_EQ(box->getPaintSelected(), c.mode);
        const OvComboBox::CellLook look = closedBox(*box, c.selected);
        EXPECT_EQ(look.text, "b");
        EXPECT_EQ(look.background, c.background);
        EXPECT_EQ(look.foreground, c.foreground);
    }

    // The open list ignores the mode: its rows take their options unless selected.
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        box->setPaintSelected(mode);
        EXPECT_EQ(openCell(*box, 1).background, kRed);
        EXPECT_EQ(openCell(*box, 0).background, kYellow);
        EXPECT_EQ(openCell(*box, 1, true).background, list.color(QPalette::Highlight));
    }
}

TEST_F(OvComboBoxTest, ClosedBoxIsPaintedInTheModesColours)
{
    auto box = boxOf({"a", "b"});
    box->resize(120, 30);
    box->setDefaultBackground(kYellow);
    box->setBackground(0, kRed);

    // The style shades its button with a gradient, so compare the hue, away from the text.
    const auto near = [](const QColor &actual, const QColor &expected) {
        // Hue alone is not enough: Qt gives a grey the hue -1, which is within 8 of the hue 0 of
        // kRed. The saturation test rejects such greys. Yellow has hue 60, so the two expected
        // colours cannot be confused.
        return std::abs(actual.hue() - expected.hue()) <= 8 && actual.saturation() > 100;
    };
    struct Case
    {
        int mode;
        QColor background;
    };
    // Row 0 is current because a combo box selects the first item it receives. Mode 1 therefore
    // shows the yellow default and mode 2 the red set on that row.
    for (const Case &c : {Case{1, kYellow}, Case{2, kRed}}) {
        SCOPED_TRACE(c.mode);
        box->setPaintSelected(c.mode);
        const QImage shot = box->grab().toImage();
        // The centre is taken from the grabbed image and not from 120 by 30, so it stays central
        // when a device pixel ratio scales the grab.
        const QColor painted = shot.pixelColor(shot.width() / 2, shot.height() / 2);
        EXPECT_TRUE(near(painted, c.background)) << painted.name().toStdString();
    }
}

// In mode 1 a new default is also written into the Button and ButtonText roles of the box's
// palette. In mode 2 it is just stored: after the change to green the getter answers green while
// the palette still says yellow.
TEST_F(OvComboBoxTest, DefaultsFollowTheBoxInModeOneOnly)
{
    OvComboBox box;
    EXPECT_EQ(box.getPaintSelected(), 1);
    EXPECT_EQ(box.getDefaultBackground(), box.palette().color(QPalette::Base));

    box.setDefaultBackground(kYellow);
    box.setDefaultForeground(kBlue);
    EXPECT_EQ(box.palette().color(QPalette::Button), kYellow);
    EXPECT_EQ(box.palette().color(QPalette::ButtonText), kBlue);

    box.setPaintSelected(2);
    box.setDefaultBackground(kGreen);
    EXPECT_EQ(box.palette().color(QPalette::Button), kYellow);
    EXPECT_EQ(box.getDefaultBackground(), kGreen);
}

TEST_F(OvComboBoxTest, ConstructorsSetDefaultsAndItems)
{
    OvComboBox coloured(kBlue, kYellow);
    EXPECT_EQ(coloured.getDefaultBackground(), kBlue);
    EXPECT_EQ(coloured.getDefaultForeground(), kYellow);
    EXPECT_EQ(coloured.palette().color(QPalette::Button), kBlue);
    EXPECT_EQ(coloured.palette().color(QPalette::ButtonText), kYellow);
    // An empty box answers -1, one less than the index of a first item.
    EXPECT_EQ(coloured.getLastIndex(), -1);

    OvComboBox plain;
    EXPECT_EQ(plain.getDefaultBackground(), QColor(Qt::white));
    EXPECT_EQ(plain.getDefaultForeground(), QColor(Qt::black));
    EXPECT_NE(dynamic_cast<const OvComboBox::OvCellRenderer *>(plain.itemDelegate()), nullptr);

    const ItemPtr carried = OvComboBox::makeItem("carried", 7);
    QStandardItemModel model;
    model.appendRow(new QStandardItem("bare"));
    auto *row = new QStandardItem("carried");
    // The shared pointer itself travels in the item role, so getIndex can later find this row by
    // identity and the value 7 comes back with it.
    row->setData(QVariant::fromValue(carried), OvComboBox::ItemRole);
    model.appendRow(row);
    // Built after the model, and so destroyed before it, which keeps the box from outliving the
    // rows it shows.
    OvComboBox fromModel(&model);
    EXPECT_EQ(fromModel.getLastIndex(), 1);
    EXPECT_EQ(fromModel.getIndex(carried), 1);
    EXPECT_EQ(fromModel.getItemAt(1)->value.toInt(), 7);
    // A row without data in the item role still counts towards getLastIndex, but it has no item to
    // hand out.
    EXPECT_EQ(fromModel.getItemAt(0), nullptr);
    EXPECT_NE(dynamic_cast<const OvComboBox::OvCellRenderer *>(fromModel.itemDelegate()), nullptr);
}

TEST_F(OvComboBoxTest, EmptyBoxHasLastIndexMinusOneAndDrawsInDefaults)
{
    OvComboBox box;
    box.setDefaultBackground(kYellow);
    box.setDefaultForeground(kGreen);
    EXPECT_EQ(box.getLastIndex(), -1);
    EXPECT_EQ(box.getSelectedItem(), nullptr);
    // Mode 2 normally takes the options of the shown item. With nothing shown the current index is
    // -1, and the look has to fall back to the defaults just as in mode 1.
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        box.setPaintSelected(mode);
        const OvComboBox::CellLook look = closedBox(box);
        EXPECT_EQ(look.text, QString());
        EXPECT_EQ(look.background, kYellow);
        EXPECT_EQ(look.foreground, kGreen);
    }

    box.addItem(OvComboBox::makeItem("one"));
    EXPECT_EQ(box.getLastIndex(), 0);
    // Adding to an empty box also makes the new item current, so no setCurrentIndex is needed
    // before asking for the selection.
    EXPECT_EQ(box.getSelectedItem()->text, "one");
}

} // namespace
} // namespace orvella
