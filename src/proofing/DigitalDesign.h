#pragma once

#include <QString>

namespace orvella {

class AttributeList;
class MetadataReader;
class MetadataWriter;

// The base of what the photographer composes in a portfolio tool: a named design with its own
// folders. The concrete design (the portfolio design) stores, opens and drops it.
class DigitalDesign
{
public:
    // The empty name; the identifier is the creation time in milliseconds.
    DigitalDesign();
    explicit DigitalDesign(const QString &name);
    virtual ~DigitalDesign();
    DigitalDesign(const DigitalDesign &) = delete;
    DigitalDesign &operator=(const DigitalDesign &) = delete;

    virtual bool dropDesign() = 0;
    // Reads the design's element, whose start the parent reader has met.
    virtual bool openDesign(const QString &name, const AttributeList &attributes, MetadataReader *parent) = 0;
    // Writes the design into the folder.
    virtual bool saveDesign(const QString &folder) = 0;
    // Writes the design's element.
    virtual void saveMetadata(MetadataWriter &writer) const = 0;

    const QString &getDesignName() const { return m_designName; }
    void setDesignName(const QString &name) { m_designName = name; }
    const QString &getDesignIden() const { return m_designIden; }
    void setDesignIden(const QString &iden) { m_designIden = iden; }

    // The setters throw DigitalException ("design-path is null", "layout-path is null",
    // "canvas-path is null") for a null folder and keep the folder they had.
    const QString &getDesignPath() const { return m_designPath; }
    void setDesignPath(const QString &folder);
    const QString &getLayoutPath() const { return m_layoutPath; }
    void setLayoutPath(const QString &folder);
    const QString &getCanvasPath() const { return m_canvasPath; }
    void setCanvasPath(const QString &folder);

    bool getDesignFlag() const { return m_designFlag; }
    void setDesignFlag(bool flag) { m_designFlag = flag; }

    // Designs are equal by name; the text form is the name.
    bool operator==(const DigitalDesign &other) const { return m_designName == other.toString(); }
    QString toString() const { return m_designName; }

private:
    QString m_designName;
    QString m_designIden;
    QString m_designPath;
    QString m_layoutPath;
    QString m_canvasPath;
    bool m_designFlag = false;
};

} // namespace orvella
