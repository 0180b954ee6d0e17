/*
 * Keeps the program's settings in one in-memory table that is filled from the preferences file at
 * first use and written back whole on a save. Settings are read and changed through lockedTable,
 * which loads the table if needed and hands back the lock under which the caller touches it. A
 * load that could read the file ends by passing the proxy settings on to ProxySettings. A save
 * builds its document with toXml, which diverts the proxy password to a credential store. Changes
 * stay in memory until saveSystemPreferences runs, and reloadPrefs discards them.
 */
#include "base/settings/SystemPreferences.h"

#include "base/SaveFileLeftovers.h"
#include "base/settings/DataHome.h"

#include "base/AppState.h"
#include "base/Console.h"
#include "base/NumberText.h"
#include "base/settings/LocalHost.h"
#include "base/settings/RemoteHost.h"
#include "base/settings/ProjectionPreferences.h"
#include "base/settings/CredentialStore.h"
#include "base/FileUtils.h"
#include "base/settings/KeychainCredentialStore.h"
#include "base/settings/PlatformFacts.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/net/ProxySettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <pugixml.hpp>

#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace orvella {

namespace {

const QString kProxyAddressKey = QStringLiteral("proxy-server-address");
const QString kProxyPortKey = QStringLiteral("proxy-server-port");
const QString kProxyUserKey = QStringLiteral("proxy-server-user");
// toXml spots the password by comparing against this text, so it must match the key in
// scalarKeyTable; otherwise the password would go into the file as an ordinary value.
const QString kProxyPasswordKey = QStringLiteral("proxy-server-pass");
const QString kInvalidFileText = QStringLiteral("Invalid systems prefs xml file!: ");
// The name under which the keyring files the program's passwords.
const QString kCredentialService = QStringLiteral("Photaria");

struct Table
{
    // An absent key stands for the default. Null texts are kept out by readScalars and putText, so
    // a null answer from getText with a null fallback means absent.
    QHash<QString, QString> scalars;
    QList<RemoteHost> remoteHosts;
    QStringList musicFiles;
    QStringList groupNames;
};

// Lock order: saveMutex, loadMutex, credentialMutex, tableMutex. tableMutex is only ever held
// for one operation on the table, never while calling out.
struct SettingsStore
{
    // Held while a save builds and writes the document, so saves never interleave.
    std::mutex saveMutex;
    // Held while the table is filled from the file, so a concurrent first use waits for it.
    std::mutex loadMutex;
    std::mutex tableMutex;
    std::optional<Table> table; // absent until loaded

