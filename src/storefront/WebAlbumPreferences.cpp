/*
 * Keeps the storefront settings in an in-memory table of element names and texts, filled from an
 * XML file at first use. The public methods that touch the table take the lock and hand over to
 * helpers that expect it to be held. Setters change memory alone; a save carries the table to the
 * file and the digest to the credential store. The digest is looked up in that store when first
 * needed, and the file gets an empty element in its place.
 */
#include "storefront/WebAlbumPreferences.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/CredentialStore.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>

#include <pugixml.hpp>

#include <mutex>
#include <optional>

namespace orvella {

namespace {

using WebAlbumPrefsClass = WebAlbumPreferences;

// Not recursive: a helper below must not call a public method that locks. The file path and
// credential key getters take no lock, so the helpers may use them.
std::mutex webAlbumPrefsMutex;
// Element name to text; a key may hold no value. Not loaded while empty. Guarded by the mutex.
std::optional<QMap<QString, QString>> mapWebAlbumPreferences;

// Each name is both the XML element and the table key, so changing one orphans the values in
// existing files.
const QString kWebAlbumUid = QString::fromLatin1(WebAlbumPrefsClass::XML_UID);
const QString kWebAlbumPw = QString::fromLatin1(WebAlbumPrefsClass::XML_PW);
const QString kWebAlbumRememberLogin = QString::fromLatin1(WebAlbumPrefsClass::XML_REMEMBER_LOGIN);
const QString kWebAlbumWatermark = QString::fromLatin1(WebAlbumPrefsClass::XML_ADD_WATERMARK);
const QString kWebAlbumCropImage = QString::fromLatin1(WebAlbumPrefsClass::XML_CROP_IMAGE);

// Everything below runs under the mutex.

IoStatus saveWebAlbumTable();

// The table must already exist, because the optional is dereferenced unchecked. An existing value
// of that name is replaced.
void putWebAlbumValue(const QString &name, const pugi::xml_document &document)
{
    mapWebAlbumPreferences->insert(name, XmlUtils::getNodeValue(document.document_element(), name));
}

bool loadWebAlbumTable()
{
    if (mapWebAlbumPreferences)
        return true;
    // Made before the file is looked at, so a missing or broken file leaves an empty table and is
    // not read again on each access. It also ends the recursion: the save below calls this
    // function again, which then returns at the first test.
    mapWebAlbumPreferences.emplace();
    const QString path = WebAlbumPrefsClass::getWebAlbumPreferencesFile();
    if (!QFileInfo::exists(path))
        return false;
    const IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(path);
    if (!parsed) {
        Console::log(QStringLiteral("Invalid systems prefs xml file!: ") + path + QLatin1Char(' ')
                     + parsed.errorMessage());
        return false;
    }
    const pugi::xml_document &document = *parsed.value();
    // Remember-login has to be in the table before the save below, which reads it to decide where
    // the digest goes.
    for (const QString &name : {kWebAlbumWatermark, kWebAlbumCropImage, kWebAlbumUid, kWebAlbumRememberLogin})
        putWebAlbumValue(name, document);
    // A table without the digest looks it up in the credential store, so an empty one stays out.
    const QString digest = XmlUtils::getNodeValue(document.document_element(), kWebAlbumPw);
    // A file still holding a digest is rewritten at once. With remember-login on, the digest moves
    // to the credential store; with it off, the store entry is deleted and the digest lives on in
    // the table alone. A failed rewrite is logged and the load still counts as done.
    if (!digest.isEmpty()) {
        mapWebAlbumPreferences->insert(kWebAlbumPw, digest);
        if (!saveWebAlbumTable())
            Console::log(QStringLiteral("COULD NOT REMOVE THE PASSWORD FROM THE WEB ALBUM PREFS FILE"));
    }
    return true;
}

// The load result can be ignored, since the table exists either way; a missing key then reads as
// empty text.
QString webAlbumText(const QString &name)
{
    loadWebAlbumTable();
    return orEmpty(mapWebAlbumPreferences->value(name));
}

bool webAlbumFlag(const QString &name)
{
    return NumberText::isTrue(webAlbumText(name));
}

// Asks the credential store at most once per loaded table. With remember-login off and no digest
// known, nothing is cached, so switching it on later still leads to a lookup.
QString knownStorefrontDigest()
{
    loadWebAlbumTable();
    if (!mapWebAlbumPreferences->contains(kWebAlbumPw)) {
        if (!webAlbumFlag(kWebAlbumRememberLogin))
            return QString("");
        const std::optional<QString> found
            = SystemPreferences::getCredentialStore()->readPassword(WebAlbumPrefsClass::credentialKey());
        // A lookup without a result is cached as a null text, which stops further lookups and
        // tells the save that no digest is known.
        mapWebAlbumPreferences->insert(kWebAlbumPw, found.value_or(QString()));
    }
    return orEmpty(mapWebAlbumPreferences->value(kWebAlbumPw));
}

void putWebAlbumText(const QString &name, const QString &text)
{
    loadWebAlbumTable();
    mapWebAlbumPreferences->insert(name, text);
}

// Writes these five elements and no others, so a value put in under another name stays in memory.
// The flags pass through the boolean test, so a missing one is written as false.
std::unique_ptr<pugi::xml_document> webAlbumDocument()
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(WebAlbumPrefsClass::XML_WEB_ALBUM_PREFS);
    XmlUtils::createNode(root, kWebAlbumWatermark, booleanText(webAlbumFlag(kWebAlbumWatermark)));
    XmlUtils::createNode(root, kWebAlbumCropImage, booleanText(webAlbumFlag(kWebAlbumCropImage)));
    XmlUtils::createNode(root, kWebAlbumUid, webAlbumText(kWebAlbumUid));
    XmlUtils::createNode(root, kWebAlbumPw, QString(""));
    XmlUtils::createNode(root, kWebAlbumRememberLogin, booleanText(webAlbumFlag(kWebAlbumRememberLogin)));
    return document;
}

// While remember-login is on the store holds the digest known this run (an empty one removes it);
// while it is off the store holds none.
void keepStorefrontDigest()
{
    const std::shared_ptr<CredentialStore> credentials = SystemPreferences::getCredentialStore();
    if (!webAlbumFlag(kWebAlbumRememberLogin)) {
        credentials->deletePassword(WebAlbumPrefsClass::credentialKey());
        return;
    }
    // Null and empty differ here. Null means the key is absent or the lookup found nothing, and
    // the store is left alone; empty means the digest was cleared, and the store entry is deleted.
    const QString digest = mapWebAlbumPreferences->value(kWebAlbumPw);
    if (digest.isNull())
        return;
    const bool kept = digest.isEmpty()
                          ? credentials->deletePassword(WebAlbumPrefsClass::credentialKey())
                          : credentials->writePassword(WebAlbumPrefsClass::credentialKey(), digest);
    if (!kept && !digest.isEmpty())
        Console::log(
            QStringLiteral("The storefront password could not be stored in the credential store; it is "
                           "kept for this session only."));
}

IoStatus saveWebAlbumTable()
{
    loadWebAlbumTable();
    // The digest goes to the store before the file is overwritten, so one coming from an older
    // file is not dropped from disk before the store was offered it. The returned status covers
    // the file alone; a digest the store refuses is just logged.
    keepStorefrontDigest();
    const QString path = WebAlbumPrefsClass::getWebAlbumPreferencesFile();
    FileUtils::makeDirExist(QFileInfo(path).path());
    const IoStatus written = XmlDocumentWriter::writePrivate(*webAlbumDocument(), path);
    if (!written)
        Console::log(QStringLiteral("Could not save the web album preferences: ") + written.errorMessage());
    return written;
}

} // namespace

