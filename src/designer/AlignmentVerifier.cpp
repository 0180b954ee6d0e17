/*
 * Looks for misaligned layers before a save and lets the user fix all, choose fixes or go on
 * without. spawnAlignmentVerifier() finds the problems, asks, and takes one verifier through
 * buildAV(), the fixes and finish(). The model holds the rows and what is selected; the check
 * boxes mirror it through showSelection(). Meanwhile a NumberPanel lies over the designer's
 * window, and resetGlass() removes it. finish() must come last, as it works on the layers that the
 * model then reports as moved.
 */
#include "designer/AlignmentVerifier.h"

#include "base/Question.h"
#include "base/UiUtils.h"
#include "base/settings/DesignerSwitches.h"
#include "canvas/DigitalCanvas.h"
#include "canvas/ImageArea.h"
#include "canvas/ImageShadow.h"
#include "canvas/Layer.h"
#include "canvas/TemplateDesigner.h"
#include "canvas/ui/DigitalCanvasView.h"
#include "designer/NumberPanel.h"
#include "framework/ClearPlacement.h"
#include "framework/TableLayout.h"
#include "labproducts/DesignerPreferences.h"
#include "labproducts/SavePrefsModel.h"

#include <QCheckBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace orvella {

namespace {

const char alignmentQuestion[]
    = "<html>Some of your composite's layers are mis-aligned<p>with each other. How would you like to fix "
      "them?<p><table><tr><td><b>Don't Fix</b></td><td> - </td><td>This will continue without "
      "fixing</td></tr><tr> <p></tr><tr><td><b>Fix All</b></td><td> - </td><td>This will automatically fix "
      "everything for you.</td></tr><td> <p></tr><tr><td><b>Manually Fix</b></td><td> - </td><td>This will "
      "show "
      "you a screen where you can </td></td><tr><td></td><td></td><td>see what changes will be "
      "made.</td></tr></table><html>";

// The text promises a cycle of steps for "Select All"; actionPerformed() leaves that to the
// model's selectAll(), so the two must be kept in step.
const char alignmentDirections[]
    = "<html>To align specific layers at your discretion, select the checkbox next to each <p>alignment "
      "option "
      "you wish to have activated. You may only select one of each set <p>of check boxes, with each set "
      "being "
      "separated by a line. The indented check <p>boxes indicate \"secondary\" options, while the "
      "non-indented "
      "check boxes <p>indicate the \"preferred\" options. The preferred option will always be to align "
      "<p>the "
      "borders of a layer. Note that while aligning the border edges of two layers <p>is usually preferable, "
      "aligning the actual edges of two layers will almost <p>always be more exact.<p><p>Clicking \"Select "
      "All\" will first check all preferred options. Clicking it a <p>second time will check all secondary "
      "options. Clicking it a third time will <p>first check all preferred options, and then will "
      "additionally "
      "check any unpaired <p>secondary options. A fourth click will return you to only preferred options "
      "<p>checked. Clicking \"Clear All\" will always clear any selected check boxes. <p><p>As you select "
      "alignment options, you will be able to see your composite update <p>to conform to the options. When "
      "you are satisfied with the layers you have <p>selected to align, select \"Apply changes and "
      "continue.\" "
      "If you no longer wish <p>to align any layers, simply click \"Cancel changes and continue\" and any "
      "checked <p>boxes will be deselected, returning the layers to their pre-alignment values.<p><p>";

// Views are matched by the address of their canvas, as a window may hold several. Null when there
// is no window or none of its views shows this canvas.
QWidget *alignmentCanvasView(QWidget *window, const DigitalCanvas &canvas)
{
    if (!window)
        return nullptr;
    for (DigitalCanvasView *view : window->findChildren<DigitalCanvasView *>()) {
        if (view->getCanvas() == &canvas)
            return view;
    }
    return nullptr;
}

QPushButton *
alignmentButton(const QString &text, const QString &command, AlignmentVerifier *verifier, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Push buttons in a dialog are auto-default, and Enter would press the one with the focus.
    // Switched off here, it leaves Enter to the button given setDefault().
    button->setAutoDefault(false);
    QObject::connect(
        button, &QPushButton::clicked, verifier, [verifier, command] { verifier->actionPerformed(command); });
    return button;
}

} // namespace

