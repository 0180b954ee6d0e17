#include "designer/TemplateDesignerPanel.h"

#include "base/AppState.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/FrameLayer.h"
#include "canvas/ImageArea.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/TextImage.h"
#include "canvas/TextLayer.h"
#include "designer/DesignerTints.h"
#include "designer/FullScreenDesigner.h"
#include "designer/MaskSettingsDialog.h"
#include "designer/ShadowSettings.h"
#include "framework/WidgetUtils.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

namespace orvella {

namespace {

// The room an effect dialog leaves below itself when the other one docks under it.
int offsetBelow(const QWidget *dialog)
{
    return dialog && dialog->isVisible() ? dialog->height() + 5 : 0;
}

} // namespace

// ---- Effects menu --------------------------------------------------------------------------------

void TemplateDesignerPanel::openEffectsMenu()
{
    closeEffectsMenu();
    const QAbstractButton *button = toolButton(QStringLiteral("showeffects"));
    QWidget *owner = m_container.getFrame() ? m_container.getFrame() : window();
    auto *menu = new QFrame(owner, Qt::Tool | Qt::FramelessWindowHint);
    menu->setObjectName(QStringLiteral("effectsmenu"));
    menu->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto *column = new QVBoxLayout(menu);
    const auto addBox = [&](const QString &text, const QString &name, bool shown, void (TemplateDesignerPanel::*opener)(bool)) {
        auto *box = new QCheckBox(text, menu);
        box->setObjectName(name);
        box->setChecked(shown);
        connect(box, &QCheckBox::clicked, this, [this, opener](bool checked) { (this->*opener)(checked); });
        column->addWidget(box);
    };
    addBox(QStringLiteral("Shadows..."), QStringLiteral("shadowwindow"), m_shadowDialog && m_shadowDialog->isVisible(),
           &TemplateDesignerPanel::showShadowDialog);
    addBox(QStringLiteral("Masks..."), QStringLiteral("maskwindow"), m_maskDialog && m_maskDialog->isVisible(),
           &TemplateDesignerPanel::showMaskDialog);
    menu->adjustSize();
    if (button)
        menu->move(button->mapToGlobal(QPoint(0, button->height())));
    m_effectsMenu = menu;
    menu->show();
}

void TemplateDesignerPanel::closeEffectsMenu()
{
    if (m_effectsMenu) {
        m_effectsMenu->hide();
        m_effectsMenu->deleteLater();
    }
    m_effectsMenu = nullptr;
}

// ---- Effect dialogs ------------------------------------------------------------------------------

void TemplateDesignerPanel::showShadowDialog(bool show)
{
    if (m_shadowDialog) {
        // The dialog may be asking from its own close event: it goes once that is over.
        m_shadowDialog->hide();
        m_shadowDialog->deleteLater();
        m_shadowDialog = nullptr;
    }
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (show && canvas) {
        auto *dialog = new ShadowSettings(AppState::getProject(), *canvas, offsetBelow(m_maskDialog),
                                          m_container.getFrame(), this);
        WidgetUtils::addEscCloseListener(dialog);
        connect(dialog, &ShadowSettings::closeRequested, this, [this] { showShadowDialog(false); });
        m_shadowDialog = dialog;
    }
    if (m_effectsMenu) {
        if (auto *box = m_effectsMenu->findChild<QCheckBox *>(QStringLiteral("shadowwindow")))
            box->setChecked(m_shadowDialog != nullptr);
    }
}

void TemplateDesignerPanel::showMaskDialog(bool show)
{
    if (m_maskDialog) {
        m_maskDialog->hide();
        m_maskDialog->deleteLater();
        m_maskDialog = nullptr;
    }
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (show && canvas) {
        auto *dialog = new MaskSettingsDialog(*canvas, offsetBelow(m_shadowDialog), m_container.getFrame(), this);
        WidgetUtils::addEscCloseListener(dialog);
        connect(dialog, &MaskSettingsDialog::closeRequested, this, [this] { showMaskDialog(false); });
        m_maskDialog = dialog;
    }
    if (m_effectsMenu) {
        if (auto *box = m_effectsMenu->findChild<QCheckBox *>(QStringLiteral("maskwindow")))
            box->setChecked(m_maskDialog != nullptr);
    }
}

ShadowSettings *TemplateDesignerPanel::getShadowDialog() const
{
    return m_shadowDialog;
}

MaskSettingsDialog *TemplateDesignerPanel::getMaskDialog() const
{
    return m_maskDialog;
}

// ---- Editing for the effect dialogs --------------------------------------------------------------

void TemplateDesignerPanel::undo()
{
    m_designer->undo();
}

void TemplateDesignerPanel::redo()
{
    m_designer->redo();
}

void TemplateDesignerPanel::saveUndoStep()
{
    m_designer->saveCanvas();
}

// ---- Colour choosers -----------------------------------------------------------------------------

QColor TemplateDesignerPanel::getTint() const
{
    return m_tints->tint();
}

void TemplateDesignerPanel::setTint()
{
    m_tints->openChooser(false, m_container.getFrame());
}

void TemplateDesignerPanel::setBorderTint()
{
    m_tints->openChooser(true, m_container.getFrame());
}

void TemplateDesignerPanel::setTintFromColorChooser()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    const std::optional<QColor> chosen = canvas ? m_tints->chosenColorFor(m_tints->tint()) : std::nullopt;
    if (!chosen)
        return;
    m_tints->showButtonColor(QStringLiteral("selecttint"), *chosen);
    // The next edit's undo step takes the colour with it.
    for (Layer *layer : canvas->getSelectedLayers())
        layer->setColor(*chosen);
    canvas->repaint();
    canvas->setCanvasModified(true);
}

