#include "preferences/UserPreferences.h"

namespace orvella {

void UserPreferences::showInfoView(QWidget *)
{
    m_networkInfoShown = true;
}

} // namespace orvella
