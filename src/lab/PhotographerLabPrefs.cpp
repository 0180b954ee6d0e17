/*
 * Holds a lab record's photographer login and order tool settings in memory, backed by one XML
 * file and the credential store. Public getters and setters take the mutex and pass to unlocked
 * helpers, which load the file on first use and then work on the record's table. Setters change
 * the table only; saving sends the password to the credential store and the rest to the file.
 * Loading and saving call each other when an older file still contains a password, which works
 * because the table exists before anything is read.
 */
#include "lab/PhotographerLabPrefs.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/PlainText.h"
#include "base/settings/CredentialStore.h"
#include "base/DoubleFormat.h"
#include "lab/OrvelLab.h"
#include "base/PathContainment.h"
#include "base/settings/SystemPreferences.h"
#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <cstring>
#include <mutex>

namespace orvella {

namespace {

// These texts are both table keys and element names in the file, so renaming one loses the value
// that existing files hold under it.
const QString kUserIdKey = QStringLiteral("photographer-user-id");
const QString kPasswordKey = QStringLiteral("photographer-pw");
const QString kRememberLoginKey = QStringLiteral("photographer-remember-login");
const QString kDefaultPriceListKey = QStringLiteral("default-price-list-id");
const char kRoot[] = "photographer-lab-prefs";
const char kOrderManagementTool[] = "order-management-tool";

// Guards the preference tables and fields of every lab record.
std::mutex &prefsMutex()
{
    // Not recursive: code that already holds it must call the helpers below, not the public
    // locking functions, or it deadlocks.
    static std::mutex mutex;
    return mutex;
}

// The installation's own lab id when it can name a folder; null otherwise.
QString ownLabId()
{
    const std::shared_ptr<OrvelLab> lab = AppState::getLab();
    if (!lab || !PathContainment::isSafeName(lab->getLabID()))
        return QString();
    return lab->getLabID();
}

// Everything below runs under prefsMutex.

bool savePrefs(OrvelLab &lab);

// Puts the text of the single element of that name below the root into the table; a missing,
// repeated or empty element leaves the key absent.
void putInPrefs(OrvelLab &lab, const pugi::xml_document &document, const QString &key)
{
    const QString value = XmlUtils::getNodeValue(document.document_element(), key);
    if (value.isNull())
        PhotographerLabPrefs::table(lab)->remove(key);
    else
        PhotographerLabPrefs::table(lab)->insert(key, value);
}

void readOrderManagementTool(OrvelLab &lab, const pugi::xml_document &document)
{
    const pugi::xml_node tool = document.find_node([](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && std::strcmp(node.name(), kOrderManagementTool) == 0;
    });
    // Without the element the lab's current threshold and switches stay as they are.
    if (!tool)
        return;
    if (const pugi::xml_attribute subTotal = tool.attribute("sub-total")) {
        const std::optional<float> threshold = NumberText::toFloat(XmlUtils::toQString(subTotal.value()));
        // A threshold that is not a number ends the reading: the switches keep their values.
        if (!threshold)
            return;
        lab.setSubTotalThreshHold(*threshold);
    }
    // Unlike the table's booleans, these are case-sensitive.
    const auto isOn = [&tool](const char *name, bool current) {
        // An absent attribute keeps the current value. A present one is on only for exactly
        // "true", so "True" or "1" turns the switch off.
        const pugi::xml_attribute attribute = tool.attribute(name);
        return attribute ? std::strcmp(attribute.value(), "true") == 0 : current;
    };
    lab.setAutoImport(isOn("auto-import", lab.isAutoImport()));
    lab.setAutoUpload(isOn("auto-upload", lab.isAutoUpload()));
    lab.setAutoView(isOn("auto-view", lab.isAutoView()));
}

bool loadPrefs(OrvelLab &lab)
{
    std::optional<QMap<QString, QString>> &table = PhotographerLabPrefs::table(lab);
    if (table)
        return true;
    // Created before anything can fail, for two reasons. The savePrefs call below comes back into
    // this function and must find a table, or it would recurse without end. Also, the file is
    // tried only once: if it is missing, the first call returns false and later ones return true
    // with whatever the table then holds.
    table.emplace();
    const QString path = PhotographerLabPrefs::getPrefsFile();
    if (path.isNull() || !QFileInfo::exists(path))
        return false;
    IoResult<std::unique_ptr<pugi::xml_document>> parsed = XmlUtils::getDocument(path);
    if (!parsed) {
        Console::log(QStringLiteral("Invalid systems prefs xml file!: ") + path + QLatin1Char(' ')
                     + parsed.errorMessage());
        return false;
    }
    const pugi::xml_document &document = *parsed.value();
    for (const QString &key : {kUserIdKey, kPasswordKey, kRememberLoginKey, kDefaultPriceListKey})
        putInPrefs(lab, document, key);
    // Must come before the save below, which writes these fields from the lab record; otherwise
    // the file's tool settings would be overwritten with the record's earlier values.
    readOrderManagementTool(lab, document);

    // An older file holds the password in the clear: it goes to the credential store, and the
    // file is written again without it whether or not the store took it. A table that holds the
    // password key has the password; without the key it is still to be looked up in the store.
    if (table->contains(kPasswordKey) && !savePrefs(lab))
        Console::log(QStringLiteral(" COULD NOT REMOVE THE PASSWORD FROM THE PHOTOGRAPHER LAB PREFS FILE "));
    return true;
}

QString tableText(OrvelLab &lab, const QString &key)
{
    // The result can be ignored: the table exists after the call even if the file could not be
    // read, and an absent key ends up as the empty text.
    loadPrefs(lab);
    return orEmpty(PhotographerLabPrefs::table(lab)->value(key));
}

QString knownPassword(OrvelLab &lab)
{
    loadPrefs(lab);
    QMap<QString, QString> &table = *PhotographerLabPrefs::table(lab);
    // The key has three states: absent means the store has not been asked, a null value means it
    // was asked without result, and any other value is the password for this run. The store is
    // therefore not asked again after an unsuccessful lookup.
    if (!table.contains(kPasswordKey)) {
        const QString labId = ownLabId();
        // Nothing is entered in the table here, so a later call tries again once the installation
        // has a usable lab id.
        if (labId.isNull())
            return QString("");
        const std::optional<QString> found = SystemPreferences::getCredentialStore()->readPassword(
            PhotographerLabPrefs::credentialKey(labId));
        // Null when the store holds nothing or did not answer: looked up, and nothing to keep.
        table.insert(kPasswordKey, found.value_or(QString()));
    }
    return orEmpty(table.value(kPasswordKey));
}

void putText(OrvelLab &lab, const QString &key, const QString &text)
{
    // Loading has to come first. A load after the insert would replace the new value with the
    // file's, or remove it where the file has none.
    loadPrefs(lab);
    PhotographerLabPrefs::table(lab)->insert(key, text);
}

std::unique_ptr<pugi::xml_document> toXml(OrvelLab &lab)
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(kRoot);
    // The element is written empty on purpose: when read back it leaves the key absent, which
    // sends knownPassword to the credential store.
    XmlUtils::createNode(root, kPasswordKey, QString(""));
    XmlUtils::createNode(root, kUserIdKey, tableText(lab, kUserIdKey));
    // The text is reduced to a truth value first, so anything but "true" in whatever case is filed
    // as false.
    XmlUtils::createNode(
        root, kRememberLoginKey, booleanText(NumberText::isTrue(tableText(lab, kRememberLoginKey))));
    XmlUtils::createNode(root, kDefaultPriceListKey, tableText(lab, kDefaultPriceListKey));
    pugi::xml_node tool = root.append_child(kOrderManagementTool);
    // The UTF-8 buffer is a temporary that lives to the end of this statement, which is enough
    // because pugixml copies the value.
    tool.append_attribute("sub-total")
        = DoubleFormat::toText(lab.getSubTotalThreshHold()).toUtf8().constData();
    // pugixml writes a bool as lower-case "true" or "false", which matches the case-sensitive
    // comparison in readOrderManagementTool.
    tool.append_attribute("auto-import") = lab.isAutoImport();
    tool.append_attribute("auto-upload") = lab.isAutoUpload();
    tool.append_attribute("auto-view") = lab.isAutoView();
    return document;
}

// Puts a password set or read from the file this run into the credential store; an empty one
// removes the entry.
void keepPassword(OrvelLab &lab, const QString &labId)
{
    // Null covers both an absent key and a lookup without result; the store is then left alone.
    // That differs from the empty text, which means the password was cleared and deletes the
    // entry.
    const QString text = PhotographerLabPrefs::table(lab)->value(kPasswordKey);
    if (text.isNull())
        return;
    const QString key = PhotographerLabPrefs::credentialKey(labId);
    const std::shared_ptr<CredentialStore> credentials = SystemPreferences::getCredentialStore();
    // The outcome is not passed back, so savePrefs goes on to write the file whatever the store
    // answers.
    const bool kept
        = text.isEmpty() ? credentials->deletePassword(key) : credentials->writePassword(key, text);
    if (!kept && !text.isEmpty())
        Console::log(
            QStringLiteral("The lab password could not be stored in the credential store; it is kept "
                           "for this session only."));
}

bool savePrefs(OrvelLab &lab)
{
    const QString labId = ownLabId();
    const QString path = PhotographerLabPrefs::getPrefsFile();
    if (labId.isNull() || path.isNull()) {
        Console::log(QStringLiteral("ERROR: Unable to save photographer lab prefs file."));
        return false;
    }
    // A save may be the first access to this lab. Loading first carries the file's existing values
    // over instead of writing blanks in their place.
    loadPrefs(lab);
    // The store gets the password before the file is rewritten without it. The return value of
    // this function tells only whether the file was written.
    keepPassword(lab, labId);
    const IoStatus written = XmlDocumentWriter::writePrivate(*toXml(lab), path);
    if (!written) {
        Console::log(written.errorMessage());
        return false;
    }
    return true;
}

} // namespace

