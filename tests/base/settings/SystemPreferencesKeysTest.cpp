/*
 * Checks the main settings table: its defaults, how stored texts are turned into typed values, and
 * which setters write the file at once. The getters and setters of several classes work on one
 * static table held by SystemPreferences, which reloadPrefs() fills from Preferences.xml and
 * saveSystemPreferences() writes back. Values are compared as text, so that one table of cases can
 * cover flags, numbers, paths and names. The last fixture covers the exception, where two slide
 * show keys are answered by the projection settings while projection sales is integrated.
 */
#include "base/settings/SystemPreferences.h"
#include "base/settings/DesignerSwitches.h"
#include "base/settings/ImagePreferences.h"
#include "base/settings/MessageSwitches.h"
#include "base/settings/RememberedFolders.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/ViewerPreferences.h"

#include "base/AppState.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/DoubleFormat.h"
#include "base/XmlUtils.h"

#include "support/FileFixtures.h"
#include "support/TempHomeTest.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace orvella {
namespace {

using SP = SystemPreferences;

// Relative to the temporary home, and passed both to writeFile() and to pathInHome().
const char *const KeysPrefsFile = "Orvella/System Preferences/Preferences.xml";
// Needed only for the redirect tests at the end, where this second file answers two of the slide
// show keys.
const char *const ProjectionFile = "Orvella/System Preferences/ProjectionSalesPreferences.xml";

// The overloads pick the text form by the getter's return type. A string literal passed here would
// turn into a bool and come out as "true", so texts must be compared directly and not sent through
// text().
QString text(bool value)
{
    return value ? "true" : "false";
}

QString text(int value)
{
    return QString::number(value);
}

// Uses the program's own number format, which keeps one decimal for whole values: 1.0 becomes
// "1.0" and not "1". The expected texts in the tables below depend on that.
QString text(double value)
{
    return DoubleFormat::toText(value);
}

// The scalar elements of a settings file in file order, with their texts.
std::vector<std::pair<QString, QString>> elementsOf(const QString &path)
{
    std::vector<std::pair<QString, QString>> elements;
    const auto document = XmlUtils::getDocument(path);
    // An expectation does not end the function, so the return below keeps an unreadable document
    // from being used. The caller then sees an empty list next to the recorded failure.
    EXPECT_TRUE(document.ok()) << document.errorMessage().toStdString();
    if (!document)
        return elements;
    for (const pugi::xml_node &child : document.value()->document_element().children()) {
        // Nodes that are not elements, such as comments, carry no setting and would shift the
        // positions that the order check relies on.
        if (child.type() == pugi::node_element)
            elements.emplace_back(XmlUtils::toQString(child.name()), XmlUtils::getNodeValue(child));
    }
    return elements;
}

// Reads one key straight from the file, past the settings table, so a test can tell what was saved
// from what is only held in memory.
QString elementText(const QString &path, const QString &key)
{
    const auto document = XmlUtils::getDocument(path);
    // The marker equals none of the expected texts, so a comparison for equality fails visibly
    // instead of taking an unreadable file for an empty value.
    return document ? XmlUtils::getNodeValue(*document.value(), key) : QString("<unreadable>");
}

// Offers the path of the settings file and a way to swap its content. Tests that do not call
// loadFile() start from a home without that file and therefore see the defaults.
class SystemPreferencesKeys : public test::TempHomeTest
{
protected:
    QString prefsPath() const { return pathInHome(KeysPrefsFile); }

