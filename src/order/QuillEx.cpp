/*
 * Keeps one process-wide store of the Quill Ex folder and size ids, filled from the preferences
 * file on first need and changed in memory until saveQuillExPreferences writes it out. The getters
 * and setters take the store's mutex and run loadPrefsLocked before they touch a table; the
 * private helpers take no lock and rely on the caller holding it. The reload calls work by
 * clearing the settings table, whose presence marks the file as read.
 */
#include "order/QuillEx.h"

#include "base/Console.h"
#include "image/ImageSize.h"
#include "base/PlainText.h"
#include "base/settings/DataHome.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

#include <mutex>
#include <optional>

namespace orvella {

namespace {

struct QuillExStore
{
    std::recursive_mutex mutex;
    // Missing until the first load.
    std::optional<QMap<QString, QString>> settings;
    // Print-size id -> Quill Ex id; lives for the whole process.
    QMap<QString, QString> sizes;
};

// A function-local static is built on the first call, and only once even when two threads arrive
// together, so the set-up order of other statics does not matter.
QuillExStore &quillExStore()
{
    static QuillExStore instance;
    return instance;
}

} // namespace

QString QuillEx::getQuillExPreferencesFile()
{
    return QDir(DataHome::SYSTEM_PREFERENCES_PATH()).filePath(QString::fromLatin1(FILE_NAME));
}

bool QuillEx::loadPrefs()
{
    std::lock_guard lock(quillExStore().mutex);
    return loadPrefsLocked();
}

bool QuillEx::loadPrefsLocked()
{
    QuillExStore &state = quillExStore();
    if (state.settings)
        return true;
    // Set before the file is looked for, so a failed load leaves an empty table that still counts
    // as loaded: this call returns false, later ones true. putInPrefs also needs the table to
    // exist.
    state.settings.emplace();
    const QString file = getQuillExPreferencesFile();
    if (!QFileInfo::exists(file))
        return false;
    const IoResult<std::unique_ptr<pugi::xml_document>> document = XmlUtils::getDocument(file);
    if (!document) {
        Console::log(QStringLiteral(" COULD NOT READ THE QUILL EX PREFERENCES ") + document.errorMessage());
        return false;
    }
    putInPrefs(*document.value(), QString::fromLatin1(PATH_KEY));
    loadSizes(*document.value());
    return true;
}

void QuillEx::putInPrefs(const pugi::xml_document &document, const QString &key)
{
    quillExStore().settings->insert(key, XmlUtils::getNodeValue(document.document_element(), key));
}

// Matches product elements at any depth and adds to the table without clearing it. For a repeated
// product id the value read last stays.
void QuillEx::loadSizes(const pugi::xml_document &document)
{
    const pugi::xpath_node_set products = document.select_nodes("//product");
    for (const pugi::xpath_node &product : products) {
        const QString id = XmlUtils::getNodeValue(product.node(), QStringLiteral("product-id"));
        const QString quillExId = XmlUtils::getNodeValue(product.node(), QStringLiteral("quill-ex-id"));
        quillExStore().sizes.insert(id, quillExId);
    }
}

QString QuillEx::getQuillExPath()
{
    std::lock_guard lock(quillExStore().mutex);
    loadPrefsLocked();
    return quillExStore().settings->value(QString::fromLatin1(PATH_KEY));
}

// Loading comes first: otherwise the first load, coming after the change, would put the file's
// folder over the new one.
void QuillEx::setQuillExPath(const QString &folder)
{
    std::lock_guard lock(quillExStore().mutex);
    loadPrefsLocked();
    quillExStore().settings->insert(QString::fromLatin1(PATH_KEY), folder);
}

QString QuillEx::getQuillExID(const QString &printSizeId)
{
    std::lock_guard lock(quillExStore().mutex);
    loadPrefsLocked();
    return quillExStore().sizes.value(printSizeId);
}

QString QuillEx::getQuillExID(const ImageSize &size)
{
    return orEmpty(getQuillExID(size.getID()));
}

// As in setQuillExPath, loading first keeps a later first load from putting the file's id back.
void QuillEx::setQuillExID(const QString &printSizeId, const QString &quillExId)
{
    std::lock_guard lock(quillExStore().mutex);
    loadPrefsLocked();
    quillExStore().sizes.remove(printSizeId);
    quillExStore().sizes.insert(printSizeId, quillExId);
}

std::unique_ptr<pugi::xml_document> QuillEx::toXml()
{
    std::lock_guard lock(quillExStore().mutex);
    return toXmlLocked();
}

std::unique_ptr<pugi::xml_document> QuillEx::toXmlLocked()
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("quill-ex-prefs");
    loadPrefsLocked();
    const QString folder = quillExStore().settings->value(QString::fromLatin1(PATH_KEY));
    // A relative folder is resolved against the current working directory, and cleanPath folds the
    // rest: "/a/b/../c" is written as "/a/c".
    XmlUtils::createNode(root,
                         QString::fromLatin1(PATH_KEY),
                         folder.isNull() ? QString("")
                                         : QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    for (auto entry = quillExStore().sizes.cbegin(); entry != quillExStore().sizes.cend(); ++entry) {
        pugi::xml_node product = root.append_child("product");
        XmlUtils::createNode(product, QStringLiteral("product-id"), orEmpty(entry.key()));
        XmlUtils::createNode(product, QStringLiteral("quill-ex-id"), orEmpty(entry.value()));
    }
    return document;
}

IoStatus QuillEx::saveQuillExPreferences()
{
    // Held until the write ends, so no other call changes the tables or starts a second save
    // meanwhile.
    std::lock_guard lock(quillExStore().mutex);
    const std::unique_ptr<pugi::xml_document> document = toXmlLocked();
    QDir().mkpath(QFileInfo(getQuillExPreferencesFile()).absolutePath());
    return XmlDocumentWriter::write(*document, getQuillExPreferencesFile());
}

void QuillEx::reloadPreferences()
{
    std::lock_guard lock(quillExStore().mutex);
    // Dropping the table is what makes loadPrefsLocked read the file again; a folder set but not
    // saved is lost.
    quillExStore().settings.reset();
    loadPrefsLocked();
}

void QuillEx::reloadAllPreferences()
{
    std::lock_guard lock(quillExStore().mutex);
    quillExStore().settings.reset();
    quillExStore().sizes.clear();
    loadPrefsLocked();
}

void QuillEx::resetForTests()
{
    std::lock_guard lock(quillExStore().mutex);
    quillExStore().settings.reset();
    quillExStore().sizes.clear();
}

} // namespace orvella