QString PhotographerLabPrefs::getPrefsFile()
{
    if (ownLabId().isNull())
        return QString();
    const QString folder = DataHome::getLabSettingsFolder();
    if (folder.isNull())
        return QString();
    return QDir(folder).filePath(QString::fromLatin1(FILE_NAME));
}

QString PhotographerLabPrefs::credentialKey(const QString &labId)
{
    // For the lab id "7" the key is "lab-7-photographer-pw". Passwords already stored are found by
    // this exact form, so changing it cuts them off.
    return QStringLiteral("lab-") + labId + QStringLiteral("-photographer-pw");
}

std::optional<QMap<QString, QString>> &PhotographerLabPrefs::table(OrvelLab &lab)
{
    return lab.m_photographerPrefs;
}

QString PhotographerLabPrefs::getPhotographerLabUserID(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return tableText(lab, kUserIdKey);
}

QString PhotographerLabPrefs::getPhotographerLabPW(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return knownPassword(lab);
}

QString PhotographerLabPrefs::getDefaultPriceListID(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return tableText(lab, kDefaultPriceListKey);
}

bool PhotographerLabPrefs::getRememberLogin(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return NumberText::isTrue(tableText(lab, kRememberLoginKey));
}

void PhotographerLabPrefs::setPhotographerLabUserID(OrvelLab &lab, const QString &userId)
{
    std::lock_guard lock(prefsMutex());
    putText(lab, kUserIdKey, userId);
}

