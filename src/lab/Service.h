#pragma once

#include "base/IoResult.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace pugi {
class xml_node;
}

namespace orvella {

class DisplayableService;
class Order;
class ServiceDisplay;

// One finishing option of a lab catalogue (a coating, a paper type, a conversion, retouching),
// offered on the order, an image, a crop mask or a single print. Immutable once read, so it is
// shared freely between threads.
class Service : public std::enable_shared_from_this<Service>
{
public:
    // The description that marks a separator entry, spelt as catalogues spell it.
    static constexpr char SEPERATOR[] = "SEPERATOR";
    // In an exclude-size list: the service is offered on the order level only.
    static constexpr char ORDER_LEVEL_ONLY[] = "ORDER_LEVEL_ONLY";

    // A separator entry of a service list.
    Service(const QString &description, const QString &id);

    // The service of one service element; fails when its price or a button group is not a number.
    static IoResult<std::shared_ptr<const Service>> getService(const pugi::xml_node &element);
    // The texts of the element's size (exclusive-id) elements at any depth, in document order;
    // empty elements name nothing and are left out.
    static QStringList getExcludeSizes(const pugi::xml_node &element);
    static QStringList getExclusiveIDs(const pugi::xml_node &element);

    // Null when the catalogue gives none.
    const QString &getID() const { return m_id; }
    const QString &getDescription() const { return m_description; }
    const QString &getGroup() const { return m_group; }
    // Empty when the catalogue gives none.
    const QString &getAction() const { return m_action; }
    double getPrice() const { return m_price; }
    // 0 for none; services of one other group exclude each other.
    int getButtonGroup() const { return m_buttonGroup; }
    int getUnselectableButtonGroup() const { return m_unselectableButtonGroup; }
    const QStringList &getExcludeSizesList() const { return m_excludeSizes; }
    const QStringList &getExclusiveIdList() const { return m_exclusiveIds; }
    bool isSeperator() const { return m_description == QLatin1String(SEPERATOR); }
    bool isInitiallySelected() const { return m_initiallySelected; }
    bool isOfferedOnSizeLevelOnly() const { return m_sizeLevelOnly; }
    bool isDisabledOnSize() const { return m_disabledOnSize; }
    bool isOfferedOnCropLevel() const { return m_offeredOnCropLevel; }
    bool isPaperType() const { return m_paperType; }
    bool isMasterPaperType() const { return m_masterPaperType; }
    bool isOfferedOnPrintLevelOnly() const { return m_printLevelOnly; }
    bool isOfferedOnSizeLevel() const { return m_offeredOnSizeLevel; }

    // The service as the order screens offer it, unselected, with no sizes and no partners yet.
    // The display (may be null) and the order are passed through; not owned.
    std::shared_ptr<DisplayableService> getDisplayableService(ServiceDisplay *display, Order *order) const;

private:
    Service() = default;

    QString m_id;
    QString m_description;
    QString m_group;
    QString m_action = QString("");
    double m_price = 0;
    int m_buttonGroup = 0;
    int m_unselectableButtonGroup = 0;
    bool m_initiallySelected = false;
    bool m_sizeLevelOnly = false;
    bool m_disabledOnSize = false;
    bool m_offeredOnCropLevel = false;
    bool m_paperType = false;
    bool m_masterPaperType = false;
    bool m_printLevelOnly = false;
    bool m_offeredOnSizeLevel = true;
    QStringList m_exclusiveIds;
    QStringList m_excludeSizes;
};

} // namespace orvella
