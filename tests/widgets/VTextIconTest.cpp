/*
 * Tests how VTextIcon chooses a rotation for a label, how large the icon is and where it puts its
 * text. Drawing is not compared by pixels: paint() runs the icon on a RecordingDevice, whose
 * engine stores each text call with its place and direction in device coordinates. The expected
 * positions are computed from the metrics of the component's font, so they hold for whichever font
 * is in use.
 */
#include "widgets/VTextIcon.h"

#include "support/TempHomeTest.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace orvella {
namespace {

using VTextIconTest = test::TempHomeTest;

// One drawText as the device saw it: where the baseline starts and which way the text runs.
struct DrawnText
{
    QString text;
    QPoint origin;
    // One unit along the baseline after the painter's transform: (1, 0) is upright, (0, 1) reads
    // downwards, (0, -1) upwards.
    QPoint direction;
};

// Records the text drawn on it instead of rendering glyphs, so positions do not depend on the
// fonts installed.
class RecordingEngine : public QPaintEngine
{
public:
    // Claims all features so that QPainter passes its calls on to the engine and does not emulate
    // them by other means.
    RecordingEngine()
        : QPaintEngine(QPaintEngine::AllFeatures)
    {}
    // QPainter becomes active only if this returns true.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawTextItem(const QPointF &p, const QTextItem &item) override
    {
        // The point arrives in the painter's own coordinates, so it is mapped to the device here.
        // The direction is the difference between two mapped points one unit apart, which cancels
        // the translation and leaves the turn.
        const QTransform t = painter()->transform();
        drawn.push_back({item.text(), t.map(p).toPoint(), (t.map(p + QPointF(1, 0)) - t.map(p)).toPoint()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DrawnText> drawn;
};

class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Mutable because paintEngine() is const in the base class but has to return a pointer to a
    // non-const engine.
    mutable RecordingEngine engine;

protected:
    // Fixed answers, so that size, resolution and pixel ratio do not vary with the screen the test
    // runs on.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 400;
        case PdmWidthMM:
        case PdmHeightMM:
            return 100;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt expects this ratio as a scaled integer, so a ratio of 1 is reported as the scale
            // itself.
            return int(devicePixelRatioFScale());
        default:
            return 0;
        }
    }
};

std::vector<DrawnText> paint(const VTextIcon &icon, QWidget *component, int x, int y)
{
    RecordingDevice device;
    QPainter painter(&device);
    icon.paintIcon(component, &painter, x, y);
    // Checked before end(), while the painter still holds the state that paintIcon left behind.
    EXPECT_TRUE(painter.transform().isIdentity()) << "the painter is turned and moved back";
    painter.end();
    // Returned by value, since the device and its engine end with this function.
    return device.engine.drawn;
}

TEST_F(VTextIconTest, TheRotationFollowsTheScript)
{
    struct Case
    {
        const char *name;
        QString label;
        int requested;
        int expected;
    };
    const QString hebrew = QString::fromUtf8("שלום");
    const QString japanese = QString::fromUtf8("ファイル");
    // CJK characters force stacking, even when there is a single one among others; otherwise
    // Hebrew up to Syriac refuses stacking and falls back to left; the rest gets what was asked,
    // with right for the default or an unknown value. The single characters stand at the edges of
    // the ranges: 0x074F must still rotate, while 0x0750 may be stacked.
    const std::vector<Case> cases = {
        {"roman default", "Images", VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_RIGHT},
        {"roman stacked as asked", "Images", VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_NONE},
        {"roman left as asked", "Images", VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_LEFT},
        {"roman unknown bit", "Images", 8, VTextIcon::ROTATE_RIGHT},
        {"empty counts as roman", "", VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_RIGHT},
        {"hebrew never stacked", hebrew, VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_LEFT},
        {"hebrew right as asked", hebrew, VTextIcon::ROTATE_RIGHT, VTextIcon::ROTATE_RIGHT},
        {"hebrew default", hebrew, VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_LEFT},
        {"japanese always stacked", japanese, VTextIcon::ROTATE_RIGHT, VTextIcon::ROTATE_NONE},
        {"one kanji among roman",
         "Tab " + QString(QChar(0x6F22)),
         VTextIcon::ROTATE_LEFT,
         VTextIcon::ROTATE_NONE},
        {"cjk beats hebrew", hebrew + japanese, VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_NONE},
        {"first hiragana", QString(QChar(0x3040)), VTextIcon::ROTATE_RIGHT, VTextIcon::ROTATE_NONE},
        {"bopomofo is not cjk", QString(QChar(0x3100)), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_NONE},
        {"bopomofo default", QString(QChar(0x3100)), VTextIcon::ROTATE_DEFAULT, VTextIcon::ROTATE_RIGHT},
        {"last cjk ideograph", QString(QChar(0x9FFF)), VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_NONE},
        {"compatibility ideograph", QString(QChar(0xFAFF)), VTextIcon::ROTATE_LEFT, VTextIcon::ROTATE_NONE},
        {"last syriac must rotate", QString(QChar(0x074F)), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_LEFT},
        {"after syriac is roman", QString(QChar(0x0750)), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_NONE},
        {"first hebrew must rotate", QString(QChar(0x0590)), VTextIcon::ROTATE_NONE, VTextIcon::ROTATE_LEFT},
    };
    QWidget component;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VTextIcon::verifyRotation(c.label, c.requested), c.expected);
        // The constructor must arrive at the same rotation as the static function.
        EXPECT_EQ(VTextIcon(&component, c.label, c.requested).getRotation(), c.expected);
    }
}

