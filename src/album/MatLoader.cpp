/*
 * Turns catalogue XML into catalogue entries in one streaming pass. parseDocument settles which
 * file is read and resets the state, read pulls the tokens, and startElement and endElement keep a
 * chain of ids from which each key is built. The chain and the list of open elements move
 * together: each start adds one flag, and each end takes one back and shortens the chain if the
 * flag says so. A custom opening interrupts the pass to read its shape file with a second loader
 * on the same catalogue.
 */
#include "album/MatLoader.h"

#include "base/Console.h"
#include "base/PathContainment.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace orvella {

namespace {

// Real catalogues nest a handful of known elements; a deeper chain only makes the keys of a hostile
// file grow with the square of its length.
constexpr int MAX_CHAIN = 64;

const QString &albumIdAttribute()
{
    static const QString id = QStringLiteral("ID");
    return id;
}

// Prefers the name without its namespace prefix, so "x:Shape" is handled as "Shape".
QString albumXmlName(QStringView localName, QStringView qualifiedName)
{
    return (localName.isEmpty() ? qualifiedName : localName).toString();
}

void showNoCompanyFile()
{
    UiUtils::showMessageLater(
        nullptr,
        QStringLiteral(
            "<html>The files for the album company used for creating your album <p>design could not "
            "be found. We recommend that you check for <p>program updates to receive the album "
            "company files. If this <p>does not work, please contact customer support"),
        QStringLiteral("Could not locate album company file"),
        UserDialogs::WARNING_MESSAGE);
}

} // namespace

MatLoader::MatLoader(AlbumCompany &catalogue)
    : m_catalogue(catalogue)
{}

// For the nested reader of a shape file, which starts out knowing the shape files that are already
// being read above it.
MatLoader::MatLoader(AlbumCompany &catalogue, QSet<QString> shapesBeingRead)
    : m_catalogue(catalogue)
    , m_shapesBeingRead(std::move(shapesBeingRead))
{}

IoStatus MatLoader::parseDocument(const QString &path, const QString &rootKey)
{
    return parseDocument(path, QFileInfo(path).absolutePath(), rootKey);
}

IoStatus
MatLoader::parseDocument(const QString &path, const QString &substituteFolder, const QString &rootKey)
{
    QString readPath = path;
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        readPath.clear();
        // The order is the preference: GenericMats.xml is taken when the folder has no
        // AlbumSample.xml.
        for (const QString &name : {QStringLiteral("AlbumSample.xml"), QStringLiteral("GenericMats.xml")}) {
            const QString substitute = QDir(substituteFolder).filePath(name);
            // Without the check for an empty folder, the bare file name would be looked up in the
            // working folder.
            if (!substituteFolder.isEmpty() && QFileInfo(substitute).isFile()) {
                readPath = substitute;
                break;
            }
        }
        if (readPath.isEmpty()) {
            // A shape file belongs to one opening, which is then skipped: a catalogue with many such
            // openings must not raise a dialog for each.
            if (m_shapesBeingRead.isEmpty())
                showNoCompanyFile();
            return IoStatus::failure(path, QStringLiteral("no such catalogue file"));
        }
    }

    QFile file(readPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Console::log(QStringLiteral(" COULD NOT READ ALBUM CATALOGUE ") + readPath + QLatin1Char(' ')
                     + file.errorString());
        return IoStatus::failure(readPath, file.errorString());
    }
    m_chain.clear();
    m_openKnown.clear();
    // The root key takes one place in the chain, however many ids it joins, and has no flag in
    // m_openKnown, so no end tag removes it. The test is for null, not empty: an empty key that is
    // not null would put an underscore before each key.
    if (!rootKey.isNull())
        m_chain.append(rootKey);
    m_path = path;
    QXmlStreamReader xml(&file);
    const IoStatus status = read(xml);
    // A file that stops halfway leaves elements open; clearing again keeps them out of this
    // loader's next file.
    m_chain.clear();
    m_openKnown.clear();
    if (!status) {
        const QString where = readPath + QStringLiteral(" line ") + QString::number(xml.lineNumber());
        Console::log(QStringLiteral(" COULD NOT READ ALBUM CATALOGUE ") + where + QStringLiteral(": ")
                     + status.errorMessage());
        return IoStatus::failure(where, status.errorMessage());
    }
    return status;
}

