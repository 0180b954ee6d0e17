/*
 * Edits a text image through working copies: open reads the current values into a dialog on the
 * stack, and the widgets change only the dialog's members until OK. Button clicks pass through
 * command, which picks the action by name, while the font and size lists write their members from
 * their own signal handlers. OK runs save, then accept, then rebuildShadow, so the shadow is made
 * from the text already stored. The colour chooser works beside the dialog and reports back
 * through actionPerformed.
 */
#include "designer/TextEditor.h"

#include "base/NumberText.h"
#include "base/SystemUtils.h"
#include "base/UiUtils.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextImageShadow.h"
#include "canvas/TextLayer.h"
#include "framework/DialogDefaults.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "widgets/CustomColorChooserDialog.h"
#include "widgets/OvColorChooser.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace orvella {

bool TextEditor::open(TextImage &text, QWidget *owner)
{
    // The getters are read once here, so later changes to the text image do not reach the open
    // dialog.
    TextEditor dialog(owner,
                      text,
                      text.getColor(),
                      text.getFontFamily(),
                      text.getStyle(),
                      text.getAntialias(),
                      text.getFontSize(),
                      text.getText(),
                      text.getTextAlignment());
    return dialog.exec() == QDialog::Accepted;
}

TextEditor::TextEditor(QWidget *owner,
                       TextImage &text,
                       const QColor &color,
                       const QString &fontName,
                       int fontStyle,
                       bool antialias,
                       float fontSize,
                       const QString &currentText,
                       int alignment)
    : QDialog(owner)
    , m_text(text)
    , m_color(color.isValid() ? color : QColor(Qt::black))
    , m_fontName(fontName)
    , m_style(fontStyle)
    , m_antialias(antialias)
    , m_size(fontSize)
    , m_alignment(alignment)
{
    // Only a null string brings up the prompt; an empty but non-null text opens an empty area.
    buildDisplay(currentText.isNull() ? QStringLiteral("Enter text here") : currentText);
}

// The chooser pointer is a QPointer and turns null when the chooser is destroyed, so close is only
// called on one that still exists.
TextEditor::~TextEditor()
{
    // The chooser would call this listener when it closes.
    if (m_chooser)
        m_chooser->close();
}

// Sets or clears one bit and leaves the other alone: plain 0 with italic 2 selected gives 2,
// adding bold 1 gives 3, and clearing bold from 3 gives 2 again.
int TextEditor::changedStyle(int style, int face, bool selected)
{
    return selected ? (style | face) : (style & ~face);
}

QString TextEditor::trimmedLines(const QString &text)
{
    // The lookahead leaves the line break in place, so "a  \n b\t" becomes "a\n b": blanks at the
    // start of a line stay, and the number of lines does not change.
    static const QRegularExpression trailingBlanks(QStringLiteral("[ \\t]+(?=\\n|$)"));
    QString trimmed = text;
    return trimmed.replace(trailingBlanks, QString());
}

QStringList TextEditor::fontNames()
{
    // The built-in names come first, so index 0, the fallback for an unknown font, is the first of
    // them whenever that list has entries. A repeated name is found at its earlier position.
    return SystemUtils::getDefaultWindowsFonts() + QFontDatabase::families();
}

