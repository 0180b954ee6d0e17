#pragma once

#include <QDialog>
#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>

class QCheckBox;
class QLineEdit;
class QListView;
class QModelIndex;

namespace orvella {

class DesignerEditing;
class DigitalCanvas;
class Layer;
class MaskListModel;

// "Mask Settings": the designer's small non-modal tool window that keeps the user's library of
// mask pictures ("Mask Files" in the data home, MaskSettings), previews the chosen mask, turns it
// in quarter turns and applies it to the photo areas of the selected layers and to their shadows,
// or takes it off. An applied mask is copied, with its low-resolution copy, into "Masks" of the
// composite's folder, and the areas use that copy.
//
// The designer owns the dialog and the canvas; it replaces the canvas (setCanvas) and shows the
// selection (updateSettings) while the dialog lives, and destroys the dialog when it asks to be
// closed (closeRequested).
//
// Threads: GUI thread, except the add worker, which imports the chosen pictures on its own thread
// and hands each new library file to the list model on the GUI thread.
class MaskSettingsDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 190;
    static constexpr int HEIGHT = 400;

    // The preview: the mask scaled into 110 x 110, or "No Masks Available".
    class ImagePanel : public QWidget
    {
    public:
        static constexpr int BOX = 110;
        explicit ImagePanel(QWidget *parent = nullptr);
        void setImage(const QImage &image);
        const QImage &image() const { return m_image; }
        // The size the picture is drawn at.
        static QSize drawnSize(const QSize &picture);

    protected:
        void paintEvent(QPaintEvent *event) override;

    private:
        QImage m_image;
    };

    // The editing (not owned, may be null) takes the forwarded keys. The dialog docks at the right
    // of the owner's window, lower by the vertical offset, loads the library and shows itself.
    MaskSettingsDialog(DigitalCanvas &canvas, int verticalOffset, QWidget *owner, DesignerEditing *editing);
    ~MaskSettingsDialog() override;

    void setCanvas(DigitalCanvas &canvas);
    DigitalCanvas &getCanvas() const { return *m_canvas; }
    // Shows the layer's mask and rotation; the canvas's first selected layer, else its first.
    void updateSettings();
    void updateSettings(Layer *layer);

    // Applies the chosen mask to the selected layers while "Apply Mask" is ticked, else takes
    // their masks off. keepColour leaves the layers' colours as they are.
    void updateMasks(bool keepColour = false);
    // Previews the file (turned by the rotation); with apply, then updates the selected layers.
    // False for a missing or undecodable file (a listed one is removed from the library).
    bool loadMask(const QString &file, bool apply = true);
    // The mask and its low-resolution copy in "Masks" of the layer's composite; null on failure.
    QString createMaskCopy(const QString &mask, Layer &layer);
    void applyMask(const QString &mask, Layer &layer);
    void removeMask(Layer &layer);

    // The file chooser for pictures or for a folder of them; the add worker imports the choice.
    void addMaskDialog(bool folders);
    // Imports the pictures (folder: its masks) on the add worker.
    void addMasks(const QStringList &chosen, bool folders);
    // Asks, then deletes the selected masks from the library.
    void removeSelectedFromMaskList();
    // Back to the docked place when the dialog has left it.
    void moveDialogIfNeeded();

    MaskListModel &model() const { return *m_model; }
    QListView *listView() const { return m_list; }
    QCheckBox *applyBox() const { return m_apply; }
    QLineEdit *rotationField() const { return m_rotationField; }
    ImagePanel *preview() const { return m_preview; }
    float getRotation() const { return m_rotation; }
    // Whether the add worker is importing.
    bool isAdding() const;
    // The list's lowest selected entry's file; null without one.
    QString selectedFile() const;

Q_SIGNALS:
    // The close box was pressed: the designer closes the dialog.
    void closeRequested();
    // The add worker has listed and sorted what it imported.
    void masksAdded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    class AddWorker;

    void buildDisplay(int verticalOffset);
    void addDefaultMasks();
    void actionPerformed(const QString &command);
    void itemStateChanged();
    void listClicked(const QModelIndex &index);
    void listDoubleClicked(const QModelIndex &index);
    void rotate(float degrees);
    void selectRow(int row);
    void setApplyBoxSilently(bool ticked);
    void addingEnded();

    DigitalCanvas *m_canvas;    // not owned
    DesignerEditing *m_editing; // not owned
    MaskListModel *m_model = nullptr; // child
    ImagePanel *m_preview = nullptr;
    QCheckBox *m_apply = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_rotationField = nullptr;
    float m_rotation = 0.0f;
    bool m_keepColour = false;
    int m_lastClicked = 0;
    bool m_justLoaded = false;
    std::shared_ptr<AddWorker> m_adding;
};

} // namespace orvella
