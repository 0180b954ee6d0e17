/*
 * Joins a model, a text editor and two arrow buttons, with the model holding the value. An arrow
 * press runs step(), which moves the model and hands the result to setValue, and that writes the
 * model's text back into the editor. Typing comes the other way through tryValue, which leaves the
 * typed text alone. getValue settles a difference between the editor's text and the model's before
 * it answers. The editor panel and its layout must exist before setEditor runs, since the editor
 * is placed there.
 */
#include "widgets/spinner/SpinnerControl.h"

#include "framework/GuiThreadCheck.h"
#include "widgets/RepeatTimer.h"
#include "framework/TableLayout.h"
#include "widgets/spinner/AbstractSpinnerModel.h"
#include "widgets/spinner/DefaultSpinnerEditor.h"
#include "widgets/spinner/SpinnerEditor.h"
#include "widgets/spinner/SpinnerModel.h"

#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QToolButton>

namespace orvella {

void SpinnerControl::ArrowIcon::paint(QPainter &painter, Direction direction, double x, double y)
{
    QPainterPath triangle;
    triangle.moveTo(x, y);
    triangle.lineTo(x + kWidth, y);
    triangle.lineTo(x + kWidth / 2.0, y + kHeight);
    triangle.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (direction == Direction::Up) {
        // Turning about the box's centre keeps the flipped triangle in the same box: drawn at (0,
        // 0), the centre is (3.5, 2), so the tip moves from (3.5, 4) to (3.5, 0).
        const QPointF centre(x + kWidth / 2.0, y + kHeight / 2.0);
        painter.translate(centre);
        painter.rotate(180.0);
        painter.translate(-centre);
    }
    painter.fillPath(triangle, Qt::black);
    painter.restore();
}

QIcon SpinnerControl::ArrowIcon::icon(Direction direction)
{
    QPixmap pixmap(kWidth, kHeight);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paint(painter, direction, 0.0, 0.0);
    painter.end();
    return QIcon(pixmap);
}

SpinnerControl::SpinnerControl(std::unique_ptr<SpinnerModel> model, QWidget *parent)
    : QWidget(parent)
    , m_model(std::move(model))
{
    GuiThreadCheck::assertGuiThread("SpinnerControl");
    Q_ASSERT(m_model);
    auto *layout = new TableLayout({TableLayout::FILL, 25}, {TableLayout::FILL}, this);

    m_editorPanel = new QWidget(this);
    new TableLayout({TableLayout::FILL}, {TableLayout::FILL}, m_editorPanel);
    layout->addWidget(m_editorPanel, "0,0");

    auto *arrows = new QWidget(this);
    auto *arrowLayout = new TableLayout({TableLayout::FILL}, {TableLayout::FILL, TableLayout::FILL}, arrows);
    auto *up = new QToolButton(arrows);
    up->setObjectName("up");
    up->setIcon(ArrowIcon::icon(ArrowIcon::Direction::Up));
    auto *down = new QToolButton(arrows);
    down->setObjectName("down");
    down->setIcon(ArrowIcon::icon(ArrowIcon::Direction::Down));
    for (QToolButton *button : {up, down}) {
        button->setIconSize(QSize(ArrowIcon::kWidth, ArrowIcon::kHeight));
        button->setFocusPolicy(Qt::NoFocus);
    }
    arrowLayout->addWidget(up, "0,0");
    arrowLayout->addWidget(down, "0,1");
    layout->addWidget(arrows, "1,0");
    m_upButton = up;
    m_downButton = down;

    m_repeat = new RepeatTimer([this] { step(); }, this);
    armButton(m_upButton, true);
    armButton(m_downButton, false);

    setEditor(new DefaultSpinnerEditor(m_model->getMaximumLength()));
}

SpinnerControl::~SpinnerControl() = default;

void SpinnerControl::armButton(QAbstractButton *button, bool up)
{
    connect(button, &QAbstractButton::pressed, this, [this, up] {
        // step() does nothing unless m_held is set, so the flag comes first. Stepping before the
        // timer starts lets a short click move the value once.
        m_held = true;
        m_stepUp = up;
        step();
        m_repeat->start(kRepeatMs, kRepeatMs);
    });
    connect(button, &QAbstractButton::released, this, [this] {
        m_held = false;
        m_repeat->stop();
    });
}

void SpinnerControl::step()
{
    if (!m_held) {
        m_repeat->stop();
        return;
    }
    // The model has already moved when its answer reaches setValue, which then refreshes the
    // editor. With a step of 1, a refused 12x typed after an accepted 12 gives way to 13.
    setValue(m_stepUp ? getNextValue() : getPreviousValue());
}

QVariant SpinnerControl::getValue()
{
    GuiThreadCheck::assertGuiThread("SpinnerControl::getValue");
    // With a step of 0.1, a typed 1.234 is already in the model while the model's text is 1.2.
    // setValue reads 1.234 again and shows 1.2, so the answer keeps its digits. A refused text is
    // reverted and the old value is answered.
    if (m_editor && m_editor->getValue() != m_model->getText())
        setValue(m_editor->getValue());
    return m_model->getValue();
}

void SpinnerControl::setValue(const QVariant &value)
{
    GuiThreadCheck::assertGuiThread("SpinnerControl::setValue");
    std::lock_guard<std::recursive_mutex> guard(m_lock);
    if (m_model->setValue(value)) {
        if (m_editor) {
            m_editor->setValue(m_model->getText());
            m_editor->commit();
        }
    } else if (m_editor) {
        m_editor->revert();
    }
}

void SpinnerControl::tryValue(const QVariant &value)
{
    if (m_model->setValue(value) && m_editor)
        m_editor->commit();
}

void SpinnerControl::commitEdit()
{
    if (!m_editor)
        return;
    // Unlike setValue, an accepted text stays as typed: with a step of 0.1, 1.50 is not redrawn as
    // 1.5.
    if (m_model->setValue(m_editor->getValue()))
        m_editor->commit();
    else
        m_editor->revert();
}

// Moves the model without redrawing the editor. The caller has to pass the result to setValue, as
// step() does, or the next getValue would put the editor's old text back into the model.
QVariant SpinnerControl::getNextValue()
{
    return m_model->getNextValue();
}

QVariant SpinnerControl::getPreviousValue()
{
    return m_model->getPreviousValue();
}

void SpinnerControl::setModel(std::unique_ptr<SpinnerModel> model)
{
    GuiThreadCheck::assertGuiThread("SpinnerControl::setModel");
    Q_ASSERT(model);
    // Listeners are not carried over to the new model, and a pointer taken from getModel() ends
    // with the old one.
    m_model = std::move(model);
    setValue(m_model->getValue());
}

void SpinnerControl::setEditor(SpinnerEditor *editor)
{
    GuiThreadCheck::assertGuiThread("SpinnerControl::setEditor");
    auto *panelLayout = static_cast<TableLayout *>(m_editorPanel->layout());
    // The old editor is unlinked and forgotten before its component is deleted, because the two
    // may be one object. The new editor must therefore not be the current one. A null editor
    // leaves the panel empty.
    if (m_editor) {
        QWidget *old = m_editor->getComponent();
        m_editor->setSpinner(nullptr);
        m_editor = nullptr;
        panelLayout->removeWidget(old);
        delete old;
    }
    m_editor = editor;
    if (m_editor) {
        panelLayout->addWidget(m_editor->getComponent(), "0,0");
        m_editor->setSpinner(this);
        setValue(m_model->getValue());
    }
    updateGeometry();
}

QWidget *SpinnerControl::getEditor() const
{
    return m_editor ? m_editor->getComponent() : nullptr;
}

void SpinnerControl::setEnabled(bool enabled)
{
    m_upButton->setEnabled(enabled);
    m_downButton->setEnabled(enabled);
}

bool SpinnerControl::isEnabled() const
{
    return m_upButton->isEnabled() && m_downButton->isEnabled();
}

void SpinnerControl::addChangeListener(ChangeListener *listener)
{
    m_model->addChangeListener(listener);
}

void SpinnerControl::removeChangeListener(ChangeListener *listener)
{
    m_model->removeChangeListener(listener);
}

QList<ChangeListener *> SpinnerControl::getChangeListeners() const
{
    if (auto *model = dynamic_cast<AbstractSpinnerModel *>(m_model.get()))
        return model->getChangeListeners();
    return {};
}

void SpinnerControl::fireStateChanged()
{
    if (auto *model = dynamic_cast<AbstractSpinnerModel *>(m_model.get()))
        model->fireStateChanged();
}

} // namespace orvella