TEST_F(VTextIconTest, SizeAndDrawingOfEachRotation)
{
    QWidget component;
    QFont font = component.font();
    font.setPixelSize(14);
    component.setFont(font);
    const QFontMetrics metrics(font);
    // Ascent plus descent without the font's leading; this is the icon's width when turned and the
    // height of one row when stacked.
    const int h = metrics.ascent() + metrics.descent();
    const int d = metrics.descent();
    const int x = 10;
    const int y = 20;

    {
        SCOPED_TRACE("right: top of the letters to the right, read downwards");
        VTextIcon icon(&component, "Images", VTextIcon::ROTATE_RIGHT);
        const int fullHeight = metrics.horizontalAdvance("Images") + 2 * VTextIcon::kBufferSpace;
        EXPECT_EQ(icon.getIconWidth(), h);
        EXPECT_EQ(icon.getIconHeight(), fullHeight);
        const std::vector<DrawnText> drawn = paint(icon, &component, x, y);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, "Images");
        // After a right turn the descenders point left, so the baseline lies one descent in from
        // the left edge. The text starts below the buffer space at the top.
        EXPECT_EQ(drawn[0].origin, QPoint(x + d, y + VTextIcon::kBufferSpace));
        EXPECT_EQ(drawn[0].direction, QPoint(0, 1));
    }
    {
        SCOPED_TRACE("left: read upwards from the bottom");
        VTextIcon icon(&component, QString::fromUtf8("שלום"), VTextIcon::ROTATE_NONE);
        const std::vector<DrawnText> drawn = paint(icon, &component, x, y);
        ASSERT_EQ(drawn.size(), 1u);
        // The mirror image of the right turn: the baseline is one descent in from the right edge,
        // and the text starts above the buffer space at the bottom.
        EXPECT_EQ(drawn[0].origin,
                  QPoint(x + icon.getIconWidth() - d, y + icon.getIconHeight() - VTextIcon::kBufferSpace));
        EXPECT_EQ(drawn[0].direction, QPoint(0, -1));
    }
    {
        SCOPED_TRACE("stacked: one character a row, small kana towards the top right");
        const QString label = QString::fromUtf8("アァ、B");
        VTextIcon icon(&component, label, VTextIcon::ROTATE_RIGHT);
        ASSERT_EQ(icon.getRotation(), VTextIcon::ROTATE_NONE);
        // A stacked icon is as wide as its widest character, and narrower ones are centred in it.
        int widest = 0;
        for (const QChar c : label)
            widest = std::max(widest, metrics.horizontalAdvance(QString(c)));
        EXPECT_EQ(icon.getIconWidth(), widest);
        // Four rows, and one more descent because the last baseline lies at 4 * h and its
        // descenders hang below it.
        EXPECT_EQ(icon.getIconHeight(), 4 * h + d);
        const int w = icon.getIconWidth();
        const std::vector<DrawnText> drawn = paint(icon, &component, x, y);
        ASSERT_EQ(drawn.size(), 4u);
        // The small kana moves by a third of a row and the comma by the other two thirds, up by
        // the whole amount and right by half of it. With h = 17, near is 5 and far is 12, so the
        // kana goes 2 right and 5 up, the comma 6 right and 12 up.
        const int near = h / 3;
        const int far = h - h / 3;
        const std::vector<std::pair<QString, QPoint>> expected = {
            {QString::fromUtf8("ア"),
             QPoint(x + (w - metrics.horizontalAdvance(QString::fromUtf8("ア"))) / 2, y + h)},
            {QString::fromUtf8("ァ"), QPoint(x + near / 2, y + 2 * h - near)},
            {QString::fromUtf8("、"), QPoint(x + far / 2, y + 3 * h - far)},
            {"B", QPoint(x + (w - metrics.horizontalAdvance("B")) / 2, y + 4 * h)},
        };
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(drawn[i].text, expected[i].first);
            EXPECT_EQ(drawn[i].origin, expected[i].second);
            EXPECT_EQ(drawn[i].direction, QPoint(1, 0));
        }
    }
}

TEST_F(VTextIconTest, FollowsTheComponentsFontAndANewLabel)
{
    QWidget component;
    QFont font = component.font();
    font.setPixelSize(12);
    component.setFont(font);
    VTextIcon icon(&component, "Tab", VTextIcon::ROTATE_LEFT);
    // Taken before the font grows, to show below that the size really changed.
    const QSize small(icon.getIconWidth(), icon.getIconHeight());

    font.setPixelSize(30);
    component.setFont(font);
    const QFontMetrics metrics(font);
    // The icon was not told about the new font, so the right size here means that it follows the
    // component.
    EXPECT_EQ(icon.getIconWidth(), metrics.ascent() + metrics.descent());
    EXPECT_EQ(icon.getIconHeight(), metrics.horizontalAdvance("Tab") + 2 * VTextIcon::kBufferSpace);
    EXPECT_GT(icon.getIconHeight(), small.height());

    // A character outside the basic plane is one row, not two.
    icon.setLabel(QString::fromUtf8("あ𠀋"));
    EXPECT_EQ(icon.getRotation(), VTextIcon::ROTATE_NONE);
    // The label holds three QChars, as the second character is a surrogate pair, but it must take
    // two rows.
    EXPECT_EQ(icon.getIconHeight(), 2 * (metrics.ascent() + metrics.descent()) + metrics.descent());
}

} // namespace
} // namespace orvella
