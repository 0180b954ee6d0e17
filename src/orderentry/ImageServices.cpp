/*
 * Lets the user switch a lab's services on or off for one image and its crop mask, and writes the
 * outcome to the order in one go. The constructor reads the stored ids and builds one toggle per
 * service from them, then lays out the dialog around those toggles. Each later toggle change only
 * recounts the selection, which decides whether the notes can be edited. saveAndClose walks the
 * services and their toggles by a shared index, sorts the chosen ids into image level and crop
 * level, stores both and then refreshes the editor. cancel leaves without writing.
 */
#include "orderentry/ImageServices.h"

#include "base/AppState.h"
#include "base/UiUtils.h"
#include "editor/ImageDisplayPane.h"
#include "framework/EditorOrdering.h"
#include "framework/TableLayout.h"
#include "framework/WidgetUtils.h"
#include "image/CropSet.h"
#include "image/ImageData.h"
#include "image/ImageSize.h"
#include "lab/LabServicesManager.h"
#include "lab/OrvelLab.h"
#include "lab/Service.h"
#include "order/DisplayableService.h"
#include "order/Order.h"
#include "order/ServiceToggleGroup.h"
#include "order/ui/ServiceToggleBinder.h"
#include "orderentry/FinishingServicesPanel.h"
#include "projection/ui/FullScreenProjection.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

namespace orvella {

namespace {

// Joins several ids into the single string the order keeps under one key: ids 12 and 15 become
// "12--15". The constructor hands such strings to OrvelLab::getCurrentServices, so a change here
// has to match what that call reads.
const QString kImageServicesJoin = QStringLiteral("--");

// The scroll area takes ownership of the view. Being resizable, it stretches the view to its own
// width; otherwise the view would stay at its preferred size.
QScrollArea *imageServicesScrollPane(QWidget *view, QWidget *parent)
{
    auto *pane = new QScrollArea(parent);
    pane->setWidgetResizable(true);
    pane->setWidget(view);
    return pane;
}

} // namespace

ImageServices::ImageServices(OrvelLab &lab,
                             QWidget *owner,
                             std::shared_ptr<ImageData> imageData,
                             std::shared_ptr<CropSet> cropSet,
                             Order *order,
                             std::shared_ptr<EditorOrdering> editor)
    : QDialog(owner ? owner : AppState::getDialogParent())
    , m_lab(lab)
    , m_imageData(std::move(imageData))
    , m_cropSet(std::move(cropSet))
    , m_order(order)
    , m_editor(std::move(editor))
    , m_binder(new ServiceToggleBinder(this))
{
    // Q_ASSERT checks nothing in release builds, so callers must meet these conditions themselves;
    // install tests the three pointers before it makes a dialog. From here on only the members are
    // used, as the shared pointers passed in have been moved from.
    Q_ASSERT(UiUtils::isGuiThread());
    Q_ASSERT(m_imageData && m_cropSet && m_order);
    m_services = lab.getLabImageServicesList();
    const QString imageKey = m_imageData->getID();
    // Image-level ids are stored under the image's id, crop-level ids under the image's id with
    // the crop mask's id directly behind it: for image "A7" and crop mask 2 the keys are "A7" and
    // "A72". saveAndClose builds the same keys.
    m_selectedIds = OrvelLab::getCurrentServices(m_order->getLabImageService(imageKey))
                    + OrvelLab::getCurrentServices(
                        m_order->getLabImageService(imageKey + QString::number(m_cropSet->getId())));
    // The tones as they were at opening; saveAndClose compares with them to tell the editor
    // whether either has changed.
    m_wasBlackAndWhite = m_cropSet->isBlackAndWhite();
    m_wasSepia = m_cropSet->isSepia();
    // Needs m_services and m_selectedIds filled already, since the toggles are made from the first
    // and switched on from the second.
    m_servicesToolBar = getServicesToolBar(lab.getLabImageServicesButtonGroups(),
                                           lab.getLabImageServicesUnselectableButtonGroups());
    buildDialog(owner);
}

ImageServices::~ImageServices() = default;

void ImageServices::install(std::shared_ptr<EditorOrdering> editor)
{
    // The handler shares ownership of the editor and passes it to each dialog it opens. The dialog
    // lives on the stack and exec returns only once it is closed, so the lab and order references
    // have to hold just for that time.
    LabServicesManager::set([editor = std::move(editor)](OrvelLab &lab,
                                                         QWidget *owner,
                                                         const std::shared_ptr<ImageData> &image,
                                                         const std::shared_ptr<CropSet> &crop,
                                                         Order *order) {
        // Without an image, a crop mask or an order there is nothing to save to, so no dialog
        // opens.
        if (!image || !crop || !order)
            return;
        ImageServices dialog(lab, owner, image, crop, order, editor);
        dialog.exec();
    });
}

void ImageServices::actionPerformed(const QString &command)
{
    if (command == QLatin1String(SAVE_AND_CLOSE))
        saveAndClose();
    else if (command == QLatin1String(CANCEL))
        cancel();
}

// Fills m_groups, m_shown and m_toggles and returns the panel that holds the toggles. The panel
// has no parent yet; buildImageServicesDisplay gives it one. With no services both lists stay
// empty, which makes the loop in saveAndClose run zero times.
QWidget *ImageServices::getServicesToolBar(int buttonGroups, int unselectableGroups)
{
    // Group n is at index n - 1: radio groups first, then the unselectable ones.
    for (int number = 0; number < buttonGroups; ++number)
        m_groups.push_back(std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Radio));
    for (int number = 0; number < unselectableGroups; ++number)
        m_groups.push_back(std::make_shared<ServiceToggleGroup>(ServiceToggleGroup::Kind::Unselectable));