    std::mutex credentialMutex;
    std::shared_ptr<CredentialStore> credentials; // the keyring when none was installed
    // What the credential store holds for the proxy password, as far as this run has learnt.
    std::optional<QString> heldPassword;
    // A password the store refused this run; not offered again, and logged once.
    std::optional<QString> refusedPassword;
};

SettingsStore &settingsStore()
{
    static SettingsStore instance;
    return instance;
}

// The caller must hold credentialMutex; no lock is taken here, since one thread cannot lock a
// std::mutex twice. The keyring object is created on demand, so a store installed beforehand
// prevents it.
std::shared_ptr<CredentialStore> credentialsLocked(SettingsStore &s)
{
    if (!s.credentials)
        s.credentials = std::make_shared<KeychainCredentialStore>(kCredentialService);
    return s.credentials;
}

std::optional<QString> lookUpProxyPassword()
{
    SettingsStore &s = settingsStore();
    std::lock_guard lock(s.credentialMutex);
    const std::optional<QString> found = credentialsLocked(s)->readPassword(kProxyPasswordKey);
    // An answer of nothing is recorded as an empty text, meaning known to hold nothing, while an
    // absent heldPassword means not asked yet. keepProxyPassword relies on the difference.
    s.heldPassword = found.value_or(QString(""));
    return found;
}

// Puts the password in the credential store when it differs from what the store holds; an empty
// password removes the entry.
void keepProxyPassword(const QString &password)
{
    SettingsStore &s = settingsStore();
    std::lock_guard lock(s.credentialMutex);
    // Without a password and without knowing what the store holds, there is nothing to protect;
    // asking would only wake a locked keyring.
    if (!s.heldPassword && password.isEmpty())
        return;
    // An absent optional equals no text, so an unknown state passes on. With "a" held, saving "a"
    // ends here; "b" is offered once and, if refused, skipped at the next save, while "c" would be
    // tried.
    if (s.heldPassword == password || s.refusedPassword == password)
        return;
    const std::shared_ptr<CredentialStore> credentials = credentialsLocked(s);
    const bool kept = password.isEmpty() ? credentials->deletePassword(kProxyPasswordKey)
                                         : credentials->writePassword(kProxyPasswordKey, password);
    if (kept) {
        s.heldPassword = password;
        s.refusedPassword.reset();
        return;
    }
    // heldPassword stays as it was, since the store did not take the change. A failed deletion is
    // remembered too, as an empty text, but not logged.
    s.refusedPassword = password;
    if (!password.isEmpty())
        Console::log(
            QStringLiteral("The proxy password could not be stored in the credential store; it is kept "
                           "for this session only."));
}

// Every element of that name below the node, in document order.
std::vector<pugi::xml_node> elementsNamed(const pugi::xml_node &start, const char *name)
{
    std::vector<pugi::xml_node> found;
    // A depth-first walk without recursion, so deep nesting costs no call stack. For a start
    // holding a (with child b) and c it visits a, b, c, descending into matches as well; a start
    // without children skips the loop.
    for (pugi::xml_node node = start.first_child(); node;) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0)
            found.push_back(node);
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        // Climbs from a finished branch to the nearest ancestor that has a next sibling. Stopping
        // at start keeps the walk out of the siblings of start itself.
        while (node != start && !node.next_sibling())
            node = node.parent();
        if (node == start)
            break;
        node = node.next_sibling();
    }
    return found;
}

// The text of the first element of that name below the node; null when it has none.
QString firstText(const pugi::xml_node &start, const char *name)
{
    const std::vector<pugi::xml_node> elements = elementsNamed(start, name);
    return elements.empty() ? QString() : XmlUtils::getNodeValue(elements.front());
}

void readScalars(const pugi::xml_document &document, const QStringList &keys, Table &table)
{
    // Only listed keys are picked up: an unlisted scalar element is ignored here and is gone after
    // the next save, which writes the same list.
    for (const QString &key : keys) {
        const QString value = XmlUtils::getNodeValue(document, key);
        if (!value.isNull())
            table.scalars.insert(key, value);
    }
}

// A malformed entry is skipped alone: dropping every entry after it would lose them at the next
// save.
void readLists(const pugi::xml_document &document, const QString &path, Table &table)
{
    for (const pugi::xml_node &hosts : elementsNamed(document, "remote-hosts")) {
        for (const pugi::xml_node &host : elementsNamed(hosts, "host")) {
            const QString name = firstText(host, "host-name");
            const QString folder = firstText(host, "host-folder");
            if (name.isNull() || folder.isNull()) {
                Console::log(kInvalidFileText + path
                             + QStringLiteral(" skipped a host without host-name or host-folder"));
                continue;
            }
            table.remoteHosts.append(RemoteHost(name, folder));
        }
    }
    for (const pugi::xml_node &files : elementsNamed(document, "music-files")) {
        for (const pugi::xml_node &file : elementsNamed(files, "file")) {
            const QString filePath = firstText(file, "file-path");
            if (filePath.isNull()) {
                Console::log(kInvalidFileText + path
                             + QStringLiteral(" skipped a music file without file-path"));
                continue;
            }
            table.musicFiles.append(filePath);
        }
    }
    // Group names come from the first list alone, whereas hosts and music files are gathered from
    // every list of their name.
    const std::vector<pugi::xml_node> groupLists = elementsNamed(document, "get-default-group-names");
    if (groupLists.empty())
        return;
    for (const pugi::xml_node &group : elementsNamed(groupLists.front(), "group")) {
        const QString name = XmlUtils::getNodeValue(group);
        if (name.isNull()) {
            Console::log(kInvalidFileText + path + QStringLiteral(" skipped a group without a name"));
            continue;
        }
        table.groupNames.append(name);
    }
}

