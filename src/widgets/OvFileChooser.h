#pragma once

#include <QCheckBox>
#include <QFileDialog>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

namespace orvella {

class ExampleFileFilter;

// The program's one file and folder chooser. On Mac OS it wraps the system's native dialog; on every
// other system Qt's own file dialog (never the native one), which opens at a fixed size and can carry
// an image preview of the selected file. Both faces answer every show with 0 (approved) or 1
// (cancelled); an operation that exists on one face only does nothing on the other. The chooser
// remembers no folders: callers pass the start location and store what was chosen.
//
// GUI thread only: every entry checks it (GuiThreadCheck).
class OvFileChooser
{
public:
    class MyFileChooser;
    class ImagePreview;

    static constexpr int APPROVE_OPTION = 0;
    static constexpr int CANCEL_OPTION = 1;
    static constexpr int ERROR_OPTION = -1;

    static constexpr int FILES_ONLY = 0;
    static constexpr int DIRECTORIES_ONLY = 1;
    static constexpr int FILES_AND_DIRECTORIES = 2;

    OvFileChooser();
    // A folder is where the chooser opens; a file opens its folder (the native dialog preselects it).
    // A null or empty text is the system's default folder.
    explicit OvFileChooser(const QString &start);
    ~OvFileChooser();
    OvFileChooser(const OvFileChooser &) = delete;
    OvFileChooser &operator=(const OvFileChooser &) = delete;

    // The native dialog, or the dialog of the last show of the toolkit chooser (null before it).
    // Not owned by the caller.
    QFileDialog *getDialog() const;
    // The chosen file of the last approved show; null when nothing was chosen.
    QString getSelectedFile() const;
    QStringList getSelectedFiles() const;

    void setApproveButtonText(const QString &text);
    void setApproveButtonToolTipText(const QString &text);
    void setDialogTitle(const QString &title);
    void setFileFilter(const ExampleFileFilter &filter);
    // FILES_ONLY, DIRECTORIES_ONLY or FILES_AND_DIRECTORIES.
    void setFileSelectionMode(int mode);
    // No size leaves the toolkit dialog at its packed size.
    void setFileChooserDimension(std::optional<QSize> size);
    // Switches multiple selection on, whatever the argument says.
    void setMultiSelectionEnabled(bool enabled);
    // Adds or removes the "Show Preview" check box and the image preview beside the file list.
    void showImagePreview(bool show);

    int showOpenDialog(QWidget *parent);
    int showSaveDialog(QWidget *parent);
    int showDialog(QWidget *parent, const QString &approveButtonText);
    // Native dialog only: shows it modally; 1 on the other face.
    int show();

    // The toolkit chooser; null on Mac OS.
    MyFileChooser *chooser() const;
    // The "Show Preview" check box, while a preview is added.
    QCheckBox *previewCheckBox() const { return m_previewCheckBox; }

private:
    QPointer<QFileDialog> m_nativeDialog;  // owned; Mac OS only
    QPointer<QFileDialog> m_chooser;       // owned, a MyFileChooser; every other system
    int m_selectionMode = -1;              // native dialog only: 1 = folders, anything else = files
    QPointer<QCheckBox> m_previewCheckBox; // owned by the chooser's accessory panel
};

} // namespace orvella
