/*
 * Checks the projection sales settings, which live in a static table filled from an XML file and
 * written back only by a save. The fixture resets that table for every test and can replace the
 * file and reload it, so that a getter's answer can be traced to the elements on disk. The tests
 * follow a value from defaults to file, from file to getter, and from setter through save and
 * reload. Screens are covered too: they are stored by a key made from their properties and fall
 * back to the primary screen.
 */
#include "base/settings/ProjectionPreferences.h"

#include "base/XmlUtils.h"

#include "support/FileFixtures.h"
#include "support/OutsideTool.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace orvella {
namespace {

using PP = ProjectionPreferences;

// Relative to the temporary home; settingsPath() gives the full path.
const char *const SettingsFile = "Orvella/System Preferences/ProjectionSalesPreferences.xml";

// Lets flags share the text column of the case table with numbers and paths.
QString flagText(bool value)
{
    return value ? "true" : "false";
}

// The children of the file's root in order, with their texts (null for an empty element).
std::vector<std::pair<QString, QString>> fileChildrenOf(const QString &path)
{
    std::vector<std::pair<QString, QString>> children;
    const auto document = XmlUtils::getDocument(path);
    // Records the failure but goes on, so the check below is still needed before the document is
    // used.
    EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
    if (!document)
        return children;
    EXPECT_STREQ(document.value()->document_element().name(), "Projection-Preference");
    for (const pugi::xml_node &child : document.value()->document_element().children()) {
        // Comments and other nodes that are not elements are skipped, so the list holds only keys.
        if (child.type() == pugi::node_element)
            children.emplace_back(XmlUtils::toQString(child.name()), XmlUtils::getNodeValue(child));
    }
    return children;
}

// Gives each test a home and a settings table of its own.
class ProjectionPreferencesStore : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        // The table is static, so values of an earlier test would otherwise still be there and the
        // first getter would not start from this home's file.
        PP::resetForTests();
    }

    QString settingsPath() const { return pathInHome(SettingsFile); }

    // Replaces the settings file with these elements and reads it again.
    void loadFile(const QByteArray &elements)
    {
        // The elements go in unescaped, so a case can also write a key twice or leave an element
        // empty.
        writeFile(SettingsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projection-Preference>" + elements
                      + "</Projection-Preference>\n");
        PP::reloadPrefs();
    }
};

// A getter is enough to trigger the first load, and that load writes the missing file.
TEST_F(ProjectionPreferencesStore, AMissingFileIsWrittenWithEveryKeyAtItsDefault)
{
    EXPECT_DOUBLE_EQ(PP::getAreaWidth(), 0.0);
    ASSERT_TRUE(QFileInfo::exists(settingsPath()));
    EXPECT_EQ(PP::getPrefsFile(), settingsPath());

    // The order matters as well as the texts, because the vectors are compared element by element.
    // A null text stands for an empty element, while the decimals are written as "0.0" and the
    // whole numbers as "0".
    const std::vector<std::pair<QString, QString>> expected = {
        {"install-path", QString()},
        {"price-list", QString()},
        {"is-lab-set", "false"},
        {"new-project-lab", QString()},
        {"area-width", "0.0"},
        {"area-height", "0.0"},
        {"res-width", "0"},
        {"res-height", "0"},
        {"slide-show-fit-image", "true"},
        {"slide-show-fade", "fade-background"},
        {"display-screens", QString()},
    };
    EXPECT_EQ(fileChildrenOf(settingsPath()), expected);

    // A second XML reader confirms that the file is well formed, independently of the one used
    // above.
    const test::OutsideToolRun lint = test::runOutsideTool("xmllint", {"--noout", settingsPath()});
    EXPECT_EQ(lint.exitCode, 0) << lint.output.toStdString();
}

