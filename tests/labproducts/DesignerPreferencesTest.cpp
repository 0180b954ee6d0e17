/*
 * The tests drive DesignerPreferences against a real XML file in a temporary home. A test usually
 * puts a file there, constructs the object, which loads in its constructor, and then compares two
 * views: the typed values held in memory and the file parsed again by contents(). The recreate
 * message in the log tells apart the two kinds of repair, a default for one key and a rewrite of
 * the whole file. A log capture therefore has to be open before the object is constructed.
 */
#include "labproducts/DesignerPreferences.h"

#include "base/XmlUtils.h"

#include "support/LogCapture.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"
#include "support/TestFileReading.h"

#include <QFile>

#include <pugixml.hpp>

#include <gtest/gtest.h>

namespace orvella {
namespace {

// Matched as a substring of the captured log: one hit means the constructor threw the file away
// and wrote a new one, none means the file was read.
constexpr char FAILED_LOADING[] = "Failed loading template designer preferences, attempting to recreate";

// The file's element names below the root and each model's keys with their texts, in file order.
struct FileContents
{
    QStringList models;
    // Runs parallel to rulerTexts: the text at an index belongs to the key at the same index.
    QStringList rulerKeys;
    QStringList rulerTexts;
    QString alignment;
    // Kept as text, so that the written form "250" is compared and not just its numeric value.
    QString dpi;
};

class DesignerPreferencesTest : public test::TempHomeTest
{
protected:
    static QString file() { return DesignerPreferences::getDesignerPrefsFile(); }

    // The file with this text inside RulerPrefs and the other two models as written by default.
    void writePrefs(const QString &rulerBody, const QString &otherModels = defaultOtherModels())
    {
        // The path has to lead to the file that file() names, or the object under test would not
        // see this text. The bodies are joined in without escaping, so they must be well-formed
        // markup themselves.
        writeFile(QStringLiteral("Orvella/System Preferences/TemplateDesignerPreferences.xml"),
                  (QStringLiteral("<?xml version=\"1.0\"?><TemplateDesignerPreferences><RulerPrefs>")
                   + rulerBody + QStringLiteral("</RulerPrefs>") + otherModels
                   + QStringLiteral("</TemplateDesignerPreferences>"))
                      .toUtf8());
    }

    // Both models have to be present, because a file that lacks one is recreated and the ruler
    // values under test would be lost with it.
    static QString defaultOtherModels()
    {
        return QStringLiteral(
            "<SavePrefs><EnableAlignmentVerification>true</EnableAlignmentVerification></SavePrefs>"
            "<PhotoshopPrefs><DefaultDPI>250</DefaultDPI></PhotoshopPrefs>");
    }

    // Parses the file independently of DesignerPreferences. A file that can't be read is recorded
    // as a failure and gives empty lists and strings, so the callers' comparisons fail too instead
    // of crashing. EXPECT is used because a gtest ASSERT can't stand in a function that returns a
    // value.
    static FileContents contents()
    {
        FileContents read;
        IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file());
        EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
        if (!document)
            return read;
        const pugi::xml_node root = document.value()->document_element();
        EXPECT_STREQ(root.name(), "TemplateDesignerPreferences");
        read.models = test::childNames(root);
        read.rulerKeys = test::childNames(root.child("RulerPrefs"));
        // Looks each text up by name, which finds the first child of that name; a key written
        // twice would show the first one's text at both places.
        for (const QString &key : read.rulerKeys)
            read.rulerTexts << QString::fromUtf8(
                root.child("RulerPrefs").child(key.toUtf8().constData()).text().get());
        // A missing element is no crash here: pugixml hands on a null node, whose text is empty,
        // so the field ends up as "".
        read.alignment
            = QString::fromUtf8(root.child("SavePrefs").child("EnableAlignmentVerification").text().get());
        read.dpi = QString::fromUtf8(root.child("PhotoshopPrefs").child("DefaultDPI").text().get());
        return read;
    }

    static void expectDefaultFile()
    {
        const FileContents read = contents();
        EXPECT_EQ(read.models, QStringList({"RulerPrefs", "SavePrefs", "PhotoshopPrefs"}));
        // The order is by character code, not alphabetical without regard to case: capitals sort
        // before small letters, which puts "limit-bounds" last, after "Value".
        EXPECT_EQ(read.rulerKeys,
                  QStringList({"CustomGuides",
                               "DefaultGuides",
                               "InchesSelected",
                               "LayerGuides",
                               "Ruler",
                               "SnapToGrid",
                               "SnapToGridDefaultValue",
                               "Value",
                               "limit-bounds"}));
        // Read by position against the keys above: the second text, "false", is DefaultGuides,
        // "10" is SnapToGridDefaultValue and "0.0" is Value, which keeps its decimal in the file.
        EXPECT_EQ(read.rulerTexts,
                  QStringList({"true", "false", "true", "true", "true", "true", "10", "0.0", "true"}));
        EXPECT_EQ(read.alignment, QStringLiteral("true"));
        EXPECT_EQ(read.dpi, QStringLiteral("250"));
    }