void AlignmentVerifier::verifyBeforeSave(TemplateDesigner &designer, QWidget *window)
{
    DigitalCanvas *canvas = designer.getDigitalCanvas();
    if (!canvas || designer.isRenderingInstance())
        return;
    const bool wanted = TemplateDesigner::getPreferences()
                            .getPreference(QString::fromLatin1(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION))
                            .toBool();
    // Either one is enough: while the switch is on, the question appears even if the stored
    // preference is false.
    if (wanted || DesignerSwitches::tdGetAlignmentVerificationTurnedOn())
        spawnAlignmentVerifier(*canvas, window);
}

void AlignmentVerifier::spawnAlignmentVerifier(DigitalCanvas &canvas, QWidget *window)
{
    // Lives on the stack, so its destructor takes the numbers down on every way out.
    AlignmentVerifier verifier(canvas, window);
    const std::vector<AlignmentModel::LayerModOption> problems = verifier.locateProblems();
    if (problems.empty())
        return;
    const UserDialogs::Answer answer
        = Question(window, QString::fromLatin1(QUESTION_TITLE), QString::fromLatin1(alignmentQuestion))
              .kind(UserDialogs::QUESTION_MESSAGE)
              .options(UserDialogs::YES_NO_CANCEL_OPTION)
              .buttons(
                  {QStringLiteral("Fix All"), QStringLiteral("Manually Fix"), QStringLiteral("Don't Fix")})
              .defaultButton(0)
              .checkBox(QStringLiteral("Don't show this message again."))
              .answer();
    // Options count in the order of the buttons: 0 is "Fix All", 1 "Manually Fix". With any other
    // answer the layers stay as they are.
    if (answer.option == 0) {
        // The widgets are never shown on this path, but buildAV() also gives the model its rows.
        // The numbers it puts up are removed before the fix.
        verifier.buildAV(problems);
        verifier.resetGlass();
        verifier.fixAll();
        verifier.finish();
    } else if (answer.option == 1) {
        QDialog dialog(window);
        dialog.setWindowTitle(QString::fromLatin1(DIALOG_TITLE));
        dialog.setModal(true);
        auto *layout = new QVBoxLayout(&dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        verifier.buildAV(problems);
        verifier.setParent(&dialog);
        layout->addWidget(&verifier);
        verifier.show();
        // Lets the two closing buttons end the dialog through actionPerformed().
        verifier.m_dialog = &dialog;
        dialog.adjustSize();
        // The photographer watches the composite follow each choice: the dialog stands clear of it
        // and of the designer's tools, as near the middle as they leave room.
        if (window) {
            dialog.move(UiUtils::getLocationRelativeTo(dialog.size(), window->frameGeometry()));
            ClearPlacement::moveClear(&dialog, window);
        }
        dialog.exec();
        verifier.m_dialog = nullptr;
        layout->removeWidget(&verifier);
        // The dialog goes out of scope before the verifier and would delete it as a child, though
        // it lives on the stack; so it is taken out first.
        verifier.setParent(nullptr);
        verifier.resetGlass();
        // Both buttons close the dialog in the same way, so exec()'s result cannot tell them
        // apart; the flag does.
        if (!verifier.m_applyOnClose)
            verifier.revertChanges();
        verifier.finish();
    }
    // Stored after every answer, "Don't Fix" included: a ticked box stores false, an unticked one
    // true.
    TemplateDesigner::getPreferences().setPreference(
        QString::fromLatin1(SavePrefsModel::ELEMENT),
        QString::fromLatin1(SavePrefsModel::ENABLE_ALIGNMENT_VERIFICATION),
        !answer.ticked);
}

AlignmentVerifier::AlignmentVerifier(DigitalCanvas &canvas, QWidget *window)
    : m_canvas(canvas)
    , m_window(window)
    , m_model(canvas)
{}

AlignmentVerifier::~AlignmentVerifier()
{
    resetGlass();
}

void AlignmentVerifier::buildAV(const std::vector<AlignmentModel::LayerModOption> &problems)
{
    // The rows come first, as the check boxes below are made from them by index.
    m_model.buildRows(problems);
    // Columns are listed before rows, and cells are named from 0 as "column,row" or
    // "left,top,right,bottom": "1,2,2,2" is the 250 pixel row across both middle columns. The 5s
    // are margins.
    auto *layout = new TableLayout({5, TableLayout::FILL, TableLayout::PREFERRED, 5},
                                   {5, 25, 250, TableLayout::PREFERRED, 300, TableLayout::PREFERRED, 5},
                                   this);
    layout->addWidget(new QLabel(QStringLiteral("<html><font size=5><b>Directions"), this),
                      QStringLiteral("1,1"));
    auto *directions = new QScrollArea(this);
    auto *directionsText = new QLabel(QString::fromLatin1(alignmentDirections), directions);
    directions->setWidget(directionsText);
    // Wide enough for the directions' lines, which scroll only downwards.
    directions->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text, the scroll bar and both frame edges add up: widths of 500, 15 and 1 make 517.
    directions->setMinimumWidth(directionsText->sizeHint().width()
                                + directions->verticalScrollBar()->sizeHint().width()
                                + 2 * directions->frameWidth());
    layout->addWidget(directions, QStringLiteral("1,2,2,2"));

    auto *selection = new QWidget(this);
    auto *selectionLayout = new TableLayout(
        {5, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, 5}, {5, TableLayout::PREFERRED, 5}, selection);
    selectionLayout->addWidget(
        alignmentButton(QStringLiteral("Select All"), QStringLiteral("selectAll"), this, selection),
        QStringLiteral("1,1"));
    selectionLayout->addWidget(
        alignmentButton(QStringLiteral("Clear All"), QStringLiteral("clearAll"), this, selection),
        QStringLiteral("3,1"));
    layout->addWidget(selection, QStringLiteral("2,3"));

    auto *list = new QScrollArea(this);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setWidgetResizable(true);
    auto *boxes = new QWidget(list);
    // Starts as two margin rows. Inserting at place, from 1 on, pushes the second one down, so it
    // stays the bottom margin.
    auto *boxLayout = new TableLayout({5, 20, TableLayout::FILL, 20}, {5, 5}, boxes);
    m_boxes.clear();
    int place = 1;
    const std::vector<AlignmentModel::Row> &rows = m_model.rows();
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        auto *box = new QCheckBox(rows[row].option.text(), boxes);
        // Enter and Leave go to the box itself; the filter lets the verifier see them and
        // highlight the layers' numbers.
        box->installEventFilter(this);
        // Uses clicked, not toggled: showSelection() calls setChecked(), which emits toggled and
        // would lead back here.
        connect(box, &QCheckBox::clicked, this, [this, row](bool checked) { optionClicked(row, checked); });
        // Box and model row share one index; eventFilter() and showSelection() rely on it.
        m_boxes.push_back(box);
        const QString at = QString::number(place);
        boxLayout->insertRow(place, TableLayout::PREFERRED);
        // A preferred option spans columns 1 and 2, while a secondary one starts in column 2 and
        // so is indented by 20 pixels. At place 3 the cells are "1,3,2,3" and "2,3".
        const QString cell = rows[row].preferred
                                 ? QString(QStringLiteral("1,") + at + QStringLiteral(",2,") + at)
                                 : QString(QStringLiteral("2,") + at);
        boxLayout->addWidget(box, cell);
        ++place;
        if (rows[row].lastOfSet) {
            auto *line = new QFrame(boxes);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            const QString lineAt = QString::number(place);
            boxLayout->insertRow(place, TableLayout::PREFERRED);
            boxLayout->addWidget(line, QStringLiteral("1,") + lineAt + QStringLiteral(",2,") + lineAt);
            ++place;
        }
    }
    list->setWidget(boxes);
    layout->addWidget(list, QStringLiteral("1,4,2,4"));

    auto *buttons = new QWidget(this);
    auto *buttonLayout = new TableLayout(
        {TableLayout::FILL, TableLayout::PREFERRED, 5, TableLayout::PREFERRED, TableLayout::FILL},
        {5, TableLayout::PREFERRED, 5},
        buttons);
    QPushButton *apply = alignmentButton(
        QStringLiteral("Apply changes and continue"), QStringLiteral("continue"), this, buttons);
    apply->setDefault(true);
    buttonLayout->addWidget(apply, QStringLiteral("1,1"));
    buttonLayout->addWidget(
        alignmentButton(
            QStringLiteral("Cancel changes and continue"), QStringLiteral("cancel"), this, buttons),
        QStringLiteral("3,1"));
    layout->addWidget(buttons, QStringLiteral("1,5,2,5,c,c"));
    drawNumbersOnCanvas();
}

