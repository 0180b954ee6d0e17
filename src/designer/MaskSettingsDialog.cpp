/*
 * Previews the masks of the library and puts the chosen one, with its rotation, on the canvas's
 * selected layers. Row clicks and rotations go through loadMask, which fills the preview and,
 * while the box is ticked, calls updateMasks; toggling the box leads there directly. updateMasks
 * reads the box, the selected row and the rotation, so these must be set before it runs.
 * updateSettings goes the other way, from a layer to the controls, and blocks the box's signal so
 * that nothing is applied back. Imports run on a worker that reports through calls queued to the
 * GUI thread, ending with addingEnded.
 */
#include "designer/MaskSettingsDialog.h"

#include "base/BackgroundWorker.h"
#include "base/Console.h"
#include "base/ExampleFileFilter.h"
#include "base/FileUtils.h"
#include "base/Question.h"
#include "base/SaveFileLeftovers.h"
#include "base/StagedFolder.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/MaskSettings.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextLayer.h"
#include "designer/EffectDialogs.h"
#include "designer/MaskListModel.h"
#include "framework/TableLayout.h"
#include "image/ImageUtils.h"
#include "widgets/OvFileChooser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace orvella {

// Imports the chosen pictures into the library on a thread of its own and hands each new library
// file to the dialog's model on the GUI thread; the names it chooses count the names listed when
// it started and those it chose itself. Stops between pictures when interrupted.
class MaskSettingsDialog::AddWorker : public BackgroundWorker
{
public:
    // Runs on the GUI thread. The names and the folder are copied here, so construct never has to
    // read the dialog or its list from the worker's thread.
    AddWorker(MaskSettingsDialog *dialog, QStringList sources, QSet<QString> taken)
        : m_dialog(dialog)
        , m_model(&dialog->model())
        , m_sources(std::move(sources))
        , m_taken(std::move(taken))
        , m_folder(MaskSettings::getDefaultDir())
    {}

protected:
    QVariant construct() override
    {
        QDir().mkpath(m_folder);
        for (const QString &source : std::as_const(m_sources)) {
            // Checked before a picture, never during one, so an import under way still ends with
            // both files or neither.
            if (isInterrupted())
                break;
            if (!QFileInfo(source).isFile())
                continue;
            const QString name
                = MaskListModel::chooseImportName(QFileInfo(source).fileName(), m_taken, m_folder, 0);
            // Reserved whether or not the import succeeds. Two sources named a.jpg from different
            // folders, with that name free, are tried as a.jpg and a_1.jpg.
            m_taken.insert(name);
            const MaskListModel::Import imported
                = MaskListModel::importMask(source, QDir(m_folder).filePath(name));
            // The queued calls may run after the worker or the dialog is gone, so they capture
            // guarded pointers by value instead of this.
            const QPointer<MaskListModel> model = m_model;
            const QPointer<MaskSettingsDialog> dialog = m_dialog;
            if (imported.outcome == MaskListModel::Import::Outcome::Imported) {
                UiUtils::invokeLater([model, file = imported.file] {
                    if (model)
                        model->append(file);
                });
            } else if (imported.outcome == MaskListModel::Import::Outcome::Corrupt) {
                // Needs no test of the dialog, unlike the append above: showCorrupt accepts a null
                // owner.
                UiUtils::invokeLater([dialog, picture = QFileInfo(source).fileName()] {
                    MaskListModel::showCorrupt(dialog, picture, false);
                });
            }
        }
        const QPointer<MaskSettingsDialog> dialog = m_dialog;
        // Queued after the pictures' own calls and also after an interrupt, since only addingEnded
        // clears m_adding and the wait cursor.
        UiUtils::invokeLater([dialog] {
            if (dialog)
                dialog->addingEnded();
        });
        return {};
    }

private:
    const QPointer<MaskSettingsDialog> m_dialog;
    const QPointer<MaskListModel> m_model;
    const QStringList m_sources;
    QSet<QString> m_taken;
    const QString m_folder;
};

// ---- Preview -----------------------------------------------------------------------------------

MaskSettingsDialog::ImagePanel::ImagePanel(QWidget *parent)
    : QWidget(parent)
{}

