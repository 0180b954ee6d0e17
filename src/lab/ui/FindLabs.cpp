/*
 * Shows a modal list of labs read from a server and installs the catalogue of the selected one.
 * Blocking calls run in background workers, which hand their results back to the window on the GUI
 * thread. The list is first filled with a placeholder, then again when the reply arrives, and
 * m_shown mirrors its rows so that a selected row leads to a lab id. A successful install drops
 * the program-wide lab table, tells the listener and closes the window, in that order. The
 * connection test is a separate step that the opener runs beforehand.
 */
#include "lab/ui/FindLabs.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "base/UserDialogs.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "lab/LabCatalogueDownload.h"
#include "lab/OrvelLab.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace orvella {

namespace {

// Tests the connection off the GUI thread and asks again until there is one or the photographer
// gives up; the outcome goes to the callback on the GUI thread.
class FindLabsConnectionCheck final : public BackgroundWorker
{
public:
    FindLabsConnectionCheck(QWidget *parent, std::function<void(bool connected)> done)
        : m_parent(parent)
        , m_done(std::move(done))
    {}

protected:
    QVariant construct() override { return SystemUtils::askUntilOnline(m_parent); }

    // The callback runs whether or not the parent still exists, so whoever passes it must guard
    // its own lifetime, as ChooseLab does with its shared flag. It must not be empty.
    void finished() override { m_done(getValue().toBool()); }

private:
    QPointer<QWidget> m_parent;
    std::function<void(bool)> m_done;
};

// Runs one blocking call off the GUI thread and hands its result to the GUI thread, unless the
// window it belongs to has gone meanwhile.
template<typename Result>
class FindLabsRequest final : public BackgroundWorker
{
public:
    FindLabsRequest(QWidget *window, std::function<Result()> work, std::function<void(const Result &)> done)
        : m_window(window)
        , m_work(std::move(work))
        , m_done(std::move(done))
    {}

protected:
    QVariant construct() override
    {
        // The result is kept in a member rather than in the returned QVariant, so Result need not
        // be a type QVariant can hold. The value returned below carries no information.
        m_result.emplace(m_work());
        return true;
    }

    void finished() override
    {
        // The pointer clears itself when the window is destroyed, so a late result is dropped and
        // the callback, which captures the window, is never run on a dead one. The second test
        // covers work that produced no result.
        if (m_window && m_result)
            m_done(*m_result);
    }

private:
    QPointer<QWidget> m_window;
    std::function<Result()> m_work;
    std::function<void(const Result &)> m_done;
    std::optional<Result> m_result;
};

} // namespace

class FindLabs::Dialog final : public QDialog
{
public:
    Dialog(LabAdded labAdded, QWidget *parent);

    void setupLabInfo();
    void updateList();
    void addSelectedLab();

private:
    void labsRead(const IoResult<std::vector<LabLiteDescription>> &read);
    void downloaded(const QString &labId, const LabCatalogueDownload::Result &result);

    LabAdded m_labAdded;
    QComboBox *m_stateBox = nullptr;
    QListWidget *m_list = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_addButton = nullptr;
    std::vector<LabLiteDescription> m_labs;  // as read, in reply order
    std::vector<LabLiteDescription> m_shown; // the list's rows; empty when the placeholder shows
};

FindLabs::Dialog::Dialog(LabAdded labAdded, QWidget *parent)
    : QDialog(parent)
    , m_labAdded(std::move(labAdded))
{
    setWindowTitle(QStringLiteral("Find More Labs"));
    setModal(true);
    // Columns first, then rows, counted from 0. The list takes row 5, the one that stretches: the
    // fixed rows add up to 125, so a height of 345 leaves 220 for the heading and the list.
    auto *layout = new TableLayout({15, TableLayout::PREFERRED, 10, TableLayout::FILL, 15},
                                   {15, TableLayout::PREFERRED, 15, 25, 10, TableLayout::FILL, 15, 30, 15},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=+1><b>Find More Labs"), this),
                      QStringLiteral("1,1,3,1"));
    layout->addWidget(new QLabel(QStringLiteral("Select A State :"), this), QStringLiteral("1,3"));
    m_stateBox = new QComboBox(this);
    m_stateBox->addItems(SystemUtils::getStateAbbreviations());
    layout->addWidget(m_stateBox, QStringLiteral("3,3"));
    m_list = new QListWidget(this);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    layout->addWidget(m_list, QStringLiteral("1,5,3,5"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout(
        {TableLayout::PREFERRED, TableLayout::FILL, TableLayout::PREFERRED}, {TableLayout::FILL}, buttons);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), buttons);
    m_addButton = new QPushButton(QStringLiteral("Add Selected Lab"), buttons);
    // Keeps Enter on the add button whichever button has the focus.
    for (QPushButton *button : {m_cancelButton, m_addButton})
        button->setAutoDefault(false);
    m_addButton->setDefault(true);
    QObject::connect(m_cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(m_addButton, &QPushButton::clicked, this, [this] { addSelectedLab(); });
    // Connected after the box has been filled, so adding the states does not trigger a refill.
    QObject::connect(m_stateBox, &QComboBox::currentIndexChanged, this, [this] { updateList(); });
    buttonLayout->addWidget(m_cancelButton, QStringLiteral("0,0"));
    buttonLayout->addWidget(m_addButton, QStringLiteral("2,0"));
    layout->addWidget(buttons, QStringLiteral("1,7,3,7"));

    setFixedSize(WIDTH, HEIGHT);
    // Nothing has been read yet, so this shows the placeholder row until the server's reply
    // replaces it.
    updateList();
    setupLabInfo();
    if (parent)
        move(WidgetUtils::getLocationRelativeTo(this, parent));
}

void FindLabs::Dialog::setupLabInfo()
{
    using Read = IoResult<std::vector<LabLiteDescription>>;
    // The worker function captures nothing from the window and only the second one uses it, which
    // FindLabsRequest runs on the GUI thread while the window exists.
    std::make_shared<FindLabsRequest<Read>>(
        this, [] { return LabCatalogueDownload::readServerLabs(); }, [this](const Read &read) { labsRead(read); })
        ->start();
}

void FindLabs::Dialog::labsRead(const IoResult<std::vector<LabLiteDescription>> &read)
{
    // A failed read leaves m_labs as it was, so the placeholder stays. The error text is escaped
    // because the message is HTML, where a character such as < would otherwise be taken as markup.
    if (!read) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>There was an error connecting to the Orvella server <p>to find additional labs. "
                           "Please close this screen and try <p>again. If this problem persists please report it "
                           "to Orvella.")
                + QStringLiteral("<p><p>") + read.errorMessage().toHtmlEscaped(),
            QStringLiteral("Error Connecting to Server"),
            UserDialogs::ERROR_MESSAGE);
        return;
    }
    m_labs = read.value();
    if (m_labs.empty())
        UiUtils::showMessageLater(
            this, QStringLiteral("No labs were found!"), QStringLiteral("No Labs found"), UserDialogs::WARNING_MESSAGE);
    updateList();
}