void AlignmentVerifier::drawNumbersOnCanvas()
{
    // Happens even when no panel follows, so "Fix All" too leaves the designer at zoom 1.
    if (TemplateDesigner *designer = m_canvas.getTemplateDesigner())
        designer->setZoom(1.0f);
    if (!m_window || m_numbers)
        return;
    // The view passed is null when no view in the window shows the canvas.
    m_numbers = new NumberPanel(m_window, alignmentCanvasView(m_window, m_canvas), m_canvas);
    m_numbers->raise();
    m_numbers->show();
}

void AlignmentVerifier::resetGlass()
{
    // The pointer turns null once the panel is gone, and deleting null does nothing, so this may
    // be called repeatedly, as it is by the dialog path and then the destructor.
    delete m_numbers.data();
}

void AlignmentVerifier::highLightLayerModOption(const AlignmentModel::LayerModOption &option, bool on)
{
    // There is no panel without a window, or after resetGlass().
    if (!m_numbers)
        return;
    // An option concerns a pair of layers, and both numbers light up or go out together.
    for (int index : {option.first, option.second}) {
        if (on)
            m_numbers->addHighlighted(m_model.layer(index));
        else
            m_numbers->removeHighlighted(m_model.layer(index));
    }
}

bool AlignmentVerifier::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        const auto found = std::find(m_boxes.begin(), m_boxes.end(), watched);
        // Other watched objects are passed over; for a box, its offset in m_boxes is the model's
        // row.
        if (found != m_boxes.end())
            highLightLayerModOption(m_model.rows()[found - m_boxes.begin()].option,
                                    event->type() == QEvent::Enter);
    }
    // The event is passed on, not consumed, so the box still gets its own hover handling.
    return QWidget::eventFilter(watched, event);
}

