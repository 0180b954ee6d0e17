/*
 * Tests the storefront preferences, which are kept in memory behind static functions, saved to an
 * XML file and, for the login digest, to a separate credential store. Setters change only the
 * memory copy until saveWebAlbumPreferences writes it out, and reloadPreferences drops that copy
 * so that the next values come from file and store. Tests therefore reload after a change on disk,
 * or to prove that a value was really stored. Several also check that the digest never reaches the
 * file or the log.
 */
#include "storefront/WebAlbumPreferences.h"

#include "StorefrontServiceTest.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"

#include <QFile>

#include <pugixml.hpp>

namespace orvella {
namespace {

using StorefrontPrefs = WebAlbumPreferences;

const char *const kStorefrontPrefsFile = "Orvella/System Preferences/WebAlbumPreferences.xml";

class WebAlbumPreferencesTest : public test::StorefrontServiceTest
{
protected:
    // The children are inserted as raw XML, so text with special characters must already be
    // escaped. Without the reload the getters would go on answering from the values in memory.
    void writePrefs(const QByteArray &children) const
    {
        writeFile(kStorefrontPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<web-album-preferences>" + children
                      + "</web-album-preferences>");
        StorefrontPrefs::reloadPreferences();
    }

    // A file that cannot be opened gives empty bytes, in which a search for the digest finds
    // nothing.
    QByteArray fileBytes() const
    {
        QFile file(pathInHome(kStorefrontPrefsFile));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The root's children as name and text, in order.
    std::vector<std::pair<std::string, std::string>> fileElements() const
    {
        pugi::xml_document document;
        const QByteArray bytes = fileBytes();
        // The non-fatal checks are needed because the fatal ones of GoogleTest compile only in
        // functions that return void.
        EXPECT_TRUE(document.load_buffer(bytes.constData(), std::size_t(bytes.size())));
        EXPECT_STREQ(document.document_element().name(), "web-album-preferences");
        std::vector<std::pair<std::string, std::string>> elements;
        for (const pugi::xml_node &child : document.document_element().children())
            elements.emplace_back(child.name(), child.text().get());
        return elements;
    }
};

TEST_F(WebAlbumPreferencesTest, WithoutAFileTheDefaultsHoldAndAFirstSetterAnswersAtOnce)
{
    EXPECT_FALSE(StorefrontPrefs::getRememberLogin());
    EXPECT_FALSE(StorefrontPrefs::getShowWatermark());
    EXPECT_FALSE(StorefrontPrefs::getShowCroppedImage());
    EXPECT_EQ(StorefrontPrefs::getUserName(), QString(""));
    // The default is an empty text and not a null one; QString compares the two as equal, so this
    // needs its own check.
    EXPECT_FALSE(StorefrontPrefs::getUserName().isNull());
    EXPECT_EQ(StorefrontPrefs::getUserPassword(), QString(""));

    // After the reload the setter is the first call to touch the settings. Its value must hold
    // without a save and must not be replaced by defaults loaded later.
    StorefrontPrefs::reloadPreferences();
    StorefrontPrefs::setUserName("me@studio.example");
    EXPECT_EQ(StorefrontPrefs::getUserName(), "me@studio.example");
}

TEST_F(WebAlbumPreferencesTest, ASaveWritesTheFiveElementsInOrderAndTheDigestOnlyToTheStore)
{
    StorefrontPrefs::setShowWatermark(true);
    StorefrontPrefs::setUserName("me@studio.example");
    StorefrontPrefs::setUserPassword(kDigest);
    StorefrontPrefs::setRememberLogin(true);

    ASSERT_TRUE(StorefrontPrefs::saveWebAlbumPreferences().ok());

    // The order of the elements is part of the check. The pw element stays in the file but is
    // empty, and crop-image is written with its default although no setter was called for it.
    const std::vector<std::pair<std::string, std::string>> expected = {{"watermark", "true"},
                                                                       {"crop-image", "false"},
                                                                       {"uid", "me@studio.example"},
                                                                       {"pw", ""},
                                                                       {"remember-login", "true"}};
    EXPECT_EQ(fileElements(), expected);
    const test::OutsideToolRun lint
        = test::runOutsideTool("xmllint", {"--noout", pathInHome(kStorefrontPrefsFile)});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
    EXPECT_FALSE(fileBytes().contains(kDigest.toLatin1()));
    EXPECT_EQ(credentials->readPassword(StorefrontPrefs::credentialKey()), kDigest);

    // The reload discards the digest in memory, so the value read next can only have come from the
    // store.
    StorefrontPrefs::reloadPreferences();
    EXPECT_EQ(StorefrontPrefs::getUserPassword(), kDigest);
}

TEST_F(WebAlbumPreferencesTest, WithoutRememberLoginTheDigestLivesForThisRunOnly)
{
    // With an older entry in place, the save has to delete it; merely not writing the new digest
    // would leave "old" behind.
    ASSERT_TRUE(credentials->writePassword(StorefrontPrefs::credentialKey(), "old"));
    StorefrontPrefs::setUserPassword(kDigest);
    StorefrontPrefs::setRememberLogin(false);
    ASSERT_TRUE(StorefrontPrefs::saveWebAlbumPreferences().ok());

    EXPECT_EQ(StorefrontPrefs::getUserPassword(), kDigest);
    EXPECT_FALSE(credentials->readPassword(StorefrontPrefs::credentialKey()).has_value());
    // Until this point the digest was still in memory. The reload loses it, since neither the file
    // nor the store has a copy.
    StorefrontPrefs::reloadPreferences();
    EXPECT_EQ(StorefrontPrefs::getUserPassword(), QString(""));
}

TEST_F(WebAlbumPreferencesTest, ADigestInAnOlderFileMovesIntoTheStore)
{
    writePrefs("<uid>me</uid><pw>" + kDigest.toLatin1() + "</pw><remember-login>true</remember-login>");

    // No save is called in this test. Loading the file is enough to move the digest into the store
    // and rewrite the file without it, while other elements such as uid are kept.
    EXPECT_EQ(StorefrontPrefs::getUserPassword(), kDigest);
    EXPECT_EQ(credentials->readPassword(StorefrontPrefs::credentialKey()), kDigest);
    EXPECT_FALSE(fileBytes().contains(kDigest.toLatin1()));
    EXPECT_TRUE(fileBytes().contains("<uid>me</uid>"));
}

TEST_F(WebAlbumPreferencesTest, WithoutAnAnsweringStoreTheDigestIsKeptForThisSessionAndSaid)
{
    // With the store unavailable the save still succeeds. The digest is neither written to the
    // file as a substitute nor lost from memory, and the log says so without showing it.
    credentials->setAvailable(false);
    StorefrontPrefs::setUserPassword(kDigest);
    StorefrontPrefs::setRememberLogin(true);
    test::LogCapture log;

    ASSERT_TRUE(StorefrontPrefs::saveWebAlbumPreferences().ok());

    EXPECT_NE(log.text().find("kept for this session only"), std::string::npos) << log.text();
    EXPECT_EQ(log.text().find(kDigest.toStdString()), std::string::npos);
    EXPECT_EQ(StorefrontPrefs::getUserPassword(), kDigest);
    EXPECT_FALSE(fileBytes().contains(kDigest.toLatin1()));
}

TEST_F(WebAlbumPreferencesTest, BooleansReadInAnyCaseAndAreWrittenBackInLowerCase)
{
    // Only the word true counts, in any mix of case; yes is read as false and so is saved as
    // false.
    writePrefs(
        "<watermark>True</watermark><crop-image>yes</crop-image><remember-login>TRUE</remember-login>");
    EXPECT_TRUE(StorefrontPrefs::getRememberLogin());
    EXPECT_TRUE(StorefrontPrefs::getShowWatermark());
    EXPECT_FALSE(StorefrontPrefs::getShowCroppedImage());

    ASSERT_TRUE(StorefrontPrefs::saveWebAlbumPreferences().ok());
    const auto elements = fileElements();
    ASSERT_EQ(elements.size(), 5u);
    EXPECT_EQ(elements.at(0).second, "true");
    EXPECT_EQ(elements.at(1).second, "false");
    EXPECT_EQ(elements.at(4).second, "true");
}

TEST_F(WebAlbumPreferencesTest, RepeatedOrEmptyElementsReadAsTheirDefault)
{
    // Two uid elements are ambiguous and give the default, not the first or the last value. An
    // empty element and a self-closing one behave like a missing element.
    for (const QByteArray &children :
         {QByteArray("<uid>a</uid><uid>b</uid>"), QByteArray("<uid></uid>"), QByteArray("<uid/>")}) {
        SCOPED_TRACE(children.toStdString());
        writePrefs(children);
        EXPECT_EQ(StorefrontPrefs::getUserName(), QString(""));
    }
}

TEST_F(WebAlbumPreferencesTest, AFileThatIsNotXmlIsLoggedOnceAndReplacedByTheNextSave)
{
    writeFile(kStorefrontPrefsFile, "not <xml");
    test::LogCapture log;
    StorefrontPrefs::reloadPreferences();
    // Two getters follow the reload, yet the file may be reported only once, so a failed load must
    // not be tried again by each getter.
    EXPECT_FALSE(StorefrontPrefs::getRememberLogin());
    EXPECT_EQ(StorefrontPrefs::getUserName(), QString(""));

    const std::string text = log.text();
    const std::string expected
        = "Invalid systems prefs xml file!: " + pathInHome(kStorefrontPrefsFile).toStdString() + " ";
    // The message has to stand at the very start of the log. The second search begins one
    // character later and would find a repeat.
    EXPECT_EQ(text.find(expected), 0u) << text;
    EXPECT_EQ(text.find(expected, 1), std::string::npos) << text;

    ASSERT_TRUE(StorefrontPrefs::saveWebAlbumPreferences().ok());
    EXPECT_EQ(fileElements().size(), 5u);
}

TEST_F(WebAlbumPreferencesTest, EditsOnDiskShowOnlyAfterAReload)
{
    writePrefs("<uid>first</uid>");
    EXPECT_EQ(StorefrontPrefs::getUserName(), "first");
    // This write skips writePrefs and its reload, so the getter still gives the value in memory.
    writeFile(kStorefrontPrefsFile, "<web-album-preferences><uid>second</uid></web-album-preferences>");
    EXPECT_EQ(StorefrontPrefs::getUserName(), "first");
    StorefrontPrefs::reloadPreferences();
    EXPECT_EQ(StorefrontPrefs::getUserName(), "second");
}

} // namespace
} // namespace orvella