    auto *panel = new QWidget;
    auto *grid = new TableLayout({5, TableLayout::FILL}, {}, panel);
    if (m_services.empty()) {
        grid->insertRow(0, TableLayout::PREFERRED);
        grid->addWidget(new QLabel(QStringLiteral("No Services Available."), panel), QStringLiteral("1,0"));
        return panel;
    }
    for (const std::shared_ptr<const Service> &service : m_services) {
        // Each pass adds exactly one row, so a service's row equals its index in m_services: the
        // third one goes to row 2, cell "1,2".
        const int row = grid->rowCount();
        if (service->isSeperator()) {
            grid->insertRow(row, 10);
            // The null entries keep m_shown and m_toggles in step with m_services. Without them
            // every service after a separator would be saved under its neighbour's settings.
            m_shown.push_back(nullptr);
            m_toggles.push_back(nullptr);
            continue;
        }
        grid->insertRow(row, TableLayout::PREFERRED);
        std::shared_ptr<DisplayableService> shown = service->getDisplayableService(nullptr, m_order);
        QAbstractButton *toggle = m_binder->toggleFor(shown, panel);
        grid->addWidget(toggle, QStringLiteral("1,%1").arg(row));
        // Group numbers start at 1. Zero, or a number above the lab's group count, joins no group
        // and so never indexes outside m_groups.
        if (const int number = service->getButtonGroup(); number > 0 && number <= buttonGroups)
            shown->joinGroup(m_groups[std::size_t(number - 1)]);
        // With 3 radio groups and 2 unselectable ones, unselectable group 2 is at index 3 + 2 - 1
        // = 4.
        if (const int number = service->getUnselectableButtonGroup(); number > 0 && number <= unselectableGroups)
            shown->joinGroup(m_groups[std::size_t(buttonGroups + number - 1)]);
        if (service->isInitiallySelected() || m_selectedIds.contains(service->getID()))
            shown->setSelected(true);
        // Added after the stored selection is applied, so restoring it does not call
        // servicesChanged for each service; buildImageServicesDisplay calls it once at the end.
        shown->addChangeListener([this] { servicesChanged(); });
        m_shown.push_back(shown);
        m_toggles.push_back(toggle);
    }
    // The last row takes the spare height, which keeps the toggles together at the top.
    grid->insertRow(grid->rowCount(), TableLayout::FILL);
    return panel;
}

void ImageServices::servicesChanged()
{
    // Counted afresh each time, so the result does not depend on the order in which the toggles of
    // a group report. Initially selected services count here too, although saveAndClose leaves
    // them out.
    int count = 0;
    for (const std::shared_ptr<DisplayableService> &shown : m_shown)
        count += shown && shown->isSelected() ? 1 : 0;
    m_selectedCount = count;
    if (m_notesArea)
        m_notesArea->setEnabled(m_selectedCount > 0);
}

