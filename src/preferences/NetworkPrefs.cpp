/*
 * Shows this computer's name and address above an editable list of remote computers. The address
 * arrives later from a background worker, while the rest is filled during construction. The remote
 * list exists three times: as rows in the widget, as m_hosts in the same order, and in
 * SystemPreferences. Adding runs from the folder chooser through working out the computer and a
 * write test to storing, and each step can end it with nothing changed. Removing takes the entry
 * out of all three.
 */
#include "preferences/NetworkPrefs.h"

#include "base/BackgroundWorker.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/StudioPreferences.h"
#include "base/settings/SystemPreferences.h"
#include "framework/ComponentBorder.h"
#include "framework/TableLayout.h"
#include "lan/FileDispatcher.h"
#include "lan/ui/AddRemoteHostPanel.h"
#include "preferences/UserPreferences.h"
#include "widgets/EmptyNote.h"
#include "widgets/OvFileChooser.h"
#include "widgets/ResourcePack.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostInfo>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <functional>
#include <memory>

namespace orvella {

namespace {

// Used for the label before the answer is there and again with the address behind it; with no
// address the label keeps just this text.
const QString kIpAddressLabel = QStringLiteral("IP Address: ");

// This computer's first address, looked up off the GUI thread: a slow or failing resolver never
// holds up the section. The answer goes to the callback on the GUI thread, null when there is none.
class NetworkPrefsAddressLookUp final : public BackgroundWorker
{
public:
    NetworkPrefsAddressLookUp(QString hostName, std::function<void(const QString &address)> done)
        : m_hostName(std::move(hostName))
        , m_done(std::move(done))
    {}

protected:
    // Runs on the worker thread, so it touches no widget. An empty lookup result becomes an
    // invalid QVariant, which finished() turns into a null string.
    QVariant construct() override
    {
        const QList<QHostAddress> addresses = FileDispatcher::lookUpHost(m_hostName);
        return addresses.isEmpty() ? QVariant() : QVariant(addresses.first().toString());
    }

    void finished() override { m_done(getValue().toString()); }

private:
    // Both members are set before the worker starts and are const, so the two threads can read
    // them without a lock.
    const QString m_hostName;
    const std::function<void(const QString &)> m_done;
};

} // namespace

NetworkPrefs::NetworkPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
{
    auto *layout = new TableLayout({10, TableLayout::FILL, 10}, {10, 0.3, 10, TableLayout::FILL, 10}, this);
    layout->addWidget(buildLocalHostPanel(), QStringLiteral("1,1"));
    layout->addWidget(buildRemoteHostPanel(), QStringLiteral("1,3"));
}

QString NetworkPrefs::toString() const
{
    return QStringLiteral("Networking");
}

QWidget *NetworkPrefs::buildLocalHostPanel()
{
    auto *panel = new QWidget(this);
    ComponentBorder::applyEtched(panel);
    auto *layout
        = new TableLayout({10, TableLayout::FILL, 10}, {10, TableLayout::FILL, 0.2, 0.2, 10, 0.2, 10}, panel);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Local Computer"), panel),
                      QStringLiteral("1,1"));
    const QString hostName = QHostInfo::localHostName();
    layout->addWidget(new QLabel(QStringLiteral("Local Computer Name: ") + hostName, panel),
                      QStringLiteral("1,2"));
    m_address = new QLabel(kIpAddressLabel, panel);
    layout->addWidget(m_address, QStringLiteral("1,3"));
    // The section can be closed while the lookup is still running. The QPointer then becomes null
    // and the answer is dropped; a plain pointer would be left dangling.
    std::make_shared<NetworkPrefsAddressLookUp>(
        hostName,
        [label = QPointer<QLabel>(m_address)](const QString &address) {
            if (label)
                label->setText(kIpAddressLabel + address);
        })
        ->start();

    auto *server = new QCheckBox(QStringLiteral("Allow my computer to be used as a Orvella server"), panel);
    // Done before connecting, so that showing the stored state does not write it again.
    server->setChecked(StudioPreferences::isServerEnabled());
    connect(
        server, &QCheckBox::toggled, this, [](bool ticked) { StudioPreferences::setServerEnabled(ticked); });
    layout->addWidget(server, QStringLiteral("1,5"));
    return panel;
}