void AlignmentVerifier::optionClicked(int row, bool selected)
{
    // The box has already toggled itself, but the model decides: showSelection() then sets every
    // box to the model's state, so changes to other rows show as well.
    m_model.click(row, selected);
    showSelection();
}

void AlignmentVerifier::showSelection()
{
    for (std::size_t row = 0; row < m_boxes.size(); ++row)
        m_boxes[row]->setChecked(m_model.isSelected(static_cast<int>(row)));
    m_canvas.repaint();
}

void AlignmentVerifier::fixAll()
{
    m_model.fixAll();
    showSelection();
}

// Undoing the fixes means clearing the whole selection, so "Clear All" and a cancelled dialog
// share this.
void AlignmentVerifier::revertChanges()
{
    m_model.clearAll();
    showSelection();
}

void AlignmentVerifier::actionPerformed(const QString &command)
{
    if (command == QLatin1String("selectAll")) {
        m_model.selectAll();
        showSelection();
    } else if (command == QLatin1String("clearAll")) {
        revertChanges();
    } else if (command == QLatin1String("continue") || command == QLatin1String("cancel")) {
        // Set before the dialog closes, because spawnAlignmentVerifier() reads it as soon as
        // exec() returns.
        m_applyOnClose = command == QLatin1String("continue");
        if (m_dialog)
            m_dialog->close();
    }
}

void AlignmentVerifier::finish()
{
    bool moved = false;
    // One index serves both the canvas's layers and the model's, so no layer may be added, removed
    // or reordered between locateProblems() and this loop.
    for (int index = 0; index < static_cast<int>(m_canvas.getLayers().size()); ++index) {
        if (!m_model.isMoved(index))
            continue;
        moved = true;
        Layer *layer = m_model.layer(index);
        for (const std::unique_ptr<ImageArea> &area : layer->getImageAreas())
            area->resetImageArea();
        if (ImageShadow *shadow = layer->getShadow()) {
            shadow->resetImageArea();
            shadow->setShadowModified(true);
        }
    }
    // A run that moved nothing, such as one fully reverted, does not mark the canvas as modified
    // here.
    if (moved)
        m_canvas.setCanvasModified(true);
    m_canvas.repaint();
}

} // namespace orvella
