#pragma once

#include "proofing/TextStyle.h"

#include <QColor>
#include <QFont>
#include <QPushButton>
#include <QSize>

namespace orvella {

// A push button that previews a text style: while enabled and the style changed in any respect it
// shows the style's font name in the style's font (at the button's own size) and tint; otherwise its
// own text, font and colour. GUI thread only.
class TextStyleButton : public QPushButton
{
    Q_OBJECT

public:
    explicit TextStyleButton(const QString &text, QWidget *parent = nullptr);

    void setTextStyle(const TextStyle &style);
    const TextStyle &textStyle() const { return mTextStyle; }
    // Replaces the size the button's text asks for; an invalid size gives it back.
    void setPreferredSize(const QSize &size);
    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void showStyle();

    QString mBaseStyleText;
    QFont mBaseStyleFont;
    QColor mBaseStyleForegroundColor;
    TextStyle mTextStyle;
    QString mTextStyleText;
    QFont mTextStyleFont;
    QColor mTextStyleForegroundColor;
    QSize mPreferredSize;
    bool mShowing = false;
};

} // namespace orvella
