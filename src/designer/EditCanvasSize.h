#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace orvella {

class DigitalCanvas;
class TemplateDesigner;

// "Edit Canvas Size": the open composite's width and height in inches, optionally kept in
// proportion while typed, applied on OK either with the layout scaled along or with every layer
// keeping its inches about the page's centre (CanvasResize). A change is recorded by the
// designer's save step once, which is its one undo step; OK on the unchanged size records nothing.
//
// The canvas and the designer are not owned and outlive the dialog. GUI thread.
class EditCanvasSize : public QDialog
{
    Q_OBJECT

public:
    static constexpr char TITLE[] = "Edit Canvas Size";

    // Shows the dialog modally over the owner and returns once it is closed.
    static void open(DigitalCanvas &canvas, TemplateDesigner &designer, QWidget *owner);

    // Built and placed over the owner, not shown.
    EditCanvasSize(DigitalCanvas &canvas, TemplateDesigner &designer, QWidget *owner);

    // A size as the fields show it: whole numbers without a fraction ("8"), others as "8.5".
    static QString sizeText(double inches);

    // OK: checks both fields, applies the size and closes; a refused entry shows the number
    // warning and keeps the dialog open with the texts as typed.
    void setCanvasSize();

    QLineEdit *widthField() const { return m_width; }
    QLineEdit *heightField() const { return m_height; }
    QCheckBox *constrainBox() const { return m_constrain; }
    QCheckBox *resizeLayoutBox() const { return m_resizeLayout; }

private:
    void buildDisplay();
    // The changed field writes the other one while proportions are kept.
    void updateText(bool widthChanged);
    void showNumberMessage();

    DigitalCanvas &m_canvas;
    TemplateDesigner &m_designer;
    QLineEdit *m_width = nullptr;        // child
    QLineEdit *m_height = nullptr;       // child
    QCheckBox *m_constrain = nullptr;    // child
    QCheckBox *m_resizeLayout = nullptr; // child
    bool m_updatingWidth = false;
    bool m_updatingHeight = false;
};

} // namespace orvella