    static int count(const std::string &text, const std::string &line)
    {
        int found = 0;
        // The search goes on one character after the last hit, so overlapping hits count as well:
        // "aa" is found twice in "aaa".
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++found;
        return found;
    }
};

TEST_F(DesignerPreferencesTest, FirstUseWritesEveryDefaultInFileOrderAndLogsOnce)
{
    test::LogCapture log;
    DesignerPreferences preferences;

    EXPECT_EQ(count(log.text(), FAILED_LOADING), 1) << log.text();
    ASSERT_TRUE(QFile::exists(file()));
    // A second opinion from a parser outside the program; exit code 0 means the file is
    // well-formed. The test needs xmllint on the machine.
    EXPECT_EQ(test::runOutsideTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), file()}).exitCode,
              0);
    expectDefaultFile();
    // The value must come back as a bool and not as the text that stands in the file.
    EXPECT_EQ(preferences.getPreference(QStringLiteral("limit-bounds")).typeId(), QMetaType::Bool);
    EXPECT_EQ(preferences.getPreference(QStringLiteral("SnapToGridDefaultValue")), QVariant(10));
    EXPECT_EQ(preferences.getDefaultDPI(), 250);
    // An unknown key gives an invalid QVariant, which a caller can tell from a stored false or 0.
    EXPECT_FALSE(preferences.getPreference(QStringLiteral("NoSuchKey")).isValid());

    // A new capture is needed because the first one already holds the message from the first
    // construction.
    test::LogCapture again;
    DesignerPreferences reread;
    EXPECT_EQ(count(again.text(), FAILED_LOADING), 0) << "the file written reads back";
}

TEST_F(DesignerPreferencesTest, EachKeyIsReadAloneAndFallsBackToItsDefault)
{
    struct Case
    {
        const char *name;
        QString rulerBody;
        const char *key;
        QVariant expected;
    };
    // The expected values are picked to show where they come from. Ruler defaults to true, so
    // "yes" giving false is a reading and not the default, while the empty second Ruler gives true
    // although the first says false. Two Values give 0.0, neither 0.5 nor 0.75. "4.5" is not cut
    // to 4 but replaced by the default 10.
    const Case cases[] = {
        {"capitals", "<Ruler>TRUE</Ruler>", "Ruler", true},
        {"other text", "<Ruler>yes</Ruler>", "Ruler", false},
        {"empty", "<Ruler>false</Ruler><Ruler/>", "Ruler", true},
        {"empty alone", "<Ruler></Ruler>", "Ruler", true},
        {"no number", "<Value>abc</Value>", "Value", 0.0},
        {"a number", "<Value>0.5</Value>", "Value", 0.5},
        {"twice", "<Value>0.5</Value><Value>0.75</Value>", "Value", 0.0},
        {"nested deeper", "<Group><Value>0.25</Value></Group>", "Value", 0.25},
        {"whole number", "<SnapToGridDefaultValue>4</SnapToGridDefaultValue>", "SnapToGridDefaultValue", 4},
        {"not whole", "<SnapToGridDefaultValue>4.5</SnapToGridDefaultValue>", "SnapToGridDefaultValue", 10},
    };
    for (const Case &c : cases) {
        writePrefs(c.rulerBody);
        DesignerPreferences preferences;
        const QVariant value = preferences.getPreference(QString::fromLatin1(c.key));
        EXPECT_EQ(value, c.expected) << c.name;
        // QVariant compares numbers across types, so an int 4 would equal a double 4.0; the type
        // needs a check of its own.
        EXPECT_EQ(value.typeId(), c.expected.typeId()) << c.name;
    }

    // A key in another model's element is not the ruler's.
    writePrefs(QStringLiteral("<Ruler>false</Ruler>"),
               QStringLiteral("<SavePrefs><Value>0.5</Value></SavePrefs><PhotoshopPrefs/>"));
    DesignerPreferences preferences;
    // The default 0.0 shows that the 0.5 under SavePrefs was not taken. Ruler staying false below
    // shows that the file was not recreated either, so an empty or incomplete model element still
    // counts as present.
    EXPECT_EQ(preferences.getPreference(QStringLiteral("Value")), QVariant(0.0));
    EXPECT_EQ(preferences.getPreference(QStringLiteral("Ruler")), QVariant(false))
        << "the other keys keep theirs";
    EXPECT_EQ(preferences.getDefaultDPI(), 250);
}