void PhotographerLabPrefs::setPhotographerLabPW(OrvelLab &lab, const QString &password)
{
    std::lock_guard lock(prefsMutex());
    // A null password must become the empty text: keepPassword skips null, so the old entry would
    // stay in the store, whereas the empty text deletes it at the next save.
    putText(lab, kPasswordKey, orEmpty(password));
}

void PhotographerLabPrefs::setDefaultPriceListID(OrvelLab &lab, const QString &priceListId)
{
    std::lock_guard lock(prefsMutex());
    putText(lab, kDefaultPriceListKey, priceListId);
}

void PhotographerLabPrefs::setRememberLogin(OrvelLab &lab, bool remember)
{
    std::lock_guard lock(prefsMutex());
    putText(lab, kRememberLoginKey, booleanText(remember));
}

bool PhotographerLabPrefs::loadPhotographerLabPrefs(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return loadPrefs(lab);
}

bool PhotographerLabPrefs::savePhotographerLabPrefs(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    return savePrefs(lab);
}

std::unique_ptr<pugi::xml_document> PhotographerLabPrefs::toXml(OrvelLab &lab)
{
    std::lock_guard lock(prefsMutex());
    // The qualified name selects the unlocked helper. Unqualified, the call would find this member
    // function itself and try to take the held mutex again.
    return orvella::toXml(lab);
}

} // namespace orvella
