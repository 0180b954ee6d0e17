/*
 * Checks a file filter that accepts folders and files by extension, finds the extension of a path,
 * and builds a description listing the extensions. The acceptance test needs real folders in a
 * temporary home; the others work on text alone.
 */
#include "base/ExampleFileFilter.h"

#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>

namespace orvella {
namespace {

class ExampleFileFilterTest : public test::TempHomeTest
{
};

TEST_F(ExampleFileFilterTest, AcceptsFoldersAndFilesWithItsExtensions)
{
    // This folder's name ends in .d, which is not in the filter, so it can only be accepted for
    // being a folder.
    ASSERT_TRUE(QDir().mkpath(pathInHome("Pictures.jpg.d")));
    ASSERT_TRUE(QDir().mkpath(pathInHome("plain folder")));
    // One extension is given in capitals, so that scan.tif passes only if case is ignored on the
    // filter's side too.
    const ExampleFileFilter filter(QStringList{"jpg", "TIF"});
    const struct
    {
        QString path;
        bool accepted;
    } cases[] = {
        {pathInHome("photo.jpg"), true}, // the file need not exist
        {pathInHome("photo.JPG"), true},
        {pathInHome("scan.tif"), true},
        {pathInHome("archive.tar.jpg"), true},
        {pathInHome("photo.png"), false},
        {pathInHome("photo."), false},
        {pathInHome(".jpg"), false},
        {pathInHome("jpg"), false},
        {pathInHome("plain folder"), true},
        {pathInHome("Pictures.jpg.d"), true},
        {homePath(), true},
        {pathInHome("missing folder/"), false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(filter.accept(c.path), c.accepted);
    }
}

TEST(ExampleFileFilterExtension, IsTheLowerCasedTextAfterTheLastDot)
{
    // A dot counts only within the last path part and not as its first character:
    // /some.folder/name and .jpg both have no extension.
    const struct
    {
        QString path;
        QString expected;
    } cases[] = {
        {"photo.JPG", "jpg"},
        {"/some/folder/archive.tar.GZ", "gz"},
        {"/some.folder/name", QString()},
        {"photo.", QString()},
        {".jpg", QString()},
        {"photo", QString()},
        {"a.b", "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const QString extension = ExampleFileFilter::getExtension(c.path);
        // Qt's == treats null and empty strings as equal, so null has to be compared separately.
        EXPECT_EQ(extension.isNull(), c.expected.isNull());
        EXPECT_EQ(extension, c.expected);
    }
}

TEST(ExampleFileFilterDescription, ListsTheExtensionsInTheOrderAdded)
{
    EXPECT_EQ(ExampleFileFilter(QStringList{"mp3", "wav"}, "MP3 & WAV Files").getDescription(),
              "MP3 & WAV Files (.mp3, .wav)");
    EXPECT_EQ(ExampleFileFilter(QStringList{"b", "a"}).getDescription(), "(.b, .a)");
    // Spellings that differ only in case are one extension, listed once.
    EXPECT_EQ(ExampleFileFilter(QStringList{"JPG", "jpg", "Jpg"}).getDescription(), "(.jpg)");
    EXPECT_EQ(ExampleFileFilter("gif", "Pictures").getDescription(), "Pictures (.gif)");
    EXPECT_EQ(ExampleFileFilter().getDescription(), "()");
    // An empty description is not a null one: the space that separates it from the list stays.
    EXPECT_EQ(ExampleFileFilter(QStringList{"a"}, "").getDescription(), " (.a)");
}

TEST(ExampleFileFilterDescription, IsBuiltAgainAfterEachChange)
{
    ExampleFileFilter filter("mp3", "Music");
    EXPECT_EQ(filter.getDescription(), "Music (.mp3)");

    // The description was already asked for once, so a text kept from that call would show here as
    // a missing .wav.
    filter.addExtension("WAV");
    EXPECT_EQ(filter.getDescription(), "Music (.mp3, .wav)");

    filter.setDescription("Sound");
    EXPECT_EQ(filter.getDescription(), "Sound (.mp3, .wav)");

    filter.setExtensionListInDescription(false);
    EXPECT_EQ(filter.getDescription(), "Sound");

    // Without a description the extensions are shown all the same.
    filter.setDescription(QString());
    EXPECT_EQ(filter.getDescription(), "(.mp3, .wav)");

    // Turning the list on again brings both extensions back, so hiding them did not remove them.
    filter.setDescription("Sound");
    filter.setExtensionListInDescription(true);
    EXPECT_EQ(filter.getDescription(), "Sound (.mp3, .wav)");
}

} // namespace
} // namespace orvella