// Fills a new table from the settings file and puts it in place. With loadMutex held and no table
// in place. Returns whether the file could be read, so that the proxy is set up.
bool loadTable(const QStringList &scalarKeys)
{
    // Filled without tableMutex, because the password lookup below takes credentialMutex, which
    // comes earlier in the lock order.
    Table table;
    const QString path = DataHome::getSystemPrefFile();
    bool read = false;
    // A fresh home has no file yet: every setting has its default, and the first save writes it.
    if (QFileInfo::exists(path)) {
        const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(path);
        // After a failure the empty table is still put in place, so getters answer with defaults
        // and lockedTable does not retry the load.
        if (!document) {
            // The parser's message names the file already.
            QString failure = document.errorMessage();
            // The 2 covers the colon and the space: with path /h/P.xml, 8 characters, the message
            // "/h/P.xml: bad" loses 10 and becomes "bad".
            if (failure.startsWith(path + QStringLiteral(": ")))
                failure.remove(0, path.size() + 2);
            Console::log(kInvalidFileText + path + QLatin1Char(' ') + failure);
        } else {
            readScalars(*document.value(), scalarKeys, table);
            readLists(*document.value(), path, table);
            // A password found in the file wins, and the credential store is not asked. The next
            // save hands it to keepProxyPassword and writes an empty element instead.
            if (!table.scalars.contains(kProxyPasswordKey)) {
                const std::optional<QString> password = lookUpProxyPassword();
                if (password && !password->isEmpty())
                    table.scalars.insert(kProxyPasswordKey, *password);
            }
            read = true;
        }
    }
    SettingsStore &s = settingsStore();
    std::lock_guard lock(s.tableMutex);
    s.table = std::move(table);
    return read;
}

// The table, loaded first, under its lock.
std::unique_lock<std::mutex> lockedTable()
{
    SettingsStore &s = settingsStore();
    // loadPrefs returns without the lock, so reloadPrefs or resetForTests may drop the table
    // before it is locked again; hence the loop. The caller must keep the returned lock in a
    // variable while using the table and call no other table operation meanwhile, which would
    // deadlock.
    for (;;) {
        std::unique_lock lock(s.tableMutex);
        if (s.table)
            return lock;
        lock.unlock();
        SystemPreferences::loadPrefs();
    }
}

} // namespace

void PreferencesFile::loadPrefs()
{
    SettingsStore &s = settingsStore();
    {
        std::lock_guard lock(s.tableMutex);
        if (s.table)
            return;
    }
    std::lock_guard loading(s.loadMutex);
    {
        std::lock_guard lock(s.tableMutex);
        if (s.table)
            return;
    }
    // setupProxyServer reads settings with loadMutex still held. That works because the table is
    // already in place: without it, getText would call loadPrefs and lock loadMutex a second time.
    if (loadTable(SystemPreferences::scalarKeys()))
        SystemPreferences::setupProxyServer();
}

// Drops changes that were not saved. Readers arriving between the drop and the new table go
// through loadPrefs and wait on loadMutex. What is known about the credential store is kept.
void PreferencesFile::reloadPrefs()
{
    SettingsStore &s = settingsStore();
    std::lock_guard loading(s.loadMutex);
    {
        std::lock_guard lock(s.tableMutex);
        s.table.reset();
    }
    if (loadTable(SystemPreferences::scalarKeys()))
        SystemPreferences::setupProxyServer();
}

IoStatus PreferencesFile::saveSystemPreferences()
{
    SettingsStore &s = settingsStore();
    std::lock_guard saving(s.saveMutex);
    const std::unique_ptr<pugi::xml_document> document = SystemPreferences::toXml();
    const QString folder = FileUtils::makeDirExist(DataHome::SYSTEM_PREFERENCES_PATH());
    const IoStatus written
        = XmlDocumentWriter::writePrivate(*document, QDir(folder).filePath(QStringLiteral("Preferences.xml")));
    if (!written)
        Console::log(QStringLiteral(" Could not output System Preferences because: ")
                     + written.errorMessage());
    return written;
}

int PreferencesFile::removeLeftovers()
{
    SettingsStore &s = settingsStore();
    std::lock_guard saving(s.saveMutex);
    return SaveFileLeftovers::removeIn(DataHome::SYSTEM_PREFERENCES_PATH(), {QString()});
}

