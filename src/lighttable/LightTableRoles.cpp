/*
 * Picks a grid's five roles from the main window's, in the struct's field order.
 */
#include "lighttable/LightTableRoles.h"

#include "framework/MainWindowRoles.h"

namespace orvella {

LightTableRoles LightTableRoles::of(const MainWindowRoles &roles)
{
    return {roles.images, roles.lightTable, roles.edited, roles.albums, roles.layout};
}

} // namespace orvella
