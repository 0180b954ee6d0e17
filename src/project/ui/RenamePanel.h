#pragma once

#include "project/ImageRenaming.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;

namespace orvella {

class ImageData;
class ImageProject;
class WindowLayout;

// Renames project images: one image to a typed name (mode 0, "Rename Image"), or a list to names
// built from a base name, a running number and each image's own name (mode 1, "Rename Images";
// mode 2, embedded in the light table's Tool Box for the viewed group). Optionally the original
// files are renamed too, never onto an existing file. In a project older than file version 1.3
// the panel is disabled and a click anywhere on it says why.
//
// GUI thread. "OK" copies the fields and runs the renaming (ImageRenaming) on a worker; the panel
// repaints the light table, the editor and the filing column when it is done, and a dialog closes
// unless a problem stopped the rename.
class RenamePanel : public QWidget
{
    Q_OBJECT

public:
    using ImagePtr = std::shared_ptr<ImageData>;
    using ImageList = std::vector<ImagePtr>;

    static constexpr int SINGLE = 0;
    static constexpr int MULTIPLE = 1;
    static constexpr int EMBEDDED = 2;

    // The dialog that holds the panel (modes 0 and 1), closed when the rename is done; none for
    // the embedded panel. The project is not owned and must outlive the panel. The main window's
    // layout, none without a window, repaints its panels after a rename.
    RenamePanel(const ImageList &images,
                int mode,
                ImageProject *project,
                std::shared_ptr<WindowLayout> layout,
                QDialog *dialog = nullptr,
                QWidget *parent = nullptr);
    ~RenamePanel() override;

    // The modal dialogs, owned by and placed over the owner (the main window), shown at once
    // without waiting; each deletes itself when closed.
    static void spawnSingleRenameDialog(QWidget *owner,
                                        ImageProject *project,
                                        const ImagePtr &image,
                                        std::shared_ptr<WindowLayout> layout);
    static void spawnMultipleRenameDialog(QWidget *owner,
                                          ImageProject *project,
                                          const ImageList &images,
                                          std::shared_ptr<WindowLayout> layout);

    // The images to rename from now on; the end number and the example follow.
    void setImageList(const ImageList &images);
    // Base name "Image", start number 1 with its leading zeros.
    void resetDefaults();
    // Tells the photographer that a project made before file version 1.3 cannot rename images,
    // and waits until the message is closed. Any thread.
    void versionRenameConflict();

protected:
    // The click on a disabled panel of an old project.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class NumericalDocFilter;
    class ImageNameDocFilter;

    void buildBatchRenamePane();
    void buildSingleRenamePane();
    QWidget *buildButtons();
    void setUpListenersForContainer(QWidget *container);
    static void showVersionConflict();

    void positionChosen(QComboBox *chosen);
    void textChanged(QLineEdit *field);
    void updateExample();
    void checkForOkRename();
    void showHelpWindow();
    ImageRenaming::Pattern pattern() const;
    void startRename();
    void renameDone();

    ImageList m_images;
    int m_mode;
    ImageProject *m_project; // not owned
    std::shared_ptr<WindowLayout> m_layout;
    QDialog *m_dialog; // not owned
    std::vector<ImageRenaming::SplitName> m_splitNames;

    // Children of the panel; those of the other mode's pane stay null.
    QComboBox *m_baseBox = nullptr;
    QComboBox *m_numberBox = nullptr;
    QComboBox *m_imageBox = nullptr;
    QLineEdit *m_baseName = nullptr;
    QLineEdit *m_startNumber = nullptr;
    QLineEdit *m_endNumber = nullptr;
    QLabel *m_example = nullptr;
    QLineEdit *m_renameTo = nullptr;
    QCheckBox *m_renameOriginals = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace orvella