    // Replaces the settings file with these scalar elements and reads it again.
    void loadFile(const QByteArray &elements)
    {
        // The elements are placed in the root as they are, without escaping, which lets a case
        // write the same key twice or give a number as words.
        writeFile(KeysPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference>" + elements
                      + "</System-Preference>\n");
        // The table keeps its old values until it is reloaded, so without this call the getters
        // would not see the new file.
        SP::reloadPrefs();
    }
};

// Saves an untouched table and compares the whole scalar part of the file with the list, names and
// order included. A new key, a changed default or a moved entry must therefore be entered here at
// the same position.
TEST_F(SystemPreferencesKeys, AFreshStoreSavesEveryKeyInFileOrderWithItsDefault)
{
    // Three remembered folders start on the desktop of the home, which differs in every run and so
    // cannot be a fixed text.
    const QString desktop = QDir(homePath()).filePath("Desktop");
    // Depends on the screen of the machine that runs the test, so it is asked for instead of
    // written down. The rule behind it has a test of its own below.
    const QString lowRes = text(ImagePreferences::getLowResDefaultSize());
    // Numbers are listed in the form the file holds: decimals keep their point, as in "-1.0", and
    // colours are signed 32-bit numbers, as in "-16777216" for opaque black.
    const std::vector<std::pair<QString, QString>> expected = {
        {"light-table-image-names", "true"},
        {"light-table-tool-tip-name", "false"},
        {"low-res-resolution", "0.9"},
        {"low-res-size", lowRes},
        {"thumb-resolution", "0.9"},
        {"thumb-size", "125"},
        {"slide-show-fit-image", "false"},
        {"slide-show-time", "3"},
        {"slide-show-crop-image", "false"},
        {"compare-crop-image", "false"},
        {"add-images-last-dir", desktop},
        {"save-psd-last-dir", desktop},
        {"order-file-dir", desktop},
        {"account-number", ""},
        {"email-address", ""},
        {"phone-number", ""},
        {"studio-contact-name", ""},
        {"studio-name", ""},
        {"slide-show-fade", "fade-next-image"},
        {"fast-scaling", "true"},
        {"edit-order-image-list", "false"},
        {"show-no-rotate-warning", "true"},
        {"external-editor-path", ""},
        {"default-cropset-ar-v4", "-1.0"},
        {"last-selected-lab", "1"},
        {"show-bw-ordering-warning", "true"},
        {"working-with-low-res", "false"},
        {"show-template-designer-tools", "false"},
        {"output-to-quill-ex", "false"},
        {"last-template-dir", ""},
        {"enable-server", "false"},
        {"default-c-auto-crop-mask", "0"},
        {"prefer-ordered-crop-mask", "true"},
        {"prefer-album-crop-mask", "false"},
        {"info-above-album-pages", "true"},
        {"import-speed", "1"},
        {"sort-by-order", "0"},
        {"sort-by-type", "1"},
        {"rotate-on-import", "true"},
        {"show-import-complete-message", "true"},
        {"enable-snap-to-grid", "true"},
        {"check-res", "true"},
        {"compare-images-background-color", "-16777216"},
        {"use-old-style-crop-settings", "false"},
        {"Ruler", "false"},
        {"LayerGuides", "false"},
        {"CustomGuides", "false"},
        {"SnapToGrid", "false"},
        {"DefaultGuides", "false"},
        {"InchesSelected", "false"},
        {"AlignmentVerificationValueTurnedOn", "false"},
        {"Value", "0.0"},
        {"SnapToGridDefaultValue", "10"},
        {"DefaultDPI", "250"},
        {"show-shadow-warning", "true"},
        {"show-custom-guide-lines", "false"},
        {"show-layer-guide-lines", "false"},
        {"show-ruler", "false"},
        {"system-theme", "0"},
        {"last-music-dir", ""},
        {"music-play-order", "false"},
        {"default-volume", "50"},
        {"hide-controls", "false"},
        {"show-pricing", "true"},
        {"set-no-new-album-reminder", "false"},
        {"sort-option-currently-selected", "sort_images_alpha_numeric"},
        {"show-new-lab-product-order-message", "true"},
        {"show-new-lab-product-save-message", "true"},
        {"show-client-only-warning-message", "true"},
        {"show-client-only-invert-message", "true"},
        {"show-digial-products-tab", "true"},
        {"light-table-background-color", "-12566464"},
        {"light-table-text-color", "-1"},
        {"show-light-table-thumb-shadow", "true"},
        {"compare-images-show-tools-to-start", "true"},
        {"show-composite-generator-inaccurate-message", "true"},
        {"only-show-local-projects", "false"},
        {"proxy-server-address", ""},
        {"proxy-server-port", ""},
        {"proxy-server-user", ""},
        {"proxy-server-pass", ""},
        {"was-user-created-with-new-registration-process", "false"},
        {"remote-mount-root", "/mnt"},
        {"maker-site-address", "https://services.orvella.example/"},
        {"template-export-account", "6093"},
        {"lab-api-address", "https://services.orvella.example/lab_api.php?"},
        {"stats-api-address", "https://services.orvella.example/phov_stats_api.php?"},
        {"lab-ip-lookup-address", "https://services.orvella.example/orvella/utils/get_lab_ip.php?"},
        {"error-notification-address", "https://services.orvella.example/orvella/utils/error_notification.php"},
        {"lab-ip-registration-address", "https://services.orvella.example/lab/lab_upload.php?"},
        {"lab-config-download-address", "https://services.orvella.example/orvella/utils/get_config_file.php?"},
        {"xml-web-services-address", "https://services.orvella.example/orvella/utils/web_services/xml_web_services.php"},
        {"storefront-address", "https://services.orvella.example/"},
        {"storefront-sample-domain", "orvella.example"},
        {"storefront-support-email", "support@orvella.example"},
        {"storefront-homepage-prefix", "https://www."},
        {"storefront-homepage-domain", ".orvella.example"},
        {"internet-probe-search-address", "https://www.google.com/"},
        {"internet-probe-news-address", "https://www.bbc.com/news"},
        {"internet-probe-tech-address", "https://arstechnica.com/"},
        {"web-services-key", ""},
        {"update-service-address", "https://services.orvella.example/orvella/updates/"},
        {"partner-lab-address", ""},
        {"certificate-authority-file", ""},
        {"has-user-run-forced-hot-fix", "false"},
        {"decode-megapixel-limit", "250"},
        {"manual-password-reset-key", "82730"},
        {"manual-password-reset-value", "set16594"},
        {"lab-only-password-hash",
         "pbkdf2-sha256$100000$CB9eCZnSIE5Mww32N+gecQ==$qeLkPBXqpKCzZwFBXkn7gvaOe+nKTFubpmjEWks3Vts="},
    };

    // Nothing was set before, so what reaches the file comes from the defaults alone.
    SP::saveSystemPreferences();

    std::vector<std::pair<QString, QString>> scalars = elementsOf(prefsPath());
    // The element "remote-hosts" marks where the simple keys end. What follows it is not compared
    // here.
    const auto lists = std::find_if(
        scalars.begin(), scalars.end(), [](const auto &element) { return element.first == "remote-hosts"; });
    // When the marker is not found, find_if returns the end and nothing is cut, so the size check
    // below judges the complete list.
    scalars.erase(lists, scalars.end());
    // Must be an assertion: the loop indexes both lists with the same counter and would read past
    // the end of a shorter one.
    ASSERT_EQ(scalars.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Names the key in a failure message, since a bare position in such a long list would say
        // little.
        SCOPED_TRACE(expected[i].first.toStdString());
        // Checking the name at each position is what fixes the order; a swapped pair fails here
        // even when both values are right.
        EXPECT_EQ(scalars[i].first, expected[i].first);
        // An empty element reads as null; compare texts only.
        EXPECT_EQ(scalars[i].second.isNull() ? QString("") : scalars[i].second, expected[i].second);
    }
}

// The list above checks texts in the file; this test checks what callers receive after conversion,
// including the difference between an empty text and none.
TEST_F(SystemPreferencesKeys, AFreshStoreAnswersTheDefaultsOfTheTypedGetters)
{
    EXPECT_EQ(ViewerPreferences::getLightTableBackgroundColor(), -12566464);
    EXPECT_EQ(ViewerPreferences::getLightTableTextColor(), -1);
    EXPECT_EQ(ViewerPreferences::getCompareImagesBackgroundColor(), -16777216);
    // The same colour seen as bits: -12566464 is 0xFF404040, an opaque dark grey whose red, green
    // and blue are 0x40 each. The cast to unsigned avoids comparing a negative int with a large
    // constant.
    EXPECT_EQ(static_cast<unsigned>(ViewerPreferences::getLightTableBackgroundColor()), 0xFF404040u);

    EXPECT_DOUBLE_EQ(ImagePreferences::getThumbResolution(), 0.9);
    EXPECT_DOUBLE_EQ(ImagePreferences::getDefaultCropSetAR(), -1.0);
    EXPECT_DOUBLE_EQ(DesignerSwitches::tdGetDefaultGuidesValue(), 0.0);
    EXPECT_FALSE(DesignerSwitches::tdGetDisplayRuler());
    EXPECT_EQ(DesignerSwitches::tdGetSnapValue(), 10);
    EXPECT_EQ(DesignerSwitches::tdGetPhotoshopDPIValue(), 250);
    EXPECT_FALSE(MessageSwitches::getNoNewAlbumReminder());

    // Texts are empty, not missing; only the last music folder is none.
    for (const QString &value : {StudioPreferences::getUserStudioName(),
                                 StudioPreferences::getUserEmail(),
                                 ImagePreferences::getExternalEditorPath(),
                                 StudioPreferences::getProxyServerPass(),
                                 RememberedFolders::getLastTemplateImageDir()}) {
        // Both checks are needed, because isEmpty() is also true for a null text.
        EXPECT_FALSE(value.isNull());
        EXPECT_TRUE(value.isEmpty());
    }
    // The exception among the texts: without a stored folder the answer is null, so a caller can
    // tell "no folder yet" from a path.
    EXPECT_TRUE(RememberedFolders::getLastMusicDir().isNull());
    EXPECT_EQ(RememberedFolders::getAddImagesDirectory(), QDir(homePath()).filePath("Desktop"));
    EXPECT_EQ(RememberedFolders::getOrderfileDirectory(), QDir(homePath()).filePath("Desktop"));
}

// Each row writes a small file, reloads it and reads one getter. The rows show that a bad value
// costs only its own key, and that a getter which cannot use a text falls back to its default:
// "4294967295" does not fit a signed 32-bit colour and gives -12566464.
TEST_F(SystemPreferencesKeys, ReadsStoredTextsByTheKeyRules)
{
    // The crop question rows show a default that depends on another key. With the old crop
    // settings on, a missing or unusable answer reads as -1, and without them it reads as 0. A
    // stored number wins over both, so 1 stays 1 even under the old settings.
    const struct
    {
        const char *name;
        // Only the keys the row is about; others are absent and read as their defaults.
        QByteArray elements;
        // Called after the reload, so it must ask the getter afresh and not hold a value taken
        // when the table of cases was built.
        std::function<QString()> read;
        QString expected;
    } cases[] = {
        {"a key written twice reads as its default",
         "<thumb-size>90</thumb-size><thumb-size>80</thumb-size>",
         [] { return text(ImagePreferences::getThumbSize()); },
         "125"},
        {"the other keys of that file load",
         "<thumb-size>90</thumb-size><thumb-size>80</thumb-size><slide-show-time>7</slide-show-time>",
         [] { return text(ViewerPreferences::getSlideShowTime()); },
         "7"},
        {"upper-case TRUE",
         "<show-ruler>TRUE</show-ruler>",
         [] { return text(DesignerSwitches::getShowRuler()); },
         "true"},
        {"lower-case true",
         "<show-ruler>true</show-ruler>",
         [] { return text(DesignerSwitches::getShowRuler()); },
         "true"},
        {"mixed-case True",
         "<Ruler>True</Ruler>",
         [] { return text(DesignerSwitches::tdGetDisplayRuler()); },
         "true"},
        {"yes is false",
         "<show-ruler>yes</show-ruler>",
         [] { return text(DesignerSwitches::getShowRuler()); },
         "false"},
        {"any other text is false",
         "<fast-scaling>1</fast-scaling>",
         [] { return text(ImagePreferences::getUseFastScaling()); },
         "false"},
        {"an empty number",
         "<DefaultDPI></DefaultDPI>",
         [] { return text(DesignerSwitches::tdGetPhotoshopDPIValue()); },
         "250"},
        {"an empty element",
         "<DefaultDPI/>",
         [] { return text(DesignerSwitches::tdGetPhotoshopDPIValue()); },
         "250"},
        {"a stored number",
         "<DefaultDPI>300</DefaultDPI>",
         [] { return text(DesignerSwitches::tdGetPhotoshopDPIValue()); },
         "300"},
        {"a number with a unit",
         "<thumb-size>125px</thumb-size>",
         [] { return text(ImagePreferences::getThumbSize()); },
         "125"},
        {"a decimal that is no number",
         "<default-cropset-ar-v4>abc</default-cropset-ar-v4>",
         [] { return text(ImagePreferences::getDefaultCropSetAR()); },
         "-1.0"},
        {"a stored decimal",
         "<default-cropset-ar-v4>1.25</default-cropset-ar-v4>",
         [] { return text(ImagePreferences::getDefaultCropSetAR()); },
         "1.25"},
        {"a colour that is no number",
         "<light-table-background-color>grey</light-table-background-color>",
         [] { return text(ViewerPreferences::getLightTableBackgroundColor()); },
         "-12566464"},
        {"a colour beyond 32 bits",
         "<light-table-background-color>4294967295</light-table-background-color>",
         [] { return text(ViewerPreferences::getLightTableBackgroundColor()); },
         "-12566464"},
        {"a theme that is no number",
         "<system-theme>dark</system-theme>",
         [] { return text(StudioPreferences::getLookNFeelTheme()); },
         "0"},
        {"a port stays text",
         "<proxy-server-port>8080</proxy-server-port>",
         [] { return StudioPreferences::getProxyServerPort(); },
         "8080"},
        {"texts keep their blanks",
         "<studio-name> Studio 7 </studio-name>",
         [] { return StudioPreferences::getUserStudioName(); },
         " Studio 7 "},
        {"crop question asks under the old crop settings",
         "<use-old-style-crop-settings>TRUE</use-old-style-crop-settings>",
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "-1"},
        {"crop question lower-case old settings",
         "<use-old-style-crop-settings>true</use-old-style-crop-settings>",
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "-1"},
        {"crop question adds a mask otherwise",
         "",
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "0"},
        {"crop question no number falls back",
         "<use-old-style-crop-settings>TRUE</use-old-style-crop-settings>"
         "<default-c-auto-crop-mask>ask</default-c-auto-crop-mask>",
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "-1"},
        {"crop question stored",
         "<use-old-style-crop-settings>TRUE</use-old-style-crop-settings>"
         "<default-c-auto-crop-mask>1</default-c-auto-crop-mask>",
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "1"},
        {"album reminder suppressed",
         "<set-no-new-album-reminder>TRUE</set-no-new-album-reminder>",
         [] { return text(MessageSwitches::getNoNewAlbumReminder()); },
         "true"},
        {"a stored folder",
         "<order-file-dir>/srv/orders</order-file-dir>",
         [] { return RememberedFolders::getOrderfileDirectory(); },
         "/srv/orders"},
        {"the mount root",
         "<remote-mount-root>/media/share</remote-mount-root>",
         [] { return StudioPreferences::getRemoteMountRoot(); },
         "/media/share"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the whole file, so no key of an earlier row is carried into this one.
        loadFile(c.elements);
        EXPECT_EQ(c.read(), c.expected);
    }
}

// The size is the shorter side of the screen less 100, kept between 750 and 1200. For 1280 by 1024
// that is 1024 - 100 = 924, while 850 and 1300 land exactly on the two limits and 1299 stays one
// below the upper one, at 1199.
TEST_F(SystemPreferencesKeys, TheLowResolutionSizeDerivesFromTheScreen)
{
    const struct
    {
        // A default QSize is invalid, with -1 for both sides, and stands for a missing screen; the
        // minimum of 750 is expected for it.
        QSize screen;
        int expected;
    } cases[] = {
        {{1920, 1080}, 980},
        {{1080, 1920}, 980},  // portrait: the shorter side still decides
        {{1024, 768}, 750},   // 668 is raised to the minimum
        {{2560, 1600}, 1200}, // 1500 is lowered to the maximum
        {{850, 900}, 750},
        {{1300, 1300}, 1200},
        {{1299, 1400}, 1199},
        {{1280, 1024}, 924},
        {QSize(), 750}, // no screen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1x%2").arg(c.screen.width()).arg(c.screen.height()).toStdString());
        // Takes the size as an argument instead of asking the real screen, which is what makes the
        // rule testable on any machine.
        EXPECT_EQ(ImagePreferences::lowResSizeForScreen(c.screen), c.expected);
    }
}

// Reading this key can change the table: a missing size is worked out and kept, whereas a text
// that is no number is answered with the same derived size but left as it stands.
TEST_F(SystemPreferencesKeys, AnAbsentLowResolutionSizeIsStoredAndANonNumberIsNot)
{
    const int derived = ImagePreferences::getLowResDefaultSize();
    // Asking for the default must not store it. This has to be checked before getLowResSize(),
    // which does store it.
    EXPECT_TRUE(SP::getPreference("low-res-size").isNull());
    EXPECT_EQ(ImagePreferences::getLowResSize(), derived);
    // The getter above has written its answer into the table, so later reads no longer depend on
    // the screen.
    EXPECT_EQ(SP::getPreference("low-res-size"), text(derived));
    SP::saveSystemPreferences();
    // After a save the derived size is in the file too, which fixes it for later starts.
    EXPECT_EQ(elementText(prefsPath(), "low-res-size"), text(derived));

    loadFile("<low-res-size>large</low-res-size>");
    EXPECT_EQ(ImagePreferences::getLowResSize(), derived);
    // The unusable text survives in the table; the fallback is only an answer and replaces
    // nothing.
    EXPECT_EQ(SP::getPreference("low-res-size"), "large");
}

// One setter with what its getter reads afterwards, and what the table holds right after it.
struct SetterCase
{
    const char *name;
    // Used to look at the raw text in the table and at the element in the file, past the typed
    // getter.
    QString key;
    // Run twice in the round trip test, before and after a reload, so it must lead to the same
    // result when repeated.
    std::function<void()> set;
    std::function<QString()> read;
    // What the getter answers after the setter, in text form. It can differ from the stored text
    // when the getter falls back, as with the theme "dark", which reads as 0.
    QString expected;
    // An empty but not null text has its own meaning here: the table must hold nothing for the
    // key, either because null was ignored on a fresh table or because the value was cleared.
    QString stored; // null: the same as expected
    // True for setters that write the file themselves. Rows that leave it out get false, and a
    // wrong mark fails in the round trip test, which reloads without saving.
    bool savesAtOnce = false;
};

// Builds the rows for one home. Several setters come with a second row for a null or empty
// argument, because they differ there: some ignore null and keep the old value, while others store
// an empty text so that the getter returns to its default.
std::vector<SetterCase> setterCases(const QString &home)
{
    // Captured by value in the rows below, since the stored functions are called after this
    // function has returned and its locals are gone.
    const QString pictures = QDir(home).filePath("Pictures");
    // The order folder is given as a relative path and must come back absolute, resolved against
    // the working folder of the test program. The template folder, by contrast, keeps its relative
    // form.
    const QString relative = QDir::current().absoluteFilePath("relative/folder");
    // The answer expected from the import and order folders when nothing was stored, so a null
    // argument must leave these getters on it.
    const QString desktop = QDir(home).filePath("Desktop");
    return {
        // Images, import and crop masks.
        {"thumb size",
         "thumb-size",
         [] { ImagePreferences::setThumbSize(200); },
         [] { return text(ImagePreferences::getThumbSize()); },
         "200",
         {}},
        {"thumb quality",
         "thumb-resolution",
         [] { ImagePreferences::setThumbResolution(0.75); },
         [] { return text(ImagePreferences::getThumbResolution()); },
         "0.75",
         {}},
        {"proxy size",
         "low-res-size",
         [] { ImagePreferences::setLowResSize(1100); },
         [] { return text(ImagePreferences::getLowResSize()); },
         "1100",
         {}},
        {"proxy quality whole",
         "low-res-resolution",
         [] { ImagePreferences::setLowResResolution(1.0); },
         [] { return text(ImagePreferences::getLowResResolution()); },
         "1.0",
         {}},
        {"fast scaling",
         "fast-scaling",
         [] { ImagePreferences::setUseFastScaling(false); },
         [] { return text(ImagePreferences::getUseFastScaling()); },
         "false",
         {}},
        {"rotate on import",
         "rotate-on-import",
         [] { ImagePreferences::setRotateOnImport(false); },
         [] { return text(ImagePreferences::getRotateOnImport()); },
         "false",
         {}},
        {"check resolution",
         "check-res",
         [] { ImagePreferences::setCheckRes(false); },
         [] { return text(ImagePreferences::getCheckRes()); },
         "false",
         {}},
        {"import speed",
         "import-speed",
         [] { ImagePreferences::setImportSpeed(10); },
         [] { return text(ImagePreferences::getImportSpeed()); },
         "10",
         {}},
        {"local projects",
         "only-show-local-projects",
         [] { ImagePreferences::setOnlyLocalProjects(true); },
         [] { return text(ImagePreferences::getOnlyLocalProjects()); },
         "true",
         {}},
        {"external editor",
         "external-editor-path",
         [] { ImagePreferences::setExternalEditorPath("/usr/bin/gimp"); },
         [] { return ImagePreferences::getExternalEditorPath(); },
         "/usr/bin/gimp",
         {}},
        {"external editor kept on none",
         "external-editor-path",
         [] {
             ImagePreferences::setExternalEditorPath("/usr/bin/gimp");
             // Null must not erase the editor chosen just before. An earlier value is needed to
             // show this, since on a fresh table keeping and clearing would look the same.
             ImagePreferences::setExternalEditorPath(QString());
         },
         [] { return ImagePreferences::getExternalEditorPath(); },
         "/usr/bin/gimp",
         {}},
        {"crop ratio",
         "default-cropset-ar-v4",
         [] { ImagePreferences::setDefaultCropSetAR(1.5); },
         [] { return text(ImagePreferences::getDefaultCropSetAR()); },
         "1.5",
         {}},
        {"crop ratio full frame",
         "default-cropset-ar-v4",
         [] {
             // Moves the ratio away from its default of -1.0 first. Otherwise the next call could
             // do nothing and the getter would still answer the expected value.
             ImagePreferences::setDefaultCropSetAR(1.5);
             ImagePreferences::setDefaultCropSetAR(-1.0);
         },
         [] { return text(ImagePreferences::getDefaultCropSetAR()); },
         "-1.0",
         {}},
        {"crop question",
         "default-c-auto-crop-mask",
         [] { ImagePreferences::setCAutoCropMask(-1); },
         [] { return text(ImagePreferences::getCAutoCropMask()); },
         "-1",
         {}},
        {"old crop settings",
         "use-old-style-crop-settings",
         [] { ImagePreferences::setUseOldStyleCropSettings(true); },
         [] { return text(ImagePreferences::getUseOldStyleCropSettings()); },
         "true",
         "TRUE"},
        {"ordered crop mask",
         "prefer-ordered-crop-mask",
         [] { ImagePreferences::setPreferOrderedCropMask(false); },
         [] { return text(ImagePreferences::getPreferOrderedCropMask()); },
         "false",
         "FALSE"},
        {"album crop mask",
         "prefer-album-crop-mask",
         [] { ImagePreferences::setPreferAlbumCropMask(true); },
         [] { return text(ImagePreferences::getPreferAlbumCropMask()); },
         "true",
         "TRUE"},
        {"edit order images",
         "edit-order-image-list",
         [] { ImagePreferences::setShowAllImagesInEditOrder(true); },
         [] { return text(ImagePreferences::getShowAllImagesInEditOrder()); },
         "true",
         {}},

        // Light table, compare view and slide show.
        {"image names",
         "light-table-image-names",
         [] { ViewerPreferences::setLightTableShowName(false); },
         [] { return text(ViewerPreferences::getLightTableShowNames()); },
         "false",
         {}},
        {"name tool tips",
         "light-table-tool-tip-name",
         [] { ViewerPreferences::setLightTableNameToolTips(true); },
         [] { return text(ViewerPreferences::getLightTableNameToolTips()); },
         "true",
         {}},
        {"light table background",
         "light-table-background-color",
         [] { ViewerPreferences::setLightTableBackgroundColor(static_cast<int>(0xFF102030u)); },
         [] { return text(ViewerPreferences::getLightTableBackgroundColor()); },
         "-15720400",
         {}},
        {"light table text",
         "light-table-text-color",
         [] { ViewerPreferences::setLightTableTextColor(0x00FF00); },
         [] { return text(ViewerPreferences::getLightTableTextColor()); },
         "65280",
         {}},
        {"thumb shadow",
         "show-light-table-thumb-shadow",
         [] { ViewerPreferences::setShowLightTableThumbShadow(false); },
         [] { return text(ViewerPreferences::getShowLightTableThumbShadow()); },
         "false",
         {}},
        {"sort by type",
         "sort-by-type",
         [] { ViewerPreferences::setSortByType(0); },
         [] { return text(ViewerPreferences::getSortByType()); },
         "0",
         {}},
        {"sort by order",
         "sort-by-order",
         [] { ViewerPreferences::setSortByOrder(1); },
         [] { return text(ViewerPreferences::getSortByOrder()); },
         "1",
         {}},
        {"compare crop",
         "compare-crop-image",
         [] { ViewerPreferences::setCompareCropImage(true); },
         [] { return text(ViewerPreferences::getCompareCropImage()); },
         "true",
         {}},
        {"compare background",
         "compare-images-background-color",
         [] { ViewerPreferences::setCompareImagesBackgroundColor(static_cast<int>(0xFFFFFFFFu)); },
         [] { return text(ViewerPreferences::getCompareImagesBackgroundColor()); },
         "-1",
         {}},
        {"compare tools",
         "compare-images-show-tools-to-start",
         [] { ViewerPreferences::setCompareImagesShowToolsToStart(false); },
         [] { return text(ViewerPreferences::getCompareImagesShowToolsToStart()); },
         "false",
         {}},
        {"slide time",
         "slide-show-time",
         [] { ViewerPreferences::setSlideShowTime(9); },
         [] { return text(ViewerPreferences::getSlideShowTime()); },
         "9",
         {}},
        {"slide fit",
         "slide-show-fit-image",
         [] { ViewerPreferences::setSlideShowFitImage(true); },
         [] { return text(ViewerPreferences::getSlideShowFitImage()); },
         "true",
         {}},
        {"slide fade",
         "slide-show-fade",
         [] { ViewerPreferences::setSlideShowFade("move-and-fade"); },
         [] { return ViewerPreferences::getSlideShowFade(); },
         "move-and-fade",
         {}},
        {"slide fade kept on none",
         "slide-show-fade",
         [] {
             ViewerPreferences::setSlideShowFade("no-fade");
             // A null fade is ignored. "no-fade" differs from the default "fade-next-image", so a
             // setter that cleared the key would be noticed.
             ViewerPreferences::setSlideShowFade(QString());
         },
         [] { return ViewerPreferences::getSlideShowFade(); },
         "no-fade",
         {}},
        {"slide crop",
         "slide-show-crop-image",
         [] { ViewerPreferences::setSlideShowCropImage(true); },
         [] { return text(ViewerPreferences::getSlideShowCropImage()); },
         "true",
         {}},
        {"random music",
         "music-play-order",
         [] { ViewerPreferences::setIsMusicOrderRandom(true); },
         [] { return text(ViewerPreferences::getIsMusicOrderRandom()); },
         "true",
         {}},
        {"volume",
         "default-volume",
         [] { ViewerPreferences::setVolumeDefault(80); },
         [] { return text(ViewerPreferences::getVolumeDefault()); },
         "80",
         {}},
        {"hidden controls",
         "hide-controls",
         [] { ViewerPreferences::setAreControlsHidden(true); },
         [] { return text(ViewerPreferences::getAreControlsHidden()); },
         "true",
         {}},

        // Ordering, studio, network and start-up.
        {"studio name",
         "studio-name",
         [] { StudioPreferences::setUserStudioName("Studio <One> & Co"); },
         [] { return StudioPreferences::getUserStudioName(); },
         "Studio <One> & Co",
         {}},
        {"studio name kept on none",
         "studio-name",
         [] {
             StudioPreferences::setUserStudioName("Kept");
             // Keeps the name on null; a cleared name would read as an empty text instead of
             // "Kept".
             StudioPreferences::setUserStudioName(QString());
         },
         [] { return StudioPreferences::getUserStudioName(); },
         "Kept",
         {}},
        {"account number",
         "account-number",
         [] { StudioPreferences::setUserAccountNumber("A-17"); },
         [] { return StudioPreferences::getUserAccountNumber(); },
         "A-17",
         {}},
        {"account number kept on none",
         "account-number",
         [] {
             StudioPreferences::setUserAccountNumber("A-17");
             // Same rule for the account number: a null argument means no change and not removal.
             StudioPreferences::setUserAccountNumber(QString());
         },
         [] { return StudioPreferences::getUserAccountNumber(); },
         "A-17",
         {}},
        {"contact name",
         "studio-contact-name",
         [] { StudioPreferences::setUserStudioContactName("Ann"); },
         [] { return StudioPreferences::getUserStudioContactName(); },
         "Ann",
         {}},
        {"contact name kept on none",
         "studio-contact-name",
         [] {
             StudioPreferences::setUserStudioContactName("Ann");
             // The contact name likewise stays, although its default would be an empty text.
             StudioPreferences::setUserStudioContactName(QString());
         },
         [] { return StudioPreferences::getUserStudioContactName(); },
         "Ann",
         {}},
        {"email",
         "email-address",
         [] { StudioPreferences::setUserEmail("ann@example.com"); },
         [] { return StudioPreferences::getUserEmail(); },
         "ann@example.com",
         {}},
        {"email kept on none",
         "email-address",
         [] {
             StudioPreferences::setUserEmail("ann@example.com");
             // The stored address has to remain after the null call, both in the table and after a
             // save and reload.
             StudioPreferences::setUserEmail(QString());
         },
         [] { return StudioPreferences::getUserEmail(); },
         "ann@example.com",
         {}},
        {"phone",
         "phone-number",
         [] { StudioPreferences::setUserPhoneNumber("555 0100"); },
         [] { return StudioPreferences::getUserPhoneNumber(); },
         "555 0100",
         {}},
        {"phone kept on none",
         "phone-number",
         [] {
             StudioPreferences::setUserPhoneNumber("555 0100");
             // Ignored like the other studio details, so a caller without a phone number does not
             // wipe the one on record.
             StudioPreferences::setUserPhoneNumber(QString());
         },
         [] { return StudioPreferences::getUserPhoneNumber(); },
         "555 0100",
         {}},
        {"last lab",
         "last-selected-lab",
         [] { StudioPreferences::setLastSelectedLab("5"); },
         [] { return StudioPreferences::getLastSelectedLab(); },
         "5",
         {}},
        {"last lab cleared by none",
         "last-selected-lab",
         [] {
             StudioPreferences::setLastSelectedLab("5");
             // Unlike the studio details, the lab is cleared by null: the table then holds an
             // empty text and the getter answers its default of "1". That is why this row expects
             // one text from the getter and another from the table.
             StudioPreferences::setLastSelectedLab(QString());
         },
         [] { return StudioPreferences::getLastSelectedLab(); },
         "1",
         QString("")},
        {"low-res orders",
         "working-with-low-res",
         [] { StudioPreferences::setWorkingWithLowRes(true); },
         [] { return text(StudioPreferences::getWorkingWithLowRes()); },
         "true",
         {}},
        {"quill ex",
         "output-to-quill-ex",
         [] { StudioPreferences::setOutputToQuillEx(true); },
         [] { return text(StudioPreferences::getOutputToQuillEx()); },
         "true",
         {}},
        {"pricing",
         "show-pricing",
         [] { StudioPreferences::setIsEditOrderPricingVisible(false); },
         [] { return text(StudioPreferences::getIsEditOrderPricingVisible()); },
         "false",
         {}},
        {"sort option",
         "sort-option-currently-selected",
         [] { StudioPreferences::setSortOptionCurrentlySelected("sort_images_via_ordered_images"); },
         [] { return StudioPreferences::getSortOptionCurrentlySelected(); },
         "sort_images_via_ordered_images",
         {}},
        {"sort option cleared by empty",
         "sort-option-currently-selected",
         [] { StudioPreferences::setSortOptionCurrentlySelected(""); },
         [] { return StudioPreferences::getSortOptionCurrentlySelected(); },
         "sort_images_alpha_numeric",
         QString("")},
        {"server",
         "enable-server",
         [] { StudioPreferences::setServerEnabled(true); },
         [] { return text(StudioPreferences::isServerEnabled()); },
         "true",
         {}},
        {"proxy address",
         "proxy-server-address",
         [] { StudioPreferences::setProxyServerAddress("proxy.example.com"); },
         [] { return StudioPreferences::getProxyServerAddress(); },
         "proxy.example.com",
         {}},
        {"proxy port",
         "proxy-server-port",
         [] { StudioPreferences::setProxyServerPort("3128"); },
         [] { return StudioPreferences::getProxyServerPort(); },
         "3128",
         {}},
        {"proxy password",
         "proxy-server-pass",
         [] { StudioPreferences::setProxyServerPass("s3cret"); },
         [] { return StudioPreferences::getProxyServerPass(); },
         "s3cret",
         {}},
        {"proxy user",
         "proxy-server-user",
         [] { StudioPreferences::setProxyServerUser("ann"); },
         [] { return StudioPreferences::getProxyServerUser(); },
         "ann",
         {}},
        {"registration",
         "was-user-created-with-new-registration-process",
         [] { StudioPreferences::setWasUserCreatedWithNewRegistrationProcess(true); },
         [] { return text(StudioPreferences::getWasUserCreatedWithNewRegistrationProcess()); },
         "true",
         {}},
        {"theme",
         "system-theme",
         [] { StudioPreferences::setLookNFeelTheme("3"); },
         [] { return text(StudioPreferences::getLookNFeelTheme()); },
         "3",
         {}},
        {"theme that is no number",
         "system-theme",
         [] { StudioPreferences::setLookNFeelTheme("dark"); },
         [] { return text(StudioPreferences::getLookNFeelTheme()); },
         "0",
         QString("dark")},
        {"digital products tab",
         "show-digial-products-tab",
         [] { StudioPreferences::setShowDigitalProductsTab(false); },
         [] { return text(StudioPreferences::getShowDigitalProductsTab()); },
         "false",
         {}},
        {"mount root",
         "remote-mount-root",
         [] { StudioPreferences::setRemoteMountRoot("/media/orvella"); },
         [] { return StudioPreferences::getRemoteMountRoot(); },
         "/media/orvella",
         {}},

        // Composite designer and album.
        {"ruler",
         "Ruler",
         [] { DesignerSwitches::tdSetDisplayRuler(true); },
         [] { return text(DesignerSwitches::tdGetDisplayRuler()); },
         "true",
         "TRUE"},
        {"layer guides",
         "LayerGuides",
         [] { DesignerSwitches::tdSetDisplayLayerGuides(true); },
         [] { return text(DesignerSwitches::tdGetDisplayLayerGuides()); },
         "true",
         "TRUE"},
        {"custom guides",
         "CustomGuides",
         [] { DesignerSwitches::tdSetDisplayCustomGuides(true); },
         [] { return text(DesignerSwitches::tdGetDisplayCustomGuides()); },
         "true",
         "TRUE"},
        {"snap to grid default",
         "SnapToGrid",
         [] { DesignerSwitches::tdSetEnableSnapToGrid(true); },
         [] { return text(DesignerSwitches::tdGetEnableSnapToGrid()); },
         "true",
         "TRUE"},
        {"default guides",
         "DefaultGuides",
         [] { DesignerSwitches::tdSetEnableDefaultGuides(true); },
         [] { return text(DesignerSwitches::tdGetEnableDefaultGuides()); },
         "true",
         "TRUE"},
        {"inches",
         "InchesSelected",
         [] { DesignerSwitches::tdSetInchesSelected(true); },
         [] { return text(DesignerSwitches::tdGetInchesSelected()); },
         "true",
         "TRUE"},
        {"alignment verification",
         "AlignmentVerificationValueTurnedOn",
         [] { DesignerSwitches::tdSetAlignmentVerificationTurnedOn(true); },
         [] { return text(DesignerSwitches::tdGetAlignmentVerificationTurnedOn()); },
         "true",
         "TRUE"},
        {"ruler off",
         "Ruler",
         [] {
             // Switches the ruler on first, because off is already the default and setting it on a
             // fresh table would prove little. The table then holds "FALSE" in upper case, as this
             // group of setters stores it.
             DesignerSwitches::tdSetDisplayRuler(true);
             DesignerSwitches::tdSetDisplayRuler(false);
         },
         [] { return text(DesignerSwitches::tdGetDisplayRuler()); },
         "false",
         "FALSE"},
        {"guide distance",
         "Value",
         [] { DesignerSwitches::tdSetDefaultGuidesValue(0.25); },
         [] { return text(DesignerSwitches::tdGetDefaultGuidesValue()); },
         "0.25",
         {}},
        {"snap tolerance",
         "SnapToGridDefaultValue",
         [] { DesignerSwitches::tdSetSnapValue(4); },
         [] { return text(DesignerSwitches::tdGetSnapValue()); },
         "4",
         {}},
        {"export dpi",
         "DefaultDPI",
         [] { DesignerSwitches::tdSetPhotoshopDPIValue(300); },
         [] { return text(DesignerSwitches::tdGetPhotoshopDPIValue()); },
         "300",
         {}},
        {"snap switch",
         "enable-snap-to-grid",
         [] { DesignerSwitches::setEnableSnapToGrid(false); },
         [] { return text(DesignerSwitches::getEnableSnapToGrid()); },
         "false",
         {}},
        {"designer tools",
         "show-template-designer-tools",
         [] { DesignerSwitches::setShowTemplateDesignerTools(true); },
         [] { return text(DesignerSwitches::getShowTemplateDesignerTools()); },
         "true",
         {}},
        {"show ruler",
         "show-ruler",
         [] { DesignerSwitches::setShowRuler(true); },
         [] { return text(DesignerSwitches::getShowRuler()); },
         "true",
         {}},
        {"custom guide lines",
         "show-custom-guide-lines",
         [] { DesignerSwitches::setShowCustomGuideLines(true); },
         [] { return text(DesignerSwitches::getShowCustomGuideLines()); },
         "true",
         {}},
        {"layer guide lines",
         "show-layer-guide-lines",
         [] { DesignerSwitches::setShowLayerGuideLines(true); },
         [] { return text(DesignerSwitches::getShowLayerGuideLines()); },
         "true",
         {}},
        {"album info",
         "info-above-album-pages",
         [] { DesignerSwitches::setInfoAboveAlbumPages(false); },
         [] { return text(DesignerSwitches::getInfoAboveAlbumPages()); },
         "false",
         {}},

        // Message switches.
        {"import note",
         "show-import-complete-message",
         [] { MessageSwitches::setShowImportCompleteMessage(false); },
         [] { return text(MessageSwitches::getShowImportCompleteMessage()); },
         "false",
         {}},
        {"black and white note",
         "show-bw-ordering-warning",
         [] { MessageSwitches::setShowBWOrderingWarning(false); },
         [] { return text(MessageSwitches::getShowBWOrderingWarning()); },
         "false",
         {}},
        {"no-rotate warning",
         "show-no-rotate-warning",
         [] { MessageSwitches::setShowNoRotateWarning(false); },
         [] { return text(MessageSwitches::getShowNoRotateWarning()); },
         "false",
         {},
         true},
        {"shadow warning",
         "show-shadow-warning",
         [] { MessageSwitches::setShowShadowWarning(false); },
         [] { return text(MessageSwitches::getShowShadowWarning()); },
         "false",
         {},
         true},
        {"client-only warning",
         "show-client-only-warning-message",
         [] { MessageSwitches::setShowClientOnlyWarning(false); },
         [] { return text(MessageSwitches::getShowClientOnlyWarning()); },
         "false",
         {}},
        {"invert note",
         "show-client-only-invert-message",
         [] { MessageSwitches::setShowClientOnlyInvertMessage(false); },
         [] { return text(MessageSwitches::getShowClientOnlyInvertMessage()); },
         "false",
         {}},
        {"lab product save note",
         "show-new-lab-product-save-message",
         [] { MessageSwitches::setShowNewLabProductSaveMessage(false); },
         [] { return text(MessageSwitches::getShowNewLabProductSaveMessage()); },
         "false",
         {}},
        {"lab product order note",
         "show-new-lab-product-order-message",
         [] { MessageSwitches::setShowNewLabProductOrderMessage(false); },
         [] { return text(MessageSwitches::getShowNewLabProductOrderMessage()); },
         "false",
         {}},
        {"approximation note",
         "show-composite-generator-inaccurate-message",
         [] { MessageSwitches::setShowCompositeGeneratorInaccurateMessage(false); },
         [] { return text(MessageSwitches::getShowCompositeGeneratorInaccurateMessage()); },
         "false",
         {}},
        {"album reminder",
         "set-no-new-album-reminder",
         [] { MessageSwitches::setNoNewAlbumReminder(true); },
         [] { return text(MessageSwitches::getNoNewAlbumReminder()); },
         "true",
         {}},

        // Remembered folders.
        {"import folder",
         "add-images-last-dir",
         [pictures] { RememberedFolders::setAddImagesDirectory(pictures); },
         [] { return RememberedFolders::getAddImagesDirectory(); },
         pictures,
         {},
         true},
        {"import folder ignores none",
         "add-images-last-dir",
         [] { RememberedFolders::setAddImagesDirectory(QString()); },
         [] { return RememberedFolders::getAddImagesDirectory(); },
         desktop,
         QString(""),
         false},
        {"photoshop folder",
         "save-psd-last-dir",
         [pictures] { RememberedFolders::setSavePSDDirectory(pictures); },
         [] { return RememberedFolders::getSavePSDDirectory(); },
         pictures,
         {},
         true},
        {"order folder made absolute",
         "order-file-dir",
         [] { RememberedFolders::setOrderfileDirectory("relative/folder"); },
         [] { return RememberedFolders::getOrderfileDirectory(); },
         relative,
         {}},
        {"order folder ignores none",
         "order-file-dir",
         [] { RememberedFolders::setOrderfileDirectory(QString()); },
         [] { return RememberedFolders::getOrderfileDirectory(); },
         desktop,
         QString("")},
        {"template folder",
         "last-template-dir",
         [] { RememberedFolders::setLastTemplateImageDir("templates/mine"); },
         [] { return RememberedFolders::getLastTemplateImageDir(); },
         "templates/mine",
         {}},
        {"template folder ignores none",
         "last-template-dir",
         [] {
             RememberedFolders::setLastTemplateImageDir("templates/mine");
             // Null leaves the folder alone. The default is an empty text, so "templates/mine" can
             // only come from the call before.
             RememberedFolders::setLastTemplateImageDir(QString());
         },
         [] { return RememberedFolders::getLastTemplateImageDir(); },
         "templates/mine",
         {}},
        {"music folder",
         "last-music-dir",
         [pictures] { RememberedFolders::setLastMusicDir(pictures); },
         [] { return RememberedFolders::getLastMusicDir(); },
         pictures,
         {}},
    };
}

// Takes each setter through four steps: set and read from the table, reload without a save, set
// again, then save and reload. For the thumb size the getter goes from 125 to 200, back to 125 and
// finally to 200. A setter that saves at once must already keep its value at the second step.
TEST_F(SystemPreferencesKeys, EverySetterSurvivesASaveAndOnlyTheSavingOnesSurviveWithout)
{
    for (const SetterCase &c : setterCases(homePath())) {
        SCOPED_TRACE(c.name);
        // Removing the file and reloading returns the table to its defaults. Otherwise a row would
        // start from the saved values of the row before, and several rows share a key.
        QFile::remove(prefsPath());
        SP::reloadPrefs();
        // Read before the setter runs; this is the value that must come back when an unsaved
        // change is discarded.
        const QString fresh = c.read();

        c.set();
        EXPECT_EQ(c.read(), c.expected);
        const QString stored = SP::getPreference(c.key);
        // A null entry means that table and getter agree. Setters that store "TRUE" while the
        // getter's text is "true" name the stored form themselves.
        const QString expectedStored = c.stored.isNull() ? c.expected : c.stored;
        // An untouched key is null in the table and a cleared one is empty; both count as nothing
        // stored.
        if (expectedStored.isEmpty()) {
            EXPECT_TRUE(stored.isEmpty()) << stored.toStdString();
        } else {
            EXPECT_EQ(stored, expectedStored);
        }

        SP::reloadPrefs();
        // This is where savesAtOnce is proved. The reload throws away what was only in memory, so
        // the no-rotate warning must still read "false", while the import note returns to "true".
        EXPECT_EQ(c.read(), c.savesAtOnce ? c.expected : fresh);

        // Needed again because the reload has just discarded the value of the setters that do not
        // save.
        c.set();
        SP::saveSystemPreferences();
        // Without this reload the getter would answer from memory and show nothing about the file.
        SP::reloadPrefs();
        EXPECT_EQ(c.read(), c.expected);
        // The file holds booleans in lower case, whatever the setter stored.
        const QString inFile = elementText(prefsPath(), c.key);
        // Some setters keep "TRUE" or "FALSE" in the table, so the save has to convert them. Only
        // the file is checked here; the stored form was compared above.
        EXPECT_NE(inFile, "TRUE");
        EXPECT_NE(inFile, "FALSE");
    }
}

// Looks at the file itself, where the round trip test looks at the getters. Comparing all bytes
// also catches a setter that writes some other key.
TEST_F(SystemPreferencesKeys, TheSettersThatAreNotSavingLeaveTheFileAlone)
{
    // Creates the file, so the comparison starts from real content and not from a missing file.
    SP::saveSystemPreferences();
    const QByteArray before = test::contentsOf(prefsPath());
    for (const SetterCase &c : setterCases(homePath())) {
        // These setters are expected to change the file and would spoil the comparison for each
        // row after them.
        if (c.savesAtOnce)
            continue;
        SCOPED_TRACE(c.name);
        // The changes pile up in the table from row to row, which does no harm because only the
        // file is compared.
        c.set();
        EXPECT_EQ(test::contentsOf(prefsPath()), before);
    }
}

// Prepares both settings files before anything reads them. Their slide show values differ on
// purpose, so the answer of a getter shows which file it came from.
class SystemPreferencesProjectionRedirect : public test::TempHomeTest
{
protected:
    void SetUp() override
    {
        test::TempHomeTest::SetUp();
        const QString installed = pathInHome("Projection Sales");
        // Integration needs an install path that names an existing folder; the entry in the file
        // alone would not be enough.
        ASSERT_TRUE(QDir().mkpath(installed));
        // Before the first use, so that the program starts with projection sales integrated.
        writeFile(ProjectionFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Projection-Preference>"
                  "<install-path>"
                      + installed.toUtf8() + "</install-path></Projection-Preference>\n");
        // "false" and "no-fade" are the opposite of what the projection settings answer by
        // default, which is "true" and "fade-background". Either value coming back from a getter
        // would mean that the wrong store was asked.
        writeFile(KeysPrefsFile,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<System-Preference>"
                  "<slide-show-fit-image>false</slide-show-fit-image>"
                  "<slide-show-fade>no-fade</slide-show-fade></System-Preference>\n");
    }
};

// While projection sales is integrated, the viewer's fit and fade calls go to the projection
// settings. A save of the main settings copies the current projection values into Preferences.xml,
// but leaves the main table as it was loaded.
TEST_F(SystemPreferencesProjectionRedirect, SlideShowKeysLiveInTheProjectionSettings)
{
    // Everything below depends on this, so the test stops here when the prepared install path was
    // not recognised.
    ASSERT_TRUE(AppState::isProjectionIntegrated());
    const QString prefs = pathInHome(KeysPrefsFile);
    const QString projection = pathInHome(ProjectionFile);

    // The projection settings' own defaults, not the values of Preferences.xml.
    EXPECT_TRUE(ViewerPreferences::getSlideShowFitImage());
    EXPECT_EQ(ViewerPreferences::getSlideShowFade(), "fade-background");

    SP::saveSystemPreferences();
    // The file began with "false" and "no-fade"; the save replaced them with the values of the
    // projection settings.
    EXPECT_EQ(elementText(prefs, "slide-show-fit-image"), "true");
    EXPECT_EQ(elementText(prefs, "slide-show-fade"), "fade-background");

    // Taken after the save, so that any later difference can only come from the two setters below.
    const QByteArray prefsBefore = test::contentsOf(prefs);
    const QByteArray projectionBefore = test::contentsOf(projection);
    ViewerPreferences::setSlideShowFitImage(false);
    ViewerPreferences::setSlideShowFade("move-and-fade");
    // Neither file may change: the redirected setters alter the projection table in memory and
    // wait for a save, like the other projection setters.
    EXPECT_EQ(test::contentsOf(prefs), prefsBefore);
    EXPECT_EQ(test::contentsOf(projection), projectionBefore);
    EXPECT_EQ(SP::getPreference("slide-show-fit-image"), "false");
    // Still the text loaded at the start. Neither the save nor the setter has touched the main
    // table, although the file already holds "fade-background".
    EXPECT_EQ(SP::getPreference("slide-show-fade"), "no-fade");

    EXPECT_FALSE(ViewerPreferences::getSlideShowFitImage());
    EXPECT_EQ(ViewerPreferences::getSlideShowFade(), "move-and-fade");
    // Asking the projection class directly gives the same values, which shows that both classes
    // read one store and not two copies.
    EXPECT_FALSE(ProjectionPreferences::getSlideShowFitImage());
    EXPECT_EQ(ProjectionPreferences::getSlideShowFade(), "move-and-fade");

    // Writes the changed values to the projection file, the place from which they are loaded
    // again.
    ProjectionPreferences::savePreferences();
    EXPECT_EQ(elementText(projection, "slide-show-fit-image"), "false");
    EXPECT_EQ(elementText(projection, "slide-show-fade"), "move-and-fade");

    // Changed once more without saving the projection settings, so the next save has to take the
    // value from memory and not from the projection file, which still says "false".
    ViewerPreferences::setSlideShowFitImage(true);
    SP::saveSystemPreferences();
    EXPECT_EQ(elementText(prefs, "slide-show-fit-image"), "true");
    // The fade was not set again and still follows the projection settings, so the main table's
    // "no-fade" does not return to the file.
    EXPECT_EQ(elementText(prefs, "slide-show-fade"), "move-and-fade");
}

} // namespace
} // namespace orvella