QString WebAlbumPreferences::getWebAlbumPreferencesFile()
{
    return QDir(DataHome::SYSTEM_PREFERENCES_PATH())
        .filePath(QString::fromLatin1(WEB_ALBUM_PREFERENCES_FILE_NAME));
}

QString WebAlbumPreferences::credentialKey()
{
    return QStringLiteral("storefront-password-digest");
}

bool WebAlbumPreferences::loadPrefs()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return loadWebAlbumTable();
}

// Drops setter changes that were not saved, including a digest held for this run alone. Reset and
// load share one lock, so no other thread meets the table in between.
void WebAlbumPreferences::reloadPreferences()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    // Clearing the map would not do: the load returns early while the optional holds a table.
    mapWebAlbumPreferences.reset();
    loadWebAlbumTable();
}

void WebAlbumPreferences::putInPrefs(const QString &name, const pugi::xml_document &document)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    // Loading first matters: a later load would otherwise find a table and never read the file.
    loadWebAlbumTable();
    putWebAlbumValue(name, document);
}

bool WebAlbumPreferences::getShowWatermark()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return webAlbumFlag(kWebAlbumWatermark);
}

bool WebAlbumPreferences::getShowCroppedImage()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return webAlbumFlag(kWebAlbumCropImage);
}

bool WebAlbumPreferences::getRememberLogin()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return webAlbumFlag(kWebAlbumRememberLogin);
}

QString WebAlbumPreferences::getUserName()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return webAlbumText(kWebAlbumUid);
}

// The first call may wait for the credential store while holding the lock, which holds up the
// other getters and setters too.
QString WebAlbumPreferences::getUserPassword()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return knownStorefrontDigest();
}

void WebAlbumPreferences::setShowWatermark(bool show)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    putWebAlbumText(kWebAlbumWatermark, booleanText(show));
}

void WebAlbumPreferences::setShowCroppedImage(bool crop)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    putWebAlbumText(kWebAlbumCropImage, booleanText(crop));
}

// The store entry is neither written nor deleted here; that happens at the next save.
void WebAlbumPreferences::setRememberLogin(bool remember)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    putWebAlbumText(kWebAlbumRememberLogin, booleanText(remember));
}

void WebAlbumPreferences::setUserName(const QString &name)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    putWebAlbumText(kWebAlbumUid, name);
}

void WebAlbumPreferences::setUserPassword(const QString &digest)
{
    std::lock_guard lock(webAlbumPrefsMutex);
    // A null argument is turned into empty text, so the next save takes it as a cleared digest and
    // not as an unknown one.
    putWebAlbumText(kWebAlbumPw, orEmpty(digest));
}

std::unique_ptr<pugi::xml_document> WebAlbumPreferences::toXml()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return webAlbumDocument();
}

IoStatus WebAlbumPreferences::saveWebAlbumPreferences()
{
    std::lock_guard lock(webAlbumPrefsMutex);
    return saveWebAlbumTable();
}

} // namespace orvella
