/*
 * Edits the drop shadows of the canvas's selected layers through a check box, four number fields
 * and a colour button. Data flows both ways: updateSettings fills the controls from one layer,
 * while edits go from the controls to the whole selection. Clicks and the colour chooser's answer
 * arrive as named commands in actionPerformed, whereas typing and sliding reach fieldEdited
 * through the fields' documents. The flag m_filling separates the two directions, so that showing
 * a layer does not write to the selection. The current colour is held in m_color, since no field
 * carries it.
 */
#include "designer/ShadowSettings.h"

#include "base/Question.h"
#include "base/SystemResources.h"
#include "base/UiUtils.h"
#include "base/settings/MessageSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TextImageShadow.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerEditing.h"
#include "designer/EffectDialogs.h"
#include "framework/TableLayout.h"
#include "framework/WindowEvent.h"
#include "project/ImageProject.h"
#include "widgets/NumericDocument.h"
#include "widgets/NumericField.h"
#include "widgets/OvColorChooser.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvella {

namespace {

const QString kTextShadowWarningTitle = QStringLiteral("Warning about opening with v3.x");
const QString kTextShadowWarning = QStringLiteral(
    "<html>PLEASE NOTE: Previous version of this program<p>(before v4.0) do not support drop shadows on<p>"
    "text layers. If you continue to save this<p>composite with a drop shadow on the text you<p>"
    "will not be able to open this composite in any<p>older versions of the software. If you wish to<p>"
    "remove the shadow please press \"Ok\" below,<p>remove the shadow from the text, and resave<p>"
    "the composite.");

// The first project version whose composites may carry text shadows.
constexpr double kTextShadowVersion = 1.3;

// The font tag is left open because Qt's rich text closes it at the end of the text.
QLabel *shadowLabel(const QString &text, QWidget *parent)
{
    return new QLabel(QStringLiteral("<html><font size=2>") + text, parent);
}

} // namespace

ShadowSettings::ShadowSettings(ImageProject *project,
                               DigitalCanvas &canvas,
                               int verticalOffset,
                               QWidget *owner,
                               DesignerEditing *editing)
    : QDialog(owner ? owner->window() : nullptr)
    , m_project(project)
    , m_canvas(&canvas)
    , m_editing(editing)
{
    setObjectName(QStringLiteral("ShadowSettings"));
    setWindowTitle(QStringLiteral("Shadow Settings"));
    setModal(false);
    // This also places and shows the dialog, so constructing it is enough to open it.
    buildDisplay(verticalOffset);
    EffectDialogs::bindKeys(this, m_editing);
}

ShadowSettings::~ShadowSettings()
{
    // The colour chooser is a window of its own and may still be open when the dialog goes.
    if (m_chooser)
        m_chooser->close();
}

// Makes a field whose document reports each change to fieldEdited, whether it comes from typing or
// from setValue. Insertions and removals are both connected, since deleting a digit changes the
// value as much as adding one. The field gets no parent here; buildDisplay puts it into the
// panel's layout.
NumericField *
ShadowSettings::addField(const QString &name, int value, int minimum, int maximum, int majorTick)
{
    auto *field = new NumericField(value, minimum, maximum, 1, majorTick);
    field->setObjectName(name);
    const auto edited = [this, field] {
        fieldEdited(field);
    };
    connect(field->numericDocument(), &NumericDocument::textInserted, this, edited);
    connect(field->numericDocument(), &NumericDocument::textRemoved, this, edited);
    return field;
}

