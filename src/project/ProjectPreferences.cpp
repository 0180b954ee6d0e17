/*
 * Holds a project's preferences in memory, as texts keyed by their XML element names plus a list
 * of album reviews, and reads and writes them as one XML file in the project folder. Construction
 * loads the file; after that setters and review changes touch memory only, and nothing reaches the
 * disk until savePreferences is called. Getters put a default in place of a missing value. One
 * mutex guards both the texts and the reviews, and is taken by each public call that touches them.
 */
#include "project/ProjectPreferences.h"

#include "project/ImageProject.h"
#include "base/Console.h"
#include "base/XmlDocumentWriter.h"
#include "base/XmlUtils.h"

#include <QDir>
#include <QFileInfo>

#include <pugixml.hpp>

namespace orvella {

namespace {

// These texts are the element names in the file as well as the keys in memory, so changing one
// would leave values in existing files unread.
const QString kCompositeSequence = QStringLiteral("composite-sequence");
const QString kUserCompositeName = QStringLiteral("user-composite-name");
const QString kCompositeLastUsedHeight = QStringLiteral("composite-last-used-height");
const QString kCompositeLastUsedWidth = QStringLiteral("composite-last-used-width");
// Spelled so in every file written so far.
const QString kCustomerPhoneNumber = QStringLiteral("customer-phone-numer");
const QString kPriceListId = QStringLiteral("price-list-id");
const QString kJobType = QStringLiteral("job-type");

const QString kCompositeSequenceDefault = QStringLiteral("0");
const QString kNoValue = QStringLiteral("");

} // namespace

// The project is kept as a plain pointer and must outlive this object. Its folder must already be
// set, because the file is loaded right here.
ProjectPreferences::ProjectPreferences(const ImageProject *project)
    : m_project(project)
{
    loadPrefs();
}

// Worked out anew at each call, so it follows the project's present folder.
QString ProjectPreferences::getPreferencesFile() const
{
    return QDir(m_project->getProjectDir()).filePath(QLatin1String(FILE_NAME));
}

void ProjectPreferences::loadPrefs()
{
    const QString path = getPreferencesFile();
    std::lock_guard lock(m_mutex);
    // Cleared before the file is looked for, so a missing or unreadable file leaves the defaults
    // and not the values of an earlier load.
    m_values.clear();
    m_albumReviews.clear();
    // A missing file is normal, as in a new project, and is not logged.
    if (!QFileInfo::exists(path))
        return;

    const auto document = XmlUtils::getDocument(path);
    if (!document) {
        Console::log(QStringLiteral("Invalid project prefs xml file!: ") + path + QLatin1Char(' ')
                     + document.errorMessage());
        return;
    }
    const pugi::xml_document &xml = *document.value();
    // Other elements are not taken over, and since saving builds the document from these keys and
    // the reviews alone, they are gone from the file after the next save.
    for (const QString &key : {kCompositeSequence,
                               kUserCompositeName,
                               kCompositeLastUsedWidth,
                               kCompositeLastUsedHeight,
                               kCustomerPhoneNumber,
                               kPriceListId,
                               kJobType}) {
        const QString text = XmlUtils::getNodeValue(xml, key);
        // An absent element gets no entry, which lets the getters fall back to their default.
        if (!text.isNull())
            m_values.insert(key, text);
    }
    for (const pugi::xpath_node &review : xml.select_nodes("//online-album-reviews//album-review"))
        m_albumReviews.append(AlbumReview(review.node()));
}

// Changes not yet saved are lost, as memory is replaced by what the file holds.
void ProjectPreferences::reloadPreferences()
{
    loadPrefs();
}

bool ProjectPreferences::savePreferences()
{
    // Held through the write as well, so the file matches one state of the values and two saves
    // cannot overlap.
    std::lock_guard lock(m_mutex);
    const std::unique_ptr<pugi::xml_document> document = buildDocumentLocked();
    const IoStatus written = XmlDocumentWriter::writePrivate(*document, getPreferencesFile());
    if (!written) {
        Console::log(QStringLiteral(" COULD NOT SAVE THE PROJECT PREFERENCES ") + written.errorMessage());
        return false;
    }
    return true;
}

// Gives the same document that savePreferences writes, taken under the lock but not stored.
std::unique_ptr<pugi::xml_document> ProjectPreferences::toXml() const
{
    std::lock_guard lock(m_mutex);
    return buildDocumentLocked();
}

// The caller must already hold m_mutex. For that reason the texts are read straight from m_values
// and not through value(), which takes the lock itself.
std::unique_ptr<pugi::xml_document> ProjectPreferences::buildDocumentLocked() const
{
    auto document = std::make_unique<pugi::xml_document>();
    pugi::xml_node root = document->append_child("project-preferences");
    const auto field = [this](const QString &key, const QString &fallback) {
        const QString text = m_values.value(key);
        return text.isNull() ? fallback : text;
    };
    // Each key is written even when it was never set: a project without preferences gets "0" here
    // and the empty default for the others.
    XmlUtils::createNode(root, kCompositeSequence, field(kCompositeSequence, kCompositeSequenceDefault));
    for (const QString &key : {kUserCompositeName,
                               kCompositeLastUsedHeight,
                               kCompositeLastUsedWidth,
                               kCustomerPhoneNumber,
                               kPriceListId,
                               kJobType})
        XmlUtils::createNode(root, key, field(key, kNoValue));
    // With no reviews the enclosing element is left out altogether.
    if (!m_albumReviews.isEmpty()) {
        pugi::xml_node reviews = root.append_child("online-album-reviews");
        for (const AlbumReview &review : m_albumReviews)
            review.appendXml(reviews);
    }
    return document;
}

// An entry that holds a null text counts as missing too, so passing a null string to a setter
// brings the default back.
QString ProjectPreferences::value(const QString &key, const QString &fallback) const
{
    std::lock_guard lock(m_mutex);
    const QString text = m_values.value(key);
    return text.isNull() ? fallback : text;
}

void ProjectPreferences::setValue(const QString &key, const QString &text)
{
    std::lock_guard lock(m_mutex);
    m_values.insert(key, text);
}

QString ProjectPreferences::getCompositeSequence() const
{
    return value(kCompositeSequence, kCompositeSequenceDefault);
}

// The text is stored as given; nothing checks that it is a number.
void ProjectPreferences::setCompositeSequence(const QString &text)
{
    setValue(kCompositeSequence, text);
}

QString ProjectPreferences::getUserCompositeName() const
{
    return value(kUserCompositeName, kNoValue);
}

void ProjectPreferences::setUserCompositeName(const QString &text)
{
    setValue(kUserCompositeName, text);
}

QString ProjectPreferences::getCompositeLastUsedHeight() const
{
    return value(kCompositeLastUsedHeight, kNoValue);
}

void ProjectPreferences::setCompositeLastUsedHeight(const QString &text)
{
    setValue(kCompositeLastUsedHeight, text);
}

QString ProjectPreferences::getCompositeLastUsedWidth() const
{
    return value(kCompositeLastUsedWidth, kNoValue);
}

void ProjectPreferences::setCompositeLastUsedWidth(const QString &text)
{
    setValue(kCompositeLastUsedWidth, text);
}

QString ProjectPreferences::getCustomerPhoneNumber() const
{
    return value(kCustomerPhoneNumber, kNoValue);
}

void ProjectPreferences::setCustomerPhoneNumber(const QString &text)
{
    setValue(kCustomerPhoneNumber, text);
}

QString ProjectPreferences::getPriceListID() const
{
    return value(kPriceListId, kNoValue);
}

void ProjectPreferences::setPriceListID(const QString &text)
{
    setValue(kPriceListId, text);
}

QString ProjectPreferences::getJobType() const
{
    return value(kJobType, kNoValue);
}

void ProjectPreferences::setJobType(const QString &text)
{
    setValue(kJobType, text);
}

// Duplicates are not looked for: adding the same three texts twice gives two entries, and removing
// them takes two calls.
void ProjectPreferences::addAlbumReview(const QString &localAlbumName,
                                        const QString &remoteAlbumId,
                                        const QString &albumType)
{
    std::lock_guard lock(m_mutex);
    m_albumReviews.append(AlbumReview(localAlbumName, remoteAlbumId, albumType));
}

// Returns the list by value, so the caller can go through it after the lock is released while
// others add or remove reviews.
QList<AlbumReview> ProjectPreferences::getAlbumReviews() const
{
    std::lock_guard lock(m_mutex);
    return m_albumReviews;
}

// Reviews are matched by their three texts, with case counting, so an equal copy from
// getAlbumReviews will do. Only the first match goes, and false means there was none.
bool ProjectPreferences::removeAlbumReview(const AlbumReview &review)
{
    std::lock_guard lock(m_mutex);
    for (qsizetype index = 0; index < m_albumReviews.size(); ++index) {
        const AlbumReview &held = m_albumReviews.at(index);
        if (held.getLocalAlbumName() == review.getLocalAlbumName()
            && held.getRemoteAlbumID() == review.getRemoteAlbumID()
            && held.getAlbumType() == review.getAlbumType()) {
            // Ends the reference held above and shifts the later entries, so the loop must not go
            // on after it.
            m_albumReviews.removeAt(index);
            return true;
        }
    }
    return false;
}

} // namespace orvella