void TextEditor::buildDisplay(const QString &currentText)
{
    setWindowTitle(QString::fromLatin1(TITLE));
    setModal(true);
    // Cells are addressed as "column,row" counted from 0, and the even rows are gaps. The four
    // content rows are therefore 1, 3, 5 and 7, and a row inserted in the list shifts the
    // addresses below it.
    auto *layout = new TableLayout(
        {10, TableLayout::FILL, 10}, {10, 25, 10, 23, 5, TableLayout::FILL, 5, 28, 10}, this);

    auto *fontRow = new QWidget(this);
    auto *fontLayout
        = new TableLayout({TableLayout::FILL, 10, 65, 10, 35, 5, 35, 5, 35}, {TableLayout::FILL}, fontRow);
    m_fonts = new QComboBox(fontRow);
    m_fonts->setObjectName(QStringLiteral("font"));
    const QStringList names = fontNames();
    m_fonts->addItems(names);
    // A font that is not in the list gives -1, which is raised to 0. The name is then taken from
    // the list as well, so that OK stores the font the box shows and not the missing one.
    m_fonts->setCurrentIndex(std::max(0, static_cast<int>(names.indexOf(m_fontName))));
    if (m_fonts->currentIndex() == 0)
        m_fontName = names.value(0);
    fontLayout->addWidget(m_fonts, QStringLiteral("0,0"));
    m_sizes = new QComboBox(fontRow);
    m_sizes->setObjectName(QStringLiteral("size"));
    m_sizes->setEditable(true);
    m_sizes->setInsertPolicy(QComboBox::NoInsert);
    for (int size = FIRST_SIZE; size <= LAST_SIZE; ++size)
        m_sizes->addItem(QString::number(size));
    // The list shows whole points, but m_size keeps its fraction: 12.4 selects index 12 - 8 = 4,
    // and OK without touching the list still stores 12.4. A size outside 8 to 107, such as 120,
    // has no entry and is put in the edit field as text.
    const int shownSize = static_cast<int>(std::lround(m_size));
    if (shownSize >= FIRST_SIZE && shownSize <= LAST_SIZE)
        m_sizes->setCurrentIndex(shownSize - FIRST_SIZE);
    else
        m_sizes->setEditText(QString::number(shownSize));
    fontLayout->addWidget(m_sizes, QStringLiteral("2,0"));
    auto *alignments = new QButtonGroup(fontRow);
    const struct
    {
        const char *icon;
        const char *command;
        const char *tip;
    } aligns[] = {{":/image/text_left.gif", "alignleft", "Align left"},
                  {":/image/text_center.gif", "aligncenter", "Align center"},
                  {":/image/text_right.gif", "alignright", "Align right"}};
    for (int i = 0; i < 3; ++i) {
        auto *toggle = new QToolButton(fontRow);
        toggle->setIcon(QIcon(QString::fromLatin1(aligns[i].icon)));
        toggle->setToolTip(QString::fromLatin1(aligns[i].tip));
        toggle->setCheckable(true);
        // The loop index serves as both the button id and the alignment code, so the order of the
        // table must stay left, centre, right.
        toggle->setChecked(i == m_alignment);
        alignments->addButton(toggle, i);
        const QString name = QString::fromLatin1(aligns[i].command);
        // The group is exclusive, so clicking the toggle that is already down leaves it down;
        // command ignores the checked value for alignments.
        connect(toggle, &QToolButton::clicked, this, [this, name](bool on) { command(name, on); });
        // Toggles 0, 1 and 2 land in columns 4, 6 and 8; the odd columns are gaps.
        fontLayout->addWidget(toggle, QString::number(4 + 2 * i) + QStringLiteral(",0"));
    }
    layout->addWidget(fontRow, QStringLiteral("1,1"));

    auto *styleRow = new QWidget(this);
    auto *styleLayout
        = new TableLayout({50, 28, 20, 70, 2, 70, 15, TableLayout::FILL}, {TableLayout::FILL}, styleRow);
    styleLayout->addWidget(new QLabel(QStringLiteral("Color:  "), styleRow), QStringLiteral("0,0"));
    m_colorButton = new QPushButton(styleRow);
    m_colorButton->setToolTip(QStringLiteral("Text color"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and one with the focus
    // would take the Enter key from OK.
    m_colorButton->setAutoDefault(false);
    showButtonColor();
    connect(m_colorButton, &QPushButton::clicked, this, [this] { command(QStringLiteral("color"), false); });
    styleLayout->addWidget(m_colorButton, QStringLiteral("1,0"));
    auto *bold = new QPushButton(QStringLiteral("Bold"), styleRow);
    QFont boldFont = bold->font();
    boldFont.setBold(true);
    bold->setFont(boldFont);
    bold->setCheckable(true);
    bold->setChecked((m_style & TextImage::BOLD) != 0);
    bold->setAutoDefault(false);
    connect(bold, &QPushButton::clicked, this, [this](bool on) { command(QStringLiteral("bold"), on); });
    styleLayout->addWidget(bold, QStringLiteral("3,0"));
    auto *italic = new QPushButton(QStringLiteral("Italic"), styleRow);
    QFont italicFont = italic->font();
    italicFont.setItalic(true);
    italic->setFont(italicFont);
    italic->setCheckable(true);
    italic->setChecked((m_style & TextImage::ITALIC) != 0);
    italic->setAutoDefault(false);
    connect(italic, &QPushButton::clicked, this, [this](bool on) { command(QStringLiteral("italic"), on); });
    styleLayout->addWidget(italic, QStringLiteral("5,0"));
    auto *antialias = new QCheckBox(QStringLiteral("Antialias"), styleRow);
    antialias->setChecked(m_antialias);
    connect(
        antialias, &QCheckBox::clicked, this, [this](bool on) { command(QStringLiteral("antialias"), on); });
    styleLayout->addWidget(antialias, QStringLiteral("7,0"));
    layout->addWidget(styleRow, QStringLiteral("1,3"));

    m_textArea = new QPlainTextEdit(currentText, this);
    layout->addWidget(m_textArea, QStringLiteral("1,5"));
    // Needs the text area, so it cannot run before that widget exists.
    showChosenFace();

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout({0.5, 100, 25, 90, 0.5}, {TableLayout::FILL}, buttons);
    auto *ok = new QPushButton(QStringLiteral("OK"), buttons);
    DialogDefaults::setMainAction(ok);
    connect(ok, &QPushButton::clicked, this, [this] { command(QStringLiteral("ok"), false); });
    buttonLayout->addWidget(ok, QStringLiteral("1,0"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), buttons);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { command(QStringLiteral("cancel"), false); });
    buttonLayout->addWidget(cancel, QStringLiteral("3,0"));
    layout->addWidget(buttons, QStringLiteral("1,7"));

    // Choices count only from here on: the initial selection keeps the text's own values.
    connect(m_fonts, &QComboBox::currentIndexChanged, this, [this](int index) {
        // An index of -1 means that nothing is selected; the last font name is then kept.
        if (index >= 0)
            m_fontName = m_fonts->itemText(index);
        showChosenFace();
    });
    connect(m_sizes, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        // Text that does not read as a number, for instance while the field is being retyped,
        // leaves m_size at its last good value, and that is what OK would store.
        if (const std::optional<float> size = NumberText::toFloat(text))
            m_size = *size;
        showChosenFace();
    });

    setFixedSize(WIDTH, HEIGHT);
    // Placement uses size(), so the fixed size has to be set first.
    if (parentWidget())
        move(UiUtils::getLocationRelativeTo(size(), parentWidget()->window()->frameGeometry()));
}