void ShadowSettings::buildDisplay(int verticalOffset)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    outer->addWidget(panel);
    const double P = TableLayout::PREFERRED;
    // Columns come first, then rows, and cells are addressed from 0 as column,row. Columns 4 and
    // 9, 30 wide, hold the fields, and columns 5 and 10, 15 wide, their slider buttons. Four
    // numbers span cells: "1,1,7,1" runs from column 1 to column 7 in row 1. A new column shifts
    // the addresses below.
    auto *layout = new TableLayout({5, 0.5, P, 3, 30, 15, 10, 45, 3, 30, 15, 0.5, 5},
                                   {5, P, 8, P, 8, P, 8, P, TableLayout::FILL, 5},
                                   panel);

    // A check box shows its caption as plain text: the caption keeps only the small font.
    m_showShadow = new QCheckBox(QStringLiteral("Show drop shadow"), panel);
    m_showShadow->setObjectName(QStringLiteral("show-shadow"));
    QFont small = m_showShadow->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    m_showShadow->setFont(small);
    // Listens to clicked and not to toggled: setChecked in updateSettings sends no click, so
    // showing another layer does not create or remove shadows.
    connect(m_showShadow, &QCheckBox::clicked, this, [this] {
        actionPerformed(WindowEvent{m_showShadow, m_showShadow->objectName(), QStringLiteral("show-shadow")});
    });
    layout->addWidget(m_showShadow, QStringLiteral("1,1,7,1"));

    // The limits are in the fields' own units: opacity is a percentage from 0 to 100, while the
    // offsets run to 40 either way, negative ones included.
    m_radius = addField(QStringLiteral("edit-radius"), RADIUS, 1, 35, 5);
    m_opacity = addField(QStringLiteral("edit-opacity"), OPACITY, 0, 100, 10);
    m_offsetX = addField(QStringLiteral("edit-xoffset"), OFFSET, -40, 40, 10);
    m_offsetY = addField(QStringLiteral("edit-yoffset"), OFFSET, -40, 40, 10);

    const auto icon = [panel](const QString &name) {
        auto *label = new QLabel(panel);
        label->setPixmap(QPixmap::fromImage(SystemResources::getImageIcon(name)));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    const auto arrow = [this, panel](NumericField *field) {
        auto *button = new QPushButton(panel);
        button->setObjectName(field->objectName() + QStringLiteral("-slider"));
        button->setIcon(
            QIcon(QPixmap::fromImage(SystemResources::getImageIcon(QStringLiteral("small_down_arrow.gif")))));
        button->setToolTip(QStringLiteral("Slider"));
        // The button's command is the name of its field, and actionPerformed picks the slider by
        // that name. A field renamed in one place only would leave its button without effect.
        connect(button, &QPushButton::clicked, this, [this, button, field] {
            actionPerformed(WindowEvent{button, button->objectName(), field->objectName()});
        });
        return button;
    };
    layout->addWidget(icon(QStringLiteral("blur_radius.gif")), QStringLiteral("2,3,r,c"));
    layout->addWidget(m_radius, QStringLiteral("4,3"));
    layout->addWidget(arrow(m_radius), QStringLiteral("5,3"));
    layout->addWidget(shadowLabel(QStringLiteral("Offset X:"), panel), QStringLiteral("7,3"));
    layout->addWidget(m_offsetX, QStringLiteral("9,3"));
    layout->addWidget(arrow(m_offsetX), QStringLiteral("10,3"));
    layout->addWidget(icon(QStringLiteral("opacity.gif")), QStringLiteral("2,5,r,c"));
    layout->addWidget(m_opacity, QStringLiteral("4,5"));
    layout->addWidget(arrow(m_opacity), QStringLiteral("5,5"));
    layout->addWidget(shadowLabel(QStringLiteral("Offset Y:"), panel), QStringLiteral("7,5"));
    layout->addWidget(m_offsetY, QStringLiteral("9,5"));
    layout->addWidget(arrow(m_offsetY), QStringLiteral("10,5"));
    QLabel *colorLabel = shadowLabel(QStringLiteral("Color:"), panel);
    colorLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(colorLabel, QStringLiteral("2,7,5,7"));
    m_colorButton = new QPushButton(panel);
    m_colorButton->setObjectName(QStringLiteral("edit-colors"));
    m_colorButton->setToolTip(QStringLiteral("Shadow Color"));
    m_colorButton->setFlat(true);
    m_colorButton->setAutoFillBackground(true);
    m_colorButton->setStyleSheet(QStringLiteral("border: 1px solid black;"));
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        actionPerformed(
            WindowEvent{m_colorButton, m_colorButton->objectName(), QStringLiteral("edit-colors")});
    });
    layout->addWidget(m_colorButton, QStringLiteral("6,7,7,7"));

    // The controls are filled before the dialog is measured, and its size is fixed before the
    // move, which needs the final width.
    updateSettings();
    adjustSize();
    setFixedSize(sizeHint());
    if (const QWidget *owner = parentWidget()) {
        const QRect window = owner->frameGeometry();
        // Leaves 40 pixels to the owner's right edge: for an owner at x 100, 1000 wide, and a
        // dialog 200 wide, x is 100 + 1000 - 240 = 860. The vertical offset lets the caller place
        // the dialog below others.
        move(window.x() + window.width() - (width() + 40), window.y() + 80 + verticalOffset);
    }
    show();
}