// Keeps the picture at its own size; it is scaled while painting. A null image brings back the
// text for an empty library.
void MaskSettingsDialog::ImagePanel::setImage(const QImage &image)
{
    m_image = image;
    update();
}

// The size that fits a BOX by BOX square with the proportions kept. Smaller pictures are not
// enlarged, and an empty size gives an invalid one, which also avoids dividing by zero.
QSize MaskSettingsDialog::ImagePanel::drawnSize(const QSize &picture)
{
    int w = picture.width();
    int h = picture.height();
    if (w <= 0 || h <= 0)
        return QSize();
    const double ratio = double(w) / h;
    if (w > BOX) {
        h = int(BOX / ratio);
        w = BOX;
    }
    // Tests the height already reduced above. A picture of 2 BOX by 4 BOX first becomes BOX by 2
    // BOX, then BOX / 2 by BOX.
    if (h > BOX) {
        w = int(BOX * ratio);
        h = BOX;
    }
    return QSize(w, h);
}

void MaskSettingsDialog::ImagePanel::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    if (m_image.isNull()) {
        const QString text = QStringLiteral("No Masks Available");
        // Centred across by the text's width; half the height is where its baseline goes.
        g.drawText(width() / 2 - g.fontMetrics().horizontalAdvance(text) / 2, height() / 2, text);
        return;
    }
    const QSize drawn = drawnSize(m_image.size());
    g.setRenderHint(QPainter::SmoothPixmapTransform);
    g.drawImage(QRect(QPoint(width() / 2 - drawn.width() / 2, height() / 2 - drawn.height() / 2), drawn),
                m_image);
}

// ---- The dialog --------------------------------------------------------------------------------

MaskSettingsDialog::MaskSettingsDialog(DigitalCanvas &canvas,
                                       int verticalOffset,
                                       QWidget *owner,
                                       DesignerEditing *editing)
    : QDialog(owner ? owner->window() : nullptr)
    , m_canvas(&canvas)
    , m_editing(editing)
{
    setObjectName(QStringLiteral("MaskSettings"));
    setModal(false);
    // Must exist before buildDisplay, which fills it and attaches the list view to it.
    m_model = new MaskListModel(this, this);
    buildDisplay(verticalOffset);
    // The handler deletes only while the list has the focus. Elsewhere, as in the rotation field,
    // it returns false and leaves the masks alone.
    EffectDialogs::bindKeys(this, m_editing, [this] {
        if (!m_list->hasFocus())
            return false;
        removeSelectedFromMaskList();
        return true;
    });
}

MaskSettingsDialog::~MaskSettingsDialog()
{
    // Only a request: the worker finishes its current picture and stops at its next check. Calls
    // it has already queued find their pointers to the dialog null.
    if (m_adding)
        m_adding->interrupt();
}

void MaskSettingsDialog::addDefaultMasks()
{
    const QString library = MaskSettings::getDefaultDir();
    // Without a library folder there is nothing to list, so an empty one is made for later
    // imports.
    if (!QFileInfo(library).isDir()) {
        QDir().mkpath(library);
        return;
    }
    setCursor(Qt::WaitCursor);
    // What a kill left of a library update's fetch.
    StagedFolder::removeLeftovers(library);
    // Masks in sub-folders are listed where they are, as the library's own are.
    QStringList folders{library};
    // The list grows while it is walked, hence the index and the fresh size each time. Folders
    // come level by level: with A and B in the library and A1 in A, the order is library, A, B,
    // A1.
    for (qsizetype k = 0; k < folders.size(); ++k) {
        // What a kill left of a mask's or its low-res copy's write; nothing of this dialog writes
        // into the library before it is listed.
        SaveFileLeftovers::removeIn(folders.at(k),
                                    {QStringLiteral(".jpg"), QStringLiteral(".jpeg"), QStringLiteral("_LR")});
        m_model->addAllFromMask(MaskListModel::listMasks(folders.at(k)));
        // Links are left out because one pointing back to a parent folder would keep this loop
        // going without end.
        const QFileInfoList subFolders
            = QDir(folders.at(k))
                  .entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &sub : subFolders)
            folders.append(sub.filePath());
    }
    // The path listed last wins, so a sub-folder's sky.jpg hides the library's own sky.jpg from
    // the list. Both files stay on disk.
    m_model->removeDuplicateMasks();
    m_model->sortMasks();
    unsetCursor();
}