TEST_F(DesignerPreferencesTest, AFileWithoutAModelIsRewrittenWholeWithDefaults)
{
    // SavePrefs is missing. The values that are there, false, 0.5 and 300, all differ from the
    // defaults, so each one that survived would be noticed.
    writePrefs(QStringLiteral("<Ruler>false</Ruler><Value>0.5</Value>"),
               QStringLiteral("<PhotoshopPrefs><DefaultDPI>300</DefaultDPI></PhotoshopPrefs>"));
    test::LogCapture log;
    DesignerPreferences preferences;

    EXPECT_EQ(count(log.text(), FAILED_LOADING), 1);
    // Readable values are given up as well: one absent model discards the whole file, unlike a bad
    // key, which costs just that key.
    EXPECT_EQ(preferences.getPreference(QStringLiteral("Ruler")), QVariant(true));
    EXPECT_EQ(preferences.getPreference(QStringLiteral("Value")), QVariant(0.0));
    EXPECT_EQ(preferences.getDefaultDPI(), 250);
    expectDefaultFile();
}

TEST_F(DesignerPreferencesTest, AFileThatIsNoXmlIsRewrittenWithDefaults)
{
    // Breaks off inside the root's start tag, so parsing fails before there is any model to look
    // for.
    writeFile(QStringLiteral("Orvella/System Preferences/TemplateDesignerPreferences.xml"),
              "<TemplateDesignerPrefe");
    DesignerPreferences preferences;
    expectDefaultFile();
}

TEST_F(DesignerPreferencesTest, SettingAPreferenceWritesTheFileAtOnceInKeyOrder)
{
    // Keys in another order than the file's and values of their own.
    writePrefs(
        QStringLiteral("<limit-bounds>false</limit-bounds><Value>0.25</Value><Ruler>true</Ruler>"
                       "<SnapToGridDefaultValue>3</SnapToGridDefaultValue><SnapToGrid>true</SnapToGrid>"
                       "<LayerGuides>false</LayerGuides><InchesSelected>true</InchesSelected>"
                       "<DefaultGuides>true</DefaultGuides><CustomGuides>true</CustomGuides>"));
    DesignerPreferences preferences;
    // The default is true, so false proves that the file's own value was loaded before the write
    // below.
    EXPECT_FALSE(preferences.isLimitBounds());

    // One key of SavePrefs changes, yet the whole file is written from memory. The ruler values
    // must therefore survive the write, now in sorted order.
    preferences.setPreference(
        QStringLiteral("SavePrefs"), QStringLiteral("EnableAlignmentVerification"), false);
    const FileContents read = contents();
    EXPECT_EQ(read.alignment, QStringLiteral("false"));
    EXPECT_EQ(read.rulerKeys,
              QStringList({"CustomGuides",
                           "DefaultGuides",
                           "InchesSelected",
                           "LayerGuides",
                           "Ruler",
                           "SnapToGrid",
                           "SnapToGridDefaultValue",
                           "Value",
                           "limit-bounds"}));
    // The same values moved to their sorted places: limit-bounds came first in the input and its
    // false is now last, and the false in fourth place is LayerGuides.
    EXPECT_EQ(read.rulerTexts,
              QStringList({"true", "true", "true", "false", "true", "true", "3", "0.25", "false"}));
    EXPECT_FALSE(preferences.changesMade()) << "the write saved every change";

    // The same value again still writes the file.
    ASSERT_TRUE(QFile::remove(file()));
    preferences.setPreference(
        QStringLiteral("SavePrefs"), QStringLiteral("EnableAlignmentVerification"), false);
    // With the file removed, this can succeed only if the second call created it again.
    EXPECT_EQ(contents().alignment, QStringLiteral("false"));
}

TEST_F(DesignerPreferencesTest, AnUnknownModelNameIsLoggedAndChangesNothing)
{
    DesignerPreferences preferences;
    // Taken after construction, which has already written the default file, so a later difference
    // could come only from the call under test.
    const QByteArray before = test::fileBytes(file());
    test::LogCapture log;
    // The key exists under the real RulerPrefs and false differs from its default, so a lookup
    // that ignored the wrong model name would show up below.
    preferences.setPreference(QStringLiteral("RulerPref"), QStringLiteral("Ruler"), false);

    EXPECT_NE(log.text().find("Can't find preference panel RulerPref to save Template Designer Prefs"),
              std::string::npos)
        << log.text();
    EXPECT_EQ(preferences.getPreference(QStringLiteral("Ruler")), QVariant(true));
    EXPECT_EQ(test::fileBytes(file()), before);
}

} // namespace
} // namespace orvella