void ShadowSettings::showButtonColor(const QColor &color)
{
    // createShadow and the colour chooser read this member, so the colour must be changed through
    // this method to keep the button in step with it.
    m_color = color;
    // The line border in the window's text colour: a black shadow colour still shows as a swatch
    // on the dark theme.
    m_colorButton->setProperty("swatch", color);
    // name() gives red, green and blue without the alpha; the property set above keeps the colour
    // whole.
    m_colorButton->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid %2;")
                                     .arg(color.name(), palette().color(QPalette::WindowText).name()));
}

void ShadowSettings::updateSettings(Layer *layer)
{
    // Each setValue below changes a field's document and so calls fieldEdited. Without the flag,
    // the first one would write a mixture of new and old values into the shadows of the selected
    // layers.
    m_filling = true;
    ImageShadow *shadow = layer ? layer->getShadow() : nullptr;
    const bool text = dynamic_cast<TextLayer *>(layer) != nullptr;
    m_showShadow->setChecked(shadow != nullptr);
    if (shadow) {
        m_radius->setValue(shadow->getShadowRadius());
        // A shadow holds its opacity as a fraction and the field as a whole percentage, so 0.5
        // shows as 50; createShadow and updateShadows divide by 100 again.
        m_opacity->setValue(int(shadow->getShadowOpacity() * 100.0f));
        m_offsetX->setValue(shadow->getShadowOffsetX());
        m_offsetY->setValue(shadow->getShadowOffsetY());
        showButtonColor(shadow->getShadowColor());
    } else {
        // Without a shadow the fields show the starting values for one, and text layers have a
        // radius and offsets of their own. A null layer gets the values of an ordinary one.
        m_radius->setValue(text ? TEXT_RADIUS : RADIUS);
        m_opacity->setValue(OPACITY);
        m_offsetX->setValue(text ? TEXT_OFFSET : OFFSET);
        m_offsetY->setValue(text ? TEXT_OFFSET : OFFSET);
        showButtonColor(Qt::black);
    }
    m_filling = false;
}

void ShadowSettings::updateSettings()
{
    updateSettings(EffectDialogs::layerToShow(*m_canvas));
}

void ShadowSettings::setCanvas(DigitalCanvas &canvas)
{
    // Only the pointer changes; the controls keep showing the former values until updateSettings
    // is called.
    m_canvas = &canvas;
}

// The commands come from this dialog's own buttons, except the last, which the colour chooser
// sends when its choice is confirmed. An unknown command is ignored.
void ShadowSettings::actionPerformed(const WindowEvent &event)
{
    const QString &command = event.command;
    if (command == QLatin1String("show-shadow")) {
        showShadows(m_showShadow->isChecked());
    } else if (command == QLatin1String("edit-radius")) {
        m_radius->showSlider();
    } else if (command == QLatin1String("edit-opacity")) {
        m_opacity->showSlider();
    } else if (command == QLatin1String("edit-xoffset")) {
        m_offsetX->showSlider();
    } else if (command == QLatin1String("edit-yoffset")) {
        m_offsetY->showSlider();
    } else if (command == QLatin1String("edit-colors")) {
        showColor();
    } else if (command == QLatin1String(CustomColorChooserDialog::kOkCommand)) {
        setColorFromColorChooser();
    }
}

void ShadowSettings::showShadows(bool show)
{
    // A copy: a new shadow may change nothing of the selection, but the list belongs to the canvas.
    const std::vector<Layer *> selected = m_canvas->getSelectedLayers();
    bool textShadow = false;
    for (Layer *layer : selected) {
        if (show) {
            // A layer that already has a shadow gets a new one with the values on display.
            createShadow(*layer);
            textShadow = textShadow || dynamic_cast<TextLayer *>(layer) != nullptr;
        } else {
            layer->setShadow(nullptr);
        }
    }
    // Asked once after the loop, however many text layers were changed. A project of version 1.2
    // brings the warning, one of 1.3 does not, and without a project there is no version to
    // compare.
    if (textShadow && MessageSwitches::getShowShadowWarning() && m_project
        && m_project->getProjectFileVersion() < kTextShadowVersion)
        warnAboutTextShadows();
    m_canvas->repaint();
    // Saved after the loop, so one undo step covers the change to the whole selection.
    if (m_editing)
        m_editing->saveUndoStep();
    m_canvas->setCanvasModified(true);
}

