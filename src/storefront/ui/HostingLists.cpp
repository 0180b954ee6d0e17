/*
 * Collects the names of the albums and groups in the open project and prepares the query that
 * finds which of them are already hosted. findAvailAlbums and loadGroups fill the lists, and
 * hostedLookup packs copies of them into a function to be run later. A lookup therefore reflects
 * the lists as they stood when it was made, and a project change calls for a new one.
 */
#include "storefront/ui/HostingLists.h"

#include "album/AlbumFiling.h"
#include "project/ImageProject.h"
#include "project/group/CompositeImagesGroup.h"
#include "project/group/ImageGroup.h"
#include "storefront/HostedAlbumRequests.h"
#include "storefront/ui/HostingPageKit.h"

#include <tuple>

namespace orvella {

void HostingLists::findAvailAlbums(const ImageProject *project)
{
    m_albumTable = project ? AlbumFiling::getAlbumList(*project).folders : QMap<QString, QString>();
}

void HostingLists::loadGroups(const ImageProject *project)
{
    m_groups.clear();
    if (!project)
        return;
    for (const ImageGroup *group : project->getLightTableGroups()) {
        if (group->getGroupName().compare(QLatin1String("Ungrouped"), Qt::CaseInsensitive) != 0)
            m_groups.append(group->getGroupName());
    }
    const CompositeImagesGroup *composites = project->getCompositeImagesGroup();
    if (composites && !composites->getImageList().isEmpty()
        && composites->getGroupName().compare(QLatin1String("Ungrouped"), Qt::CaseInsensitive) != 0)
        m_groups.append(composites->getGroupName());
}

std::function<IoResult<HostingLists::Hosted>()>
HostingLists::hostedLookup(std::shared_ptr<HostedAlbumRequests> requests) const
{
    // Captures copies and not this, so the lists can be rebuilt while the lookup runs.
    return [requests = std::move(requests),
            albums = m_albumTable.keys(),
            groups = m_groups]() -> IoResult<Hosted> {
        Hosted hosted;
        // Goes through the albums and then the groups, pairing the names with their service type
        // and the set that collects the matches.
        for (const auto &[names, type, found] :
             {std::tuple{&albums, HostingPageKit::typeOf(false), &hosted.albums},
              std::tuple{&groups, HostingPageKit::typeOf(true), &hosted.groups}}) {
            for (const QString &name : *names) {
                const IoResult<std::optional<AlbumReview>> record = requests->getAlbumReview(name, type);
                // The first failure ends the whole lookup, so a caller gets complete sets or an
                // error, not a partial answer. A successful reply without a record just means the
                // name is not hosted.
                if (!record)
                    return record.status();
                if (record.value())
                    found->insert(name);
            }
        }
        return hosted;
    };
}

} // namespace orvella