std::unique_ptr<pugi::xml_document> SystemPreferences::toXml()
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("System-Preference");
    for (const QString &key : scalarKeys()) {
        // The file gets an empty element even when the credential store refuses the password.
        // getText has released tableMutex before keepProxyPassword locks credentialMutex, as the
        // lock order demands.
        if (key == kProxyPasswordKey) {
            keepProxyPassword(getText(kProxyPasswordKey, QString("")));
            XmlUtils::createNode(root, key, QString(""));
        } else {
            XmlUtils::createNode(root, key, scalarKeyText(key));
        }
    }

    pugi::xml_node hosts = root.append_child("remote-hosts");
    for (const RemoteHost &remote : getRemoteHosts()) {
        pugi::xml_node host = hosts.append_child("host");
        XmlUtils::createNode(host, QStringLiteral("host-name"), remote.getHostName());
        XmlUtils::createNode(host, QStringLiteral("host-folder"), remote.getHostFolder());
    }
    pugi::xml_node files = root.append_child("music-files");
    for (const QString &path : getMusicFiles()) {
        const QFileInfo info(path);
        pugi::xml_node file = files.append_child("file");
        // Both texts are derived from the stored path: a/b.mp3 with working directory /m gives the
        // name b.mp3 and the path /m/a/b.mp3. Only the path is read back by readLists.
        XmlUtils::createNode(file, QStringLiteral("file-name"), info.fileName());
        XmlUtils::createNode(file, QStringLiteral("file-path"), info.absoluteFilePath());
    }
    pugi::xml_node groups = root.append_child("get-default-group-names");
    for (const QString &name : getDefaultGroupNames())
        XmlUtils::createNode(groups, QStringLiteral("group"), name);
    return document;
}

void SystemPreferences::putInPrefs(const QString &key, const pugi::xml_document &document)
{
    // Null is filtered here because putText would take it as an order to remove the key.
    const QString value = XmlUtils::getNodeValue(document, key);
    if (!value.isNull())
        putText(key, value);
}

// Without both an address and a port it returns early and leaves the current ProxySettings as they
// are.
void SystemPreferences::setupProxyServer()
{
    const QString host = getText(kProxyAddressKey, QString(""));
    const QString port = getText(kProxyPortKey, QString(""));
    if (host.isEmpty() || port.isEmpty())
        return;
    QString user = getText(kProxyUserKey, QString(""));
    QString password = getText(kProxyPasswordKey, QString(""));
    // The login goes with this proxy only: a half-given one, or one left from an earlier proxy,
    // is never sent.
    if (user.isEmpty() || password.isEmpty()) {
        user = QString("");
        password = QString("");
    }
    ProxySettings::setCurrent(ProxySettings(host, port, user, password));
}

QString PreferencesFile::getPreference(const QString &key)
{
    return SystemPreferences::getText(key, QString());
}

// The key is not checked against scalarKeys: an unlisted one can be read back until the table is
// reloaded, but a save does not write it. A null value removes the key.
void PreferencesFile::putPreference(const QString &key, const QString &value)
{
    SystemPreferences::putText(key, value);
}

void PreferencesFile::removePreference(const QString &key)
{
    SystemPreferences::removeKey(key);
}

QList<RemoteHost> SystemPreferences::getRemoteHosts()
{
    const std::unique_lock lock = lockedTable();
    return settingsStore().table->remoteHosts;
}

void SystemPreferences::addRemoteHost(const RemoteHost &host)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->remoteHosts.append(host);
}

// Takes out the first equal entry only; adding does not filter duplicates, so an equal one may
// remain. No match leaves the list unchanged.
void SystemPreferences::removeRemoteHost(const RemoteHost &host)
{
    const std::unique_lock lock = lockedTable();
    QList<RemoteHost> &hosts = settingsStore().table->remoteHosts;
    const qsizetype at = hosts.indexOf(host);
    if (at >= 0)
        hosts.removeAt(at);
}

QStringList SystemPreferences::getMusicFiles()
{
    const std::unique_lock lock = lockedTable();
    return settingsStore().table->musicFiles;
}

void SystemPreferences::addMusicFile(const QString &file)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->musicFiles.append(file);
}