void ShadowSettings::warnAboutTextShadows()
{
    const UserDialogs::Answer answer = Question(this, kTextShadowWarningTitle, kTextShadowWarning)
                                           .kind(UserDialogs::WARNING_MESSAGE)
                                           .buttons({QStringLiteral("Ok")})
                                           .defaultButton(0)
                                           .checkBox(QStringLiteral("Don't show this to me again"))
                                           .answer();
    // Saves the settings file; a failed write is logged there and the setting in memory still
    // keeps the warning away for the rest of the run. The shadows stay as made.
    MessageSwitches::setShowShadowWarning(!answer.ticked);
}

// Builds a shadow from the controls and hands it to the layer, replacing the one it had. Text
// layers need their own shadow class, hence the cast. The layer is returned as it was passed in.
Layer &ShadowSettings::createShadow(Layer &layer)
{
    std::unique_ptr<ImageShadow> shadow;
    if (auto *text = dynamic_cast<TextLayer *>(&layer))
        shadow = std::make_unique<TextImageShadow>(text);
    else
        shadow = std::make_unique<ImageShadow>(&layer);
    shadow->setShadowColor(m_color);
    shadow->setShadowRadius(m_radius->getValue());
    shadow->setShadowOpacity(float(m_opacity->getValue()) / 100.0f);
    shadow->setShadowOffsetX(m_offsetX->getValue());
    shadow->setShadowOffsetY(m_offsetY->getValue());
    // A new shadow takes the user mask of the layer's first photo area and its rotation.
    ImageShadow *given = shadow.get();
    layer.setShadow(std::move(shadow));
    // The picture is made last, once the values are set and the layer holds the shadow. The plain
    // pointer is still good after the move, because ownership went to the layer and the object
    // stayed where it was.
    given->updateDropShadow();
    return layer;
}

void ShadowSettings::fieldEdited(const NumericField *field)
{
    // An emptied field is a stage of typing and has no number to apply yet, so the shadows keep
    // their former value until a digit follows.
    if (m_filling || field->text().isEmpty())
        return;
    updateShadows();
}

// Writes all four fields, not just the edited one, to each selected layer that has a shadow. With
// several layers selected, changing the radius therefore also gives them the opacity and offsets
// on display. Layers without a shadow stay without one, and colours are left alone.
void ShadowSettings::updateShadows()
{
    const std::vector<Layer *> &selected = m_canvas->getSelectedLayers();
    if (selected.empty())
        return;
    for (Layer *layer : selected) {
        ImageShadow *shadow = layer->getShadow();
        if (!shadow)
            continue;
        shadow->setShadowRadius(m_radius->getValue());
        shadow->setShadowOffsetX(m_offsetX->getValue());
        shadow->setShadowOffsetY(m_offsetY->getValue());
        shadow->setShadowOpacity(float(m_opacity->getValue()) / 100.0f);
        shadow->updateDropShadow();
    }
    m_canvas->repaint();
}

void ShadowSettings::showColor()
{
    // A chooser closed a moment ago may still wait for its deletion.
    if (m_chooser)
        m_chooser->close();
    // The chooser starts from the current colour and is not waited for; its choice comes back
    // later as the OK command, through actionPerformed.
    m_chooser = new OvColorChooser(
        this, QStringLiteral("Choose Shadow Color"), false, this, nullptr, m_color, this, false, false, true);
}

void ShadowSettings::setColorFromColorChooser()
{
    // The command may arrive when the chooser is already gone, and then there is no colour to
    // read.
    if (!m_chooser)
        return;
    const QColor chosen = m_chooser->getColor();
    // An invalid colour means that nothing was chosen, and the colour already on the button calls
    // for no redrawing.
    if (!chosen.isValid() || chosen == m_color)
        return;
    showButtonColor(chosen);
    // Only existing shadows are recoloured; for other layers the new colour waits in m_color until
    // their shadow is switched on.
    for (Layer *layer : m_canvas->getSelectedLayers()) {
        if (ImageShadow *shadow = layer->getShadow()) {
            shadow->setShadowColor(chosen);
            shadow->updateDropShadow();
        }
    }
    m_canvas->repaint();
}

void ShadowSettings::closeEvent(QCloseEvent *event)
{
    event->accept();
    // The dialog does not delete itself. The signal comes last because its receiver may destroy
    // the dialog, so no member should be used after it.
    Q_EMIT closeRequested();
}

} // namespace orvella