void MaskSettingsDialog::buildDisplay(int verticalOffset)
{
    setWindowTitle(QStringLiteral("Mask Settings"));
    // Comes before the controls are made, so that the first row can be selected and previewed
    // below.
    addDefaultMasks();

    const double F = TableLayout::FILL;
    // Column widths, then row heights. A cell is "column,row" or "first column,first row,last
    // column,last row": "1,9,7,9" spans columns 1 to 7 of row 9.
    auto *layout
        = new TableLayout({5, F, 35, 5, 45, 5, 35, F, 5}, {5, 125, 5, 20, 10, 18, 5, F, 5, 20, 5}, this);
    m_preview = new ImagePanel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    layout->addWidget(m_preview, QStringLiteral("1,1,7,1"));

    auto *applyPanel = new QWidget(this);
    auto *centre = new QHBoxLayout(applyPanel);
    centre->setContentsMargins(0, 0, 0, 0);
    m_apply = new QCheckBox(QStringLiteral("Apply Mask"), applyPanel);
    m_apply->setObjectName(QStringLiteral("applymask"));
    centre->addWidget(m_apply, 0, Qt::AlignCenter);
    // toggled also fires when code sets the box, so listDoubleClicked only has to change the box
    // to apply or remove a mask.
    connect(m_apply, &QCheckBox::toggled, this, &MaskSettingsDialog::itemStateChanged);
    layout->addWidget(applyPanel, QStringLiteral("1,3,7,3"));

    // The command string serves both as the button's object name and as the argument that
    // actionPerformed matches. It is captured by value because the click comes long after this
    // function has returned.
    const auto button = [this](const QString &icon, const QString &command, const QString &tip) {
        auto *made = new QPushButton(this);
        made->setObjectName(command);
        made->setIcon(QIcon(QPixmap::fromImage(SystemResources::getImageIcon(icon))));
        made->setToolTip(tip);
        connect(made, &QPushButton::clicked, this, [this, command] { actionPerformed(command); });
        return made;
    };
    layout->addWidget(button(QStringLiteral("RotateCropSetLeft.gif"),
                             QStringLiteral("rotateleft"),
                             QStringLiteral("Rotate Left")),
                      QStringLiteral("2,5"));
    m_rotationField = new QLineEdit(this);
    m_rotationField->setObjectName(QStringLiteral("rotation"));
    m_rotationField->setFont(QFont(QStringLiteral("Arial"), 10));
    layout->addWidget(m_rotationField, QStringLiteral("4,5"));
    layout->addWidget(button(QStringLiteral("RotateCropSetRight.gif"),
                             QStringLiteral("rotateright"),
                             QStringLiteral("Rotate Right")),
                      QStringLiteral("6,5"));

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("masks"));
    m_list->setModel(m_model);
    // Several rows can be selected for deletion; for applying, selectedFile picks one of them.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    connect(m_list, &QListView::clicked, this, &MaskSettingsDialog::listClicked);
    connect(m_list, &QListView::doubleClicked, this, &MaskSettingsDialog::listDoubleClicked);
    layout->addWidget(m_list, QStringLiteral("1,7,7,7"));
    if (m_model->getSize() > 0) {
        selectRow(0);
        // The box is still unticked here, so despite the true argument this only fills the preview
        // and clears m_keepColour.
        loadMask(m_model->getFileAt(0), true);
    }

    auto *buttons = new QWidget(this);
    auto *row = new TableLayout({F, 5, F, 5, 0.28}, {F}, buttons);
    const auto rowButton
        = [&](const QString &icon, const QString &command, const QString &tip, const QString &cell) {
              QPushButton *made = button(icon, command, tip);
              // The button was made as a child of the dialog and has to move into the widget whose
              // layout places it.
              made->setParent(buttons);
              row->addWidget(made, cell);
          };
    rowButton(QStringLiteral("button_add_file.gif"),
              QStringLiteral("addfile"),
              QStringLiteral("Add Mask Files"),
              QStringLiteral("0,0"));
    rowButton(QStringLiteral("button_add_dir.gif"),
              QStringLiteral("adddir"),
              QStringLiteral("Add Mask Folder"),
              QStringLiteral("2,0"));
    rowButton(QStringLiteral("button_delete.gif"),
              QStringLiteral("remove"),
              QStringLiteral("Delete Masks"),
              QStringLiteral("4,0"));
    layout->addWidget(buttons, QStringLiteral("1,9,7,9"));

    // Needs the list, the field and the box to exist, as it writes to all three.
    updateSettings();
    setFixedSize(WIDTH, HEIGHT);
    if (const QWidget *owner = parentWidget()) {
        const QRect window = owner->frameGeometry();
        // Leaves 40 pixels to the right: for an owner window at x = 100 and 1000 wide, the dialog
        // starts at 1060 - WIDTH.
        move(window.x() + window.width() - (WIDTH + 40), window.y() + 80 + verticalOffset);
    }
    show();
}

