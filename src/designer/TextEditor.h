#pragma once

#include "framework/WindowViewListener.h"

#include <QColor>
#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;

namespace orvella {

class OvColorChooser;
class TextImage;

// "Edit Text": the text of a text layer with its font, size, style, colour, alignment and
// antialiasing. Nothing reaches the text image before OK; OK with text writes it all back, refits
// the layer, records the change with the designer and rebuilds the layer's text shadow. Cancel
// leaves the designer's text tool.
//
// The text image is not owned and outlives the dialog. GUI thread.
class TextEditor : public QDialog, public WindowViewListener
{
    Q_OBJECT

public:
    static constexpr char TITLE[] = "Edit Text";
    static constexpr int WIDTH = 400;
    static constexpr int HEIGHT = 300;
    static constexpr int FIRST_SIZE = 8;
    static constexpr int LAST_SIZE = 107;
    // The text area shows the chosen size within these points.
    static constexpr int SHOWN_SIZE_LEAST = 8;
    static constexpr int SHOWN_SIZE_MOST = 36;

    // Shows the dialog modally over the owner with the text image's values; true when OK stored
    // them.
    static bool open(TextImage &text, QWidget *owner);

    // Built with these values and placed over the owner, not shown. Style: 0 plain, 1 bold,
    // 2 italic, 3 both; alignment 0 left, 1 centre, 2 right.
    TextEditor(QWidget *owner,
               TextImage &text,
               const QColor &color,
               const QString &fontName,
               int fontStyle,
               bool antialias,
               float fontSize,
               const QString &currentText,
               int alignment);
    ~TextEditor() override;

    // The style after the Bold (TextImage::BOLD) or Italic (TextImage::ITALIC) toggle changed.
    static int changedStyle(int style, int face, bool selected);
    // Each line without its trailing blanks, joined again by its line breaks.
    static QString trimmedLines(const QString &text);
    // The built-in names followed by every installed family, repeats kept.
    static QStringList fontNames();

    // OK's step: false, after the "Enter Text" warning, when the text area is empty.
    bool save();

    int fontStyle() const { return m_style; }
    float fontSize() const { return m_size; }
    const QString &fontName() const { return m_fontName; }
    int alignment() const { return m_alignment; }
    const QColor &color() const { return m_color; }
    QComboBox *fontList() const { return m_fonts; }
    QComboBox *sizeList() const { return m_sizes; }
    QPlainTextEdit *textArea() const { return m_textArea; }
    QPushButton *colorButton() const { return m_colorButton; }

    // The colour chooser's OK.
    void actionPerformed(const WindowEvent &event) override;
    void stateChanged(const WindowEvent &) override {}
    void changedUpdate(const WindowEvent &) override {}
    void insertUpdate(const WindowEvent &) override {}
    void removeUpdate(const WindowEvent &) override {}
    void focusGained(const WindowEvent &) override {}
    void focusLost(const WindowEvent &) override {}

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildDisplay(const QString &currentText);
    void command(const QString &name, bool checked);
    void showChosenFace();
    void showColor();
    void setColorFromColorChooser();
    void showButtonColor();
    void rebuildShadow();

    TextImage &m_text;
    QColor m_color;
    QString m_fontName;
    int m_style;
    bool m_antialias;
    float m_size;
    int m_alignment;
    QComboBox *m_fonts = nullptr;         // child
    QComboBox *m_sizes = nullptr;         // child
    QPlainTextEdit *m_textArea = nullptr; // child
    QPushButton *m_colorButton = nullptr; // child
    QPointer<OvColorChooser> m_chooser;   // owns itself
};

} // namespace orvella