// Fixes how stored text turns into values: a doubled key counts as unset without spoiling its
// neighbours, flags ignore case and take other words as false, and text that is no number gives
// the default, so "768px" is 0 and not 768.
TEST_F(ProjectionPreferencesStore, ReadsTheFileByTheKeyRules)
{
    const struct
    {
        const char *name;
        QByteArray elements;
        std::function<QString()> read;
        QString expected;
    } cases[] = {
        {"a key written twice is unset",
         "<install-path>/a</install-path><install-path>/b</install-path>",
         [] { return PP::getInstallPath(); },
         QString()},
        {"the other keys still load",
         "<install-path>/a</install-path><install-path>/b</install-path><res-width>1024</res-width>",
         [] { return QString::number(PP::getResolutionWidth()); },
         "1024"},
        {"TRUE", "<is-lab-set>TRUE</is-lab-set>", [] { return flagText(PP::isLabSet()); }, "true"},
        {"true", "<is-lab-set>true</is-lab-set>", [] { return flagText(PP::isLabSet()); }, "true"},
        {"yes", "<is-lab-set>yes</is-lab-set>", [] { return flagText(PP::isLabSet()); }, "false"},
        {"fit absent", "", [] { return flagText(PP::getSlideShowFitImage()); }, "true"},
        {"fit false",
         "<slide-show-fit-image>FALSE</slide-show-fit-image>",
         [] { return flagText(PP::getSlideShowFitImage()); },
         "false"},
        {"fade absent", "", [] { return PP::getSlideShowFade(); }, "fade-background"},
        {"fade stored",
         "<slide-show-fade>fade-next-image</slide-show-fade>",
         [] { return PP::getSlideShowFade(); },
         "fade-next-image"},
        {"a decimal",
         "<area-width>16.5</area-width>",
         [] { return QString::number(PP::getAreaWidth()); },
         "16.5"},
        {"a decimal that is no number",
         "<area-height>wide</area-height>",
         [] { return QString::number(PP::getAreaHeight()); },
         "0"},
        {"an empty number",
         "<res-height></res-height>",
         [] { return QString::number(PP::getResolutionHeight()); },
         "0"},
        {"a whole number that is no number",
         "<res-height>768px</res-height>",
         [] { return QString::number(PP::getResolutionHeight()); },
         "0"},
        {"an empty price list is none",
         "<price-list></price-list>",
         [] { return PP::getPriceListFile(); },
         QString()},
        {"a lab file",
         "<new-project-lab>/labs/5.lab</new-project-lab>",
         [] { return PP::getLabFile(); },
         "/labs/5.lab"},
        {"displays with a bad id are dropped",
         "<display-screens><display><display-id>two</display-id><device-key>k</device-key></display>"
         "<display><display-id>2</display-id><device-key>1,1:800-600-32-60</device-key></display>"
         "<display><display-id>0</display-id><device-key/></display></display-screens>",
         [] {
             QStringList entries;
             const QMap<int, QString> displays = PP::getDisplayScreens();
             // A QMap runs in ascending key order, so display 0 comes out before 2 although the
             // file lists it last. The entry "two" is dropped, and the empty device key of display
             // 0 reads as null and is shown as "none".
             for (auto entry = displays.cbegin(); entry != displays.cend(); ++entry)
                 entries << QString::number(entry.key()) + "="
                                + (entry.value().isNull() ? "none" : entry.value());
             return entries.join(' ');
         },
         "0=none 2=1,1:800-600-32-60"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadFile(c.elements);
        const QString value = c.read();
        // Equality alone would accept an empty text where none is expected, because QString treats
        // null and empty as equal.
        EXPECT_EQ(value.isNull(), c.expected.isNull()) << value.toStdString();
        EXPECT_EQ(value, c.expected);
    }
}

// The root element is not closed, so even the readable width of 1024 must not be taken over.
TEST_F(ProjectionPreferencesStore, AMalformedFileLeavesTheDefaultsUntilTheNextSave)
{
    const QString path = writeFile(SettingsFile, "<Projection-Preference><res-width>1024</res-width>");
    EXPECT_EQ(PP::getResolutionWidth(), 0);
    EXPECT_TRUE(PP::getSlideShowFitImage());
    // Loading must not overwrite the broken file with defaults; only the explicit save below
    // replaces it.
    EXPECT_EQ(test::contentsOf(path), "<Projection-Preference><res-width>1024</res-width>");

    PP::setResolution(1400, 1050);
    PP::savePreferences();
    PP::reloadPrefs();
    EXPECT_EQ(PP::getResolutionWidth(), 1400);
}

// Calls the setters with no save in between, compares the file byte for byte, then saves and
// reloads to show that the values reach the disk.
TEST_F(ProjectionPreferencesStore, SettersChangeOnlyTheTableUntilASave)
{
    const QString installed = pathInHome("Projection");
    // The folder has to exist, since isProjectionIntegrated() is expected to be true for it
    // further down.
    ASSERT_TRUE(QDir().mkpath(installed));
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);

    // Loading first creates the file, so that there are bytes to compare with.
    PP::loadPrefs();
    const QByteArray before = test::contentsOf(settingsPath());
    PP::setInstallPath(installed);
    // A null path must leave the earlier one in place; the check after the reload still expects
    // the installed folder. The null fade below follows the same rule.
    PP::setInstallPath(QString());
    PP::setPriceListFile(pathInHome("prices.xml"));
    PP::setLabFile(pathInHome("Labs/5.lab"));
    PP::setIsLabSet(true);
    PP::setArea(96.0, 72.5);
    PP::setResolution(1920, 1080);
    PP::setSlideShowFitImage(false);
    PP::setSlideShowFade("no-fade");
    PP::setSlideShowFade(QString());
    PP::setDisplay(primary, 2);
    // Without a screen no entry may be made, so display 2 remains the only key after the reload.
    PP::setDisplay(nullptr, 0);
    EXPECT_EQ(test::contentsOf(settingsPath()), before);

    PP::savePreferences();
    const std::vector<std::pair<QString, QString>> saved = fileChildrenOf(settingsPath());
    // The indexed checks below need all the elements, and an assertion stops the test before it
    // reads past the end.
    ASSERT_EQ(saved.size(), 11u);
    EXPECT_EQ(saved[0], std::make_pair(QString("install-path"), installed));
    EXPECT_EQ(saved[4], std::make_pair(QString("area-width"), QString("96.0")));
    EXPECT_EQ(saved[5], std::make_pair(QString("area-height"), QString("72.5")));

    // From here on the getters answer from the saved file and not from the values set above.
    PP::reloadPrefs();
    EXPECT_EQ(PP::getInstallPath(), installed);
    EXPECT_TRUE(PP::isProjectionIntegrated());
    EXPECT_EQ(PP::getPriceListFile(), pathInHome("prices.xml"));
    EXPECT_EQ(PP::getLabFile(), pathInHome("Labs/5.lab"));
    EXPECT_TRUE(PP::isLabSet());
    EXPECT_DOUBLE_EQ(PP::getAreaWidth(), 96.0);
    EXPECT_DOUBLE_EQ(PP::getAreaHeight(), 72.5);
    EXPECT_EQ(PP::getResolutionWidth(), 1920);
    EXPECT_EQ(PP::getResolutionHeight(), 1080);
    EXPECT_FALSE(PP::getSlideShowFitImage());
    EXPECT_EQ(PP::getSlideShowFade(), "no-fade");
    const QMap<int, QString> displays = PP::getDisplayScreens();
    EXPECT_EQ(displays.keys(), QList<int>{2});
    EXPECT_EQ(displays.value(2), PP::getDeviceKey(primary));
    EXPECT_EQ(PP::getDisplay(2), primary);

    // No price list is stored as empty text and written as an empty element.
    PP::setPriceListFile(QString());
    // Null clears the price list, whereas a null install path or fade is ignored.
    EXPECT_TRUE(PP::getPriceListFile().isNull());
    const auto document = PP::toXml();
    const pugi::xml_node priceList = document->document_element().child("price-list");
    // pugixml also answers an empty text for a node that does not exist, so the element itself has
    // to be checked first.
    ASSERT_TRUE(priceList);
    EXPECT_STREQ(priceList.text().get(), "");
}