QWidget *NetworkPrefs::buildRemoteHostPanel()
{
    auto *panel = new QWidget(this);
    ComponentBorder::applyEtched(panel);
    auto *layout
        = new TableLayout({10, 0.5, 10, 0.3, 0.2, 10}, {5, 0.1, 10, TableLayout::FILL, 5, 28, 5}, panel);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Remote Computers"), panel),
                      QStringLiteral("1,1,3,1"));

    auto *helpPanel = new QWidget(panel);
    auto *helpLayout = new TableLayout(
        {TableLayout::PREFERRED, 3, TableLayout::PREFERRED}, {TableLayout::FILL}, helpPanel);
    helpLayout->addWidget(new QLabel(QStringLiteral("Help"), helpPanel), QStringLiteral("0,0,r,c"));
    auto *help = new QToolButton(helpPanel);
    help->setIcon(ResourcePack::getImageIcon(QStringLiteral("Help16.gif")));
    help->setToolTip(QStringLiteral("Networking Help"));
    help->setAccessibleName(QStringLiteral("Networking Help"));
    connect(help, &QToolButton::clicked, this, [this] { dialog().showInfoView(window()); });
    helpLayout->addWidget(help, QStringLiteral("2,0,l,c"));
    layout->addWidget(helpPanel, QStringLiteral("4,1"));

    m_list = new QListWidget(panel);
    m_list->setObjectName(QStringLiteral("remoteHosts"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    EmptyNote::attach(m_list, QStringLiteral("No remote computers yet."));
    // addHost appends to m_list, so the list has to exist by now. It does not touch
    // SystemPreferences, which keeps loading from storing the hosts a second time.
    for (const RemoteHost &host : SystemPreferences::getRemoteHosts())
        addHost(host);
    layout->addWidget(m_list, QStringLiteral("1,3,4,3"));

    auto *add = new QPushButton(QStringLiteral("Add Remote Location..."), panel);
    connect(add, &QPushButton::clicked, this, &NetworkPrefs::addRemoteLocation);
    layout->addWidget(add, QStringLiteral("1,5"));
    auto *remove = new QPushButton(QStringLiteral("Remove Selected Location"), panel);
    connect(remove, &QPushButton::clicked, this, &NetworkPrefs::removeSelectedLocation);
    layout->addWidget(remove, QStringLiteral("3,5,4,5"));
    return panel;
}

// Compares paths as text, made absolute and cleaned but without resolving symbolic links. With
// mount root /mnt/net, the folder /mnt/net/alpha/data/home gives computer "alpha" and folder
// "data/home". /mnt/net/alpha gives none, since no folder follows the name.
std::optional<RemoteHost> NetworkPrefs::remoteHostBelowMountRoot(const QString &mountRoot,
                                                                 const QString &folder)
{
    if (mountRoot.isEmpty())
        return std::nullopt;
    const QString base = QDir::cleanPath(QFileInfo(mountRoot).absoluteFilePath());
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString rest = QDir(base).relativeFilePath(path);
    const qsizetype separator = rest.indexOf(QLatin1Char('/'));
    // A folder outside the root gives a relative path starting with "..", such as ../../srv/x. On
    // Windows a folder on another drive has no relative path and comes back absolute. Without a
    // slash after a name there is no computer and folder to split.
    if (rest.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(rest) || separator <= 0)
        return std::nullopt;
    return RemoteHost(rest.left(separator), rest.mid(separator + 1));
}

// Really creates a file, because the permission flags of a network share need not tell what its
// server allows. A folder that does not exist fails at open and gives false.
bool NetworkPrefs::canWriteTestFile(const QString &folder)
{
    const QDir dir(folder);
    QString name = QStringLiteral("test.txt");
    for (int number = 1; dir.exists(name); ++number)
        name = QStringLiteral("test%1.txt").arg(number);
    QFile test(dir.filePath(name));
    // NewOnly makes open fail if a file of that name has appeared since the check above, so
    // existing content is not overwritten.
    if (!test.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    test.close();
    test.remove();
    return true;
}

void NetworkPrefs::addRemoteLocation()
{
    const QString mountRoot = StudioPreferences::getRemoteMountRoot();
    OvFileChooser chooser(mountRoot);
    chooser.setFileSelectionMode(OvFileChooser::DIRECTORIES_ONLY);
    if (chooser.showOpenDialog(this) != OvFileChooser::APPROVE_OPTION)
        return;
    const QString folder = chooser.getSelectedFile();
    if (folder.isEmpty())
        return;

    QWidget *mainWindow = dialog().owner();
    std::optional<RemoteHost> host = remoteHostBelowMountRoot(mountRoot, folder);
    if (!host) {
        // A share mounted elsewhere: the person names its computer.
        const QString hostName = AddRemoteHostPanel::askForRemoteHost(mainWindow ? mainWindow : window());
        if (hostName.isEmpty())
            return;
        host = RemoteHost(hostName, QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    }

    // Tests the path rebuilt from the host entry rather than the folder as picked, so the check
    // covers the location that the stored entry will stand for.
    if (!canWriteTestFile(DataHome::getRemoteShareRoot(mountRoot, *host))) {
        UiUtils::showMessageLater(
            mainWindow,
            QStringLiteral(
                "<html>The directory you selected does not have the appropriate share <p>settings in "
                "place. Please make sure you have the folder set up <p>to allow writing and try "
                "again. <p>"),
            QStringLiteral("Unable to Write to Folder"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    // Reached only after the write test has passed, so a refused folder appears neither in the
    // list nor in the preferences.
    addHost(*host);
    SystemPreferences::addRemoteHost(*host);
}

void NetworkPrefs::removeSelectedLocation()
{
    const int row = m_list->currentRow();
    // A list can keep a current row with nothing selected, so the row number alone does not show
    // that the user has picked an entry.
    if (row < 0 || row >= m_hosts.size() || m_list->selectedItems().isEmpty())
        return;
    // A copy, because the entry is removed from m_hosts below and its value is still needed for
    // SystemPreferences.
    const RemoteHost host = m_hosts.at(row);
    // Looks for the first equal entry: with rows A, B, A and the last one selected, row 0 goes.
    // Using the same index for m_hosts and the widget keeps them in step. takeItem gives up
    // ownership of the item, hence the delete.
    const qsizetype first = m_hosts.indexOf(host);
    m_hosts.removeAt(first);
    delete m_list->takeItem(int(first));
    SystemPreferences::removeRemoteHost(host);
}

// Appends to both lists together, so a row number in the widget is also the index in m_hosts;
// removeSelectedLocation depends on this.
void NetworkPrefs::addHost(const RemoteHost &host)
{
    m_hosts.append(host);
    m_list->addItem(host.toString());
}

} // namespace orvella
