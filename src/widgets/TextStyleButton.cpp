/*
 * Keeps two looks for one push button, its own as captured at construction and one taken from a
 * text style, and shows one of them. setTextStyle stores the style's look, and a change of the
 * enabled state makes the choice again. Both go through showStyle, which sets colour, font and
 * text together.
 */
#include "widgets/TextStyleButton.h"

#include "framework/GuiThreadCheck.h"

#include <QEvent>

namespace orvella {

TextStyleButton::TextStyleButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
    , mBaseStyleText(text)
    , mBaseStyleFont(font())
    , mBaseStyleForegroundColor(palette().color(QPalette::ButtonText))
{
    GuiThreadCheck::assertGuiThread("TextStyleButton::TextStyleButton");
}

void TextStyleButton::setTextStyle(const TextStyle &style)
{
    GuiThreadCheck::assertGuiThread("TextStyleButton::setTextStyle");
    mTextStyle = style;
    mTextStyleText = style.getFontName();
    mTextStyleFont = style.getTextFont();
    // A font sized in pixels reports a point size of -1, so the size is copied in the unit the
    // base font uses: a 24 point style on a 9 point button previews at 9 points.
    if (mBaseStyleFont.pointSizeF() > 0)
        mTextStyleFont.setPointSizeF(mBaseStyleFont.pointSizeF());
    else
        mTextStyleFont.setPixelSize(mBaseStyleFont.pixelSize());
    mTextStyleForegroundColor = style.getFontTint();
    showStyle();
}

void TextStyleButton::showStyle()
{
    // The button's own look is set here too, so the change events this causes must not recurse.
    mShowing = true;
    const bool styled = isEnabled() && mTextStyle.isModified();
    QPalette colours = palette();
    colours.setColor(QPalette::ButtonText, styled ? mTextStyleForegroundColor : mBaseStyleForegroundColor);
    setPalette(colours);
    setFont(styled ? mTextStyleFont : mBaseStyleFont);
    setText(styled ? mTextStyleText : mBaseStyleText);
    mShowing = false;
}

void TextStyleButton::setPreferredSize(const QSize &size)
{
    mPreferredSize = size;
    updateGeometry();
}

QSize TextStyleButton::sizeHint() const
{
    // A default QSize is invalid, so the base class decides until a size is set.
    return mPreferredSize.isValid() ? mPreferredSize : QPushButton::sizeHint();
}

void TextStyleButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !mShowing)
        showStyle();
}

} // namespace orvella
