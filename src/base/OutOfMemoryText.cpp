/*
 * Builds HTML texts for messages about a picture too big for memory. The advice comes in two
 * wordings, chosen by the platform flag, and the thumbnail message ends with whichever one
 * applies.
 */
#include "base/OutOfMemoryText.h"

#include "base/AppState.h"
#include "base/settings/ServiceAddresses.h"
#include "base/settings/SystemPlatform.h"

namespace orvella {

QString OutOfMemoryText::allocateMoreMemory()
{
    // The advice holds paragraph breaks but no opening HTML tag, so it is a fragment: the caller's
    // text in front of it has to bring that tag.
    const QString name = QString::fromLatin1(AppState::PROGRAM_NAME);
    if (SystemPlatform::isMac())
        return QStringLiteral("If you wish to allocate more memory to ") + name
               + QStringLiteral(" and know <p>")
               + QStringLiteral("how to edit a program's Info.plist file,  please do so. For assistance <p>")
               + QStringLiteral("on this topic, please contact our customer support (contact information <p>")
               + QStringLiteral("available at ") + ServiceAddresses::getMakerSiteAddress()
               + QStringLiteral(").");
    return QStringLiteral("You can try to allocate more memory to ") + name
           + QStringLiteral(" by going to <p>")
           + QStringLiteral("Preferences under Setup on the main menu, and then selecting System <p>")
           + QStringLiteral("Options.");
}

QString OutOfMemoryText::thumbnailNotGenerated()
{
    // The opening tag stands here once, at the very start, and covers the advice appended at the
    // end.
    return QStringLiteral("<html>We were not able to generate the thumbnail for one of the images. <p>")
           + QStringLiteral("The image file was bigger than was possible to hold in memory for <p>")
           + QStringLiteral("generating the thumbnail in ") + QString::fromLatin1(AppState::PROGRAM_NAME)
           + QStringLiteral(". <p>") + allocateMoreMemory();
}

} // namespace orvella
