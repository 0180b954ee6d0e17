#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace pugi {
class xml_node;
}

namespace orvella {

class ImageProject;

// One product group of a lab catalogue: print sizes name their group by its description, and a
// group may be exclusive to others, whose products may then not be ordered with its own.
// Immutable once made; the program-wide exclusivity flag is thread-safe.
class ProductGroup
{
public:
    static constexpr char ALL_PRODUCTS[] = "Show All Products";

    // The group of one product-group element. A group with an exclusiveto entry turns the
    // program-wide exclusivity flag on.
    explicit ProductGroup(const pugi::xml_node &element);
    explicit ProductGroup(const QString &description);

    // The built-in group that stands for all products.
    static ProductGroup getAllProductsGroup();
    // True once any group read from a catalogue this run is exclusive to another; it stays on.
    static bool areThereOneOrMoreProductExclusivities();

    // Null when the element gives none.
    const QString &getDescription() const { return m_description; }
    const QStringList &getExclusiveToList() const { return m_exclusiveTo; }
    bool isExclusiveTo(const QString &groupDescription) const;
    // "image name <b>size description</b>", the name HTML-escaped, for each ordered line of the
    // project's current order whose size's group this group is exclusive to; empty unless this
    // group is exclusive to the other group's description.
    QStringList getExclusiveToOrderedProducts(const ProductGroup &otherGroup,
                                              const ImageProject &project) const;
    // Tells the person, in a message queued to the GUI thread, which ordered lines (those of
    // getExclusiveToOrderedProducts) keep a group from being chosen. Any thread; returns at once.
    static void showExclusiveToMessage(const QStringList &lines, QWidget *parent);

private:
    QString m_description;
    QStringList m_exclusiveTo;
};

} // namespace orvella
