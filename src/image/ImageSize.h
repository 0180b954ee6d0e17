#pragma once

#include "base/IoResult.h"

#include <QSize>
#include <QString>

#include <optional>

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageProject;

// One print product of a lab: its size in inches, price, order multiple, the lab's description
// and id, its product group and the smallest crop in pixels that prints well at that size.
// A value owners copy and hand around by reference; it is never locked. A package is a kind of
// size (it answers its id, equality and standard-size flag itself), so those calls are virtual.
class ImageSize
{
public:
    static const ImageSize &COMPOSITE_DUMMY_SIZE();

    ImageSize(double width, double height);
    virtual ~ImageSize() = default;
    ImageSize(const ImageSize &) = default;
    ImageSize &operator=(const ImageSize &) = default;
    ImageSize(double width, double height, double price, const QString &description, int orderMultiple,
              const QString &id, bool standardPrintSize, const QString &productGroup);
    // The form of packages: no size and no price.
    ImageSize(const QString &description, const QString &id);
    // The copy a price list keeps: display description and display id, no order multiple and the
    // standard-size flag set. The project is passed on to getID.
    ImageSize(const ImageSize &source, const ImageProject *project);
    static ImageSize forPriceList(const ImageSize &source);

    // The size of a catalogue's print element, a package file or a price list. A missing
    // required value or a number that does not parse fails with the text
    // "There was an error opening a print size: " and the cause.
    static IoResult<ImageSize> fromXml(const pugi::xml_node &element);

    double getWidth() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double getHeight() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    double getPrice() const { return m_price; }
    void setPrice(double price) { m_price = price; }
    int getOrderMultiple() const { return m_orderMultiple; }
    void setOrderMultiple(int multiple) { m_orderMultiple = multiple; }
    // Null when the lab gives none.
    const QString &getStoredDescription() const { return m_description; }
    void setDescription(const QString &description) { m_description = description; }
    // Null when the lab gives none.
    const QString &getStoredID() const { return m_id; }
    void setID(const QString &id) { m_id = id; }
    const QString &getProductGroup() const { return m_productGroup; }
    void setProductGroup(const QString &group) { m_productGroup = group; }
    virtual bool isStandardPrintSize() const { return m_standardPrintSize; }
    void setStandardPrintSize(bool standard) { m_standardPrintSize = standard; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isDeprecated() const { return m_deprecated; }
    void setDeprecated(bool deprecated) { m_deprecated = deprecated; }
    // Width is the minimum for the print's width, height for its height.
    const std::optional<QSize> &getMinResolution() const { return m_minResolution; }
    void setMinResolution(const std::optional<QSize> &minimum) { m_minResolution = minimum; }

    double getArea() const { return m_width * m_height; }
    double getAspectRatio() const { return m_width / m_height; }

    // "5x7", "3.5x5", "0x0".
    QString getZeroPrecisionName() const;
    // The description, else the zero-precision name.
    QString getDescription() const;
    QString toString() const { return getDescription(); }
    // The id, else the zero-precision name.
    virtual QString getID() const;
    virtual QString getID(const ImageProject *project) const;
    // Height, separator, width: "7.0x5.0" for 5 x 7.
    QString getInverseSize(const QString &separator = QStringLiteral("x")) const;
    // The id in a current project of file version above 1.0, else "<smaller>:<larger>".
    QString getOrderHashKey() const;
    // Two fraction digits, half-even, the locale's decimal separator, no grouping.
    QString getPriceText() const { return priceText(m_price); }
    // An amount of money in that form.
    static QString priceText(double amount);

    // Exact width and height; orientation counts.
    bool isSizeEqual(const ImageSize &other) const;
    // Same size and the same display description.
    virtual bool equals(const ImageSize &other) const;

    // Crop type 2 (vertical) compares width with width; every other type is crossed.
    bool isResoluteEnough(const QSize &pixels, int cropType) const;

    // Appends the written form's elements to the parent.
    void toXml(pugi::xml_node parent) const;

private:
    double m_width = 0;
    double m_height = 0;
    double m_price = 0;
    int m_orderMultiple = 1;
    QString m_description;
    QString m_id;
    QString m_productGroup = QStringLiteral("Standard Products");
    bool m_standardPrintSize = true;
    bool m_visible = true;
    bool m_deprecated = false;
    std::optional<QSize> m_minResolution;
};

} // namespace orvella
