/*
 * Checks the preferences QuillEx keeps behind static calls and in one XML file: a folder path and
 * an id for each product size. Some tests write the XML by hand and read it through the getters;
 * others set values, save, clear the state and read them back. Since that state outlives a test
 * body, the fixture clears it both before and after. A reload is needed when the file changes
 * after the state was first used.
 */
#include "order/QuillEx.h"

#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"

#include "support/TempHomeTest.h"

#include <QDir>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <sstream>

namespace orvella {
namespace {

class QuillExTest : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Runs after the base set-up, so whatever is loaded next is looked up under the temporary
        // home.
        QuillEx::resetForTests();
    }
    void TearDown() override
    {
        QuillEx::resetForTests();
        TempHomeTest::TearDown();
    }

    void writePrefs(const QByteArray &xml)
    {
        writeFile(QStringLiteral("Orvella/System Preferences/QuillExPreferences.xml"), xml);
    }

    static std::string document()
    {
        std::ostringstream out;
        // Raw output has no indentation or line breaks, and the declaration is left out, so the
        // result can be compared as one exact string.
        QuillEx::toXml()->save(out, "", pugi::format_raw | pugi::format_no_declaration);
        return out.str();
    }
};

TEST_F(QuillExTest, WithoutAFileNothingIsSetAndASaveWritesAnEmptyPath)
{
    EXPECT_FALSE(QuillEx::loadPrefs());
    // A null string means "never set", which is distinct from the empty path that the save below
    // writes.
    EXPECT_TRUE(QuillEx::getQuillExPath().isNull());
    EXPECT_TRUE(QuillEx::getQuillExID(QStringLiteral("4x6")).isNull());
    ASSERT_TRUE(QuillEx::saveQuillExPreferences());
    EXPECT_EQ(QuillEx::getQuillExPreferencesFile(),
              QDir(DataHome::SYSTEM_PREFERENCES_PATH())
                  .filePath(QStringLiteral("QuillExPreferences.xml")));
    // The reload reads the file just saved, so the empty path element has survived a round trip
    // through the disk.
    QuillEx::reloadPreferences();
    EXPECT_EQ(document(), "<quill-ex-prefs><quill-ex-path></quill-ex-path></quill-ex-prefs>");
}

TEST_F(QuillExTest, TheFolderAndTheProductIdsAreReadAndTheLaterOfTwoEqualIdsWins)
{
    writePrefs(
        "<quill-ex-prefs><quill-ex-path>/srv/quill</quill-ex-path>"
        "<product><product-id>4x6</product-id><quill-ex-id>A1</quill-ex-id></product>"
        "<product><product-id>4x6</product-id><quill-ex-id>A2</quill-ex-id></product>"
        "<product><product-id>5x7</product-id><quill-ex-id>B</quill-ex-id></product></quill-ex-prefs>");
    EXPECT_TRUE(QuillEx::loadPrefs());
    EXPECT_EQ(QuillEx::getQuillExPath(), QStringLiteral("/srv/quill"));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("4x6")), QStringLiteral("A2"));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("5x7")), QStringLiteral("B"));
}

TEST_F(QuillExTest, TwoFolderElementsLeaveTheFolderUnset)
{
    writePrefs("<quill-ex-prefs><quill-ex-path>/a</quill-ex-path><quill-ex-path>/b</quill-ex-path></"
               "quill-ex-prefs>");
    EXPECT_TRUE(QuillEx::getQuillExPath().isNull());
}

TEST_F(QuillExTest, AnUnreadableFileGivesTheEmptyState)
{
    // The closing tag is cut off, so the XML is malformed; the path before the break must not be
    // kept.
    writePrefs("<quill-ex-prefs><quill-ex-path>/a</quill");
    EXPECT_FALSE(QuillEx::loadPrefs());
    EXPECT_TRUE(QuillEx::getQuillExPath().isNull());
}

TEST_F(QuillExTest, ARelativeFolderIsSavedAbsoluteAndAnIdSetTwiceIsOneProduct)
{
    QuillEx::setQuillExPath(QStringLiteral("quill/../orders"));
    QuillEx::setQuillExID(QStringLiteral("4x6"), QStringLiteral("X1"));
    QuillEx::setQuillExID(QStringLiteral("4x6"), QStringLiteral("X2"));
    ASSERT_TRUE(QuillEx::saveQuillExPreferences());

    // Clearing the state makes the following getters read the saved file. They do so without an
    // explicit load call.
    QuillEx::resetForTests();
    EXPECT_EQ(QuillEx::getQuillExPath(), QDir::current().absoluteFilePath(QStringLiteral("orders")));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("4x6")), QStringLiteral("X2"));
    const std::string text = document();
    // Equal first and last positions rule out a second product element; the X2 read above shows
    // that there is one.
    EXPECT_EQ(text.find("<product>"), text.rfind("<product>"));
}

TEST_F(QuillExTest, ReloadingKeepsSizesTheFileDoesNotName)
{
    // Set before the file exists and never saved, so K can only survive the reload in memory: the
    // reload merges ids.
    QuillEx::setQuillExID(QStringLiteral("8x10"), QStringLiteral("K"));
    writePrefs(
        "<quill-ex-prefs><quill-ex-path>/q</quill-ex-path>"
        "<product><product-id>4x6</product-id><quill-ex-id>A</quill-ex-id></product></quill-ex-prefs>");
    QuillEx::reloadPreferences();
    EXPECT_EQ(QuillEx::getQuillExPath(), QStringLiteral("/q"));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("8x10")), QStringLiteral("K"));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("4x6")), QStringLiteral("A"));
}

TEST_F(QuillExTest, ReloadingBothTablesDropsEveryUnsavedEdit)
{
    writePrefs(
        "<quill-ex-prefs><quill-ex-path>/q</quill-ex-path>"
        "<product><product-id>4x6</product-id><quill-ex-id>A</quill-ex-id></product></quill-ex-prefs>");
    QuillEx::setQuillExPath(QStringLiteral("/elsewhere"));
    QuillEx::setQuillExID(QStringLiteral("4x6"), QStringLiteral("edited"));
    QuillEx::setQuillExID(QStringLiteral("8x10"), QStringLiteral("K"));
    // Unlike the merging reload, this one replaces the table: the edited 4x6 returns to A and
    // 8x10, absent from the file, is gone.
    QuillEx::reloadAllPreferences();
    EXPECT_EQ(QuillEx::getQuillExPath(), QStringLiteral("/q"));
    EXPECT_EQ(QuillEx::getQuillExID(QStringLiteral("4x6")), QStringLiteral("A"));
    EXPECT_TRUE(QuillEx::getQuillExID(QStringLiteral("8x10")).isNull());
}

} // namespace
} // namespace orvella