void SystemPreferences::removeMusicFile(const QString &file)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->musicFiles.removeOne(file);
}

// Can take out a particular one of several equal paths, where removeMusicFile takes the first.
// With three files, positions 0 to 2 are valid.
void SystemPreferences::removeMusicFileAt(qsizetype position)
{
    const std::unique_lock lock = lockedTable();
    QStringList &files = settingsStore().table->musicFiles;
    if (position >= 0 && position < files.size())
        files.removeAt(position);
}

QStringList SystemPreferences::getDefaultGroupNames()
{
    const std::unique_lock lock = lockedTable();
    return settingsStore().table->groupNames;
}

void SystemPreferences::setDefaultGroupNames(const QStringList &names)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->groupNames = names;
}

void SystemPreferences::addDefaultGroupName(const QString &name)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->groupNames.append(name);
}

void SystemPreferences::removeDefaultGroupName(const QString &name)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->groupNames.removeOne(name);
}

// Both memories describe the former store, so they are cleared and the next save offers a
// non-empty password to the new one. A null argument brings the keyring back at the next use.
void SystemPreferences::setCredentialStore(std::shared_ptr<CredentialStore> credentials)
{
    SettingsStore &s = settingsStore();
    std::lock_guard lock(s.credentialMutex);
    s.credentials = std::move(credentials);
    s.heldPassword.reset();
    s.refusedPassword.reset();
}

std::shared_ptr<CredentialStore> SystemPreferences::getCredentialStore()
{
    SettingsStore &s = settingsStore();
    std::lock_guard lock(s.credentialMutex);
    return credentialsLocked(s);
}

void SystemPreferences::resetForTests()
{
    SettingsStore &s = settingsStore();
    {
        // The four locks follow the lock order, and the block ends before the calls below, so none
        // of those runs with a lock of this store held. An installed credential store stays
        // installed.
        std::lock_guard saving(s.saveMutex);
        std::lock_guard loading(s.loadMutex);
        std::lock_guard credentials(s.credentialMutex);
        std::lock_guard lock(s.tableMutex);
        s.table.reset();
        s.heldPassword.reset();
        s.refusedPassword.reset();
    }
    ProxySettings::setCurrent(ProxySettings());
    PlatformFacts::recompute();
    setCurrentHost(LOCAL_HOST());
    ProjectionPreferences::resetForTests();
    AppState::resetForTests();
}

QString SystemPreferences::getText(const QString &key, const QString &fallback)
{
    const std::unique_lock lock = lockedTable();
    const auto found = settingsStore().table->scalars.constFind(key);
    return found == settingsStore().table->scalars.cend() ? fallback : *found;
}

bool SystemPreferences::getBoolean(const QString &key, bool fallback)
{
    const QString text = getText(key, QString());
    // Only absence gives the fallback: with fallback true, a stored "no" still yields false.
    if (text.isNull())
        return fallback;
    return NumberText::isTrue(text);
}

int SystemPreferences::getInteger(const QString &key, int fallback)
{
    // The emptiness test below covers an absent key too, and must come first because at(0) and
    // back() need at least one character.
    const QString text = getText(key, QString());
    // A decimal integer with an optional sign and nothing around it.
    if (text.isEmpty() || text.at(0).isSpace() || text.back().isSpace())
        return fallback;
    return NumberText::toInt(text, NumberText::Whole::DigitsOnly).value_or(fallback);
}

double SystemPreferences::getDecimal(const QString &key, double fallback)
{
    return NumberText::toDouble(getText(key, QString())).value_or(fallback);
}

bool SystemPreferences::hasKey(const QString &key)
{
    const std::unique_lock lock = lockedTable();
    return settingsStore().table->scalars.contains(key);
}

void SystemPreferences::putText(const QString &key, const QString &text)
{
    // An empty text is stored and read back as empty, while a removed key reads as its default
    // again.
    const std::unique_lock lock = lockedTable();
    if (text.isNull())
        settingsStore().table->scalars.remove(key);
    else
        settingsStore().table->scalars.insert(key, text);
}

void SystemPreferences::removeKey(const QString &key)
{
    const std::unique_lock lock = lockedTable();
    settingsStore().table->scalars.remove(key);
}

} // namespace orvella