void MaskSettingsDialog::moveDialogIfNeeded()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    const QRect window = owner->frameGeometry();
    // Only the height decides, so a dialog moved purely sideways stays where it is. The offset
    // given at construction plays no part here.
    if (y() != window.y() + 80)
        move(window.x() + window.width() - (width() + 40), window.y() + 80);
}

// Swaps the canvas without touching the controls; they follow at the next updateSettings.
void MaskSettingsDialog::setCanvas(DigitalCanvas &canvas)
{
    m_canvas = &canvas;
}

void MaskSettingsDialog::selectRow(int row)
{
    // The selection is what selectedFile reads, while the current index is where keyboard movement
    // starts. NoUpdate keeps the second call from changing the selection. Neither emits clicked,
    // so listClicked does not run.
    m_list->selectionModel()->select(m_model->index(row), QItemSelectionModel::ClearAndSelect);
    m_list->selectionModel()->setCurrentIndex(m_model->index(row), QItemSelectionModel::NoUpdate);
}

QString MaskSettingsDialog::selectedFile() const
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return QString();
    // The order of selectedRows is not the order on screen, so the topmost row is searched for:
    // rows 4 and 2 give row 2.
    const auto lowest
        = std::min_element(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
              return a.row() < b.row();
          });
    return m_model->getFileAt(lowest->row());
}

void MaskSettingsDialog::setApplyBoxSilently(bool ticked)
{
    // Without the blocker, toggled would run itemStateChanged and change the selected layers.
    const QSignalBlocker quiet(m_apply);
    m_apply->setChecked(ticked);
}

void MaskSettingsDialog::updateSettings()
{
    updateSettings(EffectDialogs::layerToShow(*m_canvas));
}

// Without a layer, an image area or a mask the box ends up unticked, while the preview and the
// selected row stay as they were. The rotation falls back to 0 only without an image area.
void MaskSettingsDialog::updateSettings(Layer *layer)
{
    m_rotation = 0.0f;
    bool masked = false;
    if (const ImageArea *area = layer ? layer->getFirstImageArea() : nullptr) {
        m_rotation = area->getUserMaskRotation();
        const QString mask = area->getUserMaskFile();
        if (!mask.isEmpty()) {
            // Matched by file name, because applying gives the layer a copy in the canvas's own
            // folder, whose path is not the library's.
            const QString name = QFileInfo(mask).fileName();
            for (int k = m_model->getSize() - 1; k >= 0; --k) {
                if (m_model->getElementAt(k) == name) {
                    selectRow(k);
                    break;
                }
            }
            // Shows the layer's own file, so a mask no longer in the library still gets a preview.
            // The rotation has to be read first, as the preview is turned by it.
            loadMask(mask, false);
            masked = true;
        }
    }
    m_rotationField->setText(QString::number(double(m_rotation), 'f', 1));
    // Showing a layer changes no layer: the box follows it without applying anything.
    setApplyBoxSilently(masked);
}

void MaskSettingsDialog::actionPerformed(const QString &command)
{
    if (command == QLatin1String("rotateright"))
        rotate(90.0f);
    else if (command == QLatin1String("rotateleft"))
        rotate(-90.0f);
    else if (command == QLatin1String("addfile"))
        addMaskDialog(false);
    else if (command == QLatin1String("adddir"))
        addMaskDialog(true);
    else if (command == QLatin1String("remove"))
        removeSelectedFromMaskList();
}

