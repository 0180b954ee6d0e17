#pragma once

#include "base/IoResult.h"
#include "storefront/WebAlbumUtils.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace orvella {

class ImageData;

// One post of an event's images to the storefront (its update_album function): the event id
// followed, per image, by the separator, the encoded image name, the separator and the group
// label, and the reply's lines read back with each sent image's name replaced by its id (the
// first image of a name decides). Serves WebAlbumUtils' event posts and the storefront's image
// manager, which posts groups that are no project groups.
//
// One post is used by one thread; a post blocks its thread until the reply is read.
class StorefrontEventPost
{
public:
    // One group of an event as the post sends it: its name and its images in order.
    struct EventGroup
    {
        QString name;
        std::vector<std::shared_ptr<ImageData>> images;
    };
    // Sends the groups' images (empty places skipped) labelled by group name; the parameter text
    // is logged. Nothing is sent without an event id.
    static IoResult<WebAlbumUtils::Lines> updateAlbumGroups(const QString &eventId,
                                                            const QList<EventGroup> &groups);

    explicit StorefrontEventPost(const QString &eventId);
    void add(const ImageData &image, const QString &encodedLabel);
    const QString &parameterText() const { return m_parameterText; }
    // Posts the images added; the reply lines, those naming a sent image replaced by its id.
    IoResult<WebAlbumUtils::Lines> send() const;

private:
    QString m_parameterText;
    QHash<QString, QString> m_idByName;
};

} // namespace orvella
