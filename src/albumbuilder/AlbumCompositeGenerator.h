#pragma once

#include "framework/DialogPane.h"

#include <QPointer>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvella {

class AlbumMat;
class BuildAlbum;
class ImageProject;
class OvColorChooser;

// "Generate Composite Pages": turns the open album's page sides into composites of the current
// project, one a side (one twice as wide a panorama), named by a prefix and the page number. The
// dialog takes the prefix, the page range and the layer settings; "Generate Pages" runs the
// generation on a background task, which copies each side on the GUI thread, builds and saves its
// composite off screen and reports through a modal progress dialog and UiUtils.
//
// Threads: the dialog is the GUI thread's. Not modal; it deletes itself once closed. The run
// holds the dialog through a guarded pointer and reaches it through the GUI thread only.
class AlbumCompositeGenerator : public DialogPane
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 350;

    // Builds and shows the dialog over the main window for the album of the project.
    static AlbumCompositeGenerator *open(QWidget *mainWindow, ImageProject &project, BuildAlbum &album);

    AlbumCompositeGenerator(QWidget *mainWindow, ImageProject &project, BuildAlbum &album);
    ~AlbumCompositeGenerator() override;

    // The commands of the dialog's buttons and of the colour chooser ("OK").
    void actionPerformed(const QString &command);
    void handleActionEvent(const WindowEvent &event) override;

    // The album's sides that take part: entries 1 to the last laid-out page pair.
    int pageCount() const { return int(m_pages.size()); }
    // The name of page k (1-based) for the typed prefix, padded by the page count.
    QString createCompositeName(int pageNumber) const;
    static QString createCompositeName(const QString &prefix, int pageNumber, int pageCount);
    // Whether a run may start; the first failure shows its warning.
    bool validateValues();
    bool validateName(int start, int end);
    // Starts the run when the values pass.
    void generatePages();

    // Null until the forms are built.
    QLineEdit *prefixField() const { return m_prefix; }
    QLineEdit *startField() const { return m_start; }
    QLineEdit *endField() const { return m_end; }
    QComboBox *borderSizeBox() const { return m_borderSize; }
    QPushButton *borderColorButton() const { return m_borderColor; }
    QPushButton *backgroundColorButton() const { return m_backgroundColor; }
    QLineEdit *opacityField() const { return m_opacity; }
    QCheckBox *shadowsBox() const { return m_shadows; }

protected:
    void loadDialogPane(WindowForm *contentForm) override;
    void dropDialogPane() override;

private:
    class Run;

    void showColorChooser(bool border);
    void setSwatch(QPushButton *button, const QColor &colour);
    static QColor swatchColor(const QPushButton *button);

    QWidget *m_mainWindow; // not owned
    ImageProject &m_project;
    QString m_albumName;
    QColor m_matColor;
    QSize m_albumInches;
    QList<std::shared_ptr<AlbumMat>> m_pages;
    bool m_choosingBorder = true;
    QPointer<OvColorChooser> m_chooser;
    QLineEdit *m_prefix = nullptr;          // children of the content form
    QLineEdit *m_start = nullptr;
    QLineEdit *m_end = nullptr;
    QComboBox *m_borderSize = nullptr;
    QPushButton *m_borderColor = nullptr;
    QLineEdit *m_opacity = nullptr;
    QPushButton *m_backgroundColor = nullptr;
    QCheckBox *m_shadows = nullptr;
    bool m_running = false;
};

} // namespace orvella