QWidget *ImageServices::buildImageServicesDisplay()
{
    auto *display = new QWidget;
    const bool notes = m_lab.getShowImageNotes();
    // Row 4 belongs to the notes. It has height 0 when the lab shows none, so the other cells keep
    // their numbers either way.
    auto *grid = new TableLayout({10, TableLayout::FILL, 10},
                                 {10, TableLayout::PREFERRED, TableLayout::FILL, 10, notes ? 100.0 : 0.0, 10},
                                 display);
    auto *note = new QLabel(
        m_lab.getAllowPrintLevelServices()
            ? QStringLiteral("<html>PLEASE NOTE: All the services you select below will be applied to all "
                             "orders for this image.")
            : QStringLiteral("<html>PLEASE NOTE: Services starting with a <bold>*</bold> are applied to the "
                             "current Crop Mask (crop level). All other services will be applied to all "
                             "orders for this image (image level)."),
        display);
    note->setWordWrap(true);
    grid->addWidget(note, QStringLiteral("1,1"));
    m_servicesToolBar->setParent(display);
    grid->addWidget(imageServicesScrollPane(m_servicesToolBar, display), QStringLiteral("1,2"));
    if (notes) {
        // A plain text area scrolls by itself, with its bars as needed.
        m_notesArea = new QPlainTextEdit(QString::fromLatin1(NOTES_PROMPT), display);
        m_notesArea->setObjectName(QStringLiteral("notesArea"));
        m_notesArea->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        const QString stored = m_order->getImageNotes(m_imageData->getID());
        if (!stored.isEmpty()) {
            m_notesArea->setPlainText(stored);
            // Marks the text as the user's own, so that the first focus does not wipe the stored
            // notes.
            m_promptCleared = true;
        }
        m_notesArea->installEventFilter(this);
        grid->addWidget(m_notesArea, QStringLiteral("1,4"));
    }
    // Sets the starting state of the notes area, so it has to follow its creation.
    servicesChanged();
    return display;
}

bool ImageServices::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event goes on to the base class, and the text area still receives its
    // focus.
    if (watched == m_notesArea && event->type() == QEvent::FocusIn)
        focusGained();
    return QDialog::eventFilter(watched, event);
}

void ImageServices::focusGained()
{
    if (m_promptCleared)
        return;
    // The prompt is real text, not a placeholder, so it is removed by hand, once. Later visits
    // keep what was typed.
    m_promptCleared = true;
    m_notesArea->setPlainText(QString(""));
}

void ImageServices::buildDialog(QWidget *owner)
{
    setWindowTitle(QStringLiteral("Services"));
    setModal(true);
    // Columns 1 and 5 share the spare width equally, which centres the buttons in columns 2 and 4
    // with 10 px between them. The content above spans columns 1 to 5.
    auto *grid = new TableLayout({10, TableLayout::FILL, TableLayout::PREFERRED, 10, TableLayout::PREFERRED,
                                  TableLayout::FILL, 10},
                                 {10, TableLayout::FILL, 10, TableLayout::PREFERRED, 10},
                                 this);
    QWidget *imageLevel = buildImageServicesDisplay();
    if (m_lab.getAllowPrintLevelServices()) {
        m_tabs = new QTabWidget(this);
        // The last argument tells the panel whether the dialog was opened from the full screen
        // projection; a null owner gives false.
        m_finishingPanel = new FinishingServicesPanel(m_lab, m_imageData, m_cropSet, m_order,
                                                      qobject_cast<FullScreenProjection *>(owner) != nullptr);
        if (m_imageData->isCompositeImage()) {
            // Kept for its toggles, which saving reads as they were opened.
            imageLevel->setParent(this);
            imageLevel->hide();
        } else {
            m_tabs->addTab(imageLevel, QStringLiteral("Image Level Services"));
        }
        m_tabs->addTab(m_finishingPanel, QStringLiteral("Print Services"));
        grid->addWidget(m_tabs, QStringLiteral("1,1,5,1"));
    } else {
        imageLevel->setParent(this);
        grid->addWidget(imageLevel, QStringLiteral("1,1,5,1"));
    }

    // A single ampersand would mark a keyboard shortcut, so it is doubled to show one.
    auto *save = new QPushButton(QStringLiteral("Save && Close"), this);
    save->setObjectName(QString::fromLatin1(SAVE_AND_CLOSE));
    save->setToolTip(QStringLiteral("Save and close the lab services"));
    connect(save, &QPushButton::clicked, this, [this] { actionPerformed(QString::fromLatin1(SAVE_AND_CLOSE)); });
    grid->addWidget(save, QStringLiteral("2,3"));
    auto *cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setObjectName(QString::fromLatin1(CANCEL));
    cancelButton->setToolTip(QStringLiteral("Cancel and close without saving"));
    connect(cancelButton, &QPushButton::clicked, this, [this] { actionPerformed(QString::fromLatin1(CANCEL)); });
    grid->addWidget(cancelButton, QStringLiteral("4,3"));

    resize(WIDTH, HEIGHT);
    // With no owner the dialog is placed by the parent the constructor chose; if that is null too,
    // it is not moved. The size is set first because the position is worked out from the dialog
    // itself.
    if (QWidget *reference = owner ? owner : parentWidget())
        move(WidgetUtils::getLocationRelativeTo(this, reference));
}

