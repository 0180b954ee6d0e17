#include "widgets/ServicesButton.h"
#include "support/DarkLook.h"
#include "support/WindowCheck.h"

#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// The button as the editors show it, beside the two tone toggles, on the dark theme.
struct ServicesRow
{
    test::DarkLook dark;
    QWidget window;
    ServicesButton *services = new ServicesButton(QStringLiteral("Services"));

    ServicesRow()
    {
        window.setWindowTitle(QStringLiteral("Edit Image"));
        auto *row = new QHBoxLayout(&window);
        for (const char *toggle : {"Black && White", "Sepia"}) {
            auto *button = new QPushButton(QString::fromLatin1(toggle));
            button->setCheckable(true);
            row->addWidget(button);
        }
        row->addWidget(services);
        window.show();
    }

    // The pixels across the button's left edge at half its height, outermost first.
    QList<QColor> edge() const
    {
        const QImage picture = services->grab().toImage();
        const int middle = picture.height() / 2;
        return {picture.pixelColor(0, middle), picture.pixelColor(1, middle), picture.pixelColor(2, middle)};
    }
};

TEST(ServicesButtonTest, TheEdgeIsABlueLineWithServicesAndAGrayOneWithout)
{
    ServicesRow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    const QColor blue(0, 0, 255);
    const QColor gray(128, 128, 128);
    const struct
    {
        bool chosen;
        QList<bool> lined; // which of the three edge pixels show the line's colour
        QColor line;
    } cases[] = {{false, {true, false, false}, gray}, {true, {true, true, false}, blue}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.chosen ? "chosen" : "none");
        shown.services->setServicesChosen(c.chosen);
        EXPECT_EQ(shown.services->servicesChosen(), c.chosen);
        const QList<QColor> edge = shown.edge();
        for (int pixel = 0; pixel < 3; ++pixel)
            EXPECT_EQ(edge.at(pixel) == c.line, c.lined.at(pixel)) << pixel << " " << edge.at(pixel).name().toStdString();
        // Still a button of the theme beside its toggles, not a framed label.
        EXPECT_TRUE(test::WindowCheck::flatAmongButtons(&shown.window).isEmpty())
            << test::WindowCheck::flatAmongButtons(&shown.window).join('\n').toStdString();
    }
}

// The projection makes the button flat and tells services by its picture: no line.
TEST(ServicesButtonTest, AFlatButtonDrawsNoLine)
{
    ServicesRow shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    shown.services->setFlat(true);
    shown.services->setServicesChosen(true);
    for (const QColor &pixel : shown.edge())
        EXPECT_NE(pixel, QColor(0, 0, 255));
}

} // namespace
} // namespace orvella
