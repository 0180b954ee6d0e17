/*
 * Answers questions about the lab's proof products by searching the parsed XML afresh on each
 * call; nothing is cached. The list getters collect elements through basicProofElements(), read
 * their children with basicProofChildText() and drop incomplete entries. The single ids come
 * through firstText(). A missing document is treated like one without matching elements, so
 * callers need just one test for "not offered".
 */
#include "proofing/BasicProofCatalog.h"

#include "base/NumberText.h"
#include "base/XmlUtils.h"

#include <pugixml.hpp>

namespace orvella {

namespace {

// The text of the node's first child element of that name; null when there is none.
QString basicProofChildText(const pugi::xml_node &node, const char *name)
{
    const pugi::xml_node child = node.child(name);
    if (!child)
        return QString();
    return XmlUtils::toQString(child.text().get());
}

// Every element of that name below the document, in document order.
std::vector<pugi::xml_node> basicProofElements(const pugi::xml_document &document, const char *name)
{
    // The nodes are handles into the document, not copies, and must not be used after it is
    // destroyed.
    std::vector<pugi::xml_node> found;
    // The name goes into the XPath query unescaped, so it must be a plain element name:
    // "proof-size" becomes "//proof-size".
    const QByteArray query = QByteArray("//") + name;
    for (const pugi::xpath_node &node : document.select_nodes(query.constData()))
        found.push_back(node.node());
    return found;
}

} // namespace

// Takes over the document. Null is accepted and makes the getters report nothing.
BasicProofCatalog::BasicProofCatalog(CatalogManager &manager, std::unique_ptr<pugi::xml_document> document)
    : Catalog(manager)
    , m_document(std::move(document))
{}

// Defined here because the header only forward-declares pugi::xml_document, and unique_ptr needs
// the complete type to delete it.
BasicProofCatalog::~BasicProofCatalog() = default;

std::optional<std::vector<BasicProofCatalog::ProofSize>> BasicProofCatalog::getProofSizes() const
{
    if (!m_document)
        return std::nullopt;
    std::vector<ProofSize> sizes;
    for (const pugi::xml_node &node : basicProofElements(*m_document, "proof-size")) {
        const std::optional<double> width = NumberText::toDouble(basicProofChildText(node, "width"));
        const std::optional<double> height = NumberText::toDouble(basicProofChildText(node, "height"));
        ProofSize size;
        size.description = basicProofChildText(node, "description");
        size.id = basicProofChildText(node, "id");
        size.note = basicProofChildText(node, "note");
        // The note is left out of this test because it is optional. A size with width 8 and height
        // 10 but no id is skipped, and the loop goes on with the next one.
        if (!width || !height || size.description.isNull() || size.id.isNull())
            continue;
        size.width = *width;
        size.height = *height;
        sizes.push_back(std::move(size));
    }
    // Also reached when elements exist but all were skipped, so a returned list has at least one
    // entry.
    if (sizes.empty())
        return std::nullopt;
    return sizes;
}

std::optional<std::vector<BasicProofCatalog::DigitalFrame>> BasicProofCatalog::getDigitalFrames() const
{
    if (!m_document)
        return std::nullopt;
    std::vector<DigitalFrame> frames;
    for (const pugi::xml_node &node : basicProofElements(*m_document, "digital-frame")) {
        DigitalFrame frame{basicProofChildText(node, "description"), basicProofChildText(node, "id")};
        if (frame.description.isNull() || frame.id.isNull())
            continue;
        frames.push_back(std::move(frame));
    }
    if (frames.empty())
        return std::nullopt;
    return frames;
}

// The comparison is exact and case-sensitive. Frames without an id were dropped by
// getDigitalFrames(), so a null result means that no usable frame matches; BuildProofOrderFile
// then leaves the frame out of the size id.
QString BasicProofCatalog::getDigitalFrameID(const QString &description) const
{
    const std::optional<std::vector<DigitalFrame>> frames = getDigitalFrames();
    if (frames) {
        for (const DigitalFrame &frame : *frames) {
            if (frame.description == description)
                return frame.id;
        }
    }
    return QString();
}

QString BasicProofCatalog::getFileNameId() const
{
    return firstText("file-name");
}

QString BasicProofCatalog::getStudioLogoId() const
{
    return firstText("studio-logo-id");
}

QString BasicProofCatalog::getWatermarkId() const
{
    return firstText("proof-watermark");
}

QString BasicProofCatalog::firstText(const char *element) const
{
    if (!m_document)
        return QString();
    const std::vector<pugi::xml_node> nodes = basicProofElements(*m_document, element);
    if (nodes.empty())
        return QString();
    // Only the first element counts: if it is empty, a later one with text is not looked at. Empty
    // text becomes null so that callers can rely on isNull().
    const QString text = XmlUtils::toQString(nodes.front().text().get());
    return text.isEmpty() ? QString() : text;
}

} // namespace orvella
