/*
 * Registers the defaults of the ruler page's nine keys and loads the same keys from its element.
 */
#include "labproducts/RulerPrefsModel.h"

namespace orvella {

RulerPrefsModel::RulerPrefsModel()
{
    setupDefaults();
}

void RulerPrefsModel::setupDefaults()
{
    setDefault(QString::fromLatin1(RULER), true);
    setDefault(QString::fromLatin1(LAYER_GUIDES), true);
    setDefault(QString::fromLatin1(CUSTOM_GUIDES), true);
    setDefault(QString::fromLatin1(SNAP_TO_GRID), true);
    setDefault(QString::fromLatin1(SNAP_TO_GRID_DEFAULT_VALUE), 10);
    setDefault(QString::fromLatin1(DEFAULT_GUIDES), false);
    setDefault(QString::fromLatin1(INCHES_SELECTED), true);
    // Written 0.0 and not 0, because the default's type selects the parser and this value is read
    // as a double.
    setDefault(QString::fromLatin1(VALUE), 0.0);
    setDefault(QString::fromLatin1(LIMIT_BOUNDS), true);
}

bool RulerPrefsModel::handleLoad(const pugi::xml_node &root)
{
    // Every key with a default belongs in this list: one left out would have no value after a
    // first successful load.
    return loadKeys(root,
                    {RULER,
                     LAYER_GUIDES,
                     CUSTOM_GUIDES,
                     SNAP_TO_GRID,
                     SNAP_TO_GRID_DEFAULT_VALUE,
                     DEFAULT_GUIDES,
                     INCHES_SELECTED,
                     VALUE,
                     LIMIT_BOUNDS});
}

} // namespace orvella
