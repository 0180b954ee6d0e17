/*
 * Collects one event post in memory and sends it as a single request. The static entry makes a
 * post, adds the images group by group and sends it. Adding grows the parameter text and the
 * name-to-id table side by side, and sending only reads them, so every image must be added before
 * the send.
 */
#include "storefront/StorefrontEventPost.h"

#include "base/Console.h"
#include "image/ImageData.h"
#include "storefront/StorefrontCall.h"

namespace orvella {

IoResult<WebAlbumUtils::Lines> StorefrontEventPost::updateAlbumGroups(const QString &eventId,
                                                                      const QList<EventGroup> &groups)
{
    // Only a null id ends here, as a success without lines; an empty one is still posted.
    if (eventId.isNull())
        return WebAlbumUtils::Lines();
    StorefrontEventPost event(eventId);
    for (const EventGroup &group : groups) {
        const QString label = WebAlbumUtils::encode(group.name);
        for (const std::shared_ptr<ImageData> &image : group.images) {
            if (image)
                event.add(*image, label);
        }
    }
    Console::log(QLatin1String("PATH: ") + event.parameterText());
    return event.send();
}

StorefrontEventPost::StorefrontEventPost(const QString &eventId)
    : m_parameterText(WebAlbumUtils::encode(eventId))
{}

void StorefrontEventPost::add(const ImageData &image, const QString &encodedLabel)
{
    // Event 12 with a.jpg in group Ann gives "12|*|a.jpg|*|Ann", if encoding leaves these texts
    // unchanged.
    m_parameterText += QLatin1String(WebAlbumUtils::SEPARATOR_STAR) + WebAlbumUtils::encode(image.getName())
                       + QLatin1String(WebAlbumUtils::SEPARATOR_STAR) + encodedLabel;
    // The first image of a name decides.
    if (!m_idByName.contains(image.getName()))
        m_idByName.insert(image.getName(), image.getID());
}

IoResult<WebAlbumUtils::Lines> StorefrontEventPost::send() const
{
    const IoResult<QStringList> reply
        = StorefrontCall::post(WebAlbumUtils::api_page(), WebAlbumUtils::UPDATE_ALBUM, m_parameterText);
    if (!reply)
        return reply.status();
    QStringList lines = reply.value();
    for (QString &line : lines) {
        // The keys are the unencoded names, so a line must equal a name exactly; others pass
        // unchanged.
        const auto found = m_idByName.constFind(line);
        if (found != m_idByName.cend())
            line = found.value();
    }
    return WebAlbumUtils::Lines(std::move(lines));
}

} // namespace orvella
