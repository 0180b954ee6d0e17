/*
 * Measures and draws a label for vertical display, either as one turned line or as a stack of
 * single characters. verifyRotation settles the direction from the label's script, calcDimensions
 * then caches the sizes and, for a stack, the characters with their widths and placement, and
 * paintIcon draws from that cache. A new label or a font change on the component must therefore
 * pass through recalcDimensions before the next paint.
 */
#include "widgets/VTextIcon.h"

#include "framework/GuiThreadCheck.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QStringView>
#include <QWidget>

#include <algorithm>

namespace orvella {

namespace {

// These characters sit in the upper right of their cell in vertical text but lower left in
// horizontal fonts, so paintIcon shifts them.
const QString sDrawsInTopRight = QStringLiteral("ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ");
const QString sDrawsInFarTopRight = QStringLiteral("、。");

bool isCjk(char32_t c)
{
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

bool mustRotate(char32_t c)
{
    return c >= 0x0590 && c <= 0x074F;
}

} // namespace

VTextIcon::VTextIcon(QWidget *component, const QString &label, int rotation)
    : fComponent(component)
    , fLabel(label)
    , fRotation(verifyRotation(label, rotation))
{
    GuiThreadCheck::assertGuiThread("VTextIcon");
    calcDimensions();
    if (component)
        component->installEventFilter(this);
}

VTextIcon::~VTextIcon()
{
    if (fComponent)
        fComponent->removeEventFilter(this);
}

int VTextIcon::verifyRotation(const QString &label, int rotation)
{
    bool hasCjk = false;
    bool hasMustRotate = false;
    for (char32_t c : QStringView(label).toUcs4()) {
        hasCjk = hasCjk || isCjk(c);
        hasMustRotate = hasMustRotate || mustRotate(c);
    }
    // One such character decides for the whole label, whatever rotation was asked and whatever
    // other scripts it contains.
    if (hasCjk)
        return DEFAULT_CJK;
    const int legal = hasMustRotate ? LEGAL_MUST_ROTATE : LEGAL_ROMAN;
    // The rotations are single bits and the legal sets are masks. ROTATE_NONE (1) passes the Roman
    // mask 7 but not the must-rotate mask 6, so it becomes ROTATE_LEFT there; ROTATE_DEFAULT (0)
    // matches neither mask and so gets the script's default.
    if ((rotation & legal) != 0)
        return rotation;
    return hasMustRotate ? DEFAULT_MUST_ROTATE : DEFAULT_ROMAN;
}

void VTextIcon::setLabel(const QString &label)
{
    GuiThreadCheck::assertGuiThread("VTextIcon::setLabel");
    fLabel = label;
    fRotation = verifyRotation(label, fRotation);
    recalcDimensions();
}

void VTextIcon::calcDimensions()
{
    const QFontMetrics metrics(fComponent ? fComponent->font() : QFont());
    fCharHeight = metrics.ascent() + metrics.descent();
    fDescent = metrics.descent();
    fCharStrings.clear();
    fCharWidths.clear();
    fPosition.clear();
    // A turned line swaps its measures: the font height becomes the width, and the text's advance
    // plus 5 pixels at each end becomes the height.
    if (fRotation != ROTATE_NONE) {
        fWidth = fCharHeight;
        fHeight = metrics.horizontalAdvance(fLabel) + 2 * kBufferSpace;
        return;
    }
    fWidth = 0;
    for (qsizetype i = 0; i < fLabel.size(); ++i) {
        const qsizetype length
            = fLabel.at(i).isHighSurrogate() && i + 1 < fLabel.size() && fLabel.at(i + 1).isLowSurrogate()
                  ? 2
                  : 1;
        const QString character = fLabel.mid(i, length);
        i += length - 1;
        const int width = metrics.horizontalAdvance(character);
        fCharStrings.append(character);
        fCharWidths.push_back(width);
        fPosition.push_back(sDrawsInTopRight.contains(character)      ? POSITION_TOP_RIGHT
                            : sDrawsInFarTopRight.contains(character) ? POSITION_FAR_TOP_RIGHT
                                                                      : POSITION_NORMAL);
        fWidth = std::max(fWidth, width);
    }
    // Each baseline lies a full character height below the previous one, so the last character's
    // descender needs extra room: three characters with ascent 12 and descent 4 take 16 * 3 + 4 =
    // 52 pixels.
    fHeight = fCharHeight * int(fCharStrings.size()) + fDescent;
}

void VTextIcon::recalcDimensions()
{
    const int oldWidth = fWidth;
    const int oldHeight = fHeight;
    calcDimensions();
    if ((oldWidth != fWidth || oldHeight != fHeight) && fComponent)
        fComponent->updateGeometry();
}

bool VTextIcon::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; the base class result lets it go on to the component.
    if (watched == fComponent && event->type() == QEvent::FontChange)
        recalcDimensions();
    return QObject::eventFilter(watched, event);
}

void VTextIcon::paintIcon(QWidget *component, QPainter *painter, int x, int y) const
{
    GuiThreadCheck::assertGuiThread("VTextIcon::paintIcon");
    if (component) {
        painter->setPen(component->palette().color(component->foregroundRole()));
        painter->setFont(component->font());
    }
    switch (fRotation) {
    case ROTATE_RIGHT:
        painter->translate(x, y);
        painter->rotate(90);
        // After the quarter turn, text runs down and its up side faces right. The baseline thus
        // lies one descent in from the left edge, which leaves exactly the ascent to its right.
        painter->drawText(kBufferSpace, -fDescent, fLabel);
        painter->rotate(-90);
        painter->translate(-x, -y);
        break;
    case ROTATE_LEFT:
        // Turned left, the text runs upwards, so drawing starts from the bottom right corner. The
        // turn and the shift are undone in reverse order to give the painter its transform back.
        painter->translate(x + fWidth, y + fHeight);
        painter->rotate(-90);
        painter->drawText(kBufferSpace, -fDescent, fLabel);
        painter->rotate(90);
        painter->translate(-(x + fWidth), -(y + fHeight));
        break;
    case ROTATE_NONE: {
        int baseline = y + fCharHeight;
        for (qsizetype i = 0; i < fCharStrings.size(); ++i) {
            if (fPosition[size_t(i)] == POSITION_TOP_RIGHT) {
                // With a character height of 18, t is 6 here, moving the character 3 right and 6
                // up; in the far case t is 12, moving it 6 right and 12 up.
                const int t = fCharHeight / 3;
                painter->drawText(x + t / 2, baseline - t, fCharStrings.at(i));
            } else if (fPosition[size_t(i)] == POSITION_FAR_TOP_RIGHT) {
                const int t = fCharHeight - fCharHeight / 3;
                painter->drawText(x + t / 2, baseline - t, fCharStrings.at(i));
            } else {
                // Narrower characters are centred in the column, whose width is that of the widest
                // one.
                painter->drawText(x + (fWidth - fCharWidths[size_t(i)]) / 2, baseline, fCharStrings.at(i));
            }
            baseline += fCharHeight;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace orvella
