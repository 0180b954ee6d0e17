#pragma once

#include <QString>

#include <memory>
#include <unordered_set>
#include <vector>

namespace orvella {

class DigitalDesign;
class DigitalDesigner;
class SystemOrder;

// The base of a portfolio: a design applied to chosen image groups, with the orders placed for it
// and how they go to the lab. The concrete layout stores, validates and drops it.
class DigitalLayout
{
public:
    static constexpr int ORDER_METHOD_SEND = 0;
    static constexpr int ORDER_METHOD_FILES = 1;
    static constexpr qint64 DEFAULT_ORDER_PART_SIZE = 734003200; // 700 MiB

    // The empty name; the identifier is the creation time in milliseconds.
    DigitalLayout();
    explicit DigitalLayout(const QString &name);
    virtual ~DigitalLayout();
    DigitalLayout(const DigitalLayout &) = delete;
    DigitalLayout &operator=(const DigitalLayout &) = delete;

    virtual bool dropLayout() = 0;
    virtual bool saveLayout(const QString &folder) = 0;

    const QString &getLayoutName() const { return m_layoutName; }
    void setLayoutName(const QString &name) { m_layoutName = name; }
    const QString &getLayoutIden() const { return m_layoutIden; }
    void setLayoutIden(const QString &iden) { m_layoutIden = iden; }

    // Shared with the tool that made it; null until set.
    const std::shared_ptr<DigitalDesign> &getDesign() const { return m_design; }
    void setDesign(std::shared_ptr<DigitalDesign> design) { m_design = std::move(design); }
    // Null without a design.
    QString getDesignName() const;
    DigitalDesigner *getDesigner() const { return m_designer; }
    void setDesigner(DigitalDesigner *designer) { m_designer = designer; } // not owned

    // The setters throw DigitalException ("canvas-path is null", "layout-path is null") for a
    // null folder and keep the folder they had.
    const QString &getCanvasPath() const { return m_canvasPath; }
    void setCanvasPath(const QString &folder);
    const QString &getLayoutPath() const { return m_layoutPath; }
    void setLayoutPath(const QString &folder);

    // The order records in the order they were added, each record once (told apart by identity,
    // not by identifier); the count is the number of records after the last add.
    void addOrderSummaryItem(const std::shared_ptr<SystemOrder> &order);
    // Empties the list; the count stays.
    void clearOrderSummary();
    const std::vector<std::shared_ptr<SystemOrder>> &getOrderSummary() const { return m_orderSummary; }
    int getOrderCount() const { return m_orderCount; }
    void setOrderCount(int count) { m_orderCount = count; }

    int getOrderMethod() const { return m_orderMethod; }
    void setOrderMethod(int method) { m_orderMethod = method; }
    qint64 getMaxOrderPartSize() const { return m_maxOrderPartSize; }
    void setMaxOrderPartSize(qint64 bytes) { m_maxOrderPartSize = bytes; }
    int getOrderQuantity() const { return m_orderQuantity; }
    void setOrderQuantity(int quantity) { m_orderQuantity = quantity; }
    const QString &getOrderType() const { return m_orderType; }
    void setOrderType(const QString &type) { m_orderType = type; }

    // Layouts are equal by name; the text form is the name.
    bool operator==(const DigitalLayout &other) const { return m_layoutName == other.toString(); }
    QString toString() const { return m_layoutName; }

private:
    QString m_layoutName;
    QString m_layoutIden;
    std::shared_ptr<DigitalDesign> m_design;
    DigitalDesigner *m_designer = nullptr; // not owned
    QString m_canvasPath;
    QString m_layoutPath;
    std::vector<std::shared_ptr<SystemOrder>> m_orderSummary;
    std::unordered_set<const SystemOrder *> m_orderMembers;
    int m_orderCount = 0;
    int m_orderMethod = ORDER_METHOD_SEND;
    qint64 m_maxOrderPartSize = DEFAULT_ORDER_PART_SIZE;
    int m_orderQuantity = 1;
    QString m_orderType;
};

} // namespace orvella
