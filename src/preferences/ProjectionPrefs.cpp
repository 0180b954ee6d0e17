/*
 * Lets the user pick the lab for new projects and a screen for each component. The lab is stored
 * as a catalogue file path: setLabPreference() builds it from a lab id, and buildPanel() takes the
 * id back out of the file name. m_labs and m_labBox must hold the same labs in the same order,
 * since the box's index is used to look up the lab; updateLabList() refills both together. The
 * search for more labs answers through callbacks, which test the shared m_alive flag before they
 * touch the section.
 */
#include "preferences/ProjectionPrefs.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "base/settings/DataHome.h"
#include "base/settings/ProjectionPreferences.h"
#include "framework/ComponentBorder.h"
#include "framework/TableLayout.h"
#include "lab/OrvelLab.h"
#include "lab/ui/FindLabs.h"
#include "preferences/SetDisplayScreenDialog.h"
#include "preferences/UserPreferences.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace orvella {

namespace {

// The lab id that means the stand-alone tool. It is kept out of the list and is chosen through the
// check box instead.
const QString kStandAloneLabId = QStringLiteral("1");

// The display ids of the projection settings.
constexpr int kProjectionSalesDisplay = 0;
constexpr int kCompareImagesDisplay = 1;
constexpr int kSlideShowDisplay = 2;

} // namespace

ProjectionPrefs::ProjectionPrefs(UserPreferences &dialog)
    : PreferencesSection(dialog)
    , m_alive(std::make_shared<bool>(true))
{
    buildPanel();
}

// The callbacks hold their own reference to the flag, so it can still be read after the section is
// destroyed.
ProjectionPrefs::~ProjectionPrefs()
{
    *m_alive = false;
}

QString ProjectionPrefs::toString() const
{
    return QStringLiteral("Projection");
}

void ProjectionPrefs::setLabPreference(const QString &labId)
{
    // Id "27" becomes "27.lab" in the catalogue folder. An id must not contain a dot, because
    // buildPanel() reads it back as the part before the first one.
    ProjectionPreferences::setLabFile(
        QDir(DataHome::getLabLiteLabsDirectory()).filePath(labId + QStringLiteral(".lab")));
}

// Hides the base class's buildPanel(): the grid sits directly on the section, without a scroll
// pane, and the base's showEvent() finds no panel to adjust.
void ProjectionPrefs::buildPanel()
{
    ComponentBorder::applyTitled(this, QStringLiteral("Projection Preferences"), font());
    auto *layout = new TableLayout({10, 10, 10, 200, 30, TableLayout::PREFERRED, TableLayout::FILL, 10},
                                   {10,
                                    40,
                                    5,
                                    28,
                                    5,
                                    28,
                                    30,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    5,
                                    TableLayout::PREFERRED,
                                    TableLayout::FILL,
                                    10},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("<html><b>Default Lab for New Projects"), this),
                      QStringLiteral("1,1,4,1"));
    m_standAlone = new QCheckBox(QStringLiteral("Use as a stand-alone tool"), this);
    // Uses clicked, not toggled, so that setChecked() calls made here, to show the stored state or
    // to undo a refused tick, do not ask the question again.
    connect(m_standAlone, &QCheckBox::clicked, this, &ProjectionPrefs::standAloneClicked);
    layout->addWidget(m_standAlone, QStringLiteral("2,3,4,3"));
    m_labBox = new QComboBox(this);
    layout->addWidget(m_labBox, QStringLiteral("3,5"));
    m_findLabs = new QPushButton(QStringLiteral("Find More Labs"), this);
    connect(m_findLabs, &QPushButton::clicked, this, &ProjectionPrefs::findMoreLabs);
    layout->addWidget(m_findLabs, QStringLiteral("5,5"));

    layout->addWidget(new QLabel(QStringLiteral("<html><b>Display Screens for Components"), this),
                      QStringLiteral("1,7,5,7"));
    const struct
    {
        const char *component;
        int displayId;
        int row;
    } displays[] = {{"Compare Images", kCompareImagesDisplay, 9},
                    {"Slide Show", kSlideShowDisplay, 11},
                    {"Projection Sales", kProjectionSalesDisplay, 13}};
    for (const auto &display : displays) {
        layout->addWidget(new QLabel(QLatin1String(display.component), this),
                          QStringLiteral("3,%1").arg(display.row));
        auto *button = new QPushButton(QStringLiteral("Set Display Screen..."), this);
        button->setAccessibleName(QStringLiteral("Set Display Screen for ")
                                  + QLatin1String(display.component));
        // Captured by value, because the loop variable refers to a local array that is gone when
        // the button is pressed.
        const int displayId = display.displayId;
        connect(button, &QPushButton::clicked, this, [this, displayId] { selectDisplay(displayId); });
        layout->addWidget(button, QStringLiteral("5,%1").arg(display.row));
    }

    // The list is filled before labChosen() is connected, and the stored lab is selected only
    // afterwards, as that needs the entries to exist.
    updateLabList();
    connect(m_labBox, &QComboBox::currentIndexChanged, this, &ProjectionPrefs::labChosen);
    const QString labFile = ProjectionPreferences::getLabFile();
    if (!labFile.isEmpty()) {
        const QString fileName = QFileInfo(labFile).fileName();
        // "27.lab" gives "27". A name without a dot gives index -1, for which left() returns the
        // whole name.
        const QString labId = fileName.left(fileName.indexOf(QLatin1Char('.')));
        const bool standAlone = labId == kStandAloneLabId;
        m_standAlone->setChecked(standAlone);
        if (!standAlone)
            setSelectedLab(labId);
        else if (m_labBox->count() > 0)
            m_labBox->setCurrentIndex(0);
    }
    updateState();
}