void TextEditor::showEvent(QShowEvent *event)
{
    // The focus and selection are set on showing, so typing replaces the whole text at once, be it
    // the prompt or the current text.
    QDialog::showEvent(event);
    m_textArea->setFocus();
    m_textArea->selectAll();
}

// The names must match those given in buildDisplay; an unknown name does nothing. The checked
// value matters only for bold, italic and antialias.
void TextEditor::command(const QString &name, bool checked)
{
    if (name == QLatin1String("bold")) {
        m_style = changedStyle(m_style, TextImage::BOLD, checked);
        showChosenFace();
    } else if (name == QLatin1String("italic")) {
        m_style = changedStyle(m_style, TextImage::ITALIC, checked);
        showChosenFace();
    } else if (name == QLatin1String("antialias")) {
        m_antialias = checked;
    } else if (name == QLatin1String("alignleft")) {
        m_alignment = TextImage::ALIGN_LEFT;
    } else if (name == QLatin1String("aligncenter")) {
        m_alignment = TextImage::ALIGN_CENTER;
    } else if (name == QLatin1String("alignright")) {
        m_alignment = TextImage::ALIGN_RIGHT;
    } else if (name == QLatin1String("color")) {
        showColor();
    } else if (name == QLatin1String("ok")) {
        // A refused save leaves the dialog open with the entries intact. accept hides the dialog
        // and ends the modal loop, but control returns here before open does, so the members are
        // still valid for the shadow.
        if (save()) {
            accept();
            rebuildShadow();
        }
    } else if (name == QLatin1String("cancel")) {
        // The canvas may have no template designer, in which case there is no text tool to leave.
        if (TemplateDesigner *designer = m_text.getLayer()->getCanvas()->getTemplateDesigner())
            designer->setEditText(false);
        reject();
    }
}

