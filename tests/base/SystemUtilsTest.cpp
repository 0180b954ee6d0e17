/*
 * Tests the helpers that need no network: ordering of names, fixed lists, splitting, colours,
 * rounding and the splash picture. Helpers that depend on their arguments alone are run through
 * tables of inputs and results. The splash and font tests also depend on outside state: the
 * built-in pictures, an installation folder named by an environment variable, and the static
 * photographer account. The SystemUtilsInstallation fixture points that variable at a temporary
 * folder and puts back both the variable and the account, so that other tests see the standard
 * results.
 */
#include "base/SystemUtils.h"

#include "base/settings/PhotographerAccount.h"
#include "base/settings/DataHome.h"
#include "base/SystemResources.h"
#include "base/ZipWriter.h"

#include "support/GeometryText.h"
#include "support/TempHomeTest.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QRect>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace orvella {
namespace {

using test::text;

// A comparison promises no more than the sign of its result, so any value is reduced to -1, 0 or 1
// first: -7 gives 0 - 1 = -1.
int compareSign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(SystemUtilsCompareStrings, OrdersNamesByTheirNumbersAndMiddles)
{
    // A name loses its last extension and is then compared by leading number, middle, trailing
    // number and finally as a whole. "x2y1" and "x10y1" have the middles "x2y" and "x10y", and "2"
    // sorts after "1", hence 1. The names with 25 digits exceed 64 bits, so numbers must be
    // compared without being squeezed into an integer.
    const struct
    {
        QString a;
        QString b;
        int expected;
    } cases[] = {
        {"IMG_2", "IMG_10", -1},
        {"IMG_0012", "IMG_12", -1}, // equal numbers: the names decide
        {"9 Smith", "10 Smith", -1},
        {"B", "a", -1}, // character codes, so upper case first
        {"IMG_2.jpg", "IMG_2.png", 0},
        {"photo.jpg", "photo", 0},
        {"a.b.c", "a.b", 1}, // only the last extension is cut
        {"IMG_5", "IMG_5", 0},
        {"1abc", "abc", -1},   // a missing leading number comes last
        {"abc1", "abc", -1},   // and so does a missing trailing number
        {"2b", "10a", -1},     // the leading number before the middle
        {"a10", "b2", -1},     // the middle before the trailing number
        {"001", "1", -1},      // equal numbers, then the names
        {"x1y2", "x1y10", -1}, // the middle "x1y" is one part
        {"x2y1", "x10y1", 1},  // so a number inside it compares as text
        {"123", "45", 1},      // all digits: one leading number
        {"IMG_1000000000000000000000000", "IMG_999999999999999999999999", 1},
        {"IMG_1234567890123456789012345", "IMG_1234567890123456789012346", -1},
        {"IMG_0001234567890123456789012345", "IMG_1234567890123456789012345", -1},
        {"", "a", -1},
        {"", "", 0},
    };
    const SystemUtils::CompareStrings order;
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.a + " vs " + c.b).toStdString());
        EXPECT_EQ(compareSign(order.compare(c.a, c.b)), c.expected);
        // Swapping the arguments must flip the sign; sorting relies on this.
        EXPECT_EQ(compareSign(order.compare(c.b, c.a)), -c.expected);
        // The call operator means "comes before", so it is false for equal names, as std::sort
        // demands.
        EXPECT_EQ(order(c.a, c.b), c.expected < 0);
    }
}

TEST(SystemUtilsCompareStrings, SortsImageNames)
{
    QStringList names{"IMG_10.jpg", "IMG_2.jpg", "IMG_1.jpg", "IMG_0002.jpg", "Beach.jpg", "3 kids.jpg"};
    // std::sort does not keep the order of equal elements, but no two of these names compare
    // equal: IMG_0002 and IMG_2 have the same number and are settled by their text. The result is
    // therefore fixed.
    std::sort(names.begin(), names.end(), SystemUtils::CompareStrings());
    EXPECT_EQ(
        names,
        QStringList({"3 kids.jpg", "Beach.jpg", "IMG_1.jpg", "IMG_0002.jpg", "IMG_2.jpg", "IMG_10.jpg"}));
}

