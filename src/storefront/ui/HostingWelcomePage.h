#pragma once

#include "storefront/ui/HostingLists.h"
#include "storefront/ui/HostingPageKit.h"

#include <QFrame>

namespace orvella {

// The welcome page of album design hosting: "Host a New Design >" and the designs of the project
// that are hosted, each row with its feedback, edit, extend and delete buttons.
class HostingWelcomePage : public QFrame
{
public:
    static constexpr int SHOWN_NAME_LENGTH = 25;

    // The buttons run their commands through command.
    HostingWelcomePage(const HostingLists &lists,
                       const HostingLists::Hosted &hosted,
                       HostingPageKit::Command command);

private:
    QWidget *getEditAlbumPanel(const HostingLists &lists, const HostingLists::Hosted &hosted);

    HostingPageKit::Command m_command;
};

} // namespace orvella
