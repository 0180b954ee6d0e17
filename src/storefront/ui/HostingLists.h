#pragma once

#include "base/IoResult.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orvella {

class HostedAlbumRequests;
class ImageProject;

// What the open project offers to host: its albums (name to folder, in the map's order) and its
// groups (the light-table groups but "Ungrouped" in any case, then the composite-images group
// while it holds an image), and the lookup of which of them have an active record.
//
// GUI thread; the lookup runs on any thread over copies of the lists.
class HostingLists
{
public:
    // Which albums and groups of the lists have an active record.
    struct Hosted
    {
        QSet<QString> albums;
        QSet<QString> groups;
    };

    // Each rebuilds its list from the project, empty without one.
    void findAvailAlbums(const ImageProject *project);
    void loadGroups(const ImageProject *project);

    const QMap<QString, QString> &albums() const { return m_albumTable; }
    const QStringList &groups() const { return m_groups; }
    std::function<IoResult<Hosted>()> hostedLookup(std::shared_ptr<HostedAlbumRequests> requests) const;

private:
    QMap<QString, QString> m_albumTable;
    QStringList m_groups; // names
};

} // namespace orvella