void MaskSettingsDialog::rotate(float degrees)
{
    m_rotation += degrees;
    // Keeps the rotation strictly between -360 and 360: 270 + 90 reaches 360 and becomes 0, and so
    // does -270 - 90.
    if (m_rotation >= 360.0f || m_rotation <= -360.0f)
        m_rotation = 0.0f;
    m_rotationField->setText(QString::number(double(m_rotation), 'f', 1));
    setCursor(Qt::WaitCursor);
    // With the box ticked this also puts the new rotation on the selected layers, not just on the
    // preview.
    loadMask(selectedFile(), true);
    unsetCursor();
    // Set after loadMask, which clears it, so it holds for the next applying load and no longer.
    m_keepColour = true;
}

void MaskSettingsDialog::itemStateChanged()
{
    // Ticking the box without a selected row is undone. setChecked emits toggled again, and that
    // inner call, with the box now unticked, reaches updateMasks, which returns for want of a
    // mask.
    if (selectedFile().isNull() && m_apply->isChecked()) {
        m_apply->setChecked(false);
        return;
    }
    updateMasks();
}

void MaskSettingsDialog::listClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A repeated click on the same row loads nothing. Clearing m_justLoaded tells a following
    // double click that the mask was already shown before.
    if (index.row() == m_lastClicked) {
        m_justLoaded = false;
        return;
    }
    m_lastClicked = index.row();
    m_justLoaded = true;
    loadMask(m_model->getFileAt(index.row()), true);
}

// Toggles the mask. If the first click of the pair has just loaded a new row while the box was
// ticked, that mask is already applied, so the box stays ticked. On the row clicked before, the
// double click unticks it.
void MaskSettingsDialog::listDoubleClicked(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    if (!m_apply->isChecked())
        m_apply->setChecked(true);
    else if (!m_justLoaded)
        m_apply->setChecked(false);
}

// Prefers the low-resolution copy and falls back to the full picture, writing the copy anew.
// Returns false when the file is missing or neither can be decoded.
bool MaskSettingsDialog::loadMask(const QString &file, bool apply)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    const QString lowRes = MaskSettings::getLowResMaskFile(file);
    QImage preview;
    if (QFileInfo(lowRes).isFile()) {
        const ImageResult<QImage> read = ImageUtils::getImage(lowRes);
        if (read)
            preview = read.value().convertToFormat(QImage::Format_Grayscale8);
    }
    if (preview.isNull()) {
        const ImageResult<QImage> read = ImageUtils::getImage(file);
        if (!read || read.value().isNull()) {
            const QString name = QFileInfo(file).fileName();
            Console::errorLog(QStringLiteral("Failed to load mask: ") + name
                              + QStringLiteral(". Removing from list."));
            MaskListModel::showCorrupt(this, name, true);
            // Deletes the files of a listed mask. A path that is not listed, such as a layer's own
            // copy shown by updateSettings, is left on disk.
            m_model->remove(file);
            m_list->clearSelection();
            return false;
        }
        const IoResult<QImage> written = MaskSettings::writeLRMask(read.value(), lowRes);
        // A failed write costs only the stored copy: the error is logged and the preview is made
        // from the full picture.
        if (written)
            preview = written.value();
        else
            Console::errorLog(QStringLiteral("Cannot write mask file: ") + written.errorMessage());
        if (preview.isNull())
            preview = read.value().convertToFormat(QImage::Format_Grayscale8);
    }
    // Turns only the picture in memory; the file stays upright, and the layer gets the angle
    // separately in applyMask.
    if (m_rotation != 0.0f)
        preview = ImageUtils::rotateImage(preview, m_rotation, QColor());
    m_preview->setImage(preview);
    if (apply) {
        // updateMasks takes the mask from the selected row, not from the file passed here, so a
        // caller that applies must have its row selected first.
        if (m_apply->isChecked())
            updateMasks(m_keepColour);
        m_keepColour = false;
    }
    return true;
}

