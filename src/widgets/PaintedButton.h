#pragma once

#include <QIcon>
#include <QPushButton>
#include <QString>

namespace orvella {

// A flat button that shows only its background colour (the palette's button colour), its icon
// and its text, centred: no frame, bevel or focus mark. Colour buttons set their colour through
// the palette. GUI thread only.
class PaintedButton : public QPushButton
{
public:
    static constexpr int kIconTextGap = 4;

    PaintedButton(const QString &text, const QIcon &icon, QWidget *parent = nullptr);
    explicit PaintedButton(const QString &text, QWidget *parent = nullptr);
    explicit PaintedButton(const QIcon &icon, QWidget *parent = nullptr);
    explicit PaintedButton(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace orvella