void ProjectionPrefs::updateLabList()
{
    // Clearing and refilling the box changes its index. Without the blocker, labChosen() would
    // then store a lab that the user did not pick.
    const QSignalBlocker quiet(m_labBox);
    m_labBox->clear();
    m_labs.clear();
    for (const std::shared_ptr<OrvelLab> &lab : OrvelLab::loadLabList()) {
        if (lab && lab->getLabID() != kStandAloneLabId)
            m_labs.push_back(lab);
    }
    // A stable sort keeps labs that compare equal in the order they were loaded.
    std::stable_sort(
        m_labs.begin(), m_labs.end(), [](const auto &a, const auto &b) { return a->compareTo(*b) < 0; });
    for (const std::shared_ptr<OrvelLab> &lab : m_labs)
        m_labBox->addItem(lab->toString());
    // The installation's own lab is the stand-alone tool's and is never listed here.
    m_labBox->setPlaceholderText(m_labs.empty() ? QStringLiteral("No other labs installed yet")
                                                : QStringLiteral("No lab chosen"));
}

void ProjectionPrefs::setSelectedLab(const QString &labId)
{
    const auto found = std::find_if(
        m_labs.begin(), m_labs.end(), [&labId](const auto &lab) { return lab->getLabID() == labId; });
    // The iterator's distance from the start is the box's index too. An unknown id gives -1, which
    // deselects and lets the placeholder text show.
    m_labBox->setCurrentIndex(found == m_labs.end() ? -1 : int(found - m_labs.begin()));
}

void ProjectionPrefs::updateState()
{
    const bool chooseLab = !m_standAlone->isChecked();
    m_labBox->setEnabled(chooseLab);
    m_findLabs->setEnabled(chooseLab);
}

void ProjectionPrefs::standAloneClicked(bool ticked)
{
    // The box has already changed when this runs, so a refusal has to take the tick back.
    if (ticked) {
        const IoResult<UserDialogs::Answer> answer
            = Question(window(),
                       QStringLiteral("Stand-Alone Tool"),
                       QStringLiteral("<html>PLEASE NOTE: The stand-alone tool can only be used to record "
                                      "<p>orders. Any orders created using the stand-alone tool cannot <p>be "
                                      "sent to a lab. <p><p>Would you like to continue?"))
                  .kind(UserDialogs::WARNING_MESSAGE)
                  .options(UserDialogs::YES_NO_OPTION)
                  .ask();
        // Option 0 is the one that goes ahead; a failed question counts as a refusal.
        if (answer && answer.value().option == 0)
            setLabPreference(kStandAloneLabId);
        else
            m_standAlone->setChecked(false);
    } else if (m_labBox->count() > 0 && m_labBox->currentIndex() >= 0) {
        // Going back to a lab stores the one the list shows, since the list sends no change signal
        // for an entry that was already selected.
        setLabPreference(m_labs.at(std::size_t(m_labBox->currentIndex()))->getLabID());
    }
    updateState();
}

void ProjectionPrefs::labChosen(int index)
{
    // The index is -1 when nothing is selected, and the stored lab then stays as it is.
    if (index >= 0 && std::size_t(index) < m_labs.size())
        setLabPreference(m_labs.at(std::size_t(index))->getLabID());
}

void ProjectionPrefs::findMoreLabs()
{
    // One test at a time: a second press is ignored until the first test has answered and cleared
    // the flag.
    if (m_checkingConnection)
        return;
    m_checkingConnection = true;
    QWidget *preferences = window();
    preferences->setCursor(Qt::WaitCursor);
    // The copy in the callback keeps the flag readable when the section is gone. It must be tested
    // before any member is used, the checking flag and window() included.
    const std::shared_ptr<bool> alive = m_alive;
    FindLabs::checkConnected(preferences, [this, alive](bool connected) {
        if (!*alive)
            return;
        m_checkingConnection = false;
        window()->unsetCursor();
        if (!connected)
            return;
        QWidget *mainWindow = dialog().owner();
        FindLabs finder(
            [this, alive](const QString &) {
                // Tested again, since the section may have gone between the connection's answer
                // and the finder's report.
                if (*alive)
                    updateLabList();
            },
            mainWindow ? mainWindow : window());
    });
}

void ProjectionPrefs::selectDisplay(int displayId)
{
    SetDisplayScreenDialog chooser(displayId, window());
    // A top-level window is moved in screen coordinates, so the section's rectangle is mapped to
    // them first. The dialog's size is already valid before it is shown, because its constructor
    // fixes it.
    chooser.move(UiUtils::getLocationRelativeTo(chooser.size(), QRect(mapToGlobal(QPoint(0, 0)), size())));
    chooser.exec();
}

} // namespace orvella
