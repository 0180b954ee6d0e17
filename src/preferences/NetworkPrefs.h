#pragma once

#include "base/settings/RemoteHost.h"
#include "preferences/PreferencesSection.h"

#include <QList>
#include <QString>

#include <optional>

class QLabel;
class QListWidget;

namespace orvella {

// "Networking": whether this computer serves its data home to the others of the local network,
// and which networked computers' data homes this installation uses. A networked computer's share
// is mounted below the mount root, one folder a computer (<mount root>/<name>/<folder>); a folder
// mounted elsewhere is stored by its absolute path under the name the person gives.
//
// GUI thread only. This computer's address is looked up on a worker when the section is built and
// shown once it is known; the section does not wait for it.
class NetworkPrefs : public PreferencesSection
{
public:
    explicit NetworkPrefs(UserPreferences &dialog);

    QString toString() const override;

    // The computer and folder a chosen folder stands for: below <mount root>/<name>/ the computer
    // is <name> and the rest the folder. None for any other folder.
    static std::optional<RemoteHost> remoteHostBelowMountRoot(const QString &mountRoot,
                                                              const QString &folder);
    // Creates the first of "test.txt", "test1.txt", "test2.txt", ... that does not exist in the
    // folder, empty, and deletes it again: whether the folder can be written.
    static bool canWriteTestFile(const QString &folder);

private:
    QWidget *buildLocalHostPanel();
    QWidget *buildRemoteHostPanel();
    void addRemoteLocation();
    void removeSelectedLocation();
    void addHost(const RemoteHost &host);

    QLabel *m_address = nullptr;
    QListWidget *m_list = nullptr;
    QList<RemoteHost> m_hosts; // the list's rows, in its order
};

} // namespace orvella
