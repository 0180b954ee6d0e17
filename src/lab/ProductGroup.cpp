/*
 * Reads a product group's description and the groups it is exclusive to from a catalogue element,
 * and answers questions about that exclusivity. Reading such a group also sets a flag shared by
 * the whole program. The search for conflicting ordered lines is left to OrderServiceSwitch, and
 * showExclusiveToMessage presents such lines to the person.
 */
#include "lab/ProductGroup.h"

#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/XmlUtils.h"
#include "order/OrderServiceSwitch.h"

#include <pugixml.hpp>

#include <atomic>

namespace orvella {

namespace {

std::atomic<bool> &exclusivities()
{
    static std::atomic<bool> flag{false};
    return flag;
}

} // namespace

ProductGroup::ProductGroup(const pugi::xml_node &element)
    : m_description(XmlUtils::getNodeValue(element, QStringLiteral("description")))
{
    // Matches at any depth below the element. Empty entries are skipped, so a group that has only
    // those does not set the flag.
    for (const pugi::xpath_node &found : element.select_nodes(".//exclusiveto")) {
        const QString text = XmlUtils::getNodeValue(found.node());
        if (!text.isEmpty())
            m_exclusiveTo.append(text);
    }
    if (!m_exclusiveTo.isEmpty())
        exclusivities() = true;
}

ProductGroup::ProductGroup(const QString &description)
    : m_description(description)
{}

ProductGroup ProductGroup::getAllProductsGroup()
{
    return ProductGroup(QString::fromLatin1(ALL_PRODUCTS));
}

bool ProductGroup::areThereOneOrMoreProductExclusivities()
{
    return exclusivities();
}

bool ProductGroup::isExclusiveTo(const QString &groupDescription) const
{
    // An exact, case-sensitive match on the description.
    return m_exclusiveTo.contains(groupDescription);
}

QStringList ProductGroup::getExclusiveToOrderedProducts(const ProductGroup &otherGroup,
                                                        const ImageProject &project) const
{
    return OrderServiceSwitch::getExclusiveToOrderedProducts(*this, otherGroup, project);
}

void ProductGroup::showExclusiveToMessage(const QStringList &lines, QWidget *parent)
{
    QString text = QStringLiteral("<html>This product group is exclusive to other <br>products that you have "
                                  "already ordered. <br>Please first remove the following orders <br>before "
                                  "continuing:<p>");
    // Each line goes into the HTML unchanged, so names in it must already be escaped.
    for (const QString &line : lines)
        text += line + QStringLiteral("<br>");
    UiUtils::showMessageLater(
        parent, text, QStringLiteral("Product Groups Are Exclusive"), UserDialogs::WARNING_MESSAGE);
}

} // namespace orvella