IoStatus MatLoader::read(QXmlStreamReader &xml)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // The document type stands before the root element, so a file that has one is refused
            // before an entry is stored.
            return IoStatus::failure(QStringLiteral("a catalogue file may hold no DTD"));
        case QXmlStreamReader::StartElement: {
            AlbumCompany::Attributes attributes;
            for (const QXmlStreamAttribute &attribute : xml.attributes())
                attributes.insert(albumXmlName(attribute.name(), attribute.qualifiedName()),
                                  attribute.value().toString());
            const IoStatus stored = startElement(albumXmlName(xml.name(), xml.qualifiedName()), attributes);
            if (!stored)
                return stored;
            break;
        }
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        default:
            break;
        }
    }
    // A parse error also ends the loop, because atEnd is then true, so malformed or truncated XML
    // shows itself here and not inside the switch.
    if (xml.hasError())
        return IoStatus::failure(xml.errorString());
    return IoStatus::success();
}

IoStatus MatLoader::startElement(const QString &name, const AlbumCompany::Attributes &attributes)
{
    // Built before the element joins the chain, so the chain holds just its ancestors and its own
    // id comes last.
    const QString key = getEntityID(attributes);
    const IoResult<bool> known = addElement(name, key, attributes);
    if (!known)
        return known.status();
    // An unknown element leaves the chain alone and its children are keyed as if it were not
    // there: a model "M" in an unknown element of company "A" gets "A_M".
    if (known.value()) {
        if (m_chain.size() >= MAX_CHAIN)
            return IoStatus::failure(QStringLiteral("catalogue elements nested too deeply"));
        m_chain.append(attributes.value(albumIdAttribute(), QStringLiteral("")));
    }
    // Recorded for unknown elements too, so that each end tag finds the flag of its own start tag.
    m_openKnown.append(known.value());
    return IoStatus::success();
}

void MatLoader::endElement()
{
    // The order of the tests matters: takeLast needs a filled list, and it has to run before the
    // chain is tested so that the flag is removed in any case.
    if (!m_openKnown.isEmpty() && m_openKnown.takeLast() && !m_chain.isEmpty())
        m_chain.removeLast();
}

// Joins the chain and the element's own id with underscores: chain "A", "M" and ID "S" give
// "A_M_S". Without an ID the key ends in an underscore, so siblings without one share a key.
QString MatLoader::getEntityID(const AlbumCompany::Attributes &attributes) const
{
    QString key;
    for (const QString &entry : m_chain)
        key += entry + QLatin1Char('_');
    return key + attributes.value(albumIdAttribute(), QStringLiteral(""));
}

