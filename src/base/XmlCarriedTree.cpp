#include "base/XmlCarriedTree.h"

#include "base/XmlCharacters.h"

#include <QByteArray>
#include <QString>

#include <cstring>

namespace orvella {

namespace {

bool isOtherControlByte(unsigned char c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// True when the UTF-8 at p starts an encoded surrogate, U+FFFE or U+FFFF; p has two bytes after it.
bool startsNonXmlSequence(const unsigned char *p)
{
    return (p[0] == 0xED && p[1] >= 0xA0) || (p[0] == 0xEF && p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF));
}

// A quick byte test that lets nearly every UTF-8 text through undecoded.
bool mayHoldNonXmlCharacter(const char *text)
{
    for (auto *p = reinterpret_cast<const unsigned char *>(text); *p; ++p) {
        if (isOtherControlByte(*p))
            return true;
        if ((*p == 0xED || *p == 0xEF) && p[1] && startsNonXmlSequence(p))
            return true;
    }
    return false;
}

QByteArray carriedUtf8(const char *text)
{
    // A tree holds an encoded surrogate where it read a reference to one; Qt would decode it as
    // U+FFFD, so it goes before decoding.
    QByteArray bytes(text);
    for (qsizetype i = 0; i + 2 < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) == 0xED && static_cast<unsigned char>(bytes[i + 1]) >= 0xA0)
            bytes.remove(i, 3);
        else
            ++i;
    }
    return XmlCharacters::xmlCharacters(QString::fromUtf8(bytes)).toUtf8();
}

// Visits every node of the tree below and including the root, in document order, until the visit
// returns false; returns whether all were visited.
template<typename Visit>
bool visitTree(pugi::xml_node root, Visit visit)
{
    pugi::xml_node node = root;
    while (node) {
        if (!visit(node))
            return false;
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node != root && !node.next_sibling())
            node = node.parent();
        if (node == root)
            break;
        node = node.next_sibling();
    }
    return true;
}

bool nodeHoldsNonXmlCharacter(const pugi::xml_node &node)
{
    if (mayHoldNonXmlCharacter(node.name()) || mayHoldNonXmlCharacter(node.value()))
        return true;
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        if (mayHoldNonXmlCharacter(attribute.name()) || mayHoldNonXmlCharacter(attribute.value()))
            return true;
    }
    return false;
}

void dropFromNode(pugi::xml_node node)
{
    if (mayHoldNonXmlCharacter(node.name()))
        node.set_name(carriedUtf8(node.name()).constData());
    if (mayHoldNonXmlCharacter(node.value()))
        node.set_value(carriedUtf8(node.value()).constData());
    for (pugi::xml_attribute attribute : node.attributes()) {
        if (mayHoldNonXmlCharacter(attribute.name()))
            attribute.set_name(carriedUtf8(attribute.name()).constData());
        if (mayHoldNonXmlCharacter(attribute.value()))
            attribute.set_value(carriedUtf8(attribute.value()).constData());
    }
}

} // namespace

bool XmlCarriedTree::bytesMayCarryOthers(const char *bytes, std::size_t size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        if (isOtherControlByte(p[i]) || (p[i] == '&' && i + 1 < size && p[i + 1] == '#'))
            return true;
        if ((p[i] == 0xED || p[i] == 0xEF) && i + 2 < size && startsNonXmlSequence(p + i))
            return true;
    }
    return false;
}

bool XmlCarriedTree::holdsOthers(const pugi::xml_node &root)
{
    return !visitTree(root, [](const pugi::xml_node &visited) { return !nodeHoldsNonXmlCharacter(visited); });
}

void XmlCarriedTree::dropOthers(pugi::xml_node root)
{
    visitTree(root, [](pugi::xml_node visited) {
        dropFromNode(visited);
        return true;
    });
}

} // namespace orvella