void TemplateDesignerPanel::setBorderTintFromColorChooser()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    const std::optional<QColor> chosen
        = canvas ? m_tints->chosenColorFor(m_tints->borderTint()) : std::nullopt;
    if (!chosen)
        return;
    m_tints->showButtonColor(QStringLiteral("selectbordertint"), *chosen);
    for (Layer *layer : canvas->getSelectedLayers()) {
        if (auto *text = dynamic_cast<TextLayer *>(layer)) {
            text->setBorderColor(*chosen);
            text->getTextImage().updateString();
            continue;
        }
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->setBorderColor(*chosen);
    }
    canvas->repaint();
    canvas->setCanvasModified(true);
    m_designer->saveCanvas();
}

// ---- Opacity window ------------------------------------------------------------------------------

QDialog *TemplateDesignerPanel::opacityDialog() const
{
    return m_opacityDialog;
}

QSlider *TemplateDesignerPanel::opacitySlider() const
{
    return m_opacitySlider;
}

void TemplateDesignerPanel::opacityFieldPressed()
{
    DigitalCanvas *canvas = m_designer->getDigitalCanvas();
    if (!canvas)
        return;
    for (const Layer *layer : canvas->getSelectedLayers()) {
        if (dynamic_cast<const FrameLayer *>(layer)) {
            showWarning(QStringLiteral("Error"),
                        QStringLiteral("<html>The opacity cannot be set for a frame layer. <p>"));
            return;
        }
    }
    showOpacityDialog();
}

void TemplateDesignerPanel::showOpacityDialog()
{
    if (m_opacityDialog)
        return;
    QWidget *owner = m_container.getFrame() ? m_container.getFrame() : window();
    auto *dialog = new QDialog(owner, Qt::Tool);
    dialog->setObjectName(QStringLiteral("opacitywindow"));
    WidgetUtils::setDialogUndecorated(dialog, true);
    // The opacity field keeps the keys: what is typed there moves the slider.
    dialog->setAttribute(Qt::WA_ShowWithoutActivating);
    dialog->setFixedSize(40, 100);
    auto *column = new QVBoxLayout(dialog);
    column->setContentsMargins(2, 4, 2, 4);
    column->addWidget(m_opacitySlider, 0, Qt::AlignHCenter);
    m_opacitySlider->show();
    if (const QLineEdit *opacity = field(QStringLiteral("opacity")))
        dialog->move(opacity->mapToGlobal(QPoint(0, 20)));
    m_opacityMoved = false;
    m_opacityDialog = dialog;
    dialog->installEventFilter(this);
    qApp->installEventFilter(this);
    dialog->show();
}

void TemplateDesignerPanel::opacityDialogEvent(QObject *watched, QEvent *event)
{
    bool closing = false;
    if (watched == m_opacityDialog.data()) {
        closing = event->type() == QEvent::WindowDeactivate;
    } else if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *pressed = static_cast<QWidget *>(watched);
        closing = pressed != m_opacityDialog && !m_opacityDialog->isAncestorOf(pressed)
                  && pressed != field(QStringLiteral("opacity"));
    }
    if (closing)
        closeOpacityDialog();
}

void TemplateDesignerPanel::closeOpacityDialog()
{
    QDialog *dialog = m_opacityDialog;
    if (!dialog)
        return;
    m_opacityDialog = nullptr;
    qApp->removeEventFilter(this);
    dialog->removeEventFilter(this);
    dialog->hide();
    m_opacitySlider->hide();
    m_opacitySlider->setParent(this);
    dialog->deleteLater();
    m_designer->saveCanvas();
    if (m_opacityMoved) {
        if (DigitalCanvas *canvas = m_designer->getDigitalCanvas())
            canvas->setCanvasModified(true);
    }
}

} // namespace orvella