// Takes the attributes by value because a custom opening drops one of them before it is stored. A
// true result means that the name is known and its id goes on the chain, even if nothing was
// stored.
IoResult<bool>
MatLoader::addElement(const QString &name, const QString &key, AlbumCompany::Attributes attributes)
{
    using Add = void (AlbumCompany::*)(const QString &, const AlbumCompany::Attributes &);
    static const QHash<QString, Add> adds{
        {QStringLiteral("AlbumModel"), &AlbumCompany::addModel},
        {QStringLiteral("AlbumSizeDescription"), &AlbumCompany::addModelSizeDescription},
        {QStringLiteral("AlbumSize"), &AlbumCompany::addModelSize},
        {QStringLiteral("AlbumMat"), &AlbumCompany::addModelSizeMat},
        {QStringLiteral("CoverMaterial"), &AlbumCompany::addModelCoverMaterial},
        {QStringLiteral("CoverColor"), &AlbumCompany::addModelCoverColors},
        {QStringLiteral("CoverTextColor"), &AlbumCompany::addModelCoverTextColor},
        {QStringLiteral("CoverDesign"), &AlbumCompany::addModelCover},
        {QStringLiteral("CoverTitle"), &AlbumCompany::addModelCoverTitle},
        {QStringLiteral("CoverSpineTitle"), &AlbumCompany::addModelCoverSpineTitle},
        {QStringLiteral("InsertColor"), &AlbumCompany::addModelInsertColors},
        {QStringLiteral("LinerColor"), &AlbumCompany::addModelLinerColor},
        {QStringLiteral("DefaultMats"), &AlbumCompany::addModelSizeDefaultMats},
    };
    if (name == QLatin1String("AlbumCompany")) {
        // Stores the path under the company's key; getRootDir needs it for the openings and sizes
        // that follow.
        m_catalogue.addCompany(key, m_path);
        m_catalogue.addCompanyAttribute(key, attributes);
        return true;
    }
    if (name == QLatin1String("Shape")) {
        m_catalogue.addShape(key);
        return true;
    }
    if (name == QLatin1String("Segment")) {
        const IoStatus added = m_catalogue.addSegment(key, attributes);
        // A bad segment is passed up as a failure and ends the whole file, unlike an opening
        // without an outline, which is merely skipped.
        if (!added)
            return added;
        return true;
    }
    if (name == QLatin1String("MatImage")) {
        if (attributes.value(QStringLiteral("Shape")).compare(QLatin1String("Custom"), Qt::CaseInsensitive)
            == 0) {
            const std::optional<QPainterPath> outline = customOutline(key, attributes);
            if (!outline) {
                Console::log(QStringLiteral(" SKIPPED CUSTOM OPENING ") + key
                             + QStringLiteral(": no outline in ") + attributes.value(QStringLiteral("File")));
                // Still true although nothing is stored: the element is a known one, so its id
                // joins the chain and its children keep their full keys.
                return true;
            }
            attributes.remove(QStringLiteral("File"));
            m_catalogue.addModelSizeMatImageOutline(key, *outline);
        }
        m_catalogue.addModelSizeMatImage(key, attributes);
        return true;
    }
    const Add add = adds.value(name);
    if (!add)
        return false;
    (m_catalogue.*add)(key, attributes);
    return true;
}

std::optional<QPainterPath> MatLoader::customOutline(const QString &openingKey,
                                                     const AlbumCompany::Attributes &attributes)
{
    // The company is found through the first id of the opening's key, so its AlbumCompany element
    // must have been read before.
    const QString rootDir = getRootDir(openingKey);
    const QString shapePath = PathContainment::resolve(rootDir, attributes.value(QStringLiteral("File")));
    if (shapePath.isNull())
        return std::nullopt;
    return loadShape(shapePath);
}

std::optional<QPainterPath> MatLoader::loadShape(const QString &shapePath)
{
    std::optional<QPainterPath> outline = m_catalogue.getShape(shapePath);
    // An outline already in the catalogue saves a second read. A path that is still being read
    // further up returns without an outline, which ends a loop of shape files of any length.
    if (outline || m_shapesBeingRead.contains(shapePath))
        return outline;
    QSet<QString> beingRead = m_shapesBeingRead;
    beingRead.insert(shapePath);
    // A separate loader is needed because parseDocument clears the chain and sets m_path, and this
    // loader may be in the middle of its own file. The shape's path serves as root key, so the
    // keys of its elements begin with that path.
    MatLoader shapeReader(m_catalogue, std::move(beingRead));
    (void)shapeReader.parseDocument(shapePath, shapePath);
    return m_catalogue.getShape(shapePath);
}

QString MatLoader::getRootDir(const QString &key) const
{
    const qsizetype separator = key.indexOf(QLatin1Char('_'));
    // The company is the part before the first underscore: "A_M_S" gives "A", and with the file
    // "/x/A/A.XML" the result is "/x/A/". A key without an underscore, or with one at its start,
    // is looked up whole.
    const QString company = separator > 0 ? key.left(separator) : key;
    const QString file = m_catalogue.getCompanyFilePath(company);
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash + 1);
}

} // namespace orvella