TEST(SystemUtilsCompareStrings, Compare1IsTheNaturalOrderOfFiles)
{
    // Unlike the order above, this one ignores case, as the equal pair "IMG_1.jpg" and "img_1.png"
    // shows, along with the extension. By character code "-" would come before "b", yet "ab" has
    // to come before "a-b".
    const struct
    {
        QString a;
        QString b;
        int expected;
    } cases[] = {
        {"img2", "img10", -1},
        {"img100", "img19", -1}, // the runs compared are "00" and "9"
        {"IMG_1.jpg", "img_1.png", 0},
        {"a-b", "ab", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString(c.a + " vs " + c.b).toStdString());
        EXPECT_EQ(compareSign(SystemUtils::CompareStrings::compare1(c.a, c.b)), c.expected);
        EXPECT_EQ(compareSign(SystemUtils::CompareStrings::compare1(c.b, c.a)), -c.expected);
    }
}

TEST(SystemUtilsLists, HoldTheFixedChoices)
{
    const QStringList months = SystemUtils::getMonthsOfYear();
    // A heading and 12 months, so the index of a month is its number.
    ASSERT_EQ(months.size(), 13);
    EXPECT_EQ(months.first(), "Month");
    EXPECT_EQ(months.at(1), "January");
    EXPECT_EQ(months.last(), "December");

    const QStringList days = SystemUtils::getNumberDaysInMonth();
    // Built the same way: "Day" at 0 and the day n at index n, up to 31.
    ASSERT_EQ(days.size(), 32);
    EXPECT_EQ(days.first(), "Day");
    EXPECT_EQ(days.at(1), "1");
    EXPECT_EQ(days.last(), "31");

    const QStringList week = SystemUtils::getDaysOfWeek();
    // This list has no heading, so Sunday is at index 0.
    EXPECT_EQ(week,
              QStringList({"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}));

    const QStringList states = SystemUtils::getStateAbbreviations();
    // The 50 states and DC.
    ASSERT_EQ(states.size(), 51);
    EXPECT_EQ(states.first(), "AL");
    EXPECT_EQ(states.last(), "WY");
    // The order follows the full names, not the codes: Delaware before District of Columbia and
    // Indiana before Iowa, although DC and IA sort before DE and IN.
    EXPECT_EQ(states.indexOf("DC"), states.indexOf("DE") + 1);
    EXPECT_EQ(states.indexOf("IA"), states.indexOf("IN") + 1);
    // A set drops duplicates, so 51 entries here mean that no code occurs twice.
    EXPECT_EQ(QSet<QString>(states.begin(), states.end()).size(), 51);

    // The font list depends on the photographer account. These numbers hold while no partner
    // account is set.
    const QStringList fonts = SystemUtils::getDefaultWindowsFonts();
    ASSERT_EQ(fonts.size(), 26);
    EXPECT_EQ(fonts.first(), "Arial");
    EXPECT_EQ(fonts.last(), "WingDings");
    EXPECT_TRUE(fonts.contains("Thoma Bold"));
}

TEST(SystemUtilsLists, AreCopiesTheCallerMayChange)
{
    QStringList months = SystemUtils::getMonthsOfYear();
    // Changes the caller's list alone; neither the next list nor the description by number may be
    // affected.
    months[1] = "changed";
    EXPECT_EQ(SystemUtils::getMonthsOfYear().at(1), "January");
    EXPECT_EQ(SystemUtils::getMonthDescription(1), "January");
}

TEST(SystemUtilsLists, DescribeMonthsAndWeekDaysByNumber)
{
    EXPECT_EQ(SystemUtils::getMonthDescription(1), "January");
    EXPECT_EQ(SystemUtils::getMonthDescription(12), "December");
    // Week days are numbered from 1 although their list starts at 0, so day 1 is entry 0 and day 7
    // entry 6. Month numbers match their index because of the heading.
    EXPECT_EQ(SystemUtils::getWeekDayDescription(1), "Sunday");
    EXPECT_EQ(SystemUtils::getWeekDayDescription(7), "Saturday");
}

TEST(SystemUtilsText, CountsAndSplitsOnADelimiter)
{
    // Delimiters are matched from the left without overlap, so "aaa" holds "aa" once. One empty
    // piece at the end is dropped: "a--b----c--" has 4 delimiters and would split into 5 pieces,
    // but gives 4. Empty pieces at the start or in the middle stay, and a text without the
    // delimiter is one piece, even when empty.
    const struct
    {
        QString text;
        QString delimiter;
        int count;
        // Absent when the text or the delimiter is null, where the count is -1. An empty delimiter
        // is not null: it is found 0 times and leaves the text whole.
        std::optional<QStringList> pieces;
    } cases[] = {
        {"a--b--c", "--", 2, QStringList{"a", "b", "c"}},
        {"a--b----c--", "--", 4, QStringList{"a", "b", "", "c"}},
        {"--a", "--", 1, QStringList{"", "a"}},
        {"--", "--", 1, QStringList{""}},
        {"abc", "--", 0, QStringList{"abc"}},
        {"", "--", 0, QStringList{""}},
        {"aaa", "aa", 1, QStringList{"", "a"}},
        {"aaaa", "aa", 2, QStringList{"", ""}},
        {"a,b", "", 0, QStringList{"a,b"}},
        {QString(), "--", -1, std::nullopt},
        {"a--b", QString(), -1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("'" + c.text + "' by '" + c.delimiter + "'").toStdString());
        EXPECT_EQ(SystemUtils::countToks(c.text, c.delimiter), c.count);
        const std::optional<QStringList> pieces = SystemUtils::explodeString(c.text, c.delimiter);
        // Fatal, since both optionals are dereferenced below.
        ASSERT_EQ(pieces.has_value(), c.pieces.has_value());
        if (!pieces)
            continue;
        // QString treats null and empty as equal, so this comparison cannot tell them apart; the
        // loop after it makes sure that empty pieces are not null.
        EXPECT_EQ(*pieces, *c.pieces);
        for (const QString &piece : *pieces)
            EXPECT_FALSE(piece.isNull());
    }
}

TEST(SystemUtilsText, ReadsHexColours)
{
    // What follows the first "#", or the whole text without one, is read as a hexadecimal number
    // whose low three bytes are the colour. "#fff" is thus 0x000FFF, and "#7F336699" loses its 7F
    // and becomes opaque 336699. Signs, the prefix "0x", spaces and a second "#" are refused, as
    // is a number beyond 32 bits.
    const struct
    {
        QString text;
        std::optional<QRgb> expected;
    } cases[] = {
        {"#FF8000", 0xFFFF8000},
        {"#ff8000", 0xFFFF8000},
        {"ff8000", 0xFFFF8000},
        {"#000000", 0xFF000000},
        {"#fff", 0xFF000FFF},         // a number, not the short form of white
        {"#00ff0000", 0xFFFF0000},    // leading zeros do not count
        {"label#00FF00", 0xFF00FF00}, // after the first "#"
        {"#1000000", 0xFF000000},     // a byte above the colour is dropped: always opaque
        {"#7F336699", 0xFF336699},
        {"#100000000", std::nullopt}, // more than four bytes
        {"#", std::nullopt},
        {"", std::nullopt},
        {QString(), std::nullopt},
        {"#12345g", std::nullopt},
        {"#-1", std::nullopt},
        {"#+ff", std::nullopt},
        {"0xff", std::nullopt},
        {"#ff0000 ", std::nullopt},
        {"##ff0000", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const std::optional<QColor> colour = SystemUtils::getHexColor(c.text);
        ASSERT_EQ(colour.has_value(), c.expected.has_value());
        if (colour) {
            EXPECT_EQ(colour->rgba(), *c.expected);
        }
    }
}

TEST(SystemUtilsNumbers, RoundsHalfUp)
{
    // Halves go towards positive infinity: -0.125 to 2 places is -12.5 in hundredths, which
    // becomes -12 and so -0.12. Negative places round before the decimal point: 1234.5 to -2
    // places is 12.345 hundreds, so 1200. Values such as 0.125 and 1.25 are exact in binary, which
    // makes them true halves.
    const struct
    {
        double value;
        int places;
        double expected;
    } cases[] = {
        {2.5, 0, 3.0},
        {-2.5, 0, -2.0},
        {-2.6, 0, -3.0},
        {1.234, 2, 1.23},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.12},
        {1.25, 1, 1.3},
        {7.0, 3, 7.0},
        {1234.5, -2, 1200.0},
        {3.0e10 + 0.5, 0, 3.0e10 + 1}, // beyond 32 bits
        {-5.0e12, 1, -5.0e12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " to " + std::to_string(c.places));
        // Allows for the last bits, because a result such as 1.23 has no exact binary form.
        EXPECT_DOUBLE_EQ(SystemUtils::roundDouble(c.value, c.places), c.expected);
    }
}

QImage filled(int width, int height, QColor colour)
{
    // A format with alpha, so that a transparent fill stays transparent.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

bool isLogoRed(QRgb pixel)
{
    // The limits leave room for small colour shifts from scaling, but the pixel must be fully
    // opaque.
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60 && qAlpha(pixel) == 255;
}

// The smallest rectangle holding every logo pixel, and whether every pixel in it is one.
QRect logoBounds(const QImage &image, bool *solid)
{
    // Starts as a null rectangle, which a union ignores. If no pixel matches it stays null, the
    // second loop does not run and solid remains true, so a caller has to compare the rectangle as
    // well.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (isLogoRed(image.pixel(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    *solid = true;
    for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
        for (int x = bounds.left(); x <= bounds.right(); ++x)
            *solid = *solid && isLogoRed(image.pixel(x, y));
    }
    return bounds;
}

TEST(SystemUtilsSplashScreen, PlacesTheLogoInItsBox)
{
    // The logo is centred on (219, 272). A landscape one is limited to a width of 134, a portrait
    // one to a height of 96: 268 by 50 becomes 134 by 25 at x = 219 - 67 = 152. The limit on one
    // side does not touch the other, so 130 by 100 is drawn unscaled. The square takes its corner
    // from a size of 134 by 134, hence (152, 205), but is drawn 96 by 96.
    const struct
    {
        const char *name;
        QSize logo;
        QRect drawn;
    } cases[] = {
        {"portrait, scaled to the height", {50, 100}, {195, 224, 48, 96}},
        {"portrait, small", {40, 60}, {199, 242, 40, 60}},
        {"landscape within the width, higher than the box", {130, 100}, {154, 222, 130, 100}},
        {"landscape, scaled to the width", {268, 50}, {152, 260, 134, 25}},
        {"square: placed as landscape, scaled as portrait", {200, 200}, {152, 205, 96, 96}},
    };
    const QImage splash = filled(440, 400, Qt::blue);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QImage composed
            = SystemUtils::composeSplashScreen(splash, filled(c.logo.width(), c.logo.height(), Qt::red));
        ASSERT_EQ(composed.size(), splash.size());
        bool solid = false;
        EXPECT_EQ(text(logoBounds(composed, &solid)), text(c.drawn));
        EXPECT_TRUE(solid);
        EXPECT_EQ(composed.pixel(0, 0), QColor(Qt::blue).rgba());
        // The neighbours just left of the first row and just right of the last must still be
        // splash, so nothing is painted around the logo.
        EXPECT_EQ(composed.pixel(c.drawn.left() - 1, c.drawn.top()), QColor(Qt::blue).rgba());
        EXPECT_EQ(composed.pixel(c.drawn.right() + 1, c.drawn.bottom()), QColor(Qt::blue).rgba());
    }
}

TEST(SystemUtilsSplashScreen, DrawsTheLogoOnWhiteAndKeepsTheSplashTransparency)
{
    QImage splash = filled(440, 400, Qt::blue);
    // A single clear pixel far from the logo shows whether the splash keeps its alpha channel.
    splash.setPixel(0, 0, qRgba(0, 0, 0, 0));
    // Same size as the small portrait case, so it covers x from 199 to 238 and y from 242 to 301.
    // Being fully transparent, it shows nothing but the white beneath it.
    const QImage logo = filled(40, 60, Qt::transparent);

    const QImage composed = SystemUtils::composeSplashScreen(splash, logo);
    ASSERT_TRUE(composed.hasAlphaChannel());
    EXPECT_EQ(qAlpha(composed.pixel(0, 0)), 0);
    EXPECT_EQ(composed.pixel(199, 242), QColor(Qt::white).rgba());
    EXPECT_EQ(composed.pixel(238, 301), QColor(Qt::white).rgba());
    // One pixel past the right edge, where the white must have ended.
    EXPECT_EQ(composed.pixel(239, 301), QColor(Qt::blue).rgba());
}

TEST(SystemUtilsSplashScreen, GivesNothingWithoutBothPictures)
{
    EXPECT_TRUE(SystemUtils::composeSplashScreen(QImage(), filled(10, 10, Qt::red)).isNull());
    EXPECT_TRUE(SystemUtils::composeSplashScreen(filled(10, 10, Qt::blue), QImage()).isNull());
}

TEST(SystemUtilsSplashScreen, IsTheBuiltInPictureWhenTheLabHasNoLogo)
{
    // Settles the premise first: with a lab logo among the resources, the comparison below would
    // say nothing about the plain picture.
    ASSERT_TRUE(SystemResources::getImageIcon("lab_logo.gif", "").isNull());
    ASSERT_TRUE(SystemResources::getImageIcon("lab_logo.jpg", "").isNull());
    const QImage builtIn = SystemResources::getImageIcon("splash_screen.png");
    ASSERT_FALSE(builtIn.isNull());
    EXPECT_EQ(SystemUtils::getSplashScreen(), builtIn);
}

// The installation folder is a temporary one that may hold a lab archive.
class SystemUtilsInstallation : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Kept apart from the value, because qgetenv returns an empty array both for an unset
        // variable and for an empty one.
        m_hadInstallDir = qEnvironmentVariableIsSet(DataHome::INSTALL_DIR_VARIABLE);
        m_previousInstallDir = qgetenv(DataHome::INSTALL_DIR_VARIABLE);
        // Only the variable is set here; the folder itself is made by the test that needs it.
        qputenv(DataHome::INSTALL_DIR_VARIABLE, QFile::encodeName(pathInHome("install")));
    }
    void TearDown() override
    {
        if (m_hadInstallDir)
            qputenv(DataHome::INSTALL_DIR_VARIABLE, m_previousInstallDir);
        else
            qunsetenv(DataHome::INSTALL_DIR_VARIABLE);
        // The account is static and decides the font list, so it is cleared for the tests that
        // expect the standard one.
        PhotographerAccount::setPhotographerID(QString(""));
        PhotographerAccount::setBrantlowAccountIDs({});
        TempHomeTest::TearDown();
    }

    // A lab archive in the installation folder holding each entry's bytes.
    void writeLabZip(const QList<QPair<QString, QByteArray>> &entries) const
    {
        // Starts from nothing, so no entry of an earlier archive can remain.
        QFile::remove(pathInHome("install/lab.zip"));
        auto zip = ZipWriter::create(pathInHome("install/lab.zip"));
        // A fatal failure leaves this helper but not the test that called it, which then goes on
        // to its own checks.
        ASSERT_TRUE(zip.ok()) << zip.errorMessage().toStdString();
        for (const auto &entry : entries) {
            // The writer takes its entries from files, so the bytes go to disk first, in a folder
            // apart from the installation.
            const QString source = writeFile("entries/" + entry.first, entry.second);
            ASSERT_TRUE(zip.value()->addFile(source, entry.first).ok());
        }
        // A zip file has its directory at the end, so the archive is not readable until it has
        // been closed.
        ASSERT_TRUE(zip.value()->close().ok());
    }

    // PNG keeps every pixel, which lets the composed pictures be compared exactly. The bytes are
    // stored under .gif and .jpg names, so they must be recognised by content.
    static QByteArray png(const QImage &image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

private:
    bool m_hadInstallDir = false;
    QByteArray m_previousInstallDir;
};

TEST_F(SystemUtilsInstallation, TheSplashPictureTakesTheLogoFromTheLabArchive)
{
    ASSERT_TRUE(QDir().mkpath(pathInHome("install")));
    // The two logos differ in colour and shape, so the result shows which entry was used.
    const QImage red = filled(40, 60, Qt::red);
    const QImage green = filled(60, 40, Qt::green);
    // The lab's splash is the ground when a logo is found; without one the plain picture is
    // expected unchanged.
    const QImage labSplash = SystemResources::getImageIcon("splash_screen_lab.png");
    const QImage plainSplash = SystemResources::getImageIcon("splash_screen.png");
    ASSERT_FALSE(labSplash.isNull());
    const struct
    {
        const char *name;
        QList<QPair<QString, QByteArray>> entries; // no archive when empty
        QImage expected;
    } cases[] = {
        {"the GIF entry first", {{"lab_logo.gif", png(red)}, {"lab_logo.jpg", png(green)}},
         SystemUtils::composeSplashScreen(labSplash, red)},
        {"else the JPEG entry", {{"lab_logo.jpg", png(green)}}, SystemUtils::composeSplashScreen(labSplash, green)},
        {"an unreadable GIF entry falls to the JPEG one", {{"lab_logo.gif", "no picture"}, {"lab_logo.jpg", png(green)}},
         SystemUtils::composeSplashScreen(labSplash, green)},
        {"an archive without a logo", {{"lab.xml", "<lab/>"}}, plainSplash},
        {"no archive", {}, plainSplash},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without an archive, which is all that the last one needs.
        QFile::remove(pathInHome("install/lab.zip"));
        if (!c.entries.isEmpty())
            writeLabZip(c.entries);
        // The installation changes between the cases while the process goes on, so a picture
        // remembered from an earlier call would fail here.
        EXPECT_EQ(SystemUtils::getSplashScreen(), c.expected);
    }
}

TEST_F(SystemUtilsInstallation, PartnerPhotographersGetTheirOwnFontList)
{
    // 512 is listed as a partner account and 513 is not, so changing the photographer alone has to
    // switch the list.
    PhotographerAccount::setBrantlowAccountIDs({"512"});
    PhotographerAccount::setPhotographerID("512");
    const QStringList partner = SystemUtils::getDefaultWindowsFonts();
    EXPECT_EQ(partner.size(), 39);
    EXPECT_EQ(partner.first(), "Arial");
    // Entries 8 and 9 are names missing from neither end of the list, so its middle is checked as
    // well.
    EXPECT_EQ(partner.mid(8, 2), (QStringList{"Dialog", "DialogInput"}));
    EXPECT_EQ(partner.last(), "Wingdings 3");
    EXPECT_FALSE(partner.contains("Thoma Bold"));

    PhotographerAccount::setPhotographerID("513");
    // Asked again in the same process, which shows that the choice is made on each call and not
    // kept from the first.
    const QStringList standard = SystemUtils::getDefaultWindowsFonts();
    EXPECT_EQ(standard.size(), 26);
    EXPECT_TRUE(standard.contains("Thoma Bold"));
}

} // namespace
} // namespace orvella
