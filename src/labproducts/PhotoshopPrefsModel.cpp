/*
 * Registers 250 as the int default of DefaultDPI and loads that single key from the model's
 * element.
 */
#include "labproducts/PhotoshopPrefsModel.h"

namespace orvella {

PhotoshopPrefsModel::PhotoshopPrefsModel()
{
    setupDefaults();
}

void PhotoshopPrefsModel::setupDefaults()
{
    setDefault(QString::fromLatin1(DEFAULT_DPI), 250);
}

bool PhotoshopPrefsModel::handleLoad(const pugi::xml_node &root)
{
    return loadKeys(root, {DEFAULT_DPI});
}

} // namespace orvella