// The width returns to 0, the default of a home whose file never received the 800.
TEST_F(ProjectionPreferencesStore, AReloadDiscardsUnsavedChanges)
{
    PP::setResolution(800, 600);
    PP::reloadPrefs();
    EXPECT_EQ(PP::getResolutionWidth(), 0);
}

// The folder is looked up on disk: a path to a file or to a missing folder counts as not
// installed.
TEST_F(ProjectionPreferencesStore, IsIntegratedOnlyWhileTheInstallPathNamesAFolder)
{
    const QString folder = pathInHome("Installed");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = writeFile("not-a-folder", "x");
    const struct
    {
        const char *name;
        QByteArray elements;
        bool expected;
    } cases[] = {
        {"absent", "", false},
        {"an existing folder", "<install-path>" + folder.toUtf8() + "</install-path>", true},
        {"a missing folder", "<install-path>" + pathInHome("gone").toUtf8() + "</install-path>", false},
        {"a file", "<install-path>" + file.toUtf8() + "</install-path>", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loadFile(c.elements);
        EXPECT_EQ(PP::isProjectionIntegrated(), c.expected);
    }
}

// A screen is known by its size, depth and rounded refresh rate. Keys that fit no attached screen,
// a null key and a display without an entry must all lead to the primary screen, so callers of
// getDisplay() get a usable one.
TEST_F(ProjectionPreferencesStore, ScreensAreFoundByTheirKeyOrFallBackToThePrimaryScreen)
{
    QScreen *primary = QGuiApplication::primaryScreen();
    ASSERT_NE(primary, nullptr);
    const QString key = PP::getDeviceKey(primary);
    EXPECT_EQ(key,
              QString("1,1:%1-%2-%3-%4")
                  .arg(primary->size().width())
                  .arg(primary->size().height())
                  .arg(primary->depth())
                  .arg(qRound(primary->refreshRate())));
    EXPECT_EQ(PP::getDeviceKey(nullptr), "");
    // Without a screen the key is empty but not null, which the comparison above cannot show.
    EXPECT_FALSE(PP::getDeviceKey(nullptr).isNull());

    EXPECT_EQ(PP::getDevice(key), primary);
    EXPECT_EQ(PP::getDevice("2,1:3328-2304-96-180"), primary);
    EXPECT_EQ(PP::getDevice(QString()), primary);

    loadFile(
        "<display-screens><display><display-id>0</display-id><device-key>2,1:3328-2304-96-180</device-key>"
        "</display></display-screens>");
    EXPECT_EQ(PP::getDisplay(0), primary); // a screen no longer attached
    EXPECT_EQ(PP::getDisplay(1), primary); // no entry
}

// Asking for the folder is enough to create it, one level below the template library's folder.
TEST_F(ProjectionPreferencesStore, TheTemplateFolderIsMadeInTheTemplateLibrary)
{
    const QString folder = PP::getProjectionTemplateDir();
    EXPECT_EQ(QFileInfo(folder).fileName(), "Projection Templates");
    EXPECT_EQ(QFileInfo(QFileInfo(folder).path()).fileName(), "Digital Templates");
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
} // namespace orvella