// Applies the mask when the box is ticked and removes it otherwise, for the whole selection. With
// keepColour the layers' colours are left alone.
void MaskSettingsDialog::updateMasks(bool keepColour)
{
    // A copy: the designer's tool refresh may touch the selection's list.
    const std::vector<Layer *> selected = m_canvas->getSelectedLayers();
    const bool ticked = m_apply->isChecked();
    const QString mask = selectedFile();
    // Holds for removing too: without a selected row no layer is changed.
    if (mask.isNull())
        return;
    const bool anyText = std::any_of(selected.begin(), selected.end(), [](Layer *layer) {
        return dynamic_cast<TextLayer *>(layer) != nullptr;
    });
    // One text layer stops the whole operation, for the other selected layers as well. The message
    // appears only when applying.
    if (anyText) {
        if (ticked) {
            UiUtils::showMessageAndWait(this,
                                        QStringLiteral("<html>Masks cannot be applied to text layers.<p>"),
                                        QStringLiteral("Cannot apply mask"),
                                        UserDialogs::INFORMATION_MESSAGE);
            setApplyBoxSilently(false);
        }
        return;
    }
    for (Layer *layer : selected) {
        if (ticked) {
            for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
                area->setBorderSize(0.0f);
            if (!keepColour) {
                // Keeps the red, green and blue parts and makes the colour fully transparent.
                QColor colour = layer->getColor();
                colour.setAlpha(0);
                layer->setLayerColor(colour);
            }
            // Frame layers get the border and colour changes but neither receive nor lose a mask
            // here.
            if (!dynamic_cast<FrameLayer *>(layer)) {
                const QString copy = createMaskCopy(mask, *layer);
                // A failed copy ends the run: layers handled earlier keep their new mask, and
                // later ones are not touched.
                if (copy.isNull())
                    return;
                applyMask(copy, *layer);
            }
            if (TemplateDesigner *designer = m_canvas->getTemplateDesigner())
                designer->setToolsToLayerValues(layer);
        } else {
            const ImageArea *first = layer->getFirstImageArea();
            // Zero is the width that applying leaves behind. If the first area has another width
            // by now, all the areas keep theirs.
            if (first && first->getBorderSize() == 0.0f)
                for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
                    area->setBorderSize(1.0f);
            if (!dynamic_cast<FrameLayer *>(layer))
                removeMask(*layer);
        }
    }
}

// Gives the canvas its own copy of the mask and returns its path, so the layer does not point into
// the library. Null when the canvas has no folder or a copy fails.
QString MaskSettingsDialog::createMaskCopy(const QString &mask, Layer &layer)
{
    const DigitalCanvas *canvas = layer.getCanvas();
    if (!canvas || canvas->getCanvasDir().isEmpty())
        return QString();
    const QDir folder(QDir(canvas->getCanvasDir()).filePath(QStringLiteral("Masks")));
    if (!QDir().mkpath(folder.path())) {
        Console::errorLog(QStringLiteral("Cannot make the folder ") + folder.path());
        return QString();
    }
    const QString copy = folder.filePath(QFileInfo(mask).fileName());
    const QString lowRes = MaskSettings::getLowResMaskFile(mask);
    const QString lowResCopy = MaskSettings::getLowResMaskFile(copy);
    for (const auto &[from, to] : {std::pair{mask, copy}, std::pair{lowRes, lowResCopy}}) {
        // Files already there are kept, so a second layer with the same mask shares them. The
        // picture and its low-resolution copy are tested separately, so one missing file is filled
        // in.
        if (QFileInfo::exists(to))
            continue;
        const IoStatus copied = FileUtils::copyFile(from, to);
        if (!copied) {
            Console::errorLog(QStringLiteral("Cannot copy mask file: ") + copied.errorMessage());
            return QString();
        }
    }
    return copy;
}

// Only the layer's first image area receives the mask; a layer without one is left unchanged.
void MaskSettingsDialog::applyMask(const QString &mask, Layer &layer)
{
    ImageArea *area = layer.getFirstImageArea();
    if (!area)
        return;
    // The rotation first: setting the mask starts the area's scale job, which reads it.
    area->setUserMaskRotation(m_rotation);
    if (ImageShadow *shadow = layer.getShadow())
        shadow->setUserMaskRotation(m_rotation);
    area->setUserMask(mask);
    layer.setImageAreaShape(QStringLiteral("rectangle"));
    m_canvas->repaint();
}

