/*
 * Keeps the designer's preferences in memory as three models and mirrors them in one XML file.
 * Construction loads the file or falls back to the defaults; from then on readers search the
 * models by key, while writers name both the model and the key. The private helpers model(),
 * store(), readFile() and write() take no lock themselves and rely on a caller that holds m_lock.
 * That mutex is not recursive, so they must not call a public method that locks it.
 */
#include "labproducts/DesignerPreferences.h"

#include "base/Console.h"
#include "base/FileUtils.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"
#include "base/settings/DataHome.h"
#include "labproducts/PhotoshopPrefsModel.h"
#include "labproducts/RulerPrefsModel.h"
#include "labproducts/SavePrefsModel.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

namespace {

constexpr char ROOT[] = "TemplateDesignerPreferences";

} // namespace

DesignerPreferences::DesignerPreferences()
    : m_models{std::make_unique<RulerPrefsModel>(),
               std::make_unique<SavePrefsModel>(),
               std::make_unique<PhotoshopPrefsModel>()}
{
    // The models' constructors have registered their defaults by now, which loading needs both for
    // gaps in the file and for a full fallback.
    loadPrefs();
}

DesignerPreferences::~DesignerPreferences() = default;

QString DesignerPreferences::getDesignerPrefsFile()
{
    return QDir(DataHome::SYSTEM_PREFERENCES_PATH())
        .filePath(QStringLiteral("TemplateDesignerPreferences.xml"));
}

PrefsModel *DesignerPreferences::model(const QString &name) const
{
    for (const std::unique_ptr<PrefsModel> &candidate : m_models) {
        if (candidate->getElementName() == name)
            return candidate.get();
    }
    return nullptr;
}

QVariant DesignerPreferences::getPreference(const QString &key) const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (const std::unique_ptr<PrefsModel> &candidate : m_models) {
        if (candidate->containsPreference(key))
            return candidate->getPreference(key);
    }
    return QVariant();
}

bool DesignerPreferences::store(const QString &modelName, const QString &key, const QVariant &value)
{
    PrefsModel *found = model(modelName);
    if (!found) {
        Console::log(QStringLiteral("Can't find preference panel ") + modelName
                     + QStringLiteral(" to save Template Designer Prefs"));
        return false;
    }
    found->setPreference(key, value);
    return true;
}

void DesignerPreferences::setPreference(const QString &modelName, const QString &key, const QVariant &value)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    // The file is left alone when no model took the value. A failed write is logged by write(), so
    // its status is dropped here.
    if (store(modelName, key, value))
        write();
}

void DesignerPreferences::editPreference(const QString &modelName, const QString &key, const QVariant &value)
{
    const std::lock_guard<std::mutex> guard(m_lock);
    store(modelName, key, value);
}

bool DesignerPreferences::changesMade() const
{
    const std::lock_guard<std::mutex> guard(m_lock);
    for (const std::unique_ptr<PrefsModel> &candidate : m_models) {
        if (candidate->isModified())
            return true;
    }
    return false;
}

bool DesignerPreferences::readFile()
{
    IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(getDesignerPrefsFile());
    if (!document)
        return false;
    // The string_view makes this a comparison of characters; two plain char pointers would compare
    // as addresses.
    const pugi::xml_node root = document.value()->find_node([](const pugi::xml_node &node) {
        return node.type() == pugi::node_element && node.name() == std::string_view(ROOT);
    });
    if (!root)
        return false;
    for (const std::unique_ptr<PrefsModel> &page : m_models) {
        // A model that fails here leaves the ones before it already filled from the file, so a
        // caller that gets false must reset them all, as loadPrefs() does.
        if (!page->load(root))
            return false;
    }
    return true;
}

void DesignerPreferences::loadPrefs()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    if (readFile())
        return;
    Console::log(QStringLiteral("Failed loading template designer preferences, attempting to recreate"));
    const QString file = getDesignerPrefsFile();
    // Only a missing file is created here, with its folder; a damaged one stays as it is until
    // write() replaces it. If the creation fails, the defaults are still set in memory and the
    // write is still tried.
    if (!QFileInfo::exists(file)) {
        FileUtils::makeDirExist(QFileInfo(file).absolutePath());
        const IoStatus created = FileUtils::writeFile(file, QByteArray());
        if (!created) {
            Console::log(QStringLiteral("Unable to recreate template desinger preferences"));
            Console::errorLog(created.errorMessage());
        }
    }
    for (const std::unique_ptr<PrefsModel> &page : m_models)
        page->restoreDefaults();
    // Calls write() and not save(), because the lock is already held and one thread can't take a
    // std::mutex twice.
    write();
}

IoStatus DesignerPreferences::save()
{
    const std::lock_guard<std::mutex> guard(m_lock);
    return write();
}

std::unique_ptr<pugi::xml_document> DesignerPreferences::toXML() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child(ROOT);
    // The models append their elements in array order: RulerPrefs, SavePrefs, PhotoshopPrefs.
    for (const std::unique_ptr<PrefsModel> &page : m_models)
        page->save(root);
    return document;
}

IoStatus DesignerPreferences::write()
{
    const IoStatus written = XmlDocumentWriter::write(*toXML(), getDesignerPrefsFile());
    if (!written)
        Console::errorLog(written.errorMessage());
    return written;
}

int DesignerPreferences::getDefaultDPI() const
{
    // A null QVariant converts to 0, so 0 comes back if no model holds the key; with the default
    // in place the answer is 250.
    return getPreference(QString::fromLatin1(PhotoshopPrefsModel::DEFAULT_DPI)).toInt();
}

bool DesignerPreferences::isLimitBounds() const
{
    return getPreference(QString::fromLatin1(RulerPrefsModel::LIMIT_BOUNDS)).toBool();
}

void DesignerPreferences::setLimitBounds(bool limit)
{
    // Goes through setPreference(), so each call takes the lock and rewrites the whole file.
    setPreference(QString::fromLatin1(RulerPrefsModel::ELEMENT),
                  QString::fromLatin1(RulerPrefsModel::LIMIT_BOUNDS),
                  limit);
}

int DesignerPreferences::getSnapToGridDefaultValue() const
{
    return getPreference(QString::fromLatin1(RulerPrefsModel::SNAP_TO_GRID_DEFAULT_VALUE)).toInt();
}

void DesignerPreferences::setSnapToGridDefaultValue(int pixels)
{
    setPreference(QString::fromLatin1(RulerPrefsModel::ELEMENT),
                  QString::fromLatin1(RulerPrefsModel::SNAP_TO_GRID_DEFAULT_VALUE),
                  pixels);
}

} // namespace orvella
