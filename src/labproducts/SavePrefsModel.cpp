/*
 * Registers true as the bool default of the alignment check and loads that single key from its
 * element.
 */
#include "labproducts/SavePrefsModel.h"

namespace orvella {

SavePrefsModel::SavePrefsModel()
{
    setupDefaults();
}

void SavePrefsModel::setupDefaults()
{
    setDefault(QString::fromLatin1(ENABLE_ALIGNMENT_VERIFICATION), true);
}

bool SavePrefsModel::handleLoad(const pugi::xml_node &root)
{
    return loadKeys(root, {ENABLE_ALIGNMENT_VERIFICATION});
}

} // namespace orvella
