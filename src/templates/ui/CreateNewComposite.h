#pragma once

#include "canvas/DigitalCanvas.h"

#include <QDialog>
#include <QString>

class QLineEdit;

namespace orvella {

class DigitalCanvas;
class ImageProject;
class TemplateDesigner;

// "New Composite": asks for a new composite's name and the size of its largest print, proposes a
// name still free in the project and the size used last, checks the entries and hands a new blank
// canvas of that name and size to the designer. The composite is first written by the designer's
// save.
//
// GUI thread.
class CreateNewComposite : public QDialog
{
    Q_OBJECT

public:
    static constexpr int WIDTH = 370;
    static constexpr int HEIGHT = 255;

    // Shows the dialog modally over the owner with the texts (null or empty: the remembered size) and
    // returns once it is closed.
    static void open(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                     const QString &widthText, const QString &heightText);

    // Built and placed over the owner, not shown.
    CreateNewComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                       const QString &widthText, const QString &heightText);

    // Checks the entries in order; the first that fails shows its warning and keeps the dialog open.
    // On success the canvas goes to the designer, changed proposals are remembered in the project,
    // and the dialog closes.
    virtual void createComposite();

    const QString &getDefaultName() const { return m_defaultName; }
    const QString &getDefaultWidth() const { return m_defaultWidth; }
    const QString &getDefaultHeight() const { return m_defaultHeight; }
    QLineEdit *nameField() const { return m_nameField; }
    QLineEdit *widthField() const { return m_widthField; }
    QLineEdit *heightField() const { return m_heightField; }

protected:
    // The heading over the fields and the note below them.
    struct Texts
    {
        QString heading;
        QString note;
    };
    CreateNewComposite(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                       const QString &widthText, const QString &heightText, const Texts &texts);
    // Shows a dialog of this kind or of one built on it modally and returns once it is closed: what
    // every open does.
    template <typename Dialog>
    static void openModally(TemplateDesigner &designer, QWidget *owner, ImageProject &project,
                            const QString &widthText, const QString &heightText)
    {
        Dialog dialog(designer, owner, project, widthText, heightText);
        dialog.exec();
    }
    // The new blank canvas the dialog sizes and names.
    virtual DigitalCanvas::Result buildCanvas();
    TemplateDesigner &designer() const { return m_designer; }
    ImageProject &project() const { return m_project; }
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setDefaults();
    void buildDisplay(const QString &widthText, const QString &heightText, const Texts &texts);
    void warn(const QString &title, const QString &message);

    TemplateDesigner &m_designer;
    ImageProject &m_project;
    QLineEdit *m_nameField = nullptr;   // child
    QLineEdit *m_widthField = nullptr;  // child
    QLineEdit *m_heightField = nullptr; // child
    QString m_defaultName;
    QString m_defaultWidth;
    QString m_defaultHeight;
};

} // namespace orvella
