#include "support/TextFit.h"
#include "support/WindowCheck.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace orvella {
namespace {

using test::TextFit;
using test::WindowCheck;

// A small window with a sentence and two buttons, laid out at its own size.
struct LabelledWindow
{
    QDialog window;
    QLabel *sentence = new QLabel(QStringLiteral("The images of this order are sent to the lab."));
    QPushButton *ok = new QPushButton(QStringLiteral("OK"));
    QPushButton *cancel = new QPushButton(QStringLiteral("Cancel"));

    LabelledWindow()
    {
        window.setWindowTitle(QStringLiteral("Send Order"));
        auto *rows = new QVBoxLayout(&window);
        // A test may shrink the window below what its texts need.
        rows->setSizeConstraint(QLayout::SetNoConstraint);
        rows->addWidget(sentence);
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(ok);
        buttons->addWidget(cancel);
        rows->addLayout(buttons);
        ok->setDefault(true);
        window.show();
    }
};

TEST(WindowCheckTest, aWindowAtItsSizeIsWholeAndOneShrunkBelowItsTextIsNamed)
{
    LabelledWindow shown;
    EXPECT_TRUE(TextFit::overflowing(&shown.window).isEmpty()) << TextFit::overflowing(&shown.window).join('\n').toStdString();
    EXPECT_TRUE(WindowCheck::overlapping(&shown.window).isEmpty());
    EXPECT_TRUE(WindowCheck::withoutDefaultButton(&shown.window).isEmpty());

    shown.window.resize(60, shown.window.height());
    const QStringList cut = TextFit::overflowing(&shown.window);
    ASSERT_FALSE(cut.isEmpty());
    EXPECT_TRUE(cut.first().startsWith(QStringLiteral("\"Send Order\": QLabel"))) << cut.first().toStdString();
    EXPECT_TRUE(cut.first().contains(QStringLiteral("The images of this order"))) << cut.first().toStdString();
}

TEST(WindowCheckTest, aHeaderSectionNarrowerThanItsTitleIsNamed)
{
    QTableWidget table(2, 2);
    table.setHorizontalHeaderLabels({QStringLiteral("Size"), QStringLiteral("2.5x3.5")});
    table.setWindowTitle(QStringLiteral("Prices"));
    table.resize(400, 200);
    table.show();
    table.resizeColumnsToContents();
    EXPECT_TRUE(WindowCheck::cutHeaders(&table).isEmpty()) << WindowCheck::cutHeaders(&table).join('\n').toStdString();

    table.horizontalHeader()->setMinimumSectionSize(5);
    table.setColumnWidth(1, 12);
    const QStringList cut = WindowCheck::cutHeaders(&table);
    ASSERT_EQ(cut.size(), 1);
    EXPECT_TRUE(cut.first().contains(QStringLiteral("\"2.5x3.5\""))) << cut.first().toStdString();
}

TEST(WindowCheckTest, siblingControlsLyingOverEachOtherAreNamed)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Crowded"));
    auto *name = new QLabel(QStringLiteral("Name:"), &window);
    name->setObjectName(QStringLiteral("nameLabel"));
    auto *field = new QLineEdit(&window);
    field->setObjectName(QStringLiteral("nameField"));
    name->setGeometry(0, 0, 80, 20);
    field->setGeometry(90, 0, 100, 20);
    window.resize(200, 40);
    window.show();
    EXPECT_TRUE(WindowCheck::overlapping(&window).isEmpty());

    field->move(40, 0);
    EXPECT_EQ(WindowCheck::overlapping(&window),
              QStringList{QStringLiteral("\"Crowded\": QLabel nameLabel lies over QLineEdit nameField (40 x 20 pixels)")});
}

TEST(WindowCheckTest, contrastRunsFromOneToTwentyOne)
{
    struct Case
    {
        QColor one;
        QColor other;
        double ratio;
    };
    const Case cases[] = {{Qt::black, Qt::white, 21.0},
                          {Qt::white, Qt::black, 21.0},
                          {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
                          {QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35), 1.0}};
    for (const Case &c : cases)
        EXPECT_NEAR(WindowCheck::contrast(c.one, c.other), c.ratio, 0.01) << c.one.name().toStdString();
}

TEST(WindowCheckTest, aFieldDrawnInItsSurfaceColourIsFaint)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fields"));
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::black);
    colours.setColor(QPalette::Base, Qt::white);
    window.setPalette(colours);
    window.setAutoFillBackground(true);
    auto *seen = new QLineEdit(&window);
    seen->setObjectName(QStringLiteral("seen"));
    seen->setGeometry(10, 10, 100, 24);
    auto *faint = new QLineEdit(&window);
    faint->setObjectName(QStringLiteral("faint"));
    faint->setFrame(false);
    QPalette same = colours;
    same.setColor(QPalette::Base, Qt::black);
    faint->setPalette(same);
    faint->setGeometry(10, 50, 100, 24);
    window.resize(140, 90);
    window.show();

    const QStringList found = WindowCheck::faintIndicators(&window);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("\"Fields\": QLineEdit faint frame"))) << found.first().toStdString();
}

// A check box on a surface of its own box's colour is faint; once its row is scrolled half out of
// its list, what shows of it says nothing either way and it is left out.
TEST(WindowCheckTest, aCheckBoxDrawnInItsSurfaceColourIsFaintUnlessScrolledPartlyOutOfSight)
{
    QScrollArea window;
    window.setWindowTitle(QStringLiteral("Marks"));
    auto *list = new QWidget;
    QPalette colours = list->palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::WindowText, QPalette::Text})
        colours.setColor(role, Qt::black);
    list->setPalette(colours);
    list->setAutoFillBackground(true);
    auto *faint = new QCheckBox(list);
    faint->setObjectName(QStringLiteral("faint"));
    faint->setGeometry(10, 10, 24, 24);
    list->resize(100, 400);
    window.setWidget(list);
    window.resize(140, 120);
    window.show();

    const QStringList found = WindowCheck::faintIndicators(&window);
    ASSERT_EQ(found.size(), 1) << found.join('\n').toStdString();
    EXPECT_TRUE(found.first().startsWith(QStringLiteral("\"Marks\": QCheckBox faint indicator"))) << found.first().toStdString();

    faint->move(10, window.viewport()->height() - 6);
    EXPECT_TRUE(WindowCheck::faintIndicators(&window).isEmpty());
}

TEST(WindowCheckTest, aDialogWithOkAndNoDefaultButtonIsNamed)
{
    LabelledWindow shown;
    shown.ok->setAutoDefault(false);
    shown.cancel->setAutoDefault(false);
    shown.ok->setDefault(false);
    EXPECT_EQ(WindowCheck::withoutDefaultButton(&shown.window),
              QStringList{QStringLiteral("\"Send Order\": no default button beside QPushButton \"OK\"")});
}

} // namespace
} // namespace orvella