void ImageServices::saveAndClose()
{
    const bool toneOnCropLevel = m_lab.getBwAndSepOnCropLevel();
    // Both tones are cleared first and set again below only if their service is still on;
    // otherwise switching a tone off would have no effect. Labs that do not keep tones on crop
    // level leave the flags alone.
    if (toneOnCropLevel) {
        m_cropSet->setIsBlackAndWhite(false);
        m_cropSet->setIsSepia(false);
    }
    QStringList imageLevel;
    QStringList cropLevel;
    for (std::size_t index = 0; index < m_services.size(); ++index) {
        const std::shared_ptr<DisplayableService> &shown = m_shown[index];
        // Skips separators, services that are off, and initially selected ones, which enter
        // neither list even while on.
        if (!shown || !shown->isSelected() || shown->isInitiallySelected())
            continue;
        const QString &id = shown->getID();
        if (!m_services[index]->isOfferedOnCropLevel()) {
            imageLevel << id;
            continue;
        }
        cropLevel << id;
        if (toneOnCropLevel && id == m_lab.getBlackAndWhiteID())
            m_cropSet->setIsBlackAndWhite(true);
        if (toneOnCropLevel && id == m_lab.getSepiaID())
            m_cropSet->setIsSepia(true);
    }

    const QString imageKey = m_imageData->getID();
    const QString cropId = QString::number(m_cropSet->getId());
    if (m_notesArea && !m_services.empty()) {
        const QString notes = m_notesArea->toPlainText();
        // An untouched prompt is still the area's text and must not be stored as a note.
        if (!notes.isEmpty() && notes != QLatin1String(NOTES_PROMPT))
            m_order->setImageNotes(imageKey, notes);
    }
    // An empty list removes the entry, so that services saved earlier do not stay on the order.
    if (!imageLevel.isEmpty())
        m_order->addLabImageServices(imageKey, imageLevel.join(kImageServicesJoin));
    else
        m_order->removeLabImageServices(imageKey);
    // With print-level services the crop-level ids are stored once per available size: 3 sizes
    // take 3 calls with the same joined string. Otherwise they go under the combined image and
    // crop mask key.
    if (m_finishingPanel) {
        if (cropLevel.isEmpty()) {
            m_order->removeCropSetsPrintLevelServices(imageKey, cropId);
        } else {
            for (const std::shared_ptr<ImageSize> &size : m_lab.getAvailableSizes())
                m_order->addPrintLevelServices(imageKey, cropId, size->getID(), cropLevel.join(kImageServicesJoin));
        }
        // Comes after the removal above, which therefore cannot touch what the panel writes.
        m_finishingPanel->saveSelectedServices();
    } else if (!cropLevel.isEmpty()) {
        m_order->addLabImageServices(imageKey + cropId, cropLevel.join(kImageServicesJoin));
    } else {
        m_order->removeLabImageServices(imageKey + cropId);
    }

    // Runs once the order is complete. A tone that was cleared above and set again equals its
    // opening value, so it does not count as changed.
    if (m_editor)
        m_editor->refreshEditorServices(m_cropSet->isBlackAndWhite() != m_wasBlackAndWhite
                                        || m_cropSet->isSepia() != m_wasSepia);
    accept();
}

void ImageServices::cancel()
{
    reject();
}

} // namespace orvella