// Rebuilds the rows from m_labs, so any selection is lost. It runs at construction, after the
// server's reply and on each change of the state box.
void FindLabs::Dialog::updateList()
{
    m_list->clearSelection();
    m_list->clear();
    // Sorting a copy leaves m_labs in reply order. The rows are then added in the order of
    // m_shown, and addSelectedLab depends on that match.
    m_shown = m_labs;
    std::stable_sort(m_shown.begin(), m_shown.end());
    // The placeholder is an ordinary row of the list, yet it has no counterpart in m_shown.
    if (m_shown.empty()) {
        m_list->addItem(QStringLiteral("No labs available."));
        return;
    }
    for (const LabLiteDescription &lab : m_shown)
        m_list->addItem(lab.toString());
}

void FindLabs::Dialog::addSelectedLab()
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    if (selected.isEmpty()) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>Please select a lab by clicking on the <p>name of the lab you wish to add."),
            QStringLiteral("Select Lab First"),
            UserDialogs::WARNING_MESSAGE);
        return;
    }
    const int row = m_list->row(selected.first());
    // Catches a click on the placeholder: its row is 0 and m_shown has size 0, so there is no lab
    // to install and nothing happens.
    if (row < 0 || std::size_t(row) >= m_shown.size())
        return;
    // The id is copied because m_shown may be rebuilt while the download runs, for example by a
    // change of state, and the row could then mean another lab.
    const QString labId = m_shown[std::size_t(row)].getLabID();
    setCursor(Qt::WaitCursor);
    // Prevents a second install from starting during this one; downloaded enables the button again
    // whatever the outcome.
    m_addButton->setEnabled(false);
    using Installed = LabCatalogueDownload::Result;
    std::make_shared<FindLabsRequest<Installed>>(
        this,
        [labId] { return LabCatalogueDownload::install(labId); },
        [this, labId](const Installed &result) { downloaded(labId, result); })
        ->start();
}

void FindLabs::Dialog::downloaded(const QString &labId, const LabCatalogueDownload::Result &result)
{
    unsetCursor();
    m_addButton->setEnabled(true);
    using Outcome = LabCatalogueDownload::Outcome;
    // Only a finished install closes the window. After the other outcomes it stays open, so
    // another lab can be chosen or the same one tried again.
    switch (result.outcome) {
    case Outcome::Installed:
        // Must come before the listener is told, since a listener such as ChooseLab reloads the
        // lab table at once and has to find the new catalogue in it.
        OrvelLab::resetAvailableLabs();
        if (m_labAdded)
            m_labAdded(labId);
        // Ends the exec call in the FindLabs constructor, which then returns to the opener.
        accept();
        return;
    case Outcome::AlreadyDownloaded:
        UiUtils::showMessageLater(this,
                                  QStringLiteral("<html>You already have this lab downloaded!"),
                                  QStringLiteral("Lab Already Downloaded"),
                                  UserDialogs::WARNING_MESSAGE);
        return;
    case Outcome::NotRenamed:
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>ERROR: There was a problem downloading this lab's configuration <p>file from the "
                           "Orvella server. Please wait a few seconds and <p>try again. If this problem persists, "
                           "please notify Orvella <p>of the following error: <p><p>Could not rename the lab.xml "
                           "file!"),
            QStringLiteral("Error Downloading Lab File"),
            UserDialogs::WARNING_MESSAGE);
        return;
    case Outcome::Failed:
        Console::errorLog(QStringLiteral(" COULD NOT DOWNLOAD THE LAB ") + labId + QStringLiteral(": ")
                          + result.failure);
        return;
    }
}

FindLabs::FindLabs(LabAdded labAdded, QWidget *parent)
    : m_dialog(std::make_unique<Dialog>(std::move(labAdded), parent))
{
    // Blocks in a nested event loop, so the listener is called before this constructor returns.
    m_dialog->exec();
}

// Defined here because the unique_ptr needs the complete Dialog type to delete it, and the header
// only declares that type.
FindLabs::~FindLabs() = default;

void FindLabs::checkConnected(QWidget *parent, std::function<void(bool connected)> done)
{
    std::make_shared<FindLabsConnectionCheck>(parent, std::move(done))->start();
}

} // namespace orvella
