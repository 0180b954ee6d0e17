/*
 * Turns a service element of a lab catalogue into an immutable Service and hands it on in
 * displayable form. getService fills a fresh object field by field and gives it out as const only
 * when its numbers could be read. Missing values keep the defaults of the class, while a price or
 * button group that is present but unreadable fails the whole service.
 */
#include "lab/Service.h"

#include "base/NumberText.h"
#include "base/XmlUtils.h"
#include "order/DisplayableService.h"

#include <pugixml.hpp>

#include <cstring>

namespace orvella {

namespace {

// Only "true", in any letter case, counts; a missing element, "yes" or "1" gives false.
bool readBoolean(const pugi::xml_node &element, const char *tag)
{
    return XmlUtils::getNodeValue(element, QString::fromLatin1(tag))
               .compare(QLatin1String("true"), Qt::CaseInsensitive)
           == 0;
}

QStringList textsOf(const pugi::xml_node &element, const char *tag)
{
    QStringList texts;
    // The tag "size" becomes ".//size", which searches below this element only and not the whole
    // document.
    const QByteArray query = QByteArray(".//") + tag;
    for (const pugi::xpath_node &found : element.select_nodes(query.constData())) {
        const QString text = XmlUtils::getNodeValue(found.node());
        if (!text.isEmpty())
            texts.append(text);
    }
    return texts;
}

IoStatus unreadable(const QString &id, const char *tag, const QString &text)
{
    return IoStatus::failure(QStringLiteral("The service ") + id + QStringLiteral(" has a ")
                             + QString::fromLatin1(tag) + QStringLiteral(" that is not a number: ") + text);
}

} // namespace

Service::Service(const QString &description, const QString &id)
    : m_id(id)
    , m_description(description)
{}

IoResult<std::shared_ptr<const Service>> Service::getService(const pugi::xml_node &element)
{
    // Plain new because the default constructor is private. Ownership by shared_ptr from the start
    // is what lets getDisplayableService find the owner later.
    auto service = std::shared_ptr<Service>(new Service());
    service->m_id = XmlUtils::getNodeValue(element, QStringLiteral("id"));
    service->m_description = XmlUtils::getNodeValue(element, QStringLiteral("description"));
    service->m_group = XmlUtils::getNodeValue(element, QStringLiteral("group"));
    const QString action = XmlUtils::getNodeValue(element, QStringLiteral("action"));
    // Without an action element the empty default stays, so getAction does not turn null.
    if (!action.isNull())
        service->m_action = action;

    const QString price = XmlUtils::getNodeValue(element, QStringLiteral("price"));
    if (!price.isNull()) {
        const std::optional<double> value = NumberText::toDouble(price);
        if (!value)
            return unreadable(service->m_id, "price", price);
        service->m_price = *value;
    }
    // Writes the target only after the text has parsed: "3" sets 3, a missing element leaves 0,
    // and "abc" fails with the service id and tag in the message.
    const auto readGroup = [&element, &service](const char *tag, int &target) -> IoStatus {
        const QString text = XmlUtils::getNodeValue(element, QString::fromLatin1(tag));
        if (text.isNull())
            return IoStatus::success();
        const std::optional<int> value = NumberText::toInt(text, NumberText::Whole::BlanksAround);
        if (!value)
            return unreadable(service->m_id, tag, text);
        target = *value;
        return IoStatus::success();
    };
    if (IoStatus status = readGroup("button-group", service->m_buttonGroup); !status)
        return status;
    if (IoStatus status = readGroup("unselectable-button-group", service->m_unselectableButtonGroup); !status)
        return status;

    service->m_initiallySelected = readBoolean(element, "initially-selected");
    service->m_sizeLevelOnly = readBoolean(element, "size-level-only");
    service->m_disabledOnSize = readBoolean(element, "disabled-on-size-level");
    service->m_offeredOnCropLevel = readBoolean(element, "offered-on-crop-level");
    service->m_paperType = readBoolean(element, "paper-type");
    service->m_masterPaperType = readBoolean(element, "master-paper-type");
    service->m_printLevelOnly = readBoolean(element, "print-level-only");
    service->m_exclusiveIds = getExclusiveIDs(element);
    service->m_excludeSizes = getExcludeSizes(element);
    // The marker overrides the rest of the list: with ORDER_LEVEL_ONLY and one size, the service
    // is off the size level and both texts are cleared, so the marker is never taken for a size.
    // The id must be read before this point only for the messages above.
    if (service->m_excludeSizes.contains(QLatin1String(ORDER_LEVEL_ONLY))) {
        service->m_offeredOnSizeLevel = false;
        service->m_excludeSizes.clear();
    }
    return std::shared_ptr<const Service>(std::move(service));
}

std::shared_ptr<DisplayableService> Service::getDisplayableService(ServiceDisplay *display, Order *order) const
{
    // A service made outside a shared pointer (a separator kept by value) is shown through a
    // copy; services never change, so the copy answers the same.
    std::shared_ptr<const Service> shown = weak_from_this().lock();
    // Copying does not carry over the owner link of enable_shared_from_this, so the copy belongs
    // solely to the new pointer, and the displayed service does not depend on how long this object
    // lives.
    if (!shown)
        shown = std::make_shared<const Service>(*this);
    return std::make_shared<DisplayableService>(std::move(shown), display, order);
}

QStringList Service::getExcludeSizes(const pugi::xml_node &element)
{
    return textsOf(element, "size");
}

QStringList Service::getExclusiveIDs(const pugi::xml_node &element)
{
    return textsOf(element, "exclusive-id");
}

} // namespace orvella