void TextEditor::showChosenFace()
{
    // The text reads in the face, style and size it will have on the canvas; sizes beyond what a
    // few lines of the area hold show at the largest that does.
    QFont face(m_fontName);
    face.setBold((m_style & TextImage::BOLD) != 0);
    face.setItalic((m_style & TextImage::ITALIC) != 0);
    // Only the display is limited: with a size of 107 the area shows 36 points and with 4 it shows
    // 8, while m_size goes to the text image unchanged.
    face.setPointSizeF(std::clamp(double(m_size), double(SHOWN_SIZE_LEAST), double(SHOWN_SIZE_MOST)));
    m_textArea->setFont(face);
}

void TextEditor::showColor()
{
    // One chooser at a time: a further click on the colour button is ignored until the earlier
    // chooser has been destroyed and the QPointer is null again.
    if (m_chooser)
        return;
    m_chooser = new OvColorChooser(
        this, QStringLiteral("Choose Text Color"), true, this, nullptr, m_color, this, false, false, true);
}

void TextEditor::actionPerformed(const WindowEvent &event)
{
    // Any other command leaves the colour as it was.
    if (event.command == QLatin1String(CustomColorChooserDialog::kOkCommand))
        setColorFromColorChooser();
}

void TextEditor::setColorFromColorChooser()
{
    if (!m_chooser)
        return;
    // The colour is read from the chooser itself, not from the event, so the chooser must still
    // exist; an invalid colour keeps the present one.
    const QColor chosen = m_chooser->getColor();
    if (!chosen.isValid())
        return;
    m_color = chosen;
    showButtonColor();
}

void TextEditor::showButtonColor()
{
    // The line border in the dialog's text colour: a black text colour still shows as a swatch on
    // the dark theme.
    m_colorButton->setProperty("swatch", m_color);
    // The style sheet takes the colour as #rrggbb without its alpha; the property keeps the full
    // colour.
    m_colorButton->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: 1px solid %2; }")
                                     .arg(m_color.name(), palette().color(QPalette::WindowText).name()));
}

// The emptiness test comes before the first setter, so a refused OK leaves the text image
// untouched.
bool TextEditor::save()
{
    const QString typed = m_textArea->toPlainText();
    if (typed.isEmpty()) {
        UiUtils::showMessageLater(
            this,
            QStringLiteral("<html>Please enter in some text. <p><p>If you would like to remove "
                           "the text layer <p>please use the \"-\" button on the layers panel."),
            QStringLiteral("Enter Text"),
            UserDialogs::WARNING_MESSAGE);
        return false;
    }
    m_text.setAntialias(m_antialias);
    m_text.setColor(m_color);
    m_text.setFontSize(m_size);
    m_text.setStyle(m_style);
    m_text.setText(trimmedLines(typed));
    m_text.setFontFamily(m_fontName);
    m_text.setTextAlignment(m_alignment);
    // Runs after all the setters, so the string and then the layer size are worked out from the
    // complete new set of values.
    m_text.updateString();
    m_text.updateLayerSize();
    DigitalCanvas *canvas = m_text.getLayer()->getCanvas();
    canvas->saveCanvas();
    canvas->setCanvasModified(true);
    return true;
}

// Replaces the shadow with a new one built on the edited text and carries over radius, colour,
// opacity and offsets. A layer without a shadow does not gain one.
void TextEditor::rebuildShadow()
{
    TextLayer *layer = m_text.getTextLayer();
    ImageShadow *old = layer->getShadow();
    if (!old)
        return;
    auto shadow = std::make_unique<TextImageShadow>(layer);
    DigitalCanvas *canvas = m_text.getLayer()->getCanvas();
    // The new shadow still has its starting colour here; the comparison would lose its meaning
    // after the colour is copied below.
    if (shadow->getShadowColor() != old->getShadowColor())
        canvas->setCanvasModified(true);
    shadow->setShadowRadius(old->getShadowRadius());
    shadow->setShadowColor(old->getShadowColor());
    shadow->setShadowOpacity(old->getShadowOpacity());
    shadow->setShadowOffsetX(old->getShadowOffsetX());
    shadow->setShadowOffsetY(old->getShadowOffsetY());
    shadow->updateDropShadow();
    // The layer takes ownership of the new shadow, so the old pointer must not be used from here
    // on.
    layer->setShadow(std::move(shadow));
    canvas->repaint();
}

} // namespace orvella