// The area and the shadow hold their mask settings separately, so both are cleared; either may be
// absent.
void MaskSettingsDialog::removeMask(Layer &layer)
{
    if (ImageArea *area = layer.getFirstImageArea())
        area->removeUserMask();
    if (ImageShadow *shadow = layer.getShadow())
        shadow->removeUserMask();
    m_canvas->repaint();
}

void MaskSettingsDialog::addMaskDialog(bool folders)
{
    OvFileChooser chooser(FileUtils::getDesktop());
    chooser.setFileSelectionMode(folders ? OvFileChooser::DIRECTORIES_ONLY : OvFileChooser::FILES_ONLY);
    chooser.setMultiSelectionEnabled(true);
    chooser.setFileFilter(
        ExampleFileFilter({QStringLiteral("jpg"), QStringLiteral("jpeg")}, QStringLiteral("Mask Files")));
    if (chooser.showOpenDialog(this) != OvFileChooser::APPROVE_OPTION)
        return;
    addMasks(chooser.getSelectedFiles(), folders);
}

void MaskSettingsDialog::addMasks(const QStringList &chosen, bool folders)
{
    // One import at a time: m_adding stays set until addingEnded, and a request made meanwhile is
    // dropped.
    if (m_adding)
        return;
    QStringList sources;
    if (folders) {
        // Only the first chosen folder is read, without its sub-folders. An empty choice gives a
        // null string, which fails the test below.
        const QString folder = chosen.value(0);
        if (!QFileInfo(folder).isDir())
            return;
        const QStringList masks = MaskListModel::listMasks(folder);
        // Importing from the library itself would copy each picture beside itself, sky.jpg as
        // sky_1.jpg. Comparing QFileInfo objects also matches the folder when its path is written
        // differently.
        if (QFileInfo(folder) == QFileInfo(MaskSettings::getDefaultDir())) {
            // The library's own pictures are listed where they are, those not listed yet.
            QStringList unlisted;
            for (const QString &mask : masks)
                if (m_model->indexOf(mask) < 0)
                    unlisted.append(mask);
            m_model->addAllFromMask(unlisted);
            m_model->sortMasks();
            Q_EMIT masksAdded();
            return;
        }
        sources = masks;
    } else {
        sources = chosen;
    }
    setCursor(Qt::WaitCursor);
    // The listed names are copied now, on the GUI thread. m_adding is set before the start, so
    // isAdding is already true when the worker begins.
    m_adding = std::make_shared<AddWorker>(this, sources, m_model->listedNames());
    m_adding->start();
}

bool MaskSettingsDialog::isAdding() const
{
    return m_adding != nullptr;
}

void MaskSettingsDialog::addingEnded()
{
    // Cleared before masksAdded goes out, so a receiver may start the next import at once. Sorting
    // waits until here because the worker's files are appended in import order.
    m_adding.reset();
    m_model->sortMasks();
    unsetCursor();
    Q_EMIT masksAdded();
}

void MaskSettingsDialog::removeSelectedFromMaskList()
{
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    const qsizetype n = rows.size();
    const IoResult<UserDialogs::Answer> answer
        = Question(this,
                   QStringLiteral("Delete all selected masks?"),
                   QStringLiteral("<html>You have ") + QString::number(n) + QStringLiteral(" mask")
                       + (n == 1 ? QString() : QStringLiteral("s"))
                       + QStringLiteral(" selected. This will<p>delete all selected masks. Are you sure you "
                                        "want<p>to delete all selected masks from the list?<p>"))
              .kind(UserDialogs::WARNING_MESSAGE)
              .options(UserDialogs::YES_NO_OPTION)
              .ask();
    // A failed question, or any option other than 0, deletes nothing.
    if (!answer || answer.value().option != 0)
        return;
    std::vector<int> indexes;
    for (const QModelIndex &row : rows)
        indexes.push_back(row.row());
    // Highest row first: with rows 1 and 3 selected, removing row 1 first would move the other to
    // row 2, and the wrong mask would be deleted.
    std::sort(indexes.begin(), indexes.end(), std::greater<>());
    for (const int index : indexes)
        m_model->remove(index);
    m_list->clearSelection();
}

// Qt hides the dialog only after this returns, so closeRequested goes out while it is still
// visible. A running import is not interrupted by closing, only by the destructor.
void MaskSettingsDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    Q_EMIT closeRequested();
}

} // namespace orvella
